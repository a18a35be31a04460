#include "measure/commands/clsCmdDelete.h"

#include <vector>

#include "cad/view/cad_control.h"
#include "measure/frm_cad_view.h"
#include "measure/measure_pick.h"

namespace qdmx::measure {

bool clsCmdDelete::Execute(frmCADView*) {
  nState = 0;
  Gen_SetPrompt(kDeletePrompt);
  return false;
}

bool clsCmdDelete::EventAction(frmCADView* Form, short EvtID, const QString&, double, short, double X,
                               double Y) {
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;
  if (nState == 0) {
    if (EvtID == kEvtCancel) return true;
    if (EvtID != kEvtPoint) return false;
    dX = X;
    dY = Y;
    view->SetFixedPoint(1, X, Y);
    view->SetRubber(7);
    nState = 1;
    return false;
  }
  if (EvtID == kEvtCancel) {
    view->ResetRubber();
    return true;
  }
  if (EvtID != kEvtPoint) return false;
  view->ResetRubber();
  view->PushAttr();
  Dev_SetDeletableLayers();
  if (view->Select(false, dX, dY, X, Y) > 0) {
    const cad::SelectList picked = view->SelectElements();
    std::vector<int32_t> elms;
    elms.reserve(static_cast<size_t>(picked.Count()));
    for (int i = 0; i < picked.Count(); ++i) elms.push_back(picked.Item(i).ElmNo());
    view->Delete(static_cast<int>(elms.size()), elms);
  }
  view->PopAttr();
  view->ReDraw();
  return true;
}

}  // namespace qdmx::measure
