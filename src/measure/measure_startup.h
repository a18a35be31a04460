#pragma once
// The life of the measuring program: the single-instance check, the main
// window, the command line and the drawing it names, the lock on that
// drawing's file, and the two ways a run ends (the close question, and the
// end that a one-measurement run takes after its result).
#include <QString>
#include <QStringList>

#include <memory>

namespace qdmx::measure {

class frmMain;

// The program's start: a second running copy shows the warning and gets
// nullptr; otherwise the main window is built, loaded (the command line's
// drawing opened) and shown maximised, and the first prompt set. The caller
// runs the event loop. endProcess replaces how a one-measurement run ends
// (default: the event loop is left).
std::unique_ptr<frmMain> Main(const QStringList& commandLine);

// True (after the warning "このアプリケーションを複数起動することはできません")
// when another copy of the program runs.
bool Dev_CheckPrevInstance();

// The command line's mode, data folder and drawing; true when a drawing was
// named and opened (and locked, and handed over).
bool Com_ReadCmdLine();

// Holds the drawing file open with a write lock no other process can take;
// false when the file cannot be opened or another process holds it.
bool Dev_LockFile(const QString& path);
void Dev_UnlockFile();

// The opened drawing saved into the data folder under the name it was
// opened with: the lock is released for the save and taken again. True
// when nothing was opened or it was saved; a failed save says so.
bool Com_SaveLoadedDrawing();
// The drawing saved as <data folder>/<name>.VMP through the safe write: the
// lock is released for the save and then held on that file. A name that is
// no plain base name, a missing data folder or a failed save gets the
// message and false.
bool Measure_SaveDrawingAs(const QString& cBaseName);
inline const QString kSaveFailed = QStringLiteral("図面を保存できませんでした。");
// The end-of-run save: the drawing saved (Com_SaveLoadedDrawing), then
// EXIT.DAT; the progress window is unloaded. False when the save failed
// (no EXIT.DAT then).
bool Com_SaveDrawing();
// A measuring command's confirmed result: Calc.DAT, and in a
// one-measurement run the save and the end of the process. False when
// Calc.DAT could not be written (the run goes on).
bool Com_FinishMeasurement(double dValue, const QString& cFormula);
// Ends the process at once: no question, no further input.
void Dev_EndProcess();
// Unloads every window of the program but the main window.
void Dev_UnloadAllForms();

// The drawing path for a name of the data folder: folder, "/" when it has
// none at its end, base name and ".VMP".
QString Measure_DrawingPath(const QString& cBaseName);

}  // namespace qdmx::measure
