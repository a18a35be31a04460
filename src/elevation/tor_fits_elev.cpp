/*
 * Carries fittings and openings between the plan and the wall strip in CB, in both directions.
 * Towards the strip, the plan groups that name the room are collected and each is drawn from the
 * polygon in its own record. Towards the plan, the middle of a strip polygon is turned into a wall
 * and a distance along it, and a plan symbol is drawn there with the same record. The group name
 * ties the two drawings together. The way back needs the form's wall table, which the wall
 * conversion of the entry fills.
 */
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
#include "elevation/fits_add.h"
#include "platform/vb_number.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"

namespace qdmx {

namespace {
constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypeGroup = 16;
constexpr double kSymbolHalfDepth = 50;
const QString kOpenMark = QStringLiteral("&OPENMARK&");

// Metres to millimetres without binary noise: 0.9 gives "900". A negative zero is turned into a
// plain one.
QString mmText(double metres) {
  const double r = std::round(metres * 1000 * 1e6) / 1e6;
  return QString::number(r == 0 ? 0.0 : r, 'g', 15);
}
}  // namespace

// The label of an opening holds width and height in metres: "0.9*2" is drawn as "W900*H2000". If
// either part is no number, the label is drawn as it stands.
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
  // Masks stay set on the view, so they are cleared before use, to drop any left over, and again
  // after the list is read.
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
    // A name of six parts carries a second room in its fourth part, as in _R1_W2_R5_W3_1.
    // Developing R1 gives side 0 and R5 gives side 1; when both parts name the room, side 0 is
    // used.
    const QString R2 = parts.size() == 6 ? parts.value(3) : QString();
    const bool first = R1.compare(R, Qt::CaseInsensitive) == 0;
    const bool second = !R2.isEmpty() && R2.compare(R, Qt::CaseInsensitive) == 0;
    if (first || second) list.emplace_back(N, first ? 0 : 1);
  }
  for (const auto& [name, p] : list) Tor_DrawFitsElev(name, p);
  return true;
}

// The side p picks which polygon of the record is drawn. A record without points draws nothing and
// still returns true.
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
  // The points of both sides lie one after the other, nPCnt for each: with 4 points, side 1 reads
  // cells 4 to 7. Arrays that are too short end the loop early.
  const size_t from = static_cast<size_t>(std::max<short>(0, p)) * static_cast<size_t>(n);
  std::vector<double> X, Y;
  for (size_t i = from; i < from + static_cast<size_t>(n) && i < data.dPolyX.size() && i < data.dPolyY.size(); ++i) {
    X.push_back(data.dPolyX[i]);
    Y.push_back(data.dPolyY[i]);
  }
  if (!X.empty()) {
    const int k = static_cast<int>(X.size());
    // The filled area goes first, so that it does not cover the outline and the text.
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

// The width in millimetres, 0 when unknown. An opening has it in metres in its label, so "0.9*2"
// gives 900; a fitting takes field 3 of the first matching "F" row unconverted, and the search
// ends there even if that field is no number.
double Tor_FitsPlanWidth(const FitsData& data) {
  if (data.cMark.trimmed() == kOpenMark) {
    const QString w = data.cLabel.split(u'*').value(0).trimmed();
    return vbIsNumeric(w) ? vbVal(w) * 1000 : 0;
  }
  for (const QString& line : ctx().FinishMaster) {
    if (!line.startsWith(u'F')) continue;
    const QStringList f = line.split(u'\t');
    if (f.value(1).trimmed() != data.cMark) continue;
    const QString w = f.value(3).trimmed();
    return vbIsNumeric(w) ? vbVal(w) : 0;
  }
  return 0;
}

// Turns a strip position into a plan point and a direction on wall nWall, counted from 1. False
// when the wall does not exist or is neither line nor arc.
bool Tor_ConvElevToPlanePos(const QString& cGroup, double dX, short nWall, double& dPX, double& dPY,
                            double& dAngle, int32_t& nArcElm) {
  if (cGroup.isEmpty()) return false;
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return false;
  cad::CadControl& plan = *pv;
  std::vector<int32_t> elms;
  short n = 0;
  Area_GetLineElm(plan, FitsAdd_RoomOfWall(cGroup), elms, n);
  n = static_cast<short>(std::min<size_t>(std::max<short>(n, 0), elms.size()));
  if (nWall < 1 || nWall > n) return false;
  double before = 0;
  // Sums the walls before this one, as the strip lays them out. With walls of 4000 and 3000,
  // position 5500 on wall 2 leaves 1500 along that wall.
  for (int i = 0; i < nWall - 1; ++i) {
    const cad::Element e = plan.DrawElement(elms[i]);
    if (e.Type() == kTypeLine) {
      double x1, y1, x2, y2;
      e.GetLineData(x1, y1, x2, y2);
      before += plan.Get2PDist(x1, y1, x2, y2);
    } else if (e.Type() == kTypeArc) {
      before += Area_GetArcLength(plan, elms[i]);
    }
  }
  const double d = dX - before;
  const int32_t wall = elms[nWall - 1];
  const cad::Element e = plan.DrawElement(wall);
  if (e.Type() == kTypeLine) {
    double x1, y1, x2, y2;
    e.GetLineData(x1, y1, x2, y2);
    dAngle = plan.GetVectAngle(x2 - x1, y2 - y1);
    plan.GetAngPos(x1, y1, dAngle, d, dPX, dPY);
    // Zero tells Tor_AddFitsPlane to draw the straight symbol and not an arc band.
    nArcElm = 0;
    return true;
  }
  if (e.Type() != kTypeArc) return false;
  double cx, cy, r, sa, ea;
  e.GetArcData(cx, cy, r, sa, ea);
  // The strip runs from the end the outline enters the arc at.
  bool fromStart = true;
  Area_ArcEntryIsStart(plan, elms, n, nWall - 1, fromStart);
  double ex = 0, ey = 0;
  plan.GetAngPos(cx, cy, fromStart ? sa : ea, r, ex, ey);
  // An arc entered at its end is walked backwards, hence the negative distance. The direction
  // turns with it: a radial angle of 100 gives 190 from the start and 370, so 10, from the end.
  Area_GetArcPointAtDist(plan, ex, ey, wall, fromStart ? d : -d, dPX, dPY);
  const double radial = plan.GetVectAngle(dPX - cx, dPY - cy);
  dAngle = std::fmod(radial + (fromStart ? 90 : 270), 360.0);
  nArcElm = wall;
  return true;
}

bool Tor_AddFitsPlane(const FitsData& data, const QString& cGroup, double dX, double dY, double dAngle,
                      int32_t nArcElm) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& plan = *pv;
  const double angle = FitsAdd_LabelAngle(dAngle);
  plan.PushAttr();
  Com_InitLayerState(plan);
  Com_SetLayer(plan, QStringLiteral("Fits"));
  Com_SetElmAttr(plan, kPartFits);
  plan.SetCurrentGroup(cGroup);
  const double W = Tor_FitsPlanWidth(data);
  const double half = plan.TextHeight() / 2.0;
  double t = angle, lx = dX, ly = dY;
  if (nArcElm < 1) {
    std::vector<double> X, Y;
    short k = 0;
    FitsAdd_GetPlanSymbol(plan, W, angle, dX, dY, X, Y, k);
    plan.AddPoly(k, X, Y);
    double fx = dX, fy = dY;
    // The label sits half a text height off the symbol's first edge, so the symbol must have at
    // least two points.
    plan.GetOnPoint(X[0], Y[0], X[1], Y[1], dX, dY, fx, fy);
    plan.GetAngPos(fx, fy, angle + 90, half, lx, ly);
  } else {
    FitsArcBand band;
    // If no band can be made, the text is still drawn at the given point with the angle set above.
    if (FitsAdd_GetArcBand(plan, nArcElm, dX, dY, W, band)) {
      FitsAdd_DrawArcBand(plan, band);
      FitsAdd_ArcBandLabel(plan, band, kSymbolHalfDepth + half, t, lx, ly);
    }
  }
  plan.SetTextAngle(t);
  plan.SetTextPosition(1);
  plan.AddString(1, lx, ly, Tor_FitsDrawnLabel(data));
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  int32_t nElm = 0;
  // The record goes on the plan's group element, looked up after drawing under cGroup; a later
  // entry reads it from there.
  if (Com_GetGroupElm(plan, cGroup, nElm)) IO_SetFitsData(plan, nElm, data);
  return true;
}

// Adds plan symbols for the named strip groups. A name that fails at any step is skipped and the
// rest go on, so true does not mean that all were drawn.
bool Tor_ConvElevToPlaneFitsLine(const QStringList& cNames, int nCount) {
  ProgramContext& c = ctx();
  if (!c.CB || !c.CBView) return true;
  const int k = std::min<int>(nCount, static_cast<int>(cNames.size()));
  for (int i = 0; i < k; ++i) {
    const QString& name = cNames[i];
    FitsData data;
    int32_t nElm = 0;
    if (!Com_GetGroupElm(*c.CB, name, nElm) || !IO_GetFitsData(*c.CB, nElm, data)) continue;
    // Points of the first side alone, limited by the array, give the position: x from 1000 to 1900
    // places the symbol at 1450.
    const int n = std::min<int>({std::max<int>(0, data.nPCnt), static_cast<int>(data.dPolyX.size())});
    if (n < 1) continue;
    const auto [lo, hi] = std::minmax_element(data.dPolyX.begin(), data.dPolyX.begin() + n);
    const double x = (*lo + *hi) / 2;
    short wall = 0;
    double wx[5], wy[5];
    if (!c.VertView || !c.VertView->GetWallArea(x, 0, wall, wx, wy)) continue;
    double px = 0, py = 0, angle = 0;
    int32_t arc = 0;
    if (!Tor_ConvElevToPlanePos(name, x, wall, px, py, angle, arc)) continue;
    Tor_AddFitsPlane(data, name, px, py, angle, arc);
  }
  return true;
}

}  // namespace qdmx
