/*
 * Finds the skirting item under a fitting's footprint and takes the fitting's term off the length
 * of such items. The search picks elements in a window on the take-off layer and then filters them
 * by group name, record and part. The shortening writes the extended formula and its new value
 * back in one record, so the two stay in step.
 */
#include "elevation/tor_fits_habaki.h"

#include <algorithm>

#include "cad/view/cad_control.h"
#include "core/calc_formula.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "data/io_records.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

// A length item of the room: "_R12_L3" for _R12 (room part compared ignoring case).
bool isRoomLengthItem(const QString& cGroup, const QString& cRoomGroup) {
  // "_R12_L3" splits into "", "R12" and "L3", because the leading underscore gives an empty first
  // part; hence the size of 3 and the room at index 1. The L must be a capital, while the room may
  // differ in case.
  const QStringList parts = cGroup.split(u'_');
  if (!parts.last().startsWith(u'L')) return false;
  if (cRoomGroup.isEmpty()) return true;
  const QString room = cRoomGroup.split(u'_').value(cRoomGroup.startsWith(u'_') ? 1 : 0);
  return parts.size() == 3 && parts[1].compare(room, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool Tor_FindHabakiGather(cad::CadControl& view, const std::vector<double>& X, const std::vector<double>& Y,
                          int n, const QString& cRoomGroup, QString& cGroup) {
  const int k = std::min<int>({n, static_cast<int>(X.size()), static_cast<int>(Y.size())});
  if (k < 1) return false;
  const double x1 = *std::min_element(X.begin(), X.begin() + k), x2 = *std::max_element(X.begin(), X.begin() + k);
  const double y1 = *std::min_element(Y.begin(), Y.begin() + k), y2 = *std::max_element(Y.begin(), Y.begin() + k);

  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, &view == ctx().CBView ? QStringLiteral("Leng") : QStringLiteral("Area"));
  Sel_SetMode(view, 0, x1, y1, x2, y2);
  const int32_t picked = Sel_SelectArea(view, 0, false, x1, y1, x2, y2);
  Sel_RestoreMode(view);
  view.PopAttr();
  if (picked < 1) {
    view.ClearSelect();
    return false;
  }
  // The element numbers are copied out first, because the selection is cleared before the groups
  // are looked at.
  const cad::SelectList sel = view.SelectElements();
  std::vector<int32_t> elms;
  for (int i = 0; i < sel.Count(); ++i) elms.push_back(sel.ElmNo(i));
  view.ClearSelect();
  for (const int32_t e : elms) {
    const QString g = view.GetGroup(e);
    if (g.isEmpty() || !isRoomLengthItem(g, cRoomGroup)) continue;
    int32_t nGroupElm = 0;
    GatherData d;
    if (!Com_GetGroupElm(view, g, nGroupElm) || !IO_GetGatherData(view, nGroupElm, d)) continue;
    if (!Gather_IsPartKindG(d.cPartsCode)) continue;
    cGroup = g;
    return true;
  }
  return false;
}

bool Tor_AddFitsToHabaki(cad::CadControl& view, const QStringList& cNames, int nCount, const QString& cLabel) {
  const int k = std::min<int>(nCount, static_cast<int>(cNames.size()));
  for (int i = 0; i < k; ++i) {
    const cad::Element ge = view.GroupElement(cNames[i]);
    if (ge.isNothing()) continue;
    GatherData d;
    if (!IO_GetGatherData(view, ge.ElmNo(), d) || !Gather_IsPartKindG(d.cPartsCode)) continue;
    // A stored "3.6" with the term "0.9" becomes "3.6-0.9", valued 2.7. The record is read again
    // for each name, so a name listed twice loses the term twice.
    const QString formula = d.cLengFormula + QStringLiteral("-") + cLabel;
    double v = 0;
    // A term the formula cannot carry is left out: the item keeps its value.
    if (!Calc_GetCalcValue(&view, formula, 0, kCalcFloorWidth, v)) continue;
    d.cLengFormula = formula;
    d.dLeng = Com_RoundByPrecision(v, VMP_SYSTEM_DEC_LENG);
    IO_SetGatherData(view, ge.ElmNo(), d);
  }
  return true;
}

int16_t Tor_GetFitsFlag(VertViewIf* Form, const FitsData& data) {
  (void)Form;
  (void)data;
  return -1;
}

}  // namespace qdmx
