#pragma once
// The geometry behind adding and subtracting a partial figure to a measured
// figure: the figure's outline (an element list, not a room group) is cut
// where the partial figure crosses it, the two outlines that can result are
// built, and the larger (add) or smaller (subtract) replaces the figure's
// elements. The split itself is QDMX31's (rooms/area_split.h); these are
// its element-list versions, apart by namespace.
//
// Element lists go with a count (the first count entries are the figure);
// an element's position along the outline is its user-area integer at
// offset 999, or its place in the list (from 1) when that is 0.
#include <cstdint>
#include <vector>

#include "rooms/area_split.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::measure {

// One outline segment: kind 2 line / 4 arc, start and end in walking order,
// the element data in the control's own orientation.
using PmSegment = qdmx::OutlineSegment;

// End points of a segment's data, with the measuring program's π; False for
// a kind other than 2 and 4.
bool PM_GetSegEndPoints(short kind, const double data[5], double& sx, double& sy, double& ex, double& ey);
// The listed lines and arcs as segments in walking order (True).
bool PM_GetRoomSegments(cad::CadControl& view, int elmCount, const std::vector<int32_t>& elmList, int& segCount,
                        std::vector<PmSegment>& segs);
// When both ends of data = (x1, y1, x2, y2, -) lie on one arc of the
// figure's group, data becomes that arc's piece between them (centre x, y,
// radius, start and end angle). A figure in no group is put into
// "TMPGROUP" first; the elements' new numbers replace those in elmList.
bool PM_PointsToArc(cad::CadControl& view, int elmCount, std::vector<int32_t>& elmList, double data[5]);
// The two candidate outlines; False as QDMX31's split, and also when
// neither candidate closes. A candidate that does not close is replaced
// by the other.
bool PM_SplitRoomOutline(cad::CadControl& view, int elmCount, std::vector<int32_t>& elmList, int pointCount,
                         const std::vector<double>& X, const std::vector<double>& Y, int& countA,
                         std::vector<PmSegment>& segsA, int& countB, std::vector<PmSegment>& segsB);
// mode 1 add, -1 subtract: the larger / smaller candidate (A on a tie)
// replaces the figure's elements; the new ones take the first old one's
// attributes and positions 1, 2, 3 ... at offset 999. False (drawing
// untouched) when the split fails.
bool PM_ApplyPlusMinus(cad::CadControl& view, short mode, int elmCount, std::vector<int32_t>& elmList,
                       int pointCount, const std::vector<double>& X, const std::vector<double>& Y,
                       std::vector<int32_t>& newElm, int& newCount);

}  // namespace qdmx::measure
