#pragma once
// Room list (code 18): shows the list of every room; from it the user edits a
// room (command 15), opens its take-off list (command 22), deletes it with
// everything that belongs to it, prints the list or closes it. After 印刷 a
// left click on the plan shows the list again and Esc ends.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdRoomList : public clsCmd {
 public:
  clsCmdRoomList();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  short selectedRow() const { return nSelRow_; }

 private:
  // Shows the list until a button ends the showing; True when the command ends.
  bool RoomList_Show(VertViewIf* Form);
  // Runs a command on the selected room (its group name as event 3) and waits
  // until it has ended; False when this command was cancelled meanwhile.
  bool runOnRoom(short nCode);
  // 削　　除: asks and deletes the room with every group of it; False when
  // the command must end.
  bool deleteRoom();
  void endShowing(short nMouse);

  short nSelRow_ = 0;  // 0-based, kept from one showing to the next
  QString cGroup_;
  bool bEnded_ = false;
};

}  // namespace qdmx
