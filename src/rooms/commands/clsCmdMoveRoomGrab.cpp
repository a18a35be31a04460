/*
 * Turns a room unit by means of the view control's own grip, which does the geometry while this
 * code follows the clicks. nStep_ runs from 0 (pick a room) through 1 (choose a grip point) to 2
 * (choose its target); moving the centre leads back to 1, a turn ends the command. The grip number
 * and its points are kept in step by RotateRoom_Grab, and Eventaction removes the grip whenever
 * eventStep reports the end.
 */
#include "rooms/commands/clsCmdMoveRoomGrab.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "rooms/com_room_paint.h"
#include "rooms/room_unit.h"
#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

constexpr int kString = static_cast<int>(cad::ElmType::String);
constexpr int kMaxGrips = 30;
constexpr int kCentreGrip = 4;
// The tolerance holds for each axis on its own, in view coordinates: with a grip at x = 100, a
// click at 100.005 matches and one at 100.02 does not.
constexpr double kGripNear = 0.01;

const QString kPickPrompt = QStringLiteral("回転する部屋を選択して下さい。");
const QString kGripPrompt = QStringLiteral("回転するグラブまたは回転中心点を指定してください。");

}  // namespace

clsCmdMoveRoomGrab::clsCmdMoveRoomGrab() {
  bInterrupt = false;
  bContinue = false;
  Cmd_SetMessage(kPickPrompt);
}

bool clsCmdMoveRoomGrab::Execute(VertViewIf*) {
  Cmd_SetMouseEvent(1);
  cGroup_.clear();
  return false;
}

bool clsCmdMoveRoomGrab::Eventaction(VertViewIf* Form, short nEvtID, const QString&, double, int,
                                     short, double dX, double dY) {
  const bool done = eventStep(Form, nEvtID, dX, dY);
  if (done) RotateRoom_Grab(-1);  // the grip never outlives the command
  return done;
}

bool clsCmdMoveRoomGrab::eventStep(VertViewIf* Form, short nEvtID, double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case kEvtButtonDown:
      if (nStep_ == 0) {
        bool bEnd = false;
        if (!Room_PickUnit(view, dX, dY, nList_, cGroup_, nMembers_, bEnd)) return bEnd;
        nStep_ = 1;
        Cmd_SetMessage(kGripPrompt);
        if (Form) Form->SetFocus();
        RotateRoom_Grab(0);
        return false;
      }
      if (nStep_ == 1) {
        // A click away from the grip is ignored and the step stays the same.
        if (!view.IsGripHit(dX, dY)) return false;
        int nHit = -1;
        for (size_t i = 0; i < dGripX_.size(); ++i)
          if (std::abs(dGripX_[i] - dX) <= kGripNear && std::abs(dGripY_[i] - dY) <= kGripNear) {
            nHit = static_cast<int>(i);
            break;
          }
        if (nHit < 0) {  // near a grip but on none: the grip afresh
          RotateRoom_Grab(-1);
          RotateRoom_Grab(0);
          return false;
        }
        bCentre_ = nHit == kCentreGrip;
        Cmd_SetMessage(bCentre_ ? QStringLiteral("回転中心点の移動先の点を指定してください。")
                                : QStringLiteral("回転先の点を指定してください。"));
        nStep_ = 2;
        return false;
      }
      // the control has carried out the grip with this click
      if (bCentre_) {
        // The grip set is still the same one, but its centre has moved, so its points are read
        // again before the next click is compared with them.
        RotateRoom_Grab(1);
        nStep_ = 1;
        Cmd_SetMessage(kGripPrompt);
        return false;
      }
      // The texts are found through the current selection, so this must run before ClearSelect.
      RotateRoom_UpdateTexts(cGroup_);
      view.ClearSelect();
      if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(true);
      return true;
    case kEvtStepBack:
      if (nStep_ == 2) {
        RotateRoom_Grab(-1);
        RotateRoom_Grab(0);
        nStep_ = 1;
        Cmd_SetMessage(kGripPrompt);
      } else if (nStep_ == 1) {
        view.ClearSelect();
        RotateRoom_Grab(-1);
        nStep_ = 0;
        Cmd_SetMessage(kPickPrompt);
      }
      return false;
    case kEvtCancel:
      view.ClearSelect();
      return true;
    default:
      return false;
  }
}

void clsCmdMoveRoomGrab::RotateRoom_Grab(int nMode) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return;
  cad::CadControl& view = *pv;
  if (nMode == -1) {
    if (nGrip_ > 0) view.ResetGrip(nGrip_);
    nGrip_ = 0;
    dGripX_.clear();
    dGripY_.clear();
    return;
  }
  // Only mode 0 sets a new grip; mode 1 goes straight on to reading points. A result of zero or
  // less is stored as 0, which stands for no grip.
  if (nMode == 0) {
    const int set = view.SetGrip(2, static_cast<int>(nMembers_.size()), nMembers_);
    nGrip_ = set > 0 ? set : 0;
  }
  dGripX_.clear();
  dGripY_.clear();
  if (nGrip_ < 1) return;
  const int n = view.GetGripPoint(nGrip_, kMaxGrips, dGripX_, dGripY_);
  // Both lists are cut to the same length because the hit test indexes dGripY_ by the size of
  // dGripX_. With 9 points both hold 9; a count of 35 would be held to 30.
  dGripX_.resize(static_cast<size_t>(std::min(n, kMaxGrips)));
  dGripY_.resize(dGripX_.size());
}

void clsCmdMoveRoomGrab::RotateRoom_UpdateTexts(const QString& cGroupName) {
  cad::CadControl& view = *ctx().CBView;
  const bool lock = view.DrawLock();
  view.SetDrawLock(true);
  const cad::SelectList sel = view.SelectElements();
  // The numbers are gathered first, so the updates do not run while the selection is being walked.
  std::vector<int32_t> texts;
  for (int i = 0; i < sel.Count(); ++i)
    if (sel.Item(i).Type() == kString) texts.push_back(sel.ElmNo(i));
  for (int32_t no : texts) {
    RoomData none;
    Com_UpdateRoomString(no, 0, cGroupName, none, false);
  }
  view.SetDrawLock(lock);
  view.ReDraw();
}

}  // namespace qdmx
