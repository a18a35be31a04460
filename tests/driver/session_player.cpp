/*
 * Plays a text script line by line against the program's real windows. splitWords cuts a line into
 * words, expand fills in ${NAME}, run performs the step, and settle lets the events it caused take
 * effect before the next line. Dialog answers have to be queued by earlier lines than the one that
 * opens the dialog, because the scripted host hands them out while that step is still running.
 * Program output passes through out_, which also feeds the list that "expect" searches, while
 * script echo and failures go straight to raw_. A failed step is counted and play goes on; finish
 * gives the verdict.
 */
#include "session_player.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

#include "cad/view/cad_control.h"
#include "drawing_dump.h"
#include "sample_drawing.h"
#include "platform/safe_write.h"
#include "platform/ui_script_host.h"
#include "core/cmd_command.h"
#include "core/cmd_manager.h"
#include "shell/frm_main.h"
#include "shell/frm_vert_view.h"
#include "shell/main_startup.h"
#include "core/program_context.h"
#include "measure/frm_main.h"
#include "widgets/spread_grid.h"

namespace qdmx::driver {

namespace {

// A stand-in for a command class that is not there yet: it tells what was
// started, waits for events, and tells when it is cancelled.
class StubCommand : public clsCmd {
 public:
  StubCommand(QString name, SessionPlayer::Printer out) : name_(std::move(name)), out_(std::move(out)) {}
  // mode_ is empty until GetMode or SetMode is called, and their texts begin with a space. The
  // line is therefore "command NAME" or "command NAME master", without a stray blank at the end.
  bool Execute(VertViewIf*) override {
    out_(QStringLiteral("command %1%2").arg(name_, mode_));
    return false;
  }
  bool Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double dValue, int, short nButton,
                   double dX, double dY) override {
    // A cancel gets its own line without values, so a script can expect it without knowing the
    // event number.
    if (nEvtID == kEvtCancel) {
      out_(QStringLiteral("cancelled %1").arg(name_));
      return true;
    }
    // A lone carriage return is spelled CR, as the raw character would garble the output line.
    // Enter with event id 5, button 1 and the point 100,200 reads "event NAME 5 CR 0 1 100 200".
    out_(QStringLiteral("event %1 %2 %3 %4 %5 %6 %7")
             .arg(name_)
             .arg(nEvtID)
             .arg(cValue == QStringLiteral("\r") ? QStringLiteral("CR") : cValue)
             .arg(dValue)
             .arg(nButton)
             .arg(dX)
             .arg(dY));
    return true;
  }
  void GetMode(bool bMaster) override { mode_ = bMaster ? QStringLiteral(" master") : QStringLiteral(" property"); }
  void SetMode() override { mode_ = QStringLiteral(" development"); }

 private:
  QString name_;
  SessionPlayer::Printer out_;
  QString mode_;
};

// The paper of the printer line by Qt's key ("A4", "A3", "B4" ISO, "JisB4",
// "Letter", any case); Custom for a name that is none.
QPageSize::PageSizeId pageSizeNamed(const QString& name) {
  // Compares against Qt's own keys, so the script accepts Qt's names without a table here. Custom
  // is among the ids walked, so the word "custom" ends like an unknown name, and the printer line
  // refuses both.
  for (int id = 0; id < int(QPageSize::LastPageSize); ++id) {
    const auto pid = static_cast<QPageSize::PageSizeId>(id);
    if (QPageSize::key(pid).compare(name, Qt::CaseInsensitive) == 0) return pid;
  }
  return QPageSize::Custom;
}

bool parseDouble(const QString& s, double& v) {
  bool ok = false;
  v = s.toDouble(&ok);
  return ok && std::isfinite(v);
}

// An action is reachable when it and every menu above it are shown and enabled.
bool reachable(QAction* a, QString* why) {
  // Needed before trigger(), which does not ask whether the menus above the item can be opened.
  if (!a->isVisible()) {
    *why = QStringLiteral("is hidden");
    return false;
  }
  if (!a->isEnabled()) {
    *why = QStringLiteral("is disabled");
    return false;
  }
  // Climbs the chain of parent objects and looks at the menus on it. A menu is shown or disabled
  // through its menuAction, so that is what gets tested, not the QMenu widget, which is invisible
  // while closed.
  for (QObject* o = a->parent(); o; o = o->parent()) {
    auto* m = qobject_cast<QMenu*>(o);
    if (!m) continue;
    QAction* ma = m->menuAction();
    if (!ma->isVisible() || !ma->isEnabled()) {
      *why = QStringLiteral("is inside the hidden or disabled menu %1").arg(m->objectName());
      return false;
    }
  }
  return true;
}

}  // namespace

// Quotes may begin inside a word: ab"c d"e is the single word "abc de". "have" records that a word
// has begun, which an empty cur cannot tell, so check prompt "" gives three words, the last one
// empty.
bool splitWords(const QString& line, QStringList& words, QString* error) {
  words.clear();
  QString cur;
  bool inQuote = false, have = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (inQuote) {
      if (c == u'\\' && i + 1 < line.size() && (line.at(i + 1) == u'"' || line.at(i + 1) == u'\\')) {
        cur += line.at(++i);
      } else if (c == u'"') {
        inQuote = false;
      } else {
        cur += c;
      }
      continue;
    }
    // Outside quotes # ends the line even in the middle of a word: a#b gives "a", which the last
    // step below still adds.
    if (c == u'#') break;
    if (c == u'"') {
      inQuote = true;
      have = true;
      continue;
    }
    if (c.isSpace()) {
      if (have) words << cur;
      cur.clear();
      have = false;
      continue;
    }
    cur += c;
    have = true;
  }
  // On this failure words already holds the words before the open quote; callers must not use
  // them.
  if (inQuote) {
    if (error) *error = QStringLiteral("unclosed quote");
    return false;
  }
  if (have) words << cur;
  return true;
}

// The callbacks set here capture this, so the player has to stay at one address for as long as the
// host and the commands may call them.
SessionPlayer::SessionPlayer(Printer out) : raw_(std::move(out)) {
  // What the program and the commands show counts for "expect"; the echo of
  // the script lines does not.
  out_ = [this](const QString& line) {
    // Recorded with each printed line, so a later "expect" sees exactly what the program showed,
    // in order.
    sinceExpect_ << line;
    raw_(line);
  };
  host_ = std::make_unique<ScriptedUiHost>();
  host_->setLogSink([this](const QString& line) { out_(line); });
  host_->setFailureHandler([this](const QString&) { ++failures_; });
  // The host that was in place is remembered, and the destructor puts it back.
  previousHost_ = setUiHost(host_.get());
}

SessionPlayer::~SessionPlayer() {
  // The windows go first, while the scripted host is still installed, so that whatever they ask of
  // it while closing reaches a live object. The former host is restored before host_ itself is
  // destroyed with the members.
  main_.reset();
  main32_.reset();
  setUiHost(previousHost_);
}

// With WORK set to /tmp/w, "${WORK}/a.json" becomes "/tmp/w/a.json". Replaced text is not scanned
// again, so a value that contains ${...} stays literal.
QString SessionPlayer::expand(const QString& word) const {
  static const QRegularExpression re(QStringLiteral("\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
  QString out;
  int last = 0;
  auto it = re.globalMatch(word);
  while (it.hasNext()) {
    const auto m = it.next();
    out += word.mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    // A variable of the session wins over an environment variable of the same name; a name found
    // in neither becomes empty text without a failure.
    out += vars_.contains(name) ? vars_.value(name) : qEnvironmentVariable(name.toLocal8Bit().constData());
    last = m.capturedEnd();
  }
  out += word.mid(last);
  return out;
}

// Returns false so that callers can write "return fail(...)". The message bypasses out_, so a FAIL
// line cannot satisfy a later "expect".
bool SessionPlayer::fail(const QString& why) {
  ++failures_;
  raw_(QStringLiteral("FAIL %1:%2: %3").arg(origin_).arg(lineNo_).arg(why));
  return false;
}

void SessionPlayer::settle() {
  // Handling events can bring about further ones, such as a repaint after a resize; repeated
  // rounds let those run too.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  // Outside an event loop deleteLater never comes due: free closed dialogs
  // here as the running program's loop would.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool SessionPlayer::playFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // playLines has not run yet, so the path is set here for the message to name the script.
    origin_ = path;
    return fail(QStringLiteral("cannot read the script"));
  }
  if (!vars_.contains(QStringLiteral("SCRIPT_DIR")))
    setVariable(QStringLiteral("SCRIPT_DIR"), QFileInfo(path).absolutePath());
  // Text mode turns CR LF into a plain line feed, so scripts with either line ending split alike.
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  return playLines(lines, QFileInfo(path).fileName());
}

bool SessionPlayer::playLines(const QStringList& lines, const QString& origin) {
  origin_ = origin;
  lineNo_ = 0;
  for (const QString& line : lines) {
    ++lineNo_;
    // The result is not used: a failing line has already been counted, and the following lines
    // still run. Later failures can therefore follow from the first one.
    playLine(line);
  }
  return finish();
}

// Words are split before they are expanded. A value with blanks thus stays one word, and a # or
// quote inside a value has no special meaning.
bool SessionPlayer::playLine(const QString& line) {
  QStringList words;
  QString error;
  if (!splitWords(line, words, &error)) return fail(error);
  // Blank and comment lines end here, without echo and without events being processed.
  if (words.isEmpty()) return true;
  for (QString& w : words) w = expand(w);
  // The echo shows the line as written, with its ${NAME} unexpanded, so it can be found in the
  // script.
  raw_(QStringLiteral("> ") + line.trimmed());
  const bool ok = run(words);
  settle();
  return ok;
}

bool SessionPlayer::finish() {
  // An answer nobody took means that a dialog the script counted on did not appear, so each one is
  // a failure. This comes before the windows are closed.
  for (const QString& left : host_->leftovers()) fail(QStringLiteral("queued answer left unused: ") + left);
  if (main_) {
    main_->hide();
    main_.reset();
  }
  main32_.reset();
  // Neither playFile nor playLines sets the count back, so a second script on the same player
  // inherits the failures of the first.
  return failures_ == 0;
}

bool SessionPlayer::needMain(const QString& what) {
  if (main_) return true;
  return fail(what + QStringLiteral(": the program is not running (start first)"));
}

// "elev" and "plan" lines set elev_, and the input and dump lines follow it. The result can be
// null, so callers test it before use.
cad::CadControl* SessionPlayer::target() const {
  return elev_ ? ctx().CB : ctx().CBView;
}

// Key down comes before the character, as from a real keyboard. A zero leaves that half out: F8 is
// sent as (119, 0) and produces no character.
bool SessionPlayer::sendKey(int vk, int ascii) {
  cad::CadControl* v = target();
  if (!v) return fail(QStringLiteral("no view"));
  if (vk) v->inputKeyDown(vk, 0);
  if (ascii) v->inputKeyPress(ascii);
  return true;
}

// The key code of a letter is that of its capital, while the character keeps its case: 'a' goes
// out as key 65 with character 97. Signs such as '.' have no key code here and send the character
// alone.
bool SessionPlayer::sendKeys(const QString& text) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    int vk = 0;
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) vk = u;
    else if (u >= 'a' && u <= 'z') vk = u - 'a' + 'A';
    if (!sendKey(vk, u)) return false;
  }
  return true;
}


bool SessionPlayer::check(const QStringList& w) {
  // check prompt TEXT | check title TEXT | check status N TEXT
  // check menu NAME shown|hidden|enabled|disabled | check button CAPTION shown|hidden|overflowed
  // check file PATH exists|missing
  if (w.size() < 3) return fail(QStringLiteral("check: what and value expected"));
  const QString what = w[1];
  if (what == u"file" && w.size() >= 4) {
    // isFile is false for a folder, so a folder at that path counts as missing.
    const bool there = QFileInfo(w[2]).isFile();
    if (w[3] != u"exists" && w[3] != u"missing") return fail(QStringLiteral("check file: exists or missing expected"));
    // Both sides are truth values: a file that is there while "missing" was asked gives true !=
    // false and fails.
    if (there != (w[3] == u"exists")) return fail(QStringLiteral("file %1 is not %2").arg(w[2], w[3]));
    return true;
  }
  if (main_ == nullptr) return fail(QStringLiteral("check: the program is not started"));
  if (what == u"prompt") {
    if (main_->prompt() != w[2])
      return fail(QStringLiteral("prompt is \"%1\", expected \"%2\"").arg(main_->prompt(), w[2]));
    return true;
  }
  if (what == u"title") {
    const QString t = main_->VertView()->windowTitle();
    if (t != w[2]) return fail(QStringLiteral("drawing window caption is \"%1\", expected \"%2\"").arg(t, w[2]));
    return true;
  }
  if (what == u"status" && w.size() >= 4) {
    const QString t = main_->panelText(w[2].toInt());
    if (t != w[3]) return fail(QStringLiteral("status panel %1 is \"%2\", expected \"%3\"").arg(w[2], t, w[3]));
    return true;
  }
  if (what == u"menu" && w.size() >= 4) {
    QAction* a = main_->menuItem(w[2]);
    if (!a) return fail(QStringLiteral("no menu item %1").arg(w[2]));
    bool ok = false;
    const QString s = w[3];
    // Looks at the item's own state only. Unlike reachable(), it does not ask about the menus
    // above it.
    if (s == u"shown") ok = a->isVisible();
    else if (s == u"hidden") ok = !a->isVisible();
    else if (s == u"enabled") ok = a->isEnabled();
    else if (s == u"disabled") ok = !a->isEnabled();
    else return fail(QStringLiteral("check menu: shown, hidden, enabled or disabled expected"));
    if (!ok)
      return fail(QStringLiteral("menu item %1 is not %2 (shown %3, enabled %4)")
                      .arg(w[2], s)
                      .arg(a->isVisible())
                      .arg(a->isEnabled()));
    return true;
  }
  if (what == u"button" && w.size() >= 4) {
    // The first button with the caption decides; later ones with the same text are not looked at.
    for (CommandButton* b : main_->cmdButtons()) {
      if (b->text() != w[2]) continue;
      const int index = b->index();
      const bool shown = main_->toolButtonShown(index);
      const bool over = main_->toolButtonOverflowed(index);
      const bool ok = w[3] == u"overflowed" ? over : w[3] == u"shown" ? shown : !shown;
      if (!ok) return fail(QStringLiteral("button %1 is not %2").arg(w[2], w[3]));
      return true;
    }
    return fail(QStringLiteral("no button %1").arg(w[2]));
  }
  if (what == u"pane" && w.size() >= 4) {
    // A frame or pane button of the drawing window, by its caption.
    frmVertView* vv = main_->VertView();
    if (!vv) return fail(QStringLiteral("no drawing window"));
    // Group boxes are searched first and push buttons second, and later finds replace earlier
    // ones, so a button wins over a frame with the same caption.
    QWidget* found = nullptr;
    for (QGroupBox* g : vv->findChildren<QGroupBox*>())
      if (g->title() == w[2]) found = g;
    for (QPushButton* b : vv->findChildren<QPushButton*>())
      if (b->text() == w[2]) found = b;
    if (!found) return fail(QStringLiteral("no pane %1").arg(w[2]));
    // Asks whether the pane would show if the main window did, so the result does not depend on
    // the main window itself being visible.
    const bool shown = found->isVisibleTo(main_.get());
    if (shown != (w[3] == u"shown")) return fail(QStringLiteral("pane %1 is not %2").arg(w[2], w[3]));
    return true;
  }
  return fail(QStringLiteral("check: unknown form"));
}

// shot PATH [WINDOW]: the main window, or the shown tool window of that
// object name, as a PNG picture; a tool window must show all it holds.
bool SessionPlayer::shot(const QStringList& w, QWidget* main) {
  if (w.size() < 2) return fail(QStringLiteral("shot: a path expected"));
  QWidget* target = main;
  if (w.size() > 2) {
    // Cleared so that a wrong window name fails instead of quietly giving a picture of the main
    // window.
    target = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == w[2] && t->isVisible()) target = t;
    if (!target) return fail(QStringLiteral("shot: no shown window %1").arg(w[2]));
  }
  QString error;
  if (!saveWidgetShot(target, w[1], &error)) return fail(QStringLiteral("shot: ") + error);
  // The picture is already saved at this point, so it is there to look at when the fit check
  // fails. Each problem is counted as a failure of its own.
  if (target != main) {
    const QStringList problems = widgetFitProblems(target);
    for (const QString& p : problems) fail(QStringLiteral("shot %1: %2").arg(w[2], p));
    return problems.isEmpty();
  }
  return true;
}

// tool WINDOW CONTROL [TEXT]: a control of a shown tool window (the room
// entry's 矩形/点列, 円弧..., the measurements' input method).
bool SessionPlayer::tool(const QStringList& w) {
  if (w.size() < 3) return fail(QStringLiteral("tool: a window and a control expected"));
  QWidget* window = nullptr;
  // Searches all widgets, not just top-level ones, so a tool window embedded in another is found
  // too. Hidden widgets of the same name are passed over.
  for (QWidget* c : QApplication::allWidgets())
    if (c->objectName() == w[1] && c->isVisible()) window = c;
  if (!window) return fail(QStringLiteral("no tool window %1 is shown").arg(w[1]));
  if (w.size() > 3) {
    // A text box of the tool window takes the text (the offset window's txtOffset).
    auto* edit = window->findChild<QLineEdit*>(w[2]);
    if (!edit) return fail(QStringLiteral("tool window %1 has no text box %2").arg(w[1], w[2]));
    // The words are joined again with single blanks; text with several blanks in a row has to be
    // quoted in the script.
    edit->setText(w.mid(3).join(u' '));
    return true;
  }
  auto* b = window->findChild<QAbstractButton*>(w[2]);
  if (!b) return fail(QStringLiteral("tool window %1 has no control %2").arg(w[1], w[2]));
  if (!b->isVisible() || !b->isEnabled())
    return fail(QStringLiteral("%1 of %2 is hidden or disabled").arg(w[2], w[1]));
  // click() does nothing on a disabled button, so without the test above a blocked control would
  // pass unnoticed.
  b->click();
  return true;
}

bool SessionPlayer::run(const QStringList& w) {
  const QString op = w[0];
  // In this mode run32 gets each line first. Lines it does not mark as handled fall through to the
  // common ones below.
  if (q32_) {
    bool handled = false;
    const bool ok = run32(w, handled);
    if (handled) return ok;
  }

  if (op == u"start") {
    if (main_) return fail(QStringLiteral("start: the program is already running"));
    if (w.size() > 3) return fail(QStringLiteral("start: at most two words expected"));
    main_ = Main(w.mid(1));
    // A refused start is a result, not a failure: the line goes through out_, so a script can
    // expect it.
    if (!main_) out_(QStringLiteral("start: refused"));
    return true;
  }
  if (op == u"other-instance") {
    // otherCopy_ keeps the lock after this line returns, so a following "start" meets a program
    // that seems to be running already.
    otherCopy_ = std::make_unique<SingleInstance>(QString::fromLatin1(kProgramName));
    if (!otherCopy_->tryAcquire()) return fail(QStringLiteral("other-instance: the lock is taken already"));
    return true;
  }
  if (op == u"stub-commands") {
    const bool all = w.size() > 1 && w[1] == u"all";
    int n = 0;
    const CmdTableRow* rows = Cmd_TableRows(&n);
    for (int i = 0; i < n; ++i) {
      const QString name = QString::fromLatin1(rows[i].className);
      if (!all && Cmd_IsRegistered(name)) continue;
      Printer out = out_;
      Cmd_RegisterClass(name, [name, out] { return std::make_shared<StubCommand>(name, out); });
    }
    return true;
  }
  if (op == u"answer") {
    if (w.size() < 2) return fail(QStringLiteral("answer: a button expected"));
    // Zero means that the name is no known button.
    const int r = msgBoxResultFromName(w[1]);
    if (!r) return fail(QStringLiteral("answer: unknown button %1").arg(w[1]));
    host_->queueAnswer(r, w.value(2));
    return true;
  }
  if (op == u"dialog") {
    QString error;
    const auto script = DialogScript::parse(w.mid(1), &error);
    if (!script) return fail(QStringLiteral("dialog: ") + error);
    host_->queueDialog(*script);
    return true;
  }
  if (op == u"file") {
    host_->queueFile(w.value(1));
    return true;
  }
  if (op == u"colour") {
    if (w.size() == 2 && w[1] == u"cancel") {
      // An invalid colour stands for cancel, as it does in Qt's own colour dialog.
      host_->queueColor(QColor());
      return true;
    }
    // A missing word converts as empty text and leaves its flag false. The word count in the test
    // below also refuses a fourth number.
    bool ok[3] = {false, false, false};
    const int r = w.value(1).toInt(&ok[0]), g = w.value(2).toInt(&ok[1]), b = w.value(3).toInt(&ok[2]);
    if (w.size() != 4 || !ok[0] || !ok[1] || !ok[2] || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
      return fail(QStringLiteral("colour: R G B (0 to 255) or cancel expected"));
    host_->queueColor(QColor(r, g, b));
    return true;
  }
  if (op == u"printer") {
    // printer PATH|cancel [A3|A4|B4|...] [portrait|landscape]: a PDF file is the printer.
    if (w.size() < 2) return fail(QStringLiteral("printer: a path or cancel expected"));
    if (w[1] == u"cancel") {
      host_->queuePrinter(false);
      return true;
    }
    // The defaults are A4 landscape. Paper and orientation may follow in either order, and the
    // last word of a kind wins: "printer out.pdf a3 portrait" gives A3 portrait.
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    for (const QString& word : w.mid(2)) {
      if (word == u"portrait") {
        orientation = QPageLayout::Portrait;
      } else if (word == u"landscape") {
        orientation = QPageLayout::Landscape;
      } else {
        const QPageSize::PageSizeId id = pageSizeNamed(word);
        if (id == QPageSize::Custom) return fail(QStringLiteral("printer: unknown paper %1").arg(word));
        size = id;
      }
    }
    host_->queuePrinterPdf(w[1], size, orientation);
    return true;
  }
  if (op == u"expect") {
    // The text may be any part of a line, and case counts.
    if (w.size() < 2) return fail(QStringLiteral("expect: a text expected"));
    // In order: the lines up to the match are used up, later ones stay for the next expect.
    for (qsizetype i = 0; i < sinceExpect_.size(); ++i) {
      if (!sinceExpect_[i].contains(w[1])) continue;
      // With lines a, b, c, d, expecting "c" leaves only d. A later expect of "a" then fails,
      // which is how the order of output gets checked.
      sinceExpect_.erase(sinceExpect_.begin(), sinceExpect_.begin() + i + 1);
      return true;
    }
    // A failed expect empties the list, so the next one can match only lines printed after it.
    sinceExpect_.clear();
    return fail(QStringLiteral("expected a line with \"%1\"").arg(w[1]));
  }
  if (op == u"rc-drawing") {
    if (w.size() != 2) return fail(QStringLiteral("rc-drawing: a path expected"));
    QString error;
    if (!makeRcDrawing(w[1], &error)) return fail(QStringLiteral("rc-drawing: ") + error);
    return true;
  }
  if (op == u"elev" || op == u"plan") {
    elev_ = op == u"elev";
    return true;
  }

  // Everything below needs the running program.
  if (!needMain(op)) return false;

  if (op == u"quit") {
    main_->close();
    // The close can set off further events, so visibility is tested only after they have run.
    settle();
    // The program may decline to close. That is reported but not counted as a failure, and main_
    // is kept so that the session can go on.
    if (main_->isVisible()) {
      out_(QStringLiteral("quit: the main window stayed open"));
      return true;
    }
    main_.reset();
    out_(QStringLiteral("quit: closed"));
    return true;
  }
  if (op == u"cmd") {
    bool ok = false;
    const int code = w.value(1).toInt(&ok);
    // The code must fit a short before the casts below; 40000 would otherwise wrap to -25536 and
    // start some other command.
    if (!ok || code < -32768 || code > 32767) return fail(QStringLiteral("cmd: a command code expected"));
    const CmdTableRow* row = Cmd_GetTableRow(static_cast<short>(code));
    if (!row)
      out_(QStringLiteral("note: command %1 has no row in the command table").arg(code));
    else if (!Cmd_IsRegistered(QString::fromLatin1(row->className)))
      out_(QStringLiteral("note: command %1 (%2) is not available").arg(code).arg(
          QString::fromLatin1(row->className)));
    // Runs even after a note above, so that the program's own response to such a code is part of
    // the output.
    Cmd_Execute(static_cast<short>(code));
    return true;
  }
  if (op == u"button") {
    if (w.size() < 2) return fail(QStringLiteral("button: a caption expected"));
    const QString caption = w.mid(1).join(u' ');
    for (CommandButton* b : main_->cmdButtons()) {
      if (b->text() != caption) continue;
      const int index = b->index();
      // A user could not press a hidden or disabled button, so both cases fail here instead of
      // being forced through.
      if (!main_->toolButtonShown(index)) return fail(QStringLiteral("button %1 is hidden").arg(caption));
      if (!b->isEnabled()) return fail(QStringLiteral("button %1 is disabled").arg(caption));
      // In the overflow menu of a narrow window: chosen there.
      if (main_->toolButtonOverflowed(index)) main_->cmdButton_Click(index);
      else b->click();
      return true;
    }
    return fail(QStringLiteral("no button %1").arg(caption));
  }
  if (op == u"pane") {
    // One of the drawing window's pane buttons (拾い設定, 建具, 拾い立面, 建具立面).
    frmVertView* vv = main_->VertView();
    // Without a drawing window the list is empty, and the line fails as an unknown button.
    for (QPushButton* b : vv ? vv->findChildren<QPushButton*>() : QList<QPushButton*>()) {
      if (b->text() != w.value(1)) continue;
      if (!b->isVisibleTo(main_.get())) return fail(QStringLiteral("pane button %1 is hidden").arg(w[1]));
      b->click();
      return true;
    }
    return fail(QStringLiteral("no pane button %1").arg(w.value(1)));
  }
  if (op == u"menu") {
    QAction* a = main_->menuItem(w.value(1));
    if (!a || a->isSeparator()) return fail(QStringLiteral("no menu item %1").arg(w.value(1)));
    // An entry that opens a submenu is refused, since triggering it would choose nothing.
    if (a->menu()) return fail(QStringLiteral("%1 is a menu, not an item").arg(w[1]));
    QString why;
    if (!reachable(a, &why)) return fail(QStringLiteral("menu item %1 %2").arg(w[1], why));
    a->trigger();
    return true;
  }
  if (op == u"tool") return tool(w);
  if (op == u"down" || op == u"up" || op == u"click" || op == u"move") {
    double x = 0, y = 0;
    if (w.size() < 3 || !parseDouble(w[1], x) || !parseDouble(w[2], y))
      return fail(op + QStringLiteral(": X Y expected"));
    // 2 is the right button and 1 the left; any other fourth word counts as left.
    const int button = w.size() > 3 && w[3] == u"right" ? 2 : 1;
    cad::CadControl* v = target();
    if (!v) return fail(QStringLiteral("no view"));
    if (op == u"move") {
      // A move returns here and, unlike a press, leaves the keyboard focus where it was.
      v->inputMouseMove({x, y}, 0, false);
      return true;
    }
    if (op != u"up") {
      // A press gives the view the keyboard focus first, as on the screen:
      // the drawing window then knows which view is the active one.
      v->SetFocus();
      v->inputButtonDown(button, {x, y}, 0);
    }
    // Lets everything the press caused finish before the release. "down" sends only the press and
    // "up" only the release, so a drag is down, move, up.
    if (op == u"click") settle();
    if (op != u"down") v->inputButtonUp(button, {x, y}, 0);
    return true;
  }
  if (op == u"enter") return sendKey(13, 13);
  if (op == u"esc") return sendKey(27, 27);
  if (op == u"f8") return sendKey(119, 0);
  if (op == u"f9") return sendKey(120, 0);
  if (op == u"f10") return sendKey(121, 0);
  if (op == u"key") {
    if (w.size() < 2) return fail(QStringLiteral("key: a text expected"));
    return sendKeys(w.mid(1).join(u' '));
  }
  if (op == u"number") {
    double v = 0;
    if (w.size() < 2 || !parseDouble(w[1], v)) return fail(QStringLiteral("number: a value expected"));
    // The value is parsed only to check it; the keys carry the text as written. "number 2.5" sends
    // A, 2, ., 5 and then Enter, and stops at the first key that finds no view.
    return sendKeys(QStringLiteral("A") + w[1]) && sendKey(13, 13);
  }
  if (op == u"cell") {
    // cell ROW COL TEXT: a user types into the finish grid and presses Enter.
    bool okr = false, okc = false;
    const int row = w.value(1).toInt(&okr), col = w.value(2).toInt(&okc);
    if (!okr || !okc || w.size() < 4) return fail(QStringLiteral("cell: ROW COL TEXT expected"));
    SpreadGrid* g = main_->VertView()->spGather;
    // The grid must be showing, as a user could not type into a hidden one.
    if (!g->isVisibleTo(main_.get())) return fail(QStringLiteral("cell: the finish grid is not shown"));
    if (!g->scriptSetCell(row, col, w[3])) return fail(QStringLiteral("cell: %1,%2 cannot be edited").arg(row).arg(col));
    return true;
  }
  if (op == u"dump") {
    if (w.size() < 2) return fail(QStringLiteral("dump: a path expected"));
    cad::CadControl* view = target();
    if (!view) return fail(QStringLiteral("dump: no view"));
    const QJsonObject o = dumpDrawing(*view);
    QString error;
    if (!safeWriteFile(w[1], QJsonDocument(o).toJson(QJsonDocument::Indented), &error))
      return fail(QStringLiteral("dump: ") + error);
    int highlighted = 0;
    // A true adds 1 and a false 0, so the sum is the number of highlighted elements.
    for (const QJsonValue& e : o.value(QStringLiteral("elements")).toArray())
      highlighted += e.toObject().value(QStringLiteral("highlighted")).toBool();
    // The summary goes through out_, so a script can check the counts with "expect" without
    // reading the file.
    out_(QStringLiteral("dump: %1 elements, %2 groups, %3 highlighted")
             .arg(o.value(QStringLiteral("elements")).toArray().size())
             .arg(o.value(QStringLiteral("groups")).toArray().size())
             .arg(highlighted));
    return true;
  }
  if (op == u"prompt") {
    if (w.size() < 2) return fail(QStringLiteral("prompt: a path expected"));
    // The prompt is added to what the file holds: the old content is read, and the whole is
    // written back with one more line. A file that does not exist counts as empty.
    QByteArray old;
    QFile f(w[1]);
    if (f.exists()) {
      if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("prompt: cannot read ") + w[1]);
      old = f.readAll();
      // Closed before the same path is written again below.
      f.close();
    }
    QString error;
    if (!safeWriteFile(w[1], old + main_->prompt().toUtf8() + '\n', &error))
      return fail(QStringLiteral("prompt: ") + error);
    return true;
  }
  if (op == u"check") return check(w);
  if (op == u"shot") return shot(w, main_.get());
  if (op == u"resize") {
    // resize WIDTH HEIGHT: the main window at that size, as the user drags it.
    bool okW = false, okH = false;
    const int width = w.value(1).toInt(&okW), height = w.value(2).toInt(&okH);
    if (!okW || !okH || width <= 0 || height <= 0) return fail(QStringLiteral("resize: a width and a height expected"));
    main_->resize(width, height);
    QCoreApplication::processEvents();
    // A minimum size can keep the window wider than asked, which would make later checks of a
    // narrow window meaningless. The width is compared, the height is not.
    if (main_->width() != width)
      return fail(QStringLiteral("resize: the main window is %1 wide").arg(main_->width()));
    return true;
  }
  // A mistyped word counts as a failure, so it cannot pass as a step that did nothing.
  return fail(QStringLiteral("unknown line: ") + op);
}

}  // namespace qdmx::driver
