#pragma once
// Room move (code 65): pick a room, its base point and the target; the room
// unit follows the cursor, turned with F10, mirrored with F9 or turned by a
// typed angle, and is moved there with its records unchanged. Its texts are
// made readable again afterwards (room names horizontal, others upright).
#include <QString>

#include <cstdint>
#include <vector>

#include "rooms/room_drag.h"
#include "core/cmd_command.h"

namespace qdmx {

namespace cad {
class CadControl;
}

class clsCmdMoveRoom : public clsCmd {
 public:
  clsCmdMoveRoom();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  int step() const { return nStep_; }
  const RoomDragAngle& drag() const { return drag_; }

 private:
  bool MoveRoom_Pick(cad::CadControl& view, double dX, double dY);
  void MoveRoom_DragMode(int nMode, double dAngle);
  bool MoveRoom_Place(double dX, double dY, const QString& cGroupName);

  int nStep_ = 0;
  std::vector<int32_t> nList_;     // candidates of the last pick
  QString cGroup_;                 // the room group
  std::vector<int32_t> nMoveElm_;  // the members of the room unit
  std::vector<int32_t> nDragElm_;  // those on layer "Room"
  double dBaseX_ = 0, dBaseY_ = 0;
  RoomDragAngle drag_;
};

}  // namespace qdmx
