/*
 * Drives the main window and its helpers in tests and compares the outcome with literal captions,
 * command log lines, panel texts and visibility flags. The common path is to trigger a button or
 * menu item, fetch the recorded log with take(), and match its lines in order. The command stack,
 * the program context and the shell links are shared state, so steps are separated by
 * Cmd_CancelAll and take(), in that order, to keep leftover entries out of the next check. Later
 * tests cover the read-outs, the progress window and start-up; the last one sets up its own
 * context because no main window may exist there.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "cad/view/cad_control.h"
#include "platform/single_instance.h"
#include "platform/ui_script_host.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "shell/frm_vert_view.h"
#include "shell/main_startup.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"
#include "shell/frm_fixture.h"
#include "support/qt_print.h"

namespace qdmx::test {
namespace {

using Main_ = MainWindowFixture;

// Puts a waiting interrupting command (zoom in) on the stack first, so that
// a cancel-all shows in the log.
QStringList clickWithRunning(frmMain& w, RecordingCommands& rec, int index) {
  // Clears whatever the previous call left running. The lines logged by this cancel and by
  // starting code 46 are thrown away with take(), so the returned list holds just what the click
  // itself caused.
  Cmd_CancelAll();
  Cmd_Execute(46);
  rec.take();
  w.cmdButton(index)->click();
  return rec.take();
}

// A row's log shows how its button treats a running command. For button 18 the zoom is cancelled
// first and then clsCmdSave starts, giving two lines; buttons 16 and 17 give one line, because
// they leave the running zoom in place.
TEST_F(Main_, ToolbarButtonsPassTheirCodes) {
  struct Row {
    int index;
    const char* caption;
    QStringList log;
  };
  // The cancel line of the command that clickWithRunning starts with code 46.
  const QString zoomCancel = QStringLiteral("cancel clsCmdZoomIn");
  const std::vector<Row> rows = {
      {18, "図面保存", {zoomCancel, "exec clsCmdSave"}},
      {12, "環境設定", {zoomCancel, "exec clsCmdEnvironment property"}},
      {1, "縮尺補正", {zoomCancel, "exec clsCmdScale"}},
      {0, "基本情報", {zoomCancel, "exec clsCmdFileData"}},
      {19, "画像回転", {zoomCancel, "exec clsCmdImageRotate"}},
      {2, "内部部屋定義", {zoomCancel, "exec clsCmdRoomDataSetIn"}},
      {3, "外部領域定義", {zoomCancel, "exec clsCmdRoomDataSetOut"}},
      {4, "雑領域 定義", {zoomCancel, "exec clsCmdRoomDataSetCoarse"}},
      {10, "部屋一覧", {zoomCancel, "exec clsCmdRoomList"}},
      // Interrupting commands: only the button's cancel-all ends the one below.
      {5, "部屋情報", {zoomCancel, "exec clsCmdRoomDataEdit"}},
      {6, "部屋増減", {zoomCancel, "exec clsCmdPlusMinus"}},
      {7, "部屋削除", {zoomCancel, "exec clsCmdRoomDelete"}},
      {8, "拾い一覧", {zoomCancel, "exec clsCmdGatherView"}},
      {9, "拾い設定", {zoomCancel, "exec clsCmdGatherMsr"}},
      {11, "建具", {zoomCancel, "exec clsCmdFitsAddPlane"}},
      {100, "展開画面表示", {zoomCancel, "exec clsCmdModeChange"}},
      {15, "全表示", {zoomCancel, "exec clsCmdZoomFit"}},
      {16, "拡大", {"exec clsCmdZoomIn"}},
      {17, "縮小", {"exec clsCmdZoomOut"}},
  };
  for (const Row& r : rows) {
    // Has to stop the test on null, since the following checks dereference the button.
    ASSERT_NE(main->cmdButton(r.index), nullptr) << r.index;
    EXPECT_EQ(main->cmdButton(r.index)->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(clickWithRunning(*main, commands, r.index), r.log) << r.caption;
  }
  // The zoom commands interrupt: a running command stays below them.
  Cmd_CancelAll();
  // Code 12 starts clsCmdRoomDataSetIn. With it on the stack, the zoom click must add an entry
  // without a cancel line: one running command plus the zoom gives a count of 2.
  Cmd_Execute(12);
  commands.take();
  main->cmdButton(16)->click();
  EXPECT_EQ(commands.take(), QStringList{"exec clsCmdZoomIn"});
  EXPECT_EQ(Cmd_GetCount(), 2);
  Cmd_CancelAll();
}

// Several controls start the same command class, so the log cannot always tell them apart. This
// test also looks at the mode passed through the shell link and switches the display and drawing
// modes to see which class or suffix comes out.
TEST_F(Main_, TakeOffAndFittingButtonsFollowTheModes) {
  QList<short> modes;
  // Records the modes in a local list held by reference, so the link must not be called after this
  // test has returned.
  shellLinks().Gather_SetElvMode = [&modes](short m) { modes << m; };
  main->cmdButton(9)->click();
  main->menuItem("mnuGatherElv")->trigger();
  main->menuItem("mnuGatherSet")->trigger();
  // The button passes 0, mnuGatherElv passes 1 and mnuGatherSet passes 0. The list is the sole
  // evidence of the difference, as the three log the same class.
  EXPECT_EQ(modes, (QList<short>{0, 1, 0}));
  // Three triggers give five lines: the first finds an empty stack, and the other two cancel their
  // predecessor before starting.
  EXPECT_EQ(commands.take(), (QStringList{"exec clsCmdGatherMsr", "cancel clsCmdGatherMsr", "exec clsCmdGatherMsr",
                                          "cancel clsCmdGatherMsr", "exec clsCmdGatherMsr"}));
  Cmd_CancelAll();
  commands.take();

  // Development display: button and menu item alike place on a plan wall.
  main->VertView()->SetViewMode(1);
  // The getter reports the development display as -1, not as the 1 passed to SetViewMode. The
  // checks below mean nothing in another display, hence the hard stop.
  ASSERT_EQ(Tor_GetViewMode(), -1);
  main->cmdButton(11)->click();
  main->menuItem("mnuFitsPlan")->trigger();
  main->menuItem("mnuBeam")->trigger();
  EXPECT_EQ(commands.take(), (QStringList{"exec clsCmdFitsAddPlane", "cancel clsCmdFitsAddPlane",
                                          "exec clsCmdFitsAddPlane", "cancel clsCmdFitsAddPlane",
                                          "exec clsCmdBeam development"}));
  Cmd_CancelAll();
  commands.take();
  // Back in display 0 the same menu item logs clsCmdBeam without the "development" suffix, so the
  // suffix follows the display and not the item.
  main->VertView()->SetViewMode(0);
  main->menuItem("mnuBeam")->trigger();
  EXPECT_EQ(commands.take(), QStringList{"exec clsCmdBeam"});
  Cmd_CancelAll();
  commands.take();

  // An elevation drawing: both place on its walls.
  ctx().CBView->SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  // The class expected here is clsCmdFitsAddElevation2, which differs from the
  // clsCmdFitsAddElevation that mnuFitsVert starts in the menu test.
  main->cmdButton(11)->click();
  main->menuItem("mnuFitsPlan")->trigger();
  EXPECT_EQ(commands.take(), (QStringList{"exec clsCmdFitsAddElevation2", "cancel clsCmdFitsAddElevation2",
                                          "exec clsCmdFitsAddElevation2"}));
  Cmd_CancelAll();
  ctx().CBView->SetUserAreaInt(VMP_SYSTEM_MODE, 0);
}

// Checks each item for its caption and for the single command it starts. Captions are compared
// with their access key marks and trailing dots, so a change to either has to be made in the table
// too.
TEST_F(Main_, MenuItemsCarryCaptionsAndCodes) {
  struct Row {
    const char* name;
    const char* caption;
    const char* cls;  // nullptr: no command
  };
  const std::vector<Row> rows = {
      {"mnuPic", "画像ファイル(&P)...", "clsCmdNew"},
      {"mnuCAD", "CAD図面(&C)...", "clsCmdImportCADFile"},
      {"mnuRC", "RC取り込み(&R)...", "clsCmdImportRCFile"},
      {"mnuFileOpen", "開く(&O)...", "clsCmdOpen"},
      {"mnuClipboardPaste", "クリップボード読込(&C)", "clsCmdFileClipboardPaste"},
      {"mnuFileReload", "元図再読み込み(&R)...", "clsCmdFileReload"},
      {"mnuFileCopy", "図面コピー(&C)...", "clsCmdFileCopy"},
      {"mnuFileSave", "図面保存(&S)", "clsCmdSave"},
      {"mnuExport", "外部出力(&E)...", "clsCmdExport"},
      {"mnuProperty", "物件基準値(&F)...", "clsCmdEnvironment property"},
      {"mnuMaster", "マスター基準値(&M)...", "clsCmdEnvironment master"},
      {"mnuFilePrint", "印刷(&P)...", "clscmdPrintOut"},
      {"mnuFileDelete", "ファイル削除(&D)...", "clsCmdFileDelete"},
      {"mnuFileDataEdit", "基本情報(&F)...", "clsCmdFileData"},
      {"mnuScale", "縮尺補正(&S)", "clsCmdScale"},
      {"mnuRotate", "画像回転(&R)", "clsCmdImageRotate"},
      {"mnuRRotate", "右90°回転", "clsCmdBaseRRotate"},
      {"mnuLRotate", "左90°回転", "clsCmdBaseLRotate"},
      {"mnuRoomIn", "内部部屋定義(&I)", "clsCmdRoomDataSetIn"},
      {"mnuRoomOut", "外部領域定義(&O)", "clsCmdRoomDataSetOut"},
      {"mnuRoomCoarse", "雑領域定義(&C)", "clsCmdRoomDataSetCoarse"},
      {"mnuRoomList", "部屋一覧(&L)...", "clsCmdRoomList"},
      {"mnuRoomInfo", "部屋情報(&I)", "clsCmdRoomDataEdit"},
      {"mnuRoomPM", "部屋増減(&P)", "clsCmdPlusMinus"},
      {"mnuRoomDelete", "部屋削除(&D)", "clsCmdRoomDelete"},
      {"mnuRoomCopy", "部屋コピー", "clsCmdCopyRoom"},
      {"mnuRoomPaste", "部屋貼り付け", "clsCmdCopyRoomPaste"},
      {"mnuRoomRotate", "部屋回転", "clsCmdMoveRoomGrab"},
      {"mnuRoomMove", "部屋移動", "clsCmdMoveRoom"},
      {"mnuRoomNoBatchEdit", "部屋NO一括編集", "clsCmdRoomNoBatchEdit"},
      {"mnuOverlap", "部屋線重複確認(&O)...", "clsCmdChkOverlap"},
      {"mnuGatherView", "拾い一覧(&V)", "clsCmdGatherView"},
      {"mnuGatherSet", "拾い設定(&S)", "clsCmdGatherMsr"},
      {"mnuGatherElv", "拾い立面(&E)", "clsCmdGatherMsr"},
      {"mnuBeam", "梁型計測(&B)...", "clsCmdBeam"},
      {"mnuFitsPlan", "建具配置(&P)", "clsCmdFitsAddPlane"},
      {"mnuFitsVert", "建具立面配置(&V)", "clsCmdFitsAddElevation"},
      {"mnuFitsDouble", "建具複数壁配置(&D)", "clsCmdFitsAddDouble"},
      {"mnuFitsMove", "建具移動(&M)", "clsCmdFitsMove"},
      {"mnuFitsCopy", "建具コピー(&C)", "clsCmdFitsCopy"},
      {"mnuFitsDelete", "建具削除(&D)", "clsCmdFitsDelete"},
      {"mnuFitsData", "建具情報修正(&D)", "clsCmdFitsEdit"},
      {"mnuAperture", "開口配置(&A)", "clsCmdApertureAdd"},
      {"mnuAddDepth", "奥行き設定(&A)", "clsCmdAddDepth"},
      {"mnuDelDepth", "奥行き削除(&D)", "clsCmdDeleteDepth"},
      {"mnuEditUndo", "元に戻す(&U)", "clsCmdUndo"},
      {"mnuRedo", "やり直し(&R)", "clsCmdRedo"},
      {"mnuStringAdd", "コメント配置(&A)...", "clsCmdStringAdd"},
      {"mnuStringEdit", "部屋名コメント変更(移動)(&E)", "clsCmdStringEdit"},
      {"mnuStringDelete", "コメント削除(&D)", "clsCmdStringDel"},
      {"mnuHatchEdit", "ハッチング編集(&H)", "clsCmdEditHatch"},
      {"mnuDelete", "図形削除(&D)", "clsCmdImportFileDel"},
      {"mnuZoomFit", "全表示(&A)", "clsCmdZoomFit"},
      {"mnuZoomIn", "拡大(&I)", "clsCmdZoomIn"},
      {"mnuZoomOut", "縮小(&O)", "clsCmdZoomOut"},
      {"mnuHelpAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)", nullptr},
  };
  for (const Row& r : rows) {
    QAction* a = main->menuItem(QString::fromLatin1(r.name));
    ASSERT_NE(a, nullptr) << r.name;
    EXPECT_EQ(a->text(), QString::fromUtf8(r.caption)) << r.name;
    // Without this, the command started by the previous row would add a cancel line to the log,
    // and the comparison with a single exec line would fail.
    Cmd_CancelAll();
    commands.take();
    a->trigger();
    const QStringList log = commands.take();
    if (r.cls)
      EXPECT_EQ(log, QStringList{QStringLiteral("exec ") + QString::fromLatin1(r.cls)}) << r.name;
    else
      EXPECT_TRUE(log.isEmpty()) << r.name;
  }
  Cmd_CancelAll();

  // Menus and their access keys, the one shortcut.
  const std::vector<std::pair<const char*, const char*>> menus = {
      {"mnuFile", "ﾌｧｲﾙ(&F)"},   {"mnuFileNew", "新規作成(&N)"}, {"mnuEnvironment", "環境設定(&I)"},
      {"mnuInit", "初期設定(&I)"}, {"mnuRoom", "部屋(&R)"},       {"mnuGather", "拾い(&G)"},
      {"mnuFits", "建具(&F)"},    {"mnuDepth", "奥行き(&D)"},    {"mnuEdit", "編集(&E)"},
      {"mnuView", "表示(&V)"},    {"mnuHelp", "ﾍﾙﾌﾟ(&H)"}};
  for (const auto& [name, caption] : menus) {
    // Submenu titles are found through the same name lookup as plain items; a non-null menu() is
    // what marks an action as the title of a submenu.
    QAction* a = main->menuItem(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    EXPECT_NE(a->menu(), nullptr) << name;
    EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << name;
  }
  EXPECT_EQ(main->menuItem("mnuFileOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(main->menuItem("mnuFileSave")->shortcut(), QKeySequence());
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(main->menuItem(QStringLiteral("mnuFileMRU%1").arg(i))->isVisible());
  EXPECT_FALSE(main->menuItem("mnuSepFileMRU")->isVisible());
  EXPECT_TRUE(main->menuItem("mnuSepFileDelete")->isSeparator());
}

// Room info empties the whole stack, unlike the zoom buttons, which leave the command below
// running. The cancel lines come from the bottom up: code 12 was started first and is logged
// first, then code 46. Afterwards the count is 1, the new command alone.
TEST_F(Main_, RoomInfoCancelsEvenAnInterruptingCommand) {
  Cmd_Execute(12);
  Cmd_Execute(46);  // zoom in on top of the room definition
  commands.take();
  main->menuItem("mnuRoomInfo")->trigger();
  EXPECT_EQ(commands.take(), (QStringList{"cancel clsCmdRoomDataSetIn", "cancel clsCmdZoomIn",
                                          "exec clsCmdRoomDataEdit"}));
  EXPECT_EQ(Cmd_GetCount(), 1);
  Cmd_CancelAll();
}

TEST_F(Main_, ExitClosesThroughTheDrawingWindow) {
  // The window has to be visible first, otherwise the check after the exit would pass without
  // anything having closed.
  main->show();
  main->menuItem("mnuFileExit")->trigger();
  EXPECT_FALSE(main->isVisible()) << "an unchanged drawing closes without a question";
}

// Reads the action's own flag, so an item can count as shown while the menu above it is hidden or
// the window was never opened. The name must exist, as the lookup result is used without a check.
bool shown(frmMain& w, const char* name) { return w.menuItem(QString::fromLatin1(name))->isVisible(); }

// The four states are applied one after the other to the same window, and the order matters: a
// state leaves the items it does not name as the previous one set them, so some expectations hold
// just for this sequence.
TEST_F(Main_, MenuStates) {
  // State 0: only new, open, clipboard read, file delete and exit in the file menu.
  main->SetMenuVisible(0);
  for (const char* n : {"mnuFile", "mnuFileNew", "mnuPic", "mnuCAD", "mnuRC", "mnuFileOpen", "mnuClipboardPaste",
                        "mnuFileDelete", "mnuFileExit"})
    EXPECT_TRUE(shown(*main, n)) << n;
  for (const char* n : {"mnuFileReload", "mnuFileCopy", "mnuFileSave", "mnuExport", "mnuEnvironment", "mnuFilePrint",
                        "mnuSepFileCopy", "mnuSepExport", "mnuSepEnvironment", "mnuInit", "mnuRoom", "mnuGather",
                        "mnuFits", "mnuDepth", "mnuEdit", "mnuView", "mnuHelp"})
    EXPECT_FALSE(shown(*main, n)) << n;

  // State 1: a plan drawing.
  main->SetMenuVisible(1);
  for (const char* n : {"mnuFile", "mnuFileSave", "mnuInit", "mnuRoom", "mnuGather", "mnuGatherView", "mnuBeam",
                        "mnuFits", "mnuFitsDouble", "mnuEdit", "mnuEditUndo", "mnuSepRedo", "mnuView"})
    EXPECT_TRUE(shown(*main, n)) << n;
  for (const char* n : {"mnuGatherElv", "mnuFitsVert", "mnuFitsMove", "mnuFitsCopy", "mnuFitsData", "mnuDepth",
                        "mnuRedo", "mnuDelete", "mnuHelp", "mnuFileReload"})
    EXPECT_FALSE(shown(*main, n)) << n;
  // Visible and enabled are separate flags: state 1 shows the undo item but greyed out.
  EXPECT_FALSE(main->menuItem("mnuEditUndo")->isEnabled());
  // State 0 left the separators hidden; state 1 leaves them so.
  EXPECT_FALSE(shown(*main, "mnuSepFileCopy"));

  // State 2: the development view hides the whole file menu.
  main->setUndoMenuEnabled(true);
  // Enabled on purpose before the next states, so that the disabled undo item found after state 3
  // is a real change and not left over from state 1.
  EXPECT_TRUE(main->menuItem("mnuEditUndo")->isEnabled());
  main->SetMenuVisible(2);
  for (const char* n : {"mnuFile", "mnuInit", "mnuRoom", "mnuGatherView", "mnuFitsDouble", "mnuEditUndo",
                        "mnuSepRedo", "mnuDepth", "mnuHelp"})
    EXPECT_FALSE(shown(*main, n)) << n;
  for (const char* n : {"mnuGather", "mnuGatherElv", "mnuBeam", "mnuFitsVert", "mnuEdit", "mnuView"})
    EXPECT_TRUE(shown(*main, n)) << n;

  // State 3: an elevation-mode drawing.
  main->SetMenuVisible(3);
  for (const char* n : {"mnuFile", "mnuInit", "mnuRoom", "mnuGatherView", "mnuFitsMove", "mnuFitsCopy",
                        "mnuFitsData", "mnuDepth", "mnuHelp", "mnuEditUndo"})
    EXPECT_TRUE(shown(*main, n)) << n;
  for (const char* n : {"mnuGatherElv", "mnuBeam", "mnuFitsVert", "mnuFitsDouble", "mnuRedo"})
    EXPECT_FALSE(shown(*main, n)) << n;
  EXPECT_FALSE(main->menuItem("mnuEditUndo")->isEnabled());
  EXPECT_FALSE(shown(*main, "mnuSepRedo")) << "state 3 leaves the separator as state 2 set it";
  // Items no state names stay as designed.
  for (const char* n : {"mnuRoomCopy", "mnuRoomPaste", "mnuAperture", "mnuRRotate", "mnuLRotate"})
    EXPECT_TRUE(shown(*main, n)) << n;
}

TEST_F(Main_, ToolbarFollowsTheDrawingMode) {
  main->show();
  main->resize(1024, 700);  // wide enough for the whole row
  // Asks whether the button would show if the window did, so it tests the button's own hiding and
  // not the state of the screen.
  auto visible = [&](int i) { return main->cmdButton(i)->isVisibleTo(main.get()); };
  EXPECT_FALSE(visible(0));
  EXPECT_FALSE(visible(13));
  EXPECT_TRUE(visible(18));
  // With 1 the view buttons 15, 16, 17 and 100 remain, while the listed editing buttons go, even
  // 18, which was visible just before.
  Tor_SetModeCaption(1);
  for (int i : {15, 16, 17, 100}) EXPECT_TRUE(visible(i)) << i;
  for (int i : {1, 2, 5, 9, 12, 18, 19}) EXPECT_FALSE(visible(i)) << i;
  EXPECT_EQ(main->Label1->text(), QStringLiteral("図面：平面モード"));
  // The drawing mode is stored before the caption call, and the label checked after that call
  // turns from plan to elevation.
  ctx().CBView->SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  Tor_SetModeCaption(0);
  EXPECT_FALSE(visible(100));
  EXPECT_TRUE(visible(2));
  EXPECT_EQ(main->Label1->text(), QStringLiteral("図面：立面モード"));
  // Button 100 is hidden at this point; its caption can be changed all the same.
  main->setToolButtonCaption(100, QStringLiteral("全体画面表示"));
  EXPECT_EQ(main->cmdButton(100)->text(), QStringLiteral("全体画面表示"));
  // The prompt line shows but never keeps the focus.
  EXPECT_EQ(main->txtMsg->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(main->txtMsg->isReadOnly());
  EXPECT_EQ(main->windowTitle(), QStringLiteral("ZAB/QD7-MX 仕上図面入力"));
  // The drawing window's caption, the open drawing, is read in panel 1.
  main->VertView()->setWindowTitle(QStringLiteral("C:\\DATA\\sample.VMP"));
  EXPECT_EQ(main->panelText(1), QStringLiteral("C:\\DATA\\sample.VMP"));
}

// A window too narrow for the row: the buttons from the first that does not
// fit on wait, in order and in their colours, in the overflow menu at its end.
TEST_F(Main_, ToolbarOverflowsIntoAMenuAtTheEndOfTheRow) {
  main->show();
  main->resize(1024, 700);
  // Lets pending resize and layout events run before the visibility of the buttons is read.
  QApplication::processEvents();
  EXPECT_FALSE(main->cmdOverflow->isVisibleTo(main.get())) << "every button fits at 1024 pixels";
  EXPECT_TRUE(main->cmdButton(17)->isVisibleTo(main.get()));

  main->resize(700, 600);
  QApplication::processEvents();
  ASSERT_TRUE(main->cmdOverflow->isVisibleTo(main.get()));
  // The button's rectangle in window coordinates. QRect::right() is left plus width minus 1, so a
  // button at x 660 that is 40 wide ends at 699 and fits a window of 700.
  const QRect ext(main->cmdOverflow->mapTo(main.get(), QPoint()), main->cmdOverflow->size());
  EXPECT_LE(ext.right(), main->width());
  QMenu* more = main->cmdOverflow->menu();
  ASSERT_NE(more, nullptr);
  // Emits the signal by name, so that whatever fills the menu runs without a popup being opened.
  // It is repeated further down, after a button has been hidden, to refresh the entries.
  QMetaObject::invokeMethod(more, "aboutToShow");
  QStringList captions;
  for (QAction* a : more->actions()) captions << a->text();
  const QStringList tail{QStringLiteral("展開画面表示"), QStringLiteral("全表示"), QStringLiteral("拡大"),
                         QStringLiteral("縮小")};
  // Guards the mid() call below: with fewer than four captions its start index would be negative.
  ASSERT_GE(captions.size(), tail.size()) << captions.join(u',').toStdString();
  // Compares just the last four entries, as the number of earlier buttons that overflow depends on
  // their widths. With six captions, mid(2) gives the tail. Its order is that of the row, so 100
  // comes before 15.
  EXPECT_EQ(captions.mid(captions.size() - tail.size()), tail);
  for (int i : {100, 15, 16, 17}) EXPECT_FALSE(main->cmdButton(i)->isVisibleTo(main.get())) << i;
  EXPECT_TRUE(main->cmdButton(18)->isVisibleTo(main.get()));
  // The menu runs the button's command.
  Cmd_CancelAll();
  commands.take();
  // The last entry is button 17, so zoom out must run. The stack was emptied just before, which
  // keeps cancel lines out of the log.
  more->actions().last()->trigger();
  EXPECT_EQ(commands.take(), QStringList{"exec clsCmdZoomOut"});
  Cmd_CancelAll();
  // A button the drawing's state hides stays out of the menu too.
  main->setToolButtonVisible(17, false);
  QMetaObject::invokeMethod(more, "aboutToShow");
  EXPECT_NE(more->actions().last()->text(), QStringLiteral("縮小"));
  // Button 17 must be allowed again before the window is widened, because the check below expects
  // it back in the row.
  main->setToolButtonVisible(17, true);
  main->resize(1024, 700);
  QApplication::processEvents();
  EXPECT_TRUE(main->cmdButton(17)->isVisibleTo(main.get()));
  EXPECT_FALSE(main->cmdOverflow->isVisibleTo(main.get()));
}

// Captions are broken between two-character compounds or at a blank, each
// line within the button, and never in the middle of a word like 部屋.
TEST_F(Main_, ButtonCaptionsBreakBetweenCompounds) {
  struct Row {
    int index;
    QStringList lines;
  };
  const Row rows[] = {
      {18, {"図面", "保存"}},       {5, {"部屋", "情報"}},   {2, {"内部部屋", "定義"}},
      {3, {"外部領域", "定義"}},    {4, {"雑領域", "定義"}}, {11, {"建具"}},
      {100, {"展開画面表示"}},      {15, {"全表示"}},
  };
  for (const Row& r : rows) {
    CommandButton* b = main->cmdButton(r.index);
    const QFontMetrics fm(b->font());
    // The same width less 4 pixels is used for breaking and for the check of each line. The
    // caption of button 4 contains a blank; it breaks there, and the blank belongs to neither
    // line.
    const QStringList lines = CommandButton::captionLines(b->text(), fm, b->width() - 4);
    EXPECT_EQ(lines, r.lines) << r.index;
    for (const QString& l : lines) EXPECT_LE(fm.horizontalAdvance(l), b->width() - 4) << r.index;
    // The lines together must also fit the height: two lines in a font 12 pixels high need 24.
    EXPECT_LE(lines.size() * fm.height(), b->height()) << r.index;
  }
}

TEST_F(Main_, StatusReadOuts) {
  // Coordinates are shown with one decimal and a comma for thousands: 1234.56 becomes 1,234.6, and
  // 7 becomes 7.0.
  main->DispCoord(1234.56, 7);
  EXPECT_EQ(main->panelText(3), QStringLiteral("X= 1,234.6  Y= 7.0"));
  EXPECT_EQ(main->panelWidthTwips(2), 700);

  main->DispDist(10, 10);
  EXPECT_EQ(main->panelText(2), QString()) << "off until a base point is set";
  main->SetDistCoord(0, 0);
  // Panel 2 widens from 700 to 3000 twips while a distance is being read out and shrinks again on
  // ResetDist.
  EXPECT_EQ(main->panelWidthTwips(2), 3000);
  // From the base point 0, 0 the distance is the root of 3000² + 4000², which is 5000.
  main->DispDist(3000, 4000);
  EXPECT_EQ(main->panelText(2), QStringLiteral("Dist : 5,000.0"));
  main->ResetDist();
  EXPECT_EQ(main->panelText(2), QString());
  EXPECT_EQ(main->panelWidthTwips(2), 700);

  main->SetRectCoord(100, 100);
  // Offsets from the base 100, 100: 50 - 100 gives -50.0, and 350.25 - 100 gives 250.25, an exact
  // tie that must round up to 250.3. A formatter that rounds ties to even would show 250.2.
  main->DispRect(350.25, 50);
  EXPECT_EQ(main->panelText(2), QStringLiteral("X= 250.3  Y= -50.0"));
  main->ResetRect();
  EXPECT_EQ(main->panelText(2), QString());

  // A mouse move over the plan view: coordinates, then distance, then the
  // relative read-out, which wins when both are on.
  main->SetDistCoord(0, 0);
  // Both base points are now set. For the move to 4000, 3000 the distance would read 5,000.0, but
  // the offsets from 1000, 1000 are expected: 3,000.0 and 2,000.0.
  main->SetRectCoord(1000, 1000);
  ctx().CBView->inputMouseMove({4000, 3000}, 0, false);
  EXPECT_EQ(main->panelText(3), QStringLiteral("X= 4,000.0  Y= 3,000.0"));
  EXPECT_EQ(main->panelText(2), QStringLiteral("X= 3,000.0  Y= 2,000.0"));
  // Ends the relative read-out alone; the distance base is still set, so the next move shows the
  // distance again.
  main->ResetRect();
  ctx().CBView->inputMouseMove({3000, 4000}, 0, false);
  EXPECT_EQ(main->panelText(2), QStringLiteral("Dist : 5,000.0"));
  // Over the elevation view only the coordinates.
  ctx().CB->inputMouseMove({1, 2}, 0, false);
  EXPECT_EQ(main->panelText(3), QStringLiteral("X= 1.0  Y= 2.0"));
  // The text is left from the previous move. Had the elevation view updated it, the distance to 1,
  // 2 would read 2.2.
  EXPECT_EQ(main->panelText(2), QStringLiteral("Dist : 5,000.0"));
}

TEST_F(Main_, ProgressWindow) {
  frmStatus* s = frmStatus_Load();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lblStatus->text(), QStringLiteral("データ取り込み中です。"));
  // Starts at a value that is neither 0 nor 1, so the 0 found afterwards proves that the update
  // wrote to it.
  short cancel = 7;
  frmStatus_UpDateStatus(42, cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(s->lblStatus->text(), QStringLiteral("( 42% )"));
  EXPECT_EQ(s->Progress->value(), 42);
  EXPECT_EQ(s->cmdCancel->text(), QStringLiteral("キャンセル"));
  EXPECT_TRUE(widgetFitProblems(s).isEmpty()) << widgetFitProblems(s).join(u'\n').toStdString();
  // a press is answered at the next update, and from then on
  s->cmdCancel->click();
  frmStatus_UpDateStatus(43, cancel);
  EXPECT_EQ(cancel, 1);
  // No second click happens here: the press is remembered, and later updates keep answering 1.
  frmStatus_UpDateStatus(44, cancel);
  EXPECT_EQ(cancel, 1);
  frmStatus_Unload();
  EXPECT_EQ(frmStatus_Instance(), nullptr);
  // Again a value that the call has to overwrite, this time with no window loaded.
  cancel = 3;
  frmStatus_UpDateStatus(50, cancel);  // not loaded: nothing shown, no cancel
  EXPECT_EQ(cancel, 0);
}

TEST_F(Main_, StartWithoutDrawingRunsTheNewDrawingCommand) {
  // The answer must be queued before the form loads, because the message about the master file
  // comes up during the load.
  ui.queueAnswer(vbOK, QStringLiteral("ZABMST.DAT"));  // no data folder, no finish master
  Main_SetCommandLine({});
  main->Form_Load();
  EXPECT_EQ(commands.take(), QStringList{"exec clsCmdNew"});
  // Hidden as in menu state 0, since no drawing is open.
  EXPECT_FALSE(main->menuItem("mnuRoom")->isVisible());
  EXPECT_EQ(main->panelText(2), QString());
  Cmd_CancelAll();
}

TEST_F(Main_, StartWithDrawingAppliesTheLayerTable) {
  QTemporaryDir dir;
  {
    // The inner block ends before the start-up, so the document is gone and the master file is
    // closed by the time the program opens the folder.
    cad::CadDocument doc;
    Com_InitLayer(doc);
    doc.SetUserAreaInt(2744, 0);  // an area of the current layout
    doc.AddLine(0, 0, 1000, 0);
    ASSERT_TRUE(doc.SaveFile(dir.filePath("plan.VMP")));
    // An empty file is enough: it is present, so no message is expected and no answer is queued,
    // unlike in the test without a drawing.
    QFile master(dir.filePath("ZABMst.Dat"));
    ASSERT_TRUE(master.open(QIODevice::WriteOnly));
  }
  // The first word is the folder with its closing slash, the second the file name; g_cFileName
  // must hold the second alone.
  Main_SetCommandLine({dir.path() + "/", "plan.VMP"});
  main->Form_Load();
  EXPECT_TRUE(commands.take().isEmpty()) << "no command runs";
  EXPECT_EQ(main->prompt(), QStringLiteral("コマンドを選択して下さい。"));
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("plan.VMP"));
  EXPECT_TRUE(main->menuItem("mnuRoom")->isVisible());
  // The file menu keeps its separators: the start never passed the no-drawing state.
  for (const char* sep : {"mnuSepFileCopy", "mnuSepExport", "mnuSepEnvironment"})
    EXPECT_TRUE(main->menuItem(sep)->isVisible()) << sep;
  QString name;
  bool w = false, s = false, p = false;
  ctx().CBView->GetLayerNoInfo(106, name, w, s, p);
  EXPECT_EQ(name, QStringLiteral("String"));
  // Loading and setting up the layers must not mark the drawing as changed.
  EXPECT_FALSE(main->VertView()->IsUpdated());
  // Clears the words again, so that a later start in this process does not look for plan.VMP in
  // the temporary folder, which is removed with dir.
  Main_SetCommandLine({});
}

// With a reader linked, its return value decides the start: true means a drawing is open and no
// command runs, false leads to the new drawing command.
TEST_F(Main_, StartUpGoesThroughTheLinkedCommandLineReader) {
  QTemporaryDir dir;
  {
    QFile master(dir.filePath("ZABMst.Dat"));
    ASSERT_TRUE(master.open(QIODevice::WriteOnly));
  }
  // The "opened" drawing: of the current layout, with the layer table.
  Com_InitLayer(*ctx().CBView);
  ctx().CBView->SetUserAreaInt(2744, 0);
  int reads = 0;
  bool opens = true;
  shellLinks().IO_ReadCmdLine = [&] {
    ++reads;
    ctx().g_cDataFolder = dir.path() + "/";
    return opens;
  };
  // These words name no folder or file, so the start can succeed only through the linked reader.
  Main_SetCommandLine({"ignored", "words"});
  Tor_InitSystem();
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(commands.take().isEmpty());
  // The lambda holds this flag by reference, so changing it is enough to make the second start
  // report that nothing was opened.
  opens = false;
  Tor_InitSystem();
  EXPECT_EQ(commands.take(), QStringList{"exec clsCmdNew"});
  Cmd_CancelAll();
  Main_SetCommandLine({});
}

// Runs without the main window fixture, as it checks that the context ends up with no main window.
TEST(MainStartup, SecondInstanceIsRefused) {
  SingleInstance running(QString::fromLatin1(kProgramName));
  // If the name is already held, this test cannot play the first instance, so it is skipped rather
  // than failed. The object has to live until Main has returned, since it stands for the running
  // program.
  if (!running.tryAcquire()) GTEST_SKIP() << "QDMX31 runs on this machine";
  ScopedProgramContext context;
  ScriptedUi ui;
  // Queued before Main is called, because the refusal message is shown inside that call.
  ui.queueAnswer(vbOK, QStringLiteral("このアプリケーションを多重起動する事は出来ません"));
  EXPECT_EQ(Main({}), nullptr);
  EXPECT_EQ(ctx().frmMain, nullptr) << "no window was opened";
}

}  // namespace
}  // namespace qdmx::test
