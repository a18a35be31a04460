/*
 * Places openings on a floor or ceiling take-off and deducts them from its area formula.
 * Eventaction drives two phases: phase 0 picks the take-off and shows the dialog, and phase 1
 * places openings by entered size, by two rectangle corners or by a row of points. makeOne draws
 * each opening in its own group and notes it in run_. finish later writes the records for the
 * whole run and changes the take-off's formula once, while a cancel deletes the groups in run_
 * instead.
 */
#include "elevation/commands/clsCmdApertureAdd.h"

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
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "elevation/attr_scope.h"
#include "elevation/fits_add.h"
#include "elevation/frm_cmd_add_aperture.h"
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
constexpr int kTypeHatch = 15;
constexpr int kRubberRect = 7;
constexpr int kRubberPoly = 8;
// Used in drawing units, both as the least side of a rectangle and as the gap below which a row of
// points counts as closed.
constexpr double kCloseTolerance = 0.1;

const QString kPromptPick = QStringLiteral("開口部を配置する床/天井を選択して下さい");
const QString kPromptDialog = QStringLiteral("配置する開口部を設定してください。");
const QString kPromptNumeric = QStringLiteral("開口部を配置してください、複数配置できます。Enterで終了します。");
const QString kPromptRect = QStringLiteral("開口部を作成する領域を指定して下さい。");
const QString kPromptPoints = QStringLiteral("開口部を作成する点列を指定して下さい。");
const QString kOutside = QStringLiteral("床/天井の上に開口を配置してください");

void trace(const char* callee) {
  Com_TraceError(QStringLiteral("clsCmdApertureAdd Eventaction ") + QString::fromLatin1(callee) +
                 QStringLiteral(" FuncFail"));
}

cad::CadControl* plan() { return ctx().CBView; }

// The record of a take-off item; false when the group or its record is missing.
bool readItem(cad::CadDocument& view, const QString& cGroup, int32_t& nElm, GatherData& d) {
  // nElm comes back as the element that carries the record, so finish can write the changed record
  // to the same place.
  if (!Com_GetGroupElm(view, cGroup, nElm)) return false;
  return IO_GetGatherData(view, nElm, d);
}

// The opening's size as the fitting labels take it ("0.90*2.00").
QString rectLabel(double dW, double dH) {
  FitsChoice f;
  f.cMark = kFitsOpenMark;
  f.dW = dW;
  f.dH = dH;
  // One piece only, because finish appends the term once for each opening placed.
  f.nCount = 1;
  return FitsAdd_DeductionTerm(f);
}

// The pieces joined to a take-off after its first one: each numbers its
// lines and arcs from 1 again, in the order they were added to the group.
// The first piece (the outline the outline reader gives) is left out.
std::vector<std::vector<int32_t>> furtherPieces(cad::CadDocument& view, const QString& cGroup,
                                                const std::vector<int32_t>& first) {
  std::vector<std::vector<int32_t>> pieces;
  std::vector<int32_t> cur;
  const cad::ElementList m = view.GroupElements(cGroup);
  for (int i = 0; i < m.Count(); ++i) {
    const cad::Element e = m.Item(i);
    if (e.Type() != kTypeLine && e.Type() != kTypeArc) continue;
    const int order = e.GetUserAreaInt(kOutlineOrderOffset);
    // A new 1 closes the piece being gathered: orders 1 2 3 4 1 2 3 give one piece of four
    // elements and one of three.
    if (order == 1 && !cur.empty()) {
      pieces.push_back(cur);
      cur.clear();
    }
    // Only the number that comes next is taken, so a line or arc with an unrelated value, such as
    // 0, does not break the piece.
    if (order == static_cast<int>(cur.size()) + 1) cur.push_back(e.ElmNo());
  }
  if (!cur.empty()) pieces.push_back(cur);
  // A piece needs at least two elements to enclose anything, and the first outline is dropped
  // because inside tests it separately.
  std::erase_if(pieces, [&](const std::vector<int32_t>& p) { return p.size() < 2 || p == first; });
  return pieces;
}

}  // namespace

// The rectangle is centred on the origin so that a clicked position can simply be added, and its
// first corner is repeated to close it. A 900 by 2000 opening runs from -450 to 450 and from -1000
// to 1000.
void Aperture_GetRectPolygon(double dW, double dH, std::vector<double>& X, std::vector<double>& Y,
                             short& nCount) {
  X = {-dW / 2, -dW / 2, dW / 2, dW / 2, -dW / 2};
  Y = {-dH / 2, dH / 2, dH / 2, -dH / 2, -dH / 2};
  nCount = 5;
}

// Each side is divided by 1000 before multiplying: 900 by 2000 gives 0.9 * 2 = 1.8.
double Aperture_GetArea(double dW, double dH) { return dW / 1000 * (dH / 1000); }

clsCmdApertureAdd::clsCmdApertureAdd() {
  bInterrupt = false;
  bContinue = true;
}

// Mouse events are turned off here as well, so they do not stay on when the command is dropped in
// the middle.
clsCmdApertureAdd::~clsCmdApertureAdd() { Cmd_SetMouseEvent(0); }

bool clsCmdApertureAdd::Execute(VertViewIf*) {
  Cmd_SetMessage(kPromptPick);
  Cmd_SetMouseEvent(1);
  bMulti_ = false;
  nSelAry_.clear();
  nSelCnt_ = 0;
  run_.clear();
  nPhase_ = 0;
  return false;
}

// True means that several take-offs lie under the point and the user still has to choose. False
// covers both none and exactly one, so the caller must look at nSelCnt too; nSelElm is set only
// when something was found.
bool clsCmdApertureAdd::SelPointFloor(cad::CadControl& view, double x, double y, int32_t& nSelElm,
                                      std::vector<int32_t>& nSelAry, int& nSelCnt) {
  std::vector<int32_t> found;
  {
    // The inner block ends the scope, and with it the changed layer and attributes, before the
    // multiple selection starts.
    AttrScope attr(view);
    Com_InitLayerState(view);
    Com_SetLayer(view, QStringLiteral("Area"));
    view.ClearElementMask();
    // Two masks narrow the pick to hatches on layer "Area"; they are cleared right after the
    // selection so that later picks are not limited by them.
    view.SetElementMask(1, 1, {kTypeHatch});
    view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Area")))});
    Sel_SetMode(view, 0, x, y, x, y);
    Sel_SelectArea(view, 1, false, x, y, x, y);
    view.ClearElementMask();
    Sel_RestoreMode(view);

    const cad::SelectList sel = view.SelectElements();
    // Copied out first, so the loop does not walk the selection list while it calls AddCandidate.
    std::vector<int32_t> picked;
    for (int i = 0; i < sel.Count(); ++i) picked.push_back(sel.ElmNo(i));
    for (const int32_t e : picked) {
      const QString g = view.GetGroup(e);
      int32_t nGroupElm = 0;
      GatherData d;
      // An area take-off ("_A" last) of a floor or ceiling part.
      const bool floor = !g.isEmpty() && g.split(u'_').last().startsWith(u'A') && readItem(view, g, nGroupElm, d) &&
                         (Gather_IsPartKindI(d.cPartsCode) || Gather_IsPartKindJ(d.cPartsCode));
      if (floor)
        found.push_back(e);
      else
        view.AddCandidate(e);
    }
  }
  nSelCnt = static_cast<int>(found.size());
  if (found.empty()) return false;
  nSelElm = found.front();
  if (found.size() == 1) return false;
  nSelAry = found;
  view.ClearSelect();
  Sel_SelMulti(view, nSelElm, nSelAry, nSelCnt);
  return true;
}

// Remembers the take-off's group for the later checks and records, then asks for the opening. True
// ends the command after a cancelled dialog; false leaves it running, whether or not placing could
// start.
bool clsCmdApertureAdd::chooseTakeoff(VertViewIf* Form, cad::CadControl& view) {
  cGroup_ = view.GetGroup(nSelElm_);
  view.ClearSelect();
  Cmd_SetMessage(kPromptDialog);
  frmCmdAddAperture dlg(Form ? Form->widget() : nullptr);
  ShowModal(&dlg);
  if (!dlg.gbOK) {
    Cmd_SetMouseEvent(0);
    view.ClearSelect();
    return true;
  }
  nOpeMode_ = dlg.gnOpeMode;
  cMark_ = dlg.gcMark;
  X_.clear();
  Y_.clear();
  // Rectangle and point modes build their shape from clicks, so they enter phase 1 with X_ and Y_
  // empty. That emptiness later tells the first click from the following ones.
  if (nOpeMode_ != frmCmdAddAperture::kNumeric) {
    Cmd_SetMessage(nOpeMode_ == frmCmdAddAperture::kPoints ? kPromptPoints : kPromptRect);
    nPhase_ = 1;
    return false;
  }

  dW_ = dlg.gdW;
  dH_ = dlg.gdH;
  nCount_ = dlg.gnCount;
  short n = 0;
  Aperture_GetRectPolygon(dW_, dH_, X_, Y_, n);
  {
    AttrScope attr(view);
    Com_InitLayerState(view);
    Com_SetLayer(view, QStringLiteral("Fits"));
    Com_SetElmAttr(view, kPartFits);
    // A temporary polygon that serves only as the shape to drag. endPlacing deletes it, so every
    // way out of placing has to go through there.
    nDrag_ = view.AddPoly(n, X_, Y_);
  }
  // The phase is still 0 on this path, so the next click picks a take-off again.
  if (nDrag_ < 1 || !view.SetDrag(1, {nDrag_}, 0, 0, 0, 1, false)) {
    trace("SetDrag");
    endPlacing(view);
    return false;
  }
  view.SetVisible(nDrag_, false);
  view.ReDraw();
  Cmd_SetMessage(kPromptNumeric);
  nPhase_ = 1;
  return false;
}

// Tests the given points only, not the edges between them. Each point must lie in the first
// outline or in one of the further pieces, and the first that does not gives No. Unknown means
// that the outline could not be read, and callers treat it differently from No.
clsCmdApertureAdd::Inside clsCmdApertureAdd::inside(cad::CadControl& view, const std::vector<double>& X,
                                                    const std::vector<double>& Y, double dx, double dy,
                                                    bool bFloorException) {
  std::vector<int32_t> outline;
  short n = 0;
  if (!Area_GetLineElm(view, cGroup_, outline, n)) return Inside::Unknown;
  const std::vector<std::vector<int32_t>> pieces = furtherPieces(view, cGroup_, outline);
  // On an elevation drawing the floor line itself bounds the take-off from below.
  const bool exception = bFloorException && Tor_GetViewMode() == 1;
  for (size_t i = 0; i < X.size() && i < Y.size(); ++i) {
    const double x = X[i] + dx, y = Y[i] + dy;
    if (view.PointInElm(x, y, n, outline)) continue;
    bool onPiece = false;
    for (const std::vector<int32_t>& p : pieces)
      if (view.PointInElm(x, y, static_cast<int>(p.size()), p)) onPiece = true;
    if (onPiece) continue;
    // With the exception in force, a point at y 1 or lower passes even though it lies outside
    // every piece.
    if (exception && y <= 1) continue;
    return Inside::No;
  }
  return Inside::Yes;
}

void clsCmdApertureAdd::refuseOutside() {
  MsgBox(kOutside);
  Com_SetFocusView();
}

// In point mode the label is the area with two decimals, for example "4.50"; otherwise it is the
// size. finish uses the same text as the term deducted in the formula, so it has to stay something
// the formula reader can calculate.
QString clsCmdApertureAdd::label() const {
  if (nOpeMode_ == frmCmdAddAperture::kPoints) return vbFormat(dArea_, QStringLiteral("0.00"));
  return rectLabel(dW_, dH_);
}

double clsCmdApertureAdd::area() const {
  if (nOpeMode_ == frmCmdAddAperture::kPoints) return dArea_;
  return Aperture_GetArea(dW_, dH_);
}

// x and y shift the stored shape. The entered-size mode passes the click because its shape is
// centred on the origin; the other modes pass 0, since their points are drawing coordinates
// already.
bool clsCmdApertureAdd::makeOne(cad::CadControl& view, double x, double y, const QString& cText, double tx,
                                double ty) {
  AttrScope attr(view);
  Com_InitLayerState(view);
  if (!Com_SetLayer(view, QStringLiteral("Fits")) || !Com_SetElmAttr(view, kPartFits)) {
    trace("Com_SetLayer");
    return false;
  }
  Opening o;
  o.x = x;
  o.y = y;
  if (!Tor_GetNewGroupName(&view, kGroupFits, cGroup_, 0, o.cGroup)) {
    trace("Tor_GetNewGroupName");
    return false;
  }
  // Paint, outline and text all join this group, which lets dropRun remove the whole opening by
  // its name. AttrScope resets the current group on leaving.
  view.SetCurrentGroup(o.cGroup);
  // Shifted copies, because X_ and Y_ are used again for the next opening and in finish.
  std::vector<double> X = X_, Y = Y_;
  for (size_t i = 0; i < X.size(); ++i) {
    X[i] += x;
    Y[i] += y;
  }
  const int n = static_cast<int>(X.size());
  o.nPaint = view.AddPaintPoly(n, X, Y, view.ColorPallet(0));
  o.nPoly = view.AddPoly(n, X, Y);
  view.SetTextPosition(4);
  o.nText = view.AddString(1, tx, ty, cText);
  run_.push_back(o);
  view.ReDraw();
  return true;
}

// Failed means that the take-off's record could not be read and nothing was written. Dropped means
// that the longer formula has no room, again with nothing written. Done covers the rest, including
// an empty run.
clsCmdApertureAdd::Store clsCmdApertureAdd::finish(VertViewIf* Form, cad::CadControl& view) {
  int32_t nItemElm = 0;
  GatherData item;
  if (!readItem(view, cGroup_, nItemElm, item)) {
    trace("IO_GetGatherData");
    return Store::Failed;
  }
  // Nothing placed: nothing to store or deduct.
  if (run_.empty()) return Store::Done;

  const QString term = label();
  QString formula = item.cAreaFormula;
  if (!term.isEmpty())
    for (size_t i = 0; i < run_.size(); ++i) formula += QStringLiteral("-") + term;
  // The room check runs on a copy, before any opening is recorded, so a refusal leaves no
  // half-stored run.
  GatherData probe = item;
  probe.cAreaFormula = formula;
  if (!Gather_CheckRecordRoom(probe)) return Store::Dropped;
  double value = 0;
  // When the formula cannot be calculated the user is told and the openings are still recorded,
  // but the take-off keeps its old formula and area.
  const bool deduct = Calc_GetCalcValue(&view, formula, 0, kCalcArea, value);
  if (!deduct) MsgBox(QStringLiteral("床/天井の計算式を計算できないため、開口を差し引けません。"));

  FitsData rec;
  rec.nFitsFlag = Tor_GetFitsFlag(Form, rec);
  // Going through the text rounds the area to two decimals, so 1.804 is stored as 1.8.
  rec.dArea = vbVal(vbFormat(area(), QStringLiteral("0.00")));
  rec.cMark = cMark_;
  rec.nWallDetailNum = item.nDetailNum;
  rec.cLabel = term;
  rec.nPCnt = static_cast<int16_t>(X_.size());
  for (const Opening& o : run_) {
    // The shape is restored for each opening before its offset is added; otherwise the offsets of
    // earlier openings would pile up.
    rec.dPolyX = X_;
    rec.dPolyY = Y_;
    for (size_t i = 0; i < X_.size(); ++i) {
      rec.dPolyX[i] += o.x;
      rec.dPolyY[i] += o.y;
    }
    int32_t ge = 0;
    if (!Com_GetGroupElm(view, o.cGroup, ge) || !IO_SetFitsData(view, ge, rec)) trace("IO_SetFitsData");
  }
  if (deduct) {
    item.cAreaFormula = formula;
    // The calculated value is rounded by the drawing's own area precision, not by the two decimals
    // used for the opening.
    item.dArea = Com_RoundByPrecision(view, value, VMP_SYSTEM_DEC_AREA);
    if (!IO_SetGatherData(view, nItemElm, item)) trace("IO_SetGatherData");
  }
  if (Form) Form->SetSpreadData();
  return Store::Done;
}

// Removes the dragged shape and all placing aids but leaves run_ alone, so the caller decides
// whether the openings stay. Clearing nDrag_ lets it be called again without a second delete.
void clsCmdApertureAdd::endPlacing(cad::CadControl& view) {
  if (nDrag_ > 0) view.Delete(1, nDrag_);
  nDrag_ = 0;
  view.SetAngleMode(false);
  view.ResetDrag();
  view.ResetRubber();
  view.ClearSelect();
  view.ReDraw();
}

void clsCmdApertureAdd::dropRun(cad::CadControl& view) {
  for (const Opening& o : run_) Com_DeleteGroup(view, o.cGroup);
  run_.clear();
}

// Does not clear run_, so openings already placed must be stored before coming here.
void clsCmdApertureAdd::backToPick(cad::CadControl& view) {
  endPlacing(view);
  X_.clear();
  Y_.clear();
  bMulti_ = false;
  nPhase_ = 0;
  Cmd_SetMessage(kPromptPick);
}

// Starts from nothing each time, so a point taken back also disappears from the band. Fixed points
// are numbered from 1, one above their index.
void clsCmdApertureAdd::rebuildRubber(cad::CadControl& view) {
  view.ResetRubber();
  if (X_.empty()) return;
  for (size_t k = 0; k < X_.size(); ++k) view.SetFixedPoint(static_cast<int>(k) + 1, X_[k], Y_[k]);
  view.SetRubber(kRubberPoly);
}

bool clsCmdApertureAdd::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                    short nButton, double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) {
    Cmd_SetMouseEvent(0);
    return true;
  }
  cad::CadControl& view = *pv;
  const bool enter = nEvtID == kEvtKey && cValue == QStringLiteral("\r");
  const bool left = nEvtID == kEvtButtonDown && nButton == 1;

  if (nPhase_ == 0) {
    // While several take-offs overlap, further clicks only step through them; Enter accepts the
    // current one.
    if (left && bMulti_) {
      Sel_SelRotate(view, nSelElm_, nSelAry_, nSelCnt_);
      return false;
    }
    if (left) {
      nSelAry_.clear();
      nSelCnt_ = 0;
      bMulti_ = SelPointFloor(view, dX, dY, nSelElm_, nSelAry_, nSelCnt_);
      if (nSelCnt_ < 1) {
        view.ClearSelect();  // no candidate marks stay on what was not a floor
        Beep();
        return false;
      }
      if (bMulti_) return false;
      return chooseTakeoff(Form, view);
    }
    if (enter && bMulti_) {
      Sel_SelEnter(view, nSelElm_, nSelAry_, nSelCnt_);
      bMulti_ = false;
      return chooseTakeoff(Form, view);
    }
    if (nEvtID == kEvtStepBack) {
      Beep();
      return false;
    }
    if (nEvtID == kEvtCancel) {
      if (bMulti_) Sel_SelEnter(view, 0, nSelAry_, nSelCnt_);
      bMulti_ = false;
      Cmd_SetMouseEvent(0);
      view.ClearSelect();
      return true;
    }
    return false;
  }

  if (nEvtID == kEvtCancel) {
    // Nothing in run_ has been recorded yet, so deleting the groups undoes it completely. Openings
    // stored by an earlier step back are no longer in run_ and stay.
    dropRun(view);
    endPlacing(view);
    Cmd_SetMouseEvent(0);
    return true;
  }

  auto store = [&]() -> bool {
    const Store s = finish(Form, view);
    // After a failed read, run_ and the placing state are kept, so the user can try to finish
    // again or cancel.
    if (s == Store::Failed) return false;
    if (s == Store::Dropped) dropRun(view);
    endPlacing(view);
    // The change is closed only for a stored run; a dropped one has just been deleted again.
    if (s == Store::Done) cmdEndChange();
    run_.clear();
    return true;
  };

  switch (nOpeMode_) {
    case frmCmdAddAperture::kNumeric:
      if (left) {
        // Only a clear No is refused here; when the outline cannot be read, the opening is placed,
        // unlike in the two other modes.
        if (inside(view, X_, Y_, dX, dY, true) == Inside::No) {
          refuseOutside();
          return false;
        }
        // The drawn text shows dW_ and dH_ as entered, while the record's label comes from
        // label(). A failed makeOne adds nothing to run_, and placing goes on.
        makeOne(view, dX, dY, vbStr(dW_) + QStringLiteral("*") + vbStr(dH_), dX, dY);
        return false;
      }
      if (enter) {
        if (!store()) return false;
        Cmd_SetMouseEvent(0);
        return true;
      }
      if (nEvtID == kEvtStepBack) {
        // The openings placed so far are recorded and deducted before the next choice.
        if (!run_.empty() && !store()) return false;
        backToPick(view);
      }
      return false;

    case frmCmdAddAperture::kRect:
      if (left) {
        if (X_.empty()) {
          // The first corner is tested alone, so a start outside the take-off is refused before
          // the band appears.
          const Inside in = inside(view, {dX}, {dY}, 0, 0, false);
          if (in == Inside::Unknown) return false;
          if (in == Inside::No) {
            refuseOutside();
            return false;
          }
          X_ = {dX};
          Y_ = {dY};
          view.SetFixedPoint(1, dX, dY);
          view.SetRubber(kRubberRect);
          return false;
        }
        // Taken by value, because X_ is replaced by the full rectangle below while x0 is still
        // needed for the size and the text position.
        const double x0 = X_[0], y0 = Y_[0];
        const std::vector<double> X{x0, dX, dX, x0, x0}, Y{y0, y0, dY, dY, y0};
        // A rectangle without width or height encloses nothing.
        if (std::abs(dX - x0) < kCloseTolerance || std::abs(dY - y0) < kCloseTolerance) {
          Beep();
          return false;
        }
        const Inside in = inside(view, X, Y, 0, 0, false);
        if (in == Inside::Unknown) return false;
        if (in == Inside::No) {
          refuseOutside();
          return false;
        }
        view.ResetRubber();
        X_ = X;
        Y_ = Y;
        dW_ = std::abs(dX - x0);
        dH_ = std::abs(dY - y0);
        if (!makeOne(view, 0, 0, label(), (x0 + dX) / 2, (y0 + dY) / 2)) {
          // Emptied so that the next click counts as a first corner again.
          X_.clear();
          Y_.clear();
          return false;
        }
        if (!store()) return false;
        Cmd_SetMouseEvent(0);
        return true;
      }
      if (nEvtID == kEvtStepBack) {
        // The first step back only gives up the first corner; a second one leaves the mode and
        // returns to picking.
        if (!X_.empty()) {
          X_.clear();
          Y_.clear();
          view.ResetRubber();
          return false;
        }
        backToPick(view);
      }
      return false;

    case frmCmdAddAperture::kPoints:
    default:
      if (left) {
        const Inside in = inside(view, {dX}, {dY}, 0, 0, false);
        if (in == Inside::Unknown) return false;
        if (in == Inside::No) {
          refuseOutside();
          return false;
        }
        X_.push_back(dX);
        Y_.push_back(dY);
        rebuildRubber(view);
        return false;
      }
      if (enter) {
        // Enter needs at least three points; with fewer it is ignored and the points stay.
        if (X_.size() <= 2) return false;
        view.ResetRubber();
        // The gap is the sum of both distances: 0.05 and 0.03 make 0.08 and count as closed, while
        // 0.06 and 0.06 make 0.12, so the first point is added at the end.
        if (std::abs(X_.back() - X_.front()) + std::abs(Y_.back() - Y_.front()) > kCloseTolerance) {
          X_.push_back(X_.front());
          Y_.push_back(Y_.front());
        }
        // The text stands at the mean of the corners, the closing point left out.
        const size_t corners = X_.size() - 1;
        double mx = 0, my = 0;
        for (size_t i = 0; i < corners; ++i) {
          mx += X_[i];
          my += Y_[i];
        }
        mx /= static_cast<double>(corners);
        my /= static_cast<double>(corners);
        double a = 0, len = 0;
        view.GetAreaSizePoly(static_cast<int>(X_.size()), X_, Y_, a, len);
        // The sign is dropped, and the division turns a triangle with legs of 3000 from 4500000
        // into 4.5. This must come before makeOne, because label() reads dArea_.
        dArea_ = std::abs(a) / 1000000.0;
        if (!makeOne(view, 0, 0, label(), mx, my)) {
          X_.clear();
          Y_.clear();
          return false;
        }
        if (!store()) return false;
        Cmd_SetMouseEvent(0);
        return true;
      }
      if (nEvtID == kEvtStepBack) {
        if (!X_.empty()) {
          // One point is taken back per step; once none is left, the next step back returns to
          // picking.
          X_.pop_back();
          Y_.pop_back();
          rebuildRubber(view);
          return false;
        }
        backToPick(view);
      }
      return false;
  }
}

}  // namespace qdmx
