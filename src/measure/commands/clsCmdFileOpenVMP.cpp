#include "measure/commands/clsCmdFileOpenVMP.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "cad/view/cad_control.h"
#include "core/frm_status.h"
#include "data/io_lifecycle.h"
#include "data/io_system_area.h"
#include "measure/measure_files.h"
#include "measure/measure_handover.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

bool clsCmdFileOpenVMP::Execute(frmCADView*) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return true;
  RunState& r = Measure_Run();
  QString file;
  for (;;) {
    file = toNativeSlashes(GetOpenFileName(QStringLiteral("開く"), r.g_cDrawingFolder, Measure_DrawingFilter()));
    // Cancelled: the shown drawing keeps its file.
    if (file.isEmpty()) return true;
    if (QFileInfo(file).isFile()) break;
    MsgBox(kFileMissing);
  }
  r.g_cDrawingFolder = file.left(file.lastIndexOf(u'/') + 1);

  QCoreApplication::processEvents();
  // A load replaces the drawing whole and leaves it as it was when it fails.
  view->SetDrawLock(true);
  bool loaded = false;
  {
    StatusWindowScope status;
    loaded = view->LoadFile(file);
  }
  view->SetDrawLock(false);
  if (!loaded) {
    Com_TraceError(QStringLiteral("clsCmdFileOpenVMP LoadFile MethodFail %1").arg(view->LastFileError()));
    MsgBox(file + kLoadFailedText, vbExclamation);
    view->ReDraw();
    return true;
  }
  view->ZoomFit();
  if (!IO_IsNewSystemArea(*view)) IO_ConvOldSystemArea(*view);
  Com_ApplyDrawSettings();
  if (!Dev_LockFile(file)) Com_TraceError(QStringLiteral("clsCmdFileOpenVMP Dev_LockFile FuncFail"));
  Com_WriteZumenFile();
  Com_LoadCheckPart(*view);
  // The drawing is saved again under its file's own name, never under a
  // name stored inside it that is no plain file name.
  r.g_cLoadedName.clear();
  if (IO_SetFileName(file)) {
    const QString name = SystemArea(*view).fileName();
    if (Measure_IsSafeDrawingName(name)) r.g_cLoadedName = name;
    else Com_TraceError(QStringLiteral("clsCmdFileOpenVMP %1 ArgFail").arg(name));
  }
  if (!r.g_cLoadedName.isEmpty()) r.g_cZumenName = r.g_cLoadedName;
  Com_WriteZumenFile();
  Measure_SetCaption(file);
  return true;
}

}  // namespace qdmx::measure
