#include "measure/commands/clsCmdBaseRotate.h"

#include <vector>

#include "cad/view/cad_control.h"
#include "import/commands/underlay_commands.h"
#include "measure/frm_cad_view.h"
#include "measure/measure_settings.h"

namespace qdmx::measure {

bool clsCmdBaseRotate::Execute(frmCADView* Form) {
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;
  int nCount = 0;
  std::vector<int32_t> elms;
  Com_GetMeasureElms(*view, nCount, elms);
  if (nCount > 0) return true;
  if (Import_TurnUnderlay(*view, dAngle) == 0) return true;
  Import_SendReadToBack(*view, true);
  return true;
}

}  // namespace qdmx::measure
