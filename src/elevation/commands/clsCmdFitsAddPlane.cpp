#include "elevation/commands/clsCmdFitsAddPlane.h"

#include <algorithm>
#include <cmath>
#include <map>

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
constexpr int kTypeArc = 4;
constexpr double kDefaultWallHeight = 3000;

const QString kPromptWall = QStringLiteral("建具を配置する壁面を選択して下さい　　ESC:配置終了");
const QString kPromptPlace = QStringLiteral("建具を配置してください、複数配置できます。Enterで終了します。");
const QString kPromptDialog =
    QStringLiteral("配置する建具/開口部を選択・設定してください、個数も同時に指定できます。");

void trace(const char* callee) {
  Com_TraceError(QStringLiteral("clsCmdFitsAddPlane Eventaction ") + QString::fromLatin1(callee) +
                 QStringLiteral(" FuncFail"));
}

cad::CadControl* plan() { return ctx().CBView; }

bool devViewShown() { return Tor_GetViewMode() < 0 && ctx().CB; }

// The room of a wall item: _R12 for _R12_L3 (R12_L3 gives _R12 too).
QString roomOfWall(const QString& cWall) {
  const QStringList parts = cWall.split(u'_');
  return QStringLiteral("_") + (cWall.startsWith(u'_') ? parts.value(1) : parts.value(0));
}

// The record of a take-off item in a view; false when the group or record is missing.
bool readItem(cad::CadDocument& view, const QString& cGroup, int32_t& nElm, GatherData& d) {
  const cad::Element ge = view.GroupElement(cGroup);
  if (ge.isNothing()) return false;
  nElm = ge.ElmNo();
  return IO_GetGatherData(view, nElm, d);
}

// While the development view is shown, an item drawn there gets the plan's record too.
void writeTwin(const QString& cGroup, const GatherData& d) {
  if (!devViewShown()) return;
  const cad::Element ge = ctx().CB->GroupElement(cGroup);
  if (!ge.isNothing()) IO_SetGatherData(*ctx().CB, ge.ElmNo(), d);
}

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

bool clsCmdFitsAddPlane::SelPointWall(cad::CadControl& view, double x, double y, int32_t& nElm,
                                      std::vector<int32_t>& nList, int& nCount) {
  view.ClearElementMask();
  view.SetElementMask(1, 2, {kTypeArc, kTypeLine});
  view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Leng")))});
  Sel_SetMode(view, 0, x, y, x, y);
  view.MaskedSelect(false, x, y, x, y);
  view.ClearElementMask();
  Sel_RestoreMode(view);

  const cad::SelectList sel = view.SelectElements();
  std::vector<int32_t> picked;
  for (int i = 0; i < sel.Count(); ++i) picked.push_back(sel.ElmNo(i));
  std::vector<int32_t> walls;
  for (const int32_t e : picked) {
    const QString g = view.GetGroup(e);
    int32_t nGroupElm = 0;
    GatherData d;
    const bool wall = !g.isEmpty() && g.split(u'_').last().startsWith(u'L') && readItem(view, g, nGroupElm, d) &&
                      Gather_IsPartKindE(d.cPartsCode);
    if (wall)
      walls.push_back(e);
    else
      view.AddCandidate(e);
  }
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
  return pv ? qdmx::FitsAdd_GetFitsArea(fits_, *pv, cWall_) : qdmx::FitsAdd_GetFitsArea(fits_, 0.0);
}

bool clsCmdFitsAddPlane::chooseWall(VertViewIf* Form, cad::CadControl& view, double x, double y) {
  cWall_ = view.GetGroup(nElm_);
  const cad::Element elm = view.DrawElement(nElm_);
  bLine_ = !elm.isNothing() && elm.Type() == kTypeLine;
  dAngle_ = 0;
  x1_ = y1_ = x2_ = y2_ = 0;
  if (bLine_) {
    view.GetLineData(nElm_, x1_, y1_, x2_, y2_);
    dAngle_ = view.GetVectAngle(x2_ - x1_, y2_ - y1_);
  }
  view.ClearSelect();

  frmCmdAddFits dlg(Form ? Form->widget() : nullptr);
  Cmd_SetMessage(kPromptDialog);
  ShowModal(&dlg);
  fits_ = FitsAdd_ChoiceFromDialog(dlg);
  if (fits_.cMark.isEmpty()) return true;

  if (bLine_) {
    double fx = x, fy = y;
    view.GetOnPointElm(nElm_, x, y, fx, fy);
    view.SetAngleInfo(fx, fy, dAngle_, 180);
    view.SetAngleMode(true);
    Cmd_AngleHoldOn();
    bAngleHeld_ = true;
  }
  FitsAdd_GetPlanSymbol(view, fits_.dW, bLine_ ? dAngle_ : 0, 0, 0, X_, Y_, nPnt_);
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Fits"));
  Com_SetElmAttr(view, kPartFits);
  nDrag_ = view.AddPoly(nPnt_, X_, Y_);
  view.PopAttr();
  if (nDrag_ < 1 || !view.SetDrag(1, {nDrag_}, 0, 0, 0, 1, false)) {
    trace("SetDrag");
    endPlacing(view);
    return false;
  }
  view.SetVisible(nDrag_, false);
  view.ReDraw();
  Cmd_SetMessage(kPromptPlace);
  nPhase_ = 1;
  return false;
}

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
  view.GetAngPos(x, y, dir, fits_.dW / 2, ax, ay);
  view.GetAngPos(x, y, dir + 180, fits_.dW / 2, bx, by);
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
    view.GetOnPoint(x1_, y1_, x2_, y2_, x, y, gx, gy);
    view.GetAngPos(gx, gy, t + 90, off, lx, ly);
  } else {
    FitsArcBand band;
    FitsAdd_GetArcBand(view, nElm_, x, y, fits_.dW, band);
    FitsAdd_DrawArcBand(view, band);
    FitsAdd_ArcBandCorners(view, band, fpX, fpY);
    // On an arc the label follows the tangent at the foot, outside the band.
    const double radial = view.GetVectAngle(band.footX - band.cx, band.footY - band.cy);
    t = FitsAdd_LabelAngle(std::fmod(radial + 90, 360.0));
    view.GetAngPos(band.cx, band.cy, radial, band.r + off, lx, ly);
  }
  view.SetTextAngle(t);
  view.SetTextPosition(1);
  p.nLabel = view.AddString(1, lx, ly, FitsAdd_DrawnLabel(fits_));

  if (fits_.nHaba == 1) {
    QString skirting;
    if (Tor_FindHabakiGather(view, fpX, fpY, static_cast<int>(fpX.size()), roomOfWall(cWall_), skirting))
      habaki_ << skirting;
  }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  placed_.push_back(p);
  view.ReDraw();
}

clsCmdFitsAddPlane::Store clsCmdFitsAddPlane::storeRun(VertViewIf* Form, cad::CadControl& view) {
  const QString cWall = view.GetGroup(nElm_);
  int32_t nWallElm = 0;
  GatherData wall;
  if (!readItem(view, cWall, nWallElm, wall)) {
    trace("IO_GetGatherData");
    return Store::Failed;
  }
  const QString cRoom = roomOfWall(cWall);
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

  const double ceiling = room.dCeilingHeight < 1 ? kDefaultWallHeight : room.dCeilingHeight;
  const double centreY = fits_.nHaba == 1 ? fits_.dH / 2 : ceiling / 2;
  // The face for every type code; a code outside the table has the plain rectangle.
  const short type = fits_.nType >= 0 && fits_.nType <= 13 ? fits_.nType : 0;
  FitsAdd_GetElevPolygonEx(type, fits_.dW, fits_.dH, fits_.dC, fits_.dD, X_, Y_, nPnt_);

  const QString term = FitsAdd_DeductionTerm(fits_);
  QString formula = wall.cAreaFormula;
  for (size_t i = 0; i < placed_.size(); ++i) formula += QStringLiteral("-") + term;

  // Every formula stays within its limit, or the run is not stored.
  GatherData probe = wall;
  probe.cAreaFormula = formula;
  if (!Gather_CheckRecordRoom(probe)) return Store::Dropped;
  std::map<QString, int> perSkirting;
  for (const QString& s : habaki_) ++perSkirting[s];
  for (const auto& [name, n] : perSkirting) {
    int32_t e = 0;
    GatherData d;
    if (!readItem(view, name, e, d)) continue;
    for (int i = 0; i < n; ++i) d.cLengFormula += QStringLiteral("-") + term;
    if (!Gather_CheckRecordRoom(d)) return Store::Dropped;
  }

  double value = 0;
  const bool deduct = Calc_GetCalcValue(&view, formula, 0, kCalcArea, value);
  if (!deduct) MsgBox(QStringLiteral("建具記号を計算できません：") + fits_.cMark);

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
    rec.dPolyX.assign(X_.begin(), X_.begin() + nPnt_);
    rec.dPolyY.assign(Y_.begin(), Y_.begin() + nPnt_);
    for (short i = 0; i < nPnt_; ++i) {
      rec.dPolyX[i] += d;
      rec.dPolyY[i] += centreY;
    }
    const cad::Element ge = view.GroupElement(p.cGroup);
    if (ge.isNothing() || !IO_SetFitsData(view, ge.ElmNo(), rec)) trace("IO_SetFitsData");
  }

  if (deduct) {
    Tor_AddFitsToHabaki(view, habaki_, static_cast<int>(habaki_.size()), term);
    for (const auto& [name, n] : perSkirting) {
      (void)n;
      int32_t e = 0;
      GatherData d;
      if (readItem(view, name, e, d)) writeTwin(name, d);
    }
  }
  if (devViewShown())
    for (const Placed& p : placed_) Tor_DrawFitsElev(p.cGroup, 0);
  if (deduct) {
    wall.cAreaFormula = formula;
    wall.dArea = Com_RoundByPrecision(value, VMP_SYSTEM_DEC_AREA);
    if (!IO_SetGatherData(view, nWallElm, wall)) trace("IO_SetGatherData");
    writeTwin(cWall, wall);
  }
  if (Form) Form->SetSpreadData();
  return Store::Done;
}

void clsCmdFitsAddPlane::endPlacing(cad::CadControl& view) {
  if (nDrag_ > 0) view.Delete(1, nDrag_);
  nDrag_ = 0;
  view.SetAngleMode(false);
  if (bAngleHeld_) Cmd_AngleHoldOff();
  bAngleHeld_ = false;
  view.ResetDrag();
  view.ClearSelect();
  view.ReDraw();
}

void clsCmdFitsAddPlane::dropRun(cad::CadControl& view) {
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
        if (bMulti_) {
          Sel_SelRotate(view, nElm_, nList_, nCount_);
          return false;
        }
        view.PushAttr();
        Com_InitLayerState(view);
        Com_SetLayer(view, QStringLiteral("Leng"));
        nCount_ = 0;
        nList_.clear();
        bMulti_ = SelPointWall(view, dX, dY, nElm_, nList_, nCount_);
        view.PopAttr();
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
      if (s == Store::Dropped) dropRun(view);
      endPlacing(view);
      if (s == Store::Done) cmdEndChange();
      return end();
    }
    case kEvtStepBack: {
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
