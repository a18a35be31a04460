/*
 * Picks a figure, drags its whole group with the cursor and leaves the placing to a derived class.
 * Execute starts phase 0, where a left click runs pick: a single hit goes straight to startDrag,
 * while several hits set bMulti_ and the next events choose among them. startDrag selects the
 * group, fills nElms_ and sets phase 1. There only a cancel or a left click has an effect; the
 * click goes to place, whose result decides whether the command ends.
 */
#include "elevation/commands/fits_drag_command.h"

#include <utility>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"

namespace qdmx {

namespace {
constexpr int kTypePoly = 5;
constexpr int kTypeString = 11;
constexpr int kTypePaint = 17;
}  // namespace

FitsDragCommand::FitsDragCommand(QString cPromptPick, QString cPromptPlace)
    : cPromptPick_(std::move(cPromptPick)), cPromptPlace_(std::move(cPromptPlace)) {
  bInterrupt = false;
  bContinue = true;
}

FitsDragCommand::~FitsDragCommand() { Cmd_SetMouseEvent(0); }

bool FitsDragCommand::Execute(VertViewIf*) {
  nPhase_ = 0;
  Cmd_SetMessage(cPromptPick_);
  nList_.clear();
  nCount_ = 0;
  Cmd_SetMouseEvent(1);
  return false;
}

void FitsDragCommand::pick(cad::CadControl& view, double x, double y) {
  dBaseX_ = x;
  dBaseY_ = y;
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Fits"));
  view.ClearElementMask();
  view.SetElementMask(1, 3, {kTypePoly, kTypeString, kTypePaint});
  view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Fits")))});
  // The pick saves and restores the pick mode itself.
  nElm_ = 0;
  nList_.clear();
  nCount_ = 0;
  bMulti_ = Sel_SelPoint(view, x, y, 1, nElm_, nList_, nCount_, 1);
  view.ClearElementMask();
  view.PopAttr();
  // With several hits the drag starts only after a candidate is confirmed; with none, phase 0
  // waits for the next click.
  if (bMulti_ || nElm_ == 0) return;
  startDrag(view);
}

void FitsDragCommand::startDrag(cad::CadControl& view) {
  cGroup_ = view.GetGroup(nElm_);
  if (cGroup_.isEmpty() || !Sel_SelGroup(view, cGroup_)) {
    // An element of no group is no fitting.
    view.ClearSelect();
    return;
  }
  nElms_.clear();
  const cad::SelectList sel = view.SelectElements();
  // The numbers are copied out of the selection first, because the next loop adds to the
  // selection.
  for (int i = 0; i < sel.Count(); ++i) nElms_.push_back(sel.ElmNo(i));
  for (const int32_t e : nElms_) {
    view.SetVisible(e, true);
    view.AddSelect(e);
  }
  // The base is the picking click, so the group keeps its distance to the cursor instead of
  // jumping to it.
  view.SetDrag(static_cast<int>(nElms_.size()), nElms_, dBaseX_, dBaseY_, 0, 1, false);
  Cmd_SetMessage(cPromptPlace_);
  nPhase_ = 1;
}

void FitsDragCommand::candidatesOff(cad::CadControl& view) {
  if (bMulti_) Sel_SelEnter(view, 0, nList_, nCount_);
  bMulti_ = false;
  view.ReDraw();
}

bool FitsDragCommand::end(cad::CadControl& view) {
  view.ResetDrag();
  view.ClearSelect();
  view.ReDraw();
  Cmd_SetMouseEvent(0);
  Com_SetFocusView();
  return true;
}

bool FitsDragCommand::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                  short nButton, double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  // Tested before the phase, so a cancel ends the command during the pick, the candidate choice
  // and the drag alike.
  if (nEvtID == kEvtCancel) {
    candidatesOff(view);
    return end(view);
  }
  if (nPhase_ == 1) {
    if (nEvtID == kEvtButtonDown && nButton == 1) return place(Form, view, dX, dY);
    return false;
  }
  if (bMulti_) {
    switch (nEvtID) {
      case kEvtButtonDown:
        Sel_SelRotate(view, nElm_, nList_, nCount_);
        return false;
      case kEvtKey:
        if (!confirms(cValue)) return false;
        Sel_SelEnter(view, nElm_, nList_, nCount_);
        bMulti_ = false;
        view.ReDraw();
        startDrag(view);
        return false;
      case kEvtStepBack:
        Sel_SelEnter(view, 0, nList_, nCount_);
        bMulti_ = false;
        view.ClearSelect();
        view.ReDraw();
        // The command stays in phase 0, and the emptied list lets the next click pick afresh.
        nList_.clear();
        nCount_ = 0;
        return false;
      default:
        return false;
    }
  }
  if (nEvtID == kEvtButtonDown && nButton == 1) pick(view, dX, dY);
  return false;
}

}  // namespace qdmx
