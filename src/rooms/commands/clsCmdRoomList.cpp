/*
 * Runs the room list as a loop: RoomList_Show shows the modal dialog, learns from GetRes which
 * action was chosen for which room, carries it out and then shows the same dialog again or leaves.
 * Editing and take-off run as nested commands through runOnRoom, deletion through deleteRoom.
 * cGroup_ and nSelRow_ carry the selection from one showing to the next, and bEnded_ lets a cancel
 * reach a runOnRoom that is still waiting.
 */
#include "rooms/commands/clsCmdRoomList.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/frmRoomList.h"
#include "rooms/room_unit.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "elevation/tor_dev_view.h"

namespace qdmx {

namespace {
cad::CadControl* plan() { return ctx().CBView; }

const QString kListPrompt =
    QStringLiteral("「画面確認」で行選択された部屋をハイライト表示します。　　「閉じる」・・・終了");
}  // namespace

clsCmdRoomList::clsCmdRoomList() {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdRoomList::Execute(VertViewIf* Form) { return RoomList_Show(Form); }

bool clsCmdRoomList::Eventaction(VertViewIf* Form, short nEvtID, const QString&, double, int,
                                 short nButton, double, double) {
  if (nEvtID == kEvtButtonDown && nButton == 1) {
    if (cad::CadControl* v = plan()) v->ClearSelect();
    Com_ClearHighLight();
    return RoomList_Show(Form);
  }
  if (nEvtID == kEvtCancel) {
    // Set first because this event can arrive while runOnRoom is pumping events further up the
    // call stack; its loop then stops and RoomList_Show ends too.
    bEnded_ = true;
    endShowing(0);
    return true;
  }
  return false;
}

void clsCmdRoomList::endShowing(short nMouse) {
  Cmd_SetMouseEvent(nMouse);
  if (cad::CadControl* v = plan()) {
    v->ClearSelect();
    v->ClearElementMask();
  }
  Com_ClearHighLight();
}

bool clsCmdRoomList::RoomList_Show(VertViewIf* Form) {
  frmRoomList dlg(Form ? Form->widget() : nullptr);
  dlg.setData(Form, nSelRow_);
  for (;;) {
    Cmd_SetMessage(kListPrompt);
    ShowModal(&dlg);
    const short result = dlg.GetRes(cGroup_, nSelRow_);
    switch (result) {
      case frmRoomList::kEdit:
      case frmRoomList::kGather:
        // The list is away while the command runs, then shows the room again.
        if (!runOnRoom(result == frmRoomList::kEdit ? 15 : 22)) {
          endShowing(0);
          return true;
        }
        // An edit leaves the set of rooms as it was, so one row is refreshed; a deletion takes a
        // row away, so that case fills the whole list again.
        dlg.RoomList_RefreshRow();
        continue;
      case frmRoomList::kDelete:
        if (!deleteRoom()) {
          endShowing(0);
          return true;
        }
        dlg.setData(Form, nSelRow_);
        continue;
      case frmRoomList::kDevelop:
        endShowing(0);
        // The list has set the development view's menus; the room goes into the strip.
        if (Form) Form->SetPaneButtonsVisible(true);
        // A failed switch takes back the pane buttons and the menus; the list command ends either
        // way.
        if (!Tor_ModeChange(cGroup_)) {
          if (Form) Form->SetPaneButtonsVisible(false);
          if (MainWindowIf* m = ctx().frmMain) m->SetMenuVisible(1);
        }
        return true;
      case frmRoomList::kClose:
        endShowing(0);
        return true;
      default:
        // 印刷: a left click on the plan shows the list again.
        endShowing(1);
        return false;
    }
  }
}

bool clsCmdRoomList::runOnRoom(short nCode) {
  // The command count tells whether the nested command is still active. If 1 is noted and the
  // command stays, the count is 2: it is sent the group name and the loop runs until the count is
  // back to 1. A command that finishes inside Cmd_Execute leaves 1, so no event is sent and
  // nothing is waited for. WaitForMoreEvents lets the loop sleep between events.
  const short noted = Cmd_GetCount();
  Cmd_Execute(nCode);
  if (Cmd_GetCount() > noted) Cmd_EventAction(3, cGroup_, 0, 0, 1, 0, 0);
  // A command that goes on (a formula placed on the plan) is waited for.
  while (Cmd_GetCount() > noted && !bEnded_)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  Com_ClearHighLight();
  return !bEnded_;
}

// True means the list may be shown again, which includes a refused question and a room that could
// not be read. False is kept for a missing view or a failed deletion.
bool clsCmdRoomList::deleteRoom() {
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  int32_t nElm = 0;
  RoomData d;
  if (cGroup_.isEmpty() || !Com_GetGroupElm(view, cGroup_, nElm) || !IO_GetRoomData(view, nElm, d)) {
    Com_TraceError(QStringLiteral("clsCmdRoomList IO_GetRoomData FuncFail"));
    return true;  // nothing to delete: the list again
  }
  if (!Com_GroupHighLight(cGroup_)) {
    Com_TraceError(QStringLiteral("clsCmdRoomList Com_GroupHighLight FuncFail"));
    view.ClearSelect();
    return true;
  }
  const int answer = MsgBox(Room_KindWord(d.nRoomType) + QStringLiteral("「") + d.cRoomName + QStringLiteral("」を削除しても良いですか?"),
                            vbOKCancel, QStringLiteral("確認メッセージ"));
  Com_SetFocusView();
  if (answer == vbOK) {
    Com_ClearHighLight();
    // the whole unit as one step that 元に戻す offers
    if (!Room_DeleteUnit(cGroup_)) {
      Com_TraceError(QStringLiteral("clsCmdRoomList Com_GroupDelete FuncFail"));
      return false;
    }
    view.ClearSelect();
  }
  Com_ClearHighLight();
  return true;
}

}  // namespace qdmx
