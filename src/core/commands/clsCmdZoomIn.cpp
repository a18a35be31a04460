/*
 * Zooms to a rectangle given by two clicks. Execute turns mouse events on and returns False to
 * wait for them; Eventaction stores the first corner, then checks the second and sets the view
 * area. Cancelling removes the rubber band and turns mouse events off.
 */
#include "core/commands/clsCmdZoomIn.h"

#include <QCoreApplication>

#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/ui_seam.h"
#include "core/cmd_manager.h"
#include "core/commands/view_commands.h"
#include "core/commands/wait_cursor.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

// A rectangle thinner than this cannot be shown.
constexpr double kMinZoomSide = 1e-6;

// Without a drawing window the plan view, 0, is assumed.
short activeIndex() {
  VertViewIf* w = ctx().VertView;
  return (w && w->GetActiveCB() == 1) ? 1 : 0;
}

cad::CadControl* viewOf(short index) { return index == 1 ? ctx().CB : ctx().CBView; }

}  // namespace

clsCmdZoomIn::clsCmdZoomIn() {
  bInterrupt = true;
  bContinue = false;
}

bool clsCmdZoomIn::Execute(VertViewIf*) {
  Cmd_SetMouseEvent(1);
  Cmd_SetMessage(QStringLiteral("拡大したい場所を囲んでください。"));
  return false;
}

bool clsCmdZoomIn::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short,
                               double dX, double dY) {
  WaitCursor wait;
  if (nEvtID == kEvtButtonDown && nPhase_ == 0) {
    // Pending repaints run before the rubber band starts; user input is held back so that a
    // further click cannot enter this handler midway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    nPhase_ = 1;
    dFirstX_ = dX;
    dFirstY_ = dY;
    // Kept because the active view can change before the second click.
    nFirstView_ = activeIndex();
    if (cad::CadControl* view = viewOf(nFirstView_)) {
      view->SetFixedPoint(1, dX, dY);
      view->SetRubber(7);
    }
    return false;
  }
  if (nEvtID == kEvtButtonDown) {
    // The second corner must lie in the same view, and the rectangle must
    // have an extent in both directions.
    if (activeIndex() != nFirstView_ || std::fabs(dX - dFirstX_) < kMinZoomSide ||
        std::fabs(dY - dFirstY_) < kMinZoomSide) {
      // The phase and the rubber band stay as they are, so the user can try another second corner.
      Beep();
      return false;
    }
    if (cad::CadControl* view = viewOf(nFirstView_)) {
      view->ResetRubber();
      view->SetViewArea(dFirstX_, dFirstY_, dX, dY);
      view->ReDraw();
    }
    return true;
  }
  if (nEvtID == kEvtCancel) {
    if (nPhase_ == 1)
      if (cad::CadControl* view = viewOf(nFirstView_)) view->ResetRubber();
    Cmd_SetMouseEvent(0);
    return true;
  }
  return false;
}

}  // namespace qdmx
