/*
 * Exercises SpreadGrid as a table addressed by column and row from 1, with headers at 0, and
 * checks locking, editing, check cells, focus and key reports. Most tests shape the grid with
 * layOut(), then act through scriptSetCell(), the open editor or key events. Events writes the
 * grid's signals into one list, so a test can check their order as well as their presence.
 * Handlers connected by the tests play the part of a dialog: they shorten text, lock a cell or
 * keep the editor open while the grid is still processing the input.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/scripted_ui.h"
#include "typing.h"
#include "platform/cp932.h"
#include "widgets/spread_grid.h"

using namespace qdmx;

namespace {

// The hex value in the trailing comment runs blue, green, red, the reverse of the QColor
// arguments.
const QColor kLocked(0xFF, 0xFF, 0xC0);  // &HC0FFFF

// The take-off list's layout in small: memo (7) and formula (8) editable,
// the rest locked and coloured, the value (9) a number cell.
void layOut(SpreadGrid& g, int rows) {
  g.setMaxCols(10);
  g.setMaxRows(rows);
  const char* heads[] = {"部位", "仕上", "場所", "材料", "規格", "単位", "メモ", "増減式", "行計", ""};
  // Row 0 is the header row, so the headings go in through the ordinary setText().
  for (int c = 1; c <= 10; ++c) g.setText(c, 0, heads[c - 1]);
  for (int c : {1, 2, 3, 4, 5, 6, 9}) {
    g.setColLocked(c, true);
    g.setColBackColor(c, kLocked);
  }
  // The 2 is the number of decimals: 8.6449 is shown as 8.64.
  g.setColCellType(9, SpreadGrid::NumberCell, 2);
  g.setColHidden(10, true);
}

// One list for all signals keeps their relative order. Entries name the column before the row, so
// "leave 1,1>7,1" is a move from column 1 to column 7 in row 1. The lambdas capture this, so an
// Events must not be copied or moved once watch() has run.
struct Events {
  QStringList lines;
  void watch(SpreadGrid& g) {
    QObject::connect(&g, &SpreadGrid::clicked, [this](int c, int r) { lines << QString("click %1,%2").arg(c).arg(r); });
    QObject::connect(&g, &SpreadGrid::leaveCell, [this](int c, int r, int nc, int nr) {
      lines << QString("leave %1,%2>%3,%4").arg(c).arg(r).arg(nc).arg(nr);
    });
    QObject::connect(&g, &SpreadGrid::editChange, [this](int c, int r) { lines << QString("edit %1,%2").arg(c).arg(r); });
    QObject::connect(&g, &SpreadGrid::enterPressed, [this](int c, int r) { lines << QString("enter %1,%2").arg(c).arg(r); });
    QObject::connect(&g, &SpreadGrid::changed, [this](int c, int r) { lines << QString("changed %1,%2").arg(c).arg(r); });
    QObject::connect(&g, &SpreadGrid::checkToggled,
                     [this](int c, int r, bool on) { lines << QString("check %1,%2=%3").arg(c).arg(r).arg(on); });
  }
};

}  // namespace

TEST(SpreadGrid, AddressesCellsFromOneWithHeadersAtZero) {
  SpreadGrid g("spGather");
  layOut(g, 3);
  EXPECT_EQ(g.objectName(), "spGather");
  EXPECT_EQ(g.maxCols(), 10);
  EXPECT_EQ(g.maxRows(), 3);
  g.setText(8, 2, "3.6*2.4");
  // item() is the Qt table's own access, row first and counted from 0, so column 8, row 2 is
  // item(1, 7).
  ASSERT_NE(g.item(1, 7), nullptr);
  EXPECT_EQ(g.item(1, 7)->text(), "3.6*2.4");
  EXPECT_EQ(g.text(8, 2), "3.6*2.4");
  EXPECT_EQ(g.text(7, 0), "メモ");
  EXPECT_EQ(g.horizontalHeaderItem(6)->text(), "メモ");
  g.setText(0, 1, "1");
  EXPECT_EQ(g.text(0, 1), "1");
  EXPECT_EQ(g.text(99, 1), "");
  g.setText(99, 1, "x");  // outside: ignored, no crash

  g.setValue(9, 1, 8.6449);
  EXPECT_EQ(g.text(9, 1), "8.64");
  // The number cell keeps the rounded figure; the digits beyond its two decimals are gone on
  // reading back.
  EXPECT_DOUBLE_EQ(g.value(9, 1), 8.64);

  g.setColWidth(7, 10);
  g.setColWidth(8, 32);
  // Widths are set in a unit other than pixels, so only the ratio is checked: 32 to 10 is a little
  // over three, and the 20 pixels allow for padding and rounding.
  EXPECT_GT(g.columnWidth(7), 3 * g.columnWidth(6) - 20);
  EXPECT_NEAR(g.colWidth(8), 32, 0.5);
  EXPECT_TRUE(g.isColHidden(10));
  // Width 0 hides a column, here the row headers.
  g.setColWidth(0, 0);
  EXPECT_TRUE(g.isColHidden(0));
}

TEST(SpreadGrid, ColumnSettingsHoldForRowsAddedLaterAndSurviveClearing) {
  SpreadGrid g;
  layOut(g, 2);
  // Grows the grid from 2 rows after the columns were set up; row 1000 has to take lock, colour
  // and cell type from its column.
  g.setMaxRows(1000);
  EXPECT_TRUE(g.isLocked(1, 1000));
  EXPECT_EQ(g.backColor(9, 1000), kLocked);
  EXPECT_FALSE(g.isLocked(8, 1000));
  EXPECT_EQ(g.cellType(9, 1000), SpreadGrid::NumberCell);

  g.setText(2, 5, "ﾌﾛｰﾘﾝｸﾞ");
  g.setText(7, 5, "メモ");
  g.setLocked(7, 5, true);
  g.setBorderBottom(3, 5, true);
  // Removes the text only. Locks, colours and borders stay, whether set for the column or for a
  // single cell such as 7,5.
  g.clearData();
  EXPECT_EQ(g.text(2, 5), "");
  EXPECT_EQ(g.text(7, 5), "");
  EXPECT_TRUE(g.isLocked(7, 5));
  EXPECT_TRUE(g.isLocked(2, 5));
  EXPECT_EQ(g.backColor(2, 5), kLocked);
  EXPECT_TRUE(g.hasBorderBottom(3, 5));

  // Locks the whole grid on top of the column settings, including column 8, which has no lock of
  // its own, and rows added afterwards.
  g.setGridLocked(true);
  EXPECT_TRUE(g.isLocked(8, 1));
  g.setMaxRows(1001);
  EXPECT_TRUE(g.isLocked(8, 1001));
}

TEST(SpreadGrid, LockedCellsRefuseEditing) {
  SpreadGrid g;
  layOut(g, 3);
  g.show();
  g.setText(9, 1, "12.5");
  // scriptSetCell() takes row before column, the opposite of text() and setText(): this is column
  // 9, row 1.
  EXPECT_FALSE(g.scriptSetCell(1, 9, "99"));
  EXPECT_EQ(g.text(9, 1), "12.5");
  g.setActiveCell(9, 1);
  g.setEditMode(true);
  EXPECT_FALSE(g.editMode());
  EXPECT_EQ(g.item(0, 8)->flags() & Qt::ItemIsEditable, Qt::NoItemFlags);

  // A handler may lock a cell the moment it is entered: typing into it is refused.
  QObject::connect(&g, &SpreadGrid::clicked, &g, [&g](int c, int r) {
    // The script enters the cell before it types, so this lock is in place by the time an editor
    // would open.
    if (c == 7 && r == 2) g.setLocked(c, r, true);
  });
  EXPECT_FALSE(g.scriptSetCell(2, 7, "メモ"));
  EXPECT_EQ(g.text(7, 2), "");
  // Row 0 is the header and row 4 lies past the last of three rows; neither can be typed into.
  EXPECT_FALSE(g.scriptSetCell(0, 7, "x"));
  EXPECT_FALSE(g.scriptSetCell(4, 7, "x"));
}

TEST(SpreadGrid, EditingRaisesTheCellEventsInOrder) {
  SpreadGrid g;
  layOut(g, 3);
  g.show();
  Events ev;
  ev.watch(g);
  // The memo rule of the lists: the text is cut to 20 CP932 bytes while typed.
  QObject::connect(&g, &SpreadGrid::editChange, &g, [&g](int c, int r) {
    // During editing text() gives the editor's content and setText() replaces it. The 13
    // full-width characters make 26 bytes, so three are chopped to reach 20.
    QString t = g.text(c, r);
    while (cp932Length(t) > 20) t.chop(1);
    if (t != g.text(c, r)) g.setText(c, r, t);
  });
  g.setActiveCell(1, 1);
  // Drops what the move to 1,1 raised, so the list starts with the scripted entry.
  ev.lines.clear();
  ASSERT_TRUE(g.scriptSetCell(1, 7, "十二文字の全角で書いたメモ"));
  EXPECT_EQ(g.text(7, 1), "十二文字の全角で書い");
  EXPECT_FALSE(g.editMode());
  // A single edit entry shows that the handler's own setText() raises no second one. The change is
  // reported last, after Enter.
  EXPECT_EQ(ev.lines, QStringList({"leave 1,1>7,1", "click 7,1", "edit 7,1", "enter 7,1", "changed 7,1"}));
}

TEST(SpreadGrid, EnterHandlerCanKeepTheEditorOpen) {
  SpreadGrid g;
  layOut(g, 3);
  g.show();
  Events ev;
  ev.watch(g);
  // A formula that does not evaluate is refused: "err" in the value cell, editor stays.
  QObject::connect(&g, &SpreadGrid::enterPressed, &g, [&g](int c, int r) {
    if (c != 8) return;
    // "(3.6+1.2*2" has one opening and no closing bracket, so it is refused. Column 9 is locked,
    // but that stops typing only; the program can still write "err" there.
    if (g.text(8, r).count('(') != g.text(8, r).count(')')) {
      g.setText(9, r, "err");
      g.keepEditing();
    }
  });
  // True although the entry was refused: the result tells that the text could be typed, not that
  // it was stored.
  ASSERT_TRUE(g.scriptSetCell(2, 8, "(3.6+1.2*2"));
  EXPECT_TRUE(g.editMode());
  EXPECT_EQ(g.text(9, 2), "err");
  EXPECT_EQ(g.text(8, 2), "(3.6+1.2*2") << "the editor's text while editing";
  // A cell never written may have no item at all, which counts as empty here.
  EXPECT_EQ(g.item(1, 7) ? g.item(1, 7)->text() : QString(), "") << "not yet stored";

  g.editor()->setText("(3.6+1.2)*2");
  // The handler is still connected; the brackets now match, so it does not call keepEditing() and
  // the text is stored.
  test::pressKey(g.editor(), Qt::Key_Return);
  EXPECT_FALSE(g.editMode());
  EXPECT_EQ(g.item(1, 7)->text(), "(3.6+1.2)*2");
  EXPECT_TRUE(ev.lines.contains("changed 8,2"));

  // Edit mode switched by the program commits too.
  g.setColInputMethod(8, false);
  g.setActiveCell(8, 3);
  g.setEditMode(true);
  ASSERT_TRUE(g.editMode());
  EXPECT_FALSE(g.editor()->testAttribute(Qt::WA_InputMethodEnabled)) << "formula column: input method off";
  g.setEditMode(false);
  g.setActiveCell(7, 3);
  g.setEditMode(true);
  ASSERT_TRUE(g.editMode());
  // The setting belongs to column 8 alone, so the editor in column 7 must have the input method on
  // again.
  EXPECT_TRUE(g.editor()->testAttribute(Qt::WA_InputMethodEnabled));
  g.editor()->setText("追加");
  g.setEditMode(false);
  EXPECT_EQ(g.item(2, 6)->text(), "追加");
}

TEST(SpreadGrid, CheckCellsAndFocusLoss) {
  QWidget win;
  auto* lay = new QVBoxLayout(&win);
  auto* g = new SpreadGrid("spView");
  auto* other = new QLineEdit;
  lay->addWidget(g);
  lay->addWidget(other);
  g->setMaxCols(10);
  g->setMaxRows(2);
  g->setColCellType(10, SpreadGrid::CheckCell);
  win.show();
  win.activateWindow();
  QApplication::processEvents();

  Events ev;
  ev.watch(*g);
  g->setChecked(10, 1, true);  // the program's own setting raises nothing
  EXPECT_EQ(g->text(10, 1), "1");
  // Entering "1" ticks the box as a user would and is reported, unlike setChecked() above.
  ASSERT_TRUE(g->scriptSetCell(2, 10, "1"));
  EXPECT_TRUE(g->isChecked(10, 2));
  EXPECT_TRUE(ev.lines.contains("check 10,2=1"));
  EXPECT_FALSE(ev.lines.contains("check 10,1=1"));

  int lost = 0;
  QObject::connect(g, &SpreadGrid::focusLost, [&] { ++lost; });
  g->setActiveCell(5, 1);
  g->setEditMode(true);
  ASSERT_TRUE(g->editMode());
  g->editor()->setText("途中");
  other->setFocus();
  QApplication::processEvents();
  // Counted since before the editor opened: passing the focus from grid to editor is no loss, only
  // leaving both is.
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(g->editMode());
  EXPECT_EQ(g->text(5, 1), "途中") << "leaving the grid keeps what was typed";

  g->selectRows(2, 1);
  // The ends were given in reverse, yet the rows come back ascending.
  EXPECT_EQ(g->selectedRows(), QList<int>({1, 2}));
}

TEST(SpreadGrid, ScriptedDialogFillsGridCellsByName) {
  QDialog dlg;
  dlg.setObjectName("frmGatherView");
  auto* lay = new QVBoxLayout(&dlg);
  auto* g = new SpreadGrid("vaSpread", &dlg);
  layOut(*g, 2);
  auto* ok = new QPushButton("閉じる", &dlg);
  ok->setObjectName("cmdRet4");
  lay->addWidget(g);
  lay->addWidget(ok);
  QString stored;
  // Reads the cell inside the handler, so the new text has to be stored before changed is emitted.
  QObject::connect(g, &SpreadGrid::changed, [&](int c, int r) { stored = g->text(c, r); });
  QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);

  test::ScriptedUi ui;
  // The brackets hold row, then column, as in scriptSetCell(): row 1, column 8.
  ui.queueDialog("frmGatherView").set("vaSpread[1,8]", "3+2").press("cmdRet4");
  EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
  EXPECT_EQ(stored, "3+2");
}

TEST(SpreadGrid, ArrowKeysAreReportedOnceAndMoveTheActiveCell) {
  SpreadGrid g;
  layOut(g, 3);
  g.show();
  g.activateWindow();
  QApplication::processEvents();
  QList<int> keys;
  QObject::connect(&g, &SpreadGrid::keyDown, [&](int key, Qt::KeyboardModifiers) { keys << key; });
  g.setFocus();
  g.setActiveCell(7, 1);
  g.setEditMode(true);
  ASSERT_TRUE(g.editMode());
  g.editor()->setFocus();
  // The key goes to the editor, but the grid has to report it, once only, and move down a row.
  test::pressKey(g.editor(), Qt::Key_Down);
  EXPECT_EQ(keys, QList<int>({Qt::Key_Down}));
  EXPECT_EQ(g.activeRow(), 2);
  // Sent to the grid itself this time; the list keeps growing, so one further entry means one
  // report.
  test::pressKey(&g, Qt::Key_Up);
  EXPECT_EQ(keys, QList<int>({Qt::Key_Down, Qt::Key_Up}));
  EXPECT_EQ(g.activeRow(), 1);
}
