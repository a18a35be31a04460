#include "elevation/tor_fits_elev.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/view/cad_control.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_records.h"

namespace qdmx {

namespace {
constexpr int kTypeGroup = 16;
const QString kOpenMark = QStringLiteral("&OPENMARK&");

QString mmText(double metres) {
  const double r = std::round(metres * 1000 * 1e6) / 1e6;
  return QString::number(r == 0 ? 0.0 : r, 'g', 15);
}
}  // namespace

QString Tor_FitsDrawnLabel(const FitsData& data) {
  if (data.cMark.trimmed() == kOpenMark && data.cLabel.contains(u'*')) {
    const QStringList parts = data.cLabel.split(u'*');
    bool okW = false, okH = false;
    const double w = parts.value(0).trimmed().toDouble(&okW);
    const double h = parts.value(1).trimmed().toDouble(&okH);
    if (okW && okH) return QStringLiteral("W") + mmText(w) + QStringLiteral("*H") + mmText(h);
  }
  return data.cLabel;
}

bool Tor_ConvPlaneToElevFitsLine(const QString& cGroup) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& plan = *pv;
  plan.ClearElementMask();
  plan.SetElementMask(1, 1, {kTypeGroup});
  plan.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(plan, QStringLiteral("Fits")))});
  const cad::ElementList groups = plan.MaskedElements();
  plan.ClearElementMask();

  const QString R = cGroup.split(u'_').value(1);
  std::vector<std::pair<QString, short>> list;
  for (int i = 0; i < groups.Count(); ++i) {
    const QString N = plan.GetGroupData(groups.ElmNo(i));
    if (N.isEmpty()) continue;
    const QStringList parts = N.split(u'_');
    if (parts.value(2).startsWith(u'A')) continue;  // an opening in a floor or a ceiling
    const QString R1 = parts.value(1);
    const QString R2 = parts.size() == 6 ? parts.value(3) : QString();
    const bool first = R1.compare(R, Qt::CaseInsensitive) == 0;
    const bool second = !R2.isEmpty() && R2.compare(R, Qt::CaseInsensitive) == 0;
    if (first || second) list.emplace_back(N, first ? 0 : 1);
  }
  for (const auto& [name, p] : list) Tor_DrawFitsElev(name, p);
  return true;
}

bool Tor_DrawFitsElev(const QString& cGroup, short p) {
  if (cGroup.isEmpty()) return false;
  ProgramContext& c = ctx();
  if (!c.CBView || !c.CB) return true;
  FitsData data;
  int32_t nElm = 0;
  if (Com_GetGroupElm(*c.CBView, cGroup, nElm)) IO_GetFitsData(*c.CBView, nElm, data);

  cad::CadControl& cb = *c.CB;
  cb.PushAttr();
  Com_InitLayerState(cb);
  Com_SetLayer(cb, QStringLiteral("Fits"));
  Com_SetElmAttr(cb, kPartFits);
  cb.SetCurrentGroup(cGroup);

  const int n = std::max<int>(0, data.nPCnt);
  const size_t from = static_cast<size_t>(std::max<short>(0, p)) * static_cast<size_t>(n);
  std::vector<double> X, Y;
  for (size_t i = from; i < from + static_cast<size_t>(n) && i < data.dPolyX.size() && i < data.dPolyY.size(); ++i) {
    X.push_back(data.dPolyX[i]);
    Y.push_back(data.dPolyY[i]);
  }
  if (!X.empty()) {
    const int k = static_cast<int>(X.size());
    cb.AddPaintPoly(k, X, Y, cb.ColorPallet(0));
    cb.AddPoly(k, X, Y);
    const auto [minX, maxX] = std::minmax_element(X.begin(), X.end());
    const auto [minY, maxY] = std::minmax_element(Y.begin(), Y.end());
    cb.SetTextPosition(4);
    cb.AddString(1, (*minX + *maxX) / 2, (*minY + *maxY) / 2, Tor_FitsDrawnLabel(data));
  }
  cb.SetCurrentGroup(QString());
  cb.PopAttr();
  return true;
}

}  // namespace qdmx
