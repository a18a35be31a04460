#pragma once
// Command 9 "縮尺補正(&S)": repeated scale corrections of the underlay until Esc.
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdScale : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
};

}  // namespace qdmx
