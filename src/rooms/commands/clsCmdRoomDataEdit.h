#pragma once
// Room edit (code 15): pick rooms one after another on layer "Room" and
// change their record and progress status in the room edit dialog. The room
// list sends one room by its group name (event 3, a text starting "_"); then
// the command ends after the dialog either way so the list shows again.
#include <QString>

#include <cstdint>
#include <vector>

#include "data/io_records.h"
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdRoomDataEdit : public clsCmd {
 public:
  clsCmdRoomDataEdit();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  bool pending() const { return bPending_; }

 private:
  bool eventStep(VertViewIf* Form, short nEvtID, const QString& cValue, short nButton, double dX,
                 double dY);
  // Edits one room; True when the command is finished.
  bool RoomEdit_Edit(VertViewIf* Form, int32_t nElm);

  bool bPending_ = false;
  int32_t nSelElm_ = 0;
  std::vector<int32_t> nList_;  // the candidates of a pick with several hits
  QString cGroupName_;          // sent by the room list; empty when picked
  int32_t nGroupElm_ = 0;
  RoomData data_;
};

// Renames the room-name text of the group (the String with an empty user
// area): the new text at the old one's points and attributes, then the old
// one deleted. Nothing changes when the group has no such text.
bool RoomEdit_RenameRoomText(VertViewIf* Form, const QString& cName, const QString& cGroupName);
// Recolours the room's lines and arcs and re-creates its texts in the status
// colour (5, 15 or 16 only). True when some element changed.
bool RoomEdit_SetRoomColor(VertViewIf* Form, const QString& cGroupName, int nColor);
// The colour of the room's first outline element; 0 when it has none.
int RoomEdit_GetRoomColor(const QString& cGroupName);

}  // namespace qdmx
