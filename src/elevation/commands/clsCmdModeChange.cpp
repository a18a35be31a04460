/*
 * Switches between the plan and the development view. Execute returns to the plan at once if the
 * development view is on; otherwise it waits for a room to be picked. pick looks for room figures
 * at the click and either calls enter directly or leaves a candidate choice open, which Enter
 * settles. m_nSelElm carries the chosen element to enter, which opens the view for its group.
 */
#include "elevation/commands/clsCmdModeChange.h"

#include <algorithm>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "elevation/tor_dev_view.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_outline.h"

namespace qdmx {

namespace {
constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypeString = 11;
}  // namespace

clsCmdModeChange::clsCmdModeChange() {
  bInterrupt = true;
  bContinue = false;
}

// Puts the mouse setting and the idle prompt back however the command ended.
clsCmdModeChange::~clsCmdModeChange() {
  Cmd_SetMouseEvent(0);
  Cmd_SetMessage(kIdlePromptStart);
}

bool clsCmdModeChange::Execute(VertViewIf* Form) {
  ProgramContext& c = ctx();
  if (GetDevViewFlag() == 1) return Tor_ReturnToPlan(Form);
  // The visible part of the plan is stored before the user picks, while it is still the area on
  // show.
  if (c.CBView) {
    double r[4] = {0, 0, 0, 0};
    c.CBView->GetViewArea(r[0], r[1], r[2], r[3]);
    Area_SetPlanViewRect(r);
  }
  bPending_ = false;
  nList_.clear();
  nCount_ = 0;
  m_nSelElm = 0;
  Cmd_SetMessage(QStringLiteral("立面表示する部屋/領域を指定して下さい。"));
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdModeChange::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double,
                                   int, short, double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& plan = *pv;
  switch (nEvtID) {
    // The button number is not examined, so any button picks or moves to another candidate.
    case kEvtButtonDown:
      if (bPending_) {
        Sel_SelRotate(plan, m_nSelElm, nList_, nCount_);
        return false;
      }
      return pick(Form, dX, dY);
    case kEvtKey:
      if (cValue == QLatin1String("\r") && bPending_) {
        Sel_SelEnter(plan, m_nSelElm, nList_, nCount_);
        bPending_ = false;
        return enter(Form);
      }
      return false;
    case kEvtStepBack:
      if (!bPending_) {
        Beep();
        return false;
      }
      // Passing 0 drops the candidates; the command goes on and a new pick can follow.
      Sel_SelEnter(plan, 0, nList_, nCount_);
      bPending_ = false;
      return false;
    case kEvtCancel:
      if (bPending_) Sel_SelEnter(plan, 0, nList_, nCount_);
      bPending_ = false;
      plan.ClearSelect();
      return true;
    default:
      return false;
  }
}

bool clsCmdModeChange::pick(VertViewIf* Form, double dX, double dY) {
  cad::CadControl& plan = *ctx().CBView;
  plan.PushAttr();
  Com_InitLayerState(plan);
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.ClearElementMask();
  // Lines, arcs and texts on layer "Room" can be hit, so a room is found by its outline or its
  // text.
  plan.SetElementMask(1, 3, {kTypeLine, kTypeArc, kTypeString});
  plan.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(plan, QStringLiteral("Room")))});
  nCount_ = 0;
  nList_.clear();
  m_nSelElm = 0;
  bPending_ = Sel_SelPoint(plan, dX, dY, -1, m_nSelElm, nList_, nCount_, 1);
  plan.ClearElementMask();
  plan.PopAttr();
  // A single hit may come back with a count of 0. Element 57 with count 0 is raised to 1, or the
  // test below would treat it as a miss.
  if (!bPending_) nCount_ = m_nSelElm > 0 ? std::max(nCount_, 1) : nCount_;
  if (nCount_ < 1) {
    Beep();
    return false;
  }
  // A count without an element cannot be entered, so it is traced and the command ends.
  if (m_nSelElm < 1) {
    Com_TraceError(QStringLiteral("clsCmdModeChange Eventaction m_nSelElm ZeroRetrun"));
    return true;
  }
  if (bPending_) return false;
  return enter(Form);
}

bool clsCmdModeChange::enter(VertViewIf* Form) {
  ProgramContext& c = ctx();
  cad::CadControl& plan = *c.CBView;
  // Clearing the selection does not lose the pick, since its number is held in m_nSelElm.
  plan.ClearSelect();
  const QString cGroup = plan.GetGroup(m_nSelElm);
  if (!Tor_EnterDevView(Form, cGroup, DevEntry::Command)) {
    // The entry has taken itself back; the menus are the plan's again.
    if (MainWindowIf* w = c.frmMain) w->SetMenuVisible(1);
    return true;
  }
  if (MainWindowIf* w = c.frmMain) w->SetMenuVisible(2);
  return true;
}

}  // namespace qdmx
