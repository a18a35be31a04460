/*
 * Turns the curves and colours of a PDF page into sampled points and palette indices. A curve is
 * evaluated from its polynomial coefficients at even steps of the parameter. A colour is compared
 * with the view's palette by weighted distance, and SetPDFColor applies the index found to both
 * the line and the text colour.
 */
#include "import/pdfio_helpers.h"

#include "cad/document/cad_document.h"

#include <limits>

namespace qdmx {

bool PDFIO_GetBezierPoints(double x0, double y0, double x1, double y1, double x2, double y2,
                           double x3, double y3, int n, std::vector<double>& points) {
  if (n <= 0) return true;
  points.assign(static_cast<size_t>(2 * (n + 1)), 0.0);
  // Power form P0 + a*t + b*t^2 + c*t^3 of the curve; a + b + c equals P3 - P0, so t = 1 lands on
  // P3 up to rounding.
  const double ax = 3 * (x1 - x0), bx = 3 * (x0 - 2 * x1 + x2), cx = x3 - x0 + 3 * (x1 - x2);
  const double ay = 3 * (y1 - y0), by = 3 * (y0 - 2 * y1 + y2), cy = y3 - y0 + 3 * (y1 - y2);
  points[0] = x0;
  points[1] = y0;
  // Steps counted, not summed, so the last point is P3 exactly.
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    points[static_cast<size_t>(2 * k)] = k == n ? x3 : x0 + t * ax + t * t * bx + t * t * t * cx;
    points[static_cast<size_t>(2 * k + 1)] = k == n ? y3 : y0 + t * ay + t * t * by + t * t * t * cy;
  }
  return true;
}

namespace {

long distance(uint32_t a, uint32_t b) {
  const long dr = static_cast<long>(a & 0xFF) - static_cast<long>(b & 0xFF);
  const long dg = static_cast<long>((a >> 8) & 0xFF) - static_cast<long>((b >> 8) & 0xFF);
  const long db = static_cast<long>((a >> 16) & 0xFF) - static_cast<long>((b >> 16) & 0xFF);
  // weights after the eye's sensitivity
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

int PDFIO_PaletteIndex(const cad::CadDocument& view, uint32_t color) {
  color &= 0x00FFFFFFu;
  const uint32_t background = view.ColorPallet(0);
  int best = -1;
  long bestDist = std::numeric_limits<long>::max();
  for (int i = 1; i < cad::kPaletteSize; ++i) {
    const uint32_t c = view.ColorPallet(i);
    if (c == background) continue;
    const long d = distance(c, color);
    // Strictly less, so of equally near entries the lowest index wins.
    if (d < bestDist) {
      bestDist = d;
      best = i;
      if (d == 0) break;
    }
  }
  // best stays -1 when all entries from 1 on have the background's colour; entry 1 is then
  // returned.
  return best < 0 ? 1 : best;
}

int SetPDFColor(cad::CadDocument& view, uint32_t color) {
  const int i = PDFIO_PaletteIndex(view, color);
  view.SetLineColor(i);
  view.SetTextColor(i);
  return i;
}

}  // namespace qdmx
