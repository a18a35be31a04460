/*
 * Drives the real main window and its view window through grid commits, saving on close, wall
 * zoom, splitter layout, input events and cancelled loads. The plan and the elevation are two
 * drawings tied by group names: showGrid puts one record on the same group in both, a cell commit
 * goes in through the grid, and record() reads the result back. The closing tests depend on order:
 * UpdateElmInfo takes the baseline, an edit departs from it, the answers are queued in the order
 * the boxes appear, and then QueryUnload runs.
 */
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "cad/view/render_index.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "shell/frm_fixture.h"
#include "shell/frm_vert_view.h"
#include "support/qt_print.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_spread.h"
#include "core/tor_groups.h"
#include "widgets/spread_grid.h"

namespace qdmx::test {
namespace {

// A plan with the layer table, two decimals everywhere and one take-off item
// "_R1_A1"; the item's record also on a twin group in the elevation view.
struct VertViewFixture : MainWindowFixture {
  // These initialisers run before SetUp, so the base fixture's constructor must already have made
  // the main window and set both views in the context. The references stay bound to those controls
  // even if a test changes the context later.
  frmVertView* vv = main->VertView();
  cad::CadControl& plan = *ctx().CBView;
  cad::CadControl& elev = *ctx().CB;
  QTemporaryDir dir;

  // The line joins the group because that group is current while it is drawn. Clearing the current
  // group afterwards keeps later lines of a test out of the item.
  int32_t addItem(cad::CadDocument& doc, const QString& group, const GatherData& data) {
    doc.SetCurrentGroup(group);
    doc.AddLine(0, 0, 1000, 0);
    doc.SetCurrentGroup(QString());
    const int32_t ge = doc.groupElementNo(group);
    EXPECT_TRUE(IO_SetGatherData(doc, ge, data));
    return ge;
  }

  // Reads the stored record afresh on each call, so a test compares what a commit wrote and not a
  // copy held earlier. A failed read fails the test but still returns a default record.
  GatherData record(cad::CadDocument& doc, const QString& group = QStringLiteral("_R1_A1")) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(doc, doc.groupElementNo(group), d));
    return d;
  }

  void SetUp() override {
    Com_InitLayer(plan);
    for (short key : {VMP_SYSTEM_DEC_AREA, VMP_SYSTEM_DEC_AREA_CALC, VMP_SYSTEM_DEC_LENG, VMP_SYSTEM_DEC_LENG_CALC})
      plan.SetUserAreaInt(key, 2);
    // The trailing slash is needed because folder and file name are joined as plain text; the
    // closing tests then look for plan.VMP in this temporary folder.
    ctx().g_cDataFolder = dir.path() + "/";
    ctx().g_cFileName = QStringLiteral("plan.VMP");
  }

  // The development display with a grid of three rows: row 1 starts the
  // item, whose class its formulas give (no master: area 0, count 2). The
  // take-off's own routines are installed, as at start-up.
  void showGrid(short qtyClass) {
    // Class 0 gets a formula and its matching value, 4*3 = 12; another class gets only a count of
    // 1. The refusal tests rely on these as the values that must survive.
    GatherData item;
    item.cPartsCode = QStringLiteral("01");
    item.cFinishCode = QStringLiteral("001");
    if (qtyClass == 0) {
      item.cAreaFormula = QStringLiteral("4*3");
      item.dArea = 12;
    } else {
      item.nCount = 1;
    }
    // The same name and record go into both drawings. Without the elevation twin the tests could
    // not see whether a commit reaches both.
    addItem(plan, QStringLiteral("_R1_A1"), item);
    addItem(elev, QStringLiteral("_R1_A1"), item);
    Gather_Register();
    // Ties grid row 1 to the group. Row 2 has no entry, which is why its memo cell is expected to
    // be locked.
    Gather_RowTable() = GatherRowTable{{1}, {QStringLiteral("_R1_A1")}};
    SpreadGrid* g = vv->spGather;
    // Nine columns are needed because the tests use 7 for the memo, 8 for the formula and 9 for
    // the value.
    g->setMaxCols(9);
    g->setMaxRows(3);
    g->setText(1, 1, QStringLiteral("床"));
    vv->SetViewMode(1);
    vv->SetDevControlsVisible(true);
    main->resize(1200, 800);
    main->show();
    // Lets the pending show and resize events run, so the grid is laid out before a test opens a
    // cell editor.
    QApplication::processEvents();
  }
};

using VertView = VertViewFixture;

TEST_F(VertView, FormulaCommitStoresValueAndFormulaInBothViews) {
  showGrid(0);
  SpreadGrid* g = vv->spGather;
  // scriptSetCell takes row then column, while text, isLocked and spGather_Commit take column then
  // row. Here (1, 8) is the formula cell of row 1 and text(9, 1) is the value beside it.
  ASSERT_TRUE(g->scriptSetCell(1, 8, QStringLiteral("2*3*1.5")));
  EXPECT_EQ(g->text(9, 1), QStringLiteral("9.00"));
  EXPECT_EQ(record(plan).cAreaFormula, QStringLiteral("2*3*1.5"));
  EXPECT_DOUBLE_EQ(record(plan).dArea, 9.0);
  EXPECT_EQ(record(elev).cAreaFormula, QStringLiteral("2*3*1.5")) << "the elevation twin follows";
  EXPECT_EQ(main->prompt(), QStringLiteral("コマンドを選択してください。"));
  EXPECT_EQ(g->editor(), nullptr);
}

TEST_F(VertView, TheTwoViewsShareOneUndoHistory) {
  showGrid(0);
  // Opens the undo step after the items are drawn, so the undo below takes back the commit alone
  // and the records return to 4*3 instead of vanishing.
  plan.BeginCmd();
  ASSERT_TRUE(vv->spGather->scriptSetCell(1, 8, QStringLiteral("2*3*1.5")));
  // Undo is called on the elevation and redo on the plan, to show that either control moves both
  // drawings.
  ASSERT_TRUE(elev.Undo()) << "the commit wrote both views: one step";
  EXPECT_EQ(record(plan).cAreaFormula, QStringLiteral("4*3"));
  EXPECT_EQ(record(elev).cAreaFormula, QStringLiteral("4*3"));
  ASSERT_TRUE(plan.Redo());
  EXPECT_EQ(record(plan).cAreaFormula, QStringLiteral("2*3*1.5"));
  EXPECT_EQ(record(elev).cAreaFormula, QStringLiteral("2*3*1.5"));
}

TEST_F(VertView, FormulaThatDoesNotEvaluateIsRefused) {
  showGrid(0);
  SpreadGrid* g = vv->spGather;
  // The missing bracket makes the commit fail. The result is read from the cell, the open editor
  // and the record, which must still hold 4*3 and 12.
  g->scriptSetCell(1, 8, QStringLiteral("(2*3"));
  EXPECT_EQ(g->text(9, 1), QStringLiteral("err"));
  EXPECT_NE(g->editor(), nullptr) << "Enter keeps the editor open";
  EXPECT_EQ(record(plan).cAreaFormula, QStringLiteral("4*3")) << "nothing stored";
  EXPECT_DOUBLE_EQ(record(plan).dArea, 12.0);
  EXPECT_EQ(ui.beepCount(), 1);
  // Mended, the same editor commits.
  g->editor()->setText(QStringLiteral("(2*3)"));
  EXPECT_EQ(g->text(9, 1), QStringLiteral("6.00")) << "the value follows the typing";
  EXPECT_EQ(main->prompt(), QStringLiteral("Enter：計算式確定"));
  // Commits the open editor directly, column 8 of row 1. Until this call the 6.00 is only a
  // preview in the value cell.
  ASSERT_TRUE(vv->spGather_Commit(8, 1));
  EXPECT_DOUBLE_EQ(record(plan).dArea, 6.0);
}

TEST_F(VertView, CountCommitsAsTheTakeOffList) {
  showGrid(2);
  SpreadGrid* g = vv->spGather;
  ASSERT_TRUE(g->scriptSetCell(1, 8, QStringLiteral("2*2")));
  EXPECT_EQ(record(plan).nCount, 4);
  EXPECT_EQ(record(elev).nCount, 4);
  EXPECT_EQ(record(plan).cAreaFormula, QString()) << "a count stores no formula";
  EXPECT_EQ(record(plan).cLengFormula, QString());
  // Halves go to the even count, as in the list.
  ASSERT_TRUE(g->scriptSetCell(1, 8, QStringLiteral("5/2")));
  // 5/2 is 2.5 and becomes 2; rounding halves upwards would give 3.
  EXPECT_EQ(record(plan).nCount, 2);
  EXPECT_EQ(g->text(9, 1), QStringLiteral("2"));
  // Beyond what a count holds: refused, the editor stays.
  g->scriptSetCell(1, 8, QStringLiteral("40000"));
  EXPECT_NE(g->editor(), nullptr);
  EXPECT_EQ(g->text(9, 1), QStringLiteral("err"));
  EXPECT_EQ(record(plan).nCount, 2);
}

TEST_F(VertView, MemoIsCutToTwentyBytes) {
  showGrid(0);
  SpreadGrid* g = vv->spGather;
  // Eleven kana at two bytes each in the Japanese code page make 22 bytes, so the last one is
  // dropped and ten remain, exactly 20 bytes.
  ASSERT_TRUE(g->scriptSetCell(1, 7, QStringLiteral("あいうえおかきくけこさ")));
  EXPECT_EQ(record(plan).cMemo, QStringLiteral("あいうえおかきくけこ"));
  EXPECT_EQ(record(elev).cMemo, record(plan).cMemo) << "the twin keeps the same record";
  // TAB and line breaks would break the host's take-off file: blanks.
  g->setEditMode(false);
  ASSERT_TRUE(g->scriptSetCell(1, 7, QStringLiteral("a\tb\nc")));
  EXPECT_EQ(record(plan).cMemo, QStringLiteral("a b c"));
  // Memo and formula cells of a row that starts no item are locked.
  EXPECT_FALSE(g->scriptSetCell(2, 7, QStringLiteral("x")));
  EXPECT_TRUE(g->isLocked(7, 2));
}

TEST_F(VertView, RecordOnlyChangesCountAsChanges) {
  GatherData item;
  const int32_t ge = addItem(plan, QStringLiteral("_R1_A1"), item);
  // Takes the state that IsUpdated compares with. It is called again before each further edit, so
  // that every kind of change is shown to count by itself.
  vv->UpdateElmInfo();
  EXPECT_FALSE(vv->IsUpdated());
  plan.SetVisible(ge, false);  // the development view hides and shows again
  EXPECT_FALSE(vv->IsUpdated());
  item.cMemo = QStringLiteral("巾木");
  // No element is added or removed here, so comparing element counts alone would miss this change.
  IO_SetGatherData(plan, ge, item);
  EXPECT_TRUE(vv->IsUpdated());
  vv->UpdateElmInfo();
  plan.SetUserAreaInt(VMP_SYSTEM_DEC_AREA, 3);
  EXPECT_TRUE(vv->IsUpdated()) << "the drawing's own settings";
  vv->UpdateElmInfo();
  plan.AddLine(0, 0, 1, 1);
  EXPECT_TRUE(vv->IsUpdated());
}

TEST_F(VertView, CloseAsksOnlyWhenChanged) {
  vv->UpdateElmInfo();
  EXPECT_TRUE(vv->QueryUnload());
  EXPECT_TRUE(ui.messageBoxes().isEmpty());

  plan.AddLine(0, 0, 100, 0);
  // Answers must be queued before the call that opens the box. The text given here is what the box
  // is expected to show.
  ui.queueAnswer(vbCancel, QStringLiteral("現在の図面を保存しますか?"));
  EXPECT_FALSE(vv->QueryUnload());
  ui.queueAnswer(vbNo);
  EXPECT_TRUE(vv->QueryUnload());
  EXPECT_FALSE(QFile::exists(dir.filePath("plan.VMP")));

  // Through the main window: Cancel keeps the program open.
  main->show();
  // Answering No discarded nothing from the drawing, so the unsaved line is still there and
  // closing the main window asks again.
  ui.queueAnswer(vbCancel);
  main->close();
  EXPECT_TRUE(main->isVisible());
}

TEST_F(VertView, CloseWithSaveWritesTakeOffDataAfterAGoodSaveOnly) {
  vv->UpdateElmInfo();
  plan.AddLine(0, 0, 100, 0);
  QStringList calls;
  shellLinks().Gather_CalcFileOut = [&](VertViewIf*, cad::CadControl&) {
    calls << (QFile::exists(dir.filePath("plan.VMP")) ? QStringLiteral("after save") : QStringLiteral("no file"));
    return true;
  };
  ui.queueAnswer(vbYes);
  EXPECT_TRUE(vv->QueryUnload());
  EXPECT_EQ(calls, QStringList{"after save"});
  // Loading into a separate document checks the file itself, without touching the drawing in the
  // view.
  cad::CadDocument saved;
  ASSERT_TRUE(saved.LoadFile(dir.filePath("plan.VMP")));
  EXPECT_EQ(saved.elementCount(), plan.elementCount());

  // A save that fails says so, keeps the window, and writes no take-off data.
  calls.clear();
  // The folder does not exist, so the save fails. The first answer below is for the save question,
  // the second for the failure message.
  ctx().g_cDataFolder = dir.filePath("missing/folder/");
  ui.queueAnswer(vbYes);
  ui.queueAnswer(vbOK, QStringLiteral("図面の保存に失敗しました"));
  EXPECT_FALSE(vv->QueryUnload());
  EXPECT_TRUE(calls.isEmpty());

  // A failed take-off data file keeps the window open too.
  ctx().g_cDataFolder = dir.path() + "/";
  // The drawing can be saved again here; only the take-off data reports failure, and that alone
  // must stop the close.
  shellLinks().Gather_CalcFileOut = [](VertViewIf*, cad::CadControl&) { return false; };
  ui.queueAnswer(vbYes);
  ui.queueAnswer(vbOK, QStringLiteral("拾いデータ"));
  EXPECT_FALSE(vv->QueryUnload());
}

TEST_F(VertView, NewDrawingAsksForItsBaseDataBeforeSaving) {
  vv->UpdateElmInfo();
  plan.AddLine(0, 0, 100, 0);
  // An empty file name is what marks the drawing as new.
  ctx().g_cFileName.clear();
  ui.queueAnswer(vbYes);
  ui.queueAnswer(vbOK, QStringLiteral("基本情報"));
  EXPECT_FALSE(vv->QueryUnload()) << "no base data dialog linked: nothing can be saved";

  int asked = 0;
  shellLinks().IO_AskBaseDataForSave = [&](VertViewIf*) {
    ++asked;
    return false;  // the user cancels the base data
  };
  ui.queueAnswer(vbYes);
  EXPECT_FALSE(vv->QueryUnload());
  shellLinks().IO_AskBaseDataForSave = [&](VertViewIf*) {
    ++asked;
    // The base data step has to supply the file name, since the save that follows uses it.
    // Returning true with the name still empty would leave nothing to save under.
    ctx().g_cFileName = QStringLiteral("new.VMP");
    return true;
  };
  ui.queueAnswer(vbYes);
  EXPECT_TRUE(vv->QueryUnload());
  // The two linked attempts are counted; the first one, made before the link was set, is not.
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(QFile::exists(dir.filePath("new.VMP")));
}

TEST_F(VertView, SaveInTheDevelopmentDisplayReleasesTheDrawLock) {
  vv->UpdateElmInfo();
  plan.AddLine(0, 0, 100, 0);
  vv->SetViewMode(1);
  QStringList calls;
  shellLinks().Tor_DeleteWallNum = [&] { return calls << "walls", true; };
  shellLinks().Tor_SetRoomVisible = [&] { return calls << "visible", true; };
  ui.queueAnswer(vbYes);
  EXPECT_TRUE(vv->QueryUnload());
  EXPECT_EQ(calls, (QStringList{"walls", "visible"}));
  EXPECT_FALSE(plan.DrawLock());

  // Also when the save fails.
  plan.AddLine(0, 0, 200, 0);
  ctx().g_cDataFolder = dir.filePath("missing/");
  ui.queueAnswer(vbYes);
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(vv->QueryUnload());
  EXPECT_FALSE(plan.DrawLock());
}

TEST_F(VertView, WallZoomTakesOnlyTheDevelopedRoomsWalls) {
  main->resize(1200, 800);
  main->show();
  vv->SetViewMode(1);
  vv->SetDevControlsVisible(true);
  QApplication::processEvents();
  // Draws numbered walls for one group. Integer slot 0 of each line holds its wall number, which
  // need not match its place in the list.
  auto outline = [&](const QString& group, std::vector<std::array<double, 4>> lines, std::vector<int16_t> numbers) {
    plan.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
    plan.SetCurrentGroup(group);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int32_t e = plan.AddLine(lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
      plan.SetElmUserAreaInt(e, 0, numbers[i]);
    }
    plan.SetCurrentGroup(QString());
  };
  // The first four lines enclose a room of 4000 by 3000. The fifth belongs to the same group but
  // carries number 9 and lies apart at y 6000, so it is no wall of the development.
  outline("_R1", {{0, 0, 4000, 0}, {4000, 0, 4000, 3000}, {4000, 3000, 0, 3000}, {0, 3000, 0, 0}, {0, 6000, 4000, 6000}},
          {1, 2, 3, 4, 9});
  outline("_R2", {{8000, 0, 8000, 3000}}, {1});
  plan.SetViewArea(-1000, -1000, 15000, 8000);
  // The positions are running sums of the wall lengths 4000, 3000, 4000 and 3000, so wall 2 spans
  // 4000 to 7000 in the elevation. The height is 2400.
  vv->SetWallData({}, 0, {0, 4000, 7000, 11000, 14000}, 4, 2400, QStringLiteral("_R1"));

  elev.SetViewArea(0, 0, 1000, 1000);
  double a[4];
  // Sorts the corners, so the checks do not depend on which one the view reports first.
  auto area = [&] {
    elev.GetViewArea(a[0], a[1], a[2], a[3]);
    return std::array<double, 4>{std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]), std::max(a[1], a[3])};
  };
  const auto before = area();
  // Three points that must not zoom: a wall of the other room, the line numbered 9, and the empty
  // middle of the room.
  for (auto [x, y] : {std::pair{8000.0, 1500.0}, {2000.0, 6000.0}, {2000.0, 1500.0}}) {
    vv->MoveSelectPosition(x, y);
    EXPECT_EQ(area(), before) << x << "," << y;
  }
  vv->MoveSelectPosition(4000, 1500);
  const auto z = area();
  // Wall 2 must be visible with 200 to spare on each side: 3800 to 7200 across and -200 to 2600
  // up, with half a unit allowed for rounding.
  EXPECT_LE(z[0], 3800.5);
  EXPECT_GE(z[2], 7199.5);
  EXPECT_LE(z[1], -199.5);
  EXPECT_GE(z[3], 2599.5);
  EXPECT_LT(z[2] - z[0], 6000) << "zoomed to wall 2, not the whole development";
}

TEST_F(VertView, LayoutOfBothDisplays) {
  main->resize(1200, 800);
  main->show();
  QApplication::processEvents();
  const QRect inPlan(vv->CBViewWidget->mapTo(vv, QPoint(0, 0)), vv->CBViewWidget->size());
  EXPECT_LE(std::abs(inPlan.left()), 1);
  EXPECT_LE(std::abs(inPlan.top()), 1);
  EXPECT_LE(std::abs(inPlan.width() - vv->width()), 1);
  EXPECT_LE(std::abs(inPlan.height() - vv->height()), 1);
  EXPECT_FALSE(vv->spGather->isVisible());

  vv->SetViewMode(1);
  vv->SetDevControlsVisible(true);
  // Splitter positions are in twips, 15 to the pixel. A width of 1200 pixels would be 18000 twips,
  // with the vertical bar at 6000.
  const int W = vv->width() * 15, H = vv->height() * 15;
  EXPECT_NEAR(vv->splitXTwips(), W / 3.0, 1);
  EXPECT_NEAR(vv->splitYTwips(), H * 2.0 / 3.0, 1);
  EXPECT_TRUE(vv->spGather->isVisible());
  // The elevation pane and the finish grid both reach the window's right edge,
  // the grid lies below the horizontal bar.
  EXPECT_LE(std::abs(vv->fraVert->geometry().right() - vv->fraGather->geometry().right()), 1);
  // QRect::right() is one less than left plus width, hence the 1 added before comparing with the
  // window's width.
  EXPECT_LE(std::abs(vv->fraGather->geometry().right() + 1 - vv->width()), 1);
  EXPECT_GE(vv->fraGather->y(), vv->ImgSplitter2->geometry().bottom());

  // Dragging the vertical splitter far left stops 500 twips from the edge.
  QFrame* bar = vv->imgSplitter;
  const QPointF inBar(1, 5);
  QMouseEvent press(QEvent::MouseButtonPress, inBar, bar->mapToGlobal(inBar), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
  // Event positions are relative to the bar, so this is x 6 in its parent. As the bar was gripped
  // at x 1, its left edge would go to pixel 5, or 75 twips, well below the limit of 500.
  const QPointF far(-bar->x() + 7 - 1, 5);
  QMouseEvent move(QEvent::MouseMove, far, bar->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, far, bar->mapToGlobal(far), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &release);
  // 500 twips is not a whole number of pixels, so one pixel, 15 twips, is allowed.
  EXPECT_NEAR(vv->splitXTwips(), 500, 15);
  EXPECT_FALSE(vv->picSplitter->isVisible());
}

TEST_F(VertView, ViewEventsReachTheCommand) {
  Cmd_Execute(12);
  Cmd_SetMouseEvent(1);
  // Empties the log of whatever starting the command wrote, so the comparison below sees the view
  // events alone.
  commands.take();
  plan.inputButtonDown(1, {10, 20}, 0);
  plan.inputButtonDown(1, {10, 20}, 1);  // Shift alone sends nothing
  elev.inputButtonUp(2, {30, 40}, 0);
  EXPECT_EQ(commands.take(), (QStringList{"event clsCmdRoomDataSetIn 1 0 1 10 20",
                                          "event clsCmdRoomDataSetIn 2 0 2 30 40"}));
  // Typed number on the plan view: "A", digits, Enter.
  for (int c : {'A', '2', '4'}) plan.inputKeyPress(c);
  plan.inputKeyPress(13);
  // The keys arrive as a single event carrying 24, not as one event per digit.
  EXPECT_EQ(commands.take(), QStringList{"event clsCmdRoomDataSetIn 4 24 0 0 0"});
  Cmd_SetMouseEvent(0);
  Cmd_CancelAll();
}

TEST_F(VertView, RightDragPansOnlyBeyondOneUnit) {
  main->resize(1200, 800);
  main->show();
  QApplication::processEvents();
  plan.SetViewArea(0, 0, 10000, 8000);
  double before[4], after[4];
  plan.GetViewArea(before[0], before[1], before[2], before[3]);
  plan.inputButtonDown(2, {5000, 4000}, 0);
  plan.inputButtonUp(2, {5000.5, 4000.5}, 0);  // |dx| + |dy| = 1
  plan.GetViewArea(after[0], after[1], after[2], after[3]);
  // Exact equality: a movement of exactly 1 must leave the view area untouched.
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
  plan.inputButtonDown(2, {5000, 4000}, 0);
  plan.inputButtonUp(2, {6000, 4000}, 0);
  plan.GetViewArea(after[0], after[1], after[2], after[3]);
  // Only the size of the shift is checked, not its direction.
  EXPECT_NEAR(std::abs(after[0] - before[0]), 1000, 1);
}

// The progress window's cancel button stops a long load while it reads (no
// report after the press but the closing 100), and the drawing stays as it was.
TEST_F(VertView, ProgressWindowCancelStopsTheLoadAndKeepsTheDrawing) {
  cad::CadControl src;
  for (int i = 0; i < 20000; ++i) src.AddLine(i, 0, i, 100);
  const QString dxf = dir.filePath(QStringLiteral("big.dxf"));
  const QString vmp = dir.filePath(QStringLiteral("big.VMP"));
  ASSERT_TRUE(src.SaveDXFFile(dxf));
  ASSERT_TRUE(src.SaveFile(vmp));
  plan.AddLine(0, 0, 10, 10);
  // Count, last element number and render index are all noted, since a load that was only partly
  // undone could leave any one of them changed.
  const int count = plan.elementCount();
  const int32_t last = plan.lastElmNo();
  const size_t indexed = plan.renderIndex().size();
  struct Case {
    const char* name;
    std::function<bool(QString&)> load;
  } cases[] = {
      {"dxf", [&](QString& why) { return plan.LoadDXFFile(dxf, &why); }},
      {"native", [&](QString& why) {
         const bool ok = plan.LoadFile(vmp);
         why = plan.LastFileError();
         return ok;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> seen;
    auto conn = QObject::connect(&plan, &cad::CadControl::OnProgress, [&](int p, int&) { seen.push_back(p); });
    ui.queueProgressCancel(1);  // at the first report of the read itself
    QString why;
    bool ok = true;
    {
      // The status window must exist during the load to receive the press, and its cancelled state
      // has to be read before this scope ends.
      StatusWindowScope status;
      ok = c.load(why);
      ASSERT_NE(frmStatus_Instance(), nullptr);
      EXPECT_TRUE(frmStatus_Instance()->cancelled());
    }
    // The slot writes to a vector that lives for one pass of the loop, so it must be disconnected
    // before the next load reports progress.
    QObject::disconnect(conn);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(why.endsWith(QStringLiteral("the load was cancelled"))) << why.toStdString();
    // Finds the report at which the button was pressed, passing over any opening 0. The assertion
    // after it guards the dereference.
    const auto pressed = std::find_if(seen.begin(), seen.end(), [](int p) { return p >= 1; });
    ASSERT_NE(pressed, seen.end());
    EXPECT_LT(*pressed, 50) << "pressed while the file was read";
    EXPECT_TRUE(std::all_of(pressed + 1, seen.end(), [](int p) { return p == 100; }));
    EXPECT_EQ(plan.elementCount(), count);
    EXPECT_EQ(plan.lastElmNo(), last);
    EXPECT_EQ(plan.renderIndex().size(), indexed);
  }
  // without a press the window answers no cancel and the load goes through
  {
    StatusWindowScope status;
    EXPECT_TRUE(plan.LoadDXFFile(dxf));
  }
  // The DXF elements are added to those already in the drawing; they do not replace them.
  EXPECT_EQ(plan.elementCount(), count + 20000);
}

}  // namespace
}  // namespace qdmx::test
