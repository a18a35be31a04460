/*
 * Redoes one step in the active view, or nothing when there is none; Execute finishes the work, so
 * Eventaction just returns true.
 */
#include "shell/commands/clsCmdRedo.h"

#include "cad/view/cad_control.h"
#include "shell/commands/view_commands.h"

namespace qdmx {

clsCmdRedo::clsCmdRedo() {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdRedo::Execute(frmVertView*) {
  if (cad::CadControl* view = Cmd_ActiveView()) view->Redo();
  return true;
}

bool clsCmdRedo::Eventaction(frmVertView*, short, const QString&, double, int, short, double,
                             double) {
  return true;
}

}  // namespace qdmx
