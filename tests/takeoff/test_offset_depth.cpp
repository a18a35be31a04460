// Offset lines (chains of picked lines and arcs moved to their sides and
// trimmed to meet) and the depths drawn on wall items.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

#include "core/cmd_manager.h"
#include "core/com_attr.h"
#include "core/tor_groups.h"
#include "platform/ui_seam.h"
#include "support/scripted_ui.h"
#include "takeoff/area_offset.h"
#include "takeoff/commands/clsCmdAddDepth.h"
#include "takeoff/commands/clsCmdDeleteDepth.h"
#include "takeoff/dlg_length_ref_mode.h"
#include "takeoff/frm_cmd_offset.h"
#include "rooms/dlg_room_type.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"
#include "takeoff_fixture.h"

namespace qdmx {
namespace {

using test::office;

// End points in drawing order. expectLine compares them in that order, so a line with the right
// position but swapped ends fails.
struct Line {
  double x1, y1, x2, y2;
};

class Offset : public test::TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    Com_SetLayer(plan, QStringLiteral("Leng"));
  }
  int32_t line(double x1, double y1, double x2, double y2) { return plan.AddLine(x1, y1, x2, y2); }
  // If the element has no line data the expectation fails but the test goes on with a line of
  // zeros.
  Line lineOf(int32_t e) {
    Line l{};
    EXPECT_TRUE(plan.GetLineData(e, l.x1, l.y1, l.x2, l.y2));
    return l;
  }
  // Runs the offset with one direction point and offset for every element.
  bool offset(const std::vector<int32_t>& elms, double dx, double dy, double off) {
    // Area_OffsetLine takes a direction point and an offset for each element. The tests here need
    // one value for the whole chain, so it is repeated for each entry.
    std::vector<double> X(elms.size(), dx), Y(elms.size(), dy), O(elms.size(), off);
    int n = 0;
    return Area_OffsetLine(plan, QString(), elms, static_cast<int>(elms.size()), X, Y, O, start, end, n, made);
  }
  // Filled by offset() and replaced on each successful call, so made[0] belongs to the latest run.
  // start and end are running lengths along the chain: where one piece ends, the next begins.
  std::vector<double> start, end;
  std::vector<int32_t> made;
};

void expectLine(const Line& l, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(l.x1, x1, 1e-6);
  EXPECT_NEAR(l.y1, y1, 1e-6);
  EXPECT_NEAR(l.x2, x2, 1e-6);
  EXPECT_NEAR(l.y2, y2, 1e-6);
}

TEST_F(Offset, OneLineMovesToTheSideOfItsDirectionPoint) {
  const int32_t e = line(0, 0, 4000, 0);
  // Only the side of the direction point counts, not its distance: a point 900 above the line with
  // offset 500 gives a line at y = 500.
  ASSERT_TRUE(offset({e}, 2000, 900, 500));  // left of the line (it runs to +x)
  ASSERT_EQ(made.size(), 1u);
  expectLine(lineOf(made[0]), 0, 500, 4000, 500);
  EXPECT_EQ(plan.DrawElement(made[0]).Layer(), 102);
  EXPECT_DOUBLE_EQ(start[0], 0);
  EXPECT_DOUBLE_EQ(end[0], 4000);
  // A direction point on the line's extension: the clockwise side.
  ASSERT_TRUE(offset({e}, 6000, 0, 500));
  expectLine(lineOf(made[0]), 0, -500, 4000, -500);
  // Offset 0 lies on the picked line; a negative one goes to the other side.
  ASSERT_TRUE(offset({e}, 2000, 900, 0));
  expectLine(lineOf(made[0]), 0, 0, 4000, 0);
  ASSERT_TRUE(offset({e}, 2000, 900, -300));
  expectLine(lineOf(made[0]), 0, -300, 4000, -300);
}

TEST_F(Offset, ArcsGrowOrShrinkAroundTheirCentre) {
  // Centre, radius and the two angles in degrees. The sweep from 10 to 80 is 70 degrees and must
  // survive the offset unchanged.
  const int32_t a = plan.AddArc2(0, 0, 1000, 10, 80);
  struct Case {
    double dx, dy, off, radius;
    bool ok;
  } cases[] = {
      {100, 100, 200, 800, true},     // inside: R - offset
      {2000, 2000, 200, 1200, true},  // outside: R + offset
      {100, 100, 1000, 0, false},     // nothing left of the arc
      {100, 100, 1500, 0, false},     // through the centre
  };
  for (const Case& c : cases) {
    // Taken anew for each case, because the successful ones add an arc. A refused offset must
    // leave the number of elements as it was.
    const int before = plan.DrawElements().Count();
    // The direction point is judged by its distance from the centre: (100, 100) is about 141 away
    // and inside radius 1000, so offset 200 gives 800. Offset 1000 would leave radius 0 and is
    // refused.
    ASSERT_EQ(offset({a}, c.dx, c.dy, c.off), c.ok) << c.off;
    if (!c.ok) {
      EXPECT_EQ(plan.DrawElements().Count(), before);
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    double cx, cy, r, sa, ea;
    ASSERT_TRUE(plan.GetArcData(made[0], cx, cy, r, sa, ea));
    EXPECT_NEAR(cx, 0, 1e-6);
    EXPECT_NEAR(cy, 0, 1e-6);
    EXPECT_NEAR(r, c.radius, 1e-6);
    EXPECT_NEAR(sa, 10, 1e-6);
    EXPECT_NEAR(ea, 80, 1e-6);
    // The end length of an arc is measured along its new radius: 2 * pi * 800 * 70 / 360 is about
    // 977.4 for the inner case.
    EXPECT_NEAR(end[0], 2 * M_PI * c.radius * 70 / 360, 1e-6);
  }
}

TEST_F(Offset, RightAngleIsTrimmedAtTheInnerCorner) {
  const int32_t a = line(0, 0, 1000, 0), b = line(1000, 0, 1000, 1000);
  // The point (500, 500) is on the inner side of both lines. They move to y = 100 and x = 900 and
  // meet at (900, 100), so each loses 100 of its 1000.
  ASSERT_TRUE(offset({a, b}, 500, 500, 100));
  ASSERT_EQ(made.size(), 2u);
  expectLine(lineOf(made[0]), 0, 100, 900, 100);
  expectLine(lineOf(made[1]), 900, 100, 900, 1000);
  EXPECT_DOUBLE_EQ(end[0], 900);
  // The second piece starts at the length where the first one ended, 900, and adds its own 900 to
  // reach 1800.
  EXPECT_DOUBLE_EQ(start[1], 900);
  EXPECT_DOUBLE_EQ(end[1], 1800);
}

TEST_F(Offset, ClosedRectangleInAnyOrderMeetsAtFourCorners) {
  const int32_t top = line(0, 2000, 3000, 2000), right = line(3000, 2000, 3000, 0), bottom = line(3000, 0, 0, 0),
                left = line(0, 0, 0, 2000);
  // In both orders the first two picks are opposite sides that do not touch, so the offset has to
  // sort the chain before it can trim the corners.
  for (const std::vector<int32_t>& order : {std::vector<int32_t>{top, bottom, left, right},
                                            std::vector<int32_t>{right, left, top, bottom}}) {
    ASSERT_TRUE(offset(order, 1500, 1000, 100));
    ASSERT_EQ(made.size(), 4u);
    // The loop closes when the first piece starts where the last one ends. Which corner that is
    // depends on the sorting, so the test does not fix it.
    const Line first = lineOf(made.front()), last = lineOf(made.back());
    EXPECT_NEAR(first.x1, last.x2, 1e-6);
    EXPECT_NEAR(first.y1, last.y2, 1e-6);
    double perimeter = 0;
    for (size_t i = 0; i < made.size(); ++i) {
      const Line l = lineOf(made[i]);
      perimeter += std::hypot(l.x2 - l.x1, l.y2 - l.y1);
      // An inset of 100 in the 3000 x 2000 rectangle leaves x at 100 or 2900 and y at 100 or 1900.
      // Checking against both values keeps the test free of the order of the pieces.
      for (double x : {l.x1, l.x2}) EXPECT_TRUE(std::abs(x - 100) < 1e-6 || std::abs(x - 2900) < 1e-6) << x;
      for (double y : {l.y1, l.y2}) EXPECT_TRUE(std::abs(y - 100) < 1e-6 || std::abs(y - 1900) < 1e-6) << y;
      // The last piece has no successor in the list; its joint with the first piece was checked
      // before the loop.
      if (i + 1 < made.size()) {
        const Line n = lineOf(made[i + 1]);
        EXPECT_NEAR(l.x2, n.x1, 1e-6);
        EXPECT_NEAR(l.y2, n.y1, 1e-6);
      }
    }
    EXPECT_NEAR(perimeter, 2 * (2800 + 1800), 1e-6);
    // The inner sides are 2800 and 1800 long, so the running length at the last piece must come to
    // 9200, the same as the sum of the drawn pieces.
    EXPECT_NEAR(end.back(), perimeter, 1e-6);
  }
}

TEST_F(Offset, ChainsNeighboursAndTheirFailures) {
  // Parallel lines off one line never meet: no corner.
  const int32_t a = line(0, 0, 1000, 0), b = line(0, 300, 1000, 300);
  // Moved towards the point between them, the lines lie at y = 50 and y = 250. They are still
  // parallel, so no corner can be found and the whole offset fails.
  EXPECT_FALSE(offset({a, b}, 500, 150, 50));
  // Extensions that meet 25 beyond each end join; 35 beyond do not.
  const int32_t c = line(0, -2000, 975, -2000), d = line(1000, -1975, 1000, -1000);
  EXPECT_TRUE(Area_IsElmConnected(plan, c, d, 1000, -2000));
  const int32_t e = line(0, -5000, 965, -5000), f = line(1000, -4965, 1000, -4000);
  EXPECT_FALSE(Area_IsElmConnected(plan, e, f, 1000, -5000));
  int n = 0;
  std::vector<int32_t> chain;
  // The pair is already a chain in the order picked, so sorting keeps d before c.
  ASSERT_TRUE(Area_SortChainElm(plan, 2, {d, c}, n, chain));
  EXPECT_EQ(chain, (std::vector<int32_t>{d, c}));
  ASSERT_TRUE(offset({c, d}, 500, -1500, 100));
  ASSERT_EQ(made.size(), 2u);
  // The gap at the corner does not carry over: c moves up to y = -1900, d moves left to x = 900,
  // and c is trimmed to end where they cross, at (900, -1900).
  expectLine(lineOf(made[0]), 0, -1900, 900, -1900);
  // A middle line picked last still sits in the middle of the chain.
  const int32_t g = line(0, 5000, 1000, 5000), h = line(2000, 6000, 2000, 7000), m = line(1000, 5000, 2000, 6000);
  ASSERT_TRUE(Area_SortChainElm(plan, 3, {g, h, m}, n, chain));
  EXPECT_EQ(n, 3);
  // m starts at the end of g and ends at the start of h, so it can only be the middle. The outer
  // two are not checked, since the chain could be read from either end.
  EXPECT_EQ(chain[1], m);
}

TEST_F(Offset, ChainPointsFlagArcMiddles) {
  // A line into an arc that leaves it at a corner.
  const int32_t l = line(-1000, 0, 0, 0);
  const int32_t a = plan.AddArc(0, 0, 500, 500, 1000, 0);  // half circle above, centre (500, 0)
  int n = 0;
  std::vector<double> X, Y;
  std::vector<short> F;
  ASSERT_TRUE(Area_GetChainIntersect(plan, 2, {l, a}, n, X, Y, F));
  // Four points for two elements: the start of the line, the joint at (0, 0), the middle of the
  // arc and its end.
  ASSERT_EQ(n, 4);
  // The flag -1 marks the third point as lying on the arc, not at a corner. It is the top of the
  // half circle, (500, 500), one radius above the centre.
  EXPECT_EQ(F, (std::vector<short>{0, 0, -1, 0}));
  EXPECT_NEAR(X[0], -1000, 1e-6);
  EXPECT_NEAR(X[1], 0, 1e-6);
  EXPECT_NEAR(X[2], 500, 1e-6);
  EXPECT_NEAR(Y[2], 500, 1e-6);
  EXPECT_NEAR(X[3], 1000, 1e-6);
}

// The offset length in the take-off: wall part, reference mode with "オフセット".
class OffsetTakeoff : public test::TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    plan.SetUserAreaInt(336, 2);
    Gather_Register();
    RoomData r = office();
    r.dWoodsHeight = 0;
    room_ = addRect(QStringLiteral("_R1"), 4000, 3000, r);
  }
  // Brings the take-off to the state where it waits for the first offset pick. A failed ASSERT in
  // here leaves only this helper, so the calling test carries on.
  void start(test::ScriptedUi& ui) {
    DialogScript& d = ui.queueDialog(QStringLiteral("frmGatherMsr"));
    d.set(QStringLiteral("cmbGather"), QStringLiteral("壁"));
    d.set(QStringLiteral("spGather[1,1]"), QString()).press(QStringLiteral("cmdRet_0"));
    RoomData r;
    ASSERT_TRUE(IO_GetRoomData(plan, room_, r));
    short nEvtID = 0;
    ASSERT_FALSE(Gather_StartRoom(nullptr, r, QStringLiteral("_R1"), room_, nEvtID));
    GatherState& s = Gather_State();
    // The mode is checked first because refMode exists as part of this reference mode and is used
    // right below.
    ASSERT_EQ(s.nMode, kGatherRefLength);
    ASSERT_TRUE(s.refMode);
    s.refMode->optOffset->setChecked(true);
    // Makes the outline of the room the source of the picks. The test with lines on the underlay
    // switches to optBaseLine after calling start().
    s.refMode->optRoomAreaLine->setChecked(true);
  }
  // nEvtID goes in as the event and may come back changed: after a finished item, 999 means the
  // take-off is over. The ids used here are 1 for a click, 3 for a key, 6 for F8 and 999 for Esc.
  bool event(short& nEvtID, short id, const QString& text = QString(), double x = 0, double y = 0) {
    nEvtID = id;
    return Gather_EventAction(nullptr, nEvtID, text, 0, 0, 1, x, y);
  }
  // The offset window is opened by the first click on the drawing, so a click has to come before
  // this call.
  void typeOffset(const QString& text) {
    ASSERT_TRUE(Gather_State().offsetWin);
    Gather_State().offsetWin->txtOffset->setText(text);
  }
  GatherData record(const QString& group) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(group), d)) << group.toStdString();
    return d;
  }
  int32_t room_ = 0;
};

TEST_F(OffsetTakeoff, OneLineBecomesALengthItem) {
  test::ScriptedUi ui;
  start(ui);
  short nEvtID = 0;
  // The first click picks the line and phase 1 then waits for its direction. The second click
  // gives the side and returns to phase 0, ready for another pick or Enter.
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 3000));  // the top line, running to +x
  ASSERT_EQ(Gather_State().offsetPicks.size(), 1u);
  EXPECT_EQ(Gather_State().nOffsetPhase, 1);
  typeOffset(QStringLiteral("500"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 3800));  // its left
  EXPECT_EQ(Gather_State().nOffsetPhase, 0);
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdEnd"));
  // Enter turns the picks into the item and opens the queued dialog. cmdEnd there ends the
  // take-off as a whole, hence 999.
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  EXPECT_EQ(nEvtID, 999);
  const GatherData d = record(QStringLiteral("_R1_L1"));
  // Lengths are drawn in millimetres and recorded in metres: 4000 becomes 4.00, and the area
  // formula multiplies it by a height of 2.40.
  EXPECT_EQ(d.cLengFormula, QStringLiteral("4.00"));
  EXPECT_DOUBLE_EQ(d.dLeng, 4.0);
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("(4.00)*2.40"));
  EXPECT_EQ(d.bRect, 1);
  // The item is recorded as a closed rectangle 4000 wide. Five points are needed because the first
  // corner is repeated at the end.
  const std::vector<double> xs = {0, 0, 4000, 4000, 0};
  EXPECT_EQ(d.dPolyX, xs);
  const cad::ElementList lines = plan.GroupElements(QStringLiteral("_R1_L1"));
  ASSERT_EQ(lines.Count(), 1);
  double x1, y1, x2, y2;
  ASSERT_TRUE(lines.Item(0).GetLineData(x1, y1, x2, y2));
  EXPECT_EQ(lines.Item(0).Layer(), 102);
  // The room's top line at y = 3000 moves up by the typed 500, as the direction click at y = 3800
  // lies above it.
  EXPECT_DOUBLE_EQ(y1, 3500);
  EXPECT_DOUBLE_EQ(y2, 3500);
  // The direction in which the line is drawn is left open, so only its length is compared.
  EXPECT_DOUBLE_EQ(std::abs(x2 - x1), 4000);
  EXPECT_FALSE(Gather_State().offsetWin);
}

TEST_F(OffsetTakeoff, PickingMessagesAndStepsBack) {
  test::ScriptedUi ui;
  start(ui);
  short nEvtID = 0;
  // Enter with no pick.
  ui.queueAnswer(vbOK, QStringLiteral("オフセット対象の線が選択されていません。"));
  // Enter without a pick shows the message and returns false, so the take-off stays in this mode
  // and the picks below go to the same item.
  EXPECT_FALSE(event(nEvtID, 3, QStringLiteral("\r")));
  // A click on nothing opens the window and picks nothing.
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 1500));
  EXPECT_TRUE(Gather_State().offsetWin);
  EXPECT_TRUE(Gather_State().offsetPicks.empty());
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 3000));
  typeOffset(QStringLiteral("abc"));
  ui.queueAnswer(vbOK, QStringLiteral("不正なオフセットの値です。"));
  // The typed text is read when the direction is clicked, not while it is typed. A refused value
  // keeps the pick and its phase, so the direction can be clicked again after correcting it.
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 2500));
  EXPECT_EQ(Gather_State().nOffsetPhase, 1);  // still waits for its direction
  typeOffset(QStringLiteral("100"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 2500));
  // The same line again is ignored.
  EXPECT_FALSE(event(nEvtID, 1, QString(), 1000, 3000));
  EXPECT_EQ(Gather_State().offsetPicks.size(), 1u);
  EXPECT_EQ(Gather_State().nOffsetPhase, 0);
  // F8 after the direction reopens it; F8 again drops the pick.
  EXPECT_FALSE(event(nEvtID, 6));
  EXPECT_EQ(Gather_State().nOffsetPhase, 1);
  // Stepping back also clears the offset that was stored with the direction, here the 100.
  EXPECT_DOUBLE_EQ(Gather_State().offsetPicks.back().dOffset, 0);
  EXPECT_FALSE(event(nEvtID, 6));
  EXPECT_TRUE(Gather_State().offsetPicks.empty());
  EXPECT_EQ(Gather_State().nOffsetPhase, 0);
  // Esc ends the item and closes the window; nothing was drawn.
  EXPECT_TRUE(event(nEvtID, 999));
  EXPECT_FALSE(Gather_State().offsetWin);
  EXPECT_EQ(plan.GroupElements(QStringLiteral("_R1_L1")).Count(), 0);
}

TEST_F(OffsetTakeoff, ContinuedPiecesJoinTheGroupAndTheFormula) {
  test::ScriptedUi ui;
  start(ui);
  short nEvtID = 0;
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 3000));
  typeOffset(QStringLiteral("100"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 2000));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdContinues"));
  // cmdContinues keeps the item open: the event returns false and the picks are cleared for the
  // next piece, while the first piece is already in the group.
  EXPECT_FALSE(event(nEvtID, 3, QStringLiteral("\r")));
  EXPECT_TRUE(Gather_State().offsetPicks.empty());
  // The right side, 3000 long.
  EXPECT_FALSE(event(nEvtID, 1, QString(), 4000, 1500));
  typeOffset(QStringLiteral("100"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 1500));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdNext"));
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  // cmdNext finishes this item without ending the take-off, so the event returns true but the id
  // is not 999.
  EXPECT_NE(nEvtID, 999);
  const GatherData d = record(QStringLiteral("_R1_L1"));
  // The pieces are offset separately and not trimmed against each other. The top stays 4.00 and
  // the right side 3.00, although their lines cross inside the room.
  EXPECT_EQ(d.cLengFormula, QStringLiteral("4.00+3.00"));
  // Five polygon points for each of the two pieces.
  EXPECT_EQ(d.nPCnt, 10);
  EXPECT_EQ(plan.GroupElements(QStringLiteral("_R1_L1")).Count(), 2);
}

TEST_F(OffsetTakeoff, APieceTooLongForTheRecordIsRefusedAndEarlierOnesStay) {
  test::ScriptedUi ui;
  start(ui);
  short nEvtID = 0;
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 3000));
  typeOffset(QStringLiteral("100"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 2000));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdContinues"));
  EXPECT_FALSE(event(nEvtID, 3, QStringLiteral("\r")));
  // As if many pieces had been taken already.
  QString longFormula = QStringLiteral("4.00");
  while (longFormula.size() < 1020) longFormula += QStringLiteral("+0.01");
  // The loop stops at 4 + 204 * 5 = 1024 characters, exactly the limit, so the next "+3.00" cannot
  // fit. Only the running formula is replaced; the record still holds "4.00" from the first piece.
  Gather_State().cAccFormula = longFormula;
  EXPECT_FALSE(event(nEvtID, 1, QString(), 4000, 1500));
  typeOffset(QStringLiteral("100"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 2000, 1500));
  ui.queueAnswer(vbOK, QStringLiteral("上限の文字数 1024"));
  // The refusal ends the item with true. Neither the record nor the group may have taken anything
  // from the second piece.
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cLengFormula, QStringLiteral("4.00"));
  EXPECT_EQ(plan.GroupElements(QStringLiteral("_R1_L1")).Count(), 1);
}

TEST_F(OffsetTakeoff, AFailedOffsetRemovesTheItemAndEndsTheTakeoff) {
  // Two parallel lines that never meet, drawn on the underlay.
  Com_SetLayer(plan, QStringLiteral("Read"));
  plan.AddLine(0, 5000, 1000, 5000);
  plan.AddLine(0, 5300, 1000, 5300);
  test::ScriptedUi ui;
  start(ui);
  Gather_State().refMode->optBaseLine->setChecked(true);
  short nEvtID = 0;
  for (double y : {5000.0, 5300.0}) {
    // Each line is picked and then given the direction point (500, 5150) between the two. With
    // offset 50 they would move to y = 5050 and y = 5250 and still never meet.
    EXPECT_FALSE(event(nEvtID, 1, QString(), 500, y));
    typeOffset(QStringLiteral("50"));
    EXPECT_FALSE(event(nEvtID, 1, QString(), 500, 5150));
  }
  EXPECT_EQ(Gather_State().offsetPicks.size(), 2u);
  // The failure shows only at Enter, when the chain is built. No frmCmdGather_3 is queued, since
  // the take-off ends before it asks how to go on.
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  EXPECT_EQ(nEvtID, 999);
  // Group number 0 means that no such group exists, so nothing of the failed item may remain.
  EXPECT_EQ(plan.groupElementNo(QStringLiteral("_R1_L1")), 0);
}

// Depths on a wall item: a 4000 x 2400 face on layer "Area".
class Depth : public test::TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    Gather_Register();
    Com_SetLayer(plan, QStringLiteral("Area"));
    plan.SetCurrentGroup(QStringLiteral("_R1_A1"));
    // The outline runs from (-500, -500) to (4000, 2400), which gives the 4.50 x 2.90 and the area
    // 13.05 of the record. Points such as (0, 0) therefore lie inside the wall and not on its
    // lines.
    std::vector<int32_t> elms = {plan.AddLine(-500, -500, 4000, -500), plan.AddLine(4000, -500, 4000, 2400),
                                 plan.AddLine(4000, 2400, -500, 2400), plan.AddLine(-500, 2400, -500, -500)};
    plan.SetCurrentGroup(QString());
    IO_SetLineElmData(plan, elms, 4);
    GatherData w;
    // The depth record must carry this number on as nWallDetailNum.
    w.nDetailNum = 7;
    // The depth command accepts this item as a wall. An item with parts code 02 leaves it in state
    // 0.
    w.cPartsCode = QStringLiteral("03");
    w.cFinishCode = QStringLiteral("0301");
    w.cAreaFormula = QStringLiteral("4.50*2.90");
    w.dArea = 13.05;
    wall_ = plan.groupElementNo(QStringLiteral("_R1_A1"));
    ASSERT_TRUE(IO_SetGatherData(plan, wall_, w));
  }
  // Returns true when the command has finished, whether it drew something, was cancelled or was
  // refused.
  bool event(clsCmd& c, short id, double x = 0, double y = 0, const QString& text = QString()) {
    return c.Eventaction(nullptr, id, text, 0, 0, 1, x, y);
  }
  GatherData wall() {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, wall_, d));
    return d;
  }
  int32_t wall_ = 0;
};

TEST_F(Depth, RectangleRecordTermAndDeletion) {
  test::ScriptedUi ui;
  {
    clsCmdAddDepth c;
    EXPECT_FALSE(c.Execute(nullptr));
    ASSERT_TRUE(dlgRoomType::current());
    // State 0 looks for a wall under the click, state 1 waits for the first corner and state 2 for
    // the opposite one.
    EXPECT_FALSE(event(c, 1, 1000, -500));  // on the wall's outline
    EXPECT_EQ(c.state(), 1);
    EXPECT_EQ(c.wallGroup(), QStringLiteral("_R1_A1"));
    EXPECT_FALSE(event(c, 1, 0, 0));
    EXPECT_EQ(c.state(), 2);
    EXPECT_FALSE(event(c, 6));  // F8: the first corner stays
    EXPECT_EQ(c.state(), 2);
    ui.queueDialog(QStringLiteral("frmCmdAddDepth"))
        .shot(dir.path() + QStringLiteral("/frmCmdAddDepth.png"))
        .set(QStringLiteral("txtDepth"), QStringLiteral("150"))
        .press(QStringLiteral("cmdOK"));
    // The second corner opens the depth dialog, so its script has to be queued first. The command
    // is done as soon as the dialog is closed.
    EXPECT_TRUE(event(c, 1, 2500, 1200));
  }
  const QString depthGroup = QStringLiteral("_R1_A1_D1");
  const int32_t g = plan.groupElementNo(depthGroup);
  ASSERT_GT(g, 0);
  DepthData d;
  ASSERT_TRUE(IO_GetDepthData(plan, g, d));
  // The corners (0, 0) and (2500, 1200) give sides of 2.50 and 1.20 and a perimeter of 7.4. The
  // depth is typed as 150 and stored as 0.15.
  EXPECT_EQ(d.cFormula, QStringLiteral("(1.20+2.50)*2"));
  EXPECT_DOUBLE_EQ(d.dLeng, 7.4);
  EXPECT_DOUBLE_EQ(d.dDepth, 0.15);
  EXPECT_EQ(d.bRect, 1);
  EXPECT_EQ(d.nWallDetailNum, 7);
  const cad::ElementList figure = plan.GroupElements(depthGroup);
  ASSERT_EQ(figure.Count(), 1);
  EXPECT_EQ(figure.Item(0).Layer(), 105);
  GatherData w = wall();
  // The depth adds perimeter times depth to the wall: 7.4 * 0.15 = 1.11, so the area grows from
  // 13.05 to 14.16. The length formula is put in brackets to keep the product right.
  EXPECT_EQ(w.cAreaFormula, QStringLiteral("4.50*2.90+((1.20+2.50)*2)*0.15"));
  EXPECT_NEAR(w.dArea, 13.05 + 7.4 * 0.15, 1e-9);

  clsCmdDeleteDepth del;
  EXPECT_FALSE(del.Execute(nullptr));
  EXPECT_FALSE(event(del, 6));  // F8 beeps
  EXPECT_EQ(ui.beepCount(), 1);
  ui.queueAnswer(vbCancel, QStringLiteral("削除してもよろしいですか？"));
  // The click hits the lower side of the depth rectangle. Cancel leaves the figure and returns
  // false, so the same command can take the next click.
  EXPECT_FALSE(event(del, 1, 1250, 0));
  EXPECT_GT(plan.groupElementNo(depthGroup), 0);
  ui.queueAnswer(vbOK, QStringLiteral("削除してもよろしいですか？"));
  EXPECT_TRUE(event(del, 1, 1250, 0));
  EXPECT_EQ(plan.groupElementNo(depthGroup), 0);
  w = wall();
  // Deleting takes the term out of the wall's formula and its 1.11 out of the area, which brings
  // back the values from SetUp.
  EXPECT_EQ(w.cAreaFormula, QStringLiteral("4.50*2.90"));
  EXPECT_NEAR(w.dArea, 13.05, 1e-9);
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("確認メッセージ"));
}

TEST_F(Depth, ATermTooLongForTheWallLeavesTheWallAsItWas) {
  GatherData w = wall();
  while (w.cAreaFormula.size() < 1010) w.cAreaFormula += QStringLiteral("+0.01");
  // The formula is now 9 + 201 * 5 = 1014 characters long. It is still accepted, but the term of
  // 21 characters would bring it to 1035, past the limit of 1024.
  ASSERT_TRUE(IO_SetGatherData(plan, wall_, w));
  test::ScriptedUi ui;
  {
    clsCmdAddDepth c;
    c.Execute(nullptr);
    EXPECT_FALSE(event(c, 1, 1000, -500));
    EXPECT_FALSE(event(c, 1, 0, 0));
    ui.queueAnswer(vbOK, QStringLiteral("上限の文字数 1024"));
    ui.queueDialog(QStringLiteral("frmCmdAddDepth"))
        .set(QStringLiteral("txtDepth"), QStringLiteral("150"))
        .press(QStringLiteral("cmdOK"));
    EXPECT_TRUE(event(c, 1, 2500, 1200));
  }
  EXPECT_EQ(wall().cAreaFormula, w.cAreaFormula);
  // The depth figure must go as well, or the drawing would show a depth that the wall's formula
  // does not count.
  EXPECT_EQ(plan.groupElementNo(QStringLiteral("_R1_A1_D1")), 0);
}

TEST_F(Depth, PointSequenceCancelAndRefusals) {
  test::ScriptedUi ui;
  // A skirting item under the click of state 0 changes nothing.
  GatherData skirt;
  skirt.cPartsCode = QStringLiteral("02");
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A2"), skirt);
  {
    clsCmdAddDepth c;
    c.Execute(nullptr);
    EXPECT_FALSE(event(c, 1, 5, 0));  // on the skirting item's line, outside the wall
    EXPECT_EQ(c.state(), 0);
    // A click on an item of another kind is passed over without a message, and the command goes on
    // waiting for a wall.
    EXPECT_TRUE(ui.messageBoxes().isEmpty());
    EXPECT_FALSE(event(c, 1, 1000, -500));  // on the wall's outline
    // Method 1 takes a sequence of points ended by Enter, in place of two corners. The dialog
    // exists once Execute has run.
    dlgRoomType::current()->setMethod(1);
    ui.queueAnswer(vbOK, QStringLiteral("壁の上に奥行線を配置してください。"));
    // x = 5000 is beyond the right edge of the wall at 4000. The point is refused and not added to
    // the sequence, and the command goes on.
    EXPECT_FALSE(event(c, 1, 5000, 100));
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1000.0, 0.0}, {0.5, 0.0}})
      EXPECT_FALSE(event(c, 1, x, y));
    // "abc" is refused, then OK with 100.
    ui.queueAnswer(vbOK, QStringLiteral("数値を入力して下さい"));
    // The refused text leaves the dialog open, so the second pair of set and press works on the
    // same dialog and needs no script of its own.
    ui.queueDialog(QStringLiteral("frmCmdAddDepth"))
        .set(QStringLiteral("txtDepth"), QStringLiteral("abc"))
        .press(QStringLiteral("cmdOK"))
        .set(QStringLiteral("txtDepth"), QStringLiteral("100"))
        .press(QStringLiteral("cmdOK"));
    EXPECT_TRUE(event(c, 3, 0, 0, QStringLiteral("\r")));
  }
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("Check"));
  DepthData d;
  ASSERT_TRUE(IO_GetDepthData(plan, plan.groupElementNo(QStringLiteral("_R1_A1_D1")), d));
  // A point sequence has no length formula, so the wall's term uses the measured length itself:
  // 2.00*0.10.
  EXPECT_EQ(d.bRect, 0);
  EXPECT_TRUE(d.cFormula.isEmpty());
  // Ending 0.5 from the first point: no closing side is added.
  EXPECT_DOUBLE_EQ(d.dLeng, 2.0);
  EXPECT_DOUBLE_EQ(d.dDepth, 0.1);
  EXPECT_EQ(wall().cAreaFormula, QStringLiteral("4.50*2.90+2.00*0.10"));
  {
    // Enter after one point draws nothing; Cancel in the depth dialog leaves nothing.
    clsCmdAddDepth c;
    c.Execute(nullptr);
    EXPECT_FALSE(event(c, 1, 1000, -500));  // on the wall's outline
    dlgRoomType::current()->setMethod(1);
    EXPECT_FALSE(event(c, 1, 200, 200));
    // One point makes no line. The command ends without asking for a depth, so no dialog is
    // queued.
    EXPECT_TRUE(event(c, 3, 0, 0, QStringLiteral("\r")));
  }
  {
    clsCmdAddDepth c;
    c.Execute(nullptr);
    EXPECT_FALSE(event(c, 1, 1000, -500));  // on the wall's outline
    // The method is not set here, so the new command works with two corners and the click at (500,
    // 500) opens the dialog.
    EXPECT_FALSE(event(c, 1, 0, 0));
    ui.queueDialog(QStringLiteral("frmCmdAddDepth")).press(QStringLiteral("cmdCancel"));
    EXPECT_TRUE(event(c, 1, 500, 500));
  }
  // D1 is taken by the first sequence, so a figure left behind by either of the two attempts would
  // have the number 2 or 3.
  EXPECT_EQ(plan.groupElementNo(QStringLiteral("_R1_A1_D2")), 0);
  EXPECT_EQ(plan.groupElementNo(QStringLiteral("_R1_A1_D3")), 0);
  EXPECT_EQ(wall().cAreaFormula, QStringLiteral("4.50*2.90+2.00*0.10"));
}

}  // namespace
}  // namespace qdmx
