/*
 * Adds partial figures to a picked room or subtracts them, switching between a dialog and figure
 * input. While nState_ is 0, events serve the room pick; roomPicked then loads the record and
 * opens the dialog, whose answer starts the input with nState_ 1 or 2. From then on events go to
 * PM_Eventaction, and each finished figure brings back a new record in data_ and the dialog with
 * it, until the dialog answers 0.
 */
#include "rooms/commands/clsCmdPlusMinus.h"

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/pm_frm_plus_minus.h"
#include "rooms/pm_plus_minus.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "rooms/room_unit.h"

namespace qdmx {

namespace {
// Only eventStep tests this pointer for null; roomPicked and dialogLoop dereference it at once and
// rely on being called from there.
cad::CadControl* plan() { return ctx().CBView; }
}  // namespace

clsCmdPlusMinus::clsCmdPlusMinus() {
  bInterrupt = false;
  bContinue = true;
}

bool clsCmdPlusMinus::PlusMinus_Start() {
  Cmd_SetMessage(QStringLiteral("面積を加算・減算する領域を指定して下さい"));
  Cmd_SetMouseEvent(1);
  nList_.clear();
  nSelElm_ = 0;
  bPending_ = false;
  nState_ = 0;
  return false;
}

bool clsCmdPlusMinus::Execute(VertViewIf*) { return PlusMinus_Start(); }

bool clsCmdPlusMinus::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                  int nValue, short nButton, double dX, double dY) {
  // every end counts as a cancel: the manager must not start the command again
  const bool ended = eventStep(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
  if (ended) bContinue = false;
  return ended;
}

bool clsCmdPlusMinus::eventStep(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                int, short nButton, double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) return true;
  cad::CadControl& view = *pv;
  if (nState_ != 0) {
    // Event and group name are copied because PM_Eventaction can change them: 999 coming back with
    // a false result means failure, while any other event with false means the figure needs more
    // input.
    short nEvt = nEvtID;
    QString cGroup = cValue;
    std::vector<int32_t> nElm;
    int nCount = 0;
    const bool r = PM_Eventaction(Form, nEvt, cGroup, dValue, nPoint_, nButton, dX, dY, nElm, nCount);
    if (!r) {
      if (nEvt == 999) {  // the split failed: the room is as it was
        PM_Init();
        Cmd_SetMouseEvent(0);
        return true;
      }
      return false;
    }
    if (!cGroup.isEmpty()) cGroup_ = cGroup;
    PM_GetRoomData(data_);
    PM_Init();
    return dialogLoop(Form);
  }

  switch (nEvtID) {
    case 1: {
      if (nButton != 1) return false;
      // With several candidates open, a click does not pick afresh but steps to the next
      // candidate; Enter in case 3 accepts the one reached.
      if (bPending_) {
        Sel_SelRotate(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        return false;
      }
      int32_t nElm = 0;
      switch (Room_Pick(view, dX, dY, nElm, nList_)) {
        case RoomPick::Nothing: return false;
        case RoomPick::Ended:
          Cmd_SetMouseEvent(0);
          return true;
        case RoomPick::Several:
          nSelElm_ = nElm;
          bPending_ = true;
          return false;
        case RoomPick::One: break;
      }
      return roomPicked(Form, nElm);
    }
    case 3:
      if (cValue == QLatin1String("\r") && bPending_) {
        Sel_SelEnter(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        bPending_ = false;
        return roomPicked(Form, nSelElm_);
      }
      return false;
    case 6:
      Beep();
      return false;
    case 999:
      // Passing 0 instead of nSelElm_ closes the candidate choice without an element.
      if (bPending_) Sel_SelEnter(view, 0, nList_, static_cast<int>(nList_.size()));
      bPending_ = false;
      Cmd_SetMouseEvent(0);
      view.ClearSelect();
      return true;
    default:
      return false;
  }
}

bool clsCmdPlusMinus::roomPicked(VertViewIf* Form, int32_t nElm) {
  cad::CadControl& view = *plan();
  cGroup_ = view.GetGroup(nElm);
  // The order matters: Com_GetGroupElm fills nGroupElm_, which IO_GetRoomData then reads the
  // record from.
  if (cGroup_.isEmpty() || !Com_GetGroupElm(view, cGroup_, nGroupElm_) ||
      !IO_GetRoomData(Form, nGroupElm_, data_)) {
    Com_TraceError(QStringLiteral("clsCmdPlusMinus EventAction IO_GetRoomData FuncFail"));
    view.ClearSelect();
    Cmd_SetMouseEvent(0);
    return true;
  }
  view.ClearSelect();
  // A refused room does not end the command: nState_ is still 0, so the next click can pick
  // another room.
  if (PlusMinus_HasFinish(cGroup_)) {
    MsgBox(QStringLiteral("選択した部屋には既に仕上げが存在します。"), vbOKOnly, QStringLiteral("選択不可"));
    Com_SetFocusView();
    return false;
  }
  return dialogLoop(Form);
}

// Shows the dialog once per call; the repetition comes from eventStep, which calls this again
// after each finished figure. False means that input goes on, true that the command is over.
bool clsCmdPlusMinus::dialogLoop(VertViewIf*) {
  frmPlusMinus dlg;
  if (!dlg.setData(data_.dFloorArea, data_.dRoomLength, data_.cFormulaArea, data_.cFormulaLength,
                   data_.nRoomNo, data_.cRoomName)) {
    Com_TraceError(QStringLiteral("clsCmdPlusMinus EventAction frmPlusMinus.setData FuncFail"));
    plan()->ClearSelect();
    Cmd_SetMouseEvent(0);
    return true;
  }
  ShowModal(&dlg);
  bool bArc = false;
  const short nAnswer = dlg.GetData(bArc);
  if (nAnswer == 0) {
    Cmd_SetMouseEvent(0);
    cmdEndChange();
    return true;
  }
  PM_Init();
  PM_Start(data_, cGroup_, nGroupElm_, nAnswer);
  nPoint_ = 0;
  // Answer 1 means adding; any other answer but 0, which has returned above, means subtracting.
  nState_ = nAnswer == 1 ? 1 : 2;
  return false;
}

}  // namespace qdmx
