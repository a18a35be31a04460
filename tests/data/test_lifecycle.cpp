// The start-up open from the command line, open, save and the hand-over files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cad/view/cad_control.h"
#include "data/commands/clsCmdNew.h"
#include "data/commands/clsCmdOpen.h"
#include "data/commands/clsCmdSave.h"
#include "data/io_handover.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "core/com_view_helpers.h"
#include "platform/ini_file.h"
#include "platform/trace.h"
#include "support/fake_windows.h"
#include "support/scripted_ui.h"
#include "test_lifecycle_fixture.h"

using namespace qdmx;
using qdmx::test::addGroup;
using qdmx::test::LifecycleEnv;
using qdmx::test::ScriptedUi;

// The fixture's data folder ends in "/工事A/", and the construction name is expected to come from
// that last folder part. The command line is the folder, one blank, then the drawing name. The
// context keeps the ".VMP", while both hand-over files get the name without it.
TEST(Lifecycle, CommandLineOpensTheDrawingAndWritesBothHandOverFiles) {
  LifecycleEnv env;
  env.makeDrawing(QStringLiteral("図面1.VMP"));
  ScriptedUi ui;
  IO_InitFileLoad(0);  // as the drawing window does when it loads
  ASSERT_TRUE(IO_ReadCmdLine(env.folder() + QStringLiteral(" 図面1.VMP")));
  EXPECT_EQ(ctx().g_cDataFolder, env.folder());
  EXPECT_EQ(ctx().g_cConstName, QStringLiteral("工事A"));
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("図面1.VMP"));
  EXPECT_EQ(IO_MenuState(), 1);
  EXPECT_EQ(env.plan.elementCount(), 1);
  // The compare is on raw bytes: construction, then drawing, each ended by CR LF and encoded in
  // CP932. UTF-8 text or bare LF line ends would fail here.
  EXPECT_EQ(LifecycleEnv::readAll(env.prog.path() + QStringLiteral("Zumen01.Dat")),
            cp932Bytes(QStringLiteral("工事A\r\n図面1\r\n")));
  EXPECT_EQ(GetPrivateProfileString(QStringLiteral("前回"), QStringLiteral("工事A"), QString(), env.vedidoPath()),
            QStringLiteral("図面1"));
  // The check above reads through the profile function; this one decodes the file itself, so the
  // section header has to be stored as CP932 too.
  EXPECT_TRUE(fromCp932(LifecycleEnv::readAll(env.vedidoPath())).contains(QStringLiteral("[前回]")));
}

// Both refused names lead to drawings made here: "sub/x.VMP" is saved below, and the ".." name
// goes through the parent folder back to 図面1.VMP. They are therefore turned away for the form of
// the name, not because a file is missing. All cases share one context, so the two checks after
// the loop cover every line tried.
TEST(Lifecycle, CommandLineWithoutAUsableDrawingOpensNothing) {
  LifecycleEnv env;
  env.makeDrawing(QStringLiteral("図面1.VMP"));
  QDir(env.folder()).mkpath(QStringLiteral("sub"));
  env.makeDrawing(QStringLiteral("x.VMP"), env.folder() + QStringLiteral("sub/"));
  ScriptedUi ui;
  IO_InitFileLoad(0);
  struct Case {
    QString line;
    bool refusedName;  // the user is told the name cannot be a drawing's
  } cases[] = {
      {QString(), false},                                      // nothing
      {env.folder(), false},                                   // one word
      {env.folder() + QStringLiteral(" 図面9.VMP"), false},    // missing file
      {env.folder() + QStringLiteral(" sub/x.VMP"), true},     // not a plain name
      {env.folder() + QStringLiteral(" ..\\工事A\\図面1.VMP"), true},
      {env.folder() + QStringLiteral("  図面1.VMP"), false},   // two blanks: empty drawing part
  };
  for (const Case& c : cases) {
    ctx().g_cFileName = QStringLiteral("old.VMP");
    // Cleared for each case, so that a folder found after the call was set by that call and not
    // left by an earlier case.
    ctx().g_cDataFolder.clear();
    // Only the refused names queue an answer; the other lines are expected to fail without a
    // message box.
    if (c.refusedName) ui.queueAnswer(vbOK, QStringLiteral("図面名称に使用できない文字が含まれています。"));
    EXPECT_FALSE(IO_ReadCmdLine(c.line)) << c.line.toStdString();
    EXPECT_EQ(env.plan.elementCount(), 0) << c.line.toStdString();
    // The master is then looked for in the folder the host named.
    if (c.refusedName) EXPECT_EQ(ctx().g_cDataFolder, env.folder()) << c.line.toStdString();
  }
  EXPECT_EQ(IO_MenuState(), 0);
  EXPECT_FALSE(QFile::exists(env.prog.path() + QStringLiteral("Zumen01.Dat")));
}

// "…/工事A" has to come back as "…/工事A/". Joined without the separator, the drawing path would end
// in "工事A図面1.VMP" and name a file outside the folder.
TEST(Lifecycle, DataFolderWithoutTrailingSeparatorIsNormalised) {
  LifecycleEnv env;
  env.makeDrawing(QStringLiteral("図面1.VMP"));
  ScriptedUi ui;
  QString folder = env.folder();
  folder.chop(1);
  IO_InitFileLoad(0);
  ASSERT_TRUE(IO_ReadCmdLine(folder + QStringLiteral(" 図面1.VMP")));
  EXPECT_EQ(ctx().g_cDataFolder, env.folder());
  EXPECT_EQ(ctx().g_cConstName, QStringLiteral("工事A"));
  EXPECT_EQ(IO_DrawingPath(), env.folder() + QStringLiteral("図面1.VMP"));
}

// A hand-over failure shows a message but neither turns the result of the load to false nor drops
// the drawing name. The answer is queued before the load because the message comes up during it.
TEST(Lifecycle, FailedHandOverWriteIsOnlyAWarning) {
  LifecycleEnv env;
  const QString path = env.makeDrawing(QStringLiteral("図面1.VMP"));
  // A folder where Zumen01.Dat should be: the file cannot be written.
  ASSERT_TRUE(QDir(env.prog.path()).mkpath(QStringLiteral("Zumen01.Dat")));
  ScriptedUi ui;
  ui.queueAnswer(vbOK, kHandOverWarning);
  ASSERT_TRUE(IO_LoadFile(path));
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("図面1.VMP"));
}

TEST(Lifecycle, VedidoKeysAndValuesThatWouldBreakTheFileAreRefused) {
  // In an INI file "=" ends the key, brackets mark a section header and a line feed starts a new
  // entry, so such a name would be read back as something else.
  for (const char* bad : {"工=事", "[工事]", "工事]", "a\nb"}) EXPECT_FALSE(IO_IsSafeIniText(QString::fromUtf8(bad)));
  EXPECT_TRUE(IO_IsSafeIniText(QStringLiteral("工事A")));

  LifecycleEnv env;
  // The names are set by hand with no drawing loaded: the writer works from the context alone.
  // Leaving out the VEDIDO.INI entry does not count as a failure of the call.
  ctx().g_cConstName = QStringLiteral("工=事");
  ctx().g_cFileName = QStringLiteral("図面1.VMP");
  EXPECT_TRUE(IO_WriteZumenFile());  // Zumen01.Dat is written; VEDIDO.INI is left alone
  EXPECT_FALSE(QFile::exists(env.vedidoPath()));
}

// Only a dot in the last path part may start the extension. For "C:\a.b\図面" the last dot of the
// whole string is in the folder, and cutting there would lose the name. "x.y.VMP" loses just
// ".VMP" and gives "x.y". Both kinds of separator are covered, and the name is read back from the
// plan's system area.
TEST(Lifecycle, SetFileNameTakesTheNameBeforeTheLastDot) {
  LifecycleEnv env;
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case c : {Case{"C:\\a.b\\図面.VMP", "図面"}, Case{"C:\\a.b\\図面", "図面"},
                       Case{"/d/x.y.VMP", "x.y"}}) {
    ASSERT_TRUE(IO_SetFileName(QString::fromUtf8(c.path)));
    EXPECT_EQ(SystemArea(env.plan).fileName(), QString::fromUtf8(c.name));
  }
}

TEST(Lifecycle, OpenOfAnUnreadableFileClearsTheNameAndTheMenus) {
  LifecycleEnv env;
  const QString good = env.makeDrawing(QStringLiteral("図面1.VMP"));
  // A good drawing is opened first, so there is a name, an element and a menu state for the failed
  // open to clear.
  ASSERT_TRUE(IO_LoadFile(good));
  const QString bad = env.folder() + QStringLiteral("壊れ.VMP");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a drawing");
  }
  ScriptedUi ui;
  ui.queueFile(bad);
  ui.queueAnswer(vbOK, bad + kLoadFailedText);
  clsCmdOpen cmd;
  // False is no sign of failure here: a successful open returns it as well. The outcome has to be
  // read from the context, the menus and the plan.
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_TRUE(ctx().g_cFileName.isEmpty());
  EXPECT_EQ(IO_MenuState(), 0);
  EXPECT_EQ(env.plan.elementCount(), 0);
  // Save now has nothing to overwrite.
  EXPECT_FALSE(IO_SaveDrawing(nullptr, false));
  // The drawing opened earlier must still have content; a save that went on with the old name
  // could have replaced it with the emptied plan.
  EXPECT_EQ(LifecycleEnv::readAll(good).isEmpty(), false);
}

// One Execute runs through the whole script: missing file, message, file dialog again, good file.
// The context then holds "図面1.VMP", the system area "図面1".
TEST(Lifecycle, OpenAsksForAMissingFileAgain) {
  LifecycleEnv env;
  const QString good = env.makeDrawing(QStringLiteral("図面1.VMP"));
  ScriptedUi ui;
  ui.queueFile(env.folder() + QStringLiteral("無い.VMP"));
  ui.queueAnswer(vbOK, kFileMissingText);
  ui.queueFile(good);
  clsCmdOpen cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("図面1.VMP"));
  EXPECT_EQ(SystemArea(env.plan).fileName(), QStringLiteral("図面1"));
  EXPECT_EQ(IO_MenuState(), 1);
}

TEST(Lifecycle, SaveReportsSuccessOnlyWhenDrawingAndDataFileWereWritten) {
  LifecycleEnv env;
  ASSERT_TRUE(IO_LoadFile(env.makeDrawing(QStringLiteral("図面1.VMP"))));
  env.plan.AddLine(0, 0, 0, 500);
  // The path is built from the fixture's folder, not from the context, so it stays the same when
  // the last block changes g_cDataFolder.
  const QString calc = env.calcFile(QStringLiteral("図面1"));
  {
    ScriptedUi ui;
    ui.queueAnswer(vbOK, QStringLiteral("図面保存しました。"));
    clsCmdSave cmd;
    EXPECT_TRUE(cmd.Execute(nullptr));
    EXPECT_TRUE(QFile::exists(calc));
  }
  {
    // The data file cannot be written (a folder stands in its place).
    ASSERT_TRUE(QFile::remove(calc));
    ASSERT_TRUE(QDir().mkpath(calc));
    ScriptedUi ui;
    ui.queueAnswer(vbOK, QStringLiteral("拾いデータファイル"));
    clsCmdSave cmd;
    EXPECT_FALSE(cmd.Execute(nullptr));
    // The failure message alone is not enough; the success message must not appear next to it.
    for (const MsgBoxRecord& b : ui.messageBoxes()) EXPECT_NE(b.text, QStringLiteral("図面保存しました。"));
    // QFile::exists is true for a folder too, so this one has to go before the last block checks
    // that nothing is there.
    ASSERT_TRUE(QDir(calc).removeRecursively());
  }
  {
    // The data folder is gone: the save fails and says so, and writes no data file.
    ctx().g_cDataFolder = env.folder() + QStringLiteral("gone/");
    ScriptedUi ui;
    ui.queueAnswer(vbOK, kSaveFailedText);
    clsCmdSave cmd;
    EXPECT_FALSE(cmd.Execute(nullptr));
    EXPECT_FALSE(QFile::exists(calc));
  }
}

// One record of each kind is attached to its own group, and a memo to the drawing as a whole, then
// all of it goes through the file and back.
TEST(Lifecycle, SaveAndReopenKeepsEveryRecord) {
  LifecycleEnv env;
  ASSERT_TRUE(IO_LoadFile(env.makeDrawing(QStringLiteral("図面1.VMP"))));
  const int32_t room = addGroup(env.plan, QStringLiteral("_R1"));
  const int32_t item = addGroup(env.plan, QStringLiteral("_R1_A1"));
  const int32_t fit = addGroup(env.plan, QStringLiteral("_R1_L1_F1"));
  const int32_t depth = addGroup(env.plan, QStringLiteral("_R1_D1"));
  RoomData r;
  r.cStair = QStringLiteral("1F");
  r.nRoomNo = 3;
  r.cRoomName = QStringLiteral("事務室");
  r.cFormulaArea = QStringLiteral("8.000*6.000");
  r.dCeilingHeight = 2700;
  GatherData g;
  g.cPartsCode = QStringLiteral("A01");
  g.cAreaFormula = QStringLiteral("8*6");
  g.nPCnt = 2;
  g.dPolyX = {0, 8000};
  g.dPolyY = {0, 6000};
  g.cMemo = QStringLiteral("メモ");
  FitsData f;
  f.cMark = QStringLiteral("AW1");
  f.cLabel = QStringLiteral("1.8*2.0");
  DepthData d;
  d.dDepth = 0.3;
  d.cFormula = QStringLiteral("0.3*8");
  ASSERT_TRUE(IO_SetRoomData(env.plan, room, r));
  ASSERT_TRUE(IO_SetGatherData(env.plan, item, g));
  ASSERT_TRUE(IO_SetFitsData(env.plan, fit, f));
  ASSERT_TRUE(IO_SetDepthData(env.plan, depth, d));
  SystemArea(env.plan).setMemo(QStringLiteral("備考欄"));
  {
    ScriptedUi ui;
    ui.queueAnswer(vbOK, QStringLiteral("図面保存しました。"));
    clsCmdSave cmd;
    ASSERT_TRUE(cmd.Execute(nullptr));
  }
  // Emptied before the load, so the values compared below can only come from the saved file.
  env.plan.Clear();
  ScriptedUi ui;
  ASSERT_TRUE(IO_LoadFile(env.folder() + QStringLiteral("図面1.VMP")));
  RoomData r2;
  GatherData g2;
  FitsData f2;
  DepthData d2;
  // The elements are looked up again by group name; the numbers returned by addGroup belong to the
  // plan before it was cleared.
  ASSERT_TRUE(IO_GetRoomData(env.plan, env.plan.groupElementNo(QStringLiteral("_R1")), r2));
  ASSERT_TRUE(IO_GetGatherData(env.plan, env.plan.groupElementNo(QStringLiteral("_R1_A1")), g2));
  ASSERT_TRUE(IO_GetFitsData(env.plan, env.plan.groupElementNo(QStringLiteral("_R1_L1_F1")), f2));
  ASSERT_TRUE(IO_GetDepthData(env.plan, env.plan.groupElementNo(QStringLiteral("_R1_D1")), d2));
  EXPECT_EQ(r2.cRoomName, r.cRoomName);
  EXPECT_EQ(r2.cStair, r.cStair);
  EXPECT_EQ(r2.nRoomNo, 3);
  EXPECT_EQ(r2.cFormulaArea, r.cFormulaArea);
  EXPECT_EQ(r2.dCeilingHeight, 2700);
  EXPECT_EQ(g2.cAreaFormula, g.cAreaFormula);
  EXPECT_EQ(g2.dPolyX, g.dPolyX);
  EXPECT_EQ(g2.cMemo, g.cMemo);
  EXPECT_EQ(f2.cMark, f.cMark);
  EXPECT_EQ(f2.cLabel, f.cLabel);
  EXPECT_EQ(d2.cFormula, d.cFormula);
  EXPECT_EQ(SystemArea(env.plan).memo(), QStringLiteral("備考欄"));
}

// Yes leads to a save into a folder that does not exist, and its failure has to end the command
// before the plan is touched. The two elements are the line from makeDrawing and the one added
// here.
TEST(Lifecycle, YesWhoseSaveFailsStopsTheCommandAndKeepsTheDrawing) {
  LifecycleEnv env;
  ASSERT_TRUE(IO_LoadFile(env.makeDrawing(QStringLiteral("図面1.VMP"))));
  env.plan.AddLine(0, 0, 0, 500);  // two elements: the new command asks first
  ctx().g_cDataFolder = env.folder() + QStringLiteral("gone/");
  ScriptedUi ui;
  ui.queueAnswer(vbYes, kSavePromptText);
  ui.queueAnswer(vbOK, kSaveFailedText);
  clsCmdNew cmd;
  EXPECT_TRUE(cmd.Execute(nullptr));  // ended, no file dialog
  EXPECT_EQ(env.plan.elementCount(), 2);
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("図面1.VMP"));
}

TEST(Lifecycle, CancelOfTheSavePromptLeavesEverything) {
  LifecycleEnv env;
  ASSERT_TRUE(IO_LoadFile(env.makeDrawing(QStringLiteral("図面1.VMP"))));
  env.plan.AddLine(0, 0, 0, 500);
  ScriptedUi ui;
  ui.queueAnswer(vbCancel, kSavePromptText);
  clsCmdNew cmd;
  EXPECT_TRUE(cmd.Execute(nullptr));
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].text, kSavePromptText);
  // The low three bits of the flags hold the button set. With an icon added, such as 3 + 32 = 35,
  // the mask still gives 3, which is vbYesNoCancel.
  EXPECT_EQ(ui.messageBoxes()[0].flags & 7, vbYesNoCancel);
  EXPECT_EQ(env.plan.elementCount(), 2);
  // A successful save writes this file, so its absence shows that Cancel did not save.
  EXPECT_FALSE(QFile::exists(env.calcFile(QStringLiteral("図面1"))));
}

// What the open sets up (the layer table, the system area) is the drawing as
// loaded: 元に戻す is off afterwards and an undo changes nothing.
TEST(Lifecycle, OpenLeavesNothingToUndo) {
  LifecycleEnv env;
  const QString path = env.makeDrawing(QStringLiteral("図面1.VMP"));
  test::FakeMainWindow main;
  ctx().frmMain = &main;
  // With a shared history the edits of both views land in one place, and the open has to empty it
  // for both.
  env.elevation.shareUndoHistory(env.plan);  // as the drawing window has them
  // an edit of the drawing before: a step both views could undo
  env.plan.AddLine(0, 0, 0, 500);
  env.elevation.AddLine(0, 0, 0, 500);
  env.plan.BeginCmd();
  // Switched on by hand, so the 0 expected later must come from the open.
  main.setUndoMenuEnabled(true);
  ScriptedUi ui;
  ui.queueFile(path);
  clsCmdOpen cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  ASSERT_EQ(ctx().g_cFileName, QStringLiteral("図面1.VMP"));
  EXPECT_EQ(main.undo, 0);
  // Closing the step first matters: changes the open had left recorded would now count as an
  // undoable step and show up in canUndo.
  env.plan.BeginCmd();  // the manager closes the step as the command ends
  EXPECT_FALSE(env.plan.canUndo());
  EXPECT_FALSE(env.elevation.canUndo());
  const std::array<cad::LayerInfo, cad::kLayerCount> layers = env.plan.layers();
  const QByteArray area = env.plan.systemArea();
  EXPECT_FALSE(env.plan.Undo());
  EXPECT_TRUE(env.plan.layers() == layers);
  EXPECT_EQ(env.plan.systemArea(), area);
  EXPECT_EQ(env.plan.elementCount(), 1);
  // The window is destroyed before env, so the context must not keep pointing at it during the
  // teardown.
  ctx().frmMain = nullptr;
}

// The 90° turns of the underlay are for a drawing without rooms: every open
// (command line or 開く) sets them from the drawing just loaded.
TEST(Lifecycle, OpenSetsTheRotateMenusFromTheRoomsOfTheDrawing) {
  LifecycleEnv env;
  test::FakeMainWindow main;
  ctx().frmMain = &main;
  const QString plain = env.makeDrawing(QStringLiteral("図面1.VMP"));
  const QString withRoom = env.folder() + QStringLiteral("図面2.VMP");
  {
    cad::CadControl d;
    IO_ReadIniFile(d);
    Com_InitCB(d);
    Com_SetLayer(d, QStringLiteral("Room"));
    // The line joins the group that is current when it is added, which gives "_R1" the element
    // that carries the room data. The group is reset afterwards.
    d.SetCurrentGroup(QStringLiteral("_R1"));
    d.AddLine(0, 0, 3000, 0);
    d.SetCurrentGroup(QString());
    RoomData room;
    room.cRoomName = QStringLiteral("居間");
    room.cStair = QStringLiteral("1F");
    room.nRoomNo = 1;
    ASSERT_TRUE(IO_SetRoomData(d, d.groupElementNo(QStringLiteral("_R1")), room));
    ASSERT_TRUE(d.SaveFile(withRoom));
  }
  ScriptedUi ui;
  IO_InitFileLoad(0);
  ASSERT_TRUE(IO_ReadCmdLine(env.folder() + QStringLiteral(" 図面2.VMP")));
  EXPECT_EQ(main.rotate, 0);
  struct Case {
    QString file;
    // The command line open leaves 0, and each expected value differs from the one before it (0,
    // then 1, 0, 1), so an open that left the menus alone would fail.
    int rotate;
  } cases[] = {{plain, 1}, {withRoom, 0}, {plain, 1}};
  for (const Case& c : cases) {
    ui.queueFile(c.file);
    clsCmdOpen cmd;
    EXPECT_FALSE(cmd.Execute(nullptr));
    EXPECT_EQ(main.rotate, c.rotate) << c.file.toStdString();
  }
  ctx().frmMain = nullptr;
}
