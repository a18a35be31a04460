#include "measure/commands/clsCmdEnvSet.h"

#include <QApplication>

#include "measure/frmCmdEnvSet.h"
#include "measure/frm_cad_view.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

bool clsCmdEnvSet::Execute(frmCADView* Form) {
  Gen_SetPrompt(kEnvSetPrompt);
  frmCmdEnvSet dlg(Form ? Form->window() : nullptr);
  // The arrow over the dialog, not the hourglass of the command.
  if (qApp) QApplication::setOverrideCursor(Qt::ArrowCursor);
  ShowModal(&dlg);
  if (qApp) QApplication::restoreOverrideCursor();
  return true;
}

}  // namespace qdmx::measure
