/*
 * Zooms out around one clicked point. Execute shows the prompt and turns mouse events on; the
 * click that follows sets the wider view area and ends the command, and cancelling turns mouse
 * events off.
 */
#include "core/commands/clsCmdZoomOut.h"

#include <QCoreApplication>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/commands/view_commands.h"
#include "core/commands/wait_cursor.h"

namespace qdmx {

clsCmdZoomOut::clsCmdZoomOut() {
  bInterrupt = true;
  bContinue = false;
}

bool clsCmdZoomOut::Execute(VertViewIf*) {
  Cmd_SetMessage(QStringLiteral("縮小したい場所を選択してください。"));
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdZoomOut::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short,
                                double dX, double dY) {
  WaitCursor wait;
  if (nEvtID == kEvtButtonDown) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (cad::CadControl* view = Cmd_ActiveView()) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (view->GetViewArea(x1, y1, x2, y2)) {
        // The full width and height serve as half extents: a 100 by 60 window clicked at (50, 40)
        // becomes (-50, -20) to (150, 100).
        const double a = std::fabs(x1 - x2), c = std::fabs(y1 - y2);
        view->SetViewArea(dX - a, dY - c, dX + a, dY + c);
        view->ReDraw();
      }
    }
    return true;
  }
  if (nEvtID == kEvtCancel) {
    Cmd_SetMouseEvent(0);
    return true;
  }
  return false;
}

}  // namespace qdmx
