#pragma once
// Main window and drawing window under test: a fresh program context, a
// scripted UI, and recording stand-ins for every command class, so that a
// test sees which class a button or menu item started and what was cancelled.
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "core/cmd_command.h"
#include "core/cmd_manager.h"
#include "shell/frm_main.h"
#include "core/program_context.h"
#include "core/shell_links.h"
#include "support/scripted_ui.h"

namespace qdmx::test {

// Waits for events; logs "exec <class>[ mode]", events and "cancel <class>".
class RecordingCommand : public clsCmd {
 public:
  RecordingCommand(QString name, QStringList* log) : name_(std::move(name)), log_(log) {}
  bool Execute(VertViewIf*) override {
    *log_ << QStringLiteral("exec ") + name_ + mode_;
    return false;
  }
  bool Eventaction(VertViewIf*, short nEvtID, const QString&, double dValue, int, short nButton,
                   double dX, double dY) override {
    if (nEvtID == kEvtCancel) {
      *log_ << QStringLiteral("cancel ") + name_;
      return true;
    }
    *log_ << QStringLiteral("event %1 %2 %3 %4 %5 %6").arg(name_).arg(nEvtID).arg(dValue).arg(nButton).arg(dX).arg(dY);
    return false;
  }
  void GetMode(bool m) override { mode_ = m ? QStringLiteral(" master") : QStringLiteral(" property"); }
  void SetMode() override { mode_ = QStringLiteral(" development"); }

 private:
  QString name_;
  QStringList* log_;
  QString mode_;
};

// Registers recorders for every class of the command table and puts the
// previous registrations back afterwards.
class RecordingCommands {
 public:
  RecordingCommands() {
    int n = 0;
    const CmdTableRow* rows = Cmd_TableRows(&n);
    for (int i = 0; i < n; ++i) {
      const QString name = QString::fromLatin1(rows[i].className);
      if (saved_.contains(name)) continue;
      QStringList* log = &log_;
      saved_.insert(name, Cmd_RegisterClass(name, [name, log] { return std::make_shared<RecordingCommand>(name, log); }));
    }
  }
  ~RecordingCommands() {
    for (auto it = saved_.begin(); it != saved_.end(); ++it) Cmd_RegisterClass(it.key(), it.value());
  }
  QStringList take() {
    QStringList l = log_;
    log_.clear();
    return l;
  }

 private:
  QStringList log_;
  QHash<QString, CmdFactory> saved_;
};

struct MainWindowFixture : ::testing::Test {
  ScopedProgramContext context;  // with the shell links empty
  RecordingCommands commands;
  ScriptedUi ui;
  std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
};

}  // namespace qdmx::test
