// Room definition: the three commands, the room dialog's checks and
// defaults, the next room number, and rooms surviving a save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTemporaryDir>

#include <functional>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "rooms/commands/clsCmdRoomDataSet.h"
#include "rooms/dlg_room_type.h"
#include "test_room_def_support.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx::test {
namespace {

using RoomDefTest = RoomTest;

TEST_F(RoomDefTest, RectangleRoomGetsRecordNumberedOutlineAndName) {
  const QString g = rectRoom(0, 0, 3600, 2700);
  ASSERT_EQ(g, QStringLiteral("_R1"));
  const RoomData d = record(g);
  // Coordinates are in millimetres and formulas in metres: 3600 by 2700 gives 3.60*2.70 = 9.72,
  // and the perimeter (3.60+2.70)*2 = 12.6.
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.60*2.70"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 9.72);
  EXPECT_EQ(d.cFormulaLength, QStringLiteral("(3.60+2.70)*2"));
  EXPECT_DOUBLE_EQ(d.dRoomLength, 12.6);
  EXPECT_EQ(d.nElmNum, 4);
  EXPECT_EQ(d.nRoomType, 0);
  EXPECT_EQ(d.nRoomNo, 1);
  EXPECT_EQ(d.nPartCount, 1);
  EXPECT_DOUBLE_EQ(d.dCeilingHeight, 2400);
  EXPECT_EQ(d.nRoomColor, 0xFFFFFF);
  EXPECT_FALSE(d.bRoomFixed);
  EXPECT_EQ(d.cRoomName, QStringLiteral("居間"));

  const std::vector<int32_t> e = outline(g);
  ASSERT_EQ(e.size(), 4u);
  // The outline starts at the upper left corner and runs clockwise: along the top, down the right
  // side and, as the fourth line, up the left side to its start.
  EXPECT_EQ(lineData(e[0]), (std::vector<double>{0, 2700, 3600, 2700}));
  EXPECT_EQ(lineData(e[1]), (std::vector<double>{3600, 2700, 3600, 0}));
  EXPECT_EQ(lineData(e[3]), (std::vector<double>{0, 0, 0, 2700}));

  int32_t text = 0;
  // The name is a member of the room's group, found among the lines by its element type 11.
  const cad::ElementList members = plan.GroupElements(g);
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == 11) text = members.ElmNo(i);
  ASSERT_GT(text, 0);
  int n = 0;
  std::vector<double> tx, ty;
  QString s;
  plan.GetTextStringData(text, n, 1, tx, ty, s);
  EXPECT_EQ(s, QStringLiteral("居間"));
  // The name stands at the middle of the rectangle: 3600 / 2 = 1800 and 2700 / 2 = 1350.
  EXPECT_DOUBLE_EQ(tx[0], 1800);
  EXPECT_DOUBLE_EQ(ty[0], 1350);
  // The depth must be back at 0 when the command is through; the test of a cancelled room checks
  // the same.
  EXPECT_EQ(plan.attrDepth(), 0);
}

TEST_F(RoomDefTest, PointSequenceRoomAndTheNextNumber) {
  rectRoom(0, 0, 3600, 2700);
  clsCmdRoomDataSetIn cmd;
  // With false the room is entered point by point, with true by two opposite corners.
  const QString g = defineRoom(cmd, false, {{5000, 0}, {8000, 0}, {8000, 2000}}, QStringLiteral("台所"));
  EXPECT_EQ(g, QStringLiteral("_R2"));
  const RoomData d = record(g);
  EXPECT_EQ(d.nRoomNo, 2);
  EXPECT_EQ(d.nElmNum, 3);
  // The points form a right triangle with legs of 3 m and 2 m, so the area is 3 * 2 / 2 = 3.00.
  // The closing side is the square root of 13, 3.6056, written as 3.61.
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("3.00"));
  EXPECT_EQ(d.cFormulaLength, QStringLiteral("3.00+2.00+3.61"));
}

TEST_F(RoomDefTest, MethodSwitchAndArcPrompts) {
  clsCmdRoomDataSetIn cmd;
  cmd.Execute(nullptr);
  EXPECT_FALSE(cmd.rectMethod());  // point sequence at every start
  ASSERT_TRUE(dlgRoomType::current());
  dlgRoomType::current()->setArcChecked(true);  // its event goes to the command on the stack
  // The test holds the command itself, so it passes on the check box event by hand.
  cmd.Eventaction(nullptr, 3, QStringLiteral("_arc_ck_"), 0, 0, 0, 0, 0);
  EXPECT_EQ(Area_GetEntryState().arcMode, 1);
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0);
  EXPECT_EQ(Area_GetEntryState().tempX.size(), 1u);
  // rectangle chosen again with nothing entered: arc mode goes with it
  cmd.Eventaction(nullptr, 6, QString(), 0, 0, 0, 0, 0);
  // The key "d" chooses entry by two corners; other tests send it right after Execute for the same
  // purpose.
  cmd.Eventaction(nullptr, 3, QStringLiteral("d"), 0, 0, 0, 0, 0);
  EXPECT_TRUE(cmd.rectMethod());
  // The entry state and the check box in the dialog must both be reset, or the dialog would show a
  // mode that is no longer in force.
  EXPECT_EQ(Area_GetEntryState().arcMode, 0);
  EXPECT_FALSE(dlgRoomType::current()->arcChecked());
}

TEST_F(RoomDefTest, OuterAndMiscAreasTakeTheirKind) {
  clsCmdRoomDataSetOut out;
  const QString o = defineRoom(out, true, {{0, 0}, {1000, 1000}}, QStringLiteral("庭"));
  EXPECT_EQ(o, QStringLiteral("_O1"));
  RoomData d = record(o);
  EXPECT_EQ(d.cStair, QStringLiteral("GG"));
  EXPECT_EQ(d.nRoomType, 1);
  EXPECT_DOUBLE_EQ(d.dCeilingHeight, 0);
  // The string starts as "x", so finding it empty proves that the call wrote to it.
  QString stair = QStringLiteral("x");
  Tor_GetLastStair(stair);
  EXPECT_TRUE(stair.isEmpty());  // GG is not remembered

  clsCmdRoomDataSetCoarse misc;
  const QString c = defineRoom(misc, true, {{2000, 0}, {3000, 1000}}, QStringLiteral("雑"));
  // Group names are numbered for each kind apart: the first misc area is _C1 although _O1 exists
  // already.
  EXPECT_EQ(c, QStringLiteral("_C1"));
  d = record(c);
  EXPECT_EQ(d.cStair, QStringLiteral("ZZ"));
  EXPECT_EQ(d.nRoomType, 2);
}

TEST_F(RoomDefTest, CancelDeletesTheOutlineAndWaitsForTheNextRoom) {
  clsCmdRoomDataSetIn cmd;
  cmd.Execute(nullptr);
  cmd.Eventaction(nullptr, 3, QStringLiteral("d"), 0, 0, 0, 0, 0);
  // cmdRet_3 is the cancel button. The dialog opens inside the event for the second corner, so the
  // answer has to be waiting before that point is sent.
  ui.queueDialog(QStringLiteral("frmRoomData")).press(QStringLiteral("cmdRet_3"));
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0);
  // False keeps the command running although the room was refused; a further outline can be
  // entered at once.
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 3600, 2700));
  EXPECT_FALSE(plan.groupExists(QStringLiteral("_R1")));
  EXPECT_EQ(cmd.stage(), kStageInput);
  EXPECT_EQ(plan.attrDepth(), 0);
  // Esc ends the command
  EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
}

TEST_F(RoomDefTest, NameTypedWithTabsAndBeyondItsRoomIsKeptStorable) {
  clsCmdRoomDataSetIn cmd;
  // 70 two-byte characters: the box keeps 64 of them (128 bytes); TAB is dropped
  const QString typed = QStringLiteral("居\t") + QString(69, QChar(0x95A4));
  defineRoom(cmd, true, {{0, 0}, {1000, 1000}}, typed);
  const RoomData d = record(QStringLiteral("_R1"));
  EXPECT_EQ(d.cRoomName.size(), 64);
  EXPECT_FALSE(d.cRoomName.contains(QLatin1Char('\t')));
}

TEST_F(RoomDefTest, TakeOffStartsOnTheStoredRoomAndEscEndsTheCommand) {
  QString started;
  RoomData seen;
  int events = 0;
  RoomGatherLink fake;
  fake.Gather_StartRoom = [&](VertViewIf*, const RoomData& d, const QString& g, int32_t, short&) {
    started = g;
    // Reading the record inside the callback shows the order of steps: room type, name and line
    // count must be stored before the take-off starts, not after it returns.
    seen = record(g);  // what the drawing holds when the take-off begins
    (void)d;
    return false;      // waiting for its settings
  };
  fake.Gather_EventAction = [&](VertViewIf*, short& nEvt, const QString&, double, int, short, double, double) {
    ++events;
    // Only Esc is answered with true, so the command can end only when the take-off says it is
    // done.
    return nEvt == 999;
  };
  // The link is set before the command runs, because the second corner below already leads to
  // Gather_StartRoom.
  Tor_SetRoomGatherLink(fake);

  clsCmdRoomDataSetOut cmd;
  cmd.Execute(nullptr);
  cmd.Eventaction(nullptr, 3, QStringLiteral("d"), 0, 0, 0, 0, 0);
  // cmdRet_1 accepts the room and goes on to the take-off.
  ui.queueDialog(QStringLiteral("frmRoomData")).set(QStringLiteral("cmbRoomName"), QStringLiteral("庭")).press(QStringLiteral("cmdRet_1"));
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 2000, 1000));
  EXPECT_EQ(started, QStringLiteral("_O1"));
  EXPECT_EQ(seen.nRoomType, 1);
  EXPECT_EQ(seen.cRoomName, QStringLiteral("庭"));
  EXPECT_EQ(seen.nElmNum, 4);
  EXPECT_EQ(cmd.stage(), kStageGather);
  // In the gather stage a pick belongs to the take-off and must not begin a new outline.
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 500, 500));
  EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
  // The pick and Esc were passed on; the start of the take-off goes through the other callback and
  // is not counted.
  EXPECT_EQ(events, 2);
}

// ---- the dialog -----------------------------------------------------------------------

struct CheckCase {
  // 0 is an inner room, 1 an outer area and 2 a misc area; the wording of the messages depends on
  // it.
  short kind;
  std::function<void(frmRoomData&)> change;
  const char* message;  // nullptr: accepted without a message
  const char* control;  // with no message: the control and what it then shows
  const char* shows;
};

TEST_F(RoomDefTest, DialogChecksInTheirOrder) {
  ctx().FinishMaster = QStringList{QStringLiteral("D\t1\t居室"), QStringLiteral("C\t1F")};
  auto text = [](QLineEdit* e, const char* t) { e->setText(QString::fromUtf8(t)); };
  // Inner rooms are addressed as 部屋番号 or 床面積, the other kinds just as 番号 or 面積. An empty count or
  // baseboard height is no error: it becomes 1 or 0.0.
  const std::vector<CheckCase> cases = {
      {0, [&](frmRoomData& f) { text(f.imnRoomNo, ""); }, "部屋番号が入力されていません", nullptr, nullptr},
      {1, [&](frmRoomData& f) { text(f.imnRoomNo, ""); }, "番号が入力されていません", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnRoomNo, "a"); }, "部屋番号には数値を入力して下さい", nullptr, nullptr},
      {2, [&](frmRoomData& f) { text(f.imnRoomNo, "a"); }, "番号には数値を入力して下さい", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnRoomNo, "10000"); }, "部屋番号には1から9999までの整数を入力して下さい", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.cmbRoomName, ""); }, "部屋名称が入力されていません", nullptr, nullptr},
      {1, [&](frmRoomData& f) { text(f.cmbRoomName, ""); }, "外部名称が入力されていません", nullptr, nullptr},
      {2, [&](frmRoomData& f) { text(f.cmbRoomName, ""); }, "雑領域名称が入力されていません", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnCount, ""); }, nullptr, "imnCount", "1"},
      {0, [&](frmRoomData& f) { text(f.imnCeiling, ""); }, "天井高さが入力されていません", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnCeiling, "x"); }, "天井高さには数値を入力して下さい", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnWood, ""); }, nullptr, "imnWood", "0.0"},
      {0, [&](frmRoomData& f) { text(f.imnArea, ""); }, "床面積が入力されていません", nullptr, nullptr},
      {1, [&](frmRoomData& f) { text(f.imnArea, ""); }, "面積が入力されていません", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnArea, "x"); }, "床面積には数値を入力して下さい", nullptr, nullptr},
      {2, [&](frmRoomData& f) { text(f.imnArea, "x"); }, "面積には数値を入力して下さい", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnLeng, ""); }, "部屋周長が入力されていません", nullptr, nullptr},
      {1, [&](frmRoomData& f) { text(f.imnLeng, ""); }, "周長が入力されていません", nullptr, nullptr},
      {0, [&](frmRoomData& f) { text(f.imnLeng, "x"); }, "部屋周長には数値を入力して下さい", nullptr, nullptr},
      {2, [&](frmRoomData& f) { text(f.imnLeng, "x"); }, "周長には数値を入力して下さい", nullptr, nullptr},
  };
  for (const CheckCase& c : cases) {
    // The trace names the row in a failure report; rows without a message have only the control to
    // name.
    SCOPED_TRACE(c.message ? c.message : c.control);
    RoomFormFields f;
    f.dArea = 9.72;
    f.dLeng = 12.6;
    f.dCeiling = 2400;
    // A fresh dialog for each row keeps the change made by one row out of the next.
    frmRoomData dlg;
    dlg.setData(nullptr, f, c.kind);
    // The form fields carry no name, and without one the name check would refuse the rows that are
    // meant to pass.
    dlg.cmbRoomName->setText(QStringLiteral("室"));
    c.change(dlg);
    if (c.message) {
      ui.queueAnswer(vbOK, QString::fromUtf8(c.message));
      EXPECT_FALSE(dlg.RoomData_CheckInput());
      ASSERT_FALSE(ui.messageBoxes().isEmpty());
      EXPECT_EQ(ui.messageBoxes().last().text, QString::fromUtf8(c.message));
      EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("Check"));
    } else {
      // Boxes from earlier rows remain in the list, so silence is shown by an unchanged count, not
      // by an empty list.
      const int before = ui.messageBoxes().size();
      EXPECT_TRUE(dlg.RoomData_CheckInput());
      EXPECT_EQ(ui.messageBoxes().size(), before);
      EXPECT_EQ(dlg.findChild<QLineEdit*>(QString::fromUtf8(c.control))->text(), QString::fromUtf8(c.shows));
    }
  }
}

TEST_F(RoomDefTest, DialogBoxesHoldOnlyWhatTheRecordCanStore) {
  frmRoomData dlg;
  dlg.setData(nullptr, RoomFormFields{}, kRoomInner);
  // One character too many: 65 are set and 64 stay.
  dlg.cmbRoomName->setText(QString(65, QChar(0x3042)));
  EXPECT_EQ(dlg.cmbRoomName->text(), QString(64, QChar(0x3042)));
  dlg.imtPlace->setText(QStringLiteral("a\tb\r\nc"));
  EXPECT_EQ(dlg.imtPlace->text(), QStringLiteral("abc"));
  dlg.cmbStair->setEditText(QStringLiteral("地下1階"));
  // The character that does not fit is dropped whole, leaving the text before it intact.
  EXPECT_EQ(dlg.cmbStair->currentText(), QStringLiteral("地下1"));
  // A number set as a value is limited to 9999 at once, whereas 10000 set as text stays in the box
  // until the check refuses it.
  dlg.imnRoomNo->setValue(12345);
  EXPECT_EQ(dlg.imnRoomNo->value(), 9999);
}

TEST_F(RoomDefTest, DialogCaptions) {
  // setData is not called, so the captions for an inner room must be there from construction.
  frmRoomData dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("内部部屋定義"));
  QStringList labels;
  for (const QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
  for (const char* caption : {"仕上区分", "階", "部屋番号", "部屋名称", "個所", "場所名称", "天井高",
                              "巾木高さ", "床面積", "周長", "㎜", "㎡", "ｍ"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
  const char* buttons[5] = {"加算・減算", "仕上拾い", "OK", "キャンセル", "値の修正"};
  for (int i = 0; i < 5; ++i) {
    // The number in the object name is the index that the dialog answers in the other tests press,
    // so caption and number must stay paired.
    const auto* b = dlg.findChild<QPushButton*>(QStringLiteral("cmdRet_%1").arg(i));
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->text(), QString::fromUtf8(buttons[i])) << i;
  }
  EXPECT_EQ(dlg.chkPlusMinus->text(), QStringLiteral("部屋増減"));
  EXPECT_EQ(dlg.optPlusMinus[0]->text(), QStringLiteral("加算"));
  EXPECT_EQ(dlg.optPlusMinus[1]->text(), QStringLiteral("減算"));
  // The two radio buttons must share the group box as parent; that also makes them exclude each
  // other.
  const auto* frame = qobject_cast<const QGroupBox*>(dlg.optPlusMinus[0]->parent());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->title(), QStringLiteral("方法"));
  // Queued dialog answers address boxes by these object names, so renaming one would break tests
  // that never mention the class member.
  for (const char* name : {"cmbFinClass", "cmbStair", "imnRoomNo", "cmbRoomName", "imnCount", "imtPlace",
                           "imnCeiling", "imnWood", "imnArea", "imtAreaFormula", "imnLeng", "imtLengFormula",
                           "chkPlusMinus", "lblNumber", "lblName"})
    EXPECT_NE(dlg.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(RoomDefTest, DialogDefaultsForEachKind) {
  // Lines starting with D fill the finish classes with code and name, lines starting with C the
  // list of floors. The blanks around 廊下 must be trimmed.
  ctx().FinishMaster = QStringList{QStringLiteral("D\t1\t居室"), QStringLiteral("D\t5\t 廊下 "),
                                   QStringLiteral("C\t1F"), QStringLiteral("C\t2F")};
  // The last room had number 4, finish class 5, floor 2F and baseboard height 60. An inner room
  // starts from these, with the number raised to 5.
  Tor_SetLastRoomData(4, 5, QStringLiteral("2F"), 60);
  {
    RoomFormFields f;
    f.dCeiling = 2400;
    frmRoomData dlg;
    dlg.setData(nullptr, f, kRoomInner);
    EXPECT_EQ(dlg.imnRoomNo->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.imnCount->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.imnWood->value(), 60);
    EXPECT_EQ(dlg.imnCeiling->value(), 2400);
    EXPECT_EQ(dlg.cmbStair->currentText(), QStringLiteral("2F"));
    EXPECT_EQ(dlg.cmbStair->count(), 2);
    // An empty entry comes first, followed by the two D lines; code 5 selects the second of them.
    ASSERT_EQ(dlg.cmbFinClass->count(), 3);
    EXPECT_EQ(dlg.cmbFinClass->itemText(0), QString());
    EXPECT_EQ(dlg.cmbFinClass->currentText(), QStringLiteral("廊下"));
    // The button for adding or subtracting stays off until the check box is set, and then takes
    // the caption of the chosen direction.
    EXPECT_FALSE(dlg.cmdRet[0]->isEnabled());
    dlg.chkPlusMinus->setChecked(true);
    EXPECT_TRUE(dlg.cmdRet[0]->isEnabled());
    EXPECT_TRUE(dlg.optPlusMinus[1]->isEnabled());
    dlg.optPlusMinus[1]->click();
    EXPECT_EQ(dlg.cmdRet[0]->text(), QStringLiteral("減算"));
    // The area box drops the minus sign; subtraction is chosen by the radio button instead.
    dlg.imnArea->setText(QStringLiteral("-3.5"));
    EXPECT_EQ(dlg.imnArea->value(), 3.5);
  }
  {
    RoomFormFields f;
    f.dCeiling = 2400;
    frmRoomData dlg;
    dlg.setData(nullptr, f, kRoomOuter);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("外部領域定義"));
    EXPECT_EQ(dlg.lblName->text(), QStringLiteral("外部名称"));
    EXPECT_EQ(dlg.lblNumber->text(), QStringLiteral("外部番号"));
    EXPECT_EQ(dlg.cmbStair->currentText(), QStringLiteral("外部"));
    EXPECT_FALSE(dlg.cmbStair->isEnabled());
    // The ceiling of 2400 passed in and the remembered baseboard height of 60 are both set aside
    // for a new outer area.
    EXPECT_EQ(dlg.imnCeiling->value(), 0);
    EXPECT_EQ(dlg.imnWood->value(), 0);
  }
  {
    // shown again after a follow-up: what was typed for the area comes back
    RoomFormFields f;
    f.cRoomName = QStringLiteral("駐車場");
    f.cStair = QStringLiteral("GG");
    f.nRoomNo = 3;
    f.nCount = 2;
    f.dCeiling = 2500;
    f.dWood = 40;
    frmRoomData dlg;
    dlg.setData(nullptr, f, kRoomOuter);
    // Here the fields already hold a name, a floor and a number, and the heights given with them
    // are kept instead of being set to 0.
    EXPECT_EQ(dlg.imnCeiling->value(), 2500);
    EXPECT_EQ(dlg.imnWood->value(), 40);
    EXPECT_EQ(dlg.imnRoomNo->value(), 3);
    EXPECT_EQ(dlg.imnCount->value(), 2);
    EXPECT_EQ(dlg.cmbRoomName->text(), QStringLiteral("駐車場"));
    EXPECT_EQ(dlg.cmbStair->currentText(), QStringLiteral("外部"));
  }
  {
    frmRoomData dlg;
    dlg.setData(nullptr, RoomFormFields{}, kRoomMisc);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("雑領域定義"));
    EXPECT_EQ(dlg.lblNumber->text(), QStringLiteral("雑番号"));
    EXPECT_EQ(dlg.cmbStair->currentText(), QStringLiteral("雑領域"));
  }
}

TEST_F(RoomDefTest, NextRoomNumber) {
  // Only a group and its record are made, with no outline, since the search for the highest number
  // needs nothing more.
  auto room = [&](const QString& name, int16_t no) {
    Com_SetLayer(plan, QStringLiteral("Room"));
    const int32_t g = plan.ensureGroup(name);
    RoomData d;
    d.nRoomNo = no;
    ASSERT_TRUE(IO_SetRoomData(plan, g, d));
  };
  room(QStringLiteral("_R1"), 3);
  room(QStringLiteral("_R2"), 7);
  int16_t n = 0;
  ASSERT_TRUE(Tor_GetRoomNumber(nullptr, n));
  // The highest number in the drawing is 7, so the next is 8; the gap after 3 is not filled.
  EXPECT_EQ(n, 8);
  // The search narrows the drawing by a mask; equal counts show that the mask does not outlast it.
  EXPECT_TRUE(plan.MaskedElements().Count() == plan.DrawElements().Count());  // mask cleared

  // The number used last also counts: 12 is above the 7 in the drawing, which gives 13. Once _R3
  // holds 20, the drawing leads again with 21.
  Tor_SetLastRoomData(12, 0, QString(), 0);
  ASSERT_TRUE(Tor_GetRoomNumber(nullptr, n));
  EXPECT_EQ(n, 13);
  room(QStringLiteral("_R3"), 20);
  ASSERT_TRUE(Tor_GetRoomNumber(nullptr, n));
  EXPECT_EQ(n, 21);
  room(QStringLiteral("_R4"), 9999);
  ASSERT_TRUE(Tor_GetRoomNumber(nullptr, n));
  // At 9999, the highest number the dialog accepts, the result stays there instead of going up to
  // 10000.
  EXPECT_EQ(n, 9999);
}

TEST_F(RoomDefTest, RoomsSurviveSaveAndReopen) {
  rectRoom(0, 0, 3600, 2700);
  clsCmdRoomDataSetOut out;
  defineRoom(out, true, {{4000, 0}, {5000, 1000}}, QStringLiteral("庭"));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("rooms.VMP"));
  ASSERT_TRUE(plan.SaveFile(path));

  // A second control loads the file, so what it returns was read from disk and not left over in
  // memory.
  cad::CadControl again;
  ASSERT_TRUE(again.LoadFile(path));
  for (const QString& g : {QStringLiteral("_R1"), QStringLiteral("_O1")}) {
    SCOPED_TRACE(g.toStdString());
    // The group is looked up by name in each drawing, so the test does not depend on element
    // numbers being the same after loading.
    int32_t a = 0, b = 0;
    ASSERT_TRUE(Com_GetGroupElm(plan, g, a));
    ASSERT_TRUE(Com_GetGroupElm(again, g, b));
    RoomData before, after;
    ASSERT_TRUE(IO_GetRoomData(plan, a, before));
    ASSERT_TRUE(IO_GetRoomData(again, b, after));
    EXPECT_EQ(after.cRoomName, before.cRoomName);
    EXPECT_EQ(after.cStair, before.cStair);
    EXPECT_EQ(after.cFormulaArea, before.cFormulaArea);
    EXPECT_EQ(after.cFormulaLength, before.cFormulaLength);
    EXPECT_EQ(after.dFloorArea, before.dFloorArea);
    EXPECT_EQ(after.nRoomNo, before.nRoomNo);
    EXPECT_EQ(after.nRoomType, before.nRoomType);
    std::vector<int32_t> e;
    short n = 0;
    // The outline must still be found through the group after loading: four lines for either
    // rectangle.
    EXPECT_TRUE(Area_GetLineElm(again, g, e, n));
    EXPECT_EQ(n, 4);
  }
}

}  // namespace
}  // namespace qdmx::test
