#pragma once
// The one door through which the program asks the user anything: message boxes,
// modal dialogs, file, colour, font and printer dialogs, and the beep.
// The program installs the Qt host; tests and the session driver install a
// scripted host that answers from queues and records what was shown.
#include <QColor>
#include <QList>
#include <QFont>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;
class QPrinter;

namespace qdmx {

// MsgBox flags and results with the values the program has always used.
enum MsgBoxFlags : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

struct MsgBoxRequest {
  QString text;
  QString title;
  int flags = vbOKOnly;  // buttons | icon | default button
  int buttons() const { return flags & 7; }
  int icon() const { return flags & 0x70; }
  int defaultButton() const { return (flags >> 8) & 3; }  // 0-based
};

struct FileDialogRequest {
  // OpenMany answers one path, or for several files the folder and the names
  // separated by NUL characters, as the Windows open dialog does.
  enum Kind { Open, Save, Folder, OpenMany } kind = Open;
  QString title;
  QString directory;
  QString fileName;  // initial name
  QString filter;    // Qt filter text, ";;"-separated
};

class UiHost {
 public:
  virtual ~UiHost() = default;
  virtual int msgBox(const MsgBoxRequest& req) = 0;             // MsgBoxResult
  virtual int execDialog(QDialog* dialog) = 0;                  // QDialog::DialogCode
  virtual QString fileDialog(const FileDialogRequest& req) = 0;  // empty = cancelled
  virtual bool colorDialog(QColor& color, const QString& title) = 0;
  virtual bool fontDialog(QFont& font, const QString& title) = 0;
  // The printer chosen goes into printer; title is the dialog's caption.
  virtual bool printerDialog(QPrinter* printer, const QString& title) = 0;
  virtual void beep() = 0;
  // A progress window shows `percent`: a scripted host may press its buttons
  // here (the Qt host leaves them to the user's clicks).
  virtual void progressShown(QWidget* window, int percent) {
    (void)window;
    (void)percent;
  }
};

// The host in force; a real Qt host unless one was installed.
UiHost& uiHost();
// Installs a host (nullptr: back to the Qt host); returns the previous one.
UiHost* setUiHost(UiHost* host);

// The title of message boxes that bring none of their own: the program's
// name ("QDMX31", "QDMX32"), set once at start-up. Empty until then.
void SetMsgBoxAppTitle(const QString& title);
QString MsgBoxAppTitle();

// Convenience calls in the form the program's code uses. A box without a
// title of its own carries MsgBoxAppTitle().
int MsgBox(const QString& text, int flags = vbOKOnly, const QString& title = QString());
int ShowModal(QDialog* dialog);
QString GetOpenFileName(const QString& title, const QString& directory, const QString& filter,
                        const QString& fileName = QString());
// Several files may be chosen; the answer as FileDialogRequest::OpenMany says.
QString GetOpenFileNames(const QString& title, const QString& directory, const QString& filter);
QString GetSaveFileName(const QString& title, const QString& directory, const QString& filter,
                        const QString& fileName = QString());
void Beep();
// The progress window `window` now shows `percent` (tells the host).
void ProgressShown(QWidget* window, int percent);
QString GetFolderName(const QString& title, const QString& directory);
bool ShowColorDialog(QColor& color, const QString& title = QString());
bool ShowFontDialog(QFont& font, const QString& title = QString());
bool ShowPrinterDialog(QPrinter* printer, const QString& title = QString());

// The results a button set offers, in button order (vbYesNoCancel: Yes, No, Cancel).
QList<int> msgBoxButtonResults(int flags);
// The button captions the user sees, in the same order ("はい", "いいえ", ...).
QStringList msgBoxButtonTexts(int flags);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"; 0 for an unknown name
// (case does not matter).
QString msgBoxResultName(int result);
int msgBoxResultFromName(const QString& name);

}  // namespace qdmx
