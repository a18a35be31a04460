#include "shell/commands/clsCmdUndo.h"

#include "cad/view/cad_control.h"
#include "shell/commands/view_commands.h"
#include "shell/program_context.h"

namespace qdmx {

clsCmdUndo::clsCmdUndo() {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdUndo::Execute(frmVertView*) {
  if (cad::CadControl* view = Cmd_ActiveView()) view->Undo();
  // One step is offered after each change; the next change enables it again.
  if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(false);
  return true;
}

bool clsCmdUndo::Eventaction(frmVertView*, short, const QString&, double, int, short, double,
                             double) {
  return true;
}

}  // namespace qdmx
