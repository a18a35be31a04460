// Room-line value correction: a line's new length goes into the line, its
// twin and the room's formulas; Esc takes the whole visit back.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "rooms/ve_value_edit.h"
#include "test_room_def_support.h"

namespace qdmx::test {
namespace {

// start() opens the correction of one room group, event() passes on a single event, and working()
// copies out the record as it stands during the visit. The VE_ functions take no state object, so
// what they remember between these calls lives outside the fixture.
class ValueEditTest : public RoomTest {
 protected:
  void start(const QString& g) {
    group = g;
    int32_t elm = 0;
    // An ASSERT here leaves start() but not the test that called it.
    ASSERT_TRUE(Com_GetGroupElm(plan, g, elm));
    VE_Reset();
    VE_Start(record(g), g, elm, 1);
  }
  bool event(short evt, double x = 0, double y = 0, const QString& text = QString()) {
    // The member is passed instead of evt, so that a test can afterwards read the event number the
    // handler left in it.
    nEvt = evt;
    return VE_Eventaction(nullptr, nEvt, text, 0, 0, 1, x, y);
  }
  // Picks the line at (x, y) and types the corrected length.
  void correct(double x, double y, const QString& value) {
    // The answer is queued before the click because the dialog opens and closes inside event().
    // The false result means that the visit goes on.
    ui.queueDialog(QStringLiteral("frmLineEdit")).set(QStringLiteral("txtValue_1"), value).press(QStringLiteral("cmdRet_0"));
    EXPECT_FALSE(event(1, x, y));
  }
  RoomData working() {
    RoomData d;
    VE_GetRoomRecord(d);
    return d;
  }
  // Zero stands for a line that was not corrected.
  double corrected(int32_t elm) { return plan.GetElmUserAreaDouble(elm, kOutlineCorrectedOffset); }

  QString group;
  short nEvt = 0;
};

TEST_F(ValueEditTest, RectangleSideAndItsTwin) {
  const QString g = rectRoom(0, 0, 3600, 2700);
  start(g);
  correct(1800, 2700, QStringLiteral("3.7"));
  const RoomData d = working();
  // 3.70 x 2.70 is 9.99, and (3.70 + 2.70) x 2 is 12.8.
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.70*2.70"));
  EXPECT_EQ(d.cFormulaLength, QStringLiteral("(3.70+2.70)*2"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 9.99);
  EXPECT_DOUBLE_EQ(d.dRoomLength, 12.8);
  const std::vector<int32_t> e = outline(g);
  // The length is typed in metres and stored in drawing units: 3.7 becomes 3700.
  EXPECT_DOUBLE_EQ(corrected(e[0]), 3700);
  EXPECT_DOUBLE_EQ(corrected(e[2]), 3700);  // the opposite side
  EXPECT_DOUBLE_EQ(corrected(e[1]), 0);
  EXPECT_TRUE(plan.SelectElements().Count() == 0);
  EXPECT_TRUE(event(3, 0, 0, QStringLiteral("\r")));
  // 999 is the number the Esc test sends; Enter has to end the visit without turning into it.
  EXPECT_NE(nEvt, 999);

  // a second correction starts from the corrected value
  start(g);
  ui.queueDialog(QStringLiteral("frmLineEdit")).press(QStringLiteral("cmdRet_1"));
  EXPECT_FALSE(event(1, 1800, 2700));
}

TEST_F(ValueEditTest, EachFormulaUsesItsOwnDecimals) {
  // Set before the room is made, because the first area formula is already written with three
  // decimals. The perimeter formula keeps its two.
  plan.SetUserAreaInt(VMP_SYSTEM_DEC_AREA_CALC, 3);
  const QString g = rectRoom(0, 0, 3600, 2700);
  EXPECT_EQ(record(g).cFormulaArea, QStringLiteral("3.600*2.700"));
  start(g);
  correct(1800, 2700, QStringLiteral("3.7"));
  EXPECT_EQ(working().cFormulaArea, QStringLiteral("3.700*2.700"));
  EXPECT_EQ(working().cFormulaLength, QStringLiteral("(3.70+2.70)*2"));
}

TEST_F(ValueEditTest, PointSequenceKeepsItsPerimeterRight) {
  clsCmdRoomDataSetIn cmd;
  const QString g = defineRoom(cmd, false, {{0, 0}, {3600, 0}, {3600, 2700}, {0, 2700}}, QStringLiteral("室"));
  // This form spells out every side, so a correction has to replace two terms, where the rectangle
  // form above has a single 3.60.
  EXPECT_EQ(record(g).cFormulaLength, QStringLiteral("3.60+2.70+3.60+2.70"));
  start(g);
  correct(1800, 0, QStringLiteral("3.7"));
  const RoomData d = working();
  EXPECT_EQ(d.cFormulaLength, QStringLiteral("3.70+2.70+3.70+2.70"));
  EXPECT_DOUBLE_EQ(d.dRoomLength, 12.8);
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("9.72"));  // one number: no side in it
}

TEST_F(ValueEditTest, EscTakesBackFormulasAndLengths) {
  const QString g = rectRoom(0, 0, 3600, 2700);
  start(g);
  correct(1800, 2700, QStringLiteral("3.7"));
  // Corrects the side at right angles as well, so that Esc has two changes to take back and not
  // just the last one.
  correct(3600, 1350, QStringLiteral("2.8"));
  EXPECT_EQ(working().cFormulaArea, QStringLiteral("3.70*2.80"));
  EXPECT_TRUE(event(999));
  EXPECT_EQ(working().cFormulaArea, QStringLiteral("3.60*2.70"));
  EXPECT_EQ(working().cFormulaLength, QStringLiteral("(3.60+2.70)*2"));
  for (int32_t e : outline(g)) EXPECT_DOUBLE_EQ(corrected(e), 0);
}

TEST_F(ValueEditTest, NoValidNumberChangesNothing) {
  const QString g = rectRoom(0, 0, 3600, 2700);
  start(g);
  // Empty text, text that is no number, and zero are tried in one visit, on the same line.
  for (const QString& typed : {QString(), QStringLiteral("abc"), QStringLiteral("0")}) {
    correct(1800, 2700, typed);
    EXPECT_EQ(working().cFormulaArea, QStringLiteral("3.60*2.70"));
  }
  EXPECT_DOUBLE_EQ(corrected(outline(g)[0]), 0);
  // nothing under the click
  EXPECT_FALSE(event(1, 1800, 1350));
  EXPECT_TRUE(event(3, 0, 0, QStringLiteral("\r")));
}

TEST_F(ValueEditTest, FromTheRoomDialog) {
  clsCmdRoomDataSetIn cmd;
  cmd.Execute(nullptr);
  cmd.Eventaction(nullptr, 3, QStringLiteral("d"), 0, 0, 0, 0, 0);
  // Queued ahead of both corner clicks. Once the second corner is in, cmdRet_4 has led the command
  // into the value edit.
  ui.queueDialog(QStringLiteral("frmRoomData")).set(QStringLiteral("cmbRoomName"), QStringLiteral("室")).press(QStringLiteral("cmdRet_4"));
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 3600, 2700));
  EXPECT_EQ(cmd.stage(), kStageValueEdit);
  ui.queueDialog(QStringLiteral("frmLineEdit")).set(QStringLiteral("txtValue_1"), QStringLiteral("3.7")).press(QStringLiteral("cmdRet_0"));
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 1800, 2700));
  // Enter ends the value edit and brings the room dialog back, so its second answer must be
  // waiting. The command then ends, and the stored record holds the corrected formulas.
  ui.queueDialog(QStringLiteral("frmRoomData")).press(QStringLiteral("cmdRet_2"));
  EXPECT_TRUE(cmd.Eventaction(nullptr, 3, QStringLiteral("\r"), 0, 0, 0, 0, 0));
  const RoomData d = record(QStringLiteral("_R1"));
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.70*2.70"));
  EXPECT_EQ(d.cFormulaLength, QStringLiteral("(3.70+2.70)*2"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 9.99);
}

}  // namespace
}  // namespace qdmx::test
