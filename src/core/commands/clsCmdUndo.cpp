#include "core/commands/clsCmdUndo.h"

#include "cad/view/cad_control.h"
#include "core/commands/view_commands.h"
#include "core/program_context.h"

namespace qdmx {

clsCmdUndo::clsCmdUndo() {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdUndo::Execute(VertViewIf*) {
  if (cad::CadControl* view = Cmd_ActiveView()) view->Undo();
  // One step is offered after each change; the next change enables it again.
  if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(false);
  return true;
}

bool clsCmdUndo::Eventaction(VertViewIf*, short, const QString&, double, int, short, double,
                             double) {
  return true;
}

}  // namespace qdmx
