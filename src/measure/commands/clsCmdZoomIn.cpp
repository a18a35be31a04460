#include "measure/commands/clsCmdZoomIn.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "measure/frm_cad_view.h"

namespace qdmx::measure {

bool clsCmdZoomIn::Execute(frmCADView* Form) {
  nState = 0;
  Gen_SetPrompt(kZoomInPrompt);
  if (Form && Form->Drafmo) {
    bAngleMode = Form->Drafmo->GetAngleMode();
    Form->Drafmo->SetAngleMode(false);
  }
  return false;
}

bool clsCmdZoomIn::EventAction(frmCADView* Form, short EvtID, const QString&, double, short, double X,
                               double Y) {
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;
  if (nState == 0) {
    if (EvtID == kEvtCancel) return finish(Form);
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
    return finish(Form);
  }
  if (EvtID != kEvtPoint) return false;
  // A window below the pick size is a slip of the hand, not a place to zoom
  // into: the rubber band stays for the real second corner.
  const double pick = view->PickSize() * view->mmPerPixel();
  if (std::fabs(X - dX) < pick && std::fabs(Y - dY) < pick) return false;
  view->ResetRubber();
  view->SetViewArea(dX, dY, X, Y);
  view->ReDraw();
  return finish(Form);
}

bool clsCmdZoomIn::finish(frmCADView* Form) {
  if (Form && Form->Drafmo) Form->Drafmo->SetAngleMode(bAngleMode);
  return true;
}

}  // namespace qdmx::measure
