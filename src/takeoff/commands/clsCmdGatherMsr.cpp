#include "takeoff/commands/clsCmdGatherMsr.h"

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "rooms/area_entry.h"
#include "rooms/com_room_paint.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"

namespace qdmx {

clsCmdGatherMsr::clsCmdGatherMsr() {
  bInterrupt = false;
  bContinue = true;
}

clsCmdGatherMsr::~clsCmdGatherMsr() {
  Cmd_SetMouseEvent(0);
  Cmd_SetMessage(kIdlePromptStart);
  if (gatherViewMode() == 1 && ctx().VertView) ctx().VertView->SetSpreadData();
}

void clsCmdGatherMsr::restorePaint(VertViewIf* Form, bool bRestack) {
  if (!bPaintMode_) return;
  Com_SetPaintMode(Form, true);
  if (ctx().CBView) {
    if (bRestack) Tor_RestackLayers(*ctx().CBView);
    ctx().CBView->ReDraw();
  }
}

bool clsCmdGatherMsr::Execute(VertViewIf* Form) {
  IO_ReadMasterFile();
  Cmd_SetMouseEvent(1);
  bPaintMode_ = Com_GetPaintMode(Form);
  if (bPaintMode_) {
    Com_SetPaintMode(Form, false);
    if (ctx().CBView) ctx().CBView->ReDraw();
  }
  Gather_Init(Form);
  Area_InitInput();
  bool result = false;
  if (gatherViewMode() == 1 && Form) {
    // The development view's room: the take-off starts with it at once.
    cad::CadControl* view = Gather_GetElvMode() == 1 ? ctx().CB : ctx().CBView;
    const QString cGroup = Form->GetRoomGroup();
    RoomData room;
    int32_t nElm = 0;
    if (view && !cGroup.isEmpty() && Form->GetRoomData(room) && Com_GetGroupElm(*view, cGroup, nElm)) {
      view->SetFocus();
      short nEvtID = 1;
      result = Gather_StartRoom(Form, room, cGroup, nElm, nEvtID);
      if (nEvtID == 999) result = true;
    }
  }
  if (result) restorePaint(Form, true);
  return result;
}

bool clsCmdGatherMsr::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                  int nValue, short nButton, double dX, double dY) {
  bool r = Gather_EventAction(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
  if (nEvtID == 999) {
    // The manager sees the event it passed, not the 999 of an ending take-off
    // (終了, a cancelled settings dialog): the command must not start again.
    bContinue = false;
    restorePaint(Form, true);
    return true;
  }
  if (r) {
    // An item has ended: the development view's grid shows it at once, and
    // the same room gets its next finish.
    if (gatherViewMode() == 1 && Form) Form->SetSpreadData();
    Area_InitInput();
    r = Gather_NextFinish(Form, nEvtID);
  }
  if (r) {
    bContinue = false;
    restorePaint(Form, false);
  }
  return r;
}

}  // namespace qdmx
