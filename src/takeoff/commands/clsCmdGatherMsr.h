#pragma once
// The take-off command (code 21): picks a room (or starts with the room of
// the development view) and runs the take-off engine until Esc, 終了, a
// cancelled settings dialog or a failure. Room paints are hidden while it runs.
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdGatherMsr : public clsCmd {
 public:
  clsCmdGatherMsr();
  ~clsCmdGatherMsr() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  void restorePaint(VertViewIf* Form, bool bRestack);
  bool bPaintMode_ = false;
};

}  // namespace qdmx
