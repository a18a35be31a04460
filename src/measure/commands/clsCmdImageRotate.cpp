#include "measure/commands/clsCmdImageRotate.h"

#include <vector>

#include "cad/view/cad_control.h"
#include "import/commands/clsCmdImageRotate.h"
#include "import/commands/underlay_commands.h"
#include "measure/frm_cad_view.h"
#include "platform/trace.h"

namespace qdmx::measure {

bool clsCmdImageRotate::Execute(frmCADView*) {
  nStep = 0;
  Gen_SetPrompt(kImageRotatePrompt0);
  Cmd_State().g_nInputFlags = 1;
  return false;
}

bool clsCmdImageRotate::EventAction(frmCADView* Form, short EvtID, const QString&, double, short Button,
                                    double X, double Y) {
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (EvtID == kEvtCancel) {
    if (view) view->ResetRubber();
    return true;
  }
  if (!view || EvtID != kEvtPoint || Button != 1) return false;
  switch (nStep) {
    case 0: {
      const int32_t picked = Import_PickImage(*view, X, Y);
      if (picked > 0) {
        nImage = picked;
        nStep = 1;
        Gen_SetPrompt(kImageRotatePrompt1);
      }
      return false;
    }
    case 1:
      dBaseX = X;
      dBaseY = Y;
      view->SetFixedPoint(1, X, Y);
      view->SetRubber(1);
      nStep = 2;
      Gen_SetPrompt(kImageRotatePrompt2);
      return false;
    case 2: {
      view->ResetRubber();
      const double a = view->GetVectAngle(dBaseX - X, dBaseY - Y);
      const double turn = qdmx::clsCmdImageRotate::TiltTurn(a);
      if (view->EditMove(1, {nImage}, dBaseX, dBaseY, turn, 1.0, false, dBaseX, dBaseY)) {
        // The turned image carries a new number: that one goes behind.
        std::vector<int32_t> oldNos, newNos;
        const int n = view->GetUpdatedElmNo(10, oldNos, newNos);
        for (int i = 0; i < n && i < static_cast<int>(newNos.size()); ++i)
          view->SetZOrder(newNos[static_cast<size_t>(i)], 2);
      } else {
        Com_TraceError(QStringLiteral("clsCmdImageRotate.EventAction EditMove MethodFail"));
      }
      view->ReDraw();
      view->BeginCmd();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qdmx::measure
