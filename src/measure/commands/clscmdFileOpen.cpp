/*
 * Replaces the contents of the drawing with a source file the user picks, then scales a vector
 * source at once or fits another kind to the view with g_bFirstTime set.
 */
#include "measure/commands/clscmdFileOpen.h"

#include "cad/view/cad_control.h"
#include "measure/measure_files.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/trace.h"

namespace qdmx::measure {

bool clscmdFileOpen::Execute(frmCADView*) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return true;
  const QString file = Measure_AskSourceFile(false);
  if (file.isEmpty()) return true;
  RunState& r = Measure_Run();
  // The early returns stand above this push, so a failed import reaches PopAttr too.
  view->PushAttr();
  Measure_ClearForSource(*view);
  if (IO_ImportFile(file)) {
    if (Measure_IsVectorSource(file)) {
      Measure_SetVectorScale(*view);
      Com_ApplyDrawSettings();
      Cmd_Execute(83);
      r.g_bFirstTime = false;
    } else {
      view->SetDrawLock(false);
      view->ZoomFit();
      r.g_bFirstTime = true;
    }
    Com_LoadCheckPart(*view);
  } else {
    Com_TraceError(QStringLiteral("clscmdFileOpen IO_ImportFile FuncFail"));
  }
  view->PopAttr();
  return true;
}

}  // namespace qdmx::measure
