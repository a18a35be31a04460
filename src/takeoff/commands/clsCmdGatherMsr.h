#pragma once
// The take-off command (code 21): picks a room (or starts with the room of
// the development view) and runs the take-off engine until Esc, 終了, a
// cancelled settings dialog or a failure. Room paints are hidden while it runs.
#include "shell/cmd_command.h"

namespace qdmx {

class clsCmdGatherMsr : public clsCmd {
 public:
  clsCmdGatherMsr();
  ~clsCmdGatherMsr() override;
  bool Execute(frmVertView* Form) override;
  bool Eventaction(frmVertView* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  void restorePaint(frmVertView* Form, bool bRestack);
  bool bPaintMode_ = false;
};

// Has no take-off logic: the batch renumbering calls its Execute after each save.
class clsCmdAutoGather : public clsCmd {
 public:
  bool Execute(frmVertView*) override { return true; }
  bool Eventaction(frmVertView*, short, const QString&, double, int, short, double, double) override {
    return false;
  }
};

}  // namespace qdmx
