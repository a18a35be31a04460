#pragma once
// The add and subtract steps of a measured figure: after 加算処理 or
// 減算処理 the measuring command hands every event but Esc to one of these
// until it reports the step finished (true); the shared measuring state
// (measure_shared.h) then holds the new outline and its values.
//
// nEvtID 1 a point (x, y may come back moved onto the figure's line), 3 a
// text (Enter "\r"), 5 cancel; nFigElm the figure's first element; nStep
// the command's step state (0 when a step starts, 1 while a partial
// rectangle's second corner is awaited); nMode 1 add, 2 subtract (not
// read). The partial figure is a rectangle or a point sequence by
// g_nPmMethod. A refused point, or a figure that does not cut the
// outline, is not kept: a message says why and the step goes on.
//
// What a finished step leaves (g_dArea, g_cAreaFormula; g_dLength,
// g_cLengthFormula):
//   add by points / subtract on the line by points: the new outline's area
//     and its text; its perimeter and the element lengths;
//   add by rectangle: the rectangle's area and formula; perimeter, lengths;
//   subtract on the line by rectangle: previous minus the rectangle, the
//     rectangle's formula; perimeter, lengths;
//   hole by points: previous minus the hole, previous "-" hole area;
//     previous plus the hole's perimeter, previous "+" that perimeter;
//   hole by rectangle: previous minus it, "(previous)-(W*H)"; previous
//     plus its perimeter, "(previous)+((W+H)*2)".
// After an outline step g_dOutlineArea is the new outline's area, g_bPmRect
// tells whether the partial figure was a rectangle. A hole is refused while
// g_bNoHole is set (length and wall): that is no finished step.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::measure {

bool RPM_AddArea(short nEvtID, double& x, double& y, int32_t nFigElm, const QString& text, short& nStep, short nMode);
bool RPM_SubtractArea(short nEvtID, double& x, double& y, int32_t nFigElm, const QString& text, short& nStep,
                      short nMode);
// g_cLengthFormula: the lengths (m, length decimals) of the listed elements
// 0 .. nLast joined by "+".
void RPM_LengthFormula(int nLast, const std::vector<int32_t>& elms);

}  // namespace qdmx::measure
