// Length items: the drawn length along the room outline and the reference
// length over picked figures, with the category rules that turn a length
// into an area (walls and skirtings by their strip, floors and ceilings by
// the depth) and the wall strips in development coordinates.
#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"
#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/cmd_snap.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "takeoff/area_ref_line.h"
#include "takeoff/frm_cmd_gather_3.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

// User area number of the drawing; Gather_ApplyLengthRules takes the value 1 as an elevation
// drawing.
constexpr int kSysMode = 1704;

double evaluate(const QString& text) { return Gather_Evaluate(text); }

double roundTo(double v, short key) { return Com_RoundByPrecision(v, key); }

bool wallOrSkirting(const QString& row) { return row == QLatin1String("E") || row == QLatin1String("G"); }

// L times a factor in metres ("0.00"); the factor's own value multiplies the area.
void factorRule(GatherData& d, const QString& L, double mm) {
  // A factor of practically zero would wipe out the quantity, so the formula stays the plain
  // length and dArea is left as the caller set it.
  if (std::abs(mm) < 0.001) {
    d.cAreaFormula = L;
    return;
  }
  // The formula text carries the factor with two decimals, while dArea is multiplied by the
  // unrounded one: 2346 mm shows as 2.35 but counts as 2.346. A sum needs the brackets, as in
  // "(3.00+2.00)*2.35", or the factor would apply to its last term alone.
  const QString D = vbFormat(mm / 1000.0, QStringLiteral("0.00"));
  d.cAreaFormula = L.contains(QLatin1Char('+')) ? QStringLiteral("(") + L + QStringLiteral(")*") + D
                                                : L + QStringLiteral("*") + D;
  d.dArea = d.dArea * mm / 1000.0;
}

void trace(const char* routine, const char* step) {
  Com_TraceError(QString::fromLatin1(routine) + QLatin1Char(' ') + QString::fromLatin1(step) +
                 QStringLiteral(" FuncFail"));
}

// Ends the take-off after a failed step: the item's group is deleted if it has a name, the event
// becomes 999 and no further piece is awaited. It returns true so that a caller can return it
// directly as its own result.
bool failItem(GatherState& s, cad::CadControl& view, short& nEvtID, const char* routine, const char* step) {
  trace(routine, step);
  if (!s.cItemGroup.isEmpty()) Com_DeleteGroup(view, s.cItemGroup);
  nEvtID = 999;
  s.bContinue = false;
  return true;
}

void appendStrips(GatherState& s, const std::vector<double>& xs, const std::vector<double>& xe, int n) {
  Gather_AppendStrips(s, xs, xe, n);
}

void highlight(cad::CadControl& view, int32_t e) { view.DispElement(e, -1, -1, 5); }

}  // namespace

double Gather_Evaluate(const QString& text) {
  // A formula that the calculation leaves without a value counts as 0.
  double v = 0;
  Calc_GetCalcValue(ctx().CBView, text, 0, kCalcArea, v);
  return v;
}

void Gather_AppendStrips(GatherState& s, const std::vector<double>& xs, const std::vector<double>& xe, int n) {
  std::vector<double> X = s.data.dPolyX, Y = s.data.dPolyY;
  int count = s.data.nPCnt;
  // The strip's base is dWallHeigh and its height is dWallWidth, in the order Gather_MakeLengPts
  // expects. The points go behind those already in the record, so the strips of a continued item
  // add up.
  Gather_MakeLengPts(s.dWallHeigh, s.dWallWidth, xs, xe, n, X, Y, count);
  s.data.nPCnt = static_cast<int16_t>(count);
  X.resize(count);
  Y.resize(count);
  s.data.dPolyX = X;
  s.data.dPolyY = Y;
}

// Each range becomes a closed outline of five points, the last repeating the first. With base 0,
// height 2400 and the range 1000 to 4000 they are (1000,2400), (1000,0), (4000,0), (4000,2400),
// (1000,2400). Points before nCount are untouched, and xs and xe must hold at least n values.
bool Gather_MakeLengPts(double dBase, double dHeight, const std::vector<double>& xs,
                        const std::vector<double>& xe, int n, std::vector<double>& X, std::vector<double>& Y,
                        int& nCount) {
  X.resize(std::max<int>(static_cast<int>(X.size()), nCount + 5 * n));
  Y.resize(std::max<int>(static_cast<int>(Y.size()), nCount + 5 * n));
  for (int i = 0; i < n; ++i) {
    const double x1 = xs[i], x2 = xe[i];
    const double px[5] = {x1, x1, x2, x2, x1};
    const double py[5] = {dBase + dHeight, dBase, dBase, dBase + dHeight, dBase + dHeight};
    for (int k = 0; k < 5; ++k) {
      X[nCount + k] = px[k];
      Y[nCount + k] = py[k];
    }
    nCount += 5;
  }
  return true;
}

// L is the whole length formula of the item, earlier pieces included, so each call works the
// results out afresh instead of adding to them. The cases are tested in order and the first that
// fits ends the routine. bDrawn affects rounding only.
bool Gather_ApplyLengthRules(const QString& L, bool bDrawn) {
  GatherState& s = Gather_State();
  GatherData& d = s.data;
  if (s.nElvMode == 1) {
    d.dLeng = evaluate(L);
    return true;
  }
  const QString row = Gather_GetLengthCategoryRow(d.cPartsCode);
  if (wallOrSkirting(row)) {
    // Row "E" takes the strip height from the wall width held in the state, "G" from the room's
    // dWoodsHeight. With L "3.00+2.00" and a height of 2400 the area formula multiplies 5 by 2.4,
    // giving 12.
    const double h = row == QLatin1String("E") ? s.dWallWidth : s.room.dWoodsHeight;
    d.cAreaFormula = QStringLiteral("(") + L + QStringLiteral(")*") +
                     Com_FormatByPrecision(h / 1000.0, VMP_SYSTEM_DEC_AREA_CALC);
    d.dLeng = roundTo(evaluate(L), VMP_SYSTEM_DEC_LENG);
    const double area = evaluate(d.cAreaFormula);
    // An "E" area is rounded in either mode, a "G" area only for a drawn length.
    d.dArea = (row == QLatin1String("E") || bDrawn) ? roundTo(area, VMP_SYSTEM_DEC_AREA) : area;
    d.bRect = 1;
    return true;
  }
  if (row == QLatin1String("I") || row == QLatin1String("J")) {
    // dArea must hold the bare length before factorRule multiplies it: a length of 5 and a depth
    // of 3000 give 15. dLeng is not set in this case.
    d.dArea = evaluate(L);
    factorRule(d, L, s.dDepth);
    return true;
  }
  const double v = bDrawn ? roundTo(evaluate(L), VMP_SYSTEM_DEC_LENG) : evaluate(L);
  // An item counted by length gets no area or area formula here; the rest go on to be multiplied
  // by a depth or width.
  if (Gather_GetQtyKind(d.cPartsCode, d.cFinishCode) == kQtyLength) {
    d.dLeng = v;
    return true;
  }
  d.dArea = v;
  const bool elevationDrawing = ctx().CBView && ctx().CBView->GetUserAreaInt(kSysMode) == 1;
  factorRule(d, L, elevationDrawing ? s.dDepth : s.dWallWidth);
  return true;
}

bool Gather_LineEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                            short& nValue, short nButton, double dX, double dY) {
  constexpr const char* R = "Gather_LineEventAction";
  GatherState& s = Gather_State();
  cad::CadControl* plan = ctx().CBView;
  if (!plan || !s.view) return false;
  cad::CadControl& view = *s.view;
  QString value = cValue;
  // Enter is passed to the point input as "%Leng", and a clicked point is first moved onto a line
  // of the plan.
  if (nEvtID == 3 && cValue == QStringLiteral("\r")) value = QStringLiteral("%Leng");
  if (nEvtID == 1) Cmd_GetOnLinePoint(*plan, dX, dY, dX, dY, 1);
  std::vector<double> X, Y;
  std::vector<short> A;
  const bool finished = Area_PointEventAction(*plan, nEvtID, value, dValue, nValue, nButton, dX, dY, X, Y, A);
  if (nEvtID == 999) {
    // Ending while a further piece is awaited asks for the item group to be deleted, not just the
    // unfinished piece.
    if (s.bContinue) Gather_DeleteItemGroup();
    s.bContinue = false;
    return true;
  }
  if (!finished) return false;
  const int n = nValue;

  // Kept in a local because the flag is cleared before the answer is handled, while the group and
  // the formula still depend on whether this piece continues an item.
  const bool further = s.bContinue;
  const short category = Gather_GetPartCategory(s.data.cPartsCode);
  // Layer and attributes are changed for the drawing only, so each way out before the lines are
  // drawn has to call PopAttr itself.
  view.PushAttr();
  if (!Com_SetLayer(view, QStringLiteral("Leng"))) {
    view.PopAttr();
    trace(R, "Com_SetLayer");
    nEvtID = 999;
    return true;
  }
  Com_SetElmAttr(view, category);
  // The first piece creates the item's group and makes it current, so that its lines are drawn
  // into it. Later pieces are drawn without a current group and moved into the existing one
  // afterwards.
  if (!further) {
    if (!Tor_GetNewGroupName(&view, kGroupLength, s.cRoomGroup, 0, s.cItemGroup)) {
      view.PopAttr();
      trace(R, "Tor_GetNewGroupName");
      nEvtID = 999;
      return true;
    }
    view.SetCurrentGroup(s.cItemGroup);
  }
  std::vector<double> rs, re;
  int nr = 0;
  std::vector<int32_t> lines;
  const bool drawn = Area_DrawLine(view, s.cRoomGroup, X, Y, n, rs, re, nr, lines);
  view.SetCurrentGroup(QString());
  view.PopAttr();
  // Cleared once more after PopAttr, so that no group is left current whatever the restored
  // attributes bring back.
  view.SetCurrentGroup(QString());
  if (!drawn) return failItem(s, view, nEvtID, R, "Area_DrawLine");
  Gather_AddGatherPoint(rs, re, nr, s.rangeS, s.rangeE);
  // SetGroup returns the element number to use from now on; the list is updated because the
  // formula is built from it next.
  if (further)
    for (int32_t& e : lines) e = view.SetGroup(e, s.cItemGroup);

  QString L;
  if (!Area_FormlaRefLine(view, lines, static_cast<short>(lines.size()), L))
    return failItem(s, view, nEvtID, R, "Area_FormlaRefLine");
  // Pieces are joined as a sum: "3.00" followed by "2.00" becomes "3.00+2.00", and the rules below
  // then run over the whole sum.
  s.data.cLengFormula = further ? s.cAccFormula + QStringLiteral("+") + L : L;
  s.cAccFormula = s.data.cLengFormula;
  Gather_ApplyLengthRules(s.data.cLengFormula, true);

  const short answer = Gather_ShowResult(Form, true);
  s.bContinue = false;
  if (answer == frmCmdGather_3::kCancel || !Gather_CheckRecordRoom(s.data)) {
    Gather_DeleteItemGroup();
    return true;
  }
  // This answer still stores the item; the event number only tells the caller to end afterwards.
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm)) return failItem(s, view, nEvtID, R, "Com_GetGroupElm");
  const QString row = Gather_GetLengthCategoryRow(s.data.cPartsCode);
  // The strips must be in the record before IO_SetGatherData stores it on the group element.
  if (wallOrSkirting(row)) appendStrips(s, rs, re, nr);
  if (!IO_SetGatherData(view, nGroupElm, s.data)) return failItem(s, view, nEvtID, R, "IO_SetGatherData");
  if (s.nElvMode == 0 && gatherViewMode() == 1 && wallOrSkirting(row) && Gather_Hooks().Tor_DrawElevGatherHatch)
    Gather_Hooks().Tor_DrawElevGatherHatch(s.cItemGroup, category);
  view.ReDraw();
  cmdEndChange();
  // The item is already stored at this point. Returning false keeps the input running, and the
  // flag makes the next finished line join the same group and formula.
  if (answer == frmCmdGather_3::kContinue) {
    Area_InitInput();
    s.bContinue = true;
    return false;
  }
  return true;
}

namespace {

constexpr const char* kRefLineRoutine = "Gather_RefLineEventAction";

void endChoice(GatherState& s) {
  s.bRefPending = false;
  s.refCand.clear();
}

void endWindow(GatherState& s, cad::CadControl& view) {
  if (s.bWindowPick) view.ResetRubber();
  s.bWindowPick = false;
}

// Common way out of the reference length. It runs Gather_Init, so whatever still needs the item
// group or the accumulated formula has to come before it. It returns true for callers to pass on.
bool refLineDone(GatherState& s) {
  endChoice(s);
  Gather_ClearLineMarks();
  Gather_Init(nullptr);
  return true;
}

// A failure after the item group exists ends the take-off.
bool refLineFailed(GatherState& s, cad::CadControl& view, short& nEvtID, const char* step) {
  // failItem goes first because it needs the name of the item group, which has to be read before
  // the state is initialised.
  failItem(s, view, nEvtID, kRefLineRoutine, step);
  return refLineDone(s);
}

// A click while several lines wait for the choice: the next candidate.
void rotateRefChoice(GatherState& s, cad::CadControl& view) {
  // Sel_SelRotate moves nRefSel on through the candidates; the old marks are then cleared so that
  // only the current choice is highlighted.
  Sel_SelRotate(view, s.nRefSel, s.refCand, static_cast<int>(s.refCand.size()));
  Gather_ClearLineMarks();
  highlight(view, s.nRefSel);
}

// A click toggles the lines at it (or closes a window); several new lines
// at one click start the choice among them.
void pickRefLines(GatherState& s, cad::CadControl& view, double dX, double dY) {
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Room"));
  endChoice(s);
  bool ok = false;
  int nCount = static_cast<int>(s.refPicked.size());
  std::vector<int32_t> candidates;
  // This click closes a window begun by an earlier one. Its lines are all taken at once: the
  // candidate list stays empty on this path, so no choice can start.
  if (s.bWindowPick) {
    s.bWindowPick = false;
    view.ResetRubber();
    ok = Sel_SelRoomLineEx(view, s.cRoomGroup, dX, dY, s.refPicked, nCount);
  } else {
    // The selection is noted before the pick so that the new lines can be told from the old. With
    // 11 selected before and 11, 14, 15 picked after, 14 and 15 become the candidates.
    const std::vector<int32_t> before = view.selection();
    ok = Sel_SelRoomLine(view, s.cRoomGroup, dX, dY, s.refPicked, nCount, s.bWindowPick);
    Gather_ClearLineMarks();
    for (int32_t e : s.refPicked)
      if (std::find(before.begin(), before.end(), e) == before.end()) candidates.push_back(e);
  }
  view.PopAttr();
  if (!ok) {
    Beep();
    return;
  }
  for (int32_t e : s.refPicked) {
    highlight(view, e);
    view.AddSelect(e);
  }
  // Only the first candidate stays selected while the choice runs. Lines picked earlier leave the
  // selection here but remain in refPicked, from which confirmRefChoice brings them back.
  if (candidates.size() > 1) {
    Gather_ClearLineMarks();
    view.ClearSelect();
    s.refCand = candidates;
    s.nRefSel = candidates.front();
    highlight(view, s.nRefSel);
    view.AddSelect(s.nRefSel);
    s.bRefPending = true;
    Cmd_SetMessage(QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));
  }
}

// Enter during the choice: the chosen candidate joins the picked lines.
void confirmRefChoice(GatherState& s, cad::CadControl& view) {
  s.bRefPending = false;
  // Rebuilds the selection from the earlier picks and the chosen line, then reads it back as the
  // new list. With 11, 14, 15 picked, 14 and 15 as candidates and 15 chosen, 11 and 15 remain.
  for (int32_t e : s.refPicked)
    if (std::find(s.refCand.begin(), s.refCand.end(), e) == s.refCand.end()) view.AddSelect(e);
  for (int32_t e : s.refCand)
    if (e != s.nRefSel) view.AddCandidate(e);
  view.AddSelect(s.nRefSel);
  s.refPicked = view.selection();
  for (int32_t e : s.refPicked) highlight(view, e);
  endChoice(s);
  Cmd_SetMessage(QStringLiteral("拾いの計測を行います。"));
}

// Enter: the picked lines become a piece of the item, its formula is shown
// and the item stored; 連続拾い keeps the item open for the next piece.
bool storeRefPiece(VertViewIf* Form, GatherState& s, cad::CadControl& view, short& nEvtID) {
  endWindow(s, view);
  // The figures of earlier pieces are left out of this one.
  for (int32_t e : s.refUsed) view.AddCandidate(e);
  std::vector<int32_t> picked = view.selection();
  int m = static_cast<int>(picked.size());
  if (m < 1) {
    Beep();
    return false;
  }
  // An accumulated formula is the sign that a piece has already been taken; this path does not use
  // bContinue.
  const bool further = !s.cAccFormula.isEmpty();
  const short category = Gather_GetPartCategory(s.data.cPartsCode);
  view.PushAttr();
  view.ResetRubber();
  if (!Com_SetLayer(view, QStringLiteral("Leng"))) {
    view.PopAttr();
    trace(kRefLineRoutine, "Com_SetLayer");
    nEvtID = 999;
    return refLineDone(s);
  }
  Com_SetElmAttr(view, category);
  if (!further) {
    if (!Tor_GetNewGroupName(&view, kGroupLength, s.cRoomGroup, 0, s.cItemGroup)) {
      view.PopAttr();
      trace(kRefLineRoutine, "Tor_GetNewGroupName");
      nEvtID = 999;
      return refLineDone(s);
    }
    view.SetCurrentGroup(s.cItemGroup);
  }
  // Noted for the whole item, so that the next Enter leaves these figures out and they can be
  // selected together for the result form.
  s.refUsed.insert(s.refUsed.end(), picked.begin(), picked.end());
  std::vector<double> rs, re;
  int nr = 0;
  std::vector<int32_t> copies;
  const bool drawn = Area_DrawRefLine(view, s.cRoomGroup, picked, m, rs, re, nr, copies);
  if (drawn && further) {
    // Only copies with a positive element number are moved into the group, and each takes the
    // number SetGroup returns.
    for (int32_t& c : copies)
      if (c > 0) c = view.SetGroup(c, s.cItemGroup);
  }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  view.SetCurrentGroup(QString());
  if (!drawn) return refLineFailed(s, view, nEvtID, "Area_DrawRefLine");
  QString L;
  if (!Area_FormlaRefLine(view, copies, static_cast<short>(copies.size()), L))
    return refLineFailed(s, view, nEvtID, "Area_FormlaRefLine");
  s.data.cLengFormula = further ? s.cAccFormula + QStringLiteral("+") + L : L;
  s.cAccFormula = s.data.cLengFormula;
  // Set before the rules because some of their cases, such as rows "I" and "J", fill only the area
  // and would otherwise leave an old length in the record.
  s.data.dLeng = Com_RoundByPrecision(evaluate(s.data.cLengFormula), VMP_SYSTEM_DEC_LENG);
  Gather_ApplyLengthRules(s.data.cLengFormula, false);
  for (int32_t e : s.refUsed) view.AddSelect(e);

  const short answer = Gather_ShowResult(Form, true, true);
  if (answer == frmCmdGather_3::kCancel || !Gather_CheckRecordRoom(s.data)) {
    Gather_DeleteItemGroup();
    return refLineDone(s);
  }
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm)) return refLineFailed(s, view, nEvtID, "Com_GetGroupElm");
  const QString row = Gather_GetLengthCategoryRow(s.data.cPartsCode);
  if (wallOrSkirting(row)) appendStrips(s, rs, re, nr);
  if (!IO_SetGatherData(view, nGroupElm, s.data)) return refLineFailed(s, view, nEvtID, "IO_SetGatherData");
  if (s.nElvMode == 0 && gatherViewMode() == 1 && wallOrSkirting(row) && Gather_Hooks().Tor_DrawElevGatherHatch)
    Gather_Hooks().Tor_DrawElevGatherHatch(s.cItemGroup, category);
  view.ReDraw();
  cmdEndChange();
  if (answer == frmCmdGather_3::kContinue) {
    // Only the picks are emptied. The formula, the group name and the used figures stay, so the
    // next Enter adds to the same item.
    s.refPicked.clear();
    return false;
  }
  return refLineDone(s);
}

// F8: the last picked line is let go.
void dropRefLine(GatherState& s, cad::CadControl& view) {
  // An open window is closed even when there is no line to drop. While a choice is pending the
  // list still holds undecided candidates, so the key is refused with a beep.
  endWindow(s, view);
  if (s.refPicked.empty() || s.bRefPending) {
    Beep();
    return;
  }
  const int32_t last = s.refPicked.back();
  s.refPicked.pop_back();
  view.AddCandidate(last);
}

}  // namespace

// Passes each event to one step of the picking. A click either moves the choice on or picks lines,
// and Enter first settles a pending choice, so storing a piece takes another Enter. False means
// that the take-off goes on; true comes only through refLineDone.
bool Gather_RefLineEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double /*dValue*/,
                               short& /*nValue*/, short nButton, double dX, double dY) {
  GatherState& s = Gather_State();
  if (!s.view) return false;
  cad::CadControl& view = *s.view;
  const bool enter = nEvtID == 3 && cValue == QStringLiteral("\r");

  if (nEvtID == 1 && nButton == 1) {
    if (s.bRefPending) rotateRefChoice(s, view);
    else pickRefLines(s, view, dX, dY);
    return false;
  }
  if (enter && s.bRefPending) {
    confirmRefChoice(s, view);
    return false;
  }
  if (enter) return storeRefPiece(Form, s, view, nEvtID);
  if (nEvtID == 6) {
    dropRefLine(s, view);
    return false;
  }
  if (nEvtID == 999) {
    endChoice(s);
    endWindow(s, view);
    // The formula is filled only once a piece has been taken, so without one there is no item
    // group to delete. The test must come before refLineDone initialises the state.
    if (!s.cAccFormula.isEmpty()) Gather_DeleteItemGroup();
    view.ClearSelect();
    return refLineDone(s);
  }
  return false;
}

}  // namespace qdmx
