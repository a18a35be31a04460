#pragma once
// The lines of a length take-off item and the stretches of the room outline
// they cover, as ranges of the distance along the outline from the start of
// its first element (in the development view that distance is the x of the
// unrolled walls). Ranges come as parallel start / end lists, start <= end.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx {

// Copies the picked lines and arcs (read from the plan view CBView) into the
// view with its current attributes and group, keeping their corrected
// lengths, and gives their ranges along room cGroup. The list is reduced to
// the figures that exist; nNew has one entry per figure (0 for a figure that
// is neither line nor arc). Element numbers below 1 are refused.
bool Area_DrawRefLine(cad::CadControl& view, const QString& cGroup, std::vector<int32_t>& nList,
                      int& nCount, std::vector<double>& dStart, std::vector<double>& dEnd, int& nRange,
                      std::vector<int32_t>& nNew);
// The same with the figures and the outline read from a given drawing.
bool Area_DrawRefLine(cad::CadControl& view, cad::CadDocument& plan, const QString& cGroup,
                      std::vector<int32_t>& nList, int& nCount, std::vector<double>& dStart,
                      std::vector<double>& dEnd, int& nRange, std::vector<int32_t>& nNew);

// Draws the polyline X, Y (n >= 2 points) as n - 1 lines into the view and
// gives the one or two ranges of room cGroup's outline (read from the same
// view) it runs along, in the direction the user went.
bool Area_DrawLine(cad::CadControl& view, const QString& cGroup, const std::vector<double>& X,
                   const std::vector<double>& Y, int n, std::vector<double>& dStart, std::vector<double>& dEnd,
                   int& nRange, std::vector<int32_t>& nLines);

}  // namespace qdmx
