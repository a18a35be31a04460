#pragma once
// Room outlines: a room, outer area or misc area is a named group whose line
// and arc members form a closed outline, each member carrying its 1-based
// order along the outline in its user-area Int16 at offset 0 (and a corrected
// length in mm as a Double at offset 2, 0 = none). These are the read-only
// queries on such an outline, plus the kept plan view window.
//
// "view" is any drawing (normally the plan view CBView); a "window" argument
// is the drawing window, whose plan view is ctx().CBView. Failures write a
// trace line and return false (or -1).
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

class VertViewIf;

// User-area offsets of an outline element.
inline constexpr int kOutlineOrderOffset = 0;      // Int16, 1, 2, 3 ...
inline constexpr int kOutlineCorrectedOffset = 2;  // Double, mm; 0 = none

// The outline's elements in order (nElm[0 .. nCount-1]). True when the outline
// is closed: more than two elements, or two of which one is an arc. Numbers
// after a gap and members other than lines and arcs are ignored.
bool Area_GetLineElm(cad::CadDocument& view, const QString& cGroup, std::vector<int32_t>& nElm,
                     short& nCount);

// 1 on the outline (within 1 mm), 2 inside, 0 outside, -1 on failure.
short Area_IsInArea(VertViewIf* Form, const QString& cGroup, double dX, double dY);
short Area_IsInArea(cad::CadDocument& view, const QString& cGroup, double dX, double dY);
// True when the point lies less than 1 mm from an outline element.
bool Area_IsOnAreaLine(VertViewIf* Form, const QString& cGroup, double dX, double dY);
bool Area_IsOnAreaLine(cad::CadDocument& view, const QString& cGroup, double dX, double dY);
// True when the point is an end of the line or arc, or lies on it (0.1 mm,
// |dx| + |dy|).
bool Area_IsPointOnElm(cad::CadDocument& view, double dX, double dY, int32_t nElm);

// Where a point falls along the outline: the foot on the nearest element (the
// lower order number on equal distances), that element's 1-based order and
// the distance along the outline from its start to the foot, in mm.
bool Area_GetRoomPlanPoint(VertViewIf* Form, const QString& cGroup, double dX, double dY,
                           double& dFootX, double& dFootY, short& nSeg, double& dDist);
bool Area_GetRoomPlanPoint(cad::CadDocument& view, const QString& cGroup, double dX, double dY,
                           double& dFootX, double& dFootY, short& nSeg, double& dDist);

// Whether the outline (elements nElm in order, nCount of them) runs through
// its arc at index i from the arc's start angle, counter-clockwise: the end
// it shares with the element before (the first element: not with the one
// after) decides. False when no shared end is found (entryIsStart true).
bool Area_ArcEntryIsStart(cad::CadDocument& view, const std::vector<int32_t>& nElm, int nCount, int i,
                          bool& entryIsStart);

// The plan view window kept while the development view is shown (x1, y1, x2, y2).
bool Area_SetPlanViewRect(const double dRect[4]);
bool Area_GetPlanViewRect(double dRect[4]);

// The angle brought once into 0..360 (360 itself stays).
double Area_NormalizeAngle(double dAngle);

}  // namespace qdmx
