// Room areas of one floor of a structural drawing: wall groups "8#..." each
// holding a hidden centre line and a closed 5-point rectangle, on a floor
// layer of a native drawing written and read back as the RC import does.

#include "cad/view/cad_control.h"
#include "import/rc_area_analysis.h"
#include "support/rc_drawing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

using namespace qdmx;
using qdmx::cad::CadControl;

namespace {

constexpr int kFloorLayer = 7;

using Wall = test::RcWall;

// The preview as the floor choice leaves it: layers 0-3, 6 and 7 shown and
// pickable, the floor layer working.
void floorLayers(CadControl& c) {
    for (int n = 0; n < 256; ++n) {
        const bool floor = n <= 3 || n == kFloorLayer - 1 || n == kFloorLayer;
        c.SetLayerNoInfo(n, n == kFloorLayer ? QStringLiteral("1F_壁") : QString(), n == kFloorLayer, floor, floor);
    }
}

void addWall(CadControl& c, const QString& name, const Wall& w) { ASSERT_TRUE(test::addRcWall(c, name, w)); }

// The walls written to a native file and read back into a fresh preview.
void loadFloor(CadControl& c, const std::vector<Wall>& walls, const std::vector<size_t>& order = {}) {
    CadControl writer;
    floorLayers(writer);
    for (size_t k = 0; k < walls.size(); ++k) {
        const size_t i = order.empty() ? k : order[k];
        addWall(writer, QStringLiteral("8#%1").arg(i + 1), walls[i]);
    }
    writer.SetCurrentGroup(QStringLiteral("8#1"));  // a current group must not swallow work elements
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("RC.Tmp"));
    ASSERT_TRUE(writer.SaveFile(path));
    ASSERT_TRUE(c.LoadFile(path));
    floorLayers(c);
    c.SetCurrentGroup(QStringLiteral("8#1"));
}

struct Poly {
    int n = 0;
    std::vector<double> X, Y;
};

Poly polyOf(const CadControl& c, int32_t no) {
    Poly p;
    EXPECT_TRUE(c.GetPolyData(no, p.n, 0, p.X, p.Y));
    EXPECT_TRUE(c.GetPolyData(no, p.n, p.n, p.X, p.Y));
    return p;
}

double areaOf(const CadControl& c, const Poly& p) {
    double a = 0, per = 0;
    c.GetAreaSizePoly(p.n, p.X, p.Y, a, per);
    return a;
}

std::vector<Poly> results(const CadControl& c, const rcarea::RcAreaAnalysis& a) {
    std::vector<Poly> out;
    for (int32_t no : a.resultElements()) out.push_back(polyOf(c, no));
    return out;
}

double segDist(double px, double py, const Wall& w) {
    const double dx = w.x2 - w.x1, dy = w.y2 - w.y1;
    const double t = std::clamp(((px - w.x1) * dx + (py - w.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (w.x1 + t * dx), py - (w.y1 + t * dy));
}

double lineDist(double px, double py, const Wall& w) {
    return std::abs((w.x2 - w.x1) * (py - w.y1) - (w.y2 - w.y1) * (px - w.x1)) / std::hypot(w.x2 - w.x1, w.y2 - w.y1);
}

// Every corner lies half a wall inside the centre lines: at least that far
// from all of them, and exactly that far from two of their lines (at an
// inner corner the lines run on beyond the wall ends).
void expectInset(const Poly& p, const std::vector<Wall>& walls) {
    ASSERT_GE(p.n, 4);
    EXPECT_DOUBLE_EQ(p.X.front(), p.X[p.n - 1]);
    EXPECT_DOUBLE_EQ(p.Y.front(), p.Y[p.n - 1]);
    for (int i = 0; i + 1 < p.n; ++i) {
        int touching = 0;
        for (const Wall& w : walls) {
            const double d = segDist(p.X[i], p.Y[i], w);
            EXPECT_GT(d, w.width / 2 - 0.01) << "corner " << i << " (" << p.X[i] << ", " << p.Y[i] << ")";
            if (std::abs(lineDist(p.X[i], p.Y[i], w) - w.width / 2) < 0.01) ++touching;
        }
        EXPECT_GE(touching, 2) << "corner " << i << " (" << p.X[i] << ", " << p.Y[i] << ")";
    }
}

std::array<double, 4> box(const Poly& p) {
    return {*std::min_element(p.X.begin(), p.X.end()), *std::min_element(p.Y.begin(), p.Y.end()),
            *std::max_element(p.X.begin(), p.X.end()), *std::max_element(p.Y.begin(), p.Y.end())};
}

const std::vector<Wall> kBox{{0, 0, 6000, 0}, {6000, 0, 6000, 4000}, {6000, 4000, 0, 4000}, {0, 4000, 0, 0}};

}  // namespace

TEST(RcAreaAnalysis, FourWallsGiveTheRoomBetweenTheirFacesInEveryOrder) {
    std::vector<size_t> order{0, 1, 2, 3};
    int runs = 0;
    do {
        CadControl c;
        loadFloor(c, kBox, order);
        rcarea::RcAreaAnalysis a(c, 1000, 10000);
        ASSERT_EQ(a.AnalRCArea(), 1) << "order " << order[0] << order[1] << order[2] << order[3];
        const Poly p = polyOf(c, a.resultElements()[0]);
        EXPECT_EQ(p.n, 5);
        const std::array<double, 4> want{100, 100, 5900, 3900};
        const std::array<double, 4> got = box(p);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6);
        EXPECT_NEAR(areaOf(c, p), 5800.0 * 3800.0, 1e-3);
        // the work stays on layer 255, which is left unnamed, shown and pickable
        QString name;
        bool w = true, s = false, pk = false;
        c.GetLayerNoInfo(rcarea::kWorkLayer, name, w, s, pk);
        EXPECT_TRUE(name.isEmpty());
        EXPECT_TRUE(s);
        EXPECT_TRUE(pk);
        EXPECT_EQ(c.record(a.resultElements()[0])->layer, rcarea::kWorkLayer);
        EXPECT_TRUE(c.GroupElements(QStringLiteral("8#1")).Count() == 2);
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(runs, 24);
}

TEST(RcAreaAnalysis, RealFormsLieHalfAWallInsideTheCentreLines) {
    const double s30 = 4000 * std::tan(M_PI / 6);
    struct Case {
        const char* name;
        std::vector<Wall> walls;
        std::vector<double> areas;  // sorted
    };
    const std::vector<Case> cases{
        {"L-shape",
         {{0, 0, 6000, 0}, {6000, 0, 6000, 3000}, {6000, 3000, 3000, 3000}, {3000, 3000, 3000, 5000},
          {3000, 5000, 0, 5000}, {0, 5000, 0, 0}},
         {5800.0 * 2800 + 2800.0 * 2000}},
        {"30 degrees",
         {{0, 0, 6000, 0}, {6000, 0, 6000, 4000}, {6000, 4000, s30, 4000}, {s30, 4000, 0, 0}},
         {}},
        {"inner wall in T-junctions",
         {{0, 0, 6000, 0}, {6000, 0, 6000, 4000}, {6000, 4000, 2500, 4000}, {2500, 4000, 0, 4000},
          {0, 4000, 0, 0}, {2500, 0, 2500, 4000}},
         {2300.0 * 3800, 3300.0 * 3800}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CadControl c;
        loadFloor(c, k.walls);
        rcarea::RcAreaAnalysis a(c, 1000, 10000);
        const int n = a.AnalRCArea();
        ASSERT_EQ(n, k.areas.empty() ? 1 : static_cast<int>(k.areas.size()));
        std::vector<double> areas;
        for (const Poly& p : results(c, a)) {
            expectInset(p, k.walls);
            areas.push_back(areaOf(c, p));
        }
        std::sort(areas.begin(), areas.end());
        for (size_t i = 0; i < k.areas.size(); ++i) EXPECT_NEAR(areas[i], k.areas[i], 1e-3);
    }
}

TEST(RcAreaAnalysis, WallsWithoutOutlineStillBoundTheAreas) {
    // the top wall's polyline has 4 points, the left wall is drawn twice
    // (the other way round), and one group's line is not hidden
    std::vector<Wall> walls = kBox;
    walls[2].rectPoints = 4;
    walls.push_back({0, 0, 0, 4000});
    walls.push_back({1000, 1000, 2000, 1000, 200, 5, false});  // a visible line is no centre line
    CadControl c;
    loadFloor(c, walls);
    rcarea::RcAreaAnalysis a(c, 1000, 10000);
    std::vector<int32_t> areas, outlines;
    EXPECT_EQ(a.FindWallCentreAreas(areas), 1);
    int lines = 0;
    const cad::ElementList work = c.LayerElements(rcarea::kWorkLayer);
    for (int i = 0; i < work.Count(); ++i) lines += c.record(work.ElmNo(i))->type() == cad::ElmType::Line;
    EXPECT_EQ(lines, 4);  // the doubled left wall gives one work line
    EXPECT_EQ(a.GetWallOutlines(outlines), 4);  // not the top wall nor the visible line

    CadControl c2;
    loadFloor(c2, walls);
    rcarea::RcAreaAnalysis b(c2, 1000, 10000);
    ASSERT_EQ(b.AnalRCArea(), 1);
    const std::array<double, 4> want{100, 100, 5900, 4000};
    const std::array<double, 4> got = box(polyOf(c2, b.resultElements()[0]));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6);
}

TEST(RcAreaAnalysis, SizeRangeIsStrictOnWidthAndHeight) {
    struct Case {
        double min, max;
        int rooms;
    };
    // the traced area is 6000 x 4000 between the centre lines
    for (const Case k : {Case{3999, 6001, 1}, Case{4000, 6001, 0}, Case{3999, 6000, 0}, Case{1000, 5000, 0}}) {
        SCOPED_TRACE(testing::Message() << k.min << ".." << k.max);
        CadControl c;
        loadFloor(c, kBox);
        rcarea::RcAreaAnalysis a(c, k.min, k.max);
        EXPECT_EQ(a.AnalRCArea(), k.rooms);
    }
}

TEST(RcAreaAnalysis, SplitKeepsTheOutsideChainAndWalksTheOutlineBothWays) {
    CadControl c;
    rcarea::RcAreaAnalysis a(c, 0, 0);
    const std::vector<double> WX{0, 1000, 1000, 0, 0}, WY{0, 0, 1000, 1000, 0};
    // a band across the middle: both crossings the chain ends on lie on one
    // outline edge, so one part walks no outline corner, the other all
    const std::vector<double> OX{400, 600, 600, 400, 400}, OY{-100, -100, 1100, 1100, -100};
    int nA = 0, nB = 0;
    std::vector<double> XA, YA, XB, YB;
    ASSERT_TRUE(a.SplitPolygon(5, WX, WY, 5, OX, OY, nA, XA, YA, nB, XB, YB));
    EXPECT_EQ(XB, (std::vector<double>{400, 0, 0, 400, 400}));
    EXPECT_EQ(YB, (std::vector<double>{1000, 1000, 0, 0, 1000}));
    EXPECT_EQ(XA, (std::vector<double>{400, 0, 0, 400, 400, 600, 600, 400, 400}));
    EXPECT_EQ(YA, (std::vector<double>{1000, 1000, 0, 0, -100, -100, 1100, 1100, 1000}));
    EXPECT_EQ(nA, 9);
    EXPECT_EQ(nB, 5);

    // W wholly inside O, and O apart from W: no split
    const std::vector<double> BX{-10, 2000, 2000, -10, -10}, BY{-10, -10, 2000, 2000, -10};
    EXPECT_FALSE(a.SplitPolygon(5, WX, WY, 5, BX, BY, nA, XA, YA, nB, XB, YB));
    const std::vector<double> FX{3000, 4000, 4000, 3000, 3000};
    EXPECT_FALSE(a.SplitPolygon(5, WX, WY, 5, FX, OY, nA, XA, YA, nB, XB, YB));
}

TEST(RcAreaAnalysis, NotchesArePulledOntoTheNeighbourEdges) {
    CadControl c;
    rcarea::RcAreaAnalysis a(c, 0, 0);
    struct Case {
        const char* name;
        std::vector<double> X, Y, wantX, wantY;
    };
    const std::vector<Case> cases{
        {"step at a corner",
         {0, 3000, 3000, 2900, 2900, 0, 0},
         {0, 0, 1800, 1800, 2000, 2000, 0},
         {0, 3000, 3000, 0, 0},
         {0, 0, 2000, 2000, 0}},
        {"step at the first corner",
         {2900, 2900, 0, 0, 3000, 3000, 2900},
         {1800, 2000, 2000, 0, 0, 1800, 1800},
         {3000, 0, 0, 3000, 3000},
         {2000, 2000, 0, 0, 2000}},
        {"a small shaft keeps its outline",
         {0, 400, 400, 0, 0},
         {0, 0, 300, 300, 0},
         {0, 400, 400, 0, 0},
         {0, 0, 300, 300, 0}},
        {"repeated points are merged",
         {0, 3000, 3000, 3000.0005, 0, 0},
         {0, 0, 2000, 2000, 2000, 0},
         {0, 3000, 3000, 0, 0},
         {0, 0, 2000, 2000, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int n = static_cast<int>(k.X.size());
        std::vector<double> X = k.X, Y = k.Y;
        a.RemoveNotches(n, X, Y);
        ASSERT_EQ(n, static_cast<int>(k.wantX.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(X[i], k.wantX[i], 1e-9) << i;
            EXPECT_NEAR(Y[i], k.wantY[i], 1e-9) << i;
        }
    }
}

TEST(RcAreaAnalysis, PointsOnSegmentsAndOutlines) {
    CadControl c;
    rcarea::RcAreaAnalysis a(c, 0, 0);
    struct Case {
        double x, y;
        bool onSegment, onPolygon;
    };
    // segment (0,0)-(1000,0); the polygon is the square on it
    const std::vector<Case> cases{
        {500, 0.05, true, true},   {500, 0.2, false, false},  {-0.4, 0, true, false},
        {1000.3, 0.1, true, false}, {-0.6, 0, false, false},  {500, -0.09, true, true},
    };
    const std::vector<double> X{0, 1000, 1000, 0, 0}, Y{0, 0, 1000, 1000, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        EXPECT_EQ(a.IsPointOnSegment(k.x, k.y, 0, 0, 1000, 0), k.onSegment);
        EXPECT_EQ(a.IsPointOnPolygon(k.x, k.y, 5, X, Y), k.onPolygon);
    }
}
