// Ranges along the room outline covered by copied reference figures and by
// drawn polylines.
#include <gtest/gtest.h>

#include "platform/trace.h"
#include "rooms/area_formula.h"
#include "takeoff/area_ref_line.h"
#include "takeoff_fixture.h"

namespace qdmx {
namespace {

using test::office;

class Ranges : public test::TakeoffTest {
 protected:
  // Six walls: lengths 1000, 2000, 1000, 1500, 1500, 1000 (S = 0, 1000, 3000,
  // 4000, 5500, 7000, 8000).
  void sixWalls() {
    addRoom(QStringLiteral("_R1"), {0, 1000, 3000, 3000, 1500, 0}, {0, 0, 0, 1000, 1000, 1000}, office());
  }
  using Pairs = std::vector<std::pair<double, double>>;
  Pairs refRanges(std::vector<int32_t> list, bool* ok = nullptr) {
    int count = static_cast<int>(list.size());
    std::vector<double> s, e;
    int n = 0;
    std::vector<int32_t> copies;
    const bool r = Area_DrawRefLine(plan, QStringLiteral("_R1"), list, count, s, e, n, copies);
    if (ok) *ok = r;
    copies_ = copies;
    Pairs out;
    for (int i = 0; i < n; ++i) out.emplace_back(s[i], e[i]);
    return out;
  }
  Pairs drawn(const std::vector<double>& X, const std::vector<double>& Y) {
    std::vector<double> s, e;
    int n = 0;
    std::vector<int32_t> lines;
    EXPECT_TRUE(Area_DrawLine(plan, QStringLiteral("_R1"), X, Y, static_cast<int>(X.size()), s, e, n, lines));
    EXPECT_EQ(lines.size(), X.size() - 1);
    Pairs out;
    for (int i = 0; i < n; ++i) out.emplace_back(s[i], e[i]);
    return out;
  }
  int32_t wall(int k) { return outline[QStringLiteral("_R1")][k - 1]; }
  std::vector<int32_t> copies_;
};

TEST_F(Ranges, OutlineElementsGiveRunsInOutlineOrder) {
  sixWalls();
  EXPECT_EQ(refRanges({wall(5), wall(2), wall(3)}), (Pairs{{1000, 4000}, {5500, 7000}}));
  // Across the outline's start: two ranges, never joined.
  EXPECT_EQ(refRanges({wall(6), wall(1)}), (Pairs{{0, 1000}, {7000, 8000}}));
  EXPECT_EQ(copies_.size(), 2u);
  double x1, y1, x2, y2;
  ASSERT_TRUE(plan.GetLineData(copies_[0], x1, y1, x2, y2));
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, 1000, 0, 0}));
}

TEST_F(Ranges, OtherFiguresAreProjectedAndKeepTheirCorrection) {
  Com_SetLayer(plan, QStringLiteral("Read"));
  const int32_t underlay = plan.AddLine(800, -200, 500, -200);
  ASSERT_EQ(underlay, 1);  // the very first element of a drawing is a valid pick
  sixWalls();
  EXPECT_EQ(refRanges({underlay}), (Pairs{{500, 800}}));
  // A corrected wall length travels with the copy into the formula.
  plan.SetElmUserAreaDouble(wall(1), 2, 2500);
  refRanges({wall(1)});
  ASSERT_EQ(copies_.size(), 1u);
  QString formula;
  ASSERT_TRUE(Area_FormlaRefLine(plan, copies_, 1, formula));
  EXPECT_EQ(formula, QStringLiteral("2.5"));

  TraceCapture trace;
  bool ok = true;
  refRanges({0}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(trace.contains({QStringLiteral("Area_DrawRefLine"), QStringLiteral("ArgFail")}));
}

TEST_F(Ranges, DrawnPolylineFindsItsDirection) {
  // Walls: top 0..3600, right 3600..6300, bottom 6300..9900, left 9900..12600.
  addRect(QStringLiteral("_R1"), 3600, 2700, office());
  // Once round the room back to the start.
  EXPECT_EQ(drawn({1000, 3600, 3600, 0, 0, 1000}, {2700, 2700, 0, 0, 2700, 2700}), (Pairs{{0, 12600}}));
  // From the middle of the right wall to the middle of the left one, via the bottom...
  EXPECT_EQ(drawn({3600, 3600, 1800, 0, 0}, {1350, 0, 0, 0, 1350}), (Pairs{{4950, 11250}}));
  // ...and via the top: the outline's start lies on the way.
  EXPECT_EQ(drawn({3600, 3600, 1800, 0, 0}, {1350, 2700, 2700, 2700, 1350}),
            (Pairs{{0, 4950}, {11250, 12600}}));
  // A polyline along one corner.
  EXPECT_EQ(drawn({1000, 3600, 3600}, {2700, 2700, 1000}), (Pairs{{1000, 5300}}));
}

}  // namespace
}  // namespace qdmx
