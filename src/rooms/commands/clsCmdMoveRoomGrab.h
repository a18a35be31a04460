#pragma once
// Room rotate (code 64): pick a room; the control's rotation grip appears
// around its unit. A click on a handle and then on a point turns the unit
// about the centre grip, which itself can be moved first (centre grip, then
// its new place). The texts are made readable again after the turn.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

namespace cad {
class CadControl;
}

class clsCmdMoveRoomGrab : public clsCmd {
 public:
  clsCmdMoveRoomGrab();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  int step() const { return nStep_; }
  int gripSet() const { return nGrip_; }
  const std::vector<double>& gripX() const { return dGripX_; }
  const std::vector<double>& gripY() const { return dGripY_; }

 private:
  bool eventStep(VertViewIf* Form, short nEvtID, double dX, double dY);
  // -1 removes the grip, 0 creates it on the members, 1 reads its points again.
  void RotateRoom_Grab(int nMode);
  void RotateRoom_UpdateTexts(const QString& cGroupName);

  int nStep_ = 0;
  std::vector<int32_t> nList_;  // candidates of the last pick
  QString cGroup_;              // the room group
  std::vector<int32_t> nMembers_;
  int nGrip_ = 0;               // the grip set, 0 = none
  std::vector<double> dGripX_, dGripY_;  // at most 30 grip points
  bool bCentre_ = false;        // the grabbed grip is the rotation centre
};

}  // namespace qdmx
