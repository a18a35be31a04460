/*
 * Fits the whole drawing within Execute itself, under a wait cursor, so the command needs no
 * events.
 */
#include "measure/commands/clsCmdZoomFit.h"

#include "cad/view/cad_control.h"
#include "core/commands/wait_cursor.h"
#include "measure/frm_cad_view.h"

namespace qdmx::measure {

bool clsCmdZoomFit::Execute(frmCADView* Form) {
  WaitCursor wait;
  if (Form && Form->Drafmo) Form->Drafmo->ZoomFit();
  return true;
}

}  // namespace qdmx::measure
