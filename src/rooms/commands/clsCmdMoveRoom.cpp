/*
 * Moves one room in three mouse steps counted by nStep_: 0 picks the room unit, 1 takes the base
 * point, 2 drags the unit under the cursor and places it. The angle and mirror state live in
 * drag_, and both the preview and the final move are given them. A step back goes back one step at
 * a time, while a true result from Eventaction ends the command.
 */
#include "rooms/commands/clsCmdMoveRoom.h"

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "rooms/com_room_paint.h"
#include "rooms/room_unit.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

constexpr int kString = static_cast<int>(cad::ElmType::String);

const QString kPickPrompt = QStringLiteral("移動する部屋を選択して下さい。");
const QString kBasePrompt = QStringLiteral("移動の基準点を指定してください。");

}  // namespace

clsCmdMoveRoom::clsCmdMoveRoom() {
  bInterrupt = false;
  bContinue = false;
  Cmd_SetMessage(kPickPrompt);
}

bool clsCmdMoveRoom::Execute(VertViewIf*) {
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdMoveRoom::Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double dValue,
                                 int, short, double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case kEvtButtonDown:
      if (nStep_ == 0) return MoveRoom_Pick(view, dX, dY);
      if (nStep_ == 1) {
        dBaseX_ = dX;
        dBaseY_ = dY;
        MoveRoom_DragMode(0, 0);
        nStep_ = 2;
        Cmd_SetMessage(QStringLiteral("移動先の点を指定してください。"));
        Com_SetFocusView();
        return false;
      }
      // The third click ends the command whatever came of the move; undo is offered only when
      // MoveRoom_Place reports replaced elements.
      if (MoveRoom_Place(dX, dY, cGroup_))
        if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(true);
      return true;
    case kEvtKey:
      if (nStep_ == 2 && cValue == QLatin1String("y")) MoveRoom_DragMode(1, 0);
      else if (nStep_ == 2 && cValue == QLatin1String("x")) MoveRoom_DragMode(2, 0);
      return false;
    case kEvtNumber:
      if (nStep_ == 2) MoveRoom_DragMode(3, dValue);
      return false;
    case kEvtStepBack:
      if (nStep_ == 2) {
        // The drag is taken down but nMoveElm_ stays filled, so the next click sets a new base
        // point for the same room.
        MoveRoom_DragMode(-1, 0);
        nStep_ = 1;
        Cmd_SetMessage(kBasePrompt);
      } else if (nStep_ == 1) {
        view.ClearSelect();
        nMoveElm_.clear();
        nStep_ = 0;
        Cmd_SetMessage(kPickPrompt);
      }
      return false;
    case kEvtCancel:
      MoveRoom_DragMode(-1, 0);
      view.ClearSelect();
      view.ReDraw();
      return true;
    default:
      return false;
  }
}

bool clsCmdMoveRoom::MoveRoom_Pick(cad::CadControl& view, double dX, double dY) {
  bool bEnd = false;
  if (!Room_PickUnit(view, dX, dY, nList_, cGroup_, nMoveElm_, bEnd)) return bEnd;
  nStep_ = 1;
  Cmd_SetMessage(kBasePrompt);
  return false;
}

// Mode 0 collects what to drag; any other mode first resets the running drag, lets drag_ step,
// then sets the drag again from the same list. When the step returns false, the list is emptied
// and no drag is set.
void clsCmdMoveRoom::MoveRoom_DragMode(int nMode, double dAngle) {
  cad::CadControl& view = *ctx().CBView;
  if (nMode == 0) {
    drag_.start();
    nDragElm_.clear();
    for (int32_t no : nMoveElm_) {
      // This filter limits the preview only: placing the room moves the whole of nMoveElm_.
      const cad::Element e = view.DrawElement(no);
      if (e && e.Visible() && Room_OnRoomLayer(view, no)) nDragElm_.push_back(no);
    }
  } else {
    view.ResetDrag();
    if (!drag_.step(nMode, dAngle)) {
      nDragElm_.clear();
      return;
    }
  }
  if (!nDragElm_.empty())
    view.SetDrag(static_cast<int>(nDragElm_.size()), nDragElm_, dBaseX_, dBaseY_, drag_.dAngle, 1,
                 drag_.bMirror);
}

bool clsCmdMoveRoom::MoveRoom_Place(double dX, double dY, const QString& cGroupName) {
  cad::CadControl& view = *ctx().CBView;
  // This reads the angle and mirror state, so it has to come before the mode -1 step below.
  const bool moved = view.EditMove(static_cast<int>(nMoveElm_.size()), nMoveElm_, dBaseX_, dBaseY_,
                                   drag_.dAngle, 1, drag_.bMirror, dX, dY);
  std::vector<int32_t> nOld, nNew;
  // The first call, with 0 as its size, gives the number of pairs; the second fetches them, so 12
  // replaced elements give 12 new numbers to search for texts.
  const int nPairs = view.GetUpdatedElmNo(0, nOld, nNew);
  view.GetUpdatedElmNo(nPairs, nOld, nNew);
  if (!moved) Com_TraceError(QStringLiteral("MoveRoom_Place EditMove MethodFail"));
  for (int32_t no : nNew) {
    const cad::Element e = view.DrawElement(no);
    if (!e || e.Type() != kString) continue;
    RoomData none;
    Com_UpdateRoomString(no, 0, cGroupName, none, false);
  }
  view.ClearSelect();
  MoveRoom_DragMode(-1, 0);
  view.ReDraw();
  return nPairs > 0;
}

}  // namespace qdmx
