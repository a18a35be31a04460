#pragma once
// Room merge: two rooms whose outlines overlap become one room around both,
// and a room whose corners all lie inside the other is deleted. The drawing
// import calls Area_MergeRoom for pairs of the rooms it made; the pass over
// all rooms (clsCmdCompAreaTest) calls it until nothing more merges.
//
// Every False leaves the drawing as it was: what was drawn on the way is
// removed again. A room with child groups (take-off items, fittings,
// depths) is never deleted or reshaped.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx {

// Merges room B into room A or the other way round (the larger candidate
// outline survives, B on equal areas). True when a group was deleted.
bool Area_MergeRoom(cad::CadControl& view, const QString& cNameA, const QString& cNameB);

// Every point inside the closed chain (PointInElm; on the chain counts as
// inside); True for no points.
bool Area_IsAllPointsInArea(cad::CadDocument& view, const std::vector<int32_t>& nElm, short nCount,
                            const std::vector<double>& dX, const std::vector<double>& dY, int nPoint);
// The point has a foot on one of the elements within 0.1 (|dx| + |dy|).
bool Area_IsPointOnElms(cad::CadDocument& view, double dX, double dY, const std::vector<int32_t>& nElm,
                        short nCount);
// The points where the two elements meet (GetIntersectPoint's first list,
// at most 10); False when the call fails or finds none.
bool Area_GetElmIntersect(cad::CadDocument& view, int32_t nElm1, int32_t nElm2, std::vector<double>& dX,
                          std::vector<double>& dY, int& nCount);
// For the points P0, P1, P2: (P1 - P0) . (P2 - P0) > 0.
bool Area_IsSameDirection(cad::CadDocument& view, const std::vector<double>& dX, const std::vector<double>& dY);
// True when no piece of A's outline from point A (on element nSegA) forward
// to point B (on element nSegB) lies inside B off B's outline: the rooms
// only touch there. Points A and B are entries nPointA, nPointB of the
// crossing lists.
bool Area_IsRangeOutside(cad::CadDocument& view, const std::vector<int32_t>& nElmA, short nCountA,
                         const std::vector<int32_t>& nElmB, short nCountB, short nSegA, short nSegB,
                         const std::vector<double>& dX, const std::vector<double>& dY, int nPointA,
                         int nPointB);

// The own names of the group elements on layer "Room", in collection order;
// the element mask is cleared afterwards.
QStringList Area_GetRoomGroupNames(cad::CadDocument& view);

}  // namespace qdmx
