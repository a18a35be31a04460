#pragma once
// Helpers of the PDF page reader: the points of a Bezier curve and the
// palette colour a PDF colour is drawn in.
#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

// n + 1 points of the cubic Bezier curve P0..P3, interleaved x, y (point k
// at 2k and 2k + 1): P0, then B(t) for t = 1/n, 2/n, ... up to 1. n <= 0
// writes nothing. Always true.
bool PDFIO_GetBezierPoints(double x0, double y0, double x1, double y1, double x2, double y2,
                           double x3, double y3, int n, std::vector<double>& points);

// The palette entry that shows the colour (0x00BBGGRR): the first entry
// 1..31 of exactly that colour, else the nearest one. Entry 0 is the
// background and so is every entry of the background's colour: a line in
// it would vanish, so they are never chosen.
int PDFIO_PaletteIndex(const cad::CadDocument& view, uint32_t color);

// Makes that entry the view's line and text colour; returns it.
int SetPDFColor(cad::CadDocument& view, uint32_t color);

}  // namespace qdmx
