// Start-up of the measuring program on the host's command line, the lock on
// the opened drawing, the hand-over files and the ends of a run.
#include <QFileInfo>

#include "measure/measure_handover.h"
#include "measure_fixture.h"
#include "platform/ini_file.h"

namespace qdmx::measure::test {

TEST_F(MeasureTest, CommandLineDrawingIsOpenedLockedAndHandedOver) {
  const QString path = makeDrawing(QStringLiteral("A101.VMP"));
  // The words are the run kind, the folder and the file. "0" asks for a single measurement, which
  // sets g_bOneShot, while "1" keeps the program open for more.
  start({QStringLiteral("0"), D, QStringLiteral("A101.VMP")});
  const RunState& r = Measure_Run();
  EXPECT_EQ(main->windowTitle(), QStringLiteral("ZAB/QD-MX zirararorova[") + D + QStringLiteral("A101.VMP]"));
  EXPECT_TRUE(r.g_bOneShot);
  EXPECT_EQ(r.g_cConstName, QStringLiteral("PRJ"));
  EXPECT_EQ(r.g_cZumenName, QStringLiteral("A101"));
  EXPECT_EQ(r.g_cLoadedName, QStringLiteral("A101"));  // the file's name, not the one stored inside
  EXPECT_EQ(fileBytes(P + QStringLiteral("ZUMEN02.DAT")), QByteArray("PRJ\r\nA101\r\n"));
  // The construction name is the key and the drawing name its value. The default passed is empty,
  // so the match proves that the entry was written.
  EXPECT_EQ(GetPrivateProfileString(QStringLiteral("前回"), QStringLiteral("PRJ"), QString(),
                                    drive + QStringLiteral("ZAB5/QD/SYSTEM/VEDIDO.INI")),
            QStringLiteral("A101"));
  EXPECT_TRUE(r.g_bFileLocked);
  // The lock is tried from another process because POSIX record locks do not conflict within the
  // process that holds them.
  EXPECT_FALSE(lockableByAnotherProcess(path));
  EXPECT_EQ(Gen_GetPrompt(), kIdlePrompt);
  // The sheet at the drawing's scale.
  double x1, y1, x2, y2, s;
  ctx().CBView->GetDrawArea(x1, y1, x2, y2, s);
  EXPECT_DOUBLE_EQ(s, 0.01);
  // 40000 * 0.01 and 28000 * 0.01 give the 400 by 280 sheet back.
  EXPECT_DOUBLE_EQ(x2, 40000);
  EXPECT_DOUBLE_EQ(y2, 28000);
}

TEST_F(MeasureTest, CommandLineWithoutDrawingStartsTheSourceFileCommand) {
  QStringList log;
  Cmd_RegisterClass(QStringLiteral("clscmdFileOpen"),
                    [&log] { return std::make_shared<RecordingCommand>(QStringLiteral("clscmdFileOpen"), &log, false); });
  // Registered before Main: Main's registration leaves it (no class of its own yet).
  struct Case {
    QStringList words;
    bool firstTime;
    QString constName;
  };
  // The first two rows name no drawing, which counts as a first time. The others name one that is
  // missing or refused, or have an unusable first word or no words at all. A third word, even an
  // empty or refused one, is enough for the construction name to be taken from the folder; with
  // "x" in front nothing is taken.
  const Case cases[] = {
      {{QStringLiteral("0"), D}, true, QString()},
      {{QStringLiteral("1"), D, QString()}, true, QStringLiteral("PRJ")},
      {{QStringLiteral("1"), D, QStringLiteral("MISSING.VMP")}, false, QStringLiteral("PRJ")},
      {{QStringLiteral("x"), D, QStringLiteral("A101.VMP")}, false, QString()},
      {{QStringLiteral("0"), D, QStringLiteral("..")}, false, QStringLiteral("PRJ")},
      {{QStringLiteral("0"), D, QStringLiteral("a:b.VMP")}, false, QStringLiteral("PRJ")},
      {{}, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.join(u'|').toStdString());
    // Each case gets its own context, so run state from the case before cannot leak in. The
    // command class is registered again inside it, before Main runs.
    ScopedProgramContext fresh;
    Cmd_RegisterClass(QStringLiteral("clscmdFileOpen"),
                      [&log] { return std::make_shared<RecordingCommand>(QStringLiteral("clscmdFileOpen"), &log, false); });
    // The log outlives the cases, and the check below wants exactly one entry for each.
    log.clear();
    auto w = Main(c.words);
    ASSERT_TRUE(w);
    EXPECT_EQ(log, QStringList{QStringLiteral("exec clscmdFileOpen")});
    EXPECT_EQ(Measure_Run().g_bFirstTime, c.firstTime);
    EXPECT_EQ(Measure_Run().g_cConstName, c.constName);
    // Whatever the reason for having no drawing, the state names none and the title carries no
    // path.
    EXPECT_TRUE(Measure_Run().g_cLoadedName.isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZAB/QD7-MX zirararorova"));
    EXPECT_EQ(Gen_GetPrompt(), c.firstTime ? kFirstTimePrompt : kIdlePrompt);
    EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("ZUMEN02.DAT")));
    // Nothing in the case ends the run, so the flag is set by hand before the window is destroyed.
    Measure_Run().bEnded = true;
    w.reset();
  }
}

TEST_F(MeasureTest, NamesOfTheHandOver) {
  // The folder's last character goes only when it is a separator; a real
  // ".VMP" ending goes from the drawing name.
  makeDrawing(QStringLiteral("A.VMP"));
  QDir().mkpath(D + QStringLiteral("SUB"));
  struct Case {
    QString folder, file, constName, zumen;
  };
  // D with and without its last separator must both give PRJ; cutting a character blindly would
  // make PR of the second. The last row writes the name in another case than the file has on disk:
  // the file is still found, the ending still goes, and the name is handed over as it was typed.
  const Case cases[] = {
      {D, QStringLiteral("A.VMP"), QStringLiteral("PRJ"), QStringLiteral("A")},
      {D.chopped(1), QStringLiteral("A.VMP"), QStringLiteral("PRJ"), QStringLiteral("A")},
      {D, QStringLiteral("a.vmp"), QStringLiteral("PRJ"), QStringLiteral("a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.folder + c.file).toStdString());
    ScopedProgramContext fresh;
    auto w = Main({QStringLiteral("1"), c.folder, c.file});
    ASSERT_TRUE(w);
    EXPECT_EQ(Measure_Run().g_cConstName, c.constName);
    EXPECT_EQ(Measure_Run().g_cZumenName, c.zumen);
    // The hand-over file holds two lines, construction then drawing, each ended by CR LF. It is
    // decoded from code page 932 before the comparison.
    EXPECT_EQ(fromCp932(fileBytes(P + QStringLiteral("ZUMEN02.DAT"))), c.constName + QStringLiteral("\r\n") + c.zumen + QStringLiteral("\r\n"));
    Measure_Run().bEnded = true;
    w.reset();
  }
}

TEST_F(MeasureTest, ADrawingHeldByAnotherProcessIsNotHandedOver) {
  const QString path = makeDrawing(QStringLiteral("A101.VMP"));
  QStringList log;
  recordAllCommands(&log);
  // Another process holds the file: it says so on one pipe and waits on the other.
  int held[2], done[2];
  // Both pipes are made before the fork, so that parent and child share their ends.
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(done), 0);
  // The name is encoded before the fork, which leaves the child with plain system calls only. That
  // matters because a child forked from a program with several threads may not rely on locks held
  // by the others, such as the heap's.
  const QByteArray name = QFile::encodeName(path);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(name.constData(), O_RDWR);
    // Zeroed start and length, with SEEK_SET, make the lock cover the whole file however long it
    // is.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &fl);
    char c = 1;
    (void)!::write(held[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    // _exit skips the exit handlers and buffers copied from the parent, so the child cannot report
    // test results a second time.
    _exit(0);
  }
  char c;
  // Blocks until the child has passed its locking step. Without this wait the program could start
  // first and take the lock itself.
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  (void)!::write(done[1], &c, 1);
  // The child leaves once it has read the byte sent to it, and its exit drops the lock. Waiting
  // for it leaves no zombie process behind.
  waitpid(pid, nullptr, 0);
  for (int fd : {held[0], held[1], done[0], done[1]}) ::close(fd);
  // A refused lock ends like a start without a drawing: the file command runs, and neither the
  // state nor the hand-over file names the drawing.
  EXPECT_EQ(log, QStringList{QStringLiteral("exec clscmdFileOpen")});
  EXPECT_FALSE(Measure_Run().g_bFileLocked);
  EXPECT_TRUE(Measure_Run().g_cLoadedName.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("ZUMEN02.DAT")));
  EXPECT_EQ(main->windowTitle(), QStringLiteral("ZAB/QD7-MX zirararorova"));
  EXPECT_GT(ctx().CBView->DrawElements().Count(), 0);  // the loaded drawing stays in the view
}

TEST_F(MeasureTest, ClosingAsksToSaveAndWritesTheExitFile) {
  const QString path = makeDrawing(QStringLiteral("A101.VMP"));
  const QString exitFile = P + QStringLiteral("CALC/EXIT.DAT");
  start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  // The added line makes the drawing differ from its file, which is what brings up the question on
  // closing.
  ctx().CBView->AddLine(0, 0, 100, 100);
  const QByteArray before = fileBytes(path);

  // Cancel stops the close before anything is written and keeps the lock, so the run can go on.
  ui.queueAnswer(vbCancel, QStringLiteral("現在の図面を保存しますか?"));
  EXPECT_FALSE(main->close());
  EXPECT_FALSE(QFileInfo::exists(exitFile));
  EXPECT_TRUE(Measure_Run().g_bFileLocked);

  // With No the close goes through: the exit file is written and the lock released, while the
  // drawing file stays the same byte for byte.
  ui.queueAnswer(vbNo);
  EXPECT_TRUE(main->close());
  EXPECT_EQ(fileBytes(exitFile), QByteArray("EXIT\r\n"));
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_TRUE(lockableByAnotherProcess(path));
}

TEST_F(MeasureTest, ClosingWithYesSavesUnderTheOpenedNameThenWritesExit) {
  const QString path = makeDrawing(QStringLiteral("A101.VMP"));
  const QString exitFile = P + QStringLiteral("CALC/EXIT.DAT");
  start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  ctx().CBView->AddLine(0, 0, 100, 100);
  ui.queueAnswer(vbYes);
  EXPECT_TRUE(main->close());
  EXPECT_EQ(fileBytes(exitFile), QByteArray("EXIT\r\n"));
  // The drawing carries another name inside it. Saving must follow the path it was opened from and
  // not create a file under the stored name.
  EXPECT_FALSE(QFileInfo::exists(D + QStringLiteral("STORED.VMP")));
  cad::CadDocument saved;
  ASSERT_TRUE(saved.LoadFile(path));
  // One element from makeDrawing and the line added above.
  EXPECT_EQ(saved.DrawElements().Count(), 2);
}

TEST_F(MeasureTest, ASaveThatFailsKeepsTheProgramOpenWithoutExit) {
  makeDrawing(QStringLiteral("A101.VMP"));
  start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  // The file's place is taken by a folder: no save can land there.
  ASSERT_TRUE(QFile::remove(D + QStringLiteral("A101.VMP")));
  // The folder gets a subfolder, as a folder that is not empty cannot be replaced by renaming a
  // file over it either.
  ASSERT_TRUE(QDir().mkpath(D + QStringLiteral("A101.VMP/x")));
  ui.queueAnswer(vbYes);
  // The answers are used in order: Yes to the question about saving, then OK to the message that
  // it failed.
  ui.queueAnswer(vbOK, QStringLiteral("図面を保存できませんでした。"));
  // The exit file and the close both depend on the save, so after a failure the changed drawing is
  // still open.
  EXPECT_FALSE(main->close());
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("CALC/EXIT.DAT")));
}

TEST_F(MeasureTest, OneMeasurementRunSavesWritesExitAndEnds) {
  const QString path = makeDrawing(QStringLiteral("A101.VMP"));
  start({QStringLiteral("0"), D, QStringLiteral("A101.VMP")});
  ctx().CBView->AddLine(0, 0, 100, 100);
  // In a "0" run a written result is followed by saving, the exit file, the release of the lock
  // and the end. No answer is queued, since this save asks nothing.
  EXPECT_TRUE(Com_FinishMeasurement(12.5, QStringLiteral("2.50*5.00")));
  EXPECT_EQ(fileBytes(P + QStringLiteral("CALC/Calc.DAT")), QByteArray("2.50*5.00\r\n"));
  EXPECT_EQ(fileBytes(P + QStringLiteral("CALC/EXIT.DAT")), QByteArray("EXIT\r\n"));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(lockableByAnotherProcess(path));
  cad::CadDocument saved;
  ASSERT_TRUE(saved.LoadFile(path));
  EXPECT_EQ(saved.DrawElements().Count(), 2);
  // Nothing more reaches the program, and closing asks nothing.
  EXPECT_TRUE(main->close());
}

TEST_F(MeasureTest, ResultsOfAStayOpenRunOverwriteEachOther) {
  makeDrawing(QStringLiteral("A101.VMP"));
  start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  EXPECT_TRUE(Com_FinishMeasurement(1, QStringLiteral("1.00")));
  EXPECT_TRUE(Com_FinishMeasurement(2, QStringLiteral("居間 2.00")));
  // The second result replaces the first instead of being added to it. The Japanese text is
  // compared as code page 932 bytes.
  EXPECT_EQ(fileBytes(P + QStringLiteral("CALC/Calc.DAT")), cp932Bytes(QStringLiteral("居間 2.00\r\n")));
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("CALC/EXIT.DAT")));
  EXPECT_EQ(ended, 0);
}

TEST_F(MeasureTest, AResultThatCannotBeWrittenKeepsTheRunGoing) {
  makeDrawing(QStringLiteral("A101.VMP"));
  // Without this folder the result file cannot be created, so the first step of finishing fails.
  QDir(P + QStringLiteral("CALC")).removeRecursively();
  start({QStringLiteral("0"), D, QStringLiteral("A101.VMP")});
  ui.queueAnswer(vbOK, QStringLiteral("計測結果を書き込めませんでした。"));
  EXPECT_FALSE(Com_FinishMeasurement(1, QStringLiteral("1.00")));
  // The result comes before the end of the run: if it cannot be written, even a "0" run stays open
  // and the measurement can be repeated.
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("CALC")));  // no folder is made
}

TEST_F(MeasureTest, NamesThatWouldBreakTheHandOverAreNotWritten) {
  // No drawing is opened here; the names are put straight into the run state that
  // Com_WriteZumenFile reads.
  RunState& r = Measure_Run();
  const QString ini = drive + QStringLiteral("ZAB5/QD/SYSTEM/VEDIDO.INI");
  // A line break would add a line to the hand-over file, "=" would split the ini key in the wrong
  // place, and brackets would look like a section heading. Each is tried once as the drawing name
  // and once as the construction name, and neither file may be created.
  for (const QString& bad : {QStringLiteral("A\r\nB"), QStringLiteral("A=B"), QStringLiteral("[A]")}) {
    r.g_cConstName = QStringLiteral("PRJ");
    r.g_cZumenName = bad;
    Com_WriteZumenFile();
    r.g_cConstName = bad;
    r.g_cZumenName = QStringLiteral("A101");
    Com_WriteZumenFile();
  }
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("ZUMEN02.DAT")));
  EXPECT_FALSE(QFileInfo::exists(ini));
}

}  // namespace qdmx::measure::test
