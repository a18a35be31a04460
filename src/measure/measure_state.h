#pragma once
// The run state of the measuring program: what its command line said, the
// drawing it opened, the lock it holds on that drawing's file and its two
// windows. One set per program context (ctx().part), so a test that installs
// a fresh context starts a fresh run.
#include <QString>
#include <QStringList>

#include <functional>

namespace qdmx::measure {

class frmMain;
class frmCADView;

// The name the running copy is known by (its single-instance lock, the
// title of message boxes that bring none of their own).
inline constexpr const char* kProgramName = "QDMX32";

struct RunState {
  RunState() = default;
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  bool g_bOneShot = false;        // mode "0": save and end after the first confirmed measurement
  QString g_cDataFolder;          // as the command line gives it ("/" separators)
  QString g_cConstName;           // construction name: the data folder's last name
  QString g_cZumenName;           // drawing name handed to the host
  QString g_cLoadedName;          // base name of the opened drawing file; empty when none
  bool g_bFirstTime = false;      // the drawing came from a source picture, scale not corrected
  bool g_bNeedBaseData = false;   // requests of the new-drawing and clipboard commands
  bool g_bNeedScale = false;
  QString g_cSourceFolder;        // start folder of the source-file dialog
  QString g_cDrawingFolder;       // start folder of the drawing dialog

  // The drawing file held open and locked (Dev_LockFile).
  bool g_bFileLocked = false;
  int g_nLockFileNo = -1;         // the open file descriptor
  QString cLockedPath;

  // The windows (not owned).
  frmMain* main = nullptr;
  frmCADView* view = nullptr;

  // How the process ends when a one-measurement run is done. Start-up sets
  // it to leave the event loop; the session driver replaces it.
  std::function<void()> endProcess;
  bool bEnded = false;            // the run has ended itself: no question, no further input
};

RunState& Measure_Run();

// The program folder of QDMX32, ending in "/": $QDMX32_PROGRAM_DIR, else
// ~/.local/share/qdmx32/, filled from the program's own defaults the first
// time it is missing or empty.
QString Measure_GetAppPath();
// A file below the program folder, found without regard to case.
QString Measure_AppFile(const QString& relative);
// Where the defaults of the program folder are looked for, best first:
// <binary dir>/../share/qdmx32, then samples/program32 of the source tree.
QStringList Measure_DefaultProgramSources();

// A drawing name taken from the command line or from a stored drawing: a
// plain base name (no separators, "..", ":" or control characters).
bool Measure_IsSafeDrawingName(const QString& name);

}  // namespace qdmx::measure
