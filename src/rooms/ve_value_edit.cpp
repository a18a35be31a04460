/*
 * Lets the user replace the length of a room's outline line by a typed value and carries it into
 * the room's area and perimeter formulas. VE_Start takes a working copy of the record,
 * VE_Eventaction turns clicks and keys into picks, and VE_EditLineValue asks for the value and
 * rewrites the formulas. A matching line of the same group, if found, gets the same length. The
 * record is changed only in memory and fetched with VE_GetRoomRecord, while corrected lengths are
 * written to the drawing at once. Ending with event 999 puts both back.
 */
#include "rooms/ve_value_edit.h"

#include <QStringList>

#include <cmath>
#include <utility>
#include <vector>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_outline.h"
#include "rooms/frm_line_edit.h"
#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
// A stored corrected length has to be greater than this to count; zero means that the drawn length
// applies.
constexpr double kSetLength = 0.00001;

// Lasts from VE_Start to VE_Reset. bPending is true while a choice among several lines is open,
// and nSelElm and nList then describe that choice.
struct ValueEditState {
  RoomData data;   // working copy
  RoomData saved;  // as it came
  QString cGroup;
  int32_t nGroupElm = 0;
  bool bPending = false;
  int32_t nSelElm = 0;
  std::vector<int32_t> nList;  // the candidates of a pick with several hits
  // corrected lengths as they were before this visit wrote them
  std::vector<std::pair<int32_t, double>> before;
};
// One value correction at a time, in the program context.
ValueEditState& ve() { return ctx().part<ValueEditState>(); }

cad::CadControl* plan() { return ctx().CBView; }

// Only the first value of each line is kept. If a line goes from 0 to 3640 and then to 3700, the
// entry stays 0, and that is what a cancel writes back.
void rememberLength(cad::CadControl& view, int32_t nElm) {
  for (const auto& b : ve().before)
    if (b.first == nElm) return;
  ve().before.emplace_back(nElm, view.GetElmUserAreaDouble(nElm, kOutlineCorrectedOffset));
}

// Corrected lengths are to be written through here during a visit; a direct write would not be
// remembered and a cancel could not undo it.
void writeLength(cad::CadControl& view, int32_t nElm, double dLen) {
  rememberLength(view, nElm);
  view.SetElmUserAreaDouble(nElm, kOutlineCorrectedOffset, dLen);
}

// Gives 0 when the line's end points cannot be read. With bCorrected, a length typed earlier takes
// the place of the drawn one.
double lineLength(cad::CadControl& view, int32_t nElm, bool bCorrected) {
  double x1, y1, x2, y2;
  if (!view.GetLineData(nElm, x1, y1, x2, y2)) return 0;
  double len = view.Get2PDist(x1, y1, x2, y2);
  if (bCorrected) {
    const double c = view.GetElmUserAreaDouble(nElm, kOutlineCorrectedOffset);
    if (c > kSetLength) len = c;
  }
  return len;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The first occurrence of cOld with no digit right before or after it.
int standalone(const QString& f, const QString& cOld) {
  // Looking for "1.5" in "11.5+1.5", the hit at position 1 is refused because a digit precedes it,
  // and the one at position 5 is returned. A decimal point next to the hit refuses it as well.
  // Gives -1 without a match.
  int from = 0;
  while (from < f.size()) {
    const int at = f.indexOf(cOld, from);
    if (at < 0) return -1;
    const int end = at + int(cOld.size());
    const bool digitBefore = at > 0 && (isDigit(f[at - 1]) || f[at - 1] == QLatin1Char('.'));
    const bool digitAfter = end < f.size() && (isDigit(f[end]) || f[end] == QLatin1Char('.'));
    if (!digitBefore && !digitAfter) return at;
    from = at + 1;
  }
  return -1;
}

// One occurrence is replaced per call; further equal figures in the formula stay as they are.
bool replaceFirst(QString& f, const QString& cOld, const QString& cNew) {
  const int at = standalone(f, cOld);
  if (at < 0) return false;
  f.replace(at, cOld.size(), cNew);
  return true;
}

// A perimeter written as one term per outline element ("a+b+c+..."): the
// terms of the line and of its twin are replaced where they stand.
bool replaceChainTerms(QString& f, int nElmNum, const std::vector<std::pair<int, QString>>& terms,
                       const QString& cNew, bool& bChain) {
  // bChain reports whether the formula has this form, apart from whether a term changed, so the
  // caller can tell a chain without a match from a free formula.
  QStringList parts = f.split(QLatin1Char('+'));
  bChain = nElmNum > 0 && parts.size() == nElmNum;
  for (const QString& p : parts)
    if (!isStrictNumeral(p)) bChain = false;
  if (!bChain) return false;
  bool changed = false;
  for (const auto& t : terms) {
    // Order numbers count from 1. For "3.00+4.00+3.00" with terms 1 and 3 both "3.00" and the new
    // text "3.50", the result is "3.50+4.00+3.50". A term whose text no longer agrees is left
    // alone.
    const int i = t.first - 1;
    if (i < 0 || i >= parts.size() || parts[i] != t.second) continue;
    parts[i] = cNew;
    changed = true;
  }
  if (changed) f = parts.join(QLatin1Char('+'));
  return changed;
}

bool editPicked(VertViewIf* Form, int32_t nElm) {
  cad::CadControl& view = *plan();
  view.AddSelect(nElm);
  // The edit comes first because it stores the length that is then copied to the twin. After a
  // cancelled dialog nothing is copied.
  if (VE_EditLineValue(Form, nElm)) {
    const int32_t twin = VE_FindTwinLine(Form, nElm);
    if (twin > 0) VE_CopyLineValue(Form, nElm, twin);
  }
  view.ClearSelect();
  return true;
}

}  // namespace

bool VE_Start(const RoomData& data, const QString& cGroupName, int32_t nGroupElm, short) {
  ve().data = data;
  ve().saved = data;
  ve().cGroup = cGroupName;
  ve().nGroupElm = nGroupElm;
  ve().before.clear();
  Cmd_SetMessage(QStringLiteral("値の修正を行う部屋の線分を選択して下さい。Enter=終了"));
  return true;
}

// Drops the remembered lengths as well, so nothing can be taken back after this.
bool VE_Reset() {
  ve() = ValueEditState{};
  return true;
}

bool VE_GetRoomRecord(RoomData& data) {
  data = ve().data;
  return true;
}

bool VE_EditLineValue(VertViewIf* Form, int32_t nElm) {
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  const cad::Element e = view.DrawElement(nElm);
  if (!e || e.Type() != kTypeLine) return false;
  // The corrected length is used, since after an earlier correction the formulas hold that figure
  // and not the drawn one.
  const double dOld = lineLength(view, nElm, true);

  frmLineEdit dlg;
  dlg.setData(dOld);
  ShowModal(&dlg);
  double dNew = 0;
  // Leaving here on cancel comes before the first change, so record and drawing are untouched.
  if (!dlg.GetData(dNew)) return false;

  // each formula is written with its own decimals
  auto text = [&](double mm, short key) { return Com_FormatByPrecision(view, mm / 1000.0, key); };
  // Lengths are in mm and the formulas in m: with two decimals 3640 becomes "3.64". The old text
  // has to be formatted just as the formula was written, or the search finds nothing.
  const QString oldArea = text(dOld, VMP_SYSTEM_DEC_AREA_CALC);
  const QString newArea = text(dNew, VMP_SYSTEM_DEC_AREA_CALC);
  const QString oldLeng = text(dOld, VMP_SYSTEM_DEC_LENG_CALC);
  const QString newLeng = text(dNew, VMP_SYSTEM_DEC_LENG_CALC);

  RoomData& d = ve().data;
  if (replaceFirst(d.cFormulaArea, oldArea, newArea)) {
    double v = 0;
    if (Calc_GetCalcValue(&view, d.cFormulaArea, 0, kCalcArea, v))
      d.dFloorArea = Com_RoundByPrecision(view, v, VMP_SYSTEM_DEC_AREA);
  }
  // The term is found by the line's order number, which tells equal lengths apart where a text
  // search could not.
  std::vector<std::pair<int, QString>> terms{{e.GetUserAreaInt(kOutlineOrderOffset), oldLeng}};
  const int32_t twin = VE_FindTwinLine(Form, nElm);
  if (twin > 0)
    terms.emplace_back(view.GetElmUserAreaInt(twin, kOutlineOrderOffset),
                       text(lineLength(view, twin, true), VMP_SYSTEM_DEC_LENG_CALC));
  bool bChain = false;
  bool lengChanged = replaceChainTerms(d.cFormulaLength, d.nElmNum, terms, newLeng, bChain);
  // A formula not written as a plain chain has no terms to count, so the first standing match of
  // the old figure is replaced instead.
  if (!bChain) lengChanged = replaceFirst(d.cFormulaLength, oldLeng, newLeng);
  if (lengChanged) {
    double v = 0;
    if (Calc_GetCalcValue(&view, d.cFormulaLength, 0, kCalcArea, v))
      d.dRoomLength = Com_RoundByPrecision(view, v, VMP_SYSTEM_DEC_LENG);
  }
  // Stored even when neither formula contained the old figure.
  writeLength(view, nElm, dNew);
  return true;
}

int32_t VE_FindTwinLine(VertViewIf*, int32_t nElm) {
  cad::CadControl* pv = plan();
  if (!pv) return 0;
  cad::CadControl& view = *pv;
  const cad::Element e = view.DrawElement(nElm);
  if (!e || e.Type() != kTypeLine) return 0;
  const QString g = e.GetGroup();
  if (g.isEmpty()) return 0;
  double x1, y1, x2, y2;
  e.GetLineData(x1, y1, x2, y2);
  // Drawn lengths are compared, not corrected ones, so an earlier correction does not stop the
  // twin from being found.
  const double L = view.Get2PDist(x1, y1, x2, y2);
  const cad::ElementList members = view.GroupElements(g);
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element m = members.Item(i);
    if (m.Type() != kTypeLine || m.ElmNo() == nElm) continue;
    double a1, b1, a2, b2;
    m.GetLineData(a1, b1, a2, b2);
    if (std::fabs(view.Get2PDist(a1, b1, a2, b2) - L) >= 0.1) continue;
    double f1x, f1y, f2x, f2y;
    view.GetOnPoint(x1, y1, x2, y2, a1, b1, f1x, f1y);
    view.GetOnPoint(x1, y1, x2, y2, a2, b2, f2x, f2y);
    const double d1 = view.Get2PDist(a1, b1, f1x, f1y);
    const double d2 = view.Get2PDist(a2, b2, f2x, f2y);
    // Both ends have to lie about equally far from the picked line: 2000 and 2000.4 pass, 2000 and
    // 2005 do not. The first member that passes is taken, and 0 means none.
    if (std::fabs(d1 - d2) < 1) return m.ElmNo();
  }
  return 0;
}

// A missing view or element is no error here; there is simply nothing to copy.
bool VE_CopyLineValue(VertViewIf*, int32_t nFrom, int32_t nTo) {
  cad::CadControl* pv = plan();
  if (!pv) return true;
  if (!pv->DrawElement(nFrom) || !pv->DrawElement(nTo)) return true;
  writeLength(*pv, nTo, pv->GetElmUserAreaDouble(nFrom, kOutlineCorrectedOffset));
  return true;
}

bool VE_Eventaction(VertViewIf* Form, short& nEvtID, const QString& cValue, double, int, short nButton,
                    double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) return true;
  cad::CadControl& view = *pv;
  bool result = false;
  switch (nEvtID) {
    case 1: {
      if (nButton != 1) break;
      // While a choice is open, a click goes to the candidates already found and starts no new
      // pick.
      if (ve().bPending) {
        Sel_SelRotate(view, ve().nSelElm, ve().nList, static_cast<int>(ve().nList.size()));
        break;
      }
      // The layer state is saved before the pick and restored right after it, ahead of the
      // branches below, so that each way out leaves the layers as they were.
      view.PushAttr();
      Com_InitLayerState(view);
      Com_SetLayer(view, QStringLiteral("Room"));
      std::vector<int32_t> list;
      int count = 0;
      bool bWindow = false;
      const bool ok = Sel_SelRoomLine(view, ve().cGroup, dX, dY, list, count, bWindow);
      view.PopAttr();
      if (bWindow) view.ResetRubber();  // no window pick here
      if (count == 1) {
        view.AddSelect(list[0]);
        if (!ok) {
          Beep();
          break;
        }
        editPicked(Form, list[0]);
      } else if (count > 1) {
        // The candidates are taken from the view's selection before it is cleared; afterwards they
        // could not be read back from there.
        const std::vector<int32_t> sel = view.SelectElements().numbers();
        ve().nList = sel;
        ve().nSelElm = sel.empty() ? 0 : sel.front();
        view.ClearSelect();
        Sel_SelMulti(view, ve().nSelElm, ve().nList, static_cast<int>(ve().nList.size()));
        ve().bPending = true;
      } else {
        view.ClearSelect();
      }
      break;
    }
    case 3:
      if (cValue != QLatin1String("\r")) break;
      if (ve().bPending) {
        // The choice is closed before its outcome is known, so a failure does not leave it open.
        ve().bPending = false;
        if (!Sel_SelEnter(view, ve().nSelElm, ve().nList, static_cast<int>(ve().nList.size()))) {
          Com_TraceError(QStringLiteral("VE_Eventaction Sel_SelEnter FuncFail"));
          // nEvtID is a reference: the change sends this visit through the take-back below and
          // also reaches the caller.
          nEvtID = 999;
          result = true;
          break;
        }
        editPicked(Form, ve().nSelElm);
      } else {
        // Enter without an open choice ends the visit and keeps the corrections.
        result = true;
      }
      break;
    case 6:
      if (ve().bPending) {
        // Passing element 0 closes the choice without editing a line, and the visit goes on.
        Sel_SelEnter(view, 0, ve().nList, static_cast<int>(ve().nList.size()));
        ve().bPending = false;
      } else {
        Beep();
      }
      break;
    case 999:
      result = true;
      break;
    default:
      break;
  }
  if (result) {
    view.ClearSelect();
    if (nEvtID == 999) {
      // the visit is taken back whole: formulas and the lengths written
      ve().data = ve().saved;
      // Lines that had no corrected length get their former value back too, so they count as
      // uncorrected again.
      for (auto it = ve().before.rbegin(); it != ve().before.rend(); ++it)
        view.SetElmUserAreaDouble(it->first, kOutlineCorrectedOffset, it->second);
      ve().before.clear();
    }
  }
  return result;
}

}  // namespace qdmx
