// Region tracing and the automatic area detection of the CAD import, on a
// control without a window, with line work in the form the loaders leave it
// (walls on several named layers, fittings and dimensions on others, door
// gaps, T-junctions, collinear pieces, stubs).

#include "cad/view/cad_control.h"
#include "import/area_detection.h"
#include "import/region_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

using namespace qdmx;
using qdmx::cad::CadControl;

namespace {

// A preview as the import dialog leaves it after loading: every layer shown
// and pickable; the given layer is the working one.
void openLayers(CadControl& c, int working = 0) {
    for (int n = 0; n < 256; ++n) c.SetLayerNoInfo(n, QString(), n == working, true, true);
}

struct Seg {
    double x1, y1, x2, y2;
};

void addAll(CadControl& c, const std::vector<Seg>& segs) {
    for (const Seg& s : segs) ASSERT_GT(c.AddLine(s.x1, s.y1, s.x2, s.y2), 0);
}

std::vector<Seg> rect(double x1, double y1, double x2, double y2) {
    return {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
}

struct Trace {
    bool ok = false;
    int count = 0;
    std::vector<double> X, Y;
};

Trace trace(CadControl& c, double x, double y) {
    Trace t;
    t.ok = region::Region_TraceArea(c, x, y, t.count, t.X, t.Y);
    return t;
}

double signedArea(const Trace& t) {
    double a = 0;
    for (int i = 0; i + 1 < t.count; ++i) a += t.X[i] * t.Y[i + 1] - t.X[i + 1] * t.Y[i];
    return a / 2;
}

std::array<double, 4> box(const std::vector<double>& X, const std::vector<double>& Y) {
    return {*std::min_element(X.begin(), X.end()), *std::min_element(Y.begin(), Y.end()),
            *std::max_element(X.begin(), X.end()), *std::max_element(Y.begin(), Y.end())};
}

area::CadImportConditions limits(double wMin, double wMax, double hMin, double hMax) {
    area::CadImportConditions c;
    c.widthMin = wMin;
    c.widthMax = wMax;
    c.heightMin = hMin;
    c.heightMax = hMax;
    return c;
}

std::vector<std::array<double, 4>> areaBoxes(const area::AreaDetection& d) {
    std::vector<std::array<double, 4>> out;
    for (int i = 0; i < d.GetAreaCount(); ++i) {
        int n = 0;
        std::vector<double> X, Y;
        EXPECT_TRUE(d.GetAreaData(i, n, X, Y));
        out.push_back(box(X, Y));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// ---- tracing ---------------------------------------------------------------

TEST(RegionTrace, ClosedFiguresComeBackClosedWithOnePointPerCornerPlusOne) {
    CadControl tri;
    openLayers(tri);
    addAll(tri, {{0, 0, 1000, 0}, {1000, 0, 500, 1000}, {500, 1000, 0, 0}});
    Trace t = trace(tri, 500, 300);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(t.X.front(), t.X.back());
    EXPECT_EQ(t.Y.front(), t.Y.back());
    EXPECT_TRUE(tri.selection().empty());

    CadControl r;
    openLayers(r);
    addAll(r, rect(0, 0, 3000, 2000));
    t = trace(r, 1500, 1990);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.count, 5);
    EXPECT_GT(signedArea(t), 0);  // counter-clockwise
    EXPECT_DOUBLE_EQ(signedArea(t), 3000.0 * 2000.0);
}

TEST(RegionTrace, NoLineOnEitherProbeFailsWithNoPoints) {
    CadControl c;
    openLayers(c);
    // lines whose perpendicular feet from the seed fall outside them
    addAll(c, {{200, 5, 300, 5}, {5, 200, 5, 300}});
    Trace t = trace(c, 0, 0);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.count, 0);
    CadControl empty;
    openLayers(empty);
    EXPECT_FALSE(trace(empty, 0, 0).ok);
}

TEST(RegionTrace, EqualProbeDistancesChooseTheVerticalProbesLine) {
    CadControl c;
    openLayers(c);
    const int32_t vertical = c.AddLine(5, -100, 5, 100);   // met by the horizontal probe
    const int32_t horizontal = c.AddLine(-100, -5, 100, -5);  // met by the vertical probe
    int32_t got = 0;
    ASSERT_TRUE(region::Region_GetNearLine(c, 0, 0, got));
    EXPECT_EQ(got, horizontal);
    // strictly nearer on the horizontal probe wins
    CadControl d;
    openLayers(d);
    const int32_t near = d.AddLine(4, -100, 4, 100);
    d.AddLine(-100, -5, 100, -5);
    ASSERT_TRUE(region::Region_GetNearLine(d, 0, 0, got));
    EXPECT_EQ(got, near);
    (void)vertical;
}

// The start line as the whole ±100000 probes pick it: every line each probe
// touches, the nearest foot on a line, the vertical probe first.
int32_t nearLineByWholeProbes(CadControl& c, double x, double y) {
    const auto nearest = [&](double& dist) {
        int32_t best = 0;
        for (int32_t no : c.selection()) {
            double fx, fy;
            if (c.record(no)->type() != cad::ElmType::Line || c.GetOnPointElm(no, x, y, fx, fy) != 0) continue;
            const double d = std::abs(x - fx) + std::abs(y - fy);
            if (best == 0 || d < dist) best = no, dist = d;
        }
        return best;
    };
    double vd = 0, hd = 0;
    c.Select(false, x, y - 100000, x, y + 100000);
    const int32_t v = nearest(vd);
    c.Select(false, x - 100000, y, x + 100000, y);
    const int32_t h = nearest(hd);
    c.ClearSelect();
    return v != 0 && !(h != 0 && hd < vd) ? v : h;
}

// The probes look along short windows first; the line they choose is the
// one the whole probes choose: near and far lines, slanted lines whose feet
// lie far from where they cross the probe, lines of equal distance, lines
// beyond the probes' reach.
TEST(RegionTrace, ShortProbesChooseTheLineTheWholeProbesChoose) {
    CadControl c;
    openLayers(c);
    addAll(c, rect(0, 0, 6000, 4000));
    addAll(c, {{-3000, 2000, 9000, 2100},     // nearly flat across the room
               {2500, -50000, 2600, 60000},   // nearly upright, far beyond the room
               {100, 50, 50000, 90},          // slanted, its feet far from the crossings
               {4000, 3000, 4000, 3990},      // equal distances in the corner below
               {3000, 3990, 4500, 3990},
               {150000, -500, 150000, 500},   // beyond the horizontal probe's reach
               {-60000, 80000, -60000, 90000}});
    c.AddPoly(3, {0, 6000, 3000}, {1000, 1000, 3500});  // a polyline is not a line
    int checked = 0;
    for (double x = -7000; x <= 13000; x += 730)
        for (double y = -5000; y <= 9000; y += 610) {
            int32_t got = 0;
            const bool ok = region::Region_GetNearLine(c, x, y, got);
            const int32_t want = nearLineByWholeProbes(c, x, y);
            EXPECT_EQ(got, want) << x << "," << y;
            EXPECT_EQ(ok, want != 0);
            ++checked;
        }
    EXPECT_GT(checked, 500);
    for (const auto& p : std::vector<std::array<double, 2>>{{4000, 3995}, {3995, 3990}, {2550, 2050}, {149990, 0}}) {
        int32_t got = 0;
        region::Region_GetNearLine(c, p[0], p[1], got);
        EXPECT_EQ(got, nearLineByWholeProbes(c, p[0], p[1])) << p[0] << "," << p[1];
    }
    EXPECT_TRUE(c.selection().empty());
}

TEST(RegionTrace, DividedSquareGivesTheSeedsHalfCounterClockwise) {
    CadControl c;
    openLayers(c);
    addAll(c, rect(0, 0, 10000, 10000));
    addAll(c, {{5000, 0, 5000, 10000}});
    Trace t = trace(c, 2500, 9990);
    ASSERT_TRUE(t.ok);
    const std::vector<double> ex{5000, 0, 0, 5000, 5000}, ey{10000, 10000, 0, 0, 10000};
    EXPECT_EQ(t.X, ex);
    EXPECT_EQ(t.Y, ey);
}

TEST(RegionTrace, OpenEndsStubsAndVisitedPoints) {
    // three sides only: the walk runs off the open end
    CadControl u;
    openLayers(u);
    addAll(u, {{0, 0, 1000, 0}, {0, 0, 0, 1000}, {0, 1000, 1000, 1000}});
    Trace t = trace(u, 500, 990);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.count, 0);

    // a stub leaving a corner to the outside, listed before the wall that
    // turns left there, is not followed
    CadControl s;
    openLayers(s);
    addAll(s, {{0, 0, -700, -700}, {500, 300, 500, 900}});  // the stub and a line inside
    addAll(s, rect(0, 0, 1000, 1000));
    t = trace(s, 250, 990);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.count, 5);
    EXPECT_EQ(box(t.X, t.Y), (std::array<double, 4>{0, 0, 1000, 1000}));

    // a line through the start foot point would be the shortest way on:
    // the visited foot keeps the trace from taking it
    CadControl v;
    openLayers(v);
    addAll(v, rect(0, 0, 1000, 1000));
    addAll(v, {{500, 1000, 500, 2000}, {400.02, 1000, 400.02, 1500}});
    t = trace(v, 500, 990);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.count, 5);
    EXPECT_EQ(box(t.X, t.Y), (std::array<double, 4>{0, 0, 1000, 1000}));
}

TEST(RegionTrace, OnlyPickableLinesBound) {
    CadControl c;
    openLayers(c, 255);
    addAll(c, rect(0, 0, 1000, 1000));
    // a polyline and a line on an unpickable layer across the room
    c.AddPoly(2, {500, 500}, {0, 1000});
    c.SetLayerNoInfo(3, QString(), true, true, false);
    c.AddLine(0, 500, 1000, 500);
    Trace t = trace(c, 250, 990);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(box(t.X, t.Y), (std::array<double, 4>{0, 0, 1000, 1000}));
}

TEST(RegionTrace, AnOutlineThatNeverClosesIsNoArea) {
    // A long open zigzag: the walk follows it step after step and never comes
    // back to its start line within the step limit; handing that walk back as
    // a closed outline would make a room of it.
    CadControl c;
    openLayers(c);
    addAll(c, {{0, 0, 100, 0}});
    for (int i = 1; i <= 150; ++i) addAll(c, {{i * 100.0, (i % 2 == 1) ? 0.0 : 100.0, (i + 1) * 100.0, (i % 2 == 1) ? 100.0 : 0.0}});
    Trace t = trace(c, 50, -10);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.count, 0);
}

// ---- detection ---------------------------------------------------------------

TEST(AreaDetection, RectangleGivesOneAreaOnlyWithinTheLimits) {
    for (const bool inLimits : {true, false}) {
        CadControl c;
        openLayers(c);
        addAll(c, rect(0, 0, 5000, 4000));
        area::AreaDetection d(c, inLimits ? limits(1000, 10000, 1000, 10000) : limits(1000, 0, 1000, 0));
        d.DetectAreas();
        if (!inLimits) {
            EXPECT_EQ(d.GetAreaCount(), 0);
            continue;
        }
        ASSERT_EQ(d.GetAreaCount(), 1);
        int n = 0;
        std::vector<double> X, Y;
        ASSERT_TRUE(d.GetAreaData(0, n, X, Y));
        EXPECT_EQ(n, 5);
        EXPECT_EQ(X.front(), X.back());
        EXPECT_EQ(Y.front(), Y.back());
        EXPECT_EQ(box(X, Y), (std::array<double, 4>{0, 0, 5000, 4000}));
        EXPECT_FALSE(d.GetAreaData(1, n, X, Y));
        EXPECT_FALSE(d.GetAreaData(-1, n, X, Y));

        // what the run leaves: the area alone on the work layer, styled, the
        // work layer not pickable, the others shown and pickable
        const cad::ElementList work = c.LayerElements(255);
        ASSERT_EQ(work.Count(), 1);
        int col = 0, lt = 0, w = 0, layer = 0;
        double real = 0;
        c.GetAttr(work.ElmNo(0), col, lt, w, real, layer);
        EXPECT_EQ(col, 12);
        EXPECT_EQ(w, 4);
        for (const int l : {0, 7, 254, 255}) {
            QString name;
            bool working = false, shown = false, pickable = false;
            c.GetLayerNoInfo(l, name, working, shown, pickable);
            EXPECT_TRUE(shown) << l;
            EXPECT_EQ(pickable, l != 255) << l;
        }
        EXPECT_TRUE(c.passesMask(work.ElmNo(0)));
        EXPECT_EQ(c.MaskedElements().Count(), 1);
        EXPECT_FALSE(c.DrawLock());
    }
}

TEST(AreaDetection, DividedSquareGivesTwoAreasInEveryOrderOfTheLines) {
    std::vector<Seg> lines = rect(0, 0, 10000, 10000);
    lines.push_back({4000, 0, 4000, 10000});
    std::array<int, 5> order{0, 1, 2, 3, 4};
    int orders = 0;
    const std::vector<std::array<double, 4>> expected{{0, 0, 4000, 10000}, {4000, 0, 10000, 10000}};
    do {
        CadControl c;
        openLayers(c);
        for (int i : order) c.AddLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
        area::AreaDetection d(c, limits(1000, 20000, 1000, 20000));
        d.DetectAreas();
        EXPECT_EQ(areaBoxes(d), expected) << "order " << order[0] << order[1] << order[2] << order[3] << order[4];
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}

// A floor plan as a JWW file arrives: walls on two wall layers, a door gap
// in the corridor wall, a T-junction between two rooms, a wall drawn as two
// collinear overlapping pieces, stubs into a room and to the outside, furniture and a
// dimension line on their own layers. With the wall layers chosen, the rooms
// come out; the furniture does not divide them.
TEST(AreaDetection, RealPlanWithLayersDoorGapAndStubs) {
    CadControl c;
    openLayers(c);
    c.SetLayerNoInfo(1, "壁", true, true, true);
    c.SetLayerNoInfo(2, "間仕切", false, true, true);
    c.SetLayerNoInfo(3, "家具", false, true, true);
    c.SetLayerNoInfo(4, "寸法", false, true, true);
    const auto on = [&](int layer, const std::vector<Seg>& segs) {
        c.SetLayerNoInfo(layer, c.layer(layer).name, true, true, true);
        addAll(c, segs);
    };
    // outer walls; the bottom (corridor) wall has a door gap of 900 from
    // 2000 to 2900, each piece joined to the walls at its other end
    on(1, {{0, 0, 2000, 0}, {2900, 0, 8000, 0}, {8000, 0, 8000, 5000}, {8000, 5000, 4000, 5000},
           {4500, 5000, 0, 5000}, {0, 5000, 0, 0}});
    // partition from the top wall down to the bottom wall (T-junctions at both)
    on(2, {{5000, 5000, 5000, 0}});
    on(1, {{8000, 2500, 8600, 2500}});  // a stub leaving the right wall to the outside
    on(1, {{2500, 5000, 2500, 4200}});  // a wing wall from the top wall into the left room
    on(3, {{1000, 1000, 7000, 4000}, {3000, 500, 3000, 4500}});
    on(4, {{0, -1000, 8000, -1000}, {0, -1200, 0, -800}, {8000, -1200, 8000, -800}});

    area::CadImportConditions cond = limits(1000, 20000, 1000, 20000);
    cond.layers = {"壁", "間仕切"};
    std::vector<int> progress;
    area::AreaDetection d(c, cond, [&](int p) { progress.push_back(p); });
    d.DetectAreas();
    EXPECT_EQ(areaBoxes(d), (std::vector<std::array<double, 4>>{{0, 0, 5000, 5000}, {5000, 0, 8000, 5000}}));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_NE(std::find(progress.begin(), progress.end(), 15), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), 30), progress.end());
    // the source drawing is as it was
    EXPECT_EQ(c.LayerElements(3).Count(), 2);

    // without the layer filter the furniture cuts the left room
    CadControl all;
    openLayers(all);
    addAll(all, {{0, 0, 2000, 0}, {2900, 0, 8000, 0}, {8000, 0, 8000, 5000}, {8000, 5000, 0, 5000},
                 {0, 5000, 0, 0}, {5000, 5000, 5000, 0}, {3000, 0, 3000, 5000}});
    area::AreaDetection d2(all, limits(500, 20000, 500, 20000));
    d2.DetectAreas();
    EXPECT_EQ(areaBoxes(d2).size(), 3u);
}

TEST(AreaDetection, CrossPointsMergeAndBridgesThatCrossWallsAreRefused) {
    CadControl c;
    openLayers(c, 255);
    const int32_t line = c.AddLine(0, 0, 1000, 0);
    c.AddLine(100, -50, 100, 50);
    c.AddLine(100.05, -50, 100.05, 50);
    c.AddLine(600, -50, 600, 50);
    area::AreaDetection d(c, {});
    std::vector<double> X, Y;
    EXPECT_EQ(d.GetCrossPoints(0, line, X, Y), 2);
    // the snapshot's own number is a partner, later lines are not
    EXPECT_EQ(d.GetCrossPoints(c.lastElmNo(), line, X, Y), 2);
    EXPECT_EQ(d.GetCrossPoints(c.lastElmNo() - 1, line, X, Y), 1);

    // open end (1000, 0) with a collinear piece ahead at 1900
    CadControl g;
    openLayers(g, 255);
    g.AddLine(0, 0, 1000, 0);
    g.AddLine(1900, 0, 3000, 0);
    g.AddLine(2500, 0, 2500, 100);  // touches the far piece only
    area::AreaDetection e(g, {});
    const double open[4] = {0, 0, 1000, 0};
    double tx = 0, ty = 0;
    ASSERT_TRUE(e.ExtendOpenEnd(0, open, tx, ty));
    EXPECT_EQ(tx, 1900);
    EXPECT_EQ(ty, 0);
    const int before = g.elementCount();
    // a wall across the gap refuses the bridge; the trial line is gone again
    g.AddLine(1400, -100, 1400, 100);
    EXPECT_FALSE(e.ExtendOpenEnd(0, open, tx, ty));
    EXPECT_EQ(g.elementCount(), before + 1);
    // nothing ahead
    const double away[4] = {1000, 0, 0, 0};
    EXPECT_FALSE(e.ExtendOpenEnd(0, away, tx, ty));
}

TEST(AreaDetection, PreparationDropsLooseLinesAndDeadEnds) {
    CadControl c;
    openLayers(c);
    addAll(c, rect(0, 0, 4000, 3000));
    addAll(c, {{9000, 9000, 9500, 9500},     // loose
               {2000, 3000, 2000, 4000},     // a stub from the top wall (touches both of its pieces)
               {2000, 4000, 2500, 4000},     // and a dead end from the stub's end into open space
               {100, 100, 200, 100}});       // too short when L = 150
    area::CadImportConditions cond = limits(0, 1e9, 0, 1e9);
    cond.minLength = 150;
    area::AreaDetection d(c, cond);
    d.PrepareBoundaryLines();
    EXPECT_TRUE(c.DrawLock());  // held until the tracing ends
    const cad::ElementList work = c.LayerElements(255);
    // the top wall is cut at the stub's foot; the dead end goes, the stub
    // stays (one pass only)
    EXPECT_EQ(work.Count(), 6);
    for (int i = 0; i < work.Count(); ++i) {
        double x1, y1, x2, y2;
        ASSERT_TRUE(c.GetLineData(work.ElmNo(i), x1, y1, x2, y2));
        EXPECT_LE(std::max(x1, x2), 4000);
        EXPECT_FALSE(y1 == 4000 && y2 == 4000);
    }
}

// A wall end left standing into a room from a T (a wing wall, a stub the
// drawing's author did not trim) or from a corner: the walk would turn into
// it and run off its open end from every seed of the room. It goes with the
// dead ends, and the room is found.
TEST(AreaDetection, StubIntoARoomFromATOrACornerIsDroppedAndTheRoomFound) {
    const std::vector<std::vector<Seg>> stubs{
        {{2500, 0, 2500, 1500}},                          // from a T in the bottom wall
        {{5000, 2000, 4000, 2000}, {0, 4000, 800, 3200}},  // from a T in the right wall, from a corner
    };
    for (const auto& extra : stubs) {
        CadControl c;
        openLayers(c);
        addAll(c, rect(0, 0, 5000, 4000));
        addAll(c, extra);
        area::AreaDetection d(c, limits(1000, 10000, 1000, 10000));
        d.DetectAreas();
        EXPECT_EQ(areaBoxes(d), (std::vector<std::array<double, 4>>{{0, 0, 5000, 4000}})) << extra.size();
    }
}

// The tracing of the detection keeps each line's crossings; every seed of a
// prepared plan (double walls, door gaps, stubs, collinear pieces, a T into a
// room) traces to what the step-by-step tracing on the control gives.
TEST(RegionTrace, KeptCrossingsTraceAsTheControlDoes) {
    CadControl c;
    openLayers(c);
    std::vector<Seg> plan;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            const double x0 = i * 4000.0, y0 = j * 3000.0;
            for (const Seg& s : rect(x0 + 75, y0 + 75, x0 + 3925, y0 + 2925)) plan.push_back(s);
            for (const Seg& s : rect(x0 - 75, y0 - 75, x0 + 4075, y0 + 3075)) plan.push_back(s);
        }
    plan.push_back({1500, 75, 1500, 900});      // a stub into a room
    plan.push_back({6000, -75, 6000, -700});    // a stub to the outside
    plan.push_back({4075, 3075, 6100, 3075});   // collinear pieces over a wall
    plan.push_back({6000, 3075, 8075, 3075});
    addAll(c, plan);
    area::AreaDetection d(c, {});
    d.PrepareBoundaryLines();
    std::vector<std::array<double, 2>> seeds;
    const cad::ElementList work = c.LayerElements(255);
    for (int i = 0; i < work.Count(); ++i) {
        double x1, y1, x2, y2;
        ASSERT_TRUE(c.GetLineData(work.ElmNo(i), x1, y1, x2, y2));
        seeds.push_back({(x1 + x2) / 2, (y1 + y2) / 2 - 10});
        seeds.push_back({(x1 + x2) / 2 + 10, (y1 + y2) / 2 + 7});
    }
    seeds.push_back({-5000, -5000});  // nothing on either probe
    region::TraceNetwork net(c);
    int traced = 0;
    for (const auto& s : seeds) {
        const Trace ref = trace(c, s[0], s[1]);
        Trace got;
        got.ok = net.TraceArea(s[0], s[1], got.count, got.X, got.Y);
        EXPECT_EQ(got.ok, ref.ok) << s[0] << "," << s[1];
        EXPECT_EQ(got.count, ref.count);
        EXPECT_EQ(got.X, ref.X);
        EXPECT_EQ(got.Y, ref.Y);
        traced += ref.ok;
    }
    EXPECT_GT(traced, 20);
    EXPECT_TRUE(c.selection().empty());
}
