/*
 * Straightens a picked image with three clicks. Execute starts at step 0; Eventaction moves nStep
 * on from image to base point to reference point, keeping the image number and the base point
 * between the clicks. The third click gives the tilt, which TiltTurn converts into the turn for
 * EditMove.
 */
#include "import/commands/clsCmdImageRotate.h"

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/program_context.h"
#include "import/commands/underlay_commands.h"
#include "platform/trace.h"

#include <cmath>
#include <vector>

namespace qdmx {

namespace {
const QString kPrompt0 = QStringLiteral("回転するビットマップを選択して下さい。");
const QString kPrompt1 = QStringLiteral("回転の基準となる点を指定して下さい。");
const QString kPrompt2 = QStringLiteral("傾きを補正する点を指定して下さい。");
}  // namespace

clsCmdImageRotate::clsCmdImageRotate() {
  bInterrupt = false;
  bContinue = false;
}

double clsCmdImageRotate::TiltTurn(double a) {
  double best = 0, bestDist = 1e300;
  // 360 stands beside 0 so that a direction just short of a full turn goes the short way: 358
  // gives 2, not -358. For 87 the result is 3, for 93 it is -3.
  for (double k : {0.0, 90.0, 180.0, 270.0, 360.0}) {
    const double dist = std::abs(k - a);
    // The margin keeps the earlier candidate on a tie: 45 is as far from 0 as from 90, so 0 stays
    // and the turn is -45.
    if (dist < bestDist - 1e-12) {
      bestDist = dist;
      best = k;
    }
  }
  return best - a;
}

bool clsCmdImageRotate::Execute(VertViewIf*) {
  nStep = 0;
  Cmd_SetMessage(kPrompt0);
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdImageRotate::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int,
                                    short nButton, double dX, double dY) {
  cad::CadControl* view = ctx().CBView;
  if (nEvtID == kEvtCancel) {
    if (view) view->ResetRubber();
    return true;
  }
  if (!view || nEvtID != kEvtButtonDown || nButton != 1) return false;

  switch (nStep) {
    case 0: {
      const int32_t first = Import_PickImage(*view, dX, dY);
      // A click that hits no image leaves step 0 active, and the user can click again.
      if (first > 0) {
        nImage = first;
        nStep = 1;
        Cmd_SetMessage(kPrompt1);
      }
      return false;
    }
    case 1:
      dBaseX = dX;
      dBaseY = dY;
      view->SetFixedPoint(1, dX, dY);
      view->SetRubber(1);
      nStep = 2;
      Cmd_SetMessage(kPrompt2);
      return false;
    case 2: {
      view->ResetRubber();
      // Which way the vector points does not matter: 30 and 210 degrees both give a turn of -30.
      const double a = view->GetVectAngle(dBaseX - dX, dBaseY - dY);
      const double turn = TiltTurn(a);
      if (!view->EditMove(1, {nImage}, dBaseX, dBaseY, turn, 1.0, false, dBaseX, dBaseY))
        Com_TraceError(QStringLiteral("clsCmdImageRotate.Eventaction EditMove MethodFail"));
      int roomLayer = 0;
      bool w = false, s = false, p = false;
      if (view->GetLayerNameInfo(QStringLiteral("Room"), roomLayer, w, s, p) &&
          view->LayerElements(roomLayer).Count() > 0)
        Import_SendReadToBack(*view, false);
      view->ReDraw();
      view->BeginCmd();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qdmx
