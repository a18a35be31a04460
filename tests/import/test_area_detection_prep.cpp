// The boundary network worked out away from the control against the steps
// run on the control itself: on every plan the same lines come out, in the
// same order, and the tracing finds the same areas from them.

#include "cad/view/cad_control.h"
#include "import/area_detection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace qdmx;
using qdmx::cad::CadControl;

namespace {

struct Seg {
    double x1, y1, x2, y2;
};

// The sides run head to tail from (x1, y1) back to it, and neighbours share exactly the same
// corner values, so the outline closes without any tolerance.
std::vector<Seg> rect(double x1, double y1, double x2, double y2) {
    return {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
}

// One drawing to test with. The test calls draw twice, once for each control, so it must add the
// same elements both times; anything random has to be created and seeded inside it.
struct Plan {
    std::string name;
    std::function<void(CadControl&)> draw;
    area::CadImportConditions cond;
};

// Clears the names of layers 0 to 255 and leaves only layer 0 open for writing. The third argument
// decides where new elements go, which the plans below use to change layers.
void openLayers(CadControl& c) {
    for (int n = 0; n < 256; ++n) c.SetLayerNoInfo(n, QString(), n == 0, true, true);
}

void addAll(CadControl& c, const std::vector<Seg>& segs) {
    for (const Seg& s : segs) c.AddLine(s.x1, s.y1, s.x2, s.y2);
}

// One range serves both width and height. Fields not set here keep their defaults, so a plan that
// needs layers or a range window adds them to the result.
area::CadImportConditions limits(double lo, double hi, double minLength = 0) {
    area::CadImportConditions c;
    c.widthMin = c.heightMin = lo;
    c.widthMax = c.heightMax = hi;
    c.minLength = minLength;
    return c;
}

// Rooms between double walls as the benchmark draws them: door gaps in the
// inner faces, walls in collinear overlapping pieces, stubs to the outside.
std::vector<Seg> roomGrid(int cols, int rows) {
    constexpr double W = 4000, H = 3000, t = 75, door = 900;
    std::vector<Seg> s;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const double x0 = i * W, x1 = (i + 1) * W, y = j * H;
            for (const double off : {-t, t}) {
                // The gap goes into the upper face only, and not on the last wall, whose upper
                // face is outside. For i = 0, j = 0 the pieces at y = 75 are 0 to 1500 and 2400 to
                // 4000.
                if (j < rows && off > 0 && (i + j) % 2 == 0) {
                    s.push_back({x0, y + off, x0 + 1500, y + off});
                    s.push_back({x0 + 1500 + door, y + off, x1, y + off});
                } else if ((i + j) % 5 == 1) {
                    // The two pieces share 100 units. For i = 1, j = 0 they run from 4000 to 6100
                    // and from 6000 to 8000. Where a door gap also applies, as in the upper face
                    // at i + j = 6, the gap wins.
                    s.push_back({x0, y + off, x0 + 2100, y + off});
                    s.push_back({x0 + 2000, y + off, x1, y + off});
                } else {
                    s.push_back({x0, y + off, x1, y + off});
                }
            }
        }
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j < rows; ++j) {
            // Pieces end on the wall axes, so inner faces cross 75 units from a corner instead of
            // meeting there. The first room therefore measures 3850 by 2850 inside, well within
            // the limits used with this grid.
            s.push_back({i * W - t, j * H, i * W - t, (j + 1) * H});
            s.push_back({i * W + t, j * H, i * W + t, (j + 1) * H});
        }
    for (int i = 0; i < cols; ++i) s.push_back({i * W + 2000, -t, i * W + 2000, -t - 600});
    return s;
}

std::vector<Plan> plans() {
    std::vector<Plan> out;
    out.push_back({"room grid", [](CadControl& c) { addAll(c, roomGrid(9, 7)); }, limits(1000, 10000)});
    out.push_back({"plan on layers",
                   [](CadControl& c) {
                       c.SetLayerNoInfo(1, "壁", true, true, true);
                       addAll(c, {{0, 0, 2000, 0}, {2900, 0, 8000, 0}, {8000, 0, 8000, 5000}, {8000, 5000, 4000, 5000},
                                  {4500, 5000, 0, 5000}, {0, 5000, 0, 0}, {5000, 5000, 5000, 0},
                                  {8000, 2500, 8600, 2500}, {2500, 5000, 2500, 4200}});
                       c.SetLayerNoInfo(3, "家具", true, true, true);
                       addAll(c, {{1000, 1000, 7000, 4000}, {3000, 500, 3000, 4500}});
                   },
                   [] {
                       area::CadImportConditions k = limits(1000, 20000);
                       // Restricts the lines to the wall layer. The slanted line on the other
                       // layer would otherwise cut through both rooms, as it crosses the partition
                       // x = 5000 at y = 3000.
                       k.layers = {"壁"};
                       return k;
                   }()});
    // merges within 0.1, ends a hair apart, pieces at or below L, a bridge
    // across a wall, a stub of two pieces, a loose line, a T into a room
    out.push_back({"tolerances",
                   [](CadControl& c) {
                       addAll(c, rect(0, 0, 6000, 4000));
                       addAll(c, {{100, -50, 100, 50}, {100.05, -50, 100.05, 50}, {3000, 0, 3000, 4000.00005},
                                  {3000.00005, 2000, 6000, 2000}, {0, 150, 6000, 150}, {4000, 4000, 4000, 4600},
                                  {4000, 4600, 4500, 4600}, {9000, 9000, 9500, 9500}, {6000, 1000, 7000, 1000},
                                  {7900, 1000, 9000, 1000}, {8500, 0, 8500, 2000}, {1500, 2000, 1500, 3000},
                                  {1000, 3000, 2000, 3000}});
                   },
                   limits(100, 20000, 120)});
    out.push_back({"range window",
                   [](CadControl& c) { addAll(c, roomGrid(4, 3)); },
                   [] {
                       area::CadImportConditions k = limits(1000, 10000);
                       // The grid spans 0 to 16000 by 0 to 9000, so this window cuts through the
                       // first and fourth columns and the third row rather than following walls.
                       k.rangeX1 = 2000, k.rangeY1 = -1000, k.rangeX2 = 13000, k.rangeY2 = 7000;
                       return k;
                   }()});
    // slanted lines at random: many crossings, near-parallel pairs, pieces
    // of every length
    out.push_back({"slanted",
                   [](CadControl& c) {
                       // Seeded inside the lambda: a generator kept outside would go on from its
                       // last state and give the second control other lines than the first.
                       std::mt19937 gen(32);
                       std::uniform_real_distribution<double> at(0, 20000), len(200, 6000), turn(0, 6.283185307179586);
                       for (int i = 0; i < 400; ++i) {
                           const double x = at(gen), y = at(gen), l = len(gen), a = turn(gen);
                           c.AddLine(x, y, x + l * std::cos(a), y + l * std::sin(a));
                       }
                       addAll(c, rect(0, 0, 20000, 20000));
                   },
                   limits(10, 30000, 50)});
    // an outline left on the work layer by an earlier run crosses the walls
    out.push_back({"work layer in use",
                   [](CadControl& c) {
                       addAll(c, roomGrid(3, 2));
                       c.SetLayerNoInfo(area::kWorkLayer, QString(), true, true, true);
                       c.AddPoly(3, {-500, 6500, 12500}, {1500, 1600, 4500});
                       c.SetLayerNoInfo(0, QString(), true, true, true);
                   },
                   limits(1000, 10000)});
    return out;
}

// Keeps the order of the element list, which is part of what is compared. Elements without line
// data are left out.
std::vector<std::array<double, 4>> workLines(CadControl& c) {
    std::vector<std::array<double, 4>> out;
    const cad::ElementList work = c.LayerElements(area::kWorkLayer);
    for (int i = 0; i < work.Count(); ++i) {
        std::array<double, 4> l{};
        if (c.GetLineData(work.ElmNo(i), l[0], l[1], l[2], l[3])) out.push_back(l);
    }
    return out;
}

// Puts the x values of an outline first and its y values after them in one vector, so that two
// results can be compared with a plain ==, areas and points in order.
std::vector<std::vector<double>> areas(const area::AreaDetection& d) {
    std::vector<std::vector<double>> out;
    for (int i = 0; i < d.GetAreaCount(); ++i) {
        int n = 0;
        std::vector<double> X, Y;
        EXPECT_TRUE(d.GetAreaData(i, n, X, Y));
        X.insert(X.end(), Y.begin(), Y.end());
        out.push_back(X);
    }
    return out;
}

}  // namespace

// The stepwise run is the reference. Coordinates are compared exactly, without tolerance, so even
// a change in the order of floating-point operations can fail this test.
TEST(AreaDetectionPreparation, SameLinesInTheSameOrderAndTheSameAreasAsTheSteps) {
    for (const Plan& p : plans()) {
        CadControl ref, got;
        openLayers(ref);
        openLayers(got);
        p.draw(ref);
        p.draw(got);
        area::AreaDetection r(ref, p.cond), g(got, p.cond);
        r.PrepareBoundaryLinesStepwise();
        g.PrepareBoundaryLines();
        // Read before FindAreas is called, so the comparison covers the preparation alone. The
        // minimum of more than 10 lines keeps two empty results from passing as equal.
        const auto lines = workLines(ref);
        EXPECT_GT(lines.size(), 10u) << p.name;
        EXPECT_EQ(workLines(got), lines) << p.name;
        EXPECT_EQ(got.DrawLock(), ref.DrawLock()) << p.name;
        r.FindAreas();
        g.FindAreas();
        EXPECT_EQ(areas(g), areas(r)) << p.name;
        // Without this, two runs that both found nothing would count as agreement.
        EXPECT_GT(r.GetAreaCount(), 0) << p.name;
    }
}
