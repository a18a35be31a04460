/*
 * Runs the measuring program from start to end: Main refuses a second copy, stores the command
 * line, registers the commands and loads the main window. Com_ReadCmdLine then opens the named
 * drawing, locks its file and writes the handover for the host. A confirmed result goes through
 * Com_FinishMeasurement, which in a one-measurement run also saves the drawing and ends the
 * process. The folder, drawing name, lock descriptor and end flag are shared through
 * Measure_Run(). A save has to release the lock and take it again, because the lock is tied to an
 * open descriptor.
 */
#include "measure/measure_startup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include "cad/view/cad_control.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "data/io_system_area.h"
#include "measure/cmd_manager.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_handover.h"
#include "measure/measure_register.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

namespace {

inline const QString kCaption = QStringLiteral("ZAB/QD-MX zirararorova");

// The construction name of a data folder: its last name. The last character
// goes only when it is a separator.
QString constNameOf(const QString& folder) {
  // One trailing "/" is dropped first, otherwise the text after the last separator would be empty:
  // "/data/Site1/" gives "Site1". A name without a separator comes back whole, as lastIndexOf
  // gives -1 and mid starts at 0.
  QString f = folder;
  if (f.endsWith(u'/')) f.chop(1);
  return f.mid(f.lastIndexOf(u'/') + 1);
}

// The drawing name handed to the host: the file name less a real ".VMP".
QString zumenNameOf(const QString& file) {
  const QString f = file.trimmed();
  if (f.size() > 4 && f.endsWith(QStringLiteral(".VMP"), Qt::CaseInsensitive)) return f.chopped(4);
  return f;
}

// Start 0 with length 0 covers the whole file, however far it grows. The call does not wait: a
// lock held elsewhere makes it fail at once.
bool lockFd(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
#ifdef F_OFD_SETLK
  // Held by this open file alone: no other open and close of the same file
  // in this process drops it.
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
#else
  return ::fcntl(fd, F_SETLK, &fl) == 0;
#endif
}

}  // namespace

QString Measure_DrawingPath(const QString& cBaseName) {
  return withTrailingSlash(Measure_Run().g_cDataFolder) + cBaseName + QStringLiteral(".VMP");
}

bool Dev_CheckPrevInstance() {
  if (tryAcquire(QString::fromLatin1(kProgramName))) return false;
  MsgBox(QStringLiteral("このアプリケーションを複数起動することはできません"), vbExclamation, QStringLiteral("deravevo"));
  return true;
}

bool Dev_LockFile(const QString& path) {
  // The previous lock goes first, so after a failed call no file is locked at all. A write lock
  // needs a descriptor open for writing, hence O_RDWR.
  Dev_UnlockFile();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    Com_TraceError(QStringLiteral("Dev_LockFile %1 MethodFail").arg(path));
    return false;
  }
  if (!lockFd(fd, F_WRLCK)) {
    ::close(fd);
    Com_TraceError(QStringLiteral("Dev_LockFile %1 Locked").arg(path));
    return false;
  }
  // From here RunState owns the descriptor; it is closed by Dev_UnlockFile or by the destructor of
  // RunState.
  RunState& r = Measure_Run();
  r.g_nLockFileNo = fd;
  r.g_bFileLocked = true;
  r.cLockedPath = path;
  return true;
}

void Dev_UnlockFile() {
  RunState& r = Measure_Run();
  if (r.g_nLockFileNo >= 0) {
    lockFd(r.g_nLockFileNo, F_UNLCK);
    ::close(r.g_nLockFileNo);
  }
  r.g_nLockFileNo = -1;
  r.g_bFileLocked = false;
  r.cLockedPath.clear();
}

bool Com_ReadCmdLine() {
  RunState& r = Measure_Run();
  // Split at every blank: a folder or file name holds none.
  const QStringList parts = Main_CommandLine().join(u' ').split(u' ');
  if (parts.size() < 2 || !vbIsNumeric(parts[0])) return false;
  // The mode is rounded before the test, so "0" and "0.5" both select a one-measurement run, while
  // "1" does not.
  r.g_bOneShot = roundHalfEven(vbVal(parts[0])) == 0;
  r.g_cDataFolder = toNativeSlashes(parts[1]);
  if (parts.size() == 2) {
    r.g_bFirstTime = true;
    return false;
  }
  // A trailing blank lands here: "1 /data " splits into "1", "/data" and an empty third part,
  // meaning a folder without a drawing.
  if (parts.size() == 3 && parts[2].isEmpty()) {
    r.g_bFirstTime = true;
    r.g_cConstName = constNameOf(r.g_cDataFolder);
    r.g_cSourceFolder = drivePath(QStringLiteral("\\"));
    r.g_cDrawingFolder = r.g_cDataFolder;
    return false;
  }
  const QString file = parts[2];
  r.g_cSourceFolder = drivePath(QStringLiteral("\\"));
  r.g_cDrawingFolder = r.g_cDataFolder;
  r.g_cConstName = constNameOf(r.g_cDataFolder);
  r.g_cZumenName = zumenNameOf(file);
  if (!Measure_IsSafeDrawingName(file)) {
    Com_TraceError(QStringLiteral("Com_ReadCmdLine %1 ArgFail").arg(file));
    // A refused name must not remain as the current drawing; the folders set above stay valid for
    // the run.
    r.g_cZumenName.clear();
    return false;
  }
  const QString path = withTrailingSlash(r.g_cDataFolder) + file;
  const QString real = resolvePathNoCase(path);

  cad::CadControl* view = Measure_DrawingView();
  if (!view) return false;
  // Each exit after this point has to call PopAttr, or the view's attributes stay pushed.
  view->PushAttr();
  Com_InitLayers(*view);
  view->SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
  QCoreApplication::processEvents();
  view->Clear();
  view->SetDrawLock(true);
  bool loaded = false;
  {
    StatusWindowScope status;
    loaded = QFileInfo(real).isFile() && view->LoadFile(real);
  }
  view->SetDrawLock(false);
  view->ZoomFit();
  if (!loaded) {
    Com_TraceError(QStringLiteral("Com_ReadCmdLine %1 LoadFile MethodFail").arg(real));
    view->PopAttr();
    return false;
  }
  // The conversion comes before the scale is read, since the offsets used below belong to the
  // current layout.
  if (!IO_IsNewSystemArea(*view)) IO_ConvOldSystemArea(*view);
  // The sheet of an unset scale, which the settings take as the drawing's.
  const double s = view->GetUserAreaDouble(VMP_SYSTEM_SCALE);
  // A stored scale of 50 gives a sheet of 20000 x 14000 at 1/50; 0 or a non-finite value counts as
  // 100, giving 40000 x 28000.
  const double t = std::fabs(s) < 0.1 || !std::isfinite(s) ? 100 : s;
  view->SetDrawArea(0, 0, 400 * t, 280 * t, 1 / t);
  Com_ApplyDrawSettings();
  r.g_bFirstTime = false;
  // When the lock fails the drawing remains on the view, but no handover is written and
  // g_cLoadedName is not set by this call.
  if (!Dev_LockFile(real)) {
    view->PopAttr();
    return false;
  }
  Com_LoadCheckPart(*view);
  Com_WriteZumenFile();
  view->PopAttr();
  // Saved again under the name it was opened with, never one stored inside it.
  r.g_cLoadedName = QFileInfo(file).completeBaseName();
  if (r.main) r.main->setWindowTitle(kCaption + QStringLiteral("[") + path + QStringLiteral("]"));
  return true;
}

bool Com_SaveLoadedDrawing() {
  const RunState& r = Measure_Run();
  if (r.g_cLoadedName.isEmpty()) return true;
  return Measure_SaveDrawingAs(r.g_cLoadedName);
}

bool Measure_SaveDrawingAs(const QString& cBaseName) {
  const RunState& r = Measure_Run();
  cad::CadControl* view = Measure_DrawingView();
  if (!view || !Measure_IsSafeDrawingName(cBaseName) || r.g_cDataFolder.isEmpty()) {
    Com_TraceError(QStringLiteral("Measure_SaveDrawingAs %1 ArgFail").arg(cBaseName));
    MsgBox(kSaveFailed + QStringLiteral("\r\n") + cBaseName, vbExclamation);
    return false;
  }
  const QString path = resolvePathNoCase(Measure_DrawingPath(cBaseName));
  // Unlocking also closes the old descriptor, so the Dev_LockFile after the save opens whatever
  // file then carries the name. Saving under another name thereby moves the lock to that file.
  Dev_UnlockFile();
  bool saved = false;
  {
    StatusWindowScope status;
    saved = view->SaveFile(path);
  }
  // The drawing stays open: its file is held again.
  Dev_LockFile(path);
  if (!saved) {
    MsgBox(kSaveFailed + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + view->LastFileError(), vbExclamation);
    Com_TraceError(QStringLiteral("Measure_SaveDrawingAs SaveFile MethodFail"));
  }
  return saved;
}

bool Com_SaveDrawing() {
  const bool saved = Com_SaveLoadedDrawing();
  if (saved) Com_WriteExitFile();
  frmStatus_Unload();
  return saved;
}

bool Com_FinishMeasurement(double dValue, const QString& cFormula) {
  // Calc.DAT is written before the save, so if the save then fails it already exists, while the
  // result is false and the process goes on.
  if (!Com_WriteCalcFile(dValue, cFormula)) return false;
  if (!Measure_Run().g_bOneShot) return true;
  if (!Com_SaveDrawing()) return false;
  Dev_EndProcess();
  return true;
}

void Dev_EndProcess() {
  RunState& r = Measure_Run();
  // Set before the windows close, the flag turns a repeated call during the shutdown into a no-op.
  if (r.bEnded) return;
  r.bEnded = true;
  Dev_UnloadAllForms();
  Dev_UnlockFile();
  if (r.endProcess) r.endProcess();
}

void Dev_UnloadAllForms() {
  frmStatus_Unload();
  QWidget* main = Measure_Run().main;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != main && w->isVisible() && !w->inherits("QMenu")) w->close();
  }
}

std::unique_ptr<frmMain> Main(const QStringList& commandLine) {
  // The title is set before the instance check, which may already show a message.
  SetMsgBoxAppTitle(QString::fromLatin1(kProgramName));
  // The shared helpers find their files (HATCH.INI, ...) in this program's folder.
  qputenv("QDMX_PROGRAM_DIR", QFile::encodeName(Measure_GetAppPath()));
  if (Dev_CheckPrevInstance()) return nullptr;
  Main_SetCommandLine(commandLine);
  Measure_RegisterAll();
  RunState& r = Measure_Run();
  // An endProcess installed beforehand is kept; the default applies only when none is set.
  if (!r.endProcess) r.endProcess = [] { QCoreApplication::exit(0); };
  auto w = std::make_unique<frmMain>();
  w->Form_Load();
  w->showMaximized();
  // Read after Form_Load, because g_bFirstTime depends on the command line's outcome.
  Gen_SetPrompt(r.g_bFirstTime ? kFirstTimePrompt : kIdlePrompt);
  return w;
}

}  // namespace qdmx::measure
