// The finish master as raw lines, and the parts file.
#include <gtest/gtest.h>

#include "data/io_master.h"
#include "data_fixture.h"
#include "platform/trace.h"
#include "core/program_context.h"
#include "support/scripted_ui.h"

using namespace qdmx;
using qdmx::test::ProgramFolder;
using qdmx::test::ScriptedUi;

namespace {

// A temporary data folder, removed with the object. The path can be had without its "/" to test
// that the reader adds one.
class DataFolder {
 public:
  QString path(bool slash = true) const { return dir_.path() + (slash ? QStringLiteral("/") : QString()); }
  void write(const QByteArray& bytes, const QString& name = QStringLiteral("ZABMst.Dat")) const {
    // A fatal assertion only leaves this function, so the calling test runs on after a failed
    // write.
    ASSERT_TRUE(safeWriteFile(path() + name, bytes));
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace

// Four rows go in, the last without CR LF, and four must come out unchanged, including the blanks
// around " AW1 ".
TEST(FinishMaster, RawLinesInFileOrder) {
  ScopedProgramContext context;
  DataFolder data;
  // The last line has no line end; blanks and short rows stay as they are.
  data.write(cp932Bytes(QStringLiteral("A\t01\t床\r\nC\t1F\r\nF\t AW1 \tアルミ窓\t1800\r\nB\t01\t0101\t床\tフローリング\tt=12\t㎡\t2")));
  context->g_cDataFolder = data.path(false);  // no trailing separator
  ASSERT_TRUE(IO_ReadMasterFile());
  ASSERT_EQ(context->FinishMasterCount(), 4);
  EXPECT_EQ(context->FinishMaster[0], QStringLiteral("A\t01\t床"));
  EXPECT_EQ(context->FinishMaster[2], QStringLiteral("F\t AW1 \tアルミ窓\t1800"));
  EXPECT_EQ(context->FinishMaster[3], QStringLiteral("B\t01\t0101\t床\tフローリング\tt=12\t㎡\t2"));
  // Missing columns of a short row read as empty.
  EXPECT_EQ(IO_MasterField(context->FinishMaster[2], 1), QStringLiteral(" AW1 "));
  // Columns count from 0: the row kind "F" is 0 and "1800" is 3. Column 9 of this four-column row
  // is past its end.
  EXPECT_EQ(IO_MasterField(context->FinishMaster[2], 3), QStringLiteral("1800"));
  EXPECT_EQ(IO_MasterField(context->FinishMaster[2], 9), QString());
  // The second argument pads: "C", "1F" has two columns and is filled up to ten.
  EXPECT_EQ(IO_MasterFields(context->FinishMaster[1], 10).size(), 10);
  EXPECT_EQ(IO_MasterFields(context->FinishMaster[1], 10)[1], QStringLiteral("1F"));
  // A second read replaces the lines.
  ASSERT_TRUE(IO_ReadMasterFile());
  // Still four and not eight, so the lines were not appended.
  EXPECT_EQ(context->FinishMasterCount(), 4);
}

// A missing file gives false, a warning and a trace entry; an empty one gives true and silence.
// Both leave no lines. One line is read first so that its removal can be seen.
TEST(FinishMaster, MissingAndEmpty) {
  ScopedProgramContext context;
  DataFolder data;
  data.write(cp932Bytes(QStringLiteral("C\t1F\r\n")));
  context->g_cDataFolder = data.path();
  ASSERT_TRUE(IO_ReadMasterFile());
  ASSERT_EQ(context->FinishMasterCount(), 1);

  ASSERT_TRUE(QFile::remove(data.path() + QStringLiteral("ZABMst.Dat")));
  {
    ScriptedUi ui;
    ui.queueAnswer(vbOK, QStringLiteral("物件データフォルダにZABMST.DAT がありません。"));
    TraceCapture trace;
    EXPECT_FALSE(IO_ReadMasterFile());
    EXPECT_EQ(context->FinishMasterCount(), 0);  // the old lines are gone
    // vbExclamation is 48, two bits, so the whole mask is compared. A plain non-zero test would
    // also accept vbCritical (16) or vbQuestion (32).
    EXPECT_EQ(ui.messageBoxes()[0].flags & vbExclamation, vbExclamation);
    EXPECT_TRUE(trace.contains({"IO_ReadMasterFile", "FileNotFound"}));
  }
  // An empty file: no lines and no warning (the scripted host has no answer queued).
  data.write(QByteArray(), QStringLiteral("zabmst.dat"));
  ScriptedUi ui;
  // The only file left has a lower-case name, so the lookup must find it whatever the case, even
  // on a file system that tells them apart.
  EXPECT_TRUE(IO_ReadMasterFile());
  EXPECT_EQ(context->FinishMasterCount(), 0);
  EXPECT_TRUE(ui.messageBoxes().isEmpty());
}

TEST(FinishMaster, SampleHasEveryRowKind) {
  ScopedProgramContext context;
  ScriptedUi ui;
  context->g_cDataFolder = QStringLiteral(QDMX_SOURCE_DIR "/samples/data/");
  ASSERT_TRUE(IO_ReadMasterFile());
  QString kinds;
  for (const QString& line : context->FinishMaster) {
    const QString k = IO_MasterField(line, 0);
    // Collects each row kind once, in order of appearance: rows A, C, F, C would give "ACF".
    if (!kinds.contains(k)) kinds += k;
    if (k == QLatin1String("F")) {
      // No column count is passed, so nothing is padded and the size is that of the row itself.
      EXPECT_GE(IO_MasterFields(line).size(), 10) << line.toStdString();
    }
  }
  for (QChar k : QStringLiteral("ABCDEFGIJK")) EXPECT_TRUE(kinds.contains(k)) << QString(k).toStdString();
}

TEST(PartFile, LoadedFromTheProgramFolder) {
  ProgramFolder prog;
  cad::CadDocument view;
  TraceCapture trace;
  // Nothing has been written to the program folder yet, so the first load has to fail and leave a
  // trace. The same view then loads the file.
  EXPECT_FALSE(IO_LoadPartFile(view));
  EXPECT_TRUE(trace.contains({"IO_LoadPartFile", "FileNotFound"}));
  prog.write("CHECK.PRT", "# test mark\nPART Check\nLINE -1 0 1 0\nEND\nPART Cross\nLINE 0 -1 0 1\nEND\n");
  EXPECT_TRUE(IO_LoadPartFile(view));
  ASSERT_TRUE(view.partDefinitions().count(QStringLiteral("Cross")));
  // Exactly one shape: the END of Check must stop its list, or the line of Cross would be counted
  // too.
  EXPECT_EQ(view.partDefinitions().at(QStringLiteral("Check")).shapes.size(), 1u);
  EXPECT_NE(view.AddPart(QStringLiteral("Check"), 0, 0, 0, 0, 100, false), 0);
}

TEST(PartFile, TheShippedFileDefinesCheck) {
  cad::CadDocument view;
  ASSERT_TRUE(view.LoadPartFile(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/Check.Prt")));
  ASSERT_TRUE(view.partDefinitions().count(QStringLiteral("Check")));
  // A lower bound, so the sample mark may gain shapes without breaking the test.
  EXPECT_GE(view.partDefinitions().at(QStringLiteral("Check")).shapes.size(), 2u);
}
