// Room list: the grid in drawing order, what a click, the colour cell and
// 済み store, and the command's buttons: edit, take-off list, delete,
// 部屋拾い, 印刷 and 閉じる.
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "rooms/commands/clsCmdRoomDataSetOut.h"
#include "rooms/commands/clsCmdRoomList.h"
#include "rooms/frmRoomList.h"
#include "rooms/room_list_report_link.h"
#include "rooms/rooms_register.h"
#include "core/cmd_manager.h"
#include "support/fake_windows.h"
#include "test_room_def_support.h"
#include "widgets/spread_grid.h"

namespace qdmx::test {
namespace {

// A command standing in for the take-off list: it keeps the room it was
// sent and stays active until it is cancelled.
class FakeGatherList : public clsCmd {
 public:
  explicit FakeGatherList(QStringList* seen) : seen_(seen) { bInterrupt = true; }
  // Returning false keeps the command active, so that the event with the room can still reach it.
  bool Execute(VertViewIf*) override { return false; }
  // Each event is noted as one text of number, value and button. The cancel event ends the command
  // before anything is noted, so the list holds only what the room list sent.
  bool Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double, int, short nButton, double,
                   double) override {
    if (nEvtID == kEvtCancel) return true;
    *seen_ << QStringLiteral("%1 %2 %3").arg(nEvtID).arg(cValue).arg(nButton);
    // the user ends it later, while the room list waits
    QTimer::singleShot(0, [] { Cmd_CancelAll(); });
    // The zero timer fires only when an event loop runs again, so the cancel comes after this call
    // has returned and not in the middle of it.
    return false;
  }

 private:
  // Not owned: it points to a list in the test body, which has to outlive the command.
  QStringList* seen_;
};

// Three rooms numbered 5, 2 and 9 in drawing order. Sorting by number would give another order, so
// the tests can tell the two apart.
class RoomListTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    ctx().frmMain = &main;
    Rooms_RegisterCommands();
    a = numbered(rectRoom(0, 0, 3000, 2000, QStringLiteral("居間")), 5);
    b = numbered(rectRoom(3000, 0, 5000, 2000, QStringLiteral("廊下")), 2);
    clsCmdRoomDataSetOut out;
    c = numbered(defineRoom(out, true, {{0, 3000}, {4000, 5000}}, QStringLiteral("駐車場")), 9);
  }
  // Reads the whole record, changes the number and writes it back, so the other fields stay as the
  // definition made them. Returning the group name lets the call wrap a definition.
  QString numbered(const QString& g, int16_t no) {
    RoomData d = record(g);
    d.nRoomNo = no;
    int32_t ge = 0;
    Com_GetGroupElm(plan, g, ge);
    EXPECT_TRUE(IO_SetRoomData(plan, ge, d));
    return g;
  }
  // Starts at row 1 because row 0 holds the headings.
  QStringList column(frmRoomList& list, int col) {
    QStringList out;
    for (int r = 1; r <= list.spView->maxRows(); ++r) out << list.spView->text(col, r);
    return out;
  }
  // Adds one line under the given group name, which is enough for the group to exist. The current
  // group is reset afterwards so that later drawing stays out of it.
  void addChild(const QString& g) {
    plan.SetCurrentGroup(g);
    plan.AddLine(10, 3010, 20, 3020);
    plan.SetCurrentGroup(QString());
  }
  // Queues the answers for one showing of the list. The command shows it anew after edit, delete
  // and take-off, so a test needs one call for each showing, in order.
  DialogScript& showing() { return ui.queueDialog(QStringLiteral("frmRoomList")); }

  // ctx() is given the address of this window in SetUp; as a member it lasts for the whole test.
  FakeMainWindow main;
  QString a, b, c;
};

// Covers the cells, the buttons shown, and the selected row as it is handed from one list to the
// next.
TEST_F(RoomListTest, RowsInDrawingOrderWithTheirCells) {
  frmRoomList list;
  ASSERT_TRUE(list.setData(nullptr, 0));
  EXPECT_EQ(column(list, frmRoomList::kColNo), (QStringList{"5", "2", "9"}));
  EXPECT_EQ(column(list, frmRoomList::kColName), (QStringList{"居間", "廊下", "駐車場"}));
  EXPECT_EQ(column(list, frmRoomList::kColStair).last(), QStringLiteral("GG"));
  // 3000 x 2000 mm gives 6.00 square metres, and the way round, 2 x (3000 + 2000) = 10000 mm,
  // gives 10.00 m.
  EXPECT_EQ(list.spView->text(frmRoomList::kColArea, 1), QStringLiteral("6.00"));
  EXPECT_EQ(list.spView->text(frmRoomList::kColLength, 1), QStringLiteral("10.00"));
  EXPECT_EQ(list.spView->text(frmRoomList::kColFixed, 0), QStringLiteral("済み"));
  EXPECT_EQ(list.spView->backColor(1, 1), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(list.spView->backColor(frmRoomList::kColColor, 1), QColor(0xFF, 0xFF, 0xFF));  // the room colour
  EXPECT_EQ(list.selectedRow(), 1);
  EXPECT_TRUE(list.cmdRet[frmRoomList::kDevelop]->isVisibleTo(&list));
  EXPECT_FALSE(list.cmdRet[3]->isVisibleTo(&list));
  EXPECT_FALSE(list.cmdRet[6]->isVisibleTo(&list));

  // the kept selection is the row shown: the same room again, no drift
  QString g;
  short row = 0;
  // Grid rows count from 1, the kept row from 0: clicking row 3 gives 2, and setData with 2
  // selects row 3 again. Mixing the two up would move the selection by one at each showing.
  list.spView_Click(3, 3);
  list.GetRes(g, row);
  EXPECT_EQ(g, c);
  EXPECT_EQ(row, 2);
  frmRoomList again;
  again.setData(nullptr, row);
  EXPECT_EQ(again.selectedRow(), 3);
  frmRoomList gone;
  gone.setData(nullptr, 7);
  EXPECT_EQ(gone.selectedRow(), 1) << "beyond the last row: row 1";

  // an elevation-mode drawing has no 部屋拾い
  plan.SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  frmRoomList elevation;
  elevation.setData(nullptr, 0);
  EXPECT_FALSE(elevation.cmdRet[frmRoomList::kDevelop]->isVisibleTo(&elevation));
}

// The record is checked after each click while the list is still open, so nothing here depends on
// how the list is closed.
TEST_F(RoomListTest, ColourAndDoneAreStoredAtOnce) {
  frmRoomList list;
  list.setData(nullptr, 0);
  // An invalid QColor is what Qt's colour dialog returns on Cancel.
  ui.queueColor(QColor());  // cancelled: the colour stays
  ASSERT_TRUE(list.spView->scriptClickCell(2, frmRoomList::kColColor));
  EXPECT_EQ(record(b).nRoomColor, 0xFFFFFF);
  EXPECT_FALSE(list.colorChanged());
  ui.queueColor(QColor(0x10, 0x20, 0x30));
  ASSERT_TRUE(list.spView->scriptClickCell(2, frmRoomList::kColColor));
  // Red sits in the lowest byte: 0x10, 0x20, 0x30 become 0x30 << 16 | 0x20 << 8 | 0x10 = 0x302010.
  EXPECT_EQ(record(b).nRoomColor, 0x302010) << "stored as the drawing's colours are";
  EXPECT_EQ(list.spView->backColor(frmRoomList::kColColor, 2), QColor(0x10, 0x20, 0x30));
  EXPECT_TRUE(list.colorChanged());
  EXPECT_EQ(list.selectedRow(), 2);

  ASSERT_TRUE(list.spView->scriptSetCell(1, frmRoomList::kColFixed, QStringLiteral("1")));
  EXPECT_TRUE(record(a).bRoomFixed);
  EXPECT_EQ(record(a).nRoomNo, 5) << "the rest of the record as it was";
  // Esc closes as 閉じる; the flag stays
  list.reject();
  EXPECT_TRUE(record(a).bRoomFixed);
  QString g;
  short row = 0;
  // Esc must give the same result as the close button, since the command decides by this value
  // what to do next.
  EXPECT_EQ(list.GetRes(g, row), frmRoomList::kClose);
}

TEST_F(RoomListTest, CloseWritesThePaintSwitchAndRebuildsPaints) {
  // Only visible paints count, so the result is what the user sees, whether a paint is hidden or
  // removed.
  auto paints = [&](const QString& g) {
    int n = 0;
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == static_cast<int>(cad::ElmType::Paint) && m.Item(i).Visible()) ++n;
    return n;
  };
  ui.clear();
  clsCmdRoomList cmd;
  // The answers are queued before Execute, because the list is shown and closed within that call.
  showing().set(QStringLiteral("ChkRoomColorDisp"), QStringLiteral("1")).press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(cmd.Execute(nullptr));
  EXPECT_EQ(plan.GetUserAreaInt(VMP_SYSTEM_PAINT), 1);
  EXPECT_EQ(paints(a), 1) << "the rooms show their colour";
  EXPECT_EQ(ui.dialogs().size(), 1);
  EXPECT_EQ(main.text, QStringLiteral("「画面確認」で行選択された部屋をハイライト表示します。　　「閉じる」・・・終了"));

  clsCmdRoomList off;
  showing().set(QStringLiteral("ChkRoomColorDisp"), QStringLiteral("0")).press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(off.Execute(nullptr));
  // The switch is kept in the drawing, so the second command has to turn it off there and take the
  // paints away again.
  EXPECT_EQ(plan.GetUserAreaInt(VMP_SYSTEM_PAINT), 0);
  EXPECT_EQ(paints(a), 0);
}

TEST_F(RoomListTest, DeleteAsksWithTheKindWordAndRemovesTheWholeUnit) {
  // Take-off children of three kinds, so that the delete is not tied to one suffix.
  for (const char* child : {"_A1", "_F1", "_D1"}) addChild(c + QLatin1String(child));
  // a room whose name only starts like the one going stays
  plan.SetCurrentGroup(QStringLiteral("_O10"));
  plan.AddLine(0, 9000, 10, 9000);
  plan.SetCurrentGroup(QString());
  // A copy of the outer area's record with another name makes the bare line a room that the list
  // shows.
  RoomData ten = record(c);
  ten.cRoomName = QStringLiteral("駐輪場");
  IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_O10")), ten);
  ui.clear();
  clsCmdRoomList cmd;
  // The cell is given as row and column, so this selects row 3, the outer area.
  showing().click(QStringLiteral("spView[3,1]")).press(QStringLiteral("cmdRet_2"));
  ui.queueAnswer(vbCancel, QStringLiteral("外部名「駐車場」を削除しても良いですか?"));
  // No click this time: the second delete relies on the row kept over the cancelled one.
  showing().press(QStringLiteral("cmdRet_2"));
  ui.queueAnswer(vbOK, QStringLiteral("外部名「駐車場」を削除しても良いですか?"));
  showing().press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(cmd.Execute(nullptr));
  EXPECT_EQ(ui.messageBoxes().first().title, QStringLiteral("確認メッセージ"));
  EXPECT_EQ(ui.dialogs().size(), 3) << "the list comes back after Cancel and after OK";
  for (const QString& g : {c, c + "_A1", c + "_F1", c + "_D1"}) EXPECT_FALSE(plan.groupExists(g)) << g.toStdString();
  EXPECT_TRUE(plan.groupExists(QStringLiteral("_O10")));
  EXPECT_TRUE(plan.groupExists(a));
  EXPECT_EQ(main.undo, 1);
  frmRoomList list;
  list.setData(nullptr, cmd.selectedRow());
  EXPECT_EQ(column(list, frmRoomList::kColName), (QStringList{"居間", "廊下", "駐輪場"}));
  // The kept row is 2, counted from 0. With the old third room gone, that place now belongs to the
  // room that followed it.
  EXPECT_EQ(list.selectedRow(), 3) << "the row where the deleted room was";
}

// Only the first showing clicks a row. The second edit changes the name of room b, so it proves
// that the row was kept after the cancelled edit.
TEST_F(RoomListTest, EditReturnsToTheListOnTheSameRow) {
  clsCmdRoomList cmd;
  showing().click(QStringLiteral("spView[2,5]")).press(QStringLiteral("cmdRet_0"));
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdCancel"));
  showing().press(QStringLiteral("cmdRet_0"));
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit"))
      .set(QStringLiteral("txtRoomName"), QStringLiteral("ホール"))
      .press(QStringLiteral("cmdOK"));
  showing().press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(cmd.Execute(nullptr));
  EXPECT_EQ(record(b).cRoomName, QStringLiteral("ホール")) << "the same room both times";
  EXPECT_EQ(cmd.selectedRow(), 1);
  // The edit command started by the list must have ended and left the command manager.
  EXPECT_EQ(Cmd_GetCount(), 0);

  // the row is written again from the record
  frmRoomList list;
  list.setData(nullptr, 1);
  // The record is changed behind the open list, so the new texts can only come from reading it
  // again.
  RoomData d = record(b);
  d.cRoomName = QStringLiteral("納戸");
  d.dFloorArea = 1.5;
  int32_t ge = 0;
  Com_GetGroupElm(plan, b, ge);
  IO_SetRoomData(plan, ge, d);
  list.RoomList_RefreshRow();
  EXPECT_EQ(list.spView->text(frmRoomList::kColName, 2), QStringLiteral("納戸"));
  EXPECT_EQ(list.spView->text(frmRoomList::kColArea, 2), QStringLiteral("1.50"));
}

TEST_F(RoomListTest, TakeOffListGetsTheRoomAndIsWaitedFor) {
  ui.clear();
  QStringList seen;
  // The fake is registered under the class name by which the list starts the take-off command; the
  // creator hands it the local list to write into.
  Cmd_RegisterClass(QStringLiteral("clsCmdGatherView"), [&seen] { return std::make_shared<FakeGatherList>(&seen); });
  clsCmdRoomList cmd;
  showing().click(QStringLiteral("spView[2,1]")).press(QStringLiteral("cmdRet_5"));
  showing().press(QStringLiteral("cmdRet_4"));
  // the take-off list stays until the user ends it; the room list waits meanwhile
  EXPECT_TRUE(cmd.Execute(nullptr));
  // The room goes over as event 3 with the group name as value and button 1, the same form the
  // edit command takes from the list.
  EXPECT_EQ(seen, QStringList{QStringLiteral("3 %1 1").arg(b)});
  // The second showing comes only after the take-off command has ended; a list that did not wait
  // would leave that command in the manager, which the next check rules out.
  EXPECT_EQ(ui.dialogs().size(), 2);
  EXPECT_EQ(Cmd_GetCount(), 0);
}

// Three ways out of the list: develop ends the command at once, print leaves it waiting in the
// drawing, and an empty list can only be closed.
TEST_F(RoomListTest, DevelopPrintAndAnEmptyList) {
  ui.clear();
  clsCmdRoomList develop;
  showing().press(QStringLiteral("cmdRet_1"));
  EXPECT_TRUE(develop.Execute(nullptr));
  // no drawing window to develop into: the failed entry puts the plan's menus back
  EXPECT_EQ(main.menuState, 1);

  // 印刷 calls the report and the command waits; a left click shows the list again
  int printed = 0;
  // The hook takes the place of the report and only counts. It refers to a local variable, so it
  // must not stay set after this test.
  RoomList_SetReportStart([&printed](VertViewIf*) { ++printed; });
  clsCmdRoomList print;
  showing().press(QStringLiteral("cmdRet_7"));
  EXPECT_FALSE(print.Execute(nullptr));
  EXPECT_EQ(printed, 1);
  // Queued before the click, because the click shows the list again inside Eventaction.
  showing().press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(print.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0));
  // One showing for develop and two for print, counted since the last clear.
  EXPECT_EQ(ui.dialogs().size(), 3);
  clsCmdRoomList esc;
  // With no report set the command still goes into its waiting state; a plain key is ignored there
  // and event 999 ends it.
  RoomList_SetReportStart(nullptr);
  showing().press(QStringLiteral("cmdRet_7"));
  EXPECT_FALSE(esc.Execute(nullptr));
  EXPECT_FALSE(esc.Eventaction(nullptr, 3, QStringLiteral("a"), 0, 0, 0, 0, 0));
  EXPECT_TRUE(esc.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));

  // no rooms: the row buttons beep, 閉じる still closes
  for (const QString& g : {a, b, c}) Com_GroupDelete(g);
  ui.clear();
  clsCmdRoomList empty;
  // Both presses belong to one showing: the edit button beeps and leaves the list open, so the
  // close button can still be pressed.
  showing().press(QStringLiteral("cmdRet_0")).press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(empty.Execute(nullptr));
  EXPECT_EQ(ui.beepCount(), 1);
}

}  // namespace
}  // namespace qdmx::test
