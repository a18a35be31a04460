/*
 * Calls ZoomFit on the active view under an hourglass pointer, all within Execute; events need no
 * handling.
 */
#include "core/commands/clsCmdZoomFit.h"

#include "cad/view/cad_control.h"
#include "core/commands/view_commands.h"
#include "core/commands/wait_cursor.h"

namespace qdmx {

clsCmdZoomFit::clsCmdZoomFit() {
  bInterrupt = false;
  // True here, false in the other four view commands.
  bContinue = true;
}

bool clsCmdZoomFit::Execute(VertViewIf*) {
  WaitCursor wait;
  if (cad::CadControl* view = Cmd_ActiveView()) view->ZoomFit();
  return true;
}

bool clsCmdZoomFit::Eventaction(VertViewIf*, short, const QString&, double, int, short, double,
                                double) {
  return true;
}

}  // namespace qdmx
