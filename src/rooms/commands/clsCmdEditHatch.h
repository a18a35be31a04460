#pragma once
// Hatching edit (code 24): pick one hatch of a take-off item on the plan and
// change its pattern, angle, density and frame width; the new hatch replaces
// the old one in the item's group.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmdEditHatch : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  bool pending() const { return bPending_; }

 private:
  bool pick(cad::CadControl& view, double dX, double dY);
  void dropCandidates(cad::CadControl& view);
  bool finishEdit(VertViewIf* Form, cad::CadControl& view, int32_t nElm);

  int32_t nSelElm_ = 0;
  std::vector<int32_t> nList_;
  bool bPending_ = false;
};

// Edits one hatch element of a take-off item in the hatching edit dialog.
// True when the hatch was replaced; False when nothing changed (no group or
// record, Cancel, or a hatch the drawing refused).
bool EditHatch_Edit(VertViewIf* Form, int32_t nHatch);

}  // namespace qdmx
