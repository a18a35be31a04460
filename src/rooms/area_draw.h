#pragma once
// Figures from outline entry turned into plan elements: a rectangle into four
// lines, a closed point list into lines and three-point arcs, each numbered
// along the outline (user-area Int16 at offset 0). The caller has chosen the
// layer and the current group. The hatched variants draw with a take-off
// category's attributes and add a hatch bounded by the outline.
//
// Element-number lists come back with one entry per drawn element in outline
// order plus one spare 0 entry: size() - 1 is the element count.
//
// A failed drawing leaves the drawing as it was: the elements this call drew
// are deleted again.
#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Corners X(0..1), Y(0..1) in any order; sorted in place (X(0) <= X(1),
// Y(0) <= Y(1)). Lines run clockwise from the top-left corner: top, right
// side down, bottom, left side up, numbered 1 to 4. False (nothing drawn)
// for a rectangle of zero width or height, or when the control refuses a
// line (beep).
bool Area_DrawRect(cad::CadControl& view, std::vector<double>& dX, std::vector<double>& dY,
                   std::vector<int32_t>& nElm);

// A closed point list (Area_PointEventAction): at i with A(i) != 0 an arc
// through points i, i+1, i+2, else a line from i to i+1; numbered 1, 2, ...
// False (nothing left drawn) when every point lies at the origin, when fewer
// than two points are given or when the control refuses an element (beep).
bool Area_DrawPoint(cad::CadControl& view, const std::vector<double>& dX, const std::vector<double>& dY,
                    short nCount, std::vector<int32_t>& nElm, const std::vector<short>& nArc);

// Rectangles i = 0 .. nRect-1 with corners X(2i), X(2i+1), Y(2i), Y(2i+1):
// four line numbers each at 4i .. 4i+3, nElmCount[i] = 4, nHatch[i] the hatch
// (0 when the control refused it). Stops at the first failing rectangle;
// rectangles drawn before stay.
bool Area_DrawRectHatch(cad::CadControl& view, std::vector<double>& dX, std::vector<double>& dY,
                        short nRect, short nCategory, std::vector<int32_t>& nElm,
                        std::vector<short>& nElmCount, std::vector<int32_t>& nHatch);

// A hatched closed point list; nHatch[0] the hatch element.
bool Area_DrawPointHatch(cad::CadControl& view, const std::vector<double>& dX,
                         const std::vector<double>& dY, short nCount, short nCategory,
                         std::vector<int32_t>& nElm, std::vector<int32_t>& nHatch,
                         const std::vector<short>& nArc);

// Hides the hatch when the view's current pattern is "なし".
void Area_ApplyHatchSetting(cad::CadControl& view, int32_t nHatch);

// A point-sequence outline starts at the first point entered: the lists stay.
bool Area_SortStartPoint(std::vector<double>& dX, std::vector<double>& dY, short nCount);

}  // namespace qdmx
