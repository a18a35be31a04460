/*
 * Draws beams in a room as strips between two parallel side lines, L1_ and L2_, and stores each as
 * an item of the room. State 0 picks the room, 1 the first wall, 2 the opposite wall and 3 the
 * position; a beam that lies along a wall is finished straight from state 1. Both ways cut the
 * side lines where they run into items on the "Area" layer before makeBeamItem draws and stores
 * the strip. After each beam startBeam opens the dialog again, so the command goes on until that
 * dialog or the command is cancelled. The view's angle constraint is borrowed for the position
 * step, and finish gives it back.
 */
#include "takeoff/commands/clsCmdBeam.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_snap.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_draw.h"
#include "rooms/area_outline.h"
#include "takeoff/frm_beam.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

// Numbers compared with an element's Type(). kTypeLine is also compared with the kind that
// CmdGetObjectData reports for one side of a polyline.
constexpr int kTypeLine = 2;
constexpr int kTypePoly = 5;
constexpr int kTypeGroup = 16;

const QString kPromptRoom = QStringLiteral("梁型を作成する部屋/領域を指定して下さい。");
const QString kPromptWall = QStringLiteral("梁を作成する壁を選択して下さい。");
const QString kPromptOpposite = QStringLiteral("梁を作成する向かい側の壁を選択して下さい。");
const QString kPromptPosition = QStringLiteral("梁を作成する位置を指定して下さい。");

cad::CadControl* plan() { return ctx().CBView; }

// Part i of a name split at underscores, counted from 0: part 1 of "R_3_A" is "3". Part 1 is what
// ties items and walls to their room here. A part that does not exist gives an empty string.
QString namePart(const QString& name, int i) { return name.section(QLatin1Char('_'), i, i); }

void trace(const QString& line) { Com_TraceError(QStringLiteral("clsCmdBeam ") + line); }

}  // namespace

clsCmdBeam::clsCmdBeam() {
  bInterrupt = false;
  bContinue = false;
}

clsCmdBeam::~clsCmdBeam() {
  Cmd_SetMouseEvent(0);
  Cmd_SetMessage(kIdlePromptStart);
  Cmd_AngleHoldOff();
}

// Call before Execute. The room then comes from the active view, and each round of startBeam
// begins at the first wall instead of the room pick.
void clsCmdBeam::SetMode() {
  bSetMode_ = true;
  nState_ = 1;
  if (VertViewIf* w = ctx().VertView) {
    w->GetRoomData(room_);
    cRoomGroup_ = w->GetRoomGroup();
  }
}

bool clsCmdBeam::Execute(VertViewIf* Form) { return startBeam(Form, false); }

// Begins a round: from Execute, after a finished beam, or on a step back. It clears the picks of
// the last round before asking for the beam's data. True means the command has ended, and callers
// pass that result on.
bool clsCmdBeam::startBeam(VertViewIf* Form, bool bFromStepBack) {
  cad::CadControl* view = plan();
  if (!view) {
    trace(QStringLiteral("CBView IsNothing"));
    finish(nullptr);
    return true;
  }
  nState_ = bSetMode_ ? 1 : 0;
  Cmd_SetMouseEvent(1);
  nEnd_[0] = nEnd_[1] = 0;
  nWall_[0] = nWall_[1] = 0;
  nBeamPoly_ = 0;
  bPending_ = false;
  cand_.clear();
  // The constraint as the user had it before the first beam.
  if (!bAngleSaved_) {
    // Saved once for the whole command: a later round would otherwise save the constraint that the
    // beam itself had set.
    view->GetAngleInfo(dSavedBx_, dSavedBy_, dSavedStart_, dSavedStep_);
    bSavedAngleMode_ = view->GetAngleMode();
    bAngleSaved_ = true;
  }
  Cmd_SetMessage(gatherViewMode() == 1 ? kPromptWall : kPromptRoom);

  frmBeam dlg(Form ? Form->widget() : nullptr);
  ShowModal(&dlg);
  BeamInput in;
  std::vector<double> size(2, 0.0);
  if (dlg.GetBeamInfo(size, in.nCount, in.cPartsCode, in.cFinishCode, in.bWall)) {
    // The dialog's size list holds the width first, then the height. in_ is replaced after an
    // accepted dialog only, so a cancelled one leaves the earlier input intact.
    in.dWidth = size[0];
    in.dHeight = size[1];
    in_ = in;
    bHaveInput_ = true;
    return false;
  }
  // After F8 a cancelled dialog goes on with the beam as it was given.
  if (bFromStepBack && bHaveInput_) return false;
  finish(view);
  return true;
}

// Runs once; later calls return at once. Without a view the mouse event and the hold are still
// switched off, but the saved angle settings cannot be put back.
void clsCmdBeam::finish(cad::CadControl* view) {
  if (bFinished_) return;
  bFinished_ = true;
  Cmd_SetMouseEvent(0);
  Cmd_AngleHoldOff();
  if (view && bAngleSaved_) {
    view->SetAngleInfo(dSavedBx_, dSavedBy_, dSavedStart_, dSavedStep_);
    view->SetAngleMode(bSavedAngleMode_);
  }
}

// The constraint starts at the wall's angle and steps by 180 degrees, which leaves the two
// directions along the first wall: for a wall at 30 degrees, 30 and 210.
void clsCmdBeam::applyAngleHold(cad::CadControl& view) {
  view.SetAngleInfo(dBaseX_, dBaseY_, dWallAngle_, 180);
  view.SetAngleMode(true);
  Cmd_AngleHoldOn();
}

// Clearing the selection also drops the first wall, so this follows such a clear while the
// opposite wall is being chosen.
void clsCmdBeam::markFirstWall(cad::CadControl& view) {
  if (nWall_[0] > 0) view.AddSelect(nWall_[0]);
}

bool clsCmdBeam::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int, short nButton,
                             double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) {
    finish(nullptr);
    return true;
  }
  cad::CadControl& view = *pv;
  // SetWallAngle sets the hold and this flag in the same event. The hold is set once more when the
  // next event arrives, before that event is handled, and the flag is then spent.
  if (bReapplyAngle_) {
    applyAngleHold(view);
    bReapplyAngle_ = false;
  }
  const int nCand = static_cast<int>(cand_.size());

  if (nEvtID == kEvtCancel) {
    if (bPending_) Sel_SelEnter(view, 0, cand_, nCand);
    bPending_ = false;
    Cmd_SetMouseEvent(0);
    view.ClearSelect();
    view.ResetDrag();
    finish(&view);
    return true;
  }
  // Works in the two wall steps and beeps elsewhere. It does not undo a single pick: the round
  // starts again from the dialog, with a pending choice closed first.
  if (nEvtID == kEvtStepBack) {
    if (nState_ != 1 && nState_ != 2) {
      Beep();
      return false;
    }
    if (bPending_) Sel_SelEnter(view, 0, cand_, nCand);
    bPending_ = false;
    view.ClearSelect();
    return startBeam(Form, true);
  }

  const bool leftDown = nEvtID == kEvtButtonDown && nButton == 1;
  const bool enter = nEvtID == kEvtKey && cValue == QStringLiteral("\r");
  switch (nState_) {
    case 0:
      if (leftDown) return pickRoom(Form, dX, dY);
      if (enter && bPending_) {
        Sel_SelEnter(view, nCand_, cand_, nCand);
        bPending_ = false;
        roomPicked(nCand_);
      }
      return false;
    case 1:
    case 2:
      if (leftDown) return pickWall(Form, view, dX, dY);
      if (enter && bPending_) {
        Sel_SelEnter(view, nCand_, cand_, nCand);
        bPending_ = false;
        // Enter accepts a candidate but the wall needs a point, so the click that found the
        // candidates is used. Rotating clicks do not overwrite it, because pickWall returns before
        // storing them.
        const int i = nState_ == 1 ? 0 : 1;
        return wallPicked(Form, view, nCand_, dClickX_[i], dClickY_[i]);
      }
      return false;
    case 3:
      if (leftDown) return placeBeam(Form, view, dX, dY);
      return false;
    default:
      return false;
  }
}

// ---- room ------------------------------------------------------------------------------

clsCmdBeam::PickResult clsCmdBeam::takePick(cad::CadControl& view, bool several, int32_t nElm,
                                             const std::vector<int32_t>& list) {
  // No element and an empty list means the click hit nothing, so the user may try again. No
  // element despite a filled list counts as a failed selection and ends the command. Otherwise
  // several hits are kept as candidates until Enter, and a single hit is used directly.
  if (list.empty() && nElm < 1) {
    Beep();
    return PickResult::Beeped;
  }
  if (nElm < 1) {
    Beep();
    trace(QStringLiteral("Sel_SelPoint ZeroReturn"));
    view.ClearSelect();
    finish(&view);
    return PickResult::Ended;
  }
  if (several) {
    cand_ = list;
    nCand_ = nElm;
    bPending_ = true;
    return PickResult::Pending;
  }
  return PickResult::One;
}

// Returns true if the selection failed and the command has ended. A miss, a pending choice and a
// refused room all leave state 0 in place for another click.
bool clsCmdBeam::pickRoom(VertViewIf*, double dX, double dY) {
  cad::CadControl& view = *plan();
  if (bPending_) {
    Sel_SelRotate(view, nCand_, cand_, static_cast<int>(cand_.size()));
    return false;
  }
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Room"));
  int32_t nElm = 0;
  std::vector<int32_t> list;
  int count = 0;
  const bool several = Sel_SelPoint(view, dX, dY, 0, nElm, list, count, 1);
  view.PopAttr();
  switch (takePick(view, several, nElm, list)) {
    case PickResult::Ended: return true;
    case PickResult::One: break;
    default: return false;
  }
  roomPicked(nElm);
  return false;
}

// Looks for items of the room by comparing part 1 of the group names. The result depends on the
// wall item on layer "Leng"; the ceiling test on layer "Area" shows a message and the check goes
// on.
bool clsCmdBeam::CheckRoomFinish(const QString& cRoomGroup) {
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  const QString key = namePart(cRoomGroup, 1);
  auto hasItem = [&](const QString& layer, const QString& kind) {
    const cad::ElementList elms = view.LayerElements(Com_GetLayerNo(view, layer));
    for (int i = 0; i < elms.Count(); ++i) {
      const int32_t e = elms.ElmNo(i);
      // Names and records are read from the group elements, so the lines and hatches on the layer
      // are passed over.
      if (view.DrawElement(e).Type() != kTypeGroup) continue;
      const QString name = view.GetGroupData(e);
      if (name.isEmpty() || namePart(name, 1) != key) continue;
      GatherData d;
      if (IO_GetGatherData(view, e, d) && Gather_IsPartOfKind(d.cPartsCode, kind)) return true;
    }
    return false;
  };
  if (!hasItem(QStringLiteral("Area"), QStringLiteral("J"))) {
    MsgBox(QStringLiteral("選択した部屋の天井仕上げを設定して下さい"), vbOKOnly, QStringLiteral("Check"));
    Com_SetFocusView();
  }
  if (!hasItem(QStringLiteral("Leng"), QStringLiteral("E"))) {
    MsgBox(QStringLiteral("選択した部屋の壁仕上げを設定して下さい"));
    Com_SetFocusView();
    return false;
  }
  return true;
}

// A room without a group or without its wall finish is refused and the state stays 0. An
// unreadable room record is traced but does not stop the pick, since the later steps work from the
// group name.
bool clsCmdBeam::roomPicked(int32_t nElm) {
  cad::CadControl& view = *plan();
  const QString group = view.GetGroup(nElm);
  if (group.isEmpty() || !CheckRoomFinish(group)) {
    view.ClearSelect();
    return false;
  }
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, group, nGroupElm) || !IO_GetRoomData(view, nGroupElm, room_))
    trace(QStringLiteral("IO_GetRoomData FuncFail"));
  cRoomGroup_ = group;
  Cmd_SetMessage(kPromptWall);
  view.ClearSelect();
  nState_ = 1;
  return true;
}

// ---- walls -----------------------------------------------------------------------------

bool clsCmdBeam::pickWall(VertViewIf* Form, cad::CadControl& view, double dX, double dY) {
  if (bPending_) {
    Sel_SelRotate(view, nCand_, cand_, static_cast<int>(cand_.size()));
    return false;
  }
  view.ClearSelect();
  // Keeps the first wall marked while the click searches for the opposite one.
  if (nState_ == 2) markFirstWall(view);
  const int i = nState_ == 1 ? 0 : 1;
  dClickX_[i] = dX;
  dClickY_[i] = dY;
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Room"));
  Com_SetLayer(view, QStringLiteral("Area"));
  int32_t nElm = 0;
  // A line of the room's own outline at the click takes precedence and sets this end's flag to 1.
  // Failing that, a line or polyline on the two layers is accepted with the flag at 0, and
  // wallPicked then checks that it belongs to the room.
  if (Sel_SelGroupLine(view, cRoomGroup_, dX, dY, nElm)) {
    view.PopAttr();
    nEnd_[i] = 1;
    return wallPicked(Form, view, nElm, dX, dY);
  }
  nEnd_[i] = 0;
  view.ClearElementMask();
  // The first mask lists element types and the second lists layers. Both are cleared right after
  // the selection, or they would go on filtering later picks.
  view.SetElementMask(1, 2, std::vector<int>{kTypeLine, kTypePoly});
  view.SetElementMask(2, 2,
                      std::vector<int>{Com_GetLayerNo(view, QStringLiteral("Room")),
                                       Com_GetLayerNo(view, QStringLiteral("Area"))});
  std::vector<int32_t> list;
  int count = 0;
  const bool several = Sel_SelPoint(view, dX, dY, -1, nElm, list, count, 0);
  view.ClearElementMask();
  view.PopAttr();
  switch (takePick(view, several, nElm, list)) {
    case PickResult::Ended: return true;
    case PickResult::One: break;
    default: return false;
  }
  return wallPicked(Form, view, nElm, dX, dY);
}

// Accepts a wall whose name shares part 1 with the room. The first wall either completes a beam
// along it or leads to state 2. In state 2 the first wall's own element is refused and the step
// goes on waiting.
bool clsCmdBeam::wallPicked(VertViewIf* Form, cad::CadControl& view, int32_t nElm, double dX, double dY) {
  const QString group = view.GetGroup(nElm);
  if (group.isEmpty() || namePart(group, 1) != namePart(cRoomGroup_, 1)) {
    view.ClearSelect();
    if (nState_ == 2) markFirstWall(view);
    return false;
  }
  if (nState_ == 1) {
    nWall_[0] = nElm;
    dClickX_[0] = dX;
    dClickY_[0] = dY;
    if (in_.bWall) return beamAlongWall(Form, view);
    Cmd_SetMessage(kPromptOpposite);
    nState_ = 2;
    return false;
  }
  if (nElm == nWall_[0]) {
    view.ClearSelect();
    markFirstWall(view);
    return false;
  }
  nWall_[1] = nElm;
  dClickX_[1] = dX;
  dClickY_[1] = dY;
  // If the strip cannot be set up the state stays 2, so another opposite wall can be picked.
  if (SetWallAngle(view)) {
    Cmd_SetMessage(kPromptPosition);
    nState_ = 3;
  }
  return false;
}

// Gives the straight piece of an element nearest to (mx, my). A line gives its own ends. For a
// polyline the point is first brought onto it and the side found there is used; a side that is not
// straight makes the call fail.
bool clsCmdBeam::wallSegment(cad::CadControl& view, int32_t nElm, double mx, double my, BeamLine& seg) {
  const cad::Element e = nElm > 0 ? view.DrawElement(nElm) : cad::Element();
  if (!e) return false;
  if (e.Type() == kTypeLine) return view.GetLineData(nElm, seg.x1, seg.y1, seg.x2, seg.y2);
  if (e.Type() != kTypePoly) return false;
  double fx = mx, fy = my;
  view.GetOnPointElm(nElm, mx, my, fx, fy);
  std::vector<double> v;
  int kind = 0;
  if (!CmdGetObjectData(view, nElm, v, kind, fx, fy) || kind != kTypeLine || v.size() < 4) return false;
  seg = {v[0], v[1], v[2], v[3]};
  return true;
}

// Uses the wall as L1_ and a copy shifted by the beam's width into the room as L2_. Failure beeps
// and leaves state 1, so another wall can be clicked.
bool clsCmdBeam::beamAlongWall(VertViewIf* Form, cad::CadControl& view) {
  BeamLine wall;
  if (!wallSegment(view, nWall_[0], dClickX_[0], dClickY_[0], wall)) {
    Beep();
    return false;
  }
  nEnd_[0] = nEnd_[1] = 1;
  L1_ = wall;
  const double a = view.GetVectAngle(wall.x2 - wall.x1, wall.y2 - wall.y1);
  const double mx = (wall.x1 + wall.x2) / 2, my = (wall.y1 + wall.y2) / 2;
  std::vector<int32_t> outline;
  short n = 0;
  Area_GetLineElm(view, cRoomGroup_, outline, n);
  double inward = 0;
  bool found = false;
  // Tries both perpendiculars from the wall's middle and takes the first whose point, one width
  // away, lies inside the room. For a wall from (0,0) to (4000,0), width 300 and a room above it,
  // (2000,300) is inside, so L2_ runs from (0,300) to (4000,300). If neither point is inside, as
  // with a beam wider than the room is deep, no beam is made.
  for (double ang : {a + 90, a - 90}) {
    double px = 0, py = 0;
    view.GetAngPos(mx, my, ang, in_.dWidth, px, py);
    if (n > 0 && view.PointInElm(px, py, n, outline)) {
      inward = ang;
      found = true;
      break;
    }
  }
  if (!found) {
    Beep();
    return false;
  }
  view.GetAngPos(L1_.x1, L1_.y1, inward, in_.dWidth, L2_.x1, L2_.y1);
  view.GetAngPos(L1_.x2, L1_.y2, inward, in_.dWidth, L2_.x2, L2_.y2);
  // The order matters: the lines are cut first, then their ends are brought opposite each other,
  // and the wall test and the drawing use those final ends.
  IntersectGathers(view, L1_, nEnd_);
  IntersectGathers(view, L2_, nEnd_);
  ProjectBeamPoints(view);
  GetNearWall(view);
  makeBeamItem(Form, view);
  view.ClearSelect();
  cmdEndChange();
  return startBeam(Form, false);
}

// ---- position step -------------------------------------------------------------------

bool clsCmdBeam::SetWallAngle(cad::CadControl& view) {
  const double mx = (dClickX_[0] + dClickX_[1]) / 2, my = (dClickY_[0] + dClickY_[1]) / 2;
  BeamLine w1, w2;
  if (!wallSegment(view, nWall_[0], mx, my, w1) || !wallSegment(view, nWall_[1], mx, my, w2)) return false;
  const double m2x = (w2.x1 + w2.x2) / 2, m2y = (w2.y1 + w2.y2) / 2;
  double fx = 0, fy = 0;
  view.GetOnPoint(w1.x1, w1.y1, w1.x2, w1.y2, m2x, m2y, fx, fy);
  double dx = m2x - fx, dy = m2y - fy;
  const double d = view.Get2PDist(fx, fy, m2x, m2y);
  // Walls that practically touch leave no direction to scale, and this test avoids dividing by
  // zero.
  if (d > 1e-5) {
    dx /= d;
    dy /= d;
  }
  const double half = std::max(in_.dWidth, 0.0) / 2;
  // The unit direction turned by 90 degrees and scaled to half the width; L1_ takes it added and
  // L2_ subtracted. In the example it is (-150, 0).
  const double vx = -dy * half, vy = dx * half;
  L1_ = {fx + vx, fy + vy, m2x + vx, m2y + vy};
  L2_ = {fx - vx, fy - vy, m2x - vx, m2y - vy};
  const int32_t t1 = view.AddLine(L1_.x1, L1_.y1, L1_.x2, L1_.y2);
  const int32_t t2 = view.AddLine(L2_.x1, L2_.y1, L2_.x2, L2_.y2);
  // Both temporary lines are needed for the drag, so if one fails the other is removed again.
  if (t1 <= 0 || t2 <= 0) {
    if (t1 > 0) view.Delete(1, t1);
    if (t2 > 0) view.Delete(1, t2);
    return false;
  }
  // The drag shows a copy: the strip itself never stays in the drawing.
  view.SetDrag(2, std::vector<int32_t>{t1, t2}, fx, fy, 0, 1, false);
  view.Delete(1, t1);
  view.Delete(1, t2);
  dBaseX_ = fx;
  dBaseY_ = fy;
  dWallAngle_ = view.GetVectAngle(w1.x1 - w1.x2, w1.y1 - w1.y2);
  applyAngleHold(view);
  bReapplyAngle_ = true;
  view.ReDraw();
  return true;
}

// Shifts both side lines by the click's distance along the first wall, then cuts them and stores
// the beam.
bool clsCmdBeam::placeBeam(VertViewIf* Form, cad::CadControl& view, double dX, double dY) {
  view.ResetDrag();
  // The strip moves along the first wall only, whatever the point came through.
  const double rad = dWallAngle_ * M_PI / 180.0;
  const double ux = std::cos(rad), uy = std::sin(rad);
  // The dot product drops whatever part of the click lies across the wall. With base (2000,0),
  // wall angle 180 and a click at (2600,1700), t is -600 along (-1,0). The shift is therefore
  // (600,0), and the sides move from 1850 and 2150 to 2450 and 2750.
  const double t = (dX - dBaseX_) * ux + (dY - dBaseY_) * uy;
  const double mx = t * ux, my = t * uy;
  for (BeamLine* L : {&L1_, &L2_}) {
    L->x1 += mx;
    L->y1 += my;
    L->x2 += mx;
    L->y2 += my;
  }
  IntersectGathers(view, L1_, nEnd_);
  IntersectGathers(view, L2_, nEnd_);
  makeBeamItem(Form, view);
  Cmd_AngleHoldOff();
  view.SetAngleMode(false);
  view.ClearSelect();
  cmdEndChange();
  return startBeam(Form, false);
}

// ---- side lines --------------------------------------------------------------------------

void clsCmdBeam::IntersectGathers(cad::CadControl& view, BeamLine& L, short (&nEnd)[2]) {
  const cad::ElementList area = view.LayerElements(Com_GetLayerNo(view, QStringLiteral("Area")));
  std::vector<int32_t> polys;
  for (int i = 0; i < area.Count(); ++i) {
    const int32_t e = area.ElmNo(i);
    if (e != nBeamPoly_ && view.DrawElement(e).Type() == kTypePoly) polys.push_back(e);
  }
  if (polys.empty()) return;
  // Intersections are computed between elements, so the line needs a temporary one in the drawing.
  // It is replaced after each cut and deleted at the end.
  int32_t temp = view.AddLine(L.x1, L.y1, L.x2, L.y2);
  if (temp <= 0) {
    trace(QStringLiteral("IntersectGathers AddLine ReturnZero"));
    return;
  }
  // Captures L by reference, so after a cut it measures against the new end. The distance is |dx|
  // + |dy|.
  auto nearEnd = [&L](double x, double y) {
    return std::abs(x - L.x1) + std::abs(y - L.y1) < 0.1 || std::abs(x - L.x2) + std::abs(y - L.y2) < 0.1;
  };
  for (int32_t poly : polys) {
    int n1 = 0, n2 = 0;
    std::vector<double> X1, Y1, X2, Y2;
    if (!view.GetIntersectPoint(poly, temp, n1, 10, X1, Y1, n2, 10, X2, Y2) || n1 < 1) continue;
    double px = X1[0], py = Y1[0];
    // With two crossings, one at an end of the line is passed over and the other is the cut point.
    // If neither is at an end, the line runs right through the polygon and is left whole.
    if (n1 >= 2) {
      if (nearEnd(X1[0], Y1[0])) {
        px = X1[1];
        py = Y1[1];
      } else if (!nearEnd(X1[1], Y1[1])) {
        continue;
      }
    }
    int n = 0;
    std::vector<double> PX, PY;
    // The first call, with room for 0 points, gets the count, and the second fetches that many.
    // Fewer than three points enclose no area.
    if (!view.GetPolyData(poly, n, 0, PX, PY) || n < 3 || !view.GetPolyData(poly, n, n, PX, PY)) continue;
    short cut = -1;
    // The midpoint between the crossing and an end shows which piece is covered. For a line from x
    // = 0 to 3000 and a polygon up to x = 500, the midpoint 250 is inside, so the first end is cut
    // and 500 to 3000 remains.
    if (view.PointInPoly((px + L.x1) / 2, (py + L.y1) / 2, n, PX, PY)) cut = 0;
    else if (view.PointInPoly((px + L.x2) / 2, (py + L.y2) / 2, n, PX, PY)) cut = 1;
    if (cut < 0) continue;
    const BeamLine kept = cut == 0 ? BeamLine{px, py, L.x2, L.y2} : BeamLine{L.x1, L.y1, px, py};
    const int32_t next = view.AddLine(kept.x1, kept.y1, kept.x2, kept.y2);
    if (next <= 0) continue;
    // The line changes only once the old element is gone. If the deletion fails, the new element
    // is removed instead, and L still matches the temporary one.
    if (view.Delete(1, temp)) {
      temp = next;
      L = kept;
      nEnd[cut] = 0;
    } else {
      view.Delete(1, next);
    }
  }
  view.Delete(1, temp);
}

void clsCmdBeam::ProjectBeamPoints(cad::CadControl& view) {
  // (x, y) becomes the foot of (px, py) on the line `on` when they lie more than 1 apart.
  auto footOn = [&view](const BeamLine on, double px, double py, double& x, double& y) {
    double fx = 0, fy = 0;
    view.GetOnPoint(on.x1, on.y1, on.x2, on.y2, px, py, fx, fy);
    if (view.Get2PDist(fx, fy, x, y) > 1) {
      x = fx;
      y = fy;
    }
  };
  // The first two calls fit L1_ to L2_, and the last two fit L2_ to the adjusted L1_, so L2_'s
  // ends decide. If L2_ was cut to start at 500 while L1_ starts at 0, L1_ moves to 500 and L2_
  // then needs no change.
  footOn(L1_, L2_.x1, L2_.y1, L1_.x1, L1_.y1);
  footOn(L1_, L2_.x2, L2_.y2, L1_.x2, L1_.y2);
  footOn(L2_, L1_.x1, L1_.y1, L2_.x1, L2_.y1);
  footOn(L2_, L1_.x2, L1_.y2, L2_.x2, L2_.y2);
}

// Clears the flag of an end of L2_ that has no room outline element within reach. It does not set
// flags, and an unreadable outline leaves both as they were.
void clsCmdBeam::GetNearWall(cad::CadControl& view) {
  std::vector<int32_t> outline;
  short n = 0;
  if (!Area_GetLineElm(view, cRoomGroup_, outline, n)) return;
  // The wall the beam lies along is a width away: only nearer walls count.
  const double reach = in_.dWidth - 0.01;
  auto meets = [&](double x, double y) {
    for (short i = 0; i < n; ++i) {
      double fx = 0, fy = 0;
      if (view.GetOnPointElm(outline[static_cast<size_t>(i)], x, y, fx, fy) == 0 &&
          view.Get2PDist(x, y, fx, fy) < reach)
        return true;
    }
    return false;
  };
  if (!meets(L2_.x1, L2_.y1)) nEnd_[0] = 0;
  if (!meets(L2_.x2, L2_.y2)) nEnd_[1] = 0;
}

// ---- the item --------------------------------------------------------------------------

void clsCmdBeam::makeBeamItem(VertViewIf* Form, cad::CadControl& view) {
  cLastBeam_.clear();
  view.PushAttr();
  Com_SetLayer(view, QStringLiteral("Area"));
  Com_SetElmAttr(view, kPartBeam);
  QString group;
  if (!Tor_GetNewGroupName(&view, kGroupArea, cRoomGroup_, 0, group) || group.isEmpty()) {
    trace(QStringLiteral("Tor_GetNewGroupName FuncFail"));
    view.PopAttr();
    return;
  }
  view.SetCurrentGroup(group);
  // L1_ is followed forwards and L2_ backwards. Both run in the same direction, so taking L2_
  // forwards would cross the outline over itself.
  const std::vector<double> X = {L1_.x1, L1_.x2, L2_.x2, L2_.x1, L1_.x1};
  const std::vector<double> Y = {L1_.y1, L1_.y2, L2_.y2, L2_.y1, L1_.y1};
  nBeamPoly_ = view.AddPoly(5, X, Y);
  Com_SetHatchAttr(view, kPartBeam);
  const int32_t hatch = view.AddHatchPoly(5, X, Y);
  if (hatch > 0) Area_ApplyHatchSetting(view, hatch);
  bool stored = false;
  if (nBeamPoly_ > 0) {
    GatherData d;
    d.cPartsCode = in_.cPartsCode;
    d.cFinishCode = in_.cFinishCode;
    d.nCount = 1;
    d.nElmNum = 0;
    d.bRect = 1;
    // The earlier lock state is restored rather than simply switched off, so a lock that was
    // already set stays in force.
    const bool wasLocked = view.DrawLock();
    view.SetDrawLock(true);
    const bool accepted = MinusArea(Form, cRoomGroup_, group, d);
    view.SetDrawLock(wasLocked);
    int32_t nGroupElm = 0;
    // The record is written after MinusArea has accepted it. A refusal removes the group without a
    // trace, while a failed lookup or write is traced.
    if (accepted && Com_GetGroupElm(view, group, nGroupElm) && IO_SetGatherData(view, nGroupElm, d)) {
      stored = true;
    } else if (accepted) {
      trace(QStringLiteral("IO_SetGatherData FuncFail"));
    }
  } else {
    trace(QStringLiteral("AddPoly ReturnZero"));
  }
  view.SetCurrentGroup(QString());
  if (!stored) Com_DeleteGroup(view, group);
  if (stored) {
    cLastBeam_ = group;
    if (gatherViewMode() == 1) {
      // The hook is optional and is tested before the call. It and the spread update run for a
      // stored beam in view mode 1.
      if (Gather_Hooks().Tor_DrawElevGatherHatch) Gather_Hooks().Tor_DrawElevGatherHatch(group, kPartBeam);
      if (Form) Form->SetSpreadData();
    }
  }
  nBeamPoly_ = 0;
  view.PopAttr();
  view.ReDraw();
}

}  // namespace qdmx
