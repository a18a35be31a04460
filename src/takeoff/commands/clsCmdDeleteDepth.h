#pragma once
// Depth delete (code 20, 奥行き削除): a picked depth is deleted with its group
// family after a question; its term leaves its wall item's area formula and
// the wall item is evaluated and stored again.
#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmdDeleteDepth : public clsCmd {
 public:
  clsCmdDeleteDepth();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  // The question and the deletion; True when the depth was deleted.
  bool confirmDelete(cad::CadControl& view, int32_t nElm);

  std::vector<int32_t> cand_;
  int32_t nCand_ = 0;
  bool bPending_ = false;
};

}  // namespace qdmx
