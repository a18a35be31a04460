// The take-off engine on a plan view: a room handed over by the room dialog,
// the finish chosen in the settings dialog, items measured and stored.
#include <gtest/gtest.h>

#include "platform/ui_seam.h"
#include "support/scripted_ui.h"
#include "core/cmd_manager.h"
#include "takeoff/commands/clsCmdAutoGather.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"
#include "takeoff_fixture.h"

namespace qdmx {
namespace {

using test::office;

// Progress is kept in the state behind Gather_State(), which the tests read between events. A test
// has to draw its room and set room_ before start(), which reads the room record from that
// element.
class Engine : public test::TakeoffTest {
 protected:
  // Starts the take-off of room _R1 with the settings dialog answered.
  bool start(test::ScriptedUi& ui, const QString& part, int row, bool range, short& nEvtID) {
    // The settings dialog opens inside Gather_StartRoom, so its answers have to be queued before
    // that call. The row selects the finish: row 1 of 建具 gives 0601 and row 1 of 床 gives 0101.
    DialogScript& d = ui.queueDialog(QStringLiteral("frmGatherMsr"));
    d.set(QStringLiteral("cmbGather"), part);
    // Without this option the take-off works by reference: 床 is measured from the room's own
    // formula and 巾木 from selected lines. With it the user draws corners or points.
    if (range) d.set(QStringLiteral("optRef_1"), QStringLiteral("1"));
    d.set(QStringLiteral("spGather[%1,1]").arg(row), QString()).press(QStringLiteral("cmdRet_0"));
    RoomData r;
    EXPECT_TRUE(IO_GetRoomData(plan, room_, r));
    return Gather_StartRoom(nullptr, r, QStringLiteral("_R1"), room_, nEvtID);
  }
  // nEvtID goes in as the event and may come back as 999 when the take-off has ended. Ids used
  // here are 1 for a click, 3 for a key with its text, 6 for one step back and 999 for Esc.
  bool event(short& nEvtID, short id, const QString& text = QString(), double x = 0, double y = 0) {
    nEvtID = id;
    return Gather_EventAction(nullptr, nEvtID, text, 0, 0, 1, x, y);
  }
  GatherData record(const QString& group) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(group), d)) << group.toStdString();
    return d;
  }
  int32_t room_ = 0;
};

// Five clicks and one step back leave four marks, and the stored count must agree with the marks
// in the group. Enter does nothing while there is no mark and opens the result dialog once there
// is one.
TEST_F(Engine, CountClicksStepBackAndEnter) {
  plan.SetUserAreaDouble(1432, 0.0);  // no usable scale: the mark keeps its size
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  test::ScriptedUi ui;
  short nEvtID = 0;
  EXPECT_FALSE(start(ui, QStringLiteral("建具"), 1, false, nEvtID));
  EXPECT_EQ(Gather_State().nMode, kGatherCount);
  EXPECT_FALSE(event(nEvtID, 3, QStringLiteral("\r")));  // no mark yet: nothing
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(event(nEvtID, 1, QString(), 500.0 + 300 * i, 1000));
  EXPECT_FALSE(event(nEvtID, 6));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdEnd"));
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  EXPECT_EQ(nEvtID, 999);
  const GatherData d = record(QStringLiteral("_R1_P1"));
  EXPECT_EQ(d.nCount, 4);
  EXPECT_EQ(d.cPartsCode, QStringLiteral("06"));
  EXPECT_EQ(d.cFinishCode, QStringLiteral("0601"));
  const cad::ElementList marks = plan.GroupElements(QStringLiteral("_R1_P1"));
  ASSERT_EQ(marks.Count(), 4);
  EXPECT_EQ(marks.Item(0).Type(), static_cast<int>(cad::ElmType::Part));
  // With a scale of 0 the factor falls back to 1.0. In the next test a scale of 0.5 gives 2.0,
  // which is 1 / 0.5; the same division by 0 would give no usable size.
  EXPECT_EQ(std::get<cad::PartGeom>(marks.Item(0).record()->geom).scaleX, 1.0);
}

// Esc drops the item in progress together with its group. The earlier item _R1_A9 belongs to the
// same room, so a removal by the room prefix alone would take it as well.
TEST_F(Engine, CountEscRemovesTheMarksAndKeepsEarlierItems) {
  plan.SetUserAreaDouble(1432, 0.5);
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  GatherData earlier;
  earlier.cPartsCode = QStringLiteral("01");
  earlier.cFinishCode = QStringLiteral("0101");
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A9"), earlier);
  test::ScriptedUi ui;
  short nEvtID = 0;
  start(ui, QStringLiteral("建具"), 1, false, nEvtID);
  for (int i = 0; i < 3; ++i) event(nEvtID, 1, QString(), 500.0 + 300 * i, 1000);
  const cad::ElementList marks = plan.GroupElements(Gather_State().cItemGroup);
  ASSERT_EQ(marks.Count(), 3);
  EXPECT_EQ(std::get<cad::PartGeom>(marks.Item(0).record()->geom).scaleX, 2.0);
  EXPECT_TRUE(event(nEvtID, 999));
  EXPECT_FALSE(plan.groupExists(QStringLiteral("_R1_P1")));
  EXPECT_TRUE(plan.groupExists(QStringLiteral("_R1_A9")));
}

// The clicks run 2600 along the top and 1700 down the right side. In metres this gives 2.6+1.7 =
// 4.3, and the skirting height of 60 turns it into an area by the factor 0.06.
TEST_F(Engine, DrawnSkirtingAlongTheOutline) {
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  test::ScriptedUi ui;
  short nEvtID = 0;
  EXPECT_FALSE(start(ui, QStringLiteral("巾木"), 1, true, nEvtID));
  EXPECT_EQ(Gather_State().nMode, kGatherRangeLength);
  EXPECT_FALSE(event(nEvtID, 1, QString(), 1000, 2700));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 3600, 2700));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 3600, 1000));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdEnd"));
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  const GatherData d = record(QStringLiteral("_R1_L1"));
  EXPECT_EQ(d.cLengFormula, QStringLiteral("2.6+1.7"));
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("(2.6+1.7)*0.06"));
  EXPECT_DOUBLE_EQ(d.dLeng, 4.3);
  ASSERT_EQ(d.nPCnt, 5);
  // The item is kept as one unrolled strip: it starts at the x of the first point, 1000, and ends
  // at 1000 + 4300 = 5300, with the skirting height as its y. The fifth point repeats the first
  // and closes the outline.
  EXPECT_EQ(d.dPolyX, (std::vector<double>{1000, 1000, 5300, 5300, 1000}));
  EXPECT_EQ(d.dPolyY, (std::vector<double>{60, 0, 0, 60, 60}));
}

// A skirting of height 0 would have no area, so starting the take-off puts 100 into the room
// record on the plan before anything is measured. The item then uses it: factor 0.10 and a strip
// 100 high.
TEST_F(Engine, SkirtingWithoutHeightStoresOneHundredInTheRoom) {
  RoomData r = office();
  r.dWoodsHeight = 0;
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, r);
  test::ScriptedUi ui;
  short nEvtID = 0;
  start(ui, QStringLiteral("巾木"), 1, false, nEvtID);
  RoomData stored;
  ASSERT_TRUE(IO_GetRoomData(plan, room_, stored));
  EXPECT_EQ(stored.dWoodsHeight, 100);
  plan.AddSelect(outline[QStringLiteral("_R1")][0]);
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdEnd"));
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  const GatherData d = record(QStringLiteral("_R1_L1"));
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("(3.6)*0.10"));
  EXPECT_EQ(d.dPolyY, (std::vector<double>{100, 0, 0, 100, 100}));
}

// What a step back does with nothing entered depends on the way of drawing: rectangle entry beeps
// and stays, point entry goes back to the settings dialog. The key d changes to point entry.
TEST_F(Engine, StepBackBeforeTheFirstPointReopensTheSettings) {
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  test::ScriptedUi ui;
  short nEvtID = 0;
  start(ui, QStringLiteral("床"), 1, true, nEvtID);
  EXPECT_FALSE(event(nEvtID, 6));  // a rectangle's F8 before its first corner only beeps
  EXPECT_EQ(Gather_State().nState, kGatherMeasuring);
  nEvtID = 3;
  EXPECT_FALSE(Gather_EventAction(nullptr, nEvtID, QStringLiteral("d"), 0, 0, 1, 0, 0));  // 点列
  // The same dialog comes back with its choices: OK again keeps the finish.
  ui.queueDialog(QStringLiteral("frmGatherMsr")).press(QStringLiteral("cmdRet_0"));
  EXPECT_FALSE(event(nEvtID, 6));
  EXPECT_EQ(Gather_State().nState, kGatherMeasuring);
  EXPECT_EQ(Gather_State().data.cFinishCode, QStringLiteral("0101"));
  // Cancel in the reopened dialog ends the take-off, just as at its start. The d is sent again so
  // that the step back is made in point entry.
  ui.queueDialog(QStringLiteral("frmGatherMsr")).press(QStringLiteral("cmdRet_1"));
  nEvtID = 3;
  Gather_EventAction(nullptr, nEvtID, QStringLiteral("d"), 0, 0, 1, 0, 0);
  EXPECT_TRUE(event(nEvtID, 6));
  EXPECT_EQ(nEvtID, 999);
}

TEST(GatherCommand, RegisteredUnderCode21) {
  ScopedProgramContext scope;
  Gather_Register();
  const auto cmd = Cmd_CreateCommand(21);
  ASSERT_TRUE(cmd);
  EXPECT_FALSE(cmd->bInterrupt);
  EXPECT_TRUE(cmd->bContinue);
  clsCmdAutoGather stub;
  EXPECT_TRUE(stub.Execute(nullptr));
  EXPECT_FALSE(stub.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0));
}

// Runs the take-off through the command manager. Cmd_GetTopCode stays 21 while the command waits
// or goes on with the next finish and becomes 0 when it has ended.
TEST_F(Engine, CommandPicksTheRoomAndKeepsItUntilTheEnd) {
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/ZABMst.Dat"),
                          dir.path() + QStringLiteral("/ZABMst.Dat")));
  Gather_Register();
  test::ScriptedUi ui;
  Cmd_Execute(21);
  ASSERT_EQ(Cmd_GetTopCode(), 21);
  // Nothing there: a beep, the command waits.
  Cmd_EventAction(1, QString(), 0, 0, 1, 8000, 8000);
  EXPECT_EQ(ui.beepCount(), 1);
  // The room's outline: two counts, the second one ends the take-off.
  for (const char* answer : {"cmdNext", "cmdEnd"}) {
    // The dialogs are queued in the order in which they open: settings and result of the first
    // count, then of the second. The second settings dialog opens inside the Enter that closes the
    // first item, so it must be queued before that event.
    ui.queueDialog(QStringLiteral("frmGatherMsr"))
        .set(QStringLiteral("cmbGather"), QStringLiteral("建具"))
        .set(QStringLiteral("spGather[1,1]"), QString())
        .press(QStringLiteral("cmdRet_0"));
    ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QString::fromLatin1(answer));
  }
  Cmd_EventAction(1, QString(), 0, 0, 1, 1800, 2700);
  Cmd_EventAction(1, QString(), 0, 0, 1, 500, 500);
  Cmd_EventAction(3, QStringLiteral("\r"), 0, 0, 0, 0, 0);  // 次の仕上
  EXPECT_EQ(Cmd_GetTopCode(), 21);
  // No new pick of the room: after cmdNext these clicks count as marks. The second item therefore
  // gets 2 and its own group _R1_P2, next to the 1 of _R1_P1.
  Cmd_EventAction(1, QString(), 0, 0, 1, 600, 600);
  Cmd_EventAction(1, QString(), 0, 0, 1, 700, 700);
  Cmd_EventAction(3, QStringLiteral("\r"), 0, 0, 0, 0, 0);  // 終了
  EXPECT_EQ(Cmd_GetTopCode(), 0);
  EXPECT_EQ(record(QStringLiteral("_R1_P1")).nCount, 1);
  EXPECT_EQ(record(QStringLiteral("_R1_P2")).nCount, 2);

  // Esc while waiting for the room ends the command.
  Cmd_Execute(21);
  Cmd_EventAction(999, QString(), 0, 0, 0, 0, 0);
  EXPECT_EQ(Cmd_GetTopCode(), 0);
}

// A formula of 1024 characters passes without a message and one of 1025 is refused. The other
// fields stay within their limits, so each refusal has a single cause.
TEST(GatherRecord, FormulasBeyondTheRecordAreRefusedWithAMessage) {
  test::ScriptedUi ui;
  GatherData d;
  d.cAreaFormula = QString(1024, QLatin1Char('1'));
  EXPECT_TRUE(Gather_CheckRecordRoom(d));
  d.cLengFormula = QString(1025, QLatin1Char('1'));
  ui.queueAnswer(vbOK, QStringLiteral("上限の文字数 1024"));
  EXPECT_FALSE(Gather_CheckRecordRoom(d));
  d.cLengFormula.clear();
  d.cPartsCode = QStringLiteral("12345");
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(Gather_CheckRecordRoom(d));
}

// For a wall a skirting height of 0 is a usable value, unlike for 巾木: the strip takes the full
// ceiling height of 2400. The sides 3.6 + 2.4 = 6.0 times 2.40 give 14.4, and the stored rectangle
// is 6000 by 2400.
TEST_F(Engine, WallByReferenceLinesGetsStripAreaAndPoints) {
  RoomData r = office();
  r.dWoodsHeight = 0;  // strip from the floor to the ceiling
  room_ = addRect(QStringLiteral("_R1"), 3600, 2400, r);
  test::ScriptedUi ui;
  short nEvtID = 0;
  EXPECT_FALSE(start(ui, QStringLiteral("壁"), 1, false, nEvtID));
  EXPECT_EQ(Gather_State().nMode, kGatherRefLength);
  // The top and the right side of the room.
  plan.AddSelect(outline[QStringLiteral("_R1")][0]);
  plan.AddSelect(outline[QStringLiteral("_R1")][1]);
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdNext"));
  EXPECT_TRUE(event(nEvtID, 3, QStringLiteral("\r")));
  const GatherData d = record(QStringLiteral("_R1_L1"));
  EXPECT_EQ(d.cLengFormula, QStringLiteral("3.6+2.4"));
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("(3.6+2.4)*2.40"));
  EXPECT_DOUBLE_EQ(d.dArea, 14.4);
  EXPECT_DOUBLE_EQ(d.dLeng, 6.0);
  EXPECT_EQ(d.bRect, 1);
  ASSERT_EQ(d.nPCnt, 5);
  const std::vector<double> xs = {0, 0, 6000, 6000, 0}, ys = {2400, 0, 0, 2400, 2400};
  EXPECT_EQ(d.dPolyX, xs);
  EXPECT_EQ(d.dPolyY, ys);
  EXPECT_EQ(plan.GroupElements(QStringLiteral("_R1_L1")).Count(), 2);
}

// Calls the rules directly on the shared state. The floor takes the depth as factor, skirting its
// own height, and a part without category row the strip height. A floor sum gets brackets before
// it is multiplied, so (3.6+1.0)*0.45 is 2.07, while a single length stays bare; skirting is
// bracketed either way.
TEST_F(Engine, CategoryRulesOfLengthItems) {
  GatherState& s = Gather_State();
  struct Case {
    const char* parts;
    const char* finish;
    double depth, strip, wood;
    const char* L;
    const char* area;
    double value;
  } cases[] = {
      {"01", "0101", 450, 0, 60, "3.6", "3.6*0.45", 1.62},          // floor: by the depth
      {"01", "0101", 450, 0, 60, "3.6+1.0", "(3.6+1.0)*0.45", 2.07},
      {"01", "0101", 0, 0, 60, "3.6", "3.6", 3.6},                   // no depth
      {"02", "0201", 0, 0, 100, "5.0", "(5.0)*0.10", 0.5},          // skirting height
      {"08", "9999", 0, 2400, 60, "2.5", "2.5*2.40", 6.0},           // no category row, plan: strip height
  };
  for (const Case& c : cases) {
    s.data = GatherData();
    s.data.cPartsCode = QString::fromLatin1(c.parts);
    s.data.cFinishCode = QString::fromLatin1(c.finish);
    s.dDepth = c.depth;
    s.dWallWidth = c.strip;
    s.room.dWoodsHeight = c.wood;
    Gather_ApplyLengthRules(QString::fromLatin1(c.L), false);
    EXPECT_EQ(s.data.cAreaFormula, QString::fromLatin1(c.area)) << c.parts << " " << c.L;
    EXPECT_NEAR(s.data.dArea, c.value, 1e-9) << c.parts << " " << c.L;
  }
  // In the elevation take-off only the length is computed.
  s.data = GatherData();
  s.data.cPartsCode = QStringLiteral("03");
  s.nElvMode = 1;
  Gather_ApplyLengthRules(QStringLiteral("1.5+1.5"), true);
  EXPECT_TRUE(s.data.cAreaFormula.isEmpty());
  EXPECT_DOUBLE_EQ(s.data.dLeng, 3.0);
}

// Two corners make a rectangle, and the second corner opens the result dialog at once, without
// Enter. cmdContinues keeps the same item open, so the next rectangle is added to its formula:
// 9.72 + 1.00 = 10.72.
TEST_F(Engine, RangeAreaRectanglesWithContinuation) {
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  test::ScriptedUi ui;
  short nEvtID = 0;
  EXPECT_FALSE(start(ui, QStringLiteral("床"), 1, true, nEvtID));
  EXPECT_EQ(Gather_State().nMode, kGatherRangeArea);
  EXPECT_FALSE(event(nEvtID, 1, QString(), 0, 0));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdContinues"));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 3600, 2700));
  EXPECT_FALSE(event(nEvtID, 1, QString(), 4000, 0));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdEnd"));
  EXPECT_TRUE(event(nEvtID, 1, QString(), 5000, 1000));
  EXPECT_EQ(nEvtID, 999);
  const GatherData d = record(QStringLiteral("_R1_A1"));
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("3.60*2.70+1.00*1.00"));
  EXPECT_DOUBLE_EQ(d.dArea, 10.72);
  EXPECT_EQ(d.bRect, 1);
  EXPECT_EQ(d.nElmNum, 8);
  std::vector<int> numbers;
  const cad::ElementList members = plan.GroupElements(QStringLiteral("_R1_A1"));
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == 2) numbers.push_back(members.Item(i).GetUserAreaInt(0));
  // The lines are numbered 1 to 4 for the first rectangle and 101 to 104 for the second, so the
  // number tells which rectangle a line belongs to. Sorting takes the order inside the group out
  // of the comparison.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 104}));
}

TEST_F(Engine, CancelledSettingsEndTheTakeoffAndEscEndsTheRoomPick) {
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  test::ScriptedUi ui;
  ui.queueDialog(QStringLiteral("frmGatherMsr")).press(QStringLiteral("cmdRet_1"));
  RoomData r;
  IO_GetRoomData(plan, room_, r);
  short nEvtID = 0;
  EXPECT_TRUE(Gather_StartRoom(nullptr, r, QStringLiteral("_R1"), room_, nEvtID));
  EXPECT_EQ(nEvtID, 999);
  // The one group left is the room itself: a cancelled start must not leave an empty item group
  // behind.
  EXPECT_EQ(plan.groupNames().size(), 1u);

  Gather_Init(nullptr);
  EXPECT_TRUE(event(nEvtID, 999));
}

// Both rounds run inside the one Gather_StartRoom call, because a floor by reference needs no
// clicks. The formula comes from the room's cFormulaArea, so it has to be in the record before the
// start.
TEST_F(Engine, ResultCancelDiscardsTheItemAndAskesForTheNextFinish) {
  RoomData room = office();
  room.cFormulaArea = QStringLiteral("3.60*2.70");
  room_ = addRect(QStringLiteral("_R1"), 3600, 2700, room);
  test::ScriptedUi ui;
  short nEvtID = 0;
  // 床 by reference: the item is made at once from the room outline.
  for (const char* answer : {"cmdCancel", "cmdEnd"}) {
    ui.queueDialog(QStringLiteral("frmGatherMsr"))
        .set(QStringLiteral("cmbGather"), QStringLiteral("床"))
        .set(QStringLiteral("spGather[1,1]"), QString())
        .press(QStringLiteral("cmdRet_0"));
    ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QString::fromLatin1(answer));
  }
  RoomData r;
  IO_GetRoomData(plan, room_, r);
  EXPECT_TRUE(Gather_StartRoom(nullptr, r, QStringLiteral("_R1"), room_, nEvtID));
  EXPECT_EQ(nEvtID, 999);
  // The first item went, the second stayed.
  EXPECT_FALSE(plan.groupExists(QStringLiteral("_R1_A1")));
  // The number of the discarded item is not used again in this take-off: the second item is _R1_A2
  // although _R1_A1 is free.
  ASSERT_TRUE(plan.groupExists(QStringLiteral("_R1_A2")));
  const GatherData d = record(QStringLiteral("_R1_A2"));
  EXPECT_EQ(d.cFinishCode, QStringLiteral("0101"));
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("3.60*2.70"));
  EXPECT_DOUBLE_EQ(d.dArea, 9.72);
  // The copies of the outline keep its order.
  int lines = 0;
  const cad::ElementList members = plan.GroupElements(QStringLiteral("_R1_A2"));
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == 2) ++lines;
  EXPECT_EQ(lines, 4);
}

}  // namespace
}  // namespace qdmx
