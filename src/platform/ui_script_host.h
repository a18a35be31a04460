#pragma once
// A UI host that answers from queues instead of asking a person: used by the
// tests and by the session driver. Everything shown is recorded as log lines.
// Whatever arrives without a queued answer (or with an answer for another
// dialog) is a failure; the failure handler is told and a harmless answer is
// returned so the program can go on.
#include "platform/ui_seam.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPair>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QWidget;

namespace qdmx {

// How one modal dialog is worked: steps of control fills, each ended by a
// button press. More than one step is for a dialog that stays open after a
// press (a refused input, a "next" button).
class DialogScript {
 public:
  struct Fill {
    QString control;     // control object name, or "grid[row,col]"
    QString value;
    bool click = false;  // a click on the grid cell, no value
  };
  struct Step {
    QList<Fill> fills;
    QString press;  // button object name
  };

  explicit DialogScript(QString objectName = QString()) : name_(std::move(objectName)) {}

  // Fills a control: line/text edits take the text, spin boxes the number,
  // check boxes and radio buttons 0/1, combo boxes an item text or index,
  // grids "name[row,col]" a cell text, "name[rows]" a row selection ("2,3", "1-4").
  DialogScript& set(const QString& control, const QString& value);
  // Clicks a grid cell "name[row,col]" as the user does: also a locked cell
  // or a button cell (a colour cell opens its dialog).
  DialogScript& click(const QString& cell);
  // Ends the current step by clicking the button.
  DialogScript& press(const QString& button);

  // A picture of the dialog as shown, before any fill, and a check that every
  // grid column and control lies inside it (see widgetFitProblems).
  DialogScript& shot(const QString& path) {
    shot_ = path;
    return *this;
  }
  const QString& shotPath() const { return shot_; }

  const QString& name() const { return name_; }
  const std::vector<Step>& steps() const { return steps_; }
  QString describe() const;

  // Reads the driver's form: NAME [shot=PATH] CONTROL=VALUE|click GRID[ROW,COL] ... press BUTTON [...]...
  static std::optional<DialogScript> parse(const QStringList& words, QString* error = nullptr);

 private:
  QString name_;
  QString shot_;
  std::vector<Step> steps_;
  bool open_ = false;  // last step still takes fills
};

// What the user could not see of a shown window at its present size: grid
// columns that reach beyond their grid's visible area and shown controls
// that reach beyond the window. One readable line each; empty when all fits.
QStringList widgetFitProblems(const QWidget* window);
// The window as the screen shows it, as a PNG file (written safely).
bool saveWidgetShot(QWidget* window, const QString& path, QString* error);

struct MsgBoxRecord {
  QString title;
  QString text;
  int flags = 0;
  int answer = 0;
};

struct DialogRecord {
  QString name;
  int result = 0;
};

class ScriptedUiHost : public UiHost {
 public:
  using FailureHandler = std::function<void(const QString&)>;

  ScriptedUiHost();
  ~ScriptedUiHost() override;

  // --- queues, answered in order ---
  // Next message box answer (vbYes, vbOK, ...). With expectText, the box's
  // text must contain it, else the test fails.
  void queueAnswer(int answer, const QString& expectText = QString());
  // Next modal dialog; must carry this object name. Build the steps on the result.
  DialogScript& queueDialog(const QString& objectName);
  void queueDialog(const DialogScript& script);
  // Next file dialog (open, save or folder); empty = the user cancels.
  void queueFile(const QString& path);
  // Next colour dialog; an invalid colour = cancel.
  void queueColor(const QColor& color);
  // Next font dialog; nullopt = cancel.
  void queueFont(const std::optional<QFont>& font);
  // Next printer dialog: accepted (the printer as it was set up) or cancelled.
  void queuePrinter(bool accept);
  // The next progress window that reaches atPercent has its cancel button
  // ("cmdCancel") pressed there.
  void queueProgressCancel(int atPercent);
  // Next printer dialog: accepted with a PDF printer writing to path, on
  // paper of that size and orientation, with those margins (mm) when given.
  void queuePrinterPdf(const QString& path, QPageSize::PageSizeId size = QPageSize::A4,
                       QPageLayout::Orientation orientation = QPageLayout::Landscape,
                       std::optional<QMarginsF> marginsMm = std::nullopt);

  // --- what happened ---
  const QStringList& log() const { return log_; }
  const QList<MsgBoxRecord>& messageBoxes() const { return boxes_; }
  const QList<DialogRecord>& dialogs() const { return dialogs_; }
  int beepCount() const { return beeps_; }
  // The last file dialog asked for (title, folder, offered name, filter).
  const FileDialogRequest& lastFileRequest() const { return lastFile_; }
  const QStringList& failures() const { return failures_; }
  // Queued answers that were never used; empty when the script was used up.
  QStringList leftovers() const;
  // Drops every queue and record.
  void clear();

  // Called with a readable line for every failure (it is also recorded in
  // failures() and the log). Default: qWarning.
  void setFailureHandler(FailureHandler handler);
  // Called with every log line as it is recorded (the driver prints them).
  void setLogSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }

  // --- UiHost ---
  int msgBox(const MsgBoxRequest& req) override;
  int execDialog(QDialog* dialog) override;
  QString fileDialog(const FileDialogRequest& req) override;
  bool colorDialog(QColor& color, const QString& title) override;
  bool fontDialog(QFont& font, const QString& title) override;
  bool printerDialog(QPrinter* printer, const QString& title) override;
  void beep() override;
  void progressShown(QWidget* window, int percent) override;

  // The answer given to a message box nobody expected: Cancel when offered,
  // else No, Abort or OK, so nothing gets deleted or overwritten.
  static int safeAnswer(int flags);

 private:
  struct Answer {
    int result;
    QString expect;
  };
  void record(const QString& line);
  void fail(const QString& why);
  bool fillControl(QDialog* dialog, const QString& control, const QString& value, QString* error);
  bool clickCell(QDialog* dialog, const QString& cell, QString* error);
  bool runSteps(QDialog* dialog, const DialogScript& script, bool& finished, int& result);

  std::deque<Answer> answers_;
  std::deque<DialogScript> scripts_;
  std::deque<QString> files_;
  std::deque<QColor> colors_;
  std::deque<std::optional<QFont>> fonts_;
  struct PrinterAnswer {
    bool accept = false;
    QString pdfPath;  // empty: the printer is left as set up
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    std::optional<QMarginsF> marginsMm;
  };
  std::deque<PrinterAnswer> printers_;
  std::deque<int> progressCancels_;

  QStringList log_;
  QList<MsgBoxRecord> boxes_;
  QList<DialogRecord> dialogs_;
  QStringList failures_;
  int beeps_ = 0;
  FileDialogRequest lastFile_;
  FailureHandler handler_;
  std::function<void(const QString&)> sink_;
};

}  // namespace qdmx
