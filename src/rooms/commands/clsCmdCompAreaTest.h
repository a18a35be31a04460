#pragma once
// The merge of every pair of rooms on the plan view, pass after pass, until
// a pass merges nothing. No command code starts it: the drawing import
// calls it by name after it has made its rooms.
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdCompAreaTest : public clsCmd {
 public:
  // Finished inside: always True.
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
};

}  // namespace qdmx
