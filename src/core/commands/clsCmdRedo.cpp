/*
 * Redoes one step on the active view, if there is one; Execute does all the work and the event
 * handler simply returns True.
 */
#include "core/commands/clsCmdRedo.h"

#include "cad/view/cad_control.h"
#include "core/commands/view_commands.h"

namespace qdmx {

clsCmdRedo::clsCmdRedo() {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdRedo::Execute(VertViewIf*) {
  if (cad::CadControl* view = Cmd_ActiveView()) view->Redo();
  return true;
}

bool clsCmdRedo::Eventaction(VertViewIf*, short, const QString&, double, int, short, double,
                             double) {
  return true;
}

}  // namespace qdmx
