#pragma once
// Offset runs: picked lines and arcs ordered into one chain, their corners
// found, each moved by its own distance to its own side, neighbours trimmed
// or extended to meet, and the result drawn as new lines and three-point
// arcs with the view's current attributes, layer and group. Works on any view.
//
// Chain points carry a flag each: -1 marks the middle point of an arc that
// runs from the point before to the point after it, 0 an ordinary vertex.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

// The whole offset. dDirX / dDirY / dOffset follow nElm's order. On success
// nNew holds the new elements in drawing order and dStart / dEnd their
// positions along the run (the first starts at 0). On failure nothing that
// it drew is left behind. cGroup is not used.
bool Area_OffsetLine(cad::CadDocument& view, const QString& cGroup, const std::vector<int32_t>& nElm,
                     int nCount, const std::vector<double>& dDirX, const std::vector<double>& dDirY,
                     const std::vector<double>& dOffset, std::vector<double>& dStart,
                     std::vector<double>& dEnd, int& nNewCount, std::vector<int32_t>& nNew);

// Orders the elements into a chain by their joints; True when at least one
// element was put into it.
bool Area_SortChainElm(cad::CadDocument& view, int nCount, const std::vector<int32_t>& nElm, int& nChainCount,
                       std::vector<int32_t>& nChain);

// True when both elements have an end point within 30 of (x, y) in x and in y.
bool Area_IsElmConnected(cad::CadDocument& view, int32_t nElm1, int32_t nElm2, double x, double y);

// The chain's points (closed chains start and end at the closing corner);
// False when two consecutive elements never meet.
bool Area_GetChainIntersect(cad::CadDocument& view, int nChainCount, const std::vector<int32_t>& nChain,
                            int& nPoint, std::vector<double>& X, std::vector<double>& Y,
                            std::vector<short>& nFlag);

// Moves the chain points in place by the per-element direction points and
// offsets (chain order) and joins the neighbours; False when two
// neighbouring offset segments cannot be intersected or an arc has no
// circle or no radius left.
bool Area_GetOffsetPoint(cad::CadDocument& view, int& nPoint, std::vector<double>& X, std::vector<double>& Y,
                         const std::vector<double>& dDirX, const std::vector<double>& dDirY,
                         const std::vector<double>& dOffset, std::vector<short>& nFlag);

// Draws the points as lines and arcs on layer "Leng"; False when an element
// that must be an arc is not one or an element cannot be read.
bool Area_DrawOffsetElm(cad::CadDocument& view, int nPoint, const std::vector<double>& X,
                        const std::vector<double>& Y, const std::vector<short>& nFlag,
                        const std::vector<int32_t>& nChain, int& nNewCount, std::vector<int32_t>& nNew);

}  // namespace qdmx
