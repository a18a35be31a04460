/*
 * Free functions such as MsgBox and GetOpenFileName pack their arguments into a request or pass
 * them straight on to the host that uiHost() names, and hand its answer back. That host is the one
 * installed through setUiHost, or else a built-in one that shows real Qt dialogs and waits for the
 * user. Both pointer and host are process-wide, so a change of host affects every later call. One
 * table of button sets feeds the Qt message box and the functions that list results and captions,
 * which keeps them in step.
 */
#include "platform/ui_seam.h"

#include <QCoreApplication>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace qdmx {

namespace {

// The text points at a string literal, so copies stay valid; it must go through QString::fromUtf8
// before display.
struct ButtonInfo {
  int result;
  const char* text;  // UTF-8
  QMessageBox::ButtonRole role;
};

// The low three bits choose the set: vbYesNoCancel | vbQuestion | vbDefaultButton2 is 3 + 32 + 256
// = 291, and 291 & 7 = 3. The values 0, 6 and 7 give a lone OK. List order is what default button
// numbers count by; on screen Qt may arrange the buttons differently, by role and platform.
QList<ButtonInfo> buttonSet(int flags) {
  const ButtonInfo ok{vbOK, "OK", QMessageBox::AcceptRole};
  const ButtonInfo cancel{vbCancel, "キャンセル", QMessageBox::RejectRole};
  const ButtonInfo yes{vbYes, "はい", QMessageBox::YesRole};
  const ButtonInfo no{vbNo, "いいえ", QMessageBox::NoRole};
  const ButtonInfo abort{vbAbort, "中止", QMessageBox::RejectRole};
  const ButtonInfo retry{vbRetry, "再試行", QMessageBox::AcceptRole};
  const ButtonInfo ignore{vbIgnore, "無視", QMessageBox::AcceptRole};
  switch (flags & 7) {
    case vbOKCancel: return {ok, cancel};
    case vbAbortRetryIgnore: return {abort, retry, ignore};
    case vbYesNoCancel: return {yes, no, cancel};
    case vbYesNo: return {yes, no};
    case vbRetryCancel: return {retry, cancel};
    default: return {ok};
  }
}

// A modal dialog comes first, so that a box opened from it lies above it and not behind it. The
// result is null when no window is active, and the new dialog then has no parent.
QWidget* dialogParent() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  return w;
}

class QtUiHost final : public UiHost {
 public:
  int msgBox(const MsgBoxRequest& req) override {
    QMessageBox box(dialogParent());
    box.setWindowTitle(req.title.isEmpty() ? QGuiApplication::applicationDisplayName() : req.title);
    box.setText(req.text);
    // The icon bits form one value, not separate switches: 48 is vbExclamation, not vbCritical
    // plus vbQuestion.
    switch (req.icon()) {
      case vbCritical: box.setIcon(QMessageBox::Critical); break;
      case vbQuestion: box.setIcon(QMessageBox::Question); break;
      case vbExclamation: box.setIcon(QMessageBox::Warning); break;
      case vbInformation: box.setIcon(QMessageBox::Information); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const QList<ButtonInfo> set = buttonSet(req.flags);
    QList<QPushButton*> buttons;
    // Buttons and set share one index, which later turns the clicked button back into its result.
    for (const ButtonInfo& b : set) buttons << box.addButton(QString::fromUtf8(b.text), b.role);
    const int def = req.defaultButton();
    // A default beyond the set falls back to the first button: vbYesNo | vbDefaultButton3 gives
    // index 2 with two buttons, so Yes becomes the default.
    box.setDefaultButton(buttons.value(def < buttons.size() ? def : 0));
    // Esc answers Cancel where there is one, OK on a lone OK; otherwise it does nothing.
    for (int i = 0; i < set.size(); ++i) {
      if (set[i].result == vbCancel || set.size() == 1) box.setEscapeButton(buttons[i]);
    }
    box.exec();
    const int i = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (i >= 0) return set[i].result;
    return set.size() == 1 ? set[0].result : vbCancel;
  }

  int execDialog(QDialog* dialog) override {
    if (!dialog) return QDialog::Rejected;
    return dialog->exec();
  }

  QString fileDialog(const FileDialogRequest& req) override {
    QString start = req.directory;
    // The folder and offered name become one start path: "/shows" and "a.txt" give "/shows/a.txt".
    // Without a folder the name stands alone.
    if (!req.fileName.isEmpty()) start = start.isEmpty() ? req.fileName : QDir(start).filePath(req.fileName);
    switch (req.kind) {
      case FileDialogRequest::Save:
        return QFileDialog::getSaveFileName(dialogParent(), req.title, start, req.filter);
      case FileDialogRequest::Folder:
        return QFileDialog::getExistingDirectory(dialogParent(), req.title, req.directory);
      case FileDialogRequest::OpenMany: {
        const QStringList files = QFileDialog::getOpenFileNames(dialogParent(), req.title, start, req.filter);
        // No choice gives an empty string, which callers read as cancelled; a single file keeps
        // its full path.
        if (files.size() <= 1) return files.value(0);
        // The folder is taken from the first file and ends in a slash, so a name can be appended
        // directly. Choosing a.txt and b.txt in /shows gives "/shows/", NUL, "a.txt", NUL,
        // "b.txt".
        QString answer = QFileInfo(files.first()).absolutePath() + QLatin1Char('/');
        for (const QString& f : files) answer += QChar(0) + QFileInfo(f).fileName();
        return answer;
      }
      case FileDialogRequest::Open:
      default:
        return QFileDialog::getOpenFileName(dialogParent(), req.title, start, req.filter);
    }
  }

  bool colorDialog(QColor& color, const QString& title) override {
    const QColor c = QColorDialog::getColor(color, dialogParent(), title);
    // Cancel yields an invalid colour; the caller's colour then stays as it was.
    if (!c.isValid()) return false;
    color = c;
    return true;
  }

  bool fontDialog(QFont& font, const QString& title) override {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font, dialogParent(), title);
    if (ok) font = f;
    return ok;
  }

  bool printerDialog(QPrinter* printer, const QString& title) override {
    if (!printer) return false;
    QPrintDialog dlg(printer, dialogParent());
    if (!title.isEmpty()) dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
  }

  void beep() override { QApplication::beep(); }
};

QtUiHost& qtHost() {
  // Built on first use and kept until the program ends, so the returned reference stays valid.
  static QtUiHost host;
  return host;
}

// Not owned: whoever installs a host must keep it alive until another one, or null, takes its
// place.
UiHost* g_host = nullptr;

// Kept on the application object, which lives as long as the boxes can show.
constexpr const char* kAppTitleProperty = "qdmxMsgBoxAppTitle";

}  // namespace

UiHost& uiHost() { return g_host ? *g_host : qtHost(); }

// A null return means the Qt host was in force; passing the returned value back later restores the
// earlier state either way.
UiHost* setUiHost(UiHost* host) {
  UiHost* previous = g_host;
  g_host = host;
  return previous;
}

void SetMsgBoxAppTitle(const QString& title) {
  // Without an application object the title is dropped, so this must be called after that object
  // is created.
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kAppTitleProperty, title);
}

QString MsgBoxAppTitle() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app ? app->property(kAppTitleProperty).toString() : QString();
}

int MsgBox(const QString& text, int flags, const QString& title) {
  MsgBoxRequest req;
  req.text = text;
  // The title is settled before the host is asked, so a scripted host sees it too. If it is still
  // empty, the Qt host uses the application's display name.
  req.title = title.isEmpty() ? MsgBoxAppTitle() : title;
  req.flags = flags;
  return uiHost().msgBox(req);
}

int ShowModal(QDialog* dialog) { return uiHost().execDialog(dialog); }

QString GetOpenFileName(const QString& title, const QString& directory, const QString& filter,
                        const QString& fileName) {
  FileDialogRequest req;
  req.kind = FileDialogRequest::Open;
  req.title = title;
  req.directory = directory;
  req.filter = filter;
  req.fileName = fileName;
  return uiHost().fileDialog(req);
}

QString GetOpenFileNames(const QString& title, const QString& directory, const QString& filter) {
  FileDialogRequest req;
  req.kind = FileDialogRequest::OpenMany;
  req.title = title;
  req.directory = directory;
  req.filter = filter;
  return uiHost().fileDialog(req);
}

QString GetSaveFileName(const QString& title, const QString& directory, const QString& filter,
                        const QString& fileName) {
  FileDialogRequest req;
  req.kind = FileDialogRequest::Save;
  req.title = title;
  req.directory = directory;
  req.filter = filter;
  req.fileName = fileName;
  return uiHost().fileDialog(req);
}

QString GetFolderName(const QString& title, const QString& directory) {
  FileDialogRequest req;
  req.kind = FileDialogRequest::Folder;
  req.title = title;
  req.directory = directory;
  return uiHost().fileDialog(req);
}

void Beep() { uiHost().beep(); }

void ProgressShown(QWidget* window, int percent) { uiHost().progressShown(window, percent); }

bool ShowColorDialog(QColor& color, const QString& title) { return uiHost().colorDialog(color, title); }

bool ShowFontDialog(QFont& font, const QString& title) { return uiHost().fontDialog(font, title); }

bool ShowPrinterDialog(QPrinter* printer, const QString& title) { return uiHost().printerDialog(printer, title); }

QList<int> msgBoxButtonResults(int flags) {
  QList<int> out;
  for (const ButtonInfo& b : buttonSet(flags)) out << b.result;
  return out;
}

QStringList msgBoxButtonTexts(int flags) {
  QStringList out;
  for (const ButtonInfo& b : buttonSet(flags)) out << QString::fromUtf8(b.text);
  return out;
}

QString msgBoxResultName(int result) {
  switch (result) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Cancel");
    case vbAbort: return QStringLiteral("Abort");
    case vbRetry: return QStringLiteral("Retry");
    case vbIgnore: return QStringLiteral("Ignore");
    case vbYes: return QStringLiteral("Yes");
    case vbNo: return QStringLiteral("No");
    default: return QString::number(result);
  }
}

// Searches by way of msgBoxResultName, so the names are spelled in one place; "retry" matches at r
// = 4. The loop needs the results to stay contiguous from vbOK to vbNo, and 0 is free as the
// "unknown" answer because no result has that value.
int msgBoxResultFromName(const QString& name) {
  for (int r = vbOK; r <= vbNo; ++r) {
    if (name.compare(msgBoxResultName(r), Qt::CaseInsensitive) == 0) return r;
  }
  return 0;
}

}  // namespace qdmx
