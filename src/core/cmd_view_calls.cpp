/*
 * Carries single steps of a command to the plan view, the elevation view or the active one, taking
 * the pointers from the program context at each call and passing over a view that is null. The
 * undo functions build on each other: cmdBeginUndoStep closes the step and reports a change,
 * cmdEndChange turns that report into an enabled menu item, and cmdForgetChanges clears both
 * histories and disables it.
 */
#include "core/cmd_view_calls.h"

#include "cad/view/cad_control.h"
#include "core/com_room_helpers.h"
#include "core/commands/view_commands.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

constexpr int kTypeString = 11;

}  // namespace

void cmdResetGrip() {
  if (cad::CadControl* plan = ctx().CBView) plan->ResetGrip(0);
}

bool cmdBeginUndoStep() {
  bool changed = false;
  if (cad::CadControl* elev = ctx().CB) changed = elev->BeginCmd();
  // BeginCmd stands left of || so that it still runs on the plan view when the elevation view has
  // already reported a change.
  if (cad::CadControl* plan = ctx().CBView) changed = plan->BeginCmd() || changed;
  return changed;
}

void cmdEndChange() {
  if (cmdBeginUndoStep())
    if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(true);
}

void cmdForgetChanges() {
  if (cad::CadControl* elev = ctx().CB) elev->clearUndoHistory();
  if (cad::CadControl* plan = ctx().CBView) plan->clearUndoHistory();
  if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(false);
}

void cmdSetAngleConstraint(bool on) {
  cad::CadControl* view = Cmd_ActiveView();
  if (!view) return;
  const CommandState& st = ctx().cmd;
  // A step count of 3 gives 90.0 / 3 = 30; 0 or less never reaches the division and switches the
  // constraint off.
  if (on && st.nAngleStep > 0) {
    view->SetAngleInfo(st.dBaseX, st.dBaseY, 0, 90.0 / st.nAngleStep);
    view->SetAngleMode(true);
  } else {
    view->SetAngleMode(false);
  }
}

void cmdUpdateRotateMenus() {
  MainWindowIf* w = ctx().frmMain;
  if (!w || !ctx().CBView) return;
  // The underlay may be turned by 90° only while no room exists.
  int count = 0;
  QStringList names;
  Com_GetRoomGroupList(ctx().VertView, count, names);
  w->setRotateMenusEnabled(count == 0);
}

bool Cmd_PickString(double x, double y) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  plan->PushAttr();
  for (int n = 0; n < 256; ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    if (!plan->GetLayerNoInfo(n, name, working, shown, pickable)) continue;
    if (name != QStringLiteral("Read") && shown && !pickable)
      plan->SetLayerNoInfo(n, name, working, shown, true);
  }
  plan->ClearElementMask();
  plan->SetElementMask(1, 1, kTypeString);
  plan->SetSelectMode(0);
  const int picked = plan->MaskedSelect(false, x, y, x, y);
  plan->PopAttr();
  if (picked > 0) {
    const cad::SelectList sel = plan->SelectElements();
    const int32_t elm = sel.ElmNo(0);
    plan->ClearSelect();
    plan->ResetGrip(0);
    // The picked element becomes grip set 0, the set cmdResetGrip removes.
    if (elm > 0) plan->SetGrip(0, 1, {elm});
  }
  return false;
}

}  // namespace qdmx
