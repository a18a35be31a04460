/*
 * Fits the active view to its drawing inside Execute; view events are ignored.
 */
#include "shell/commands/clsCmdZoomFit.h"

#include "cad/view/cad_control.h"
#include "shell/commands/view_commands.h"
#include "shell/commands/wait_cursor.h"

namespace qdmx {

clsCmdZoomFit::clsCmdZoomFit() {
  bInterrupt = false;
  bContinue = true;
}

bool clsCmdZoomFit::Execute(frmVertView*) {
  // Held until Execute returns, so it covers the whole ZoomFit call.
  WaitCursor wait;
  if (cad::CadControl* view = Cmd_ActiveView()) view->ZoomFit();
  return true;
}

bool clsCmdZoomFit::Eventaction(frmVertView*, short, const QString&, double, int, short, double,
                                double) {
  return true;
}

}  // namespace qdmx
