#pragma once
// The life of the drawing file: the start-up open from the host's command
// line, open, preparation of the plan view for a drawing to come, saving, the
// shared save prompt and the menu states that follow the drawing.
#include <QString>
#include <QStringList>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;

// Menu states: 0 no drawing, 1 plan drawing, 2 development view, 3 elevation drawing.
// Sets the main window's menus (when there is one) and remembers the state.
void IO_SetMenuState(short nState);
short IO_MenuState();

// Opens the drawing named on the command line ("<data folder> <drawing file>",
// split at blanks). The drawing part must be a plain file name. True when
// the drawing was opened; false leaves the names empty and the menus at 0.
bool IO_ReadCmdLine(const QString& commandLine);
// The same with the words the program was started with.
bool IO_ReadCmdLine();

// Opens a drawing file into the plan view and makes it the current drawing.
// A failed load clears the drawing name and sets the menus to 0.
bool IO_LoadFile(const QString& path);

// Prepares the plan view for a drawing to come: nKeep 0 clears it first;
// then the change snapshot, System.Ini into the system area and the view
// set-up. Always true (failed steps are traced).
bool IO_InitFileLoad(short nKeep);

// Stores the drawing name of a path (after the last separator, up to the
// last "."; the whole rest without a ".") in the plan drawing.
bool IO_SetFileName(const QString& path);

// The current drawing's path (empty while the drawing has no name).
QString IO_DrawingPath();

// Writes the plan drawing to a file. While the development view is shown
// the file gets the plan without the view's wall-number labels and hidden
// state (the development view's save link), and the shown plan stays as it is.
bool IO_SavePlanFile(cad::CadControl& plan, const QString& path);

// Saves the plan drawing to its path with the progress window shown and,
// when bCalc, writes the take-off data file after it. False (traced) when
// the drawing has no name, the save or the data file failed.
bool IO_SaveDrawing(VertViewIf* Form, bool bCalc, QString* why = nullptr);

// The save prompt before the drawing is replaced ("現在の図面を保存しますか?").
// True: go on (No, or Yes with a successful save); false: the command ends
// and the drawing is left as it is (Cancel, or Yes whose save failed, which
// is reported). A new drawing without a name asks its base data first.
bool IO_SavePrompt(VertViewIf* Form, bool bCalc);
inline const QString kSavePromptText = QStringLiteral("現在の図面を保存しますか?");
inline const QString kSaveFailedText = QStringLiteral("図面の保存に失敗しました。");
inline const QString kFileMissingText = QStringLiteral(" 指定したファイルは存在しません");
inline const QString kLoadFailedText = QStringLiteral(" ファイルの読み込みに失敗しました");

// Caption of the drawing window.
void IO_SetDrawingCaption(const QString& caption);

// Turns a filter in the "text|patterns|..." form into the form of the file dialogs.
QString IO_QtFilter(const QString& vbFilter);

}  // namespace qdmx
