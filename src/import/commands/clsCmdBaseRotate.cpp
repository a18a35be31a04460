/*
 * Does the whole job in Execute: when the plan holds no room, the underlay is turned by the angle
 * the subclass passed in and then sent behind the rest, so Eventaction has nothing to handle.
 */
#include "import/commands/clsCmdBaseRotate.h"

#include "cad/view/cad_control.h"
#include "import/commands/underlay_commands.h"
#include "core/com_room_helpers.h"
#include "core/program_context.h"

namespace qdmx {

clsCmdBaseRotate::clsCmdBaseRotate(double angle) : dAngle(angle) {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdBaseRotate::Execute(VertViewIf* Form) {
  int nRooms = 0;
  QStringList names;
  Com_GetRoomGroupList(Form, nRooms, names);
  cad::CadControl* view = ctx().CBView;
  // With a room present the command ends before anything moves, since a turned underlay would no
  // longer lie under the rooms.
  if (nRooms >= 1 || !view) return true;

  Import_TurnUnderlay(*view, dAngle);
  Import_SendReadToBack(*view, true);
  if (ctx().frmMain) ctx().frmMain->setUndoMenuEnabled(true);
  view->BeginCmd();
  return true;
}

bool clsCmdBaseRotate::Eventaction(VertViewIf*, short, const QString&, double, int, short, double,
                                   double) {
  return true;
}

}  // namespace qdmx
