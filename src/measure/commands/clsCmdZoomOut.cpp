/*
 * Widens the view around a picked point: Execute switches the angle mode off and keeps its old
 * state, which EventAction restores once a click or a cancel ends the pick.
 */
#include "measure/commands/clsCmdZoomOut.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "measure/frm_cad_view.h"

namespace qdmx::measure {

bool clsCmdZoomOut::Execute(frmCADView* Form) {
  Gen_SetPrompt(kZoomOutPrompt);
  if (Form && Form->Drafmo) {
    bAngleMode = Form->Drafmo->GetAngleMode();
    Form->Drafmo->SetAngleMode(false);
  }
  return false;
}

bool clsCmdZoomOut::EventAction(frmCADView* Form, short EvtID, const QString&, double, short, double X,
                                double Y) {
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;
  if (EvtID == kEvtPoint) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (view->GetViewArea(x1, y1, x2, y2)) {
      // The full old size serves as half of the new one: a view 100 wide becomes X - 100 to X +
      // 100.
      const double w = std::fabs(x1 - x2), h = std::fabs(y1 - y2);
      view->SetViewArea(X - w, Y - h, X + w, Y + h);
      view->ReDraw();
    }
  } else if (EvtID == kEvtCancel) {
    view->ResetRubber();
  } else {
    return false;
  }
  view->SetAngleMode(bAngleMode);
  return true;
}

}  // namespace qdmx::measure
