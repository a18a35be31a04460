/*
 * Prepares a view for the program and copies room records between elements. Set-up applies the
 * settings and the layer table first, since either can end it early, then the fixed view
 * properties and the part file. The other two functions work on the plan view held in the program
 * context and use element numbers as the key to a room record.
 */
#include "core/com_room_helpers.h"

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "data/io_settings_view.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {

namespace {
constexpr int kTypeString = 11;
constexpr int kTypeGroup = 16;
// Must match the place where IO_SetRoomData keeps nRoomColor, or Com_CopyElmUserArea would not
// preserve the target's colour.
constexpr int kRoomColorOffset = 3172;
}  // namespace

bool Com_InitCB(cad::CadControl& view) {
  if (!IO_SetEnvData(view)) {
    Com_TraceError(QStringLiteral("Com_InitCB IO_SetEnvData FuncFail"));
    return false;
  }
  if (!Com_InitLayer(view)) {
    Com_TraceError(QStringLiteral("Com_InitCB Com_InitLayer FuncFail"));
    return false;
  }
  view.SetPickSize(25);
  view.SetInitMode235(3);
  view.SetInitFlag204(false);
  view.SetInitFlag281(true);
  view.SetDrawArea(0, 0, 841, 594, 1.0);
  view.SetBackColorNo2(view.BackColorNo());
  IO_LoadPartFile(view);  // a missing part file leaves the view usable
  return true;
}

bool Com_GetRoomGroupList(VertViewIf* Form, int& nCount, QStringList& cNames) {
  (void)Form;
  // Reset before the view check, so that without a plan view the caller gets True and an empty
  // list.
  nCount = 0;
  cNames.clear();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  plan->ClearElementMask();
  plan->SetElementMask(1, 1, kTypeGroup);
  plan->SetElementMask(2, 1, Com_GetLayerNo(*plan, QStringLiteral("Room")));
  const cad::ElementList groups = plan->MaskedElements();
  for (int i = 0; i < groups.Count(); ++i) {
    const QString name = groups.Item(i).GetGroupData();
    if (name.isEmpty()) continue;
    int32_t elm = 0;
    // A group that cannot be resolved or read is passed over without failing the call; nCount
    // stays equal to the length of cNames.
    if (!Com_GetGroupElm(*plan, name, elm)) continue;
    RoomData room;
    if (!IO_GetRoomData(*plan, elm, room)) continue;
    cNames << name;
    ++nCount;
  }
  return true;
}

void Com_CopyElmUserArea(int32_t nDst, int32_t nSrc) {
  if (nDst == 0) {
    MsgBox(QStringLiteral("要素の選択が誤っています"), vbOKOnly, QStringLiteral("check3"));
    return;
  }
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return;
  const cad::Element dst = plan->DrawElement(nDst);
  const cad::Element src = plan->DrawElement(nSrc);
  // Both ends must be strings for the raw copy; a mixed pair takes the record path below.
  if (dst.Type() == kTypeString && src.Type() == kTypeString) {
    Com_CopyStringUserArea(nDst, nSrc);
    return;
  }
  RoomData room;
  if (!IO_GetRoomData(*plan, nSrc, room)) {
    Com_TraceError(QStringLiteral("Com_CopyElmUserArea IO_GetRoomData FuncFail"));
    return;
  }
  // The room colour is the target's own.
  room.nRoomColor = plan->GetElmUserAreaLong(nDst, kRoomColorOffset);
  if (!IO_SetRoomData(*plan, nDst, room))
    Com_TraceError(QStringLiteral("Com_CopyElmUserArea IO_SetRoomData FuncFail"));
}

}  // namespace qdmx
