/*
 * Places fittings on a wall face in two phases and books them against the wall at the end of a
 * run. In phase 0 SelPointWall finds the wall and chooseWall asks for the fitting, builds its
 * outline around (0, 0) in X_ and Y_ and starts the drag. In phase 1 each left click runs
 * placeOne, which draws a shifted copy and notes it in placed_. storeRun then writes the records
 * and the deductions in one go, while dropRun deletes the drawn groups. The clicks work in the
 * view that view() returns, but the wall record is read from and written to CBView.
 */
#include "elevation/commands/fits_elev_placement.h"

#include <algorithm>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "elevation/tor_fits_elev.h"
#include "elevation/tor_fits_habaki.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr int kTypeHatch = 15;
constexpr double kFloorLine = 1;  // points at or below this height lie on the floor line

const QString kPromptWall = QStringLiteral("建具を配置する壁面を選択して下さい");
const QString kPromptPlace = QStringLiteral("建具を配置してください、複数配置できます。Enterで終了します。");

}  // namespace

FitsElevPlacement::FitsElevPlacement(bool bDevView, const char* cName) : bDev_(bDevView), cName_(cName) {
  bInterrupt = false;
  bContinue = true;
}

FitsElevPlacement::~FitsElevPlacement() {
  Cmd_SetMouseEvent(0);
  // The angle hold is given back only if this command took it, and also when the view no longer
  // exists.
  if (bAngleHeld_) {
    if (cad::CadControl* pv = view()) pv->SetAngleMode(false);
    Cmd_AngleHoldOff();
  }
}

cad::CadControl* FitsElevPlacement::view() const { return bDev_ ? ctx().CB : ctx().CBView; }

void FitsElevPlacement::trace(const char* callee) const {
  Com_TraceError(QString::fromLatin1(cName_) + QStringLiteral(" Eventaction ") + QString::fromLatin1(callee) +
                 QStringLiteral(" FuncFail"));
}

bool FitsElevPlacement::Execute(VertViewIf*) {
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

// Selects the hatches on layer "Area" under the point and keeps those that are walls: the last
// part of the group name must begin with the right letter and the group's record must be of part
// kind E. The others are marked as candidates. Since False covers both one wall and none, the
// caller has to look at nCount. nList is filled only when several walls are found.
bool FitsElevPlacement::SelPointWall(cad::CadControl& view, double x, double y, int32_t& nElm,
                                     std::vector<int32_t>& nList, int& nCount) {
  view.ClearElementMask();
  view.SetElementMask(1, 1, {kTypeHatch});
  view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Area")))});
  Sel_SetMode(view, 0, x, y, x, y);
  Sel_SelectArea(view, 1, false, x, y, x, y);
  view.ClearElementMask();
  Sel_RestoreMode(view);

  const cad::SelectList sel = view.SelectElements();
  std::vector<int32_t> picked;
  for (int i = 0; i < sel.Count(); ++i)
    if (!view.isCandidate(sel.ElmNo(i))) picked.push_back(sel.ElmNo(i));
  // With the group "_R1_L3" the last part is "L3", which passes in the development view and fails
  // in an elevation drawing.
  const QChar kind = bDev_ ? u'L' : u'A';
  std::vector<int32_t> walls;
  for (const int32_t e : picked) {
    const QString g = view.GetGroup(e);
    bool wall = false;
    if (g.isEmpty()) {
      // An ungrouped hatch stays in an elevation drawing (and then places nothing).
      wall = !bDev_;
    } else {
      int32_t nGroupElm = 0;
      GatherData d;
      wall = g.split(u'_').last().startsWith(kind) && FitsAdd_ReadItem(view, g, nGroupElm, d) &&
             Gather_IsPartKindE(d.cPartsCode);
    }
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

// True means that the dialog gave no mark and the command must end. False covers both a started
// drag (phase 1) and a failed one, after which phase 0 goes on and another wall can be picked.
bool FitsElevPlacement::chooseWall(VertViewIf* Form, cad::CadControl& view) {
  cWall_ = view.GetGroup(nElm_);
  view.ClearSelect();

  fits_ = FitsAdd_AskChoice(Form ? Form->widget() : nullptr, true);
  if (fits_.cMark.isEmpty()) return true;

  // In the strip a fitting on the floor slides along it: its centre on a
  // level line half its height up (a circle's radius up).
  if (bDev_ && fits_.nHaba == 1) {
    // A fitting 2000 high gets its centre line at 1000, so its lower edge runs along height 0. For
    // type 13 dW is the radius, so 600 puts the centre at 600.
    view.SetAngleInfo(0, fits_.nType == 13 ? fits_.dW : fits_.dH / 2, 0, 180);
    view.SetAngleMode(true);
    Cmd_AngleHoldOn();
    bAngleHeld_ = true;
  }
  // A code outside the table is drawn and stored as the plain rectangle.
  const short type = fits_.nType >= 0 && fits_.nType <= 13 ? fits_.nType : 0;
  // The outline builder leaves X_, Y_ and nPnt_ untouched for a type it doesn't know, so an
  // earlier outline would remain without the fallback to 0 above.
  FitsAdd_GetElevPolygonEx(type, fits_.dW, fits_.dH, fits_.dC, fits_.dD, X_, Y_, nPnt_);
  if (!FitsAdd_StartDrag(view, X_, Y_, nPnt_, nDrag_)) {
    trace("SetDrag");
    FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
    return false;
  }
  Cmd_SetMessage(kPromptPlace);
  nPhase_ = 1;
  return false;
}

// Selects the "Area" figures in the box with drawing locked and looks for one whose group is
// cWall_. The selection is cleared before and after, and the mode and attributes are restored, so
// the running placement keeps its state.
bool FitsElevPlacement::boxTouchesWall(cad::CadControl& view, double x1, double y1, double x2, double y2) {
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Area"));
  view.ClearSelect();
  view.SetDrawLock(true);
  Sel_SetMode(view, 0, x1, y1, x2, y2);
  Sel_SelectArea(view, 0, false, x1, y1, x2, y2);
  Sel_RestoreMode(view);
  bool touches = false;
  const cad::SelectList sel = view.SelectElements();
  for (int i = 0; i < sel.Count() && !touches; ++i) touches = view.GetGroup(sel.ElmNo(i)) == cWall_;
  view.ClearSelect();
  view.SetDrawLock(false);
  view.PopAttr();
  return touches;
}

// Shifts the outline to the click, checks that it lies on the wall, then draws it as a new group.
// A refused click only shows a message, and the run goes on. No record is written here; that waits
// for storeRun.
void FitsElevPlacement::placeOne(VertViewIf* Form, cad::CadControl& view, double x, double y) {
  short nWall = 0;
  double sx[5] = {0, 0, 0, 0, 0}, sy[5] = {0, 0, 0, 0, 0};
  bool strip = false;
  if (bDev_) {
    cWall_ = view.GetGroup(nElm_);
    strip = Form && Form->GetWallArea(x, 0, nWall, sx, sy);
  } else if (cWall_.isEmpty()) {
    // An ungrouped hatch has an empty group name, which in boxTouchesWall would match any other
    // ungrouped figure.
    return;
  }
  std::vector<double> mx = X_, my = Y_;
  for (size_t i = 0; i < mx.size(); ++i) {
    mx[i] += x;
    my[i] += y;
  }
  const auto [x1, x2] = std::minmax_element(mx.begin(), mx.end());
  const auto [y1, y2] = std::minmax_element(my.begin(), my.end());
  // The emptiness test must come first, since the iterators of an empty outline can't be
  // dereferenced.
  if (mx.empty() || !boxTouchesWall(view, *x1, *y1, *x2, *y2)) {
    MsgBox(QStringLiteral("指定された壁の上に建具を配置してください"));
    Com_SetFocusView();
    return;
  }
  if (bDev_) {
    // Beyond the last wall there is no strip: nothing above the floor fits.
    const std::vector<double> SX(sx, sx + 5), SY(sy, sy + 5);
    bool inside = strip;
    // Only corners above the floor line are tested. A fitting 2000 high centred at 1000 has its
    // lower corners at 0, on the edge of the strip, and these are skipped; the upper ones at 2000
    // must lie inside.
    for (size_t i = 0; i < mx.size() && inside; ++i)
      if (my[i] > kFloorLine) inside = view.PointInPoly(mx[i], my[i], 5, SX, SY);
    if (!inside) {
      MsgBox(QStringLiteral("壁の上に建具を配置してください"));
      Com_SetFocusView();
      return;
    }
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
  // The name is fetched before anything is drawn, so a failure leaves no loose figures behind.
  if (!Tor_GetNewGroupName(&view, kGroupFits, cWall_, 0, p.cGroup)) {
    trace("Tor_GetNewGroupName");
    view.PopAttr();
    return;
  }
  view.SetCurrentGroup(p.cGroup);
  const int n = static_cast<int>(mx.size());
  p.nPaint = view.AddPaintPoly(n, mx, my, view.ColorPallet(0));
  p.nPoly = view.AddPoly(n, mx, my);
  p.nLabel = view.AddString(1, x, y, FitsAdd_DrawnLabel(fits_));
  // A fitting on the floor may interrupt a skirting. The name is added once per fitting, repeats
  // included, because the deduction counts them.
  if (bDev_ && fits_.nHaba == 1) {
    QString skirting;
    if (Tor_FindHabakiGather(view, mx, my, n, FitsAdd_RoomOfWall(cWall_), skirting)) habaki_ << skirting;
  }
  // Without this reset, figures drawn later would join the fitting's group.
  view.SetCurrentGroup(QString());
  view.PopAttr();
  placed_.push_back(p);
  view.ReDraw();
}

// Failed means that the wall's record could not be reached and the run stays open. Dropped means
// that the longer formulas don't fit their records, and the caller must delete the drawn fittings.
// Done lets the run end.
FitsElevPlacement::Store FitsElevPlacement::storeRun(VertViewIf* Form, cad::CadControl& view) {
  // Nothing placed (an ungrouped hatch of an elevation drawing places
  // nothing): nothing to store, and Enter still ends the run.
  if (placed_.empty()) return Store::Done;
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return Store::Failed;
  // The plan holds the wall's record (the strip's is its copy).
  cad::CadControl& plan = *pv;
  if (bDev_) cWall_ = view.GetGroup(nElm_);
  std::vector<FitsRunWall> walls(1);
  walls[0].cGroup = cWall_;
  if (!FitsAdd_ReadItem(plan, cWall_, walls[0].nElm, walls[0].data)) {
    trace("IO_GetGatherData");
    return Store::Failed;
  }

  const QString term = FitsAdd_DeductionTerm(fits_);
  // This check comes before the first write, so a refusal leaves the records as they were.
  if (!FitsAdd_ExtendWalls(plan, walls, static_cast<int>(placed_.size()), term, habaki_)) return Store::Dropped;

  FitsData rec;
  rec.nFitsFlag = Tor_GetFitsFlag(Form, rec);
  // The area is rounded to two decimals by way of its text form.
  rec.dArea = vbVal(vbFormat(FitsAdd_GetFitsArea(fits_, plan, cWall_), QStringLiteral("0.00")));
  rec.cMark = fits_.cMark;
  rec.nWallDetailNum = walls[0].data.nDetailNum;
  rec.cLabel = term;
  // Only the development view stores the outline; with a count of 0 the loop below adds no points.
  rec.nPCnt = bDev_ ? nPnt_ : 0;
  QStringList names;
  for (const Placed& p : placed_) {
    rec.dPolyX.clear();
    rec.dPolyY.clear();
    for (short i = 0; i < rec.nPCnt; ++i) {
      rec.dPolyX.push_back(X_[i] + p.x);
      rec.dPolyY.push_back(Y_[i] + p.y);
    }
    const cad::Element ge = view.GroupElement(p.cGroup);
    if (ge.isNothing() || !IO_SetFitsData(view, ge.ElmNo(), rec)) trace("IO_SetFitsData");
    names << p.cGroup;
  }
  FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
  // The walls and skirtings are written only if every wall formula can be calculated.
  const bool deduct = FitsAdd_EvaluateWalls(plan, walls, fits_.cMark);
  if (bDev_) {
    if (deduct) FitsAdd_DeductSkirtings(plan, habaki_, term);
    Tor_ConvElevToPlaneFitsLine(names, static_cast<int>(names.size()));
  }
  if (deduct) FitsAdd_StoreWalls(plan, walls);
  if (Form) Form->SetSpreadData();
  return Store::Done;
}

// Removes the figures of the current run by their group names. The dragged outline isn't in
// placed_ and is left to FitsAdd_EndPlacing.
void FitsElevPlacement::dropRun(cad::CadControl& view) {
  for (const Placed& p : placed_) Com_DeleteGroup(view, p.cGroup);
  placed_.clear();
  habaki_.clear();
}

// Returns True when the command has ended. Phase 0 handles the wall pick and its candidate choice,
// phase 1 the placing.
bool FitsElevPlacement::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                    short nButton, double dX, double dY) {
  cad::CadControl* pv = view();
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
          // During the candidate choice a left click goes on to the next wall instead of picking
          // again; Enter confirms.
          Sel_SelRotate(view, nElm_, nList_, nCount_);
          return false;
        }
        view.PushAttr();
        Com_InitLayerState(view);
        Com_SetLayer(view, QStringLiteral("Area"));
        nCount_ = 0;
        nList_.clear();
        bMulti_ = SelPointWall(view, dX, dY, nElm_, nList_, nCount_);
        view.PopAttr();
        if (nCount_ < 1) {
          Beep();
          return false;
        }
        if (bMulti_) return false;
        return chooseWall(Form, view) ? end() : false;
      }
      case kEvtKey:
        if (!enter || !bMulti_) return false;
        Sel_SelEnter(view, nElm_, nList_, nCount_);
        bMulti_ = false;
        return chooseWall(Form, view) ? end() : false;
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
      if (nButton == 1) placeOne(Form, view, dX, dY);
      return false;
    case kEvtKey: {
      if (!enter) return false;
      const Store s = storeRun(Form, view);
      // The placed fittings and the drag stay, so the user can press Enter again or cancel.
      if (s == Store::Failed) return false;
      if (s == Store::Dropped) dropRun(view);
      // storeRun ends the drag itself only after writing records; an empty or dropped run still
      // needs this. A second call does no harm, because the first one zeroes nDrag_ and
      // bAngleHeld_.
      FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
      if (s == Store::Done) cmdEndChange();
      return end();
    }
    case kEvtStepBack: {
      if (!placed_.empty()) {
        const Store s = storeRun(Form, view);
        if (s == Store::Failed) return false;
        if (s == Store::Dropped) dropRun(view);
      }
      FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
      cmdEndChange();
      // The stored fittings now belong to the drawing. Forgetting them here keeps a later cancel
      // from deleting them.
      placed_.clear();
      habaki_.clear();
      nPhase_ = 0;
      if (!bDev_) Cmd_SetMessage(kPromptWall);
      return false;
    }
    case kEvtCancel:
      dropRun(view);
      FitsAdd_EndPlacing(view, nDrag_, bAngleHeld_);
      return end();
    default:
      return false;
  }
}

}  // namespace qdmx
