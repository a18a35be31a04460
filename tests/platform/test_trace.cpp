/*
 * Checks the places a line given to Com_TraceError can go: the log file, standard error when
 * QDMX_TRACE is set, and the TraceCapture objects in scope. The variables are set before the call,
 * because they decide where that line ends up. The log may already hold lines from before, so the
 * tests look at its end or fill the file themselves and do not expect it to start empty.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/trace.h"
#include "env_guard.h"

using namespace qdmx;
using qdmx::test::EnvGuard;

namespace {

QString logText() {
  QFile f(traceLogPath());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(Trace, LinesGoToTheLogWithATimestamp) {
  EnvGuard underTest("QDMX_TESTING", "1");
  auto quiet = EnvGuard::unset("QDMX_TRACE");
  Com_TraceError(QStringLiteral("IO_ReadIniFile　System.Ini FileNotFound"));
  const QString log = logText();
  const QStringList lines = log.split('\n', Qt::SkipEmptyParts);
  // Empty parts are skipped, since the newline at the end of the log would otherwise make the last
  // entry an empty one.
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("IO_ReadIniFile　System.Ini FileNotFound")));
  // The stamp is a date and a time down to the millisecond, followed by one blank and then the
  // message.
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )").match(lines.last()).hasMatch())
      << lines.last().toStdString();
}

TEST(Trace, StandardErrorOnlyWhenAsked) {
  EnvGuard underTest("QDMX_TESTING", "1");
  {
    auto quiet = EnvGuard::unset("QDMX_TRACE");
    testing::internal::CaptureStderr();
    Com_TraceError("Cmd_Execute nCmd ArgFail");
    // Reading the captured text also ends the capture, which must happen before the next one can
    // begin.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  {
    EnvGuard loud("QDMX_TRACE", "1");
    testing::internal::CaptureStderr();
    Com_TraceError("Cmd_Execute nCmd ArgFail");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cmd_Execute nCmd ArgFail"), std::string::npos);
  }
}

TEST(Trace, CaptureSeesLinesOfItsScope) {
  Com_TraceError("before");
  TraceCapture outer;
  {
    TraceCapture inner;
    Com_TraceError("Sel_SelPoint CBView MethodFail");
    EXPECT_TRUE(inner.contains({"Sel_SelPoint", "MethodFail"}));
    // All the given parts must be found: "Sel_SelPoint" is there, but "ArgFail" is not.
    EXPECT_FALSE(inner.contains({"Sel_SelPoint", "ArgFail"}));
  }
  Com_TraceError("after");
  // The outer capture misses "before", traced ahead of its creation, and also the line from the
  // inner block: while an inner capture lives, it alone takes the lines.
  EXPECT_EQ(outer.lines(), QStringList{"after"});
}

TEST(Trace, AnUnwritableLogIsPassedOverAndCapturesStillSeeTheLines) {
  auto notTesting = EnvGuard::unset("QDMX_TESTING");
  // No folder can be made under /proc, so the log cannot be opened, yet tracing must go on without
  // it.
  EnvGuard state("XDG_STATE_HOME", "/proc/no-such-place");
  TraceCapture capture;
  Com_TraceError("still fine");
  Com_TraceError(QString());
  EXPECT_FALSE(QFile::exists(traceLogPath()));
  // The empty message counts as a line of its own and is not dropped.
  EXPECT_EQ(capture.lines(), (QStringList{"still fine", QString()}));
}

TEST(Trace, AFullLogMovesAsideAndANewOneBegins) {
  EnvGuard underTest("QDMX_TESTING", "1");
  auto quiet = EnvGuard::unset("QDMX_TRACE");
  const QString path = traceLogPath();
  // An old file of this name is removed first, so that finding one later proves the move.
  QFile::remove(path + QStringLiteral(".1"));
  {
    // The file is closed at the end of this block, so its full size is on disk before the next
    // line is traced.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The log is made 10 bytes larger than 2 MiB, which is enough for the next line to start a new
    // one.
    ASSERT_TRUE(f.write(QByteArray(2 * 1024 * 1024 + 10, 'x')) > 0);
  }
  Com_TraceError("first line of the new log");
  EXPECT_TRUE(QFile::exists(path + QStringLiteral(".1")));
  EXPECT_GE(QFileInfo(path + QStringLiteral(".1")).size(), 2 * 1024 * 1024);
  EXPECT_TRUE(logText().endsWith(QStringLiteral("first line of the new log\n")));
  // The small size shows that the new log did not take over the old content.
  EXPECT_LT(QFileInfo(path).size(), 1024);
}
