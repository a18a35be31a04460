/*
 * Does all its work inside one modal dialog, so Execute returns true as soon as the dialog has
 * closed.
 */
#include "rooms/commands/clsCmdRoomNoBatchEdit.h"

#include "platform/ui_seam.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"

namespace qdmx {

bool clsCmdRoomNoBatchEdit::Execute(VertViewIf* Form) {
  frmCmdRoomNoBatchEdit dlg(Form);
  ShowModal(&dlg);
  return true;
}

bool clsCmdRoomNoBatchEdit::Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) {
  return true;
}

}  // namespace qdmx
