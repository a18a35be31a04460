#pragma once
// Batch renumbering (code 61): the rooms of every drawing of the data folder
// renumbered in one modal dialog; the command ends with the dialog.
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdRoomNoBatchEdit : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
};

}  // namespace qdmx
