// Room plus/minus: partial figures added to and taken from a room, from the
// room dialog and from command 16, and the refusals that leave the room alone.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "rooms/area_entry.h"
#include "rooms/commands/clsCmdPlusMinus.h"
#include "rooms/pm_plus_minus.h"
#include "test_room_def_support.h"

namespace qdmx::test {
namespace {

class PlusMinusTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    group = rectRoom(0, 0, 3600, 2700);
    // PM_Start and the stored room record are addressed by the group's element number and not by
    // its name.
    ASSERT_TRUE(Com_GetGroupElm(plan, group, groupElm));
    before = outline(group);
  }

  // PM_Init comes first, so points left from an earlier input in the same test are dropped. Mode 1
  // adds to the room and -1 takes away.
  void start(short mode) {
    PM_Init();
    PM_Start(record(group), group, groupElm, mode);
  }
  // One event of the region input; nEvt and cValue as they come back.
  bool event(short evt, double x = 0, double y = 0, const QString& text = QString(), short button = 1) {
    // PM_Eventaction changes both by reference. Tests read them afterwards: nEvt is 999 when the
    // input ended without a change, and cValue is the group name after a success.
    nEvt = evt;
    cValue = text;
    return PM_Eventaction(nullptr, nEvt, cValue, 0, nPoint, button, x, y, elms, count);
  }
  bool click(double x, double y) { return event(1, x, y); }
  bool enter() { return event(3, 0, 0, QStringLiteral("\r")); }
  // The key "d" switches from two-corner rectangles to a sequence of points that Enter closes.
  void usePointSequence() { event(3, 0, 0, QStringLiteral("d")); }

  // Compares outline numbers and the record, then counts the lines in the group. Four lines means
  // that no piece of an unfinished new outline was left behind.
  void expectUnchanged(const RoomData& was) {
    EXPECT_EQ(outline(group), before);
    const RoomData d = record(group);
    EXPECT_EQ(d.cFormulaArea, was.cFormulaArea);
    EXPECT_EQ(d.cFormulaLength, was.cFormulaLength);
    EXPECT_EQ(d.dFloorArea, was.dFloorArea);
    EXPECT_EQ(d.nElmNum, was.nElmNum);
    int lines = 0;
    const cad::ElementList m = plan.GroupElements(group);
    for (int i = 0; i < m.Count(); ++i) lines += m.Item(i).Type() == 2;
    EXPECT_EQ(lines, 4);
  }

  QString group;
  int32_t groupElm = 0;
  std::vector<int32_t> before;
  short nEvt = 0;
  QString cValue;
  short nPoint = 0;
  std::vector<int32_t> elms;
  int count = 0;
};

TEST_F(PlusMinusTest, AddingARectangleGivesTheBumpedRoom) {
  start(1);
  EXPECT_FALSE(click(3600, 500));
  // The first corner is on the right wall and this one lies 1000 out and 1000 up. The area goes
  // from 9.72 to 10.72, the length from 12.6 to 14.6 for the two new sides, and the walls from 4
  // to 8.
  ASSERT_TRUE(click(4600, 1500));
  EXPECT_NE(nEvt, 999);
  EXPECT_EQ(cValue, group);
  RoomData d;
  PM_GetRoomData(d);
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.60*2.70+1.00*1.00"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 10.72);
  EXPECT_DOUBLE_EQ(d.dRoomLength, 14.6);
  EXPECT_EQ(d.nElmNum, 8);
  EXPECT_EQ(count, 8);
  // stored at once, and the old outline is gone
  EXPECT_EQ(record(group).cFormulaArea, d.cFormulaArea);
  const std::vector<int32_t> now = outline(group);
  EXPECT_EQ(now, elms);
  for (int32_t e : before) EXPECT_FALSE(plan.DrawElement(e));
  // the outline still runs end to start
  for (size_t i = 0; i < now.size(); ++i) {
    // The remainder wraps the last wall round to the first, so the closing joint is checked like
    // the others.
    const std::vector<double> a = lineData(now[i]), b = lineData(now[(i + 1) % now.size()]);
    EXPECT_NEAR(std::fabs(a[2] - b[0]) + std::fabs(a[3] - b[1]), 0, 1e-6) << i;
  }
  // Each attribute push made on the way has been popped again.
  EXPECT_EQ(plan.attrDepth(), 0);
}

TEST_F(PlusMinusTest, SubtractingACornerNotch) {
  start(-1);
  // From the top wall to the right wall, so the figure cuts off the corner (3600, 2700). The area
  // drops to 9.72 - 1 = 8.72, the length stays 12.6, and four walls become six.
  EXPECT_FALSE(click(2600, 2700));
  ASSERT_TRUE(click(3600, 1700));
  RoomData d;
  PM_GetRoomData(d);
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.60*2.70-1.00*1.00"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 8.72);
  EXPECT_DOUBLE_EQ(d.dRoomLength, 12.6);
  EXPECT_EQ(d.nElmNum, 6);
}

TEST_F(PlusMinusTest, PointSequenceGetsTheWallCornerBeforeItCloses) {
  // from the right wall out and round to the top wall: the corner (3600, 2700) closes it
  start(1);
  usePointSequence();
  EXPECT_FALSE(click(3600, 1700));
  EXPECT_FALSE(click(4600, 1700));
  EXPECT_FALSE(click(4600, 3700));
  EXPECT_FALSE(click(2600, 3700));
  EXPECT_FALSE(click(2600, 2700));
  ASSERT_TRUE(enter());
  RoomData d;
  PM_GetRoomData(d);
  // With the corner added the figure is a 2000 by 2000 square less the 1000 by 1000 inside the
  // room, so 3.00. It is no rectangle, so the formula gets the plain area and not a product.
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.60*2.70+3.00"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 12.72);
}

TEST_F(PlusMinusTest, RefusedPointsAreNotTaken) {
  start(1);
  ui.queueAnswer(vbOK, QStringLiteral("部屋を増減する場合の始点は、部屋の線上を選択してください"));
  // Far from any wall. The refused point is not kept, so the next click still counts as the first.
  EXPECT_FALSE(click(5000, 500));
  EXPECT_FALSE(click(3600, 500));
  ui.queueAnswer(vbOK, QStringLiteral("増分時、部屋の領域内に点を打つことは出来ません。"));
  EXPECT_FALSE(click(1000, 1000));
  EXPECT_EQ(record(group).cFormulaArea, QStringLiteral("3.60*2.70"));

  // Starting again drops the first corner still open from the adding part.
  start(-1);
  EXPECT_FALSE(click(3600, 500));
  ui.queueAnswer(vbOK, QStringLiteral("減分時、部屋の領域外に点を打つことは出来ません。"));
  EXPECT_FALSE(click(4600, 1500));

  start(1);
  usePointSequence();
  EXPECT_FALSE(click(3600, 500));
  EXPECT_FALSE(click(4600, 500));
  ui.queueAnswer(vbOK, QStringLiteral("部屋を増減する場合の終点は、部屋の線上を選択してください"));
  // The last point (4600, 500) is not on a wall, so the figure cannot be closed.
  EXPECT_FALSE(enter());
  EXPECT_EQ(outline(group), before);
}

TEST_F(PlusMinusTest, OnlyAnUnmovedClickSnapsOntoTheLine) {
  start(1);
  // the cursor is off the click in both directions (a Ctrl snap moved it): no line snap
  plan.inputMouseMove(cad::Pt{3750, 350}, 0, false);
  // The click is 100 away from the cursor both ways and 50 off the wall, so without the line snap
  // it is refused as a start point.
  ui.queueAnswer(vbOK, QStringLiteral("部屋を増減する場合の始点は、部屋の線上を選択してください"));
  EXPECT_FALSE(click(3650, 450));
  // a plain click beside the wall lands on it
  plan.inputMouseMove(cad::Pt{3600.6, 500}, 0, false);
  EXPECT_FALSE(click(3600.6, 500));
  // The wall is at 3600 and the click was at 3600.6. The stored corner is on the wall itself and
  // not where the click fell.
  EXPECT_EQ(Area_GetEntryState().rectX, 3600);
}

TEST_F(PlusMinusTest, AFigureOverTheWholeRoomChangesNothing) {
  const RoomData was = record(group);
  start(-1);
  EXPECT_FALSE(click(0, 0));
  // The two clicks are opposite corners of the room, so subtracting would leave nothing. The call
  // returns false, and only nEvt tells that the input has ended.
  EXPECT_FALSE(click(3600, 2700));
  EXPECT_EQ(nEvt, 999);  // the split found no part of the room outside
  expectUnchanged(was);
}

TEST_F(PlusMinusTest, ALaterFailureLeavesRoomOutlineAndRecord) {
  // an area formula that cannot take another term
  RoomData d = record(group);
  // The 1010 spaces use up the length of the formula field, so the failure comes when the term is
  // added, after the geometry has been accepted.
  d.cFormulaArea = QStringLiteral("3.60*2.70") + QString(1010, QLatin1Char(' '));
  ASSERT_TRUE(IO_SetRoomData(plan, groupElm, d));
  // Read back after storing, so the comparison uses the record as it was saved.
  const RoomData was = record(group);
  start(1);
  EXPECT_FALSE(click(3600, 500));
  // Unlike the case before, this one returns true. The 999 in nEvt is what tells it from a
  // success.
  EXPECT_TRUE(click(4600, 1500));
  EXPECT_EQ(nEvt, 999);
  expectUnchanged(was);
}

TEST_F(PlusMinusTest, RoomWithTakeOffItemsCannotBeChosen) {
  Com_SetLayer(plan, QStringLiteral("Area"));
  plan.SetCurrentGroup(QStringLiteral("_R1_A1"));
  plan.AddLine(100, 100, 200, 200);
  plan.SetCurrentGroup(QString());
  EXPECT_TRUE(PlusMinus_HasFinish(group));
  // "_R12" begins with the same letters as "_R1_A1" but has no items, so a match has to respect
  // the whole room name.
  EXPECT_FALSE(PlusMinus_HasFinish(QStringLiteral("_R12")));

  clsCmdPlusMinus cmd;
  cmd.Execute(nullptr);
  ui.queueAnswer(vbOK, QStringLiteral("選択した部屋には既に仕上げが存在します。"));
  // Clicks the bottom wall to pick the room. The refusal keeps the command at state 0, ready for
  // another room, until it is ended with 999.
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 1800, 0));
  EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("選択不可"));
  EXPECT_EQ(cmd.state(), 0);
  EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
}

TEST_F(PlusMinusTest, CommandAddsThroughItsDialogUntilEnd) {
  clsCmdPlusMinus cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  // Picking the room opens this dialog at once, and its first button leads on to the region input,
  // state 1.
  ui.queueDialog(QStringLiteral("frmPlusMinus")).press(QStringLiteral("cmdRet_0"));
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 1800, 0));
  EXPECT_EQ(cmd.state(), 1);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 3600, 500));
  // Queued before the second corner, because finishing the figure opens the dialog again within
  // that same event.
  ui.queueDialog(QStringLiteral("frmPlusMinus")).press(QStringLiteral("cmdRet_2"));
  EXPECT_TRUE(cmd.bContinue);
  EXPECT_TRUE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 4600, 1500));
  EXPECT_FALSE(cmd.bContinue);  // 終了 is an end, not a restart
  EXPECT_EQ(record(group).cFormulaArea, QStringLiteral("3.60*2.70+1.00*1.00"));
}

TEST_F(PlusMinusTest, FromTheRoomDialogAndBackToIt) {
  clsCmdRoomDataSetIn cmd;
  cmd.Execute(nullptr);
  cmd.Eventaction(nullptr, 3, QStringLiteral("d"), 0, 0, 0, 0, 0);
  ui.queueDialog(QStringLiteral("frmRoomData"))
      .set(QStringLiteral("cmbRoomName"), QStringLiteral("寝室"))
      .set(QStringLiteral("chkPlusMinus"), QStringLiteral("1"))
      .press(QStringLiteral("cmdRet_0"));
  // The two clicks span 3600 by 2700, the same size as the fixture's room but 5000 further right,
  // so the formula expected below is the same as in the other tests.
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 5000, 0);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 8600, 2700));
  EXPECT_EQ(cmd.stage(), kStageAdd);
  const QString g = cmd.groupName();
  // The name is already in the record at this stage, so plus/minus works on a stored room and must
  // carry the name through.
  EXPECT_EQ(record(g).cRoomName, QStringLiteral("寝室"));  // stored before plus/minus
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 8600, 500));
  ui.queueDialog(QStringLiteral("frmRoomData")).press(QStringLiteral("cmdRet_2"));
  // Finishes the added rectangle and reopens the room dialog, whose queued answer ends the
  // command.
  EXPECT_TRUE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 9600, 1500));
  const RoomData d = record(g);
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.60*2.70+1.00*1.00"));
  EXPECT_DOUBLE_EQ(d.dRoomLength, 14.6);
  EXPECT_EQ(d.nElmNum, 8);
  EXPECT_EQ(d.cRoomName, QStringLiteral("寝室"));
  int paints = 0;
  const cad::ElementList m = plan.GroupElements(g);
  for (int i = 0; i < m.Count(); ++i) paints += m.Item(i).Type() == 17;
  EXPECT_EQ(paints, 1);  // painted like a room confirmed at once
}

}  // namespace
}  // namespace qdmx::test
