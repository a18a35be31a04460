/*
 * Takes a drawn or changed room through the room dialog and turns the button pressed into the next
 * step. Tor_ShowRoomForm writes the record and the name text to the plan before it starts a
 * follow-up, so plus/minus, value correction and the take-off begin on a stored room. The caller
 * reads two outputs together: nStage names the follow-up that is running, and nEvtID 999 tells
 * that there is nothing left to go on with. The take-off link and the method window are shared per
 * program context.
 */
#include "rooms/commands/room_definition.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"
#include "rooms/com_room_paint.h"
#include "rooms/dlg_room_type.h"
#include "rooms/frm_room_data.h"
#include "rooms/pm_plus_minus.h"
#include "rooms/ve_value_edit.h"
#include "core/cmd_manager.h"
#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"
#include "takeoff/gather_engine.h"

namespace qdmx {

namespace room_set {

RoomSetShared::RoomSetShared() : gather{Gather_StartRoom, Gather_EventAction} {}

RoomSetShared::~RoomSetShared() {
  // A context that goes takes its window along (the application may be gone first).
  if (QCoreApplication::instance() && roomType) roomType->deleteLater();
}

RoomSetShared& shared() { return ctx().part<RoomSetShared>(); }

cad::CadControl* plan() { return ctx().CBView; }

bool runGather(VertViewIf* Form, const RoomData& data, const QString& cGroup, int32_t nGroupElm,
               short& nEvtID) {
  // The link must be filled: calling an empty std::function throws, so Tor_ShowRoomForm asks
  // Tor_RoomGatherAvailable first.
  return shared().gather.Gather_StartRoom(Form, data, cGroup, nGroupElm, nEvtID);
}

void paintIfMissing(VertViewIf* Form, const QString& cGroup) {
  cad::CadControl* view = plan();
  if (!view) return;
  const cad::ElementList members = view->GroupElements(cGroup);
  // One member of type 17 ends the search and leaves the room and the view untouched; a group
  // without one is painted and redrawn.
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == 17) return;
  Com_AddRoomPaint(Form, cGroup);
  view->ReDraw();
}

}  // namespace room_set

using namespace room_set;

void Tor_SetRoomGatherLink(const RoomGatherLink& link) { shared().gather = link; }
RoomGatherLink Tor_GetRoomGatherLink() { return shared().gather; }

bool Tor_RoomGatherAvailable() { return shared().gather.Gather_StartRoom && shared().gather.Gather_EventAction; }

void Tor_LoadRoomTypeDialog() {
  Tor_UnloadRoomTypeDialog();
  auto* owner = dynamic_cast<QWidget*>(ctx().frmMain);
  shared().roomType = new dlgRoomType(owner);
  shared().roomType->setAttribute(Qt::WA_DeleteOnClose, false);
}

void Tor_UnloadRoomTypeDialog() {
  // The QPointer is already null when the owner has deleted the window, so it is not deleted
  // twice.
  if (shared().roomType) delete shared().roomType.data();
  shared().roomType = nullptr;
}

// ---- the room dialog and what follows it ------------------------------------------

bool Tor_ShowRoomForm(VertViewIf* Form, RoomData& data, const QString& cGroupName,
                      const std::vector<int32_t>& nElm, int nCount, short& nStage, short& nEvtID,
                      const std::vector<double>& dX, const std::vector<double>& dY, int nPtCount) {
  RoomFormFields fields = RoomFormFields::fromRecord(data);
  const short nRet = Tor_ShowRoomDataForm(Form, cGroupName, fields);
  Tor_UnloadRoomTypeDialog();
  cad::CadControl* view = plan();
  if (!view) {
    nEvtID = 999;
    return true;
  }
  auto removeRoom = [&](const QString& why) {
    if (!why.isEmpty()) Com_TraceError(QStringLiteral("Tor_ShowRoomForm ") + why);
    Com_DeleteGroup(*view, cGroupName);
    nEvtID = 999;
    return true;
  };
  if (nRet == kRoomFormCancel || nRet >= 6 || nRet < 0) return removeRoom(QString());
  // The record takes the dialog's values only now, so a cancelled dialog leaves data as the caller
  // passed it.
  fields.toRecord(data);

  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(*view, cGroupName, nGroupElm))
    return removeRoom(QStringLiteral("Com_GetGroupElm FuncFail"));
  if (nGroupElm <= 0) return removeRoom(QStringLiteral("Com_GetGroupElm ReturnFail"));
  // nElmNum is set before IO_SetRoomData so that the stored record carries it: four outline
  // elements give 4. With nCount 0 the outline and its count stay as they are.
  if (nCount > 0) {
    data.nElmNum = static_cast<int16_t>(nCount);
    if (!IO_SetLineElmData(*view, nElm, nCount))
      return removeRoom(QStringLiteral("IO_SetLineElmData FuncFail"));
  }
  if (!IO_SetRoomData(*view, nGroupElm, data))
    return removeRoom(QStringLiteral("IO_SetRoomData FuncFail"));

  int32_t nText = 0;
  if (!Tor_GetGroupTextElm(*view, cGroupName, nText)) {
    double x = 0, y = 0;
    Tor_RoomNameCoord(dX, dY, nPtCount, x, y);
    const QString keep = view->GetCurrentGroup();
    // The group is current only while the text is added, which puts the text into the room; the
    // former group is back before the result is tested, so a failure restores it too.
    view->SetCurrentGroup(cGroupName);
    const int32_t s = view->AddString(1, x, y, data.cRoomName);
    view->SetCurrentGroup(keep);
    if (s == 0) {
      removeRoom(QStringLiteral("AddString MethodFail"));
      return false;
    }
  } else if (view->DrawElement(nText).record()) {
    // the name may have been changed when the dialog came back
    int n = 0;
    std::vector<double> tx, ty;
    QString text;
    view->GetTextStringData(nText, n, 0, tx, ty, text);
    if (text != data.cRoomName) Tor_ChgRoomName(cGroupName, data.cRoomName);
  }
  Tor_RestackLayers(*view);

  switch (nRet) {
    case kRoomFormOK:
      return true;
    case kRoomFormAdd:
    case kRoomFormSubtract:
      PM_Init();
      // The sign tells adding from subtracting: kRoomFormSubtract passes -1 and sets
      // kStageSubtract.
      PM_Start(data, cGroupName, nGroupElm, nRet == kRoomFormAdd ? 1 : -1);
      nStage = nRet == kRoomFormAdd ? kStageAdd : kStageSubtract;
      return false;
    case kRoomFormValueEdit:
      VE_Reset();
      VE_Start(data, cGroupName, nGroupElm, 1);
      nStage = kStageValueEdit;
      return false;
    case kRoomFormGather:
    default: {
      if (!Tor_RoomGatherAvailable()) return true;
      view->SetCurrentGroup(QString());
      // Set to 1 first, so that a 999 afterwards comes from the take-off. The stage becomes
      // kStageGather even then, so the caller has to look at nEvtID as well.
      nEvtID = 1;
      if (!runGather(Form, data, cGroupName, nGroupElm, nEvtID)) Area_InitInput();
      nStage = kStageGather;
      return false;
    }
  }
}

}  // namespace qdmx
