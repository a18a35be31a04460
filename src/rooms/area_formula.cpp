/*
 * Turns geometry in millimetres into formula texts in metres, with rounded values to match.
 * Perimeter texts, and the area text of a rectangle, are built from formatted terms and then
 * evaluated by Calc_GetCalcValue, so those values follow from the text shown. Areas of point lists
 * and outlines come from the view's own area calls instead. Two further routines produce a text
 * without evaluating it, and the ones at the end work on plain lengths and points in millimetres.
 * Views come from ctx() or the caller, and nothing is kept between calls.
 */
#include "rooms/area_formula.h"

#include <cmath>

#include "cad/document/cad_document.h"
#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/calc_formula.h"
#include "core/com_geometry.h"
#include "core/com_precision.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

using cad::ElmType;

QString areaTerm(double m2) { return Com_FormatByPrecision(m2, VMP_SYSTEM_DEC_AREA_CALC); }
QString lengTerm(double m) { return Com_FormatByPrecision(m, VMP_SYSTEM_DEC_LENG_CALC); }

// Puts a plus sign before every term but the first, so the terms 3 and 4.5 read 3+4.5 and no terms
// leave an empty text.
void appendTerm(QString& formula, const QString& term) {
  if (!formula.isEmpty()) formula += QLatin1Char('+');
  formula += term;
}

// Counter-clockwise sweep in degrees for angles within one turn: 350 to 10 becomes 370 - 350 = 20.
// Equal angles give 0, not a full circle.
double arcSweep(double sa, double ea) {
  if (ea < sa) ea += 360.0;
  return ea - sa;
}

// Length of a line or arc in mm; false for other types or an unreadable element.
bool drawnLength(cad::CadDocument& view, int32_t elm, double& len, bool& arcFailed) {
  arcFailed = false;
  const cad::Element e = view.DrawElement(elm);
  if (e.Type() == static_cast<int>(ElmType::Line)) {
    double x1, y1, x2, y2;
    if (!e.GetLineData(x1, y1, x2, y2)) return false;
    len = view.Get2PDist(x1, y1, x2, y2);
    return true;
  }
  if (e.Type() == static_cast<int>(ElmType::Arc)) {
    double cx, cy, r, sa, ea;
    if (!e.GetArcData(cx, cy, r, sa, ea)) return false;
    len = 0;
    // A refused arc is reported through arcFailed while the result stays true, so callers can tell
    // it from an element of the wrong type.
    if (!Com_GetArcDist(r, arcSweep(sa, ea), len)) {
      arcFailed = true;
      len = 0;
    }
    return true;
  }
  return false;
}

// Falls back to the plan view when there is no CB; null when the context holds neither.
cad::CadDocument* polyView() {
  if (ctx().CB) return ctx().CB;
  return ctx().CBView;
}

}  // namespace

bool Area_FormulaRect(VertViewIf*, const std::vector<double>& dX, const std::vector<double>& dY,
                      double& dArea, double& dLength, QString& cAreaFormula, QString& cLengFormula) {
  if (dX.size() < 2 || dY.size() < 2) {
    Com_TraceError(QStringLiteral("Area_FormulaRect dX() dY() ArgFail"));
    return false;
  }
  // Corners (0, 0) and (4000, 2500) give w = 4 and h = 2.5, hence an area of 10 and a length of
  // 13.
  const double w = std::abs(dX[0] - dX[1]) / 1000.0;
  const double h = std::abs(dY[0] - dY[1]) / 1000.0;
  cAreaFormula = areaTerm(w) + QLatin1Char('*') + areaTerm(h);
  double v = 0;
  if (!Calc_GetCalcValue(ctx().CBView, cAreaFormula, 0, kCalcArea, v)) {
    Beep();
    Com_TraceError(QStringLiteral("Area_FormulaRect Calc_GetCalcValue FuncFail"));
    return false;
  }
  dArea = Com_RoundByPrecision(v, VMP_SYSTEM_DEC_AREA);
  cLengFormula = QLatin1Char('(') + lengTerm(w) + QLatin1Char('+') + lengTerm(h) +
                 QStringLiteral(")*2");
  if (!Calc_GetCalcValue(ctx().CBView, cLengFormula, 0, kCalcArea, v)) {
    Beep();
    Com_TraceError(QStringLiteral("Area_FormulaRect Calc_GetCalcValue FuncFail"));
    return false;
  }
  dLength = Com_RoundByPrecision(v, VMP_SYSTEM_DEC_LENG);
  return true;
}

bool Area_FormulaPoint(VertViewIf*, const std::vector<double>& dX, const std::vector<double>& dY,
                       short nCount, double& dArea, double& dLength, QString& cAreaFormula,
                       QString& cLengFormula) {
  // Limited to the shorter vector so that the loop below cannot index past either one.
  const int n = std::min<int>(nCount, static_cast<int>(std::min(dX.size(), dY.size())));
  double area = 0, perim = 0;
  if (cad::CadDocument* v = polyView()) v->GetAreaSizePoly(n, dX, dY, area, perim);
  const double m2 = std::abs(area) / 1000000.0;
  cAreaFormula = areaTerm(m2);
  // The area is rounded from the full m2, whereas the perimeter below is evaluated from terms that
  // are already rounded.
  dArea = Com_RoundByPrecision(m2, VMP_SYSTEM_DEC_AREA);
  cLengFormula.clear();
  for (int i = 0; i + 1 < n; ++i)
    appendTerm(cLengFormula, lengTerm(std::hypot(dX[i + 1] - dX[i], dY[i + 1] - dY[i]) / 1000.0));
  double v = 0;
  const bool ok = Calc_GetCalcValue(ctx().CBView, cLengFormula, 0, kCalcArea, v);
  dLength = Com_RoundByPrecision(v, VMP_SYSTEM_DEC_LENG);
  if (!ok) {
    Com_TraceError(QStringLiteral("AreaFormulaRect Calc_GetCalcValue FuncFail"));
    return false;
  }
  return true;
}

bool Area_FormulaElm(VertViewIf*, short nCount, const std::vector<int32_t>& nElm, double& dArea,
                     double& dLength, QString& cAreaFormula, QString& cLengFormula) {
  cad::CadControl* plan = ctx().CBView;
  const int n = std::min<int>(nCount, static_cast<int>(nElm.size()));
  double area = 0, perim = 0;
  if (plan) plan->GetAreaSizeElm(n, nElm, area, perim);
  const double m2 = std::abs(area) / 1000000.0;
  cAreaFormula = areaTerm(m2);
  dArea = Com_RoundByPrecision(m2, VMP_SYSTEM_DEC_AREA);
  cLengFormula.clear();
  // Without a plan view no terms are added and the area stays 0. An element that is neither line
  // nor arc still adds a zero term, whereas Area_FormulaLeng gives up on it.
  for (int i = 0; i < n && plan; ++i) {
    const int type = plan->DrawElement(nElm[i]).Type();
    double len = 0;
    if (type == static_cast<int>(ElmType::Line))
      len = Area_GetLineLength(*plan, nElm[i]);
    else if (type == static_cast<int>(ElmType::Arc))
      len = Area_GetArcLength(*plan, nElm[i]);
    appendTerm(cLengFormula, lengTerm(len / 1000.0));
  }
  double v = 0;
  Calc_GetCalcValue(plan, cLengFormula, 0, kCalcArea, v);
  dLength = Com_RoundByPrecision(v, VMP_SYSTEM_DEC_LENG);
  return true;
}

bool Area_FormlaRefLine(cad::CadDocument& view, const std::vector<int32_t>& nElm, short nCount,
                        QString& cFormula) {
  cFormula.clear();
  const int n = std::min<int>(nCount, static_cast<int>(nElm.size()));
  for (int i = 0; i < n; ++i) {
    if (nElm[i] < 1) continue;
    const cad::Element e = view.DrawElement(nElm[i]);
    if (!e) continue;
    const int type = e.Type();
    if (type != static_cast<int>(ElmType::Line) && type != static_cast<int>(ElmType::Arc)) continue;
    double len = 0;
    bool arcFailed = false;
    // The type was checked above, so false here means unreadable element data. cFormula then keeps
    // the terms gathered so far.
    if (!drawnLength(view, nElm[i], len, arcFailed)) {
      Com_TraceError(QStringLiteral("Area_FormlaRefLine GetLineData MethodFail"));
      return false;
    }
    if (arcFailed) {
      Com_TraceError(QStringLiteral("Area_FormlaRefLine Com_GetArcDist FuncFail"));
      return false;
    }
    const double corrected = e.GetUserAreaDouble(2);
    // A line drawn at 3000 mm with a corrected length of 3100 enters the text as 3.1 m.
    if (corrected > 0.0001) len = corrected;
    appendTerm(cFormula, lengTerm(len / 1000.0));
  }
  return true;
}

// An empty list gives an empty text too, which Area_MergeRoom takes as a failure.
QString Area_FormulaLeng(cad::CadDocument& view, const std::vector<int32_t>& nElm, short nCount) {
  QString formula;
  const int n = std::min<int>(nCount, static_cast<int>(nElm.size()));
  for (int i = 0; i < n; ++i) {
    double len = 0;
    bool arcFailed = false;
    // an arc too small to measure counts as 0
    if (!drawnLength(view, nElm[i], len, arcFailed)) return QString();
    appendTerm(formula, lengTerm(len / 1000.0));
  }
  return formula;
}

double Area_GetLineLength(cad::CadDocument& view, int32_t nElm) {
  double x1, y1, x2, y2;
  if (!view.GetLineData(nElm, x1, y1, x2, y2)) return 0;
  return view.Get2PDist(x1, y1, x2, y2);
}

double Area_GetLineLength(int32_t nElm) {
  if (!ctx().CBView) {
    Com_TraceError(QStringLiteral("Area_GetLineLength CBView IsNothing"));
    return 0;
  }
  return Area_GetLineLength(*ctx().CBView, nElm);
}

double Area_GetArcLength(cad::CadDocument& view, int32_t nElm) {
  double cx, cy, r, sa, ea;
  if (!view.GetArcData(nElm, cx, cy, r, sa, ea)) return 0;
  // Share of the full circumference: radius 1000 and a sweep of 90 degrees give about 1570.8 mm.
  return 2.0 * kAreaPi * r * arcSweep(sa, ea) / 360.0;
}

double Area_GetArcLengthByAngle(cad::CadDocument&, double, double, double dR, double dAng1,
                                double dAng2) {
  if (dAng2 < dAng1) return 1;
  return (dAng2 - dAng1) / 360.0 * 2.0 * kAreaPi * dR;
}

bool Area_GetArcPointAtDist(cad::CadDocument& view, double dX, double dY, int32_t nElm, double dDist,
                            double& dOutX, double& dOutY) {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
  view.GetArcData(nElm, cx, cy, r, sa, ea);
  const double sweep = arcSweep(sa, ea);
  const double len = Area_GetArcLength(view, nElm);
  const double dir = view.GetVectAngle(dX - cx, dY - cy);
  // sweep / len is degrees per millimetre: on a 90 degree arc of radius 1000, a distance of 785.4
  // mm adds 45 degrees. A zero length skips the division and keeps the direction.
  const double ang = len > 0 ? dir + dDist * sweep / len : dir;
  view.GetAngPos(cx, cy, ang, r, dOutX, dOutY);
  return true;
}

}  // namespace qdmx
