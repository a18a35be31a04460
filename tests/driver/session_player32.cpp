// The lines of a session script as they play on QDMX32 (qdmx-driver --qdmx32).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>

#include <cmath>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cad/view/cad_control.h"
#include "drawing_dump.h"
#include "measure/cmd_manager.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/cp932.h"
#include "platform/safe_write.h"
#include "platform/single_instance.h"
#include "session_player.h"
#include "widgets/command_button.h"

namespace qdmx::driver {

namespace {

// A stand-in for a QDMX32 command class that is not there yet: it tells
// what was started and each event it gets, and ends on it.
class StubCommand32 : public measure::clsCmd {
 public:
  StubCommand32(QString name, SessionPlayer::Printer out) : name_(std::move(name)), out_(std::move(out)) {}
  bool Execute(measure::frmCADView*) override {
    out_(QStringLiteral("command %1").arg(name_));
    return false;
  }
  bool EventAction(measure::frmCADView*, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override {
    // Cancel is tested before the general line, so a script sees a short record with just the name
    // instead of the seven-field one.
    if (EvtID == measure::kEvtCancel) {
      out_(QStringLiteral("cancelled %1").arg(name_));
      return true;
    }
    // A carriage return is printed as CR so that the record stays on one line: event 3 with "\r",
    // value 0, button 1 at 10,20 reads "event NAME 3 CR 0 1 10 20".
    out_(QStringLiteral("event %1 %2 %3 %4 %5 %6 %7")
             .arg(name_)
             .arg(EvtID)
             .arg(str == QStringLiteral("\r") ? QStringLiteral("CR") : str)
             .arg(Value)
             .arg(Button)
             .arg(X)
             .arg(Y));
    return true;
  }

 private:
  QString name_;
  SessionPlayer::Printer out_;
};

bool parseNumber(const QString& s, double& v) {
  bool ok = false;
  v = s.toDouble(&ok);
  return ok && std::isfinite(v);
}

// Tells whether a user could get at the item: its own state first, then every QMenu up the chain
// of parents, since an enabled item inside a hidden menu cannot be clicked. Parents that are not
// menus are passed over. why is written only when the result is false.
bool reachable32(QAction* a, QString* why) {
  if (!a->isVisible() || !a->isEnabled()) {
    *why = a->isVisible() ? QStringLiteral("is disabled") : QStringLiteral("is hidden");
    return false;
  }
  for (QObject* o = a->parent(); o; o = o->parent()) {
    auto* m = qobject_cast<QMenu*>(o);
    if (m && (!m->menuAction()->isVisible() || !m->menuAction()->isEnabled())) {
      *why = QStringLiteral("is inside the hidden or disabled menu %1").arg(m->objectName());
      return false;
    }
  }
  return true;
}

// True when another process could take a write lock on the file now.
bool lockableElsewhere(const QString& path, bool* exists) {
  // The name is encoded before the fork, so the child has nothing left to do but plain system
  // calls.
  const QByteArray name = QFile::encodeName(path);
  *exists = QFileInfo(path).isFile();
  if (!*exists) return false;
  // POSIX record locks belong to a process: a test from here would never clash with this program's
  // own locks, and closing the descriptor would drop them. A child process is a real outsider and
  // leaves them alone.
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(name.constData(), O_RDWR);
    // _exit skips the exit handlers and destructors of the copied program. Code 2 means the file
    // could not be opened for writing, 1 that the lock was refused, 0 that it was granted; the
    // parent counts only 0 as lockable.
    if (fd < 0) _exit(2);
    // Start and length stay zero, which for fcntl means the whole file however long it is. F_SETLK
    // returns at once instead of waiting, and the lock goes when the child exits.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    _exit(::fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "\r" and "\n" written out in a script text.
QString unescapeLineEnds(const QString& text) {
  QString out;
  // Only a backslash directly before r or n is special; any other one, even at the very end, is
  // copied as it stands. A doubled backslash is no escape: two backslashes and an r give one
  // backslash and a carriage return.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'r' || text[i + 1] == u'n')) {
      out += text[i + 1] == u'r' ? QChar(u'\r') : QChar(u'\n');
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Key down goes first and key press second, and a zero leaves out its half. Enter (13, 13)
// therefore sends both, F8 (119, 0) only the key down, and a character without a key code only the
// key press.
bool SessionPlayer::sendKey32(int vk, int ascii) {
  cad::CadControl* v = main32_ ? main32_->CADView()->Drafmo : nullptr;
  if (!v) return fail(QStringLiteral("no view"));
  if (vk) v->inputKeyDown(vk, 0);
  if (ascii) v->inputKeyPress(ascii);
  return true;
}

bool SessionPlayer::check32(const QStringList& w) {
  if (w.size() < 3) return fail(QStringLiteral("check: what and value expected"));
  const QString what = w[1];
  // The words exists and missing in fourth place select the presence test further down, so any
  // other word there is taken as the expected content.
  if (what == u"file" && w.size() >= 4 && w[3] != u"exists" && w[3] != u"missing") {
    // check file PATH TEXT: the file holds TEXT in CP932, byte for byte.
    QFile f(w[2]);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("file %1 cannot be read").arg(w[2]));
    const QByteArray want = cp932Bytes(unescapeLineEnds(w[3]));
    const QByteArray have = f.readAll();
    // Both sides are shown percent-encoded with blanks kept, so line ends and double-byte
    // characters can be read in the message: CR LF appears as %0D%0A.
    if (have != want)
      return fail(QStringLiteral("file %1 holds \"%2\", expected \"%3\"")
                      .arg(w[2], QString::fromLatin1(have.toPercentEncoding(" ")),
                           QString::fromLatin1(want.toPercentEncoding(" "))));
    return true;
  }
  if (what == u"file" && w.size() >= 4) {
    // isFile is false for a folder, so a folder at this path counts as missing.
    if (QFileInfo(w[2]).isFile() != (w[3] == u"exists")) return fail(QStringLiteral("file %1 is not %2").arg(w[2], w[3]));
    return true;
  }
  if (what == u"locked" || what == u"unlocked") {
    bool exists = false;
    // The result is also false for a file that does not exist, so exists has to be looked at
    // before free means anything.
    const bool free = lockableElsewhere(w[2], &exists);
    if (!exists) return fail(QStringLiteral("no file %1").arg(w[2]));
    if (free == (what == u"locked")) return fail(QStringLiteral("file %1 is not %2").arg(w[2], what));
    return true;
  }
  // The file and lock forms above work without a running program, for instance after quit;
  // everything below reads the main window or the program's state.
  if (!main32_) return fail(QStringLiteral("check: the program is not started"));
  if (what == u"prompt") {
    const QString p = measure::Gen_GetPrompt();
    if (p != w[2]) return fail(QStringLiteral("prompt is \"%1\", expected \"%2\"").arg(p, w[2]));
    return true;
  }
  if (what == u"title") {
    const QString t = main32_->windowTitle();
    if (t != w[2]) return fail(QStringLiteral("main window caption is \"%1\", expected \"%2\"").arg(t, w[2]));
    return true;
  }
  if (what == u"status" && w.size() >= 4) {
    const QString t = main32_->panelText(w[2].toInt());
    if (t != w[3]) return fail(QStringLiteral("status panel %1 is \"%2\", expected \"%3\"").arg(w[2], t, w[3]));
    return true;
  }
  if (what == u"menu" && w.size() >= 4) {
    // Only the item's own state is compared here. An item inside a hidden menu can pass as shown,
    // while the line "menu" would refuse to trigger it.
    QAction* a = main32_->menuItem(w[2]);
    if (!a) return fail(QStringLiteral("no menu item %1").arg(w[2]));
    const QString s = w[3];
    bool ok = false;
    if (s == u"shown") ok = a->isVisible();
    else if (s == u"hidden") ok = !a->isVisible();
    else if (s == u"enabled") ok = a->isEnabled();
    else if (s == u"disabled") ok = !a->isEnabled();
    else return fail(QStringLiteral("check menu: shown, hidden, enabled or disabled expected"));
    if (!ok) return fail(QStringLiteral("menu item %1 is not %2").arg(w[2], s));
    return true;
  }
  if (what == u"button" && w.size() >= 4) {
    for (CommandButton* b : main32_->cmdButtons()) {
      if (b->text() != w[2]) continue;
      // isVisibleTo asks whether the button would show if the main window did, so the answer does
      // not depend on the window itself being on screen.
      const bool shown = b->isVisibleTo(main32_.get());
      if (w[3] == u"overflowed") return fail(QStringLiteral("QDMX32's toolbar has no overflow menu"));
      if ((w[3] == u"shown") != shown) return fail(QStringLiteral("button %1 is not %2").arg(w[2], w[3]));
      return true;
    }
    return fail(QStringLiteral("no button %1").arg(w[2]));
  }
  return fail(QStringLiteral("check: unknown form"));
}

bool SessionPlayer::run32(const QStringList& w, bool& handled) {
  handled = true;
  const QString op = w[0];
  // The lines are played inside a lambda so that each early return still reaches the clean-up
  // after it, which must run whatever the line did.
  const bool ok = [&]() -> bool {
    if (op == u"start") {
      if (main32_) return fail(QStringLiteral("start: the program is already running"));
      if (w.size() < 2 || w.size() > 4) return fail(QStringLiteral("start: MODE FOLDER [FILE] expected"));
      // Cleared before Main is called, because the program may end itself while it is still
      // starting up, and that must not be lost.
      ended32_ = false;
      // The callback only sets a flag. It can be called from deep inside the window's own code, so
      // destroying the window here would pull it away from under its callers; the end of run32
      // does that.
      measure::Measure_Run().endProcess = [this] {
        ended32_ = true;
        out_(QStringLiteral("exit: ended"));
      };
      // Main gets the words after "start". A null result is printed as refused but is no failure,
      // so a script can test a refused start.
      main32_ = measure::Main(w.mid(1));
      if (!main32_) out_(QStringLiteral("start: refused"));
      return true;
    }
    if (op == u"other-instance") {
      otherCopy_ = std::make_unique<SingleInstance>(QString::fromLatin1(measure::kProgramName));
      if (!otherCopy_->tryAcquire()) return fail(QStringLiteral("other-instance: the lock is taken already"));
      return true;
    }
    if (op == u"stub-commands") {
      // Without "all" only the classes that are not registered get a stub; with it, every row of
      // the command table does.
      const bool all = w.size() > 1 && w[1] == u"all";
      for (const measure::CmdTableRow& r : measure::Cmd_Table()) {
        const QString name = QString::fromLatin1(r.className);
        if (!all && measure::Cmd_IsRegistered(name)) continue;
        // A local copy of the printer goes into the factory, so the registered function does not
        // hold a pointer to this player.
        Printer out = out_;
        measure::Cmd_RegisterClass(name, [name, out] { return std::make_shared<StubCommand32>(name, out); });
      }
      return true;
    }
    if (op == u"check") return check32(w);
    if (op == u"clipboard") {
      // clipboard PATH: a picture on the system clipboard; clipboard empty: nothing on it.
      QClipboard* cb = QGuiApplication::clipboard();
      if (w.size() != 2 || !cb) return fail(QStringLiteral("clipboard: PATH or empty expected"));
      if (w[1] == u"empty") {
        cb->clear();
        return true;
      }
      const QImage picture(w[1]);
      if (picture.isNull()) return fail(QStringLiteral("clipboard: %1 is no picture").arg(w[1]));
      cb->setImage(picture);
      return true;
    }
    if (op == u"tool") return tool(w);
    if (op == u"answer" || op == u"dialog" || op == u"file" || op == u"colour" || op == u"printer" ||
        op == u"expect") {
      // These lines are left to the shared code; the true returned with it only means that nothing
      // has failed so far.
      handled = false;
      return true;
    }
    if (op == u"elev" || op == u"plan" || op == u"cell" || op == u"number")
      return fail(op + QStringLiteral(": QDMX32 has no such input"));
    if (!main32_) return fail(op + QStringLiteral(": the program is not running (start first)"));

    cad::CadControl* v = main32_->CADView()->Drafmo;
    if (op == u"quit") {
      // Closing can be refused, so visibility afterwards decides. A window that stayed open is
      // reported but is no failure, and the object is kept for the next lines.
      main32_->close();
      settle();
      if (main32_->isVisible()) {
        out_(QStringLiteral("quit: the main window stayed open"));
        return true;
      }
      main32_.reset();
      out_(QStringLiteral("quit: closed"));
      return true;
    }
    if (op == u"cmd") {
      bool okCode = false;
      const int code = w.value(1).toInt(&okCode);
      // The code is passed on as a short, so larger numbers are refused here: 40000 would
      // otherwise arrive as -25536. A missing word fails the conversion too.
      if (!okCode || code < -32768 || code > 32767) return fail(QStringLiteral("cmd: a command code expected"));
      const char* name = measure::Cmd_ClassOf(static_cast<short>(code));
      // Both cases are only noted, and the command is still executed, so the script shows how the
      // program itself reacts.
      if (!name)
        out_(QStringLiteral("note: command %1 has no row in the command table").arg(code));
      else if (!measure::Cmd_IsRegistered(QString::fromLatin1(name)))
        out_(QStringLiteral("note: command %1 (%2) is not available").arg(code).arg(QString::fromLatin1(name)));
      measure::Cmd_Execute(static_cast<short>(code));
      return true;
    }
    if (op == u"button") {
      if (w.size() < 2) return fail(QStringLiteral("button: a caption expected"));
      // Words are joined by single blanks, so a caption of two words needs no quotes. The first
      // button with that caption decides, even if it is hidden.
      const QString caption = w.mid(1).join(u' ');
      for (CommandButton* b : main32_->cmdButtons()) {
        if (b->text() != caption) continue;
        if (!b->isVisibleTo(main32_.get())) return fail(QStringLiteral("button %1 is hidden").arg(caption));
        if (!b->isEnabled()) return fail(QStringLiteral("button %1 is disabled").arg(caption));
        b->click();
        return true;
      }
      return fail(QStringLiteral("no button %1").arg(caption));
    }
    if (op == u"menu") {
      QAction* a = main32_->menuItem(w.value(1));
      if (!a || a->isSeparator()) return fail(QStringLiteral("no menu item %1").arg(w.value(1)));
      if (a->menu()) return fail(QStringLiteral("%1 is a menu, not an item").arg(w[1]));
      QString why;
      if (!reachable32(a, &why)) return fail(QStringLiteral("menu item %1 %2").arg(w[1], why));
      a->trigger();
      return true;
    }
    // "up" and "down" alone are the arrow keys; with a point, the button.
    if ((op == u"up" || op == u"down") && w.size() == 1) return sendKey32(op == u"up" ? 38 : 40, 0);
    if (op == u"down" || op == u"up" || op == u"click" || op == u"move") {
      double x = 0, y = 0;
      if (w.size() < 3 || !parseNumber(w[1], x) || !parseNumber(w[2], y))
        return fail(op + QStringLiteral(": X Y expected"));
      // Words after the point may come in any order, and unknown ones are ignored: "click 10 20
      // right ctrl" gives button 2 and shift 2.
      const QStringList mods = w.mid(3);
      const int button = mods.contains(QStringLiteral("right")) ? 2 : 1;
      const int shift = mods.contains(QStringLiteral("ctrl")) ? 2 : 0;
      if (op == u"move") {
        v->inputMouseMove({x, y}, shift, false);
        return true;
      }
      // "click" passes through both halves, "down" only through the press and "up" only through
      // the release, so a drag can be written as down, move, up.
      if (op != u"up") v->inputButtonDown(button, {x, y}, shift);
      if (op == u"click") settle();
      if (op != u"down") v->inputButtonUp(button, {x, y}, shift);
      return true;
    }
    if (op == u"enter") return sendKey32(13, 13);
    if (op == u"esc") return sendKey32(27, 27);
    if (op == u"space") return sendKey32(32, 32);
    if (op == u"f8") return sendKey32(119, 0);
    if (op == u"f9") return sendKey32(120, 0);
    if (op == u"f10") return sendKey32(121, 0);
    if (op == u"pageup") return sendKey32(33, 0);
    if (op == u"pagedown") return sendKey32(34, 0);
    if (op == u"left") return sendKey32(37, 0);
    if (op == u"right") return sendKey32(39, 0);
    if (op == u"wheel") {
      bool okDelta = false;
      const int delta = w.value(1).toInt(&okDelta);
      if (!okDelta) return fail(QStringLiteral("wheel: a delta expected"));
      v->inputWheel(delta, 0, v->cursor());
      return true;
    }
    if (op == u"key") {
      if (w.size() < 2) return fail(QStringLiteral("key: a text expected"));
      // Letters share the key code of their capital, while the key press keeps the case: "a" sends
      // 65 and 97, "A" sends 65 and 65. Other characters, such as a full stop, have key code 0 and
      // send only the key press.
      for (const QChar c : w.mid(1).join(u' ')) {
        const ushort u = c.unicode();
        int vk = 0;
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) vk = u;
        else if (u >= 'a' && u <= 'z') vk = u - 'a' + 'A';
        if (!sendKey32(vk, u)) return false;
      }
      return true;
    }
    if (op == u"dump") {
      if (w.size() < 2) return fail(QStringLiteral("dump: a path expected"));
      const QJsonObject o = dumpDrawing(*v);
      QString error;
      if (!safeWriteFile(w[1], QJsonDocument(o).toJson(QJsonDocument::Indented), &error))
        return fail(QStringLiteral("dump: ") + error);
      out_(QStringLiteral("dump: %1 elements, %2 groups")
               .arg(o.value(QStringLiteral("elements")).toArray().size())
               .arg(o.value(QStringLiteral("groups")).toArray().size()));
      return true;
    }
    if (op == u"prompt") {
      if (w.size() < 2) return fail(QStringLiteral("prompt: a path expected"));
      QByteArray old;
      QFile f(w[1]);
      // The file is read first and written back whole with the prompt added as a new UTF-8 line,
      // so repeated lines collect a history. A file that does not exist starts empty.
      if (f.exists() && f.open(QIODevice::ReadOnly)) old = f.readAll();
      f.close();
      QString error;
      if (!safeWriteFile(w[1], old + measure::Gen_GetPrompt().toUtf8() + '\n', &error))
        return fail(QStringLiteral("prompt: ") + error);
      return true;
    }
    if (op == u"shot") return shot(w, main32_.get());
    if (op == u"resize") {
      bool okW = false, okH = false;
      const int width = w.value(1).toInt(&okW), height = w.value(2).toInt(&okH);
      if (!okW || !okH || width <= 0 || height <= 0) return fail(QStringLiteral("resize: a width and a height expected"));
      // A maximized or minimized window is brought back to its normal state first, so that the new
      // size applies to it.
      main32_->showNormal();
      main32_->resize(width, height);
      QCoreApplication::processEvents();
      // The window can end up wider than asked, for instance through its minimum width; that fails
      // the line instead of letting later shots differ unnoticed.
      if (main32_->width() != width) return fail(QStringLiteral("resize: the main window is %1 wide").arg(main32_->width()));
      return true;
    }
    return fail(QStringLiteral("unknown line: ") + op);
  }();
  // A run that ended itself is gone: no window event reaches it any more.
  if (ended32_ && main32_) {
    main32_->hide();
    main32_.reset();
  }
  return ok;
}

}  // namespace qdmx::driver
