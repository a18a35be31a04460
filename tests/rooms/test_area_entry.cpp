// Outline entry by point sequence and rectangle, driven event by event.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "rooms/area_draw.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"
#include "rooms/dlg_area_type.h"
#include "rooms/dlg_room_type.h"
#include "rooms_fixture.h"

namespace qdmx::test {
namespace {

using EntryTest = PlanTest;

// Clicks build up segments in the entry state, and only Enter hands the outline over in X, Y and
// A. The fourth click lies so near the first point that Enter replaces it with that point, so four
// clicks give four points, not five.
TEST_F(EntryTest, TriangleClosedBySnappedLastClick) {
  click(0, 0);
  click(3000, 0);
  click(3000, 2000);
  EXPECT_FALSE(click(50, 30));  // |dx| + |dy| = 80 from the first point
  ASSERT_TRUE(enter());
  ASSERT_EQ(nPoint, 4);
  EXPECT_EQ(X, (std::vector<double>{0, 3000, 3000, 0}));
  EXPECT_EQ(Y, (std::vector<double>{0, 0, 2000, 0}));
  // A runs parallel to X and Y. A 0 marks a point from which a straight line starts, and the
  // closing point carries 0 as well.
  EXPECT_EQ(A, (std::vector<short>{0, 0, 0, 0}));
  // A finished entry leaves nothing behind: segments and marks are cleared, so the next click
  // would start a new outline.
  EXPECT_TRUE(Area_GetEntryState().segments.empty());
  EXPECT_TRUE(plan.marks().empty());

  plan.SetCurrentGroup(QStringLiteral("_R1"));
  std::vector<int32_t> elms;
  ASSERT_TRUE(Area_DrawPoint(plan, X, Y, nPoint, elms, A));
  EXPECT_EQ(elms.size(), 4u);  // three lines and the spare 0
  std::vector<int32_t> order;
  short count = 0;
  ASSERT_TRUE(Area_GetLineElm(plan, QStringLiteral("_R1"), order, count));
  EXPECT_EQ(count, 3);

  double area = 0, leng = 0;
  QString af, lf;
  ASSERT_TRUE(Area_FormulaPoint(nullptr, X, Y, nPoint, area, leng, af, lf));
  // The coordinates are in mm and the formulas in m: 3000 x 2000 / 2 gives 3.00 square metres.
  EXPECT_EQ(af, QStringLiteral("3.00"));
  EXPECT_EQ(lf, QStringLiteral("3.00+2.00+3.61"));
  // The total is the sum of the rounded terms. The slanted side is 3.6056 m, written as 3.61, so
  // 3.00 + 2.00 + 3.61 = 8.61 and not 8.6056.
  EXPECT_DOUBLE_EQ(leng, 8.61);
  EXPECT_EQ(ui.beepCount(), 0);
}

TEST_F(EntryTest, ClosingLineWhenLastPointIsFar) {
  click(0, 0);
  click(3000, 0);
  click(3000, 2000);
  click(100, 60);  // 160 from the first point: a closing line is added
  ASSERT_TRUE(enter());
  // Four clicks plus a copy of the first point. X[3] below shows that the far click keeps its own
  // position instead of being snapped.
  EXPECT_EQ(nPoint, 5);
  EXPECT_DOUBLE_EQ(X[3], 100);
  EXPECT_DOUBLE_EQ(X[4], 0);
}

// The beep count runs on through the whole test, so each check also proves that the accepted steps
// in between made no sound.
TEST_F(EntryTest, RefusalsBeepAndKeepTheEntry) {
  // Enter with nothing entered
  EXPECT_FALSE(enter());
  EXPECT_EQ(ui.beepCount(), 1);
  // a click closer than 1 mm to the previous one
  click(0, 0);
  EXPECT_FALSE(click(0.5, 0));
  EXPECT_EQ(ui.beepCount(), 2);
  EXPECT_EQ(nPoint, 1);
  // Exactly 1 mm is accepted, so the limit itself is allowed. The refused click left the first
  // point waiting, and this one completes the segment.
  click(1, 0);
  EXPECT_EQ(Area_GetEntryState().segments.size(), 1u);
  // a single line does not close
  EXPECT_FALSE(enter());
  EXPECT_EQ(ui.beepCount(), 3);
  // Cancelling empties the entry without a beep. The clicks that follow therefore start from a new
  // first point.
  EXPECT_TRUE(point(999));
  // a last point within 100 mm of the first would leave two corners only
  click(0, 0);
  click(2000, 0);
  click(60, 30);
  // (60, 30) is 60 + 30 = 90 from the first point. Snapping it would leave (0,0), (2000,0), (0,0),
  // which encloses no area, so Enter is refused and both segments stay.
  EXPECT_FALSE(enter());
  EXPECT_EQ(ui.beepCount(), 4);
  EXPECT_EQ(Area_GetEntryState().segments.size(), 2u);
  // the entry goes on and closes properly
  click(0, 2000);
  ASSERT_TRUE(enter());
  // With a further corner, (60, 30) is no longer the last point and is kept as clicked. Four
  // corners and the added closing point make five.
  EXPECT_EQ(nPoint, 5);
  EXPECT_EQ(ui.beepCount(), 4);
}

TEST_F(EntryTest, LinePlusArcMakesAClosedOutline) {
  click(0, 0);
  click(2000, 0);
  point(3, QStringLiteral("_ARC_CK_"));  // no tool window: the switch toggles
  EXPECT_EQ(Area_GetEntryState().arcMode, 1);
  // In arc mode the arc starts at the end of the previous segment. This click is its pass-through
  // point and adds no segment yet; the next click gives the end.
  click(1000, 1000);
  EXPECT_EQ(plan.rubberKind(), 5);
  click(0, 0);
  EXPECT_EQ(Area_GetEntryState().segments.size(), 2u);
  ASSERT_TRUE(enter());
  EXPECT_EQ(X, (std::vector<double>{0, 2000, 1000, 0}));
  EXPECT_EQ(Y, (std::vector<double>{0, 0, 1000, 0}));
  // An arc marks its start and its pass-through point with 1. Its end takes the flag of whatever
  // follows, here 0 for the closing point.
  EXPECT_EQ(A, (std::vector<short>{0, 1, 1, 0}));

  plan.SetCurrentGroup(QStringLiteral("_R1"));
  std::vector<int32_t> elms;
  ASSERT_TRUE(Area_DrawPoint(plan, X, Y, nPoint, elms, A));
  // The pass-through point makes no element of its own: one line, one arc and the spare 0.
  ASSERT_EQ(elms.size(), 3u);
  EXPECT_EQ(plan.DrawElement(elms[0]).Type(), 2);
  EXPECT_EQ(plan.DrawElement(elms[1]).Type(), 4);
  std::vector<int32_t> order;
  short count = 0;
  ASSERT_TRUE(Area_GetLineElm(plan, QStringLiteral("_R1"), order, count));
  EXPECT_EQ(count, 2);
  double area = 0, leng = 0;
  QString af, lf;
  EXPECT_TRUE(Area_FormulaElm(nullptr, count, order, area, leng, af, lf));
  // The half circle has a radius of 1 m: its length is 3.14, and the area is half of that, 1.57,
  // as the line runs along the diameter.
  EXPECT_EQ(lf, QStringLiteral("2.00+3.14"));
  EXPECT_EQ(af, QStringLiteral("1.57"));
}

TEST_F(EntryTest, SingleArcGetsAClosingLine) {
  // The command text is also accepted in lower case.
  point(3, QStringLiteral("_arc_ck_"));
  click(0, 0);
  click(500, 500);
  click(1000, 0);
  ASSERT_TRUE(enter());
  // The arc takes the first two flags. The third point starts the added closing line back to (0,
  // 0), so it carries 0.
  EXPECT_EQ(A, (std::vector<short>{1, 1, 0, 0}));
  EXPECT_EQ(X, (std::vector<double>{0, 500, 1000, 0}));
}

TEST_F(EntryTest, ArcModeSwitchedOffMidArc) {
  point(3, QStringLiteral("_arc_ck_"));
  click(0, 0);
  click(500, 500);
  Area_SetArcMode(0);  // the command switched to another method
  click(1000, 0);
  ASSERT_EQ(Area_GetEntryState().segments.size(), 1u);
  // Leaving arc mode drops the pass-through point but keeps the start, so the next click makes a
  // plain line from (0, 0) to (1000, 0).
  EXPECT_EQ(Area_GetEntryState().segments[0].kind, 0);
  EXPECT_DOUBLE_EQ(Area_GetEntryState().segments[0].x[0], 0);
  EXPECT_DOUBLE_EQ(Area_GetEntryState().segments[0].x[1], 1000);
}

TEST_F(EntryTest, ArcThroughPointsInARowIsRefused) {
  point(3, QStringLiteral("_arc_ck_"));
  click(0, 0);
  click(500, 0);
  EXPECT_FALSE(click(1000, 0));
  EXPECT_EQ(ui.beepCount(), 1);
  // The start and the pass-through point survive the refusal, so only the end has to be clicked
  // again.
  EXPECT_EQ(nPoint, 2);
  click(1000, 500);
  EXPECT_EQ(Area_GetEntryState().segments.size(), 1u);
}

TEST_F(EntryTest, StepBack) {
  point(6);
  // Stepping back is noted in the state even when there is nothing to take back.
  EXPECT_TRUE(Area_GetEntryState().gbAreaInputBack);
  click(0, 0);
  click(1000, 0);
  click(1000, 1000);
  click(0, 1000);
  ASSERT_EQ(Area_GetEntryState().segments.size(), 3u);
  EXPECT_EQ(plan.marks().size(), 3u);
  EXPECT_FALSE(point(6));
  EXPECT_EQ(Area_GetEntryState().segments.size(), 2u);
  EXPECT_EQ(nPoint, 1);
  EXPECT_EQ(plan.rubberKind(), 8);
  // The rubber band hangs on the end of the last segment that is left, so the next click continues
  // from there.
  EXPECT_EQ(plan.fixedPoints().front(), (cad::Pt{1000, 1000}));
  EXPECT_EQ(plan.marks().size(), 2u);
  point(6);
  // Each step takes back one segment, 3 to 0 over three steps. The first point is left waiting and
  // needs a fourth step.
  point(6);
  EXPECT_EQ(nPoint, 1);  // back at the first point
  point(6);
  EXPECT_EQ(nPoint, 0);
  EXPECT_TRUE(plan.marks().empty());
}

TEST_F(EntryTest, OpenPolylineAndCancel) {
  click(0, 0);
  click(1000, 0);
  click(1000, 500);
  ASSERT_TRUE(point(3, QStringLiteral("%Leng")));
  // This ending keeps the polyline open: no closing point is added, so three clicks give three
  // points.
  EXPECT_EQ(nPoint, 3);
  EXPECT_EQ(X, (std::vector<double>{0, 1000, 1000}));
  EXPECT_EQ(Y, (std::vector<double>{0, 0, 500}));
  EXPECT_FALSE(point(3, QStringLiteral("%Leng")));  // nothing entered

  click(0, 0);
  click(1000, 0);
  EXPECT_TRUE(point(999));
  EXPECT_TRUE(Area_GetEntryState().segments.empty());
  EXPECT_TRUE(plan.marks().empty());
  EXPECT_EQ(plan.rubberKind(), 0);
}

TEST_F(EntryTest, FormulaLengthWarningFrom950Characters) {
  // every term is "1.00": k terms make 5k - 1 characters, 954 at k = 191
  ui.queueAnswer(vbOK, QStringLiteral("   現在の文字数 954\n   上限の文字数 1024"));
  click(0, 0);
  // At k = 190 the formula has 949 characters, so the single queued answer is used up by the very
  // last click.
  for (int k = 1; k <= 191; ++k) click(k * 1000.0, 0);
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("文字数上限に近づいています"));
  EXPECT_TRUE(ui.messageBoxes()[0].text.startsWith(QStringLiteral("文字数が計算式の上限に近づいています。\n\n")));
  // The message is only a warning: the segment that caused it is still taken.
  EXPECT_EQ(Area_GetEntryState().segments.size(), 191u);
}

TEST_F(EntryTest, Rectangle) {
  EXPECT_FALSE(rect(6));
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_FALSE(rect(1, 0, 0));
  EXPECT_EQ(nPoint, 1);
  EXPECT_EQ(plan.rubberKind(), 7);
  // Stepping back removes the first corner. Without one, as at the start of the test, it is
  // refused with a beep.
  EXPECT_FALSE(rect(6));
  EXPECT_EQ(nPoint, 0);
  EXPECT_FALSE(rect(3));  // Enter is ignored
  rect(1, 3600, 2700);
  // A refused second corner leaves the first one standing, so the click that finally succeeds
  // still pairs with (3600, 2700).
  EXPECT_FALSE(rect(1, 3600, 500));  // no width
  EXPECT_EQ(ui.beepCount(), 2);
  EXPECT_FALSE(rect(1, 1000, 2700));  // no height
  EXPECT_EQ(ui.beepCount(), 3);
  ASSERT_TRUE(rect(1, 0, 0));
  // The corners come back in click order and are not sorted into minimum and maximum.
  EXPECT_EQ(X, (std::vector<double>{3600, 0}));
  EXPECT_EQ(Y, (std::vector<double>{2700, 0}));
  EXPECT_EQ(plan.rubberKind(), 0);
}

TEST_F(EntryTest, ArcThroughThreePoints) {
  double cx, cy, r, sa, ea;
  // pass-through to the left of start -> end: clockwise, stored the other way
  ASSERT_TRUE(Area_GetArc3P(0, 0, 50, 50, 100, 0, cx, cy, r, sa, ea));
  EXPECT_NEAR(cx, 50, 1e-9);
  EXPECT_NEAR(cy, 0, 1e-9);
  EXPECT_NEAR(r, 50, 1e-9);
  EXPECT_NEAR(sa, 0, 1e-9);
  EXPECT_NEAR(ea, 180, 1e-9);
  // The same arc entered from the other end gives the same angles. The stored arc runs
  // counterclockwise, so the direction of entry can't be read from it.
  ASSERT_TRUE(Area_GetArc3P(100, 0, 50, 50, 0, 0, cx, cy, r, sa, ea));
  EXPECT_NEAR(sa, 0, 1e-9);
  EXPECT_NEAR(ea, 180, 1e-9);
  // Three points in a row have no finite circle through them, and both functions report that by
  // returning false.
  EXPECT_FALSE(Area_GetArc3P(0, 0, 50, 0, 100, 0, cx, cy, r, sa, ea));
  EXPECT_FALSE(Area_GetCircle3P(0, 0, 1, 1, 2, 2, cx, cy, r));
}

TEST_F(EntryTest, RoomTypeWindowFollowsTheEntry) {
  dlgRoomType dlg;
  dlg.setMethod(1);
  dlg.setArcChecked(true);
  point(3, QStringLiteral("_arc_ck_"));
  EXPECT_EQ(Area_GetEntryState().arcMode, 1);
  click(0, 0);
  // A first point alone does not lock the method. The options are disabled once there are
  // segments, and are free again after stepping back to nothing.
  EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("optRect_0"))->isEnabled());
  click(500, 500);
  click(1000, 0);
  // one arc at a time: the box is unchecked and arc mode is over
  EXPECT_FALSE(dlg.arcChecked());
  EXPECT_EQ(Area_GetEntryState().arcMode, 0);
  // With the window open the event reads the box instead of toggling. Otherwise unchecking the box
  // after the arc would switch arc mode on again.
  point(3, QStringLiteral("_arc_ck_"));  // the box's own event agrees
  EXPECT_EQ(Area_GetEntryState().arcMode, 0);
  click(1000, 1000);
  EXPECT_FALSE(dlg.findChild<QRadioButton*>(QStringLiteral("optRect_1"))->isEnabled());
  // Two segments and the first point have to go before the method may be changed.
  point(6);
  point(6);
  point(6);
  EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("optRect_1"))->isEnabled());
}

TEST_F(EntryTest, AreaTypeWindowOptions) {
  dlgAreaType dlg;
  EXPECT_TRUE(dlg.optArea(0)->isChecked());
  EXPECT_FALSE(dlg.optRect(0)->isEnabled());
  dlg.optArea(1)->click();
  // The optRect buttons depend on the second optArea button, and even then only the first of them
  // can be chosen.
  EXPECT_TRUE(dlg.optRect(0)->isEnabled());
  EXPECT_FALSE(dlg.optRect(1)->isEnabled());
  dlg.SetDisable();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(dlg.optArea(i)->isEnabled());
    EXPECT_FALSE(dlg.optRect(i)->isEnabled());
  }
  dlg.SetEnable();
  EXPECT_TRUE(dlg.optRect(0)->isEnabled());
  dlg.optArea(0)->click();
  EXPECT_FALSE(dlg.optRect(0)->isEnabled());
  // SetEnable restores what the current choice allows. With the first optArea button chosen, both
  // optRect buttons stay disabled.
  dlg.SetEnable();
  EXPECT_FALSE(dlg.optRect(0)->isEnabled());
  EXPECT_FALSE(dlg.optRect(1)->isEnabled());
}

}  // namespace
}  // namespace qdmx::test
