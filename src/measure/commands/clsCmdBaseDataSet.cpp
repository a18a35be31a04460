#include "measure/commands/clsCmdBaseDataSet.h"

#include <QApplication>
#include <QLineEdit>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/frmCmdBaseDataSet.h"
#include "measure/frm_main.h"
#include "measure/measure_handover.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "widgets/text_box.h"

namespace qdmx::measure {

bool clsCmdBaseDataSet::Execute(frmCADView*) {
  Gen_SetPrompt(kBaseDataPrompt);
  RunState& r = Measure_Run();
  frmCmdBaseDataSet dialog(r.main);
  if (qApp) QApplication::setOverrideCursor(Qt::ArrowCursor);
  ShowModal(&dialog);
  if (qApp) QApplication::restoreOverrideCursor();
  cad::CadControl* view = Measure_DrawingView();
  if (dialog.pb_bOK && view) {
    SystemArea a(*view);
    // The dialog has checked that the name and the memo fit their rooms;
    // each field is written on its own.
    const bool ok[] = {a.setConstructionName(dialog.txtConstructionName->text()),
                       a.setFileName(dialog.txtDrawName->text()), a.setRoomHeight(vbVal(dialog.txtHeight->text())),
                       a.setMemo(dialog.memoText()), a.setMode(dialog.pb_nDrawingMode)};
    for (bool b : ok)
      if (!b) Com_TraceError(QStringLiteral("clsCmdBaseDataSet SetUserArea MethodFail"));
    Com_WriteZumenFile();
  }
  if (r.main) r.main->SetModeCaption(Com_GetDrawMode() == 1);
  return true;
}

}  // namespace qdmx::measure
