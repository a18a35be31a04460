// The base data dialog, the drawing copy for another floor and the delete.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include "cad/view/cad_control.h"
#include "data/commands/clsCmdFileDelete.h"
#include "data/frm_file_data.h"
#include "data/io_file_copy.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/temp_files.h"
#include "core/com_view_helpers.h"
#include "support/scripted_ui.h"
#include "test_lifecycle_fixture.h"
#include "widgets/text_box.h"

using namespace qdmx;
using qdmx::test::addGroup;
using qdmx::test::LifecycleEnv;
using qdmx::test::ScriptedUi;

TEST(FileData, NewDrawingCannotBeLeftWithoutANameAndGetsItsFileName) {
  LifecycleEnv env;
  ctx().g_cDataFolder = env.folder();
  ctx().g_cConstName = QStringLiteral("工事A");
  ScriptedUi ui;
  // The answers are queued in the order in which the script below provokes the messages. The
  // refusal to leave comes first, then the empty name, the two names with forbidden characters and
  // the empty height.
  ui.queueAnswer(vbOK, kNewDrawingNameMessage);
  ui.queueAnswer(vbOK, QStringLiteral("図面名の入力は必須です"));
  ui.queueAnswer(vbOK, QStringLiteral("図面名称に使用できない文字が含まれています。"));
  ui.queueAnswer(vbOK, QStringLiteral("図面名称に使用できない文字が含まれています。"));
  ui.queueAnswer(vbOK, QStringLiteral("階高の入力は必須です"));
  // A rejected input keeps the dialog open, so one script can go through all the failures. The
  // name is tested with a path and with a colon. The last step supplies the height and is the only
  // one to get through.
  ui.queueDialog("frmFileData")
      .press("cmdRet1")
      .set("imtDraw", "").press("cmdRet0")
      .set("imtDraw", "../一階").press("cmdRet0")
      .set("imtDraw", "a:b").press("cmdRet0")
      .set("imtDraw", "一階").set("imnRoomHeight", "").press("cmdRet0")
      .set("imnRoomHeight", "3500").set("optDrwMode1", "1").set("imtMemo", "メモ").press("cmdRet0");
  EXPECT_TRUE(frmFileData_Show(nullptr));
  // The context keeps the name with its extension; the drawing's own settings keep it without.
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("一階.VMP"));
  SystemArea a(env.plan);
  EXPECT_EQ(a.fileName(), QStringLiteral("一階"));
  EXPECT_EQ(a.mode(), 1);
  EXPECT_EQ(a.roomHeight(), 3500);
  EXPECT_EQ(a.memo(), QStringLiteral("メモ"));
  EXPECT_EQ(IO_MenuState(), 3);
  // The construction name comes first and the drawing name second, in code page 932 with CRLF line
  // ends.
  EXPECT_EQ(LifecycleEnv::readAll(env.prog.path() + QStringLiteral("Zumen01.Dat")),
            cp932Bytes(QStringLiteral("工事A\r\n一階\r\n")));
  // The input checks carry the title "Check"; the new-drawing refusal none of its own.
  const QList<MsgBoxRecord>& boxes = ui.messageBoxes();
  // Six confirm or cancel presses give five boxes, since the last press is accepted without a
  // message.
  ASSERT_EQ(boxes.size(), 5);
  EXPECT_TRUE(boxes[0].title.isEmpty());
  EXPECT_EQ(boxes[1].text, QStringLiteral("図面名の入力は必須です"));
  EXPECT_EQ(boxes[4].text, QStringLiteral("階高の入力は必須です"));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(boxes[i].title, QStringLiteral("Check")) << i;
}

TEST(FileData, DrawingWithTakeOffKeepsModeAndNameAndMayBeCancelled) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  ctx().g_cFileName = QStringLiteral("二階.VMP");
  Com_SetLayer(env.plan, QStringLiteral("Area"));
  // One line on the Area layer is enough to make this a drawing with take-off, which locks both
  // the mode and the name.
  env.plan.AddLine(0, 0, 10, 0);
  {
    // Built without being run, so the state of its controls can be read directly; the block
    // destroys it before the scripted dialog opens.
    frmFileData dlg;
    EXPECT_FALSE(dlg.isNewDrawing());
    EXPECT_FALSE(dlg.optDrwMode[0]->isEnabled());
    EXPECT_FALSE(dlg.imtDraw->isEnabled());
    EXPECT_EQ(dlg.imtDraw->text(), QStringLiteral("二階"));
  }
  ScriptedUi ui;
  // No answer is queued because cancelling an existing drawing must not bring up the refusal that
  // a new one gets.
  ui.queueDialog("frmFileData").press("cmdRet1");
  EXPECT_FALSE(frmFileData_Show(nullptr));
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("二階.VMP"));
}

namespace {

// A saved drawing with two rooms and two groups of other kinds, all carrying a floor. The copy
// tests compare the floors before and after.
struct CopySetup {
  LifecycleEnv env;
  QString current;
  CopySetup() {
    IO_InitFileLoad(0);
    ctx().FinishMaster = QStringList{QStringLiteral("C\t1F"), QStringLiteral("C\t2F")};
    Com_SetLayer(env.plan, QStringLiteral("Room"));
    // GG and ZZ differ from both floors used in the dialog, so a wrongly rewritten _O1 or _C1
    // would show.
    for (auto [name, stair] : {std::pair{"_R1", "1F"}, std::pair{"_O1", "GG"}, std::pair{"_C1", "ZZ"},
                               std::pair{"_R2", "1F"}}) {
      RoomData r;
      r.cStair = QString::fromLatin1(stair);
      EXPECT_TRUE(IO_SetRoomData(env.plan, addGroup(env.plan, QString::fromLatin1(name)), r));
    }
    ctx().g_cDataFolder = env.folder();
    ctx().g_cFileName = QStringLiteral("一階.VMP");
    current = env.folder() + QStringLiteral("一階.VMP");
    // Saved to disk so that tests can compare the current file byte for byte after a copy.
    EXPECT_TRUE(env.plan.SaveFile(current));
  }
  // Takes the view as an argument, so the same check works on the open plan and on a copy loaded
  // from disk.
  QString stairOf(cad::CadControl& v, const char* group) {
    RoomData r;
    IO_GetRoomData(v, v.groupElementNo(QString::fromLatin1(group)), r);
    return r.cStair;
  }
};

}  // namespace

TEST(FileCopy, CopyToAnotherFloorRewritesRoomsOnly) {
  CopySetup s;
  const QByteArray before = LifecycleEnv::readAll(s.current);
  ScriptedUi ui;
  // No declines the save but lets the copy go on; the current file must therefore keep its bytes.
  ui.queueAnswer(vbNo, QStringLiteral("作業中の図面を保存しますか？"));
  ui.queueDialog("frmFileCopy").set("cmbStair", "2F").set("chkSave0", "1").press("cmdRet0");
  ui.queueFile(s.env.folder() + QStringLiteral("二階.vmp"));
  ASSERT_TRUE(IO_FileCopy(nullptr));
  ASSERT_FALSE(ui.messageBoxes().isEmpty());
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("保存確認"));
  // The button set sits in the low three bits; the mask removes an icon added to the flags, for
  // example 35 & 7 = 3.
  EXPECT_EQ(ui.messageBoxes()[0].flags & 7, vbYesNoCancel);
  EXPECT_TRUE(QFile::exists(s.env.calcFile(QStringLiteral("二階"))));
  EXPECT_FALSE(QFile::exists(s.env.calcFile(QStringLiteral("一階"))));  // the current drawing's is not touched
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("一階.VMP"));
  EXPECT_EQ(LifecycleEnv::readAll(s.current), before);
  // The intermediate file in the temporary folder must be gone once the copy is done.
  EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("COPY.VMP"))));

  cad::CadControl copy;
  ASSERT_TRUE(copy.LoadFile(s.env.folder() + QStringLiteral("二階.vmp")));
  // The copy carries the name chosen for it, without the extension, and not the name of its
  // source.
  EXPECT_EQ(SystemArea(copy).fileName(), QStringLiteral("二階"));
  EXPECT_EQ(s.stairOf(copy, "_R1"), QStringLiteral("2F"));
  EXPECT_EQ(s.stairOf(copy, "_R2"), QStringLiteral("2F"));
  EXPECT_EQ(s.stairOf(copy, "_O1"), QStringLiteral("GG"));
  EXPECT_EQ(s.stairOf(copy, "_C1"), QStringLiteral("ZZ"));
  EXPECT_EQ(s.stairOf(s.env.plan, "_R1"), QStringLiteral("1F"));  // the current drawing is untouched
}

// When the first room already carries the chosen floor the copy keeps every floor as it is.
TEST(FileCopy, FirstRoomOnTheChosenFloorLeavesAllFloors) {
  CopySetup s;
  RoomData r;
  // _R1 stays on 1F, the floor chosen below, while _R2 moves to 2F. A copy that rewrote the rooms
  // would turn _R2 into 1F.
  const int32_t r2 = s.env.plan.groupElementNo(QStringLiteral("_R2"));
  ASSERT_TRUE(IO_GetRoomData(s.env.plan, r2, r));
  r.cStair = QStringLiteral("2F");
  ASSERT_TRUE(IO_SetRoomData(s.env.plan, r2, r));
  ScriptedUi ui;
  // With the save declined, the new floor of _R2 exists just in memory. Since it must still appear
  // in the copy, the copy is made from the open drawing and not from its file.
  ui.queueAnswer(vbNo, QStringLiteral("作業中の図面を保存しますか？"));
  ui.queueDialog("frmFileCopy").set("cmbStair", "1F").press("cmdRet0");
  ui.queueFile(s.env.folder() + QStringLiteral("別.VMP"));
  ASSERT_TRUE(IO_FileCopy(nullptr));
  cad::CadControl copy;
  ASSERT_TRUE(copy.LoadFile(s.env.folder() + QStringLiteral("別.VMP")));
  EXPECT_EQ(s.stairOf(copy, "_R1"), QStringLiteral("1F"));
  EXPECT_EQ(s.stairOf(copy, "_R2"), QStringLiteral("2F"));
  EXPECT_FALSE(QFile::exists(s.env.calcFile(QStringLiteral("別"))));  // box not ticked
}

TEST(FileCopy, RefusesToOverwriteTheDrawingBeingCopiedAndReportsAFailedSave) {
  CopySetup s;
  const QByteArray before = LifecycleEnv::readAll(s.current);
  {
    // Each block has its own scripted UI, so queued answers and the beep count do not carry over
    // from one case to the next.
    ScriptedUi ui;
    ui.queueAnswer(vbNo);
    ui.queueDialog("frmFileCopy").set("cmbStair", "2F").press("cmdRet0");
    // Choosing the source itself as the target must be refused with a message and a beep, before
    // its file is touched.
    ui.queueFile(s.current);
    ui.queueAnswer(vbOK, QStringLiteral("コピー元の図面には上書きできません。"));
    EXPECT_FALSE(IO_FileCopy(nullptr));
    EXPECT_EQ(ui.beepCount(), 1);
  }
  EXPECT_EQ(LifecycleEnv::readAll(s.current), before);
  {
    ScriptedUi ui;
    ui.queueAnswer(vbNo);
    ui.queueDialog("frmFileCopy").set("cmbStair", "2F").press("cmdRet0");
    // The folder gone does not exist, so the copy cannot be written there and the call has to
    // report false.
    ui.queueFile(s.env.folder() + QStringLiteral("gone/二階.VMP"));
    EXPECT_FALSE(IO_FileCopy(nullptr));
  }
  {
    // Yes whose save fails ends the copy before anything else is asked.
    ctx().g_cDataFolder = s.env.folder() + QStringLiteral("gone/");
    ScriptedUi ui;
    ui.queueAnswer(vbYes);
    // No dialog or file is queued: reaching either would mean that the failed save had not stopped
    // the copy.
    EXPECT_FALSE(IO_FileCopy(nullptr));
    EXPECT_EQ(ui.beepCount(), 1);
  }
}

TEST(FileDelete, DeletesChosenDrawingsOfTheDataFolderAndTheirDataFiles) {
  LifecycleEnv env;
  ctx().g_cDataFolder = env.folder();
  auto touch = [](const QString& p) {
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  };
  // C.VMP is a drawing that is not chosen, and notes.txt is no drawing. The two .dat files belong
  // to A and B and must go with them.
  for (const char* n : {"A.VMP", "B.VMP", "C.VMP", "ZABDataA.dat", "ZABDataB.dat", "notes.txt"})
    touch(env.folder() + QString::fromLatin1(n));
  QDir(env.folder()).mkpath(QStringLiteral("../other"));
  const QString outside = env.folder() + QStringLiteral("../other/X.VMP");
  touch(outside);

  ScriptedUi ui;
  // A multiple choice arrives as one string: the folder, then the file names, separated by null
  // characters.
  ui.queueFile(env.folder() + QChar(0) + QStringLiteral("A.VMP") + QChar(0) + QStringLiteral("B.VMP"));
  ui.queueAnswer(vbOK);
  clsCmdFileDelete cmd;
  EXPECT_TRUE(cmd.Execute(nullptr));
  // One question covers the whole selection; it lists both names before anything is deleted.
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].text,
            QStringLiteral("A.VMP\r\nB.VMP\r\n\r\n以上のファイルを削除します｡\r\nよろしいですか?"));
  for (const char* n : {"A.VMP", "B.VMP", "ZABDataA.dat", "ZABDataB.dat"})
    EXPECT_FALSE(QFile::exists(env.folder() + QString::fromLatin1(n))) << n;
  EXPECT_TRUE(QFile::exists(env.folder() + QStringLiteral("C.VMP")));

  // Files of another folder and files that are no drawings stay.
  EXPECT_EQ(IO_DeleteDrawingFiles(env.folder() + QStringLiteral("../other"), {QStringLiteral("X.VMP")}), 0);
  // The return value is the number of files deleted. A path inside the name is refused as well, so
  // X.VMP cannot be reached by way of the data folder.
  EXPECT_EQ(IO_DeleteDrawingFiles(env.folder(), {QStringLiteral("notes.txt"), QStringLiteral("../other/X.VMP")}), 0);
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_TRUE(QFile::exists(env.folder() + QStringLiteral("notes.txt")));

  // Cancel deletes nothing.
  ui.queueFile(env.folder() + QStringLiteral("C.VMP"));
  // Answers the confirmation, not the file choice: C.VMP has been chosen by then and must survive.
  ui.queueAnswer(vbCancel);
  cmd.Execute(nullptr);
  EXPECT_TRUE(QFile::exists(env.folder() + QStringLiteral("C.VMP")));
}
