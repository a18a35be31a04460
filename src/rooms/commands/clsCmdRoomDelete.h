#pragma once
// Room delete (code 17): pick rooms one after another on layer "Room"; each
// is highlighted with its take-off, fitting and depth groups and, after the
// question, deleted as one unit. Several rooms at a point: left clicks go
// through them, Enter takes the one shown.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdRoomDelete : public clsCmd {
 public:
  clsCmdRoomDelete();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  bool pending() const { return bPending_; }

 private:
  // Asks for and deletes the picked room; True when it went.
  bool RoomDelete_Delete(int32_t nElm);

  bool bPending_ = false;
  int32_t nSelElm_ = 0;
  std::vector<int32_t> nList_;
};

}  // namespace qdmx
