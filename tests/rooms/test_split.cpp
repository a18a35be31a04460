// The outline split under plus/minus: reading the outline in walking order,
// arcs under a piece, what the replacement removes, and the room paint.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "rooms/area_split.h"
#include "test_room_def_support.h"

namespace qdmx::test {
namespace {

using SplitTest = RoomTest;

// Exercises the outline split in the plan: reading a room's lines as a walk, turning a straight
// piece into the room's arc, and joining a polygon to the outline. The walk follows the order
// number kept in each element's user area, which this helper writes, and not the order of drawing.
// The later tests start from a finished room and check what PM_CreatePolyArea leaves in its group.
int32_t numberedLine(cad::CadControl& v, double x1, double y1, double x2, double y2, int16_t order) {
  const int32_t e = v.AddLine(x1, y1, x2, y2);
  v.SetElmUserAreaInt(e, kOutlineOrderOffset, order);
  return e;
}

TEST_F(SplitTest, SegmentsComeInWalkingOrder) {
  plan.SetCurrentGroup(QStringLiteral("_R9"));
  // numbers out of drawing order, the first line stored backwards
  numberedLine(plan, 3600, 0, 0, 0, 3);
  numberedLine(plan, 3600, 2700, 0, 2700, 1);
  numberedLine(plan, 3600, 2700, 3600, 0, 2);
  numberedLine(plan, 0, 2700, 0, 0, 4);  // stored against the walk
  plan.SetCurrentGroup(QString());
  int n = 0;
  std::vector<OutlineSegment> s;
  ASSERT_TRUE(PM_GetRoomSegments(plan, QStringLiteral("_R9"), n, s));
  ASSERT_EQ(n, 4);
  EXPECT_EQ((std::vector<double>{s[0].sx, s[0].sy, s[0].ex, s[0].ey}), (std::vector<double>{0, 2700, 3600, 2700}));
  EXPECT_EQ((std::vector<double>{s[3].sx, s[3].sy, s[3].ex, s[3].ey}), (std::vector<double>{0, 0, 0, 2700}));
  // The walk runs clockwise, yet the area comes out positive.
  EXPECT_DOUBLE_EQ(PM_GetOutlineArea(plan, n, s), 3600.0 * 2700.0);
}

TEST_F(SplitTest, ThePieceUnderARoomArcBecomesThatArc) {
  plan.SetCurrentGroup(QStringLiteral("_R9"));
  const int32_t arc = plan.AddArc2(2000, 500, 2500, 36.8698976, 143.1301024);
  plan.SetElmUserAreaInt(arc, kOutlineOrderOffset, 1);
  plan.SetCurrentGroup(QString());
  Com_SetLayer(plan, QStringLiteral("Room"));
  // The point at 60 degrees on the arc, about 3250, 2665; the other end of the piece, 2000, 3000,
  // lies at 90 degrees.
  const double a60x = 2000 + 2500 * 0.5, a60y = 500 + 2500 * std::sqrt(3.0) / 2;
  double p[5] = {2000, 3000, a60x, a60y, 0};  // against the arc's direction
  // The array is input and output: two end points go in; centre, radius, start and end angle come
  // out. The angles are 60 to 90, although the piece ran from 90 to 60.
  ASSERT_TRUE(PM_PointsToArc(plan, QStringLiteral("_R9"), p));
  EXPECT_DOUBLE_EQ(p[0], 2000);
  EXPECT_DOUBLE_EQ(p[1], 500);
  EXPECT_DOUBLE_EQ(p[2], 2500);
  EXPECT_NEAR(p[3], 60, 1e-6);
  EXPECT_NEAR(p[4], 90, 1e-6);
  EXPECT_EQ(plan.MaskedElements().Count(), plan.DrawElements().Count());  // no mask left set
  // The first point is on the arc but 5000, 5000 is about 5408 from the centre, not 2500, so the
  // piece stays straight.
  double q[5] = {2000, 3000, 5000, 5000, 0};
  EXPECT_FALSE(PM_PointsToArc(plan, QStringLiteral("_R9"), q));
}

TEST_F(SplitTest, ReplacementRemovesEveryLineOfTheRoomEvenUnnumbered) {
  const QString g = rectRoom(0, 0, 3600, 2700);
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.SetCurrentGroup(g);
  const int32_t stray = plan.AddLine(100, 100, 200, 100);  // no order number
  plan.SetCurrentGroup(QString());
  // A 1000 square outside the room, touching its right side between y 500 and 1500, with the first
  // point repeated to close it.
  const std::vector<double> X{3600, 3600, 4600, 4600, 3600}, Y{1500, 500, 500, 1500, 1500};
  std::vector<int32_t> elms;
  int n = 0;
  ASSERT_TRUE(PM_CreatePolyArea(plan, 1, g, 5, X, Y, elms, n));
  // Three old sides stay whole, the right side is cut into two, and the square brings three new
  // sides: 3 + 2 + 3 = 8.
  EXPECT_EQ(n, 8);
  EXPECT_FALSE(plan.DrawElement(stray));
  int lines = 0;
  const cad::ElementList m = plan.GroupElements(g);
  // Counting lines by type, not by order number, would also catch old or unnumbered ones left in
  // the group.
  for (int i = 0; i < m.Count(); ++i) lines += m.Item(i).Type() == 2;
  EXPECT_EQ(lines, 8);
}

TEST_F(SplitTest, PaintFollowsTheNewOutlineOnlyWhilePaintIsShown) {
  for (int16_t paintMode : {1, 0}) {
    SCOPED_TRACE(paintMode);
    plan.SetUserAreaInt(VMP_SYSTEM_PAINT, paintMode);
    // The first pass's room stays in the plan, so the second is drawn 10000 further right.
    const QString g = rectRoom(paintMode ? 0 : 10000, 0, paintMode ? 3600 : 13600, 2700);
    // Read afresh at each call, because the split may remove or replace the paint.
    auto paints = [&] {
      std::vector<int32_t> p;
      const cad::ElementList m = plan.GroupElements(g);
      for (int i = 0; i < m.Count(); ++i)
        if (m.Item(i).Type() == 17) p.push_back(m.ElmNo(i));
      return p;
    };
    ASSERT_EQ(paints().size(), 1u);
    const double x0 = paintMode ? 3600 : 13600;
    const std::vector<double> X{x0, x0, x0 + 1000, x0 + 1000, x0}, Y{1500, 500, 500, 1500, 1500};
    std::vector<int32_t> elms;
    int n = 0;
    ASSERT_TRUE(PM_CreatePolyArea(plan, 1, g, 5, X, Y, elms, n));
    // With paint hidden the old one is removed and not drawn again, so no paint of the former
    // shape remains.
    EXPECT_EQ(paints().size(), paintMode ? 1u : 0u);
    // The attribute stack must be back at depth 0, so pushes and pops inside the call balance.
    EXPECT_EQ(plan.attrDepth(), 0);
  }
}

}  // namespace
}  // namespace qdmx::test
