#include "measure/commands/clsCmdFileOpenNEW.h"

#include "cad/view/cad_control.h"
#include "data/io_lifecycle.h"
#include "measure/measure_files.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

bool clsCmdFileOpenNEW::Execute(frmCADView*) {
  RunState& r = Measure_Run();
  r.g_bNeedBaseData = false;
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return true;
  const QString file = Measure_AskSourceFile(true);
  if (file.isEmpty()) return true;
  Dev_UnlockFile();
  r.g_bNeedScale = false;
  r.g_cZumenName.clear();
  r.g_cLoadedName.clear();
  view->PushAttr();
  Measure_ClearForSource(*view);
  if (!IO_ImportFile(file)) {
    Com_TraceError(QStringLiteral("clsCmdFileOpenNEW IO_ImportFile FuncFail"));
    MsgBox(file + kLoadFailedText);
    view->PopAttr();
    return true;
  }
  if (Measure_IsVectorSource(file)) {
    Measure_SetVectorScale(*view);
    r.g_bNeedBaseData = true;
    Com_ApplyDrawSettings();
  } else {
    view->SetDrawLock(false);
    view->ZoomFit();
    r.g_bNeedScale = true;
    if (file.right(3).toUpper() == QLatin1String("PDF")) {
      Cmd_Execute(80);
      r.g_bNeedScale = false;
    }
    r.g_bNeedBaseData = true;
  }
  Com_LoadCheckPart(*view);
  view->PopAttr();
  return true;
}

}  // namespace qdmx::measure
