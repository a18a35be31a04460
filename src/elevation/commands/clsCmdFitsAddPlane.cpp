/*
 * Places fittings on one wall of the plan, straight or curved, and then stores them as a run.
 * Phase 0 picks the wall, with a candidate choice (bMulti_) where several overlap, and chooseWall
 * asks for the fitting and starts the drag. In phase 1 each click goes to placeOne, which draws a
 * group and adds it to placed_; storeRun later turns the list into wall formulas, records and
 * skirting deductions. bLine_ splits the straight and curved cases throughout. X_ and Y_ carry the
 * plan symbol until storeRun replaces it with the elevation outline.
 */
#include "elevation/commands/clsCmdFitsAddPlane.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "elevation/frm_cmd_add_fits.h"
#include "elevation/tor_fits_elev.h"
#include "elevation/tor_fits_habaki.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_outline.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr double kDefaultWallHeight = 3000;

const QString kPromptWall = QStringLiteral("建具を配置する壁面を選択して下さい　　ESC:配置終了");
const QString kPromptPlace = QStringLiteral("建具を配置してください、複数配置できます。Enterで終了します。");

void trace(const char* callee) {
  Com_TraceError(QStringLiteral("clsCmdFitsAddPlane Eventaction ") + QString::fromLatin1(callee) +
                 QStringLiteral(" FuncFail"));
}

cad::CadControl* plan() { return ctx().CBView; }

}  // namespace

clsCmdFitsAddPlane::clsCmdFitsAddPlane() {
  bInterrupt = false;
  bContinue = true;
}

clsCmdFitsAddPlane::~clsCmdFitsAddPlane() {
  Cmd_SetMouseEvent(0);
  // A run that ends without Enter, F8 or Esc must not leave the constraint held.
  if (bAngleHeld_) {
    if (cad::CadControl* pv = plan()) pv->SetAngleMode(false);
    Cmd_AngleHoldOff();
  }
}

bool clsCmdFitsAddPlane::Execute(VertViewIf*) {
  IO_ReadMasterFile();
  Cmd_SetMessage(kPromptWall);
  Cmd_SetMouseEvent(1);
  bMulti_ = false;
  nList_.clear();
  nCount_ = 0;
  placed_.clear();
  habaki_.clear();
  nPhase_ = 0;
  return false;
}

// The result says whether a candidate choice was started, not whether a wall was found; callers
// read that from nCount. With no hit nElm keeps its value, and with fewer than two nList does too.
bool clsCmdFitsAddPlane::SelPointWall(cad::CadControl& view, double x, double y, int32_t& nElm,
                                      std::vector<int32_t>& nList, int& nCount) {
  const std::vector<int32_t> walls = FitsAdd_PickPlanWalls(view, x, y);
  nCount = static_cast<int>(walls.size());
  if (walls.empty()) return false;
  nElm = walls.front();
  if (walls.size() == 1) return false;
  nList = walls;
  view.ClearSelect();
  Sel_SelMulti(view, nElm, nList, nCount);
  return true;
}

double clsCmdFitsAddPlane::FitsAdd_GetFitsArea() {
  cad::CadControl* pv = plan();
  // The qualifier is needed because this member hides the free function of the same name. Without
  // a plan view there is no wall to read from, and 0.0 is passed in its place.
  return pv ? qdmx::FitsAdd_GetFitsArea(fits_, *pv, cWall_) : qdmx::FitsAdd_GetFitsArea(fits_, 0.0);
}

// Takes the point of the wall pick, which after a candidate choice is older than the event that
// confirmed it. True means that no fitting was chosen and the command ends.
bool clsCmdFitsAddPlane::chooseWall(VertViewIf* Form, cad::CadControl& view, double x, double y) {
  cWall_ = view.GetGroup(nElm_);
  const cad::Element elm = view.DrawElement(nElm_);
  bLine_ = !elm.isNothing() && elm.Type() == kTypeLine;
  // These are reset first because a curved wall does not set them, and values from a previous
  // straight wall would otherwise remain.
  dAngle_ = 0;
  x1_ = y1_ = x2_ = y2_ = 0;
  if (bLine_) {
    view.GetLineData(nElm_, x1_, y1_, x2_, y2_);
    dAngle_ = view.GetVectAngle(x2_ - x1_, y2_ - y1_);
  }
  view.ClearSelect();

  fits_ = FitsAdd_AskChoice(Form ? Form->widget() : nullptr, false);
  if (fits_.cMark.isEmpty()) return true;

  // A straight wall fixes the drag to its own direction through the foot of the click. A curved
  // wall has no single direction, so its symbol is dragged unrotated and without a constraint.
  if (bLine_) {
    double fx = x, fy = y;
    view.GetOnPointElm(nElm_, x, y, fx, fy);
    view.SetAngleInfo(fx, fy, dAngle_, 180);
    view.SetAngleMode(true);
    Cmd_AngleHoldOn();
    bAngleHeld_ = true;
  }
  FitsAdd_GetPlanSymbol(view, fits_.dW, bLine_ ? dAngle_ : 0, 0, 0, X_, Y_, nPnt_);
  if (!FitsAdd_StartDrag(view, X_, Y_, nPnt_, nDrag_)) {
    trace("SetDrag");
    endPlacing(view);
    return false;
  }
  Cmd_SetMessage(kPromptPlace);
  // Reached only once the drag has started; after a failure the command stays in the wall pick.
  nPhase_ = 1;
  return false;
}

// Picks the wall again under each click and goes on only when it is the chosen one. The checks
// precede the drawing, and the fitting enters placed_ last, so a click that fails on the way adds
// nothing to the run.
void clsCmdFitsAddPlane::placeOne(cad::CadControl& view, double x, double y) {
  int32_t hit = 0;
  std::vector<int32_t> list;
  int count = 0;
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Leng"));
  const bool several = SelPointWall(view, x, y, hit, list, count);
  view.PopAttr();
  // On overlapping walls the chosen one may be any of them; their candidate marks go again.
  if (several) {
    // SelPointWall may have started a candidate choice that nobody will answer here; passing 0
    // closes it without a selection.
    Sel_SelEnter(view, 0, list, count);
    if (std::find(list.begin(), list.end(), nElm_) != list.end()) hit = nElm_;
  }
  view.ClearSelect();
  if (count < 1 || hit != nElm_) {
    Beep();
    Com_SetFocusView();
    return;
  }

  const double dir = bLine_ ? dAngle_ : 0;
  double ax = 0, ay = 0, bx = 0, by = 0, fx = 0, fy = 0;
  // The pick above proves the clicked point alone. Testing both ends, 800 to each side for a width
  // of 1600, also refuses a fitting that would overhang the end of the wall.
  view.GetAngPos(x, y, dir, fits_.dW / 2, ax, ay);
  view.GetAngPos(x, y, dir + 180, fits_.dW / 2, bx, by);
  // The feet are not used; the return value is what counts, with 0 for a point that lies on the
  // wall.
  if (view.GetOnPointElm(nElm_, ax, ay, fx, fy) != 0 || view.GetOnPointElm(nElm_, bx, by, fx, fy) != 0) {
    MsgBox(QStringLiteral("壁の上に建具を配置してください"));
    Com_SetFocusView();
    return;
  }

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
  if (!Tor_GetNewGroupName(&view, kGroupFits, cWall_, 0, p.cGroup)) {
    trace("Tor_GetNewGroupName");
    view.PopAttr();
    return;
  }
  view.SetCurrentGroup(p.cGroup);

  std::vector<double> fpX, fpY;  // the footprint for the skirting lookup
  double t = FitsAdd_LabelAngle(dAngle_);
  double lx = 0, ly = 0;
  // Half the text height is added because the distance runs to the middle of the text: a height of
  // 200 gives 150 from the wall line.
  const double off = 50 + view.TextHeight() / 2.0;
  if (bLine_) {
    fpX = X_;
    fpY = Y_;
    for (size_t i = 0; i < fpX.size(); ++i) {
      fpX[i] += x;
      fpY[i] += y;
    }
    p.nSymbol = view.AddPoly(nPnt_, fpX, fpY);
    double gx = x, gy = y;
    // The label starts from the foot on the wall line and not from the click, so its distance is
    // the same for every fitting on a straight wall.
    view.GetOnPoint(x1_, y1_, x2_, y2_, x, y, gx, gy);
    view.GetAngPos(gx, gy, t + 90, off, lx, ly);
  } else {
    // The band is computed once at the click and then drawn, turned into corners and used for the
    // label. The corners fill fpX and fpY, so the skirting lookup below works the same for both
    // wall shapes.
    FitsArcBand band;
    FitsAdd_GetArcBand(view, nElm_, x, y, fits_.dW, band);
    FitsAdd_DrawArcBand(view, band);
    FitsAdd_ArcBandCorners(view, band, fpX, fpY);
    // On an arc the label follows the tangent at the foot, outside the band.
    FitsAdd_ArcBandLabel(view, band, off, t, lx, ly);
  }
  view.SetTextAngle(t);
  view.SetTextPosition(1);
  p.nLabel = view.AddString(1, lx, ly, FitsAdd_DrawnLabel(fits_));

  // The skirting is noted now, while the footprint is at hand, and deducted when the run is
  // stored.
  if (fits_.nHaba == 1) {
    QString skirting;
    if (Tor_FindHabakiGather(view, fpX, fpY, static_cast<int>(fpX.size()), FitsAdd_RoomOfWall(cWall_), skirting))
      habaki_ << skirting;
  }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  placed_.push_back(p);
  view.ReDraw();
}

// The order matters: all reads come first, so Failed changes no data. The formulas are then
// extended and evaluated on copies, the records are written, and the wall itself is stored last.
clsCmdFitsAddPlane::Store clsCmdFitsAddPlane::storeRun(VertViewIf* Form, cad::CadControl& view) {
  const QString cWall = view.GetGroup(nElm_);
  int32_t nWallElm = 0;
  GatherData wall;
  if (!FitsAdd_ReadItem(view, cWall, nWallElm, wall)) {
    trace("IO_GetGatherData");
    return Store::Failed;
  }
  const QString cRoom = FitsAdd_RoomOfWall(cWall);
  int32_t nRoomElm = 0;
  if (!Com_GetGroupElm(view, cRoom, nRoomElm)) {
    trace("Com_GetGroupElm");
    return Store::Failed;
  }
  Gather_SetElvMode(0);
  RoomData room;
  if (!IO_GetRoomData(Form, nRoomElm, room)) {
    trace("IO_GetRoomData");
    return Store::Failed;
  }
  // Nothing placed: nothing to store or deduct.
  if (placed_.empty()) return Store::Done;

  // A ceiling height under 1 counts as not given. The height then is 3000, and a fitting with
  // nHaba other than 1 is centred at 1500.
  const double ceiling = room.dCeilingHeight < 1 ? kDefaultWallHeight : room.dCeilingHeight;
  const double centreY = fits_.nHaba == 1 ? fits_.dH / 2 : ceiling / 2;
  // The face for every type code; a code outside the table has the plain rectangle.
  const short type = fits_.nType >= 0 && fits_.nType <= 13 ? fits_.nType : 0;
  // From here X_ and Y_ no longer hold the plan symbol, so the caller must end the placing on
  // every result but Failed.
  FitsAdd_GetElevPolygonEx(type, fits_.dW, fits_.dH, fits_.dC, fits_.dD, X_, Y_, nPnt_);

  const QString term = FitsAdd_DeductionTerm(fits_);
  // The helpers work on a list of walls, here with one entry. It receives a copy of the data, and
  // wall keeps the state that was read.
  std::vector<FitsRunWall> walls(1);
  walls[0].cGroup = cWall;
  walls[0].nElm = nWallElm;
  walls[0].data = wall;
  // Every formula stays within its limit, or the run is not stored.
  if (!FitsAdd_ExtendWalls(view, walls, static_cast<int>(placed_.size()), term, habaki_)) return Store::Dropped;
  // When the formulas cannot be applied, the fittings still get their records, but neither the
  // skirtings nor the wall are changed.
  const bool deduct = FitsAdd_EvaluateWalls(view, walls, fits_.cMark);

  FitsData rec;
  rec.nFitsFlag = Tor_GetFitsFlag(Form, rec);
  rec.dArea = vbVal(vbFormat(FitsAdd_GetFitsArea(), QStringLiteral("0.00")));
  rec.cMark = fits_.cMark;
  rec.nWallDetailNum = wall.nDetailNum;
  rec.cLabel = term;
  rec.nPCnt = nPnt_;
  for (const Placed& p : placed_) {
    double fx = 0, fy = 0, d = 0;
    short seg = 0;
    if (!Area_GetRoomPlanPoint(view, cRoom, p.x, p.y, fx, fy, seg, d)) trace("Area_GetRoomPlanPoint");
    // Each pass starts again from the unshifted outline, so offsets do not add up. Points from
    // -450 to 450 become 1550 to 2450 at d = 2000, and 4550 to 5450 for the next fitting at d =
    // 5000.
    rec.dPolyX.assign(X_.begin(), X_.begin() + nPnt_);
    rec.dPolyY.assign(Y_.begin(), Y_.begin() + nPnt_);
    for (short i = 0; i < nPnt_; ++i) {
      rec.dPolyX[i] += d;
      rec.dPolyY[i] += centreY;
    }
    const cad::Element ge = view.GroupElement(p.cGroup);
    if (ge.isNothing() || !IO_SetFitsData(view, ge.ElmNo(), rec)) trace("IO_SetFitsData");
  }

  if (deduct) FitsAdd_DeductSkirtings(view, habaki_, term);
  // The drawing call gets just a group name and an outline index, so it follows the loop that
  // attaches the records to the groups.
  if (FitsAdd_DevViewShown())
    for (const Placed& p : placed_) Tor_DrawFitsElev(p.cGroup, 0);
  if (deduct) FitsAdd_StoreWalls(view, walls);
  if (Form) Form->SetSpreadData();
  return Store::Done;
}

void clsCmdFitsAddPlane::endPlacing(cad::CadControl& view) { FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_); }

void clsCmdFitsAddPlane::dropRun(cad::CadControl& view) {
  // Deleting by group removes symbol and label together.
  for (const Placed& p : placed_) Com_DeleteGroup(view, p.cGroup);
  placed_.clear();
  habaki_.clear();
}

bool clsCmdFitsAddPlane::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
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
        // While candidates are shown, a further click moves on to the next one; its position is
        // ignored and the first pick point is kept.
        if (bMulti_) {
          Sel_SelRotate(view, nElm_, nList_, nCount_);
          return false;
        }
        view.PushAttr();
        Com_InitLayerState(view);
        Com_SetLayer(view, QStringLiteral("Leng"));
        // SelPointWall leaves the list alone for a single hit, so old candidates have to be
        // cleared beforehand.
        nCount_ = 0;
        nList_.clear();
        bMulti_ = SelPointWall(view, dX, dY, nElm_, nList_, nCount_);
        view.PopAttr();
        // Kept for the Enter that confirms a candidate, since that key press is not a pick on the
        // wall.
        dPickX_ = dX;
        dPickY_ = dY;
        if (nCount_ < 1) {
          Beep();
          return false;
        }
        if (bMulti_) return false;
        return chooseWall(Form, view, dX, dY) ? end() : false;
      }
      case kEvtKey:
        if (!enter || !bMulti_) return false;
        // The candidate choice is closed before the dialog opens, and bMulti_ is cleared so that
        // the next click is a fresh pick.
        Sel_SelEnter(view, nElm_, nList_, nCount_);
        bMulti_ = false;
        return chooseWall(Form, view, dPickX_, dPickY_) ? end() : false;
      case kEvtStepBack:
        Beep();
        return false;
      case kEvtCancel:
        if (bMulti_) Sel_SelEnter(view, 0, nList_, nCount_);
        bMulti_ = false;
        view.ClearSelect();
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
      if (s == Store::Failed) return false;
      // The groups are removed before the placing ends, and cmdEndChange is skipped because the
      // run left no change.
      if (s == Store::Dropped) dropRun(view);
      endPlacing(view);
      if (s == Store::Done) cmdEndChange();
      return end();
    }
    case kEvtStepBack: {
      // Stepping back keeps the run: it is stored as with Enter, but the command returns to the
      // wall pick. The lists are then emptied so that the same fittings are not deducted again
      // with the next wall.
      if (!placed_.empty()) {
        const Store s = storeRun(Form, view);
        if (s == Store::Failed) return false;
        if (s == Store::Dropped) dropRun(view);
      }
      endPlacing(view);
      cmdEndChange();
      placed_.clear();
      habaki_.clear();
      nPhase_ = 0;
      return false;
    }
    case kEvtCancel:
      // The drag figure is deleted here and its number zeroed, so endPlacing is not given an
      // element that is already gone.
      if (nDrag_ > 0) view.Delete(1, nDrag_);
      nDrag_ = 0;
      dropRun(view);
      endPlacing(view);
      return end();
    default:
      return false;
  }
}

}  // namespace qdmx
