#pragma once
// The measuring program under test: a fresh program context, a program
// folder P copied from samples/program32, a data folder D (".../PRJ/") and
// a drive root, a scripted UI, and recording stand-ins for the command
// classes of the table.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cad/document/cad_document.h"
#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "data/io_system_area.h"
#include "measure/cmd_manager.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/cp932.h"
#include "support/scripted_ui.h"

namespace qdmx::measure::test {

// Logs "exec NAME", "event NAME ID STR BUTTON X Y" and "cancel NAME"; ends
// on the cancel event, and on other events when endOnEvent is set.
class RecordingCommand : public clsCmd {
 public:
  RecordingCommand(QString name, QStringList* log, bool endOnEvent)
      : name_(std::move(name)), log_(log), end_(endOnEvent) {}
  bool Execute(frmCADView*) override {
    *log_ << QStringLiteral("exec ") + name_;
    return false;
  }
  bool EventAction(frmCADView*, short EvtID, const QString& str, double, short Button, double X,
                   double Y) override {
    if (EvtID == kEvtCancel) {
      *log_ << QStringLiteral("cancel ") + name_;
      return true;
    }
    *log_ << QStringLiteral("event %1 %2 %3 %4 %5 %6")
                 .arg(name_)
                 .arg(EvtID)
                 .arg(str == QStringLiteral("\r") ? QStringLiteral("CR") : str)
                 .arg(Button)
                 .arg(X)
                 .arg(Y);
    return end_;
  }

 private:
  QString name_;
  QStringList* log_;
  bool end_;
};

inline void recordAllCommands(QStringList* log, bool endOnEvent = false) {
  for (const CmdTableRow& r : Cmd_Table()) {
    const QString name = QString::fromLatin1(r.className);
    Cmd_RegisterClass(name, [name, log, endOnEvent] { return std::make_shared<RecordingCommand>(name, log, endOnEvent); });
  }
}

// True when a process other than this one can take a write lock on the file.
inline bool lockableByAnotherProcess(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(name.constData(), O_RDWR);
    if (fd < 0) _exit(2);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    _exit(::fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // The single-instance lock of this test program alone: test programs run side by side.
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    P = tmp.filePath(QStringLiteral("program")) + QLatin1Char('/');
    D = tmp.filePath(QStringLiteral("data/PRJ")) + QLatin1Char('/');
    drive = tmp.filePath(QStringLiteral("drive")) + QLatin1Char('/');
    copyTree(QStringLiteral(QDMX_SOURCE_DIR "/samples/program32"), P);
    QDir().mkpath(D);
    QDir().mkpath(drive + QStringLiteral("ZAB5/QD/SYSTEM"));
    qputenv("QDMX32_PROGRAM_DIR", QFile::encodeName(P));
    qputenv("QDMX_PROGRAM_DIR", QFile::encodeName(P));
    qputenv("QDMX_DRIVE_ROOT", QFile::encodeName(drive));
    Measure_Run().endProcess = [this] { ++ended; };
  }
  void TearDown() override {
    if (main) {
      Measure_Run().bEnded = true;  // no close question while the window goes
      main.reset();
    }
  }

  static void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
      const QString target = QDir(to).filePath(fi.fileName());
      if (fi.isDir()) copyTree(fi.filePath(), target);
      else QFile::copy(fi.filePath(), target);
    }
  }

  // A drawing as QDMX32 writes one: settings from system.ini, its layer
  // table, a scale, a mode, one line on the underlay layer.
  QString makeDrawing(const QString& name, double scale = 0.01, int16_t mode = 0) {
    cad::CadDocument doc;
    IO_ReadIniFile(doc);
    Com_InitLayers(doc);
    doc.SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
    doc.SetUserAreaDouble(VMP_SYSTEM_SCALE, scale);
    doc.SetUserAreaInt(VMP_SYSTEM_MODE, mode);
    doc.SetUserAreaStr(VMP_SYSTEM_FILENAME, QStringLiteral("STORED"));
    doc.AddLine(0, 0, 4000, 0);
    const QString path = D + name;
    EXPECT_TRUE(doc.SaveFile(path));
    return path;
  }

  void start(const QStringList& words) {
    main = Main(words);
    ASSERT_TRUE(main);
  }

  QTemporaryDir tmp;
  ScopedProgramContext context;
  qdmx::test::ScriptedUi ui;
  QString P, D, drive;
  std::unique_ptr<frmMain> main;
  int ended = 0;
};

}  // namespace qdmx::measure::test
