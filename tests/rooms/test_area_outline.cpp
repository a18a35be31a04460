// Reading outlines in order and the point queries against them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "rooms/area_outline.h"
#include "rooms_fixture.h"

namespace qdmx::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Builds outlines straight in the plan, without the entry, so that element numbers, gaps and arc
// directions can be chosen freely.
class OutlineTest : public PlanTest {
 protected:
  // Writes the position within the outline into user area 0, where the reading functions look for
  // it. The element number is returned so that the call can be wrapped around an Add call.
  int32_t numbered(int32_t elm, int16_t order) {
    plan.SetElmUserAreaInt(elm, 0, order);
    return elm;
  }
  // The rectangle room (0,0)-(3600,2700) as group _R1.
  void rectRoom() {
    plan.SetCurrentGroup(QStringLiteral("_R1"));
    // Two opposite corners are enough: Area_DrawRect makes the four sides and numbers them itself.
    std::vector<double> rx{0, 3600}, ry{0, 2700};
    std::vector<int32_t> elms;
    ASSERT_TRUE(Area_DrawRect(plan, rx, ry, elms));
    // Elements take the current group when they are added, so it is reset to keep later ones out
    // of _R1.
    plan.SetCurrentGroup(QString());
  }
  const QString g = QStringLiteral("_R1");
};

TEST_F(OutlineTest, ReadsInOrderUpToAGap) {
  plan.SetCurrentGroup(g);
  // The lines are added in the order 5, 2, 1, 3 to show that the stored number decides, not the
  // order of creation. Number 4 is missing, so reading stops after 3 and the line numbered 5 is
  // left out.
  const int32_t e5 = numbered(plan.AddLine(0, 1000, 0, 0), 5);
  const int32_t e2 = numbered(plan.AddLine(1000, 0, 1000, 1000), 2);
  const int32_t e1 = numbered(plan.AddLine(0, 0, 1000, 0), 1);
  const int32_t e3 = numbered(plan.AddLine(1000, 1000, 0, 1000), 3);
  // A text in the same group must not be counted as a side.
  plan.AddString(1, 500, 500, QStringLiteral("居間"));
  std::vector<int32_t> elms;
  short n = 0;
  ASSERT_TRUE(Area_GetLineElm(plan, g, elms, n));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(elms, (std::vector<int32_t>{e1, e2, e3}));
  (void)e5;
}

TEST_F(OutlineTest, ClosedOnlyWithThreeElementsOrAnArc) {
  struct Case {
    const char* name;
    bool arc2;
    bool withSecond;
    // Two lines can only run forth and back over each other, while a line and an arc do enclose an
    // area.
    bool closed;
  } cases[] = {{"two lines", false, true, false},
               {"line and arc", true, true, true},
               {"one element", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString grp = QStringLiteral("_R%1").arg(QString::fromLatin1(c.name).size());
    plan.SetCurrentGroup(grp);
    numbered(plan.AddLine(0, 0, 2000, 0), 1);
    if (c.withSecond) {
      if (c.arc2)
        numbered(plan.AddArc2(1000, 0, 1000, 0, 180), 2);
      else
        numbered(plan.AddLine(2000, 0, 0, 0), 2);
    }
    // A new capture for each case, so that a message from one case can't satisfy the check of the
    // next.
    TraceCapture trace;
    std::vector<int32_t> elms;
    short n = 0;
    EXPECT_EQ(Area_GetLineElm(plan, grp, elms, n), c.closed);
    // The message has to appear exactly when the outline is refused, so a closed one must leave no
    // such trace.
    EXPECT_EQ(trace.contains({QStringLiteral("Area_GetLineElm CloseAreaElmNotFound")}), !c.closed);
  }
  plan.SetCurrentGroup(QStringLiteral("_R9"));
  numbered(plan.AddArc2(0, 0, 1000, 0, 360), 1);
  std::vector<int32_t> elms;
  short n = 0;
  EXPECT_FALSE(Area_GetLineElm(plan, QStringLiteral("_R9"), elms, n));

  TraceCapture trace;
  // An empty group name and a group without elements are told apart by their trace messages,
  // though both return false.
  EXPECT_FALSE(Area_GetLineElm(plan, QString(), elms, n));
  EXPECT_FALSE(Area_GetLineElm(plan, QStringLiteral("_R77"), elms, n));
  EXPECT_TRUE(trace.contains({QStringLiteral("Area_GetLineElm cGroup ArgFail")}));
  EXPECT_TRUE(trace.contains({QStringLiteral("Area_GetLineElm elmGroup Is Nothing")}));
}

TEST_F(OutlineTest, InsideOnOutlineOutside) {
  rectRoom();
  // The result is 1 on the outline, 2 inside, 0 outside and -1 when there is no outline to test
  // against.
  EXPECT_EQ(Area_IsInArea(nullptr, g, 1000, 0), 1);
  EXPECT_EQ(Area_IsInArea(nullptr, g, 1000, 1000), 2);
  EXPECT_EQ(Area_IsInArea(nullptr, g, 5000, 1000), 0);
  EXPECT_EQ(Area_IsInArea(nullptr, QString(), 0, 0), -1);
  EXPECT_EQ(Area_IsInArea(nullptr, QStringLiteral("_R5"), 0, 0), -1);
  EXPECT_TRUE(Area_IsOnAreaLine(nullptr, g, 1000, 0.99));
  // The tolerance is below 1 mm, with 1 mm itself excluded. Area_IsInArea uses the same limit, so
  // the point at 1.0 counts as inside.
  EXPECT_FALSE(Area_IsOnAreaLine(nullptr, g, 1000, 1.0));
  EXPECT_EQ(Area_IsInArea(nullptr, g, 1000, 1.0), 2);
}

TEST_F(OutlineTest, PointOnOneElement) {
  const int32_t line = plan.AddLine(0, 0, 1000, 0);
  const int32_t arc = plan.AddArc2(0, 0, 1000, 0, 90);
  // The tolerance for a single element is tighter than for the outline: 0.05 beside the line or
  // past its end still counts, 0.2 does not.
  EXPECT_TRUE(Area_IsPointOnElm(plan, 1000.05, 0, line));
  EXPECT_TRUE(Area_IsPointOnElm(plan, 500, 0.05, line));
  EXPECT_FALSE(Area_IsPointOnElm(plan, 500, 0.2, line));
  EXPECT_TRUE(Area_IsPointOnElm(plan, 0, 1000, arc));
  // Element number 0 stands for no element and gives false, even at a point that lies on the line.
  EXPECT_FALSE(Area_IsPointOnElm(plan, 0, 0, 0));
}

TEST_F(OutlineTest, PositionAlongTheRectangle) {
  rectRoom();
  double fx, fy, d;
  short seg;
  // element 3 is the bottom side, running from the right corner leftwards
  ASSERT_TRUE(Area_GetRoomPlanPoint(nullptr, g, 1000, -10, fx, fy, seg, d));
  EXPECT_EQ(seg, 3);
  EXPECT_DOUBLE_EQ(fx, 1000);
  EXPECT_DOUBLE_EQ(fy, 0);
  // Sides 1 and 2 are passed in full, 3600 + 2700. Side 3 starts at x = 3600, so x = 1000 is 2600
  // along it.
  EXPECT_DOUBLE_EQ(d, 3600 + 2700 + 2600);
  // as far from the bottom as from the left side: the lower number wins
  ASSERT_TRUE(Area_GetRoomPlanPoint(nullptr, g, 10, 10, fx, fy, seg, d));
  EXPECT_EQ(seg, 3);
  // On side 3 the point is 3600 - 10 = 3590 from the right corner. Choosing the left side would
  // have given number 4 and a longer distance.
  EXPECT_DOUBLE_EQ(d, 3600 + 2700 + 3590);
}

TEST_F(OutlineTest, PositionOnAnArcEitherWay) {
  // line (2000,0) -> (0,0), then the arc entered at its end angle (180°)
  plan.SetCurrentGroup(g);
  numbered(plan.AddLine(2000, 0, 0, 0), 1);
  numbered(plan.AddArc2(1000, 0, 1000, 0, 180), 2);
  double fx, fy, d;
  short seg;
  const double a = 179.0 * kPi / 180.0;
  // The point lies 10 outside the arc, at 179°. The outline enters the arc at 180°, so only 1° has
  // been travelled: 2000 + 17.45.
  ASSERT_TRUE(Area_GetRoomPlanPoint(nullptr, g, 1000 + 1010 * std::cos(a), 1010 * std::sin(a), fx,
                                    fy, seg, d));
  EXPECT_EQ(seg, 2);
  EXPECT_NEAR(d, 2000 + 1000 * kPi / 180.0, 1e-6);

  // the same figure turned so that the arc crosses 0°
  plan.SetCurrentGroup(QStringLiteral("_R2"));
  numbered(plan.AddLine(1000, -1000, 1000, 1000), 1);
  // The arc runs from 270° through 0° to 90°, and the line ends at its 90° end. A point at 89° is
  // again 1° along, which fails if the angles are subtracted without allowing for the crossing.
  numbered(plan.AddArc2(1000, 0, 1000, 270, 90), 2);
  const double b = (90.0 - 1.0) * kPi / 180.0;
  ASSERT_TRUE(Area_GetRoomPlanPoint(nullptr, QStringLiteral("_R2"), 1000 + 1010 * std::cos(b),
                                    1010 * std::sin(b), fx, fy, seg, d));
  EXPECT_EQ(seg, 2);
  EXPECT_NEAR(d, 2000 + 1000 * kPi / 180.0, 1e-6);
}

TEST_F(OutlineTest, AnglesAndPlanWindow) {
  EXPECT_DOUBLE_EQ(Area_NormalizeAngle(-30), 330);
  EXPECT_DOUBLE_EQ(Area_NormalizeAngle(370), 10);
  // A full turn stays 360 and is not folded to 0, so an arc that ends at 360 keeps its sweep.
  EXPECT_DOUBLE_EQ(Area_NormalizeAngle(720), 360);
  EXPECT_DOUBLE_EQ(Area_NormalizeAngle(360), 360);
  const double r[4] = {1, 2, 3, 4};
  double back[4] = {};
  Area_SetPlanViewRect(r);
  Area_GetPlanViewRect(back);
  EXPECT_EQ(back[3], 4);
}

}  // namespace
}  // namespace qdmx::test
