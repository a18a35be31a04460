/*
 * Gives callers without a drawing control at hand the group, layer and hatch services for the
 * plan, ctx().CBView, by passing that control to the overload of the same name. With no plan open,
 * the calls return false or 0. Renaming a room is done here in full, by putting a new text in
 * place of the old one.
 */
#include <vector>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "core/program_context.h"
#include "core/tor_groups.h"

namespace qdmx {

namespace {
constexpr int kTypeString = 11;
}  // namespace

bool Tor_GetGroupMaxValue() {
  cad::CadControl* plan = ctx().CBView;
  return plan ? Tor_GetGroupMaxValue(*plan) : false;
}

bool Tor_InitLayer() {
  cad::CadControl* plan = ctx().CBView;
  return plan ? Tor_InitLayer(*plan) : false;
}

double Tor_GetHatchScale(short nDensity) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("Tor_GetHatchScale CBView IsNothing"));
    return 0;
  }
  return Tor_GetHatchScale(*plan, nDensity);
}

bool Tor_ChgRoomName(const QString& cGroupName, const QString& cRoomName) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  const bool lock = plan->DrawLock();
  plan->SetDrawLock(true);

  int32_t old = 0;
  int n = 0;
  std::vector<double> x, y;
  QString text;
  const cad::ElementList members = plan->GroupElements(cGroupName);
  // The first String member whose user area 0 holds 0 counts as the room name. An element number
  // of 0 stands for "not found yet" and keeps the loop going.
  for (int i = 0; i < members.Count() && !old; ++i) {
    const cad::Element e = members.Item(i);
    if (e.Type() == kTypeString && e.GetUserAreaInt(0) == 0) {
      old = e.ElmNo();
      e.GetTextStringData(n, 10, x, y, text);
    }
  }
  if (!old || text == cRoomName) {
    Com_TraceError(QStringLiteral("Tor_ChgRoomName RoomNameText NotFound"));
    plan->SetDrawLock(lock);
    return false;
  }

  plan->PushAttr();
  plan->SetElmAttr(old);
  const int32_t added = plan->AddString(n, x, y, cRoomName);
  // The old text goes only once the new one exists and has joined the group, so a failed step does
  // not leave the room without a name.
  if (added > 0 && plan->SetGroup(added, cGroupName) > 0) plan->Delete(1, old);
  plan->PopAttr();
  plan->SetDrawLock(lock);
  plan->ReDraw();
  return true;
}

}  // namespace qdmx
