/*
 * Turns clicks on the plan into the deletion of one room. A click that hits a single room goes
 * straight on to the question; one that hits several keeps the candidates in nList_ and the
 * current one in nSelElm_, and bPending_ then makes left clicks step through them until Enter
 * settles the choice. Both routes end in RoomDelete_Delete. A return of true ends this run, false
 * waits for the next event.
 */
#include "rooms/commands/clsCmdRoomDelete.h"

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/room_unit.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"

namespace qdmx {

clsCmdRoomDelete::clsCmdRoomDelete() {
  bInterrupt = false;
  bContinue = true;
}

bool clsCmdRoomDelete::Execute(VertViewIf*) {
  Cmd_SetMessage(QStringLiteral("削除する部屋を選択して下さい"));
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdRoomDelete::Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double, int,
                                   short nButton, double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case kEvtButtonDown: {
      if (nButton != 1) return false;
      // While a choice is open the click position is not used, so a click elsewhere still steps
      // through the same candidates instead of picking anew.
      if (bPending_) {
        Sel_SelRotate(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        return false;
      }
      int32_t nElm = 0;
      switch (Room_Pick(view, dX, dY, nElm, nList_)) {
        case RoomPick::Nothing:
          return false;
        case RoomPick::Ended:
          bContinue = false;
          return true;
        case RoomPick::Several:
          nSelElm_ = nElm;
          bPending_ = true;
          return false;
        case RoomPick::One:
          break;
      }
      return RoomDelete_Delete(nElm);
    }
    case kEvtKey:
      if (cValue == QLatin1String("\r") && bPending_) {
        Sel_SelEnter(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        // Cleared before the question, so a refused room leaves the command ready for a fresh
        // pick.
        bPending_ = false;
        return RoomDelete_Delete(nSelElm_);
      }
      return false;
    case kEvtStepBack:
      Beep();
      return false;
    case kEvtCancel:
      if (bPending_) Sel_SelEnter(view, 0, nList_, static_cast<int>(nList_.size()));
      bPending_ = false;
      nList_.clear();
      Cmd_SetMouseEvent(0);
      view.ClearSelect();
      return true;
    default:
      return false;
  }
}

// Relies on Eventaction having checked the view for null. The highlight comes before the question
// so that the user sees what would go; a refusal or a failed read clears the selection and returns
// false, which allows another pick.
bool clsCmdRoomDelete::RoomDelete_Delete(int32_t nElm) {
  cad::CadControl& view = *ctx().CBView;
  QString cGroup;
  int32_t nGroupElm = 0;
  RoomData data;
  if (!Room_Read(view, nElm, cGroup, nGroupElm, data)) {
    Com_TraceError(QStringLiteral("clsCmdRoomDelete EventAction IO_GetRoomData FuncFail"));
    view.ClearSelect();
    return false;
  }
  if (!Com_GroupHighLight(cGroup)) {
    Com_TraceError(QStringLiteral("clsCmdRoomDelete EventAction Com_GroupHighLight FuncFail"));
    view.ClearSelect();
    return false;
  }
  view.ReDraw();
  if (!Room_AskDelete(data)) {
    Com_ClearHighLight();
    view.ClearSelect();
    return false;
  }
  Com_ClearHighLight();
  if (!Room_DeleteUnit(cGroup)) return false;  // stays active, selection cleared
  view.ClearSelect();
  return true;
}

}  // namespace qdmx
