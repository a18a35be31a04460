#pragma once
// Plays a session script against QDMX31's real windows and reports every
// message box, dialog and file dialog the program shows. The format is
// described in README.md next to this file.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/single_instance.h"
#include "platform/ui_script_host.h"

class QWidget;

namespace qdmx {
class frmMain;
namespace cad {
class CadControl;
}
namespace measure {
class frmMain;
}
}  // namespace qdmx

namespace qdmx::driver {

// Splits a script line into words: blanks separate, double quotes group
// (a quote inside is written \"), "#" outside quotes starts a comment.
// False with a reason for an unclosed quote.
bool splitWords(const QString& line, QStringList& words, QString* error = nullptr);

class SessionPlayer {
 public:
  using Printer = std::function<void(const QString&)>;

  explicit SessionPlayer(Printer out);
  ~SessionPlayer();

  // ${NAME} in script words is replaced by these, then by the environment.
  void setVariable(const QString& name, const QString& value) { vars_.insert(name, value); }

  // Plays the script; true when nothing failed and no queued answer was left.
  bool playFile(const QString& path);
  bool playLines(const QStringList& lines, const QString& origin = QStringLiteral("script"));
  // One script line; false when it failed (the reason has been printed).
  bool playLine(const QString& line);
  // The end of a script: unused answers are failures; the window is closed.
  bool finish();

  int failures() const { return failures_; }
  frmMain* mainWindow() const { return main_.get(); }

  // Plays the scripts on QDMX32 instead (session_player32.cpp).
  void setQdmx32(bool on) { q32_ = on; }

 private:
  bool run(const QStringList& w);
  bool fail(const QString& why);
  QString expand(const QString& word) const;
  cad::CadControl* target() const;
  bool needMain(const QString& what);
  bool sendKeys(const QString& text);
  bool sendKey(int vk, int ascii);
  bool check(const QStringList& w);
  // The line "shot" with main as the window shot when none is named.
  bool shot(const QStringList& w, QWidget* main);
  bool tool(const QStringList& w);
  void settle();
  // QDMX32's forms of the lines; handled false leaves the line to the shared ones.
  bool run32(const QStringList& w, bool& handled);
  bool check32(const QStringList& w);
  bool sendKey32(int vk, int ascii);

  Printer raw_;
  Printer out_;
  std::unique_ptr<ScriptedUiHost> host_;
  UiHost* previousHost_ = nullptr;
  std::unique_ptr<frmMain> main_;
  std::unique_ptr<SingleInstance> otherCopy_;
  bool q32_ = false;
  std::unique_ptr<measure::frmMain> main32_;
  bool ended32_ = false;
  QHash<QString, QString> vars_;
  QStringList sinceExpect_;
  bool elev_ = false;
  int failures_ = 0;
  int lineNo_ = 0;
  QString origin_;
};

}  // namespace qdmx::driver
