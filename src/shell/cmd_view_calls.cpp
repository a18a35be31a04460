/*
 * Gives the commands small services on the two drawing views, ctx().CBView for the plan and
 * ctx().CB for the elevation. Each call tests the view pointer first and leaves a missing view
 * alone.
 */
#include "shell/cmd_view_calls.h"

#include "cad/view/cad_control.h"
#include "shell/commands/view_commands.h"
#include "shell/program_context.h"

namespace qdmx {

namespace {

constexpr int kTypeString = 11;
constexpr int kTypeGroup = 16;

// A room group: a named group element on layer "Room" whose group exists.
bool anyRoomGroup(cad::CadControl& plan) {
  // A plan without that layer has no room, and a name whose group element cannot be found does not
  // count.
  int roomLayer = 0;
  bool working = false, shown = false, pickable = false;
  if (!plan.GetLayerNameInfo(QStringLiteral("Room"), roomLayer, working, shown, pickable))
    return false;
  const cad::ElementList groups = plan.LayerElements(roomLayer);
  for (int i = 0; i < groups.Count(); ++i) {
    const cad::Element e = groups.Item(i);
    if (e.Type() != kTypeGroup) continue;
    const QString name = e.GetGroupData();
    if (!name.isEmpty() && plan.GroupElement(name)) return true;
  }
  return false;
}

}  // namespace

void cmdResetGrip() {
  if (cad::CadControl* plan = ctx().CBView) plan->ResetGrip(0);
}

void cmdBeginUndoStep() {
  if (cad::CadControl* elev = ctx().CB) elev->BeginCmd();
  if (cad::CadControl* plan = ctx().CBView) plan->BeginCmd();
}

void cmdSetAngleConstraint(bool on) {
  cad::CadControl* view = Cmd_ActiveView();
  if (!view) return;
  const CommandState& st = ctx().cmd;
  // Without a positive step count the constraint goes off even when on is true, which also avoids
  // a division by 0. A count of 6 gives steps of 90 / 6 = 15 degrees from the base point.
  if (on && st.nAngleStep > 0) {
    view->SetAngleInfo(st.dBaseX, st.dBaseY, 0, 90.0 / st.nAngleStep);
    view->SetAngleMode(true);
  } else {
    view->SetAngleMode(false);
  }
}

void cmdUpdateRotateMenus() {
  MainWindowIf* w = ctx().frmMain;
  cad::CadControl* plan = ctx().CBView;
  if (!w || !plan) return;
  // The underlay may be turned by 90° only while no room exists.
  w->setRotateMenusEnabled(!anyRoomGroup(*plan));
}

bool Cmd_PickString(double x, double y) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  plan->PushAttr();
  for (int n = 0; n < 256; ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    if (!plan->GetLayerNoInfo(n, name, working, shown, pickable)) continue;
    // Shown layers that are locked take part in this pick, except Read; hidden ones are left as
    // they are.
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
    // The element number is read out before the selection is cleared, since the grip needs it
    // afterwards.
    plan->ClearSelect();
    plan->ResetGrip(0);
    if (elm > 0) plan->SetGrip(0, 1, {elm});
  }
  return false;
}

}  // namespace qdmx
