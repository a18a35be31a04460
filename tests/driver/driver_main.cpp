// qdmx-driver: plays a session script against QDMX31's real windows
// (offscreen unless a platform is set) and prints what the program showed.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "platform/paths.h"
#include "sample_drawing.h"
#include "session_player.h"

namespace {

// Flushing after each line keeps the output complete up to the last step when stdout is a pipe and
// the program ends abruptly.
void print(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Exit code 2 marks a wrong command line, apart from 1 for a failed run. Returning it lets callers
// write "return usage()".
int usage() {
  print(QStringLiteral(
      "usage: qdmx-driver [--qdmx32] [--program DIR] [--drive DIR] [--work DIR [--fresh-work]] SCRIPT\n"
      "       qdmx-driver --make-sample DATAFOLDER [--master FILE]"));
  return 2;
}

// Copies recursively and stops at the first failure, leaving what was copied so far. QFile::copy
// does not overwrite, so a file already present in the target also ends the copy with false.
bool copyFolder(const QString& from, const QString& to) {
  QDir src(from);
  if (!src.exists() || !QDir().mkpath(to)) return false;
  for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(fi.fileName());
    if (fi.isDir() ? !copyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QString program, drive, work, script, sample;
  QString master = QStringLiteral(QDMX_FIXTURES "/master/ZABMst.Dat");
  bool qdmx32 = false;
  bool freshWork = false;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    // Takes the next argument and moves i past it, so the loop does not read an option's value as
    // the script name. When the option is the last argument it returns false and leaves the
    // variable alone.
    auto value = [&](QString& into) {
      if (i + 1 >= argc) return false;
      into = QString::fromLocal8Bit(argv[++i]);
      return true;
    };
    if (a == u"--program") {
      if (!value(program)) return usage();
    } else if (a == u"--drive") {
      if (!value(drive)) return usage();
    } else if (a == u"--work") {
      if (!value(work)) return usage();
    } else if (a == u"--qdmx32") {
      qdmx32 = true;
    } else if (a == u"--fresh-work") {
      freshWork = true;
    } else if (a == u"--make-sample") {
      if (!value(sample)) return usage();
    } else if (a == u"--master") {
      if (!value(master)) return usage();
    } else if (a.startsWith(u"--")) {
      return usage();
    } else {
      script = a;
    }
  }
  if (script.isEmpty() && sample.isEmpty()) return usage();
  // --fresh-work empties a folder, so it has to be named; the default work folder lies in the new
  // temporary folder and starts empty anyway.
  if (freshWork && work.isEmpty()) return usage();

  // Must come before QApplication is constructed, since that is when Qt picks its platform plugin.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Our own lock folder: sessions may run side by side, and none of them
  // meets a copy of the program the user is running.
  // Static: it must outlive the program's single-instance lock, released at exit.
  static QTemporaryDir scratch;
  if (!scratch.isValid()) {
    print(QStringLiteral("FAIL no temporary folder"));
    return 1;
  }
  qputenv("XDG_RUNTIME_DIR", QDir(scratch.path()).filePath(QStringLiteral("run")).toLocal8Bit());
  QDir().mkpath(QDir(scratch.path()).filePath(QStringLiteral("run")));
  // The XDG rules ask for a runtime folder that only its owner can access.
  QFile::setPermissions(QDir(scratch.path()).filePath(QStringLiteral("run")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_STATE_HOME", QDir(scratch.path()).filePath(QStringLiteral("state")).toLocal8Bit());

  // Without --program the session works on a copy, so what the program writes there does not
  // change the samples in the source tree.
  if (program.isEmpty()) {
    program = QDir(scratch.path()).filePath(QStringLiteral("program"));
    const QString defaults = qdmx32 ? QStringLiteral(QDMX_SOURCE_DIR "/samples/program32")
                                    : QStringLiteral(QDMX_SOURCE_DIR "/samples/program");
    if (!copyFolder(defaults, program)) QDir().mkpath(program);
  }
  if (drive.isEmpty()) drive = QDir(scratch.path()).filePath(QStringLiteral("drive"));
  if (work.isEmpty()) work = QDir(scratch.path()).filePath(QStringLiteral("work"));
  // A file an earlier run left behind must not pass a "check file ... exists".
  if (freshWork && QDir(work).exists() && !QDir(work).removeRecursively()) {
    print(QStringLiteral("FAIL cannot empty the work folder ") + work);
    return 1;
  }
  QDir().mkpath(drive);
  QDir().mkpath(work);
  // Paths are made absolute so that they hold even if the current folder changes later.
  qputenv("QDMX_PROGRAM_DIR", QDir(program).absolutePath().toLocal8Bit());
  // QDMX32 reads its own program folder; the shared helpers then read it too.
  if (qdmx32) qputenv("QDMX32_PROGRAM_DIR", QDir(program).absolutePath().toLocal8Bit());
  qputenv("QDMX_DRIVE_ROOT", QDir(drive).absolutePath().toLocal8Bit());

  QApplication app(argc, argv);
  // A session may close the main window and start the program again, so closing the last window
  // must not ask the application to quit.
  QApplication::setQuitOnLastWindowClosed(false);

  // The sample is written before the script is played, so one command line can make a project and
  // run a session on it.
  if (!sample.isEmpty()) {
    QString error;
    if (!qdmx::driver::makeSampleProject(sample, master, &error)) {
      print(QStringLiteral("FAIL ") + error);
      return 1;
    }
    print(QStringLiteral("sample project written to ") + sample);
    if (script.isEmpty()) return 0;
  }

  // Declared after app, and so destroyed before it: the windows the player still owns must go
  // while QApplication exists.
  qdmx::driver::SessionPlayer player(print);
  player.setQdmx32(qdmx32);
  player.setVariable(QStringLiteral("WORK"), QDir(work).absolutePath());
  player.setVariable(QStringLiteral("PROGRAM"), QDir(program).absolutePath());
  player.setVariable(QStringLiteral("DRIVE"), QDir(drive).absolutePath());
  player.setVariable(QStringLiteral("FIXTURES"), QStringLiteral(QDMX_FIXTURES));
  const bool ok = player.playFile(script);
  print(ok ? QStringLiteral("session passed")
           : QStringLiteral("session FAILED: %1 failure(s)").arg(player.failures()));
  // ok is true only when no failure was counted, so a calling test runner can rely on the exit
  // code alone.
  return ok ? 0 : 1;
}
