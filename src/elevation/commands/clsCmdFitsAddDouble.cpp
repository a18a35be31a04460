/*
 * Places fittings through a wall that two rooms share, in two phases kept in nPhase_. Phase 0
 * collects two parallel wall lines and the fitting choice; phase 1 draws one group per click and
 * notes it in placed_, with the skirtings met in habaki_. Nothing is recorded or deducted while
 * clicking: storeRun does that for the whole run, from these lists and the picked lines in nElm_.
 * X_, Y_ and nPnt_ hold the plan symbol while placing and are overwritten with the elevation
 * outline on storing, so placing cannot resume after that without a new chooseWalls.
 */
#include "elevation/commands/clsCmdFitsAddDouble.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "elevation/tor_fits_elev.h"
#include "elevation/tor_fits_habaki.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_outline.h"
#include "takeoff/gather_engine.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr double kDefaultWallHeight = 3000;
// Added to half the wall thickness, so the gap is measured from the wall face and not from the
// middle of the wall.
constexpr double kLabelGap = 50;
// |sin| of the angle between two wall lines below which they count as parallel.
constexpr double kParallelSin = 1e-3;

const QString kPromptWall = QStringLiteral("建具を複数壁で配置する壁面を選択して下さい　　ESC:配置終了");
const QString kPromptPlace = QStringLiteral("建具を配置してください、複数配置できます。Enterで終了します。");

void trace(const char* callee) {
  Com_TraceError(QStringLiteral("clsCmdFitsAddDouble Eventaction ") + QString::fromLatin1(callee) +
                 QStringLiteral(" FuncFail"));
}

cad::CadControl* plan() { return ctx().CBView; }

// The unit direction of a line element; false for anything else or a point.
bool lineDirection(cad::CadControl& view, int32_t e, double& ux, double& uy) {
  if (view.DrawElement(e).Type() != kTypeLine) return false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  view.GetLineData(e, x1, y1, x2, y2);
  const double len = std::hypot(x2 - x1, y2 - y1);
  // A line without length has no direction and would divide by zero; ux and uy are then left as
  // they were. A line from (0, 0) to (3000, 4000) has length 5000 and gives (0.6, 0.8).
  if (len < 1e-9) return false;
  ux = (x2 - x1) / len;
  uy = (y2 - y1) / len;
  return true;
}

}  // namespace

clsCmdFitsAddDouble::clsCmdFitsAddDouble() {
  bInterrupt = false;
  bContinue = true;
}

clsCmdFitsAddDouble::~clsCmdFitsAddDouble() {
  Cmd_SetMouseEvent(0);
  // The flag keeps the destructor from releasing a hold this command did not take. A missing plan
  // view skips just the view's own mode; the command-level hold is released all the same.
  if (bAngleHeld_) {
    if (cad::CadControl* pv = plan()) pv->SetAngleMode(false);
    Cmd_AngleHoldOff();
  }
}

bool clsCmdFitsAddDouble::Execute(VertViewIf*) {
  IO_ReadMasterFile();
  Cmd_SetMessage(kPromptWall);
  Cmd_SetMouseEvent(1);
  // SelPointWall builds on these flags from click to click, so a leftover true would make the next
  // run start with an old first wall.
  bSel_[0] = bSel_[1] = false;
  nElm_[0] = nElm_[1] = 0;
  placed_.clear();
  habaki_.clear();
  nPhase_ = 0;
  return false;
}

bool clsCmdFitsAddDouble::SelPointWall(cad::CadControl& view, double x, double y, int32_t nElm[2], bool bSel[2],
                                       bool& bArc) {
  bArc = false;
  const std::vector<int32_t> walls = FitsAdd_PickPlanWalls(view, x, y);
  QString first;
  double ux1 = 0, uy1 = 0;
  // When the first wall comes from an earlier click, its group and direction are read again from
  // the element, as neither is kept between clicks.
  if (bSel[0]) {
    first = view.GetGroup(nElm[0]);
    lineDirection(view, nElm[0], ux1, uy1);
  }
  int lines = 0;
  for (const int32_t e : walls) {
    double ux = 0, uy = 0;
    if (!lineDirection(view, e, ux, uy)) continue;  // an arc wall is refused
    ++lines;
    if (!bSel[0]) {
      nElm[0] = e;
      bSel[0] = true;
      first = view.GetGroup(e);
      ux1 = ux;
      uy1 = uy;
      continue;
    }
    // Lines of one group belong to one take-off item, so another edge of the first wall cannot
    // pass as the wall of the second room.
    if (view.GetGroup(e) == first) continue;
    // For unit vectors the cross product is the sine of the angle between them. Dropping the sign
    // lets lines drawn in opposite directions match: (1, 0) and (-1, 0) give 0. At 3 degrees the
    // value is about 0.052 and the line is passed over.
    if (std::abs(ux1 * uy - uy1 * ux) < kParallelSin) {
      nElm[1] = e;
      bSel[1] = true;
    }
  }
  // A click that hits nothing leaves bArc false, so the caller beeps for refused walls but stays
  // silent on empty ground.
  bArc = !walls.empty() && lines == 0;
  return true;
}

bool clsCmdFitsAddDouble::chooseWalls(VertViewIf* Form, cad::CadControl& view, double x, double y) {
  for (int i = 0; i < 2; ++i) cWall_[i] = view.GetGroup(nElm_[i]);
  view.GetLineData(nElm_[0], x1_, y1_, x2_, y2_);
  // One angle serves both symbols because the second wall was accepted as parallel to the first.
  dAngle_ = view.GetVectAngle(x2_ - x1_, y2_ - y1_);
  view.ClearSelect();

  fits_ = FitsAdd_AskChoice(Form ? Form->widget() : nullptr, false);
  // No mark means no fitting was chosen; true tells Eventaction to end the command. Both a started
  // drag and a failed one return false, and nPhase_ tells them apart.
  if (fits_.cMark.isEmpty()) return true;

  // The foot of the click on the first wall anchors the angle constraint, so the dragged symbol
  // moves along that line.
  double fx = x, fy = y;
  view.GetOnPointElm(nElm_[0], x, y, fx, fy);
  view.SetAngleInfo(fx, fy, dAngle_, 180);
  view.SetAngleMode(true);
  Cmd_AngleHoldOn();
  bAngleHeld_ = true;
  // The symbol is built around the origin, which lets placeOne put it anywhere by adding the
  // foot's coordinates.
  FitsAdd_GetPlanSymbol(view, fits_.dW, dAngle_, 0, 0, X_, Y_, nPnt_);
  if (!FitsAdd_StartDrag(view, X_, Y_, nPnt_, nDrag_)) {
    trace("SetDrag");
    FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
    return false;
  }
  Cmd_SetMessage(kPromptPlace);
  nPhase_ = 1;
  return false;
}

void clsCmdFitsAddDouble::placeOne(cad::CadControl& view, double x, double y) {
  // Both ends on both walls; the feet of the second end give the wall's thickness.
  double ax = 0, ay = 0, bx = 0, by = 0;
  // The ends lie half a width to each side along the wall: 450 each way for a width of 900. All
  // four checks come before any drawing, so a refused click leaves nothing behind.
  view.GetAngPos(x, y, dAngle_, fits_.dW / 2, ax, ay);
  view.GetAngPos(x, y, dAngle_ + 180, fits_.dW / 2, bx, by);
  double endX[2] = {0, 0}, endY[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    double fx = 0, fy = 0;
    if (view.GetOnPointElm(nElm_[i], ax, ay, fx, fy) != 0 ||
        view.GetOnPointElm(nElm_[i], bx, by, endX[i], endY[i]) != 0) {
      MsgBox(QStringLiteral("壁の上に建具を配置してください"));
      Com_SetFocusView();
      return;
    }
  }
  // Both feet come from the same end point, so on parallel lines their distance is the gap between
  // the faces.
  const double T = view.Get2PDist(endX[0], endY[0], endX[1], endY[1]);

  // Each return from here on needs its PopAttr, or the layer and attributes set for fittings would
  // stay in force for later drawing.
  view.PushAttr();
  Com_InitLayerState(view);
  if (!Com_SetLayer(view, QStringLiteral("Fits")) || !Com_SetElmAttr(view, kPartFits)) {
    trace("Com_SetLayer");
    view.PopAttr();
    return;
  }
  Placed p;
  p.x = x;
  p.y = y;
  if (!Tor_GetNewGroupName(&view, kGroupFits, cWall_[0] + cWall_[1], 0, p.cGroup)) {
    trace("Tor_GetNewGroupName");
    view.PopAttr();
    return;
  }
  // Symbols and label share this group, which is how dropRun can delete a fitting and storeRun can
  // find it by name alone. It is reset before leaving so that later elements do not join it.
  view.SetCurrentGroup(p.cGroup);

  double footX[2] = {x, x}, footY[2] = {y, y};
  std::vector<double> symX[2], symY[2];
  for (int i = 0; i < 2; ++i) {
    view.GetOnPointElm(nElm_[i], x, y, footX[i], footY[i]);
    // The shift is made on copies; X_ and Y_ must stay at the origin for the next click.
    symX[i] = X_;
    symY[i] = Y_;
    for (size_t k = 0; k < symX[i].size(); ++k) {
      symX[i][k] += footX[i];
      symY[i][k] += footY[i];
    }
    view.AddPoly(nPnt_, symX[i], symY[i]);
  }
  // One label between the faces, just outside one of them; 270 stays 270.
  const double t = dAngle_ > 90 && dAngle_ < 270 ? dAngle_ - 180 : dAngle_;
  double lx = 0, ly = 0;
  // With faces 120 apart the label sits 60 + 50 = 110 from the middle, which is 50 outside one
  // face.
  view.GetAngPos((footX[0] + footX[1]) / 2, (footY[0] + footY[1]) / 2, t + 90, T / 2 + kLabelGap, lx, ly);
  view.SetTextAngle(t);
  view.SetTextPosition(1);
  view.AddString(1, lx, ly, FitsAdd_DrawnLabel(fits_));

  // Each wall has its own skirting, looked up under its own symbol. Finds are appended without a
  // check for duplicates, so a skirting met by two fittings is listed twice.
  if (fits_.nHaba == 1)
    for (int i = 0; i < 2; ++i) {
      QString skirting;
      if (Tor_FindHabakiGather(view, symX[i], symY[i], static_cast<int>(symX[i].size()),
                               FitsAdd_RoomOfWall(cWall_[i]), skirting))
        habaki_ << skirting;
    }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  placed_.push_back(p);
  view.ReDraw();
}

// Failed comes back before any formula or record is written, so the run can go on and be tried
// again. Dropped asks the caller to delete the drawn groups.
clsCmdFitsAddDouble::Store clsCmdFitsAddDouble::storeRun(VertViewIf* Form, cad::CadControl& view) {
  std::vector<FitsRunWall> walls(2);
  QString rooms[2];
  double heights[2] = {kDefaultWallHeight, kDefaultWallHeight};
  for (int i = 0; i < 2; ++i) {
    FitsRunWall& w = walls[i];
    w.cGroup = view.GetGroup(nElm_[i]);
    if (!FitsAdd_ReadItem(view, w.cGroup, w.nElm, w.data)) {
      trace("IO_GetGatherData");
      return Store::Failed;
    }
    rooms[i] = FitsAdd_RoomOfWall(w.cGroup);
    int32_t nRoomElm = 0;
    if (!Com_GetGroupElm(view, rooms[i], nRoomElm)) {
      trace("Com_GetGroupElm");
      return Store::Failed;
    }
    Gather_SetElvMode(0);
    RoomData room;
    if (!IO_GetRoomData(Form, nRoomElm, room)) {
      trace("IO_GetRoomData");
      return Store::Failed;
    }
    // The strip's height: a room without ceiling height is developed 3000 high.
    if (room.dCeilingHeight >= 1) heights[i] = room.dCeilingHeight;
  }
  if (placed_.empty()) return Store::Done;

  // A fitting with nHaba 1 is centred at half its height, 1000 for 2000, which puts its lower edge
  // on the floor. Others are centred in the lower room: ceilings of 2400 and 2700 give 1200.
  const double centreY = fits_.nHaba == 1 ? fits_.dH / 2 : std::min(heights[0], heights[1]) / 2;
  const short type = fits_.nType >= 0 && fits_.nType <= 13 ? fits_.nType : 0;
  FitsAdd_GetElevPolygonEx(type, fits_.dW, fits_.dH, fits_.dC, fits_.dD, X_, Y_, nPnt_);

  const QString term = FitsAdd_DeductionTermPlain(fits_);
  if (!FitsAdd_ExtendWalls(view, walls, static_cast<int>(placed_.size()), term, habaki_)) return Store::Dropped;
  const bool deduct = FitsAdd_EvaluateWalls(view, walls, fits_.cMark);

  FitsData rec;
  rec.nFitsFlag = Tor_GetFitsFlag(Form, rec);
  // Formatting and reading back rounds the area to two decimals, so 1.896 is stored as 1.9.
  rec.dArea = vbVal(vbFormat(FitsAdd_GetFitsArea(fits_, view, walls[0].cGroup), QStringLiteral("0.00")));
  rec.cMark = fits_.cMark;
  rec.nWallDetailNum = 0;
  rec.cLabel = term;
  rec.nPCnt = nPnt_;
  // Each record holds the outline twice, room 0 first and then room 1, while nPCnt counts one of
  // them. With five points, entries 0 to 4 belong to room 0 and 5 to 9 to room 1.
  for (const Placed& p : placed_) {
    rec.dPolyX.clear();
    rec.dPolyY.clear();
    for (int i = 0; i < 2; ++i) {
      double fx = 0, fy = 0, d = 0;
      short seg = 0;
      if (!Area_GetRoomPlanPoint(view, rooms[i], p.x, p.y, fx, fy, seg, d)) trace("Area_GetRoomPlanPoint");
      for (short k = 0; k < nPnt_; ++k) {
        rec.dPolyX.push_back(X_[k] + d);
        rec.dPolyY.push_back(Y_[k] + centreY);
      }
    }
    const cad::Element ge = view.GroupElement(p.cGroup);
    if (ge.isNothing() || !IO_SetFitsData(view, ge.ElmNo(), rec)) trace("IO_SetFitsData");
  }

  if (deduct) FitsAdd_DeductSkirtings(view, habaki_, term);
  // A strip showing one of the two rooms shows the new fittings too, with that room's outline.
  if (FitsAdd_DevViewShown() && Form) {
    const QString shown = Form->GetRoomGroup();
    // The index selects the outline in the record, so it must follow the order in which rooms was
    // filled.
    for (short i = 0; i < 2; ++i)
      if (shown.compare(rooms[i], Qt::CaseInsensitive) == 0) {
        for (const Placed& p : placed_) Tor_DrawFitsElev(p.cGroup, i);
        break;
      }
  }
  if (deduct) FitsAdd_StoreWalls(view, walls);
  if (Form) Form->SetSpreadData();
  return Store::Done;
}

void clsCmdFitsAddDouble::dropRun(cad::CadControl& view) {
  // The skirting list goes with the groups, or a later run would deduct for fittings that no
  // longer exist.
  for (const Placed& p : placed_) Com_DeleteGroup(view, p.cGroup);
  placed_.clear();
  habaki_.clear();
}

bool clsCmdFitsAddDouble::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                      short nButton, double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) {
    Cmd_SetMouseEvent(0);
    return true;
  }
  cad::CadControl& view = *pv;
  const bool enter = nEvtID == kEvtKey && cValue == QStringLiteral("\r");
  auto end = [] {
    Cmd_SetMouseEvent(0);
    return true;
  };

  if (nPhase_ == 0) {
    switch (nEvtID) {
      case kEvtButtonDown: {
        if (nButton != 1) return false;
        bool arc = false;
        // The "Leng" layer is set for the pick alone and undone right after it.
        view.PushAttr();
        Com_InitLayerState(view);
        Com_SetLayer(view, QStringLiteral("Leng"));
        SelPointWall(view, dX, dY, nElm_, bSel_, arc);
        view.PopAttr();
        if (arc) Beep();
        if (!bSel_[0] || !bSel_[1]) {
          // The first wall stays marked while the second is looked for.
          view.ClearSelect();
          if (bSel_[0]) view.AddSelect(nElm_[0]);
          view.ReDraw();
          return false;
        }
        return chooseWalls(Form, view, dX, dY) ? end() : false;
      }
      case kEvtStepBack:
        Beep();
        return false;
      case kEvtCancel:
        view.ClearSelect();
        view.ReDraw();
        return end();
      default:
        return false;
    }
  }

  switch (nEvtID) {
    case kEvtButtonDown:
      if (nButton == 1) placeOne(view, dX, dY);
      return false;
    case kEvtKey: {
      if (!enter) return false;
      const Store s = storeRun(Form, view);
      // The phase, the drag and the placed fittings all stay, so the user can press Enter again or
      // cancel.
      if (s == Store::Failed) return false;
      if (s == Store::Dropped) dropRun(view);
      FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
      if (s == Store::Done) cmdEndChange();
      return end();
    }
    case kEvtStepBack: {
      // An empty run skips storeRun here, so walls that cannot be read do not block the way back
      // to the pick.
      if (!placed_.empty()) {
        const Store s = storeRun(Form, view);
        if (s == Store::Failed) return false;
        if (s == Store::Dropped) dropRun(view);
      }
      FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
      cmdEndChange();
      // The stored fittings must leave the list, or the next Enter would record and deduct them a
      // second time.
      placed_.clear();
      habaki_.clear();
      nPhase_ = 0;
      return false;
    }
    case kEvtCancel:
      // Just the current run is deleted; fittings stored by an earlier step back have already left
      // placed_ and remain.
      dropRun(view);
      FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
      return end();
    default:
      return false;
  }
}

}  // namespace qdmx
