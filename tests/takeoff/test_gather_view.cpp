// The take-off list: the grid routines, the list window, the finish change
// and command 22 on a plan view with the sample master.
#include <gtest/gtest.h>

#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/shell_links.h"
#include "data/io_system_area.h"
#include "support/scripted_ui.h"
#include "takeoff/commands/clsCmdGatherView.h"
#include "takeoff/frmGatherChange.h"
#include "takeoff/frmGatherView.h"
#include "takeoff/frm_gather_msr.h"
#include "takeoff/gather_master.h"
#include "takeoff/gather_spread.h"
#include "takeoff_fixture.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"
#include "widgets/spread_grid.h"

namespace qdmx {
namespace {

using test::office;

GatherData item(const char* parts, const char* finish) {
  GatherData d;
  d.cPartsCode = QString::fromUtf8(parts);
  d.cFinishCode = QString::fromUtf8(finish);
  return d;
}

class GatherView : public test::TakeoffTest {
 protected:
  // The base SetUp goes first, since plan and dir come from it. The room is drawn afterwards and
  // its element number kept for reading the record back.
  void SetUp() override {
    TakeoffTest::SetUp();
    // Command 22 reads the master again from the data folder.
    QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/ZABMst.Dat"), dir.path() + QStringLiteral("/ZABMst.Dat"));
    room_ = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  }
  GatherData record(const QString& group) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(group), d)) << group.toStdString();
    return d;
  }
  int32_t room_ = 0;
};

// The sort key is part code followed by finish code, and keys and groups run in parallel, so entry
// i of one belongs to entry i of the other. The item of _R2 and the one without codes are left
// out, which gives 3.
TEST_F(GatherView, CoreCollectsTheRoomsItemsSortedByKey) {
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), item("A02", "F1"));
  addItem(QStringLiteral("Leng"), QStringLiteral("_R1_L1"), item("A01", "F3"));
  addItem(QStringLiteral("Part"), QStringLiteral("_r1_P1"), item("A01", "F2"));  // the room part without case
  addItem(QStringLiteral("Area"), QStringLiteral("_R2_A1"), item("A00", "F0"));  // another room
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A2"), item("", ""));       // no codes
  QStringList keys, groups;
  std::vector<int> orders;
  int n = 0;
  ASSERT_TRUE(Gather_SetSpreadViewCore(plan, QStringLiteral("_R1"), keys, groups, orders, n));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(keys, (QStringList{"A01F2", "A01F3", "A02F1"}));
  EXPECT_EQ(groups, (QStringList{"_r1_P1", "_R1_L1", "_R1_A1"}));
  EXPECT_FALSE(Gather_SetSpreadViewCore(plan, QString(), keys, groups, orders, n));

  // Equal keys come out in the opposite order of their collection.
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A3"), item("A02", "F1"));
  // The lists are filled anew on the second call, not appended to: behind the two A01 entries
  // there are just the two with the key A02F1.
  ASSERT_TRUE(Gather_SetSpreadViewCore(plan, QStringLiteral("_R1"), keys, groups, orders, n));
  EXPECT_EQ(groups.mid(2), (QStringList{"_R1_A3", "_R1_A1"}));
}

TEST_F(GatherView, GridLayoutRowsAndRowTable) {
  GatherData floor = item("01", "0101");
  floor.cAreaFormula = QStringLiteral("3.60*2.70");
  floor.dArea = 9.72;
  floor.cMemo = QStringLiteral("床メモ");
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), item("02", "0201"));
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A2"), floor);
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A3"), item("01", "0103"));
  SpreadGrid grid;
  ASSERT_TRUE(Gather_InitSpreadView(nullptr, grid));
  EXPECT_EQ(grid.maxCols(), 10);
  // text(), isLocked() and backColor() take the column first and then the row, with row 0 as the
  // header; scriptSetCell() takes the row first.
  EXPECT_EQ(grid.text(8, 0), QStringLiteral("増減式"));
  EXPECT_EQ(grid.colWidth(4), 14);
  EXPECT_EQ(grid.colWidth(8), 32);
  EXPECT_TRUE(grid.isLocked(1, 5));
  EXPECT_FALSE(grid.isLocked(8, 5));
  EXPECT_EQ(grid.backColor(9, 5), QColor(0xFF, 0xFF, 0xC0));
  ASSERT_TRUE(Gather_SetSpreadView(nullptr, grid, QStringLiteral("_R1")));
  ASSERT_EQ(grid.maxRows(), 3);
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("床"));
  EXPECT_EQ(grid.text(2, 1), QStringLiteral("0101"));
  EXPECT_EQ(grid.text(7, 1), QStringLiteral("床メモ"));
  EXPECT_EQ(grid.text(8, 1), QStringLiteral("3.60*2.70"));
  EXPECT_EQ(grid.text(9, 1), QStringLiteral("9.72"));
  EXPECT_EQ(grid.text(10, 1), QStringLiteral("01"));
  EXPECT_TRUE(grid.isColHidden(10));
  EXPECT_EQ(grid.text(1, 3), QStringLiteral("巾木"));
  EXPECT_TRUE(grid.hasBorderBottom(5, 1));
  const GatherRowTable& t = Gather_RowTable();
  // This table links grid rows to item groups. One row per item gives the start rows 1, 2, 3, and
  // the groups follow the sorted order 01/0101, 01/0103, 02/0201, not the order in which the items
  // were added.
  EXPECT_EQ(t.startRows, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.groups, (QStringList{"_R1_A2", "_R1_A3", "_R1_A1"}));

  QString g;
  EXPECT_TRUE(Gather_GetRowGroup(grid, 1, 3, g));
  EXPECT_EQ(g, QStringLiteral("_R1_A1"));
  EXPECT_FALSE(Gather_GetRowGroup(grid, 1, 0, g));
  int index = 0, order = 0;
  QString text;
  EXPECT_TRUE(Gather_SelGather(grid, 1, 2, index, text, order, g));
  EXPECT_EQ(g, QStringLiteral("_R1_A3"));
  EXPECT_EQ(grid.selectedRows(), (QList<int>{2}));
  EXPECT_FALSE(Gather_SelGather(grid, 1, 0, index, text, order, g));

  // The development view widens 材料 and 増減式.
  SetDevViewFlag(1);
  Gather_InitSpreadView(nullptr, grid);
  EXPECT_EQ(grid.colWidth(4), 16);
  EXPECT_EQ(grid.colWidth(8), 40);
}

TEST_F(GatherView, ListTheDrawingWindowsGridThroughTheInstalledLinks) {
  Gather_Register();
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), item("02", "0201"));
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A2"), item("01", "0103"));
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A3"), item("01", "0102"));
  const ShellLinks& l = shellLinks();
  ASSERT_TRUE(l.Gather_InitSpreadView && l.Gather_SetSpreadView && l.Gather_GetRowGroup);
  SpreadGrid grid;
  ASSERT_TRUE(l.Gather_InitSpreadView(nullptr, grid));
  ASSERT_TRUE(l.Gather_SetSpreadView(nullptr, grid, QStringLiteral("_R1")));
  QStringList order;
  for (int row = 1; row <= grid.maxRows(); ++row) {
    QString g;
    ASSERT_TRUE(l.Gather_GetRowGroup(grid, 1, row, g));
    order << g;
  }
  EXPECT_EQ(order, (QStringList{"_R1_A3", "_R1_A2", "_R1_A1"}));
}

TEST_F(GatherView, CellCommitsByQuantityClass) {
  addItem(QStringLiteral("Part"), QStringLiteral("_R1_P1"), item("06", "0601"));
  GatherData wall = item("03", "0301");
  wall.cAreaFormula = QStringLiteral("2*3");
  wall.dArea = 6;
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), wall);
  test::ScriptedUi ui;
  frmGatherView dlg;
  ASSERT_TRUE(dlg.setData(nullptr, QStringLiteral("_R1"), QStringLiteral("1F"), 101, QStringLiteral("事務室"), 0));
  SpreadGrid* g = dlg.spGather;
  ASSERT_EQ(g->maxRows(), 2);
  // The row of the count item is looked up instead of assumed; with two rows the other one is 3 -
  // count.
  const int count = g->text(1, 1) == QStringLiteral("建具") ? 1 : 2;
  const int area = 3 - count;
  ASSERT_EQ(g->text(1, count), QStringLiteral("建具"));

  // A count item keeps the result, not the formula: 3+2 is worked out to 5 and stored in nCount,
  // and both formula texts stay empty.
  EXPECT_TRUE(g->scriptSetCell(count, 8, QStringLiteral("3+2")));
  EXPECT_EQ(g->text(9, count), QStringLiteral("5"));
  GatherData d = record(QStringLiteral("_R1_P1"));
  EXPECT_EQ(d.nCount, 5);
  EXPECT_TRUE(d.cAreaFormula.isEmpty());
  EXPECT_TRUE(d.cLengFormula.isEmpty());

  // Out of a count's range, or not a formula: "err", nothing stored, the editor stays.
  for (const char* bad : {"40000", "-1", "3*("}) {
    SCOPED_TRACE(bad);
    // 40000 is beyond the 16 bits of nCount, which end at 32767, and -1 is below a count's range.
    // A refused input adds one beep, leaves the stored 5 and holds the editor open, so the loop
    // closes it before the next value.
    const int beeps = ui.beepCount();
    g->scriptSetCell(count, 8, QString::fromUtf8(bad));
    EXPECT_EQ(g->text(9, count), QStringLiteral("err"));
    EXPECT_TRUE(g->editMode());
    EXPECT_EQ(ui.beepCount(), beeps + 1);
    EXPECT_EQ(record(QStringLiteral("_R1_P1")).nCount, 5);
    g->setEditMode(false);
  }

  // Typing shows the value or "err" at once.
  dlg.spGather_Click(8, area);
  ASSERT_TRUE(g->editor());
  g->editor()->setText(QStringLiteral("3*("));
  EXPECT_EQ(g->text(9, area), QStringLiteral("err"));
  g->editor()->setText(QStringLiteral("2*3.5"));
  EXPECT_EQ(g->text(9, area), QStringLiteral("7.00"));
  EXPECT_TRUE(dlg.spGather_Enter(8, area));
  d = record(QStringLiteral("_R1_A1"));
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("2*3.5"));
  EXPECT_DOUBLE_EQ(d.dArea, 7);
  g->setEditMode(false);

  // A formula beyond 1024 characters is refused.
  EXPECT_FALSE(g->scriptSetCell(area, 8, QStringLiteral("1") + QStringLiteral("+0").repeated(512)) &&
               record(QStringLiteral("_R1_A1")).cAreaFormula.size() > 1024);
  EXPECT_EQ(record(QStringLiteral("_R1_A1")).cAreaFormula, QStringLiteral("2*3.5"));
  g->setEditMode(false);

  // Memo: 20 CP932 bytes, line breaks and TABs as blanks.
  EXPECT_TRUE(g->scriptSetCell(count, 7, QStringLiteral("あいうえおかきくけこさし")));
  EXPECT_EQ(record(QStringLiteral("_R1_P1")).cMemo, QStringLiteral("あいうえおかきくけこ"));
  EXPECT_TRUE(g->scriptSetCell(count, 7, QStringLiteral("a\tb")));
  EXPECT_EQ(record(QStringLiteral("_R1_P1")).cMemo, QStringLiteral("a b"));
}

// With no master row the formulas decide: an area formula gives area, a length formula length, and
// neither gives count. Gather_GetQtyKind on its own answers area for a finish without a row, which
// would show a length or count item with the wrong quantity.
TEST_F(GatherView, AFinishThatLeftTheMasterKeepsTheClassOfItsFormulas) {
  GatherData gone = item("01", "0199");
  gone.cAreaFormula = QStringLiteral("2*2");
  gone.dArea = 4;
  QString text;
  double value = 0;
  int n = 0;
  EXPECT_EQ(Gather_ItemQty(gone, text, value, n), kQtyArea);
  EXPECT_EQ(text, QStringLiteral("2*2"));
  gone.cAreaFormula.clear();
  gone.cLengFormula = QStringLiteral("1.5");
  EXPECT_EQ(Gather_ItemQty(gone, text, value, n), kQtyLength);
  gone.cLengFormula.clear();
  EXPECT_EQ(Gather_ItemQty(gone, text, value, n), kQtyCount);
}

TEST_F(GatherView, FinishChangeDialog) {
  test::ScriptedUi ui;
  {
    // Skirting with no height: refused with the message, the dialog stays.
    frmGatherChange dlg;
    // GetData answers 2 as long as no OK was accepted and 1 afterwards. The skirting height is
    // given as 0, so OK is refused with the message and the result stays at 2.
    ASSERT_TRUE(dlg.setData("1F", 101, "事務室", 0, 2400, 0, 0, 0, "02", "0201"));
    EXPECT_GT(dlg.cmbGather->count(), 5);
    EXPECT_EQ(dlg.imnCount->text(), QStringLiteral("1"));
    dlg.cmbGather_Click(dlg.cmbGather->findText(QStringLiteral("巾木")));
    dlg.spGather_Click(1, 1);
    ui.queueAnswer(vbOK, QStringLiteral("巾木の巾を入力して下さい"));
    dlg.cmdRet_Click(0);
    QString s, n, p, f;
    double c = 0, w = 0;
    EXPECT_EQ(dlg.GetData(s, n, c, w, p, f), 2);
  }
  {
    // Two rows of the floor part; the first finish group is chosen by a click on either of its rows.
    frmGatherChange dlg;
    ASSERT_TRUE(dlg.setData("1F", 101, "事務室", 2, 2400, 60, 0, 0, "01", "0101"));
    EXPECT_EQ(dlg.cmbGather->currentText(), QStringLiteral("床"));
    EXPECT_EQ(dlg.finishRows(), 3);
    EXPECT_EQ(dlg.spGather->colWidth(1), 10);
    EXPECT_TRUE(dlg.spGather->isColHidden(6));
    dlg.spGather_Click(1, 2);
    // The chosen row maps to the finish in the same place: row 2 of 床 is 0102. The changed room
    // name goes out with it in the one GetData call.
    EXPECT_EQ(dlg.chosenRow(), 2);
    dlg.imtRoom->setText(QStringLiteral("会議室"));
    dlg.cmdRet_Click(0);
    QString s, n, p, f;
    double c = 0, w = 0;
    ASSERT_EQ(dlg.GetData(s, n, c, w, p, f), 1);
    EXPECT_EQ(n, QStringLiteral("会議室"));
    EXPECT_EQ(p, QStringLiteral("01"));
    EXPECT_EQ(f, QStringLiteral("0102"));
  }
  {
    // An area item changed to a length finish asks first; Cancel keeps the dialog open.
    frmGatherChange dlg;
    ASSERT_TRUE(dlg.setData("1F", 101, "事務室", 1, 2400, 60, 0, 0, "01", "0101"));
    // 0101 is measured by area and 0201 by length, while the item keeps its formulas. After Cancel
    // the dialog still holds the choice, so a second OK asks again and then hands over 0201.
    dlg.cmbGather_Click(dlg.cmbGather->findText(QStringLiteral("巾木")));
    dlg.spGather_Click(1, 1);
    ui.queueAnswer(vbCancel, QStringLiteral("数量の種類が異なる仕上げに変更します。計算式は変更されません。よろしいですか？"));
    dlg.cmdRet_Click(0);
    QString s, n, p, f;
    double c = 0, w = 0;
    EXPECT_EQ(dlg.GetData(s, n, c, w, p, f), 2);
    ui.queueAnswer(vbOK);
    dlg.cmdRet_Click(0);
    ASSERT_EQ(dlg.GetData(s, n, c, w, p, f), 1);
    EXPECT_EQ(f, QStringLiteral("0201"));
  }
  {
    // A part code the master does not know: empty list and grid.
    frmGatherChange dlg;
    ASSERT_TRUE(dlg.setData("1F", 101, "事務室", 1, 2400, 60, 0, 0, "99", "9999"));
    EXPECT_EQ(dlg.cmbGather->count(), 0);
    EXPECT_EQ(dlg.finishRows(), 0);
  }
  {
    // An outer area: 外部名称, no floor box.
    frmGatherChange dlg;
    // The eighth argument tells the kind of area: 0 a room, 1 an outer area, 2 a misc area.
    // isHidden() gives a widget's own state, which can be read although the dialog is not on
    // screen.
    ASSERT_TRUE(dlg.setData("", 3, "外構", 1, 0, 0, 0, 1, "01", "0101"));
    EXPECT_EQ(dlg.lblName->text(), QStringLiteral("外部名称"));
    EXPECT_TRUE(dlg.imtStair->isHidden());
    EXPECT_FALSE(dlg.cmbGather->isHidden());
  }
  {
    // A misc area: the finishes without a part code, and they can be chosen.
    frmGatherChange dlg;
    ASSERT_TRUE(dlg.setData("", 4, "雑", 1, 0, 0, 0, 2, "", "9901"));
    EXPECT_EQ(dlg.lblName->text(), QStringLiteral("雑領域名称"));
    EXPECT_TRUE(dlg.cmbGather->isHidden());
    EXPECT_EQ(dlg.finishRows(), 2);
    // Row 2 of the misc finishes is 9902, a length finish, so the change from the area finish 9901
    // asks as well. The part code stays empty all the way through.
    dlg.spGather_Click(1, 2);
    ui.queueAnswer(vbOK);  // area to length
    dlg.cmdRet_Click(0);
    QString s, n, p, f;
    double c = 0, w = 0;
    ASSERT_EQ(dlg.GetData(s, n, c, w, p, f), 1);
    EXPECT_EQ(p, QString());
    EXPECT_EQ(f, QStringLiteral("9902"));
  }
}

// One change goes to two places: the name to the room's record and the finish to the item's. Both
// are read back from the plan, and the list has to show the new size 500角, so it must be refreshed
// after the change.
TEST_F(GatherView, ChangeWritesTheRoomAndTheItemBack) {
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), item("01", "0101"));
  test::ScriptedUi ui;
  // Queued first, as the change dialog opens inside cmdRet_Click(0). Cell [3,1] is row 3 of the
  // finishes, 0103.
  ui.queueDialog(QStringLiteral("frmGatherChange"))
      .set(QStringLiteral("imtRoom"), QStringLiteral("会議室"))
      .set(QStringLiteral("spGather[3,1]"), QString())
      .press(QStringLiteral("cmdRet_0"));
  frmGatherView dlg;
  ASSERT_TRUE(dlg.setData(nullptr, QStringLiteral("_R1"), QStringLiteral("1F"), 101, QStringLiteral("事務室"), 0));
  dlg.cmdRet_Click(0);
  EXPECT_EQ(record(QStringLiteral("_R1_A1")).cFinishCode, QStringLiteral("0103"));
  RoomData r;
  ASSERT_TRUE(IO_GetRoomData(plan, room_, r));
  EXPECT_EQ(r.cRoomName, QStringLiteral("会議室"));
  EXPECT_EQ(dlg.spGather->text(5, 1), QStringLiteral("500角"));
}

class GatherListCommand : public GatherView {
 protected:
  // Passes button 1, the left one. True from Eventaction means that the command has finished,
  // false that it waits for more.
  bool event(clsCmdGatherView& cmd, short id, const QString& text = QString(), double x = 0, double y = 0) {
    return cmd.Eventaction(nullptr, id, text, 0, 0, 1, x, y);
  }
};

TEST_F(GatherListCommand, DeleteAsksAndShowsTheListAgain) {
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), item("01", "0101"));
  test::ScriptedUi ui;
  clsCmdGatherView cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  // Dialogs and answers are queued in the order they come up: delete, Cancel, the list again,
  // delete, OK, the list again, close. Two message boxes at the end show that both deletions
  // asked.
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_2"));
  ui.queueAnswer(vbCancel, QStringLiteral("仕上げを削除します。よろしいですか？"));
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_2"));
  ui.queueAnswer(vbOK);
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(event(cmd, 3, QStringLiteral("_R1")));
  EXPECT_FALSE(cmd.bContinue);  // a room given as a key: no next room
  EXPECT_FALSE(plan.groupExists(QStringLiteral("_R1_A1")));
  ASSERT_EQ(ui.messageBoxes().size(), 2);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("確認メッセージ"));
}

TEST_F(GatherListCommand, PickAndKeys) {
  test::ScriptedUi ui;
  clsCmdGatherView cmd;
  cmd.Execute(nullptr);
  EXPECT_FALSE(event(cmd, 1, QString(), 8000, 8000));  // nothing hit
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_FALSE(event(cmd, 6));
  EXPECT_EQ(ui.beepCount(), 2);
  // (0, 2700) is a corner of the room's outline, so the button is the sole reason that nothing
  // opens.
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 2, 0, 2700));  // right button: ignored
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(event(cmd, 1, QString(), 1800, 2700));  // the room's top edge
  EXPECT_TRUE(cmd.bContinue);                          // next room
  EXPECT_TRUE(event(cmd, 999));
}

TEST_F(GatherListCommand, FormulaTextWithAndWithoutLeader) {
  GatherData floor = item("01", "0101");
  floor.cAreaFormula = QStringLiteral("3.60*2.70");
  floor.dArea = 9.72;
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), floor);
  // Height and frame of the text are taken from the drawing's system area: 250 arrives unchanged,
  // frame setting 2 arrives as frameType 4.
  SystemArea(plan).setInteger(VMP_SYSTEM_FORMULA_HEIGHT, 250);
  SystemArea(plan).setInteger(VMP_SYSTEM_FORMULA_FRAME, 2);
  // Collects the texts anew at each call, since the pointers lead into the plan's own records and
  // new ones are added between the checks.
  auto strings = [&] {
    std::vector<const cad::ElementRecord*> out;
    plan.forEachRecord([&](const cad::ElementRecord& r) {
      if (r.type() == cad::ElmType::String) out.push_back(&r);
    });
    return out;
  };
  test::ScriptedUi ui;
  clsCmdGatherView cmd;
  cmd.Execute(nullptr);
  // Enter before the first click places nothing.
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_1"));
  EXPECT_FALSE(event(cmd, 3, QStringLiteral("_R1")));
  EXPECT_EQ(cmd.formulaText(), QStringLiteral("床\r\n3.60*2.70=9.72"));
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_1"));
  EXPECT_FALSE(event(cmd, 3, QStringLiteral("\r")));
  EXPECT_TRUE(strings().empty());
  // One click and Enter: at that point, no leader.
  EXPECT_FALSE(event(cmd, 1, QString(), 1000, 1000));
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_1"));
  EXPECT_FALSE(event(cmd, 3, QStringLiteral("\r")));
  ASSERT_EQ(strings().size(), 1u);
  const auto& one = std::get<cad::StringGeom>(strings()[0]->geom);
  EXPECT_EQ(one.text, QStringLiteral("床\r\n3.60*2.70=9.72"));
  ASSERT_EQ(one.pts.size(), 1u);
  EXPECT_EQ(one.attr.position, 4);
  EXPECT_EQ(one.attr.frameType, 4);
  EXPECT_EQ(one.attr.height, 250);
  // Two clicks: with a leader.
  EXPECT_FALSE(event(cmd, 1, QString(), 1000, 2000));
  ui.queueDialog(QStringLiteral("frmGatherView")).press(QStringLiteral("cmdRet_4"));
  EXPECT_TRUE(event(cmd, 1, QString(), 2000, 1000));
  ASSERT_EQ(strings().size(), 2u);
  const auto& two = std::get<cad::StringGeom>(strings()[1]->geom);
  EXPECT_EQ(two.pts.size(), 2u);
  EXPECT_EQ(two.attr.position, 6);
  int layer = 0;
  bool a = false, b = false, c = false;
  ASSERT_TRUE(plan.GetLayerNameInfo(QStringLiteral("String"), layer, a, b, c));
  EXPECT_EQ(strings()[1]->layer, layer);
}

}  // namespace
}  // namespace qdmx
