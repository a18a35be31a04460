/*
 * Answers message boxes, dialogs and choosers from queues filled beforehand, so that a run needs
 * no user. A request takes the front entry of the queue for its kind, so order counts only within
 * one kind; a box, dialog or chooser that finds no entry is refused or cancelled and reported
 * through fail(). A DialogScript holds steps of fills and clicks, each ended by a button press.
 * execDialog shows the real dialog and runSteps plays the steps on its widgets, found by object
 * name. What happened goes into the log, and leftovers() lists the entries never used.
 */
#include "platform/ui_script_host.h"

#include "platform/safe_write.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBuffer>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QTableView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QtDebug>

namespace qdmx {

namespace {

// Quotes and backslashes are escaped and line breaks and tabs become \n, \r and \t, so a text with
// several lines still takes one line in the log.
QString quote(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += u'"';
  for (QChar c : s) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c == u'\r') {
      out += QStringLiteral("\\r");
    } else if (c == u'\t') {
      out += QStringLiteral("\\t");
    } else {
      out += c;
    }
  }
  out += u'"';
  return out;
}

QString resultNames(const QList<int>& results) {
  QStringList names;
  for (int r : results) names << msgBoxResultName(r);
  return names.join(u'/');
}

// Codes other than Accepted and Rejected, which a dialog can pass to done(), are shown as plain
// numbers.
QString dialogResultName(int r) {
  if (r == QDialog::Accepted) return QStringLiteral("Accepted");
  if (r == QDialog::Rejected) return QStringLiteral("Rejected");
  return QString::number(r);
}

// Handlers run in here can close the dialog or disable a control, so callers check the state again
// afterwards.
void settle() { QCoreApplication::processEvents(); }

// A widget of ours may offer its own user-like fill.
bool hasMethod(const QObject* o, const char* signature) {
  // indexOfMethod compares normalized text, so the signature is normalized first. It finds
  // signals, slots and Q_INVOKABLE methods, inherited ones included; a plain C++ method is not
  // seen.
  return o->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

}  // namespace

// ---------------------------------------------------------------- DialogScript

DialogScript& DialogScript::set(const QString& control, const QString& value) {
  // A new step begins when there is none or when press() closed the last one; otherwise the fill
  // joins the open step. Setting A and B, pressing OK and setting C gives two steps: A and B with
  // OK, then C.
  if (!open_ || steps_.empty()) {
    steps_.emplace_back();
    open_ = true;
  }
  steps_.back().fills.append({control, value, false});
  return *this;
}

DialogScript& DialogScript::click(const QString& cell) {
  if (!open_ || steps_.empty()) {
    steps_.emplace_back();
    open_ = true;
  }
  // Clicks share the list with the fills, so both run in the order they were given. The flag makes
  // runSteps call clickCell instead of fillControl.
  steps_.back().fills.append({cell, QString(), true});
  return *this;
}

DialogScript& DialogScript::press(const QString& button) {
  // With no open step the press gets one of its own, so two presses in a row make two steps, the
  // second without fills.
  if (!open_ || steps_.empty()) steps_.emplace_back();
  steps_.back().press = button;
  open_ = false;
  return *this;
}

// Gives a one-line form for messages, such as Dlg txtA="5" press cmdOK. It is meant for reading:
// parse() takes the value as it stands and would keep the quotes as part of it. A step that was
// never closed ends in "press ?".
QString DialogScript::describe() const {
  QStringList parts{name_};
  if (!shot_.isEmpty()) parts << QStringLiteral("shot=") + shot_;
  for (const Step& s : steps_) {
    for (const Fill& f : s.fills) {
      if (f.click) parts << QStringLiteral("click") << f.control;
      else parts << f.control + u'=' + quote(f.value);
    }
    parts << QStringLiteral("press") << (s.press.isEmpty() ? QStringLiteral("?") : s.press);
  }
  return parts.join(u' ');
}

// Reads the words from left to right: first the dialog name, then press BUTTON, click
// GRID[ROW,COL], shot=PATH or CONTROL=VALUE. The words Dlg, txtA=5, press, cmdOK give one step
// with one fill. The first bad word ends the reading with no script and, if error is given, the
// reason.
std::optional<DialogScript> DialogScript::parse(const QStringList& words, QString* error) {
  auto bad = [&](const QString& why) -> std::optional<DialogScript> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (words.isEmpty() || words.first().isEmpty()) return bad(QStringLiteral("dialog: no dialog name"));
  DialogScript script(words.first());
  bool pending = false;  // fills waiting for their press
  for (int i = 1; i < words.size(); ++i) {
    const QString& w = words[i];
    if (w == QLatin1String("press")) {
      if (i + 1 >= words.size()) return bad(QStringLiteral("dialog %1: press without a button").arg(script.name()));
      script.press(words[++i]);
      pending = false;
      continue;
    }
    if (w == QLatin1String("click")) {
      if (i + 1 >= words.size() || !words[i + 1].endsWith(u']'))
        return bad(QStringLiteral("dialog %1: click without a cell GRID[ROW,COL]").arg(script.name()));
      script.click(words[++i]);
      pending = true;
      continue;
    }
    if (w.startsWith(QLatin1String("shot="))) {
      script.shot(w.mid(5));
      continue;
    }
    // Only the first = splits the word, so a value may contain more: txtA=x=1 sets txtA to x=1. A
    // word that begins with = has no control name and is refused.
    const qsizetype eq = w.indexOf(u'=');
    if (eq <= 0) return bad(QStringLiteral("dialog %1: expected CONTROL=VALUE or press, got %2").arg(script.name(), w));
    script.set(w.left(eq), w.mid(eq + 1));
    pending = true;
  }
  if (script.steps().empty()) return bad(QStringLiteral("dialog %1: no press").arg(script.name()));
  // Fills after the last press would have no button to finish them, so the script is refused
  // before any dialog is shown.
  if (pending) return bad(QStringLiteral("dialog %1: fills after the last press").arg(script.name()));
  return script;
}

// ------------------------------------------------------------------- pictures

QStringList widgetFitProblems(const QWidget* window) {
  // Lists named widgets that reach outside the window and table columns cut off at the right edge,
  // one line for each finding. A null window gives an empty list.
  QStringList out;
  if (!window) return out;
  const QRect inside = window->rect();
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    // isVisibleTo tells whether the widget would show once the window does, so the check also
    // works while the window is off screen. Child windows have a frame of their own, and a widget
    // without area cannot be cut off.
    if (!w->isVisibleTo(window) || w->isWindow() || w->width() <= 0 || w->height() <= 0) continue;
    if (w->objectName().startsWith(QLatin1String("qt_"))) continue;  // the views' own parts
    bool scrolled = false;  // inside a scrolling view, which shows its own part of it
    // The walk starts at the parent, so a table is still checked itself while the widgets inside
    // it are left out.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
      if (qobject_cast<const QAbstractScrollArea*>(p)) scrolled = true;
    if (scrolled) continue;
    // A message about a widget without a name would not tell which one is meant, so only named
    // ones get the bounds check. Tables go on to the column check either way.
    if (!w->objectName().isEmpty()) {
      const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
      if (!inside.contains(r))
        out << QStringLiteral("%1 reaches beyond the window (%2,%3 %4x%5 in %6x%7)")
                   .arg(w->objectName())
                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                   .arg(inside.width()).arg(inside.height());
    }
    const auto* table = qobject_cast<const QTableView*>(w);
    if (!table) continue;
    const QHeaderView* head = table->horizontalHeader();
    const int view = table->viewport()->width();
    for (int c = 0; c < head->count(); ++c) {
      if (head->isSectionHidden(c) || head->sectionSize(c) == 0) continue;
      // Section positions count from the left edge of the viewport, so they compare directly with
      // its width. A column at 180 that is 40 wide ends at 220 and is reported when the viewport
      // is 200 wide.
      const int right = head->sectionViewportPosition(c) + head->sectionSize(c);
      if (right > view)
        out << QStringLiteral("%1: column %2 ends at %3, beyond the visible %4")
                   .arg(table->objectName()).arg(c).arg(right).arg(view);
    }
  }
  return out;
}

bool saveWidgetShot(QWidget* window, const QString& path, QString* error) {
  if (!window) {
    if (error) *error = QStringLiteral("no window");
    return false;
  }
  // The PNG is built in memory first, so a picture that cannot be made never touches the file at
  // path.
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!window->grab().save(&buf, "PNG")) {
    if (error) *error = QStringLiteral("the picture was not made");
    return false;
  }
  return safeWriteFile(path, png, error);
}

// -------------------------------------------------------------- ScriptedUiHost

ScriptedUiHost::ScriptedUiHost()
    : handler_([](const QString& why) { qWarning().noquote() << "ui script:" << why; }) {}

ScriptedUiHost::~ScriptedUiHost() {
  // Uninstalls only itself: a host installed later stays in place when this one goes.
  if (&uiHost() == this) setUiHost(nullptr);
}

void ScriptedUiHost::queueAnswer(int answer, const QString& expectText) {
  answers_.push_back({answer, expectText});
}

// The returned reference points into the queue, so the steps can be chained onto it. Finish the
// script before the dialog runs, since execDialog takes its copy and removes the entry.
DialogScript& ScriptedUiHost::queueDialog(const QString& objectName) {
  scripts_.emplace_back(objectName);
  return scripts_.back();
}

void ScriptedUiHost::queueDialog(const DialogScript& script) { scripts_.push_back(script); }
void ScriptedUiHost::queueFile(const QString& path) { files_.push_back(path); }
void ScriptedUiHost::queueColor(const QColor& color) { colors_.push_back(color); }
void ScriptedUiHost::queueFont(const std::optional<QFont>& font) { fonts_.push_back(font); }
// An empty path stands for accepting the printer as it is, without a PDF file.
void ScriptedUiHost::queuePrinter(bool accept) { printers_.push_back({accept, QString()}); }
void ScriptedUiHost::queuePrinterPdf(const QString& path, QPageSize::PageSizeId size,
                                     QPageLayout::Orientation orientation, std::optional<QMarginsF> marginsMm) {
  printers_.push_back({true, path, size, orientation, marginsMm});
}
void ScriptedUiHost::queueProgressCancel(int atPercent) { progressCancels_.push_back(atPercent); }

// The entries come grouped by kind, not in the order they were queued. An empty list means that
// every queued answer was used.
QStringList ScriptedUiHost::leftovers() const {
  QStringList out;
  for (const Answer& a : answers_) {
    out << QStringLiteral("answer %1").arg(msgBoxResultName(a.result)) +
               (a.expect.isEmpty() ? QString() : QStringLiteral(" for ") + quote(a.expect));
  }
  for (const DialogScript& s : scripts_) out << QStringLiteral("dialog ") + s.describe();
  for (const QString& f : files_) out << QStringLiteral("file ") + quote(f);
  for (const QColor& c : colors_) out << QStringLiteral("colour ") + (c.isValid() ? c.name() : QStringLiteral("cancel"));
  for (const auto& f : fonts_) out << QStringLiteral("font ") + (f ? f->family() : QStringLiteral("cancel"));
  for (const PrinterAnswer& p : printers_)
    out << QStringLiteral("printer ") +
               (!p.accept ? QStringLiteral("cancel") : p.pdfPath.isEmpty() ? QStringLiteral("accept") : quote(p.pdfPath));
  for (int p : progressCancels_) out << QStringLiteral("progress cancel at %1%").arg(p);
  return out;
}

// Empties the queues, the records and the failure list, and sets the beep count back to zero. The
// failure handler and the log sink stay set.
void ScriptedUiHost::clear() {
  answers_.clear();
  scripts_.clear();
  files_.clear();
  colors_.clear();
  fonts_.clear();
  printers_.clear();
  progressCancels_.clear();
  lastFile_ = {};
  log_.clear();
  boxes_.clear();
  dialogs_.clear();
  failures_.clear();
  beeps_ = 0;
}

void ScriptedUiHost::setFailureHandler(FailureHandler handler) { handler_ = std::move(handler); }

void ScriptedUiHost::record(const QString& line) {
  log_ << line;
  if (sink_) sink_(line);
}

// The failure is stored and logged before the handler runs, so a handler that looks at this object
// finds it there.
void ScriptedUiHost::fail(const QString& why) {
  failures_ << why;
  record(QStringLiteral("FAIL ") + why);
  if (handler_) handler_(why);
}

// Picks the reply that commits to least, in the order Cancel, No, Abort, OK. A box with Yes and No
// gets No; one with Yes, No and Cancel gets Cancel. If none of the four is offered the first
// button is taken, and with no buttons at all Cancel.
int ScriptedUiHost::safeAnswer(int flags) {
  const QList<int> offered = msgBoxButtonResults(flags);
  for (int r : {int(vbCancel), int(vbNo), int(vbAbort), int(vbOK)}) {
    if (offered.contains(r)) return r;
  }
  return offered.value(0, vbCancel);
}

int ScriptedUiHost::msgBox(const MsgBoxRequest& req) {
  const QList<int> offered = msgBoxButtonResults(req.flags);
  const QString shown = QStringLiteral("msgbox %1 %2 [%3]").arg(quote(req.title), quote(req.text), resultNames(offered));
  // This reply stands unless the queued answer passes both checks below, so a mismatch still
  // returns a button the box offers.
  int answer = safeAnswer(req.flags);
  QString failure;
  if (answers_.empty()) {
    failure = QStringLiteral("unexpected message box: title %1 text %2").arg(quote(req.title), quote(req.text));
  } else {
    const Answer a = answers_.front();
    // Taken off before it is checked: a wrong answer is used up, and the next box meets the next
    // entry.
    answers_.pop_front();
    // The expected text only has to occur somewhere in the message, and case counts. An empty one
    // accepts any box.
    if (!a.expect.isEmpty() && !req.text.contains(a.expect)) {
      failure = QStringLiteral("message box text %1 (title %2) does not contain %3")
                    .arg(quote(req.text), quote(req.title), quote(a.expect));
    } else if (!offered.contains(a.result)) {
      failure = QStringLiteral("answer %1 queued, but message box %2 offers only %3")
                    .arg(msgBoxResultName(a.result), quote(req.text), resultNames(offered));
    } else {
      answer = a.result;
    }
  }
  // The box and the reply are recorded before fail() is called, so the log shows the box first and
  // the complaint after it.
  boxes_.append({req.title, req.text, req.flags, answer});
  record(shown + QStringLiteral(" -> ") + msgBoxResultName(answer));
  if (!failure.isEmpty()) fail(failure);
  return answer;
}

// Shows the dialog, plays the script at the front of the queue on it and returns the dialog's
// result code. Whatever goes wrong on the way is reported through fail().
int ScriptedUiHost::execDialog(QDialog* dialog) {
  if (!dialog) {
    fail(QStringLiteral("a dialog was shown without a dialog object"));
    return QDialog::Rejected;
  }
  const QString name = dialog->objectName();
  // The object name must equal that of the front script. Otherwise the dialog is not shown and
  // counts as Rejected, while the script stays queued for the dialog it was written for.
  if (scripts_.empty() || scripts_.front().name() != name) {
    const QString next = scripts_.empty() ? QStringLiteral("nothing is queued")
                                          : QStringLiteral("the next queued dialog is ") + scripts_.front().name();
    dialogs_.append({name, QDialog::Rejected});
    record(QStringLiteral("dialog %1 %2 -> not shown").arg(name.isEmpty() ? QStringLiteral("(no name)") : name,
                                                            quote(dialog->windowTitle())));
    fail(QStringLiteral("unexpected dialog %1 (title %2): %3")
             .arg(name.isEmpty() ? QStringLiteral("(no name)") : name, quote(dialog->windowTitle()), next));
    return QDialog::Rejected;
  }
  // A copy, because pop_front destroys the queued script while its steps are still needed.
  const DialogScript script = scripts_.front();
  scripts_.pop_front();
  record(QStringLiteral("dialog %1 %2").arg(name, quote(dialog->windowTitle())));

  // Becomes null when the dialog is deleted by one of its own handlers, so that the raw pointer is
  // not used afterwards.
  QPointer<QDialog> guard(dialog);
  bool finished = false;
  int result = QDialog::Rejected;
  // The lambda writes to locals of this call, so the connection must be cut before the method
  // returns. It can fire whenever events are handled or a button is clicked.
  const QMetaObject::Connection conn = QObject::connect(dialog, &QDialog::finished, dialog, [&](int r) {
    finished = true;
    result = r;
  });
  // show() returns at once where exec() would wait in its own event loop, so the steps can be
  // played from here.
  dialog->show();
  dialog->activateWindow();
  settle();

  // Done before the first step, so the picture shows the dialog as it opened. The fit check runs
  // only for scripts that ask for a shot, and its findings do not stop the steps.
  if (!script.shotPath().isEmpty()) {
    QString error;
    if (!saveWidgetShot(dialog, script.shotPath(), &error)) fail(QStringLiteral("dialog %1 shot: %2").arg(name, error));
    for (const QString& p : widgetFitProblems(dialog)) fail(QStringLiteral("dialog %1: %2").arg(name, p));
  }

  runSteps(dialog, script, finished, result);

  QObject::disconnect(conn);
  // Without a finished signal there is no result to trust, so the outcome is Rejected. If the
  // dialog still exists it is hidden and its own result is set to match, for callers that ask the
  // dialog instead of using the return value.
  if (!finished) {
    fail(QStringLiteral("dialog %1 is still open after its last step").arg(name));
    if (guard) {
      dialog->hide();
      dialog->setResult(QDialog::Rejected);
    }
    result = QDialog::Rejected;
  }
  settle();
  dialogs_.append({name, result});
  record(QStringLiteral("dialog %1 -> %2").arg(name, dialogResultName(result)));
  return result;
}

// Plays the steps in order. A fill that is refused or a button that cannot be pressed is reported
// and the run goes on; it stops with false only when the dialog is closed or deleted while work is
// left. finished is changed from outside, by the lambda in execDialog.
bool ScriptedUiHost::runSteps(QDialog* dialog, const DialogScript& script, bool& finished, int& /*result*/) {
  QPointer<QDialog> guard(dialog);
  const QString& name = script.name();
  int n = 0;
  for (const DialogScript::Step& step : script.steps()) {
    ++n;
    if (finished || !guard) {
      fail(QStringLiteral("dialog %1 closed before step %2 (%3)").arg(name).arg(n).arg(script.describe()));
      return false;
    }
    for (const DialogScript::Fill& fill : step.fills) {
      QString error;
      const bool ok = fill.click ? clickCell(dialog, fill.control, &error)
                                 : fillControl(dialog, fill.control, fill.value, &error);
      if (!ok) fail(error);
      settle();
      // Filling a control runs the dialog's own handlers, which may close it. The next fill must
      // not reach into a dialog that is gone.
      if (finished || !guard) {
        fail(QStringLiteral("dialog %1 closed while %2 was filled").arg(name, fill.control));
        return false;
      }
    }
    if (step.press.isEmpty()) {
      fail(QStringLiteral("dialog %1: step %2 presses no button").arg(name).arg(n));
      continue;
    }
    auto* button = dialog->findChild<QAbstractButton*>(step.press);
    if (!button) {
      fail(QStringLiteral("dialog %1 has no button %2").arg(name, step.press));
      continue;
    }
    // A user could not press such a button either, while click() would work on a hidden one. If it
    // is both hidden and disabled the message says disabled.
    if (!button->isEnabled() || !button->isVisibleTo(dialog)) {
      fail(QStringLiteral("dialog %1: button %2 is %3").arg(name, step.press,
                                                             button->isEnabled() ? QStringLiteral("hidden")
                                                                                 : QStringLiteral("disabled")));
      continue;
    }
    record(QStringLiteral("dialog %1 press %2").arg(name, step.press));
    // A mouse click takes the focus first, so the editor left behind sees its focus-out.
    if (button->focusPolicy() & Qt::ClickFocus) button->setFocus(Qt::MouseFocusReason);
    settle();
    if (!guard || finished) continue;  // the focus change closed it; the next step reports
    QPointer<QAbstractButton> b(button);
    // Asked again because the focus change may have made the dialog disable the button.
    if (b && b->isEnabled()) b->click();
    settle();
  }
  return true;
}

// Clicks a cell through the grid's own scriptClickCell. Grid[2,-1] splits into Grid, row 2 and
// column -1; negative numbers pass the pattern, and the grid decides whether it has such a cell.
bool ScriptedUiHost::clickCell(QDialog* dialog, const QString& cell, QString* error) {
  static const QRegularExpression cellRe(QStringLiteral(R"(^(.+)\[\s*(-?\d+)\s*,\s*(-?\d+)\s*\]$)"));
  const QRegularExpressionMatch m = cellRe.match(cell);
  auto bad = [&](const QString& why) {
    *error = QStringLiteral("dialog %1: click %2 %3").arg(dialog->objectName(), cell, why);
    return false;
  };
  if (!m.hasMatch()) return bad(QStringLiteral("is not GRID[ROW,COL]"));
  QWidget* w = dialog->findChild<QWidget*>(m.captured(1));
  if (!w) return bad(QStringLiteral("not found"));
  if (!w->isEnabled() || !w->isVisibleTo(dialog)) return bad(QStringLiteral("is hidden or disabled"));
  if (!hasMethod(w, "scriptClickCell(int,int)")) return bad(QStringLiteral("is not a grid"));
  // Stays false if the call cannot be made, so that case is reported just like a refusal by the
  // grid.
  bool ok = false;
  QMetaObject::invokeMethod(w, "scriptClickCell", Q_RETURN_ARG(bool, ok), Q_ARG(int, m.captured(2).toInt()),
                            Q_ARG(int, m.captured(3).toInt()));
  return ok ? true : bad(QStringLiteral("is outside the grid"));
}

// Puts value into the control in the way that fits its type and returns false with a reason in
// error if it cannot. The forms NAME[rows] and NAME[ROW,COL] address a grid, anything else is an
// object name. Methods a widget offers for scripts are tried before the stock Qt types.
bool ScriptedUiHost::fillControl(QDialog* dialog, const QString& control, const QString& value, QString* error) {
  const QString dname = dialog->objectName();
  auto bad = [&](const QString& why) {
    *error = QStringLiteral("dialog %1: %2 %3").arg(dname, control, why);
    return false;
  };
  static const QRegularExpression rowsRe(QStringLiteral(R"(^(.+)\[rows\]$)"));
  // Tested first, because the cell pattern below wants two numbers and would leave [rows] as part
  // of the object name.
  if (const QRegularExpressionMatch rows = rowsRe.match(control); rows.hasMatch()) {
    QWidget* g = dialog->findChild<QWidget*>(rows.captured(1));
    if (!g) return bad(QStringLiteral("not found"));
    if (!g->isEnabled()) return bad(QStringLiteral("is disabled"));
    if (!hasMethod(g, "scriptSelectRows(QString)")) return bad(QStringLiteral("is not a grid with row selection"));
    bool ok = false;
    QMetaObject::invokeMethod(g, "scriptSelectRows", Q_RETURN_ARG(bool, ok), Q_ARG(QString, value));
    return ok ? true : bad(QStringLiteral("refused rows %1").arg(quote(value)));
  }
  static const QRegularExpression cellRe(QStringLiteral(R"(^(.+)\[\s*(-?\d+)\s*,\s*(-?\d+)\s*\]$)"));
  const QRegularExpressionMatch cell = cellRe.match(control);
  // Without a cell suffix the whole text is the object name.
  const QString base = cell.hasMatch() ? cell.captured(1) : control;

  QWidget* w = dialog->findChild<QWidget*>(base);
  if (!w) return bad(QStringLiteral("not found"));
  if (!w->isEnabled()) return bad(QStringLiteral("is disabled"));

  if (cell.hasMatch()) {
    const int row = cell.captured(2).toInt();
    const int col = cell.captured(3).toInt();
    // Moving the focus first lets the editor left behind finish its input before the cell changes.
    w->setFocus(Qt::MouseFocusReason);
    settle();
    // A grid with its own method decides about range and locks itself; the checks after this block
    // serve a plain QTableWidget.
    if (hasMethod(w, "scriptSetCell(int,int,QString)")) {
      bool ok = false;
      QMetaObject::invokeMethod(w, "scriptSetCell", Q_RETURN_ARG(bool, ok), Q_ARG(int, row), Q_ARG(int, col),
                                Q_ARG(QString, value));
      return ok ? true : bad(QStringLiteral("refused %1").arg(quote(value)));
    }
    auto* table = qobject_cast<QTableWidget*>(w);
    if (!table) return bad(QStringLiteral("is not a grid"));
    // Rows and columns count from 0, so a table with 3 rows takes 0 to 2.
    if (row < 0 || col < 0 || row >= table->rowCount() || col >= table->columnCount())
      return bad(QStringLiteral("is outside the grid"));
    QTableWidgetItem* item = table->item(row, col);
    if (item && !(item->flags() & Qt::ItemIsEditable)) return bad(QStringLiteral("is locked"));
    // A QTableWidget has no item for a cell never set, so an empty cell gets one here. setItem
    // hands it over to the table, which deletes it later.
    if (!item) {
      item = new QTableWidgetItem;
      table->setItem(row, col, item);
    }
    // The cell becomes current before its text changes, so handlers that ask for the current cell
    // see the right one.
    table->setCurrentCell(row, col);
    item->setText(value);
    return true;
  }

  // Comes before the type tests, so a widget derived from a stock one, such as QLineEdit, can take
  // the value its own way.
  if (hasMethod(w, "scriptSetValue(QString)")) {
    w->setFocus(Qt::TabFocusReason);
    settle();
    bool ok = false;
    QMetaObject::invokeMethod(w, "scriptSetValue", Q_RETURN_ARG(bool, ok), Q_ARG(QString, value));
    return ok ? true : bad(QStringLiteral("refused %1").arg(quote(value)));
  }

  if (auto* le = qobject_cast<QLineEdit*>(w)) {
    if (le->isReadOnly()) return bad(QStringLiteral("is read-only"));
    le->setFocus(Qt::TabFocusReason);
    settle();
    // With everything selected the insert replaces the old text instead of adding to it; an empty
    // value just clears the field.
    le->selectAll();
    le->insert(value);  // as typed: limits and validators apply, textEdited fires
    // A field that keeps something else is noted in the log but is not a failure. With a limit of
    // 3 characters, 12345 stays as 123.
    if (le->text() != value) record(QStringLiteral("dialog %1: %2 kept %3 of %4").arg(dname, control, quote(le->text()), quote(value)));
    return true;
  }
  if (auto* te = qobject_cast<QTextEdit*>(w)) {
    if (te->isReadOnly()) return bad(QStringLiteral("is read-only"));
    te->setFocus(Qt::TabFocusReason);
    te->setPlainText(value);
    return true;
  }
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
    if (pe->isReadOnly()) return bad(QStringLiteral("is read-only"));
    pe->setFocus(Qt::TabFocusReason);
    pe->setPlainText(value);
    return true;
  }
  if (auto* btn = qobject_cast<QAbstractButton*>(w); btn && btn->isCheckable()) {
    bool want;
    // Accepts 1 and 0, or true and false in any letter case. Other words are refused, so a typing
    // error does not pass as off.
    if (value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
      want = true;
    } else if (value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
      want = false;
    } else {
      return bad(QStringLiteral("takes 0 or 1, not %1").arg(quote(value)));
    }
    // A click toggles, so it is made only when the state differs. A box that is already right gets
    // no click and its handlers do not run.
    if (btn->isChecked() != want) {
      if (!want && qobject_cast<QRadioButton*>(btn))
        btn->setChecked(false);  // a user cannot click a radio button off
      else
        btn->click();
    }
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    combo->setFocus(Qt::TabFocusReason);
    // The value is tried as an item text first, then as free text if the box is editable, and last
    // as an index from 0. With the fixed items 10 and 20, the value 20 picks by text, while 1
    // matches no text and picks the second item.
    int idx = combo->findText(value, Qt::MatchExactly);
    if (idx < 0 && combo->isEditable()) {
      combo->setEditText(value);
      return true;
    }
    if (idx < 0) {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok || n < 0 || n >= combo->count()) return bad(QStringLiteral("has no item %1").arg(quote(value)));
      idx = n;
    }
    combo->setCurrentIndex(idx);
    // setCurrentIndex does not emit these signals, which Qt keeps for a choice made by the user.
    // They are sent by hand, also when the index was already current, so handlers tied to them
    // run.
    emit combo->activated(idx);
    emit combo->textActivated(combo->itemText(idx));
    return true;
  }
  if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok) return bad(QStringLiteral("takes a whole number, not %1").arg(quote(value)));
    spin->setFocus(Qt::TabFocusReason);
    // The spin box brings the number into its range: with a range of 0 to 10, 25 becomes 10 and
    // the fill still succeeds.
    spin->setValue(v);
    return true;
  }
  if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok) return bad(QStringLiteral("takes a number, not %1").arg(quote(value)));
    dspin->setFocus(Qt::TabFocusReason);
    dspin->setValue(v);
    return true;
  }
  // Last resort for other widgets: the first of the two properties that exists and can be written
  // decides. If it does not accept the text the fill fails, and the second is not tried.
  for (const char* prop : {"value", "text"}) {
    const int i = w->metaObject()->indexOfProperty(prop);
    if (i >= 0 && w->metaObject()->property(i).isWritable()) {
      w->setFocus(Qt::TabFocusReason);
      if (w->setProperty(prop, value)) return true;
      return bad(QStringLiteral("refused %1").arg(quote(value)));
    }
  }
  return bad(QStringLiteral("cannot be filled (%1)").arg(QString::fromLatin1(w->metaObject()->className())));
}

QString ScriptedUiHost::fileDialog(const FileDialogRequest& req) {
  // Indexed by req.kind, so the order must follow the values of that enumeration, and a new kind
  // needs an entry here.
  static const char* const kinds[] = {"open", "save", "folder", "open"};
  const QString shown = QStringLiteral("file %1 %2").arg(QLatin1String(kinds[req.kind]), quote(req.title));
  // Kept even when nothing is queued, so the last request can be looked at after an unexpected
  // dialog.
  lastFile_ = req;
  if (files_.empty()) {
    record(shown + QStringLiteral(" -> cancel"));
    fail(QStringLiteral("unexpected file dialog (%1) titled %2").arg(QLatin1String(kinds[req.kind]), quote(req.title)));
    return QString();
  }
  // An empty path is a planned cancel: it returns the same empty text as an unexpected dialog but
  // reports no failure.
  const QString path = files_.front();
  files_.pop_front();
  record(shown + QStringLiteral(" -> ") + (path.isEmpty() ? QStringLiteral("cancel") : quote(path)));
  return path;
}

bool ScriptedUiHost::colorDialog(QColor& color, const QString& title) {
  const QString shown = QStringLiteral("colour %1 %2").arg(quote(title), color.name());
  if (colors_.empty()) {
    record(shown + QStringLiteral(" -> cancel"));
    fail(QStringLiteral("unexpected colour dialog titled %1").arg(quote(title)));
    return false;
  }
  // An invalid colour in the queue stands for cancel. The caller's colour is changed only by a
  // valid one.
  const QColor c = colors_.front();
  colors_.pop_front();
  record(shown + QStringLiteral(" -> ") + (c.isValid() ? c.name() : QStringLiteral("cancel")));
  if (!c.isValid()) return false;
  color = c;
  return true;
}

bool ScriptedUiHost::fontDialog(QFont& font, const QString& title) {
  const QString shown = QStringLiteral("font %1 %2").arg(quote(title), quote(font.family()));
  if (fonts_.empty()) {
    record(shown + QStringLiteral(" -> cancel"));
    fail(QStringLiteral("unexpected font dialog titled %1").arg(quote(title)));
    return false;
  }
  // An entry without a font stands for cancel and leaves the caller's font alone.
  const std::optional<QFont> f = fonts_.front();
  fonts_.pop_front();
  record(shown + QStringLiteral(" -> ") +
         (f ? QStringLiteral("%1 %2").arg(quote(f->family())).arg(f->pointSizeF()) : QStringLiteral("cancel")));
  if (!f) return false;
  font = *f;
  return true;
}

bool ScriptedUiHost::printerDialog(QPrinter* printer, const QString& title) {
  const QString shown = title.isEmpty() ? QStringLiteral("printer") : QStringLiteral("printer ") + quote(title);
  if (printers_.empty()) {
    record(shown + QStringLiteral(" -> cancel"));
    fail(QStringLiteral("unexpected printer dialog"));
    return false;
  }
  const PrinterAnswer a = printers_.front();
  printers_.pop_front();
  // A queued cancel is no failure. Without a printer object there is nothing to set up, so that
  // ends as a cancel too, with the entry used up.
  if (!a.accept || !printer) {
    record(shown + QStringLiteral(" -> cancel"));
    return false;
  }
  if (!a.pdfPath.isEmpty()) {
    // A PDF file stands in for the printer the user would choose.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(a.pdfPath);
    // Margins that were queued are in millimetres. Otherwise the printer's present ones are
    // carried over together with their unit, since the numbers mean nothing without it.
    if (a.marginsMm)
      printer->setPageLayout(QPageLayout(QPageSize(a.size), a.orientation, *a.marginsMm, QPageLayout::Millimeter));
    else
      printer->setPageLayout(QPageLayout(QPageSize(a.size), a.orientation, printer->pageLayout().margins(),
                                         printer->pageLayout().units()));
  }
  record(shown + QStringLiteral(" -> ") + (a.pdfPath.isEmpty() ? QStringLiteral("accept") : quote(a.pdfPath)));
  return true;
}

void ScriptedUiHost::beep() {
  ++beeps_;
  record(QStringLiteral("beep"));
}

void ScriptedUiHost::progressShown(QWidget* window, int percent) {
  // Only the front entry is compared, and reports below it change nothing. With 50 queued, a
  // report of 30 is passed over and one of 55 presses the button.
  if (progressCancels_.empty() || percent < progressCancels_.front() || !window) return;
  // Removed before the button is looked up, so a missing button is reported once and not again at
  // each later report.
  progressCancels_.pop_front();
  auto* button = window->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"));
  if (!button || !button->isVisible() || !button->isEnabled()) {
    fail(QStringLiteral("progress window %1 has no cancel button to press").arg(window->objectName()));
    return;
  }
  record(QStringLiteral("progress %1 at %2% press cmdCancel").arg(window->objectName()).arg(percent));
  // Comes last because the handlers may close the window, whose name the log line above still
  // needs.
  button->click();
}

}  // namespace qdmx
