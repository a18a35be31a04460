/*
 * Runs the settings dialog modally in the mode held by bMode, then returns the focus to the view
 * and ends the command.
 */
#include "data/commands/clsCmdEnvironment.h"

#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/frmEnvironment.h"
#include "platform/ui_seam.h"

namespace qdmx {

bool clsCmdEnvironment::Execute(VertViewIf*) {
  {
    frmEnvironment dlg(dynamic_cast<QWidget*>(ctx().frmMain));
    dlg.setData(bMode);
    ShowModal(&dlg);
  }
  // The block above has closed, so the dialog is already destroyed when the focus moves.
  Com_SetFocusView();
  return true;
}

}  // namespace qdmx
