/*
 * Turns lengths in mm into rounded metre and square metre values with matching formula texts, and
 * sets the line attributes and preview marks of measured figures. Values and formula texts take
 * their decimals from separate settings of the drawing, so the terms of a formula can carry other
 * digits than the sides the result is computed from. Rounding runs through one text pattern.
 * Settings are read from the drawing view at each call, and without a view the attribute setters
 * do nothing.
 */
#include "measure/measure_shared.h"

#include <QApplication>
#include <QCursor>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "data/io_system_area.h"
#include "measure/measure_settings.h"
#include "platform/vb_number.h"
#include "rooms/area_entry.h"

namespace qdmx::measure {

MeasureState& Measure_State() { return ctx().part<MeasureState>(); }

void Glb_ResetPoints() {
  MeasureState& s = Measure_State();
  s.g_dPmX.clear();
  s.g_dPmY.clear();
  s.g_nNewElm.clear();
}

void Glb_ResetPlusMinus() {
  MeasureState& s = Measure_State();
  s.g_dFigX.clear();
  s.g_dFigY.clear();
  s.g_nFigElm.clear();
  s.g_bOnFigPoint = false;
  s.g_bOnOutline = false;
}

short Com_GetDecimals(int offset) {
  cad::CadControl* view = Measure_DrawingView();
  return view ? view->GetUserAreaInt(offset) : short{2};
}

QString Com_GetDigitFormat(short decimals) {
  if (decimals < 2 || decimals > 4) return QString();
  return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

QString Com_FormatValue(double value, short decimals) {
  const QString pattern = Com_GetDigitFormat(decimals);
  return pattern.isEmpty() ? QString() : vbFormat(value, pattern);
}

// The round trip through text makes the number equal to its displayed form: 12.346 with 2 decimals
// becomes "12.35", then 12.35.
double Com_RoundValue(double value, short decimals) {
  const QString pattern = Com_GetDigitFormat(decimals);
  return pattern.isEmpty() ? value : vbVal(vbFormat(value, pattern));
}

QString Com_FormatTerm(double value, short decimals) { return vbFormat(value, Com_GetDigitFormat(decimals)); }

double Com_RectArea(double x0, double y0, double x1, double y1) {
  const short d = Com_GetDecimals(VMP_SYSTEM_DEC_AREA);
  const double w = Com_RoundValue(std::fabs(x1 - x0) / 1000, d);
  const double h = Com_RoundValue(std::fabs(y1 - y0) / 1000, d);
  return Com_RoundValue(w * h, d);
}

QString Com_RectAreaFormula(double x0, double y0, double x1, double y1) {
  const short d = Com_GetDecimals(VMP_SYSTEM_DEC_AREA_CALC);
  return Com_FormatTerm(std::fabs(x1 - x0) / 1000, d) + QLatin1Char('*') + Com_FormatTerm(std::fabs(y1 - y0) / 1000, d);
}

// Rounded per side as in Com_RectArea: 1234 x 2344 mm at 2 decimals gives 2.46 + 4.68 = 7.14, not
// the 7.16 of unrounded sides.
double Com_RectPerimeter(double x0, double y0, double x1, double y1) {
  const short d = Com_GetDecimals(VMP_SYSTEM_DEC_LENG);
  const double w = Com_RoundValue(std::fabs(x1 - x0) / 1000, d);
  const double h = Com_RoundValue(std::fabs(y1 - y0) / 1000, d);
  return Com_RoundValue(2 * w + 2 * h, d);
}

QString Com_RectPerimeterFormula(double x0, double y0, double x1, double y1) {
  const short d = Com_GetDecimals(VMP_SYSTEM_DEC_LENG_CALC);
  return QLatin1Char('(') + Com_FormatTerm(std::fabs(x1 - x0) / 1000, d) + QLatin1Char('+') +
         Com_FormatTerm(std::fabs(y1 - y0) / 1000, d) + QStringLiteral(")*2");
}

double Area_GetArcLength(cad::CadDocument& view, int32_t nElm) {
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
  if (!view.GetArcData(nElm, cx, cy, r, sa, ea)) return 0;
  // An arc from 350 to 10 degrees passes zero: 10 becomes 370 and the span 20.
  if (ea < sa) ea += 360;
  return kMeasurePi * r * 2 * (ea - sa) / 360;
}

void Area_DrawTempPoint(cad::CadControl& view, const std::vector<MeasureSegment>& segs, std::vector<int>& marks,
                        bool bDraw) {
  // Old marks go first, so a redraw does not pile up marks and a call with bDraw false just clears
  // the preview.
  for (int m : marks) view.DeleteMark(m);
  marks.clear();
  if (!bDraw) return;
  for (const MeasureSegment& s : segs) {
    int m = 0;
    if (s.kind == -1) {
      double cx, cy, r, sa, ea;
      // Three points that yield no arc leave this segment without a mark; the others are still
      // drawn.
      if (!Area_GetArc3P(s.X[0], s.Y[0], s.X[1], s.Y[1], s.X[2], s.Y[2], cx, cy, r, sa, ea)) continue;
      m = view.AddMarkArc(-1, 1, 0, 3, cx, cy, r, sa, ea);
    } else {
      m = view.AddMarkLine(-1, 1, 0, 3, s.X[0], s.Y[0], s.X[1], s.Y[1]);
    }
    if (m > 0) marks.push_back(m);
  }
}

void Com_SetMeasureLayer() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  const bool elevation = Com_GetDrawMode() == 1;
  view->SetLineColor(6);
  view->SetLineType(view->GetUserAreaInt(elevation ? 40 : 36));
  view->SetLineWidth(view->GetUserAreaInt(elevation ? 42 : 38));
}

void Com_SetAreaView() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  view->SetLineWidth(0);
  view->SetLineColor(7);
  view->SetLineType(0);
}

void Com_SetAreaLineWidth() {
  if (cad::CadControl* view = Measure_DrawingView()) view->SetLineWidth(view->GetUserAreaInt(92));
}

QString Com_ValueText(double value) { return vbStr(value); }

// Qt stacks override cursors, so the destructor's restore uncovers the pointer that was set
// before.
ArrowPointer::ArrowPointer() {
  if (qApp) QApplication::setOverrideCursor(Qt::ArrowCursor);
}

ArrowPointer::~ArrowPointer() {
  if (qApp) QApplication::restoreOverrideCursor();
}

}  // namespace qdmx::measure
