#pragma once
// The outline split behind room plus/minus: a closed figure that starts and
// ends on a room's outline cuts the outline where it crosses it; two
// candidate outlines follow (the outer part of the room and the figure
// walked forward, or backward); adding keeps the larger, subtracting the
// smaller (equal areas: the first), and the room's outline elements are
// replaced by the candidate's lines and arcs.
//
// The new elements are added before anything is removed: a failure deletes
// what was added and leaves the old outline, its paint and its record alone.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// One piece of an outline: kind 2 line (g = x1, y1, x2, y2) or 4 arc (g =
// centre x, centre y, radius, start angle, end angle; counter-clockwise).
// Start and end are in the walking direction of the outline.
struct OutlineSegment {
  short kind = 2;
  double sx = 0, sy = 0, ex = 0, ey = 0;
  double g[5] = {};
  int order = 0;
};

// The outline elements of a room (order number above 0, lines and arcs),
// sorted by order, with start and end turned to the walking direction.
bool PM_GetRoomSegments(cad::CadControl& view, const QString& cGroupName, int& nCount,
                        std::vector<OutlineSegment>& seg);
// Area of the outline with arcs as chords, walked in order; 0 for none.
double PM_GetOutlineArea(cad::CadControl& view, int nCount, const std::vector<OutlineSegment>& seg);
// End points of a piece's geometry; False for a kind other than 2 and 4.
bool PM_GetSegEndPoints(short kind, const double g[5], double& sx, double& sy, double& ex, double& ey);
// Where a piece meets the figure edge (x1, y1)-(x2, y2).
bool PM_GetSegIntersect(cad::CadControl& view, short kind, const double g[5], double x1, double y1,
                        double x2, double y2, double& px, double& py);
bool PM_IsOnSegment(cad::CadControl& view, double x, double y, short kind, const double g[5]);
bool PM_IsOnPolyline(cad::CadControl& view, double x, double y, int nCount,
                     const std::vector<double>& X, const std::vector<double>& Y);
// When both ends of the piece p = (x1, y1, x2, y2, -) lie on one arc of the
// room, p becomes that arc's centre, radius and angles between them.
bool PM_PointsToArc(cad::CadControl& view, const QString& cGroupName, double p[5]);

// What both programs' splits share (QDMX32 reads its outline from an
// element list instead of a group, see measure/pm_plus_minus.h).
//
// Start and end turned to the walking direction; the geometry stays.
void PM_OrientSegments(std::vector<OutlineSegment>& seg);
// The arc under both ends of the piece p = (x1, y1, x2, y2, -) among the
// group's arcs picked under the current element mask and layer states;
// p becomes its centre, radius and the angles between the two ends. The
// mask is set to arcs and cleared again; the attributes are the caller's.
bool PM_ArcUnderPoints(cad::CadControl& view, const QString& cGroupName, double p[5]);
// The part of an arc (start angle sa, end angle ea) between the angles a1
// and a2, counter-clockwise, from whichever comes first along the arc; an
// angle less than 1 degree before sa counts as on the arc's start.
void PM_ArcPieceAngles(double sa, double ea, double a1, double a2, double& start, double& end);
// The split of outline segments S (walking order) by the closed figure:
// both candidates, each the outline outside the figure followed by the
// figure walked forward (1) or backward (2). arcOf turns a piece whose ends
// lie on one arc of the outline into that arc. False when no segment
// starts outside the figure, no cut is found or a cut lies on no edge.
bool PM_SplitSegments(cad::CadControl& view, std::vector<OutlineSegment> S, int M, const std::vector<double>& X,
                      const std::vector<double>& Y, const std::function<bool(double p[5])>& arcOf,
                      std::vector<OutlineSegment>& cand1, std::vector<OutlineSegment>& cand2);

// The two candidates of the split.
bool PM_SplitRoomOutline(cad::CadControl& view, const QString& cGroupName, int nCount,
                         const std::vector<double>& X, const std::vector<double>& Y, int& nCount1,
                         std::vector<OutlineSegment>& cand1, int& nCount2,
                         std::vector<OutlineSegment>& cand2);

// A built, not yet applied outline change.
struct PM_OutlineChange {
  QString cGroup;
  std::vector<int32_t> nNew;  // the new outline, in order
  std::vector<int32_t> nOld;  // what it replaces
  int32_t nPaint = 0;         // the room's paint, 0 none
};
// Adds the winning candidate's elements to the room group; the old outline
// stays. False (nothing added) when the split or an element fails.
bool PM_BuildPolyArea(cad::CadControl& view, short nMode, const QString& cGroupName, int nCount,
                      const std::vector<double>& X, const std::vector<double>& Y,
                      PM_OutlineChange& change);
// Removes the old outline and gives the room its paint around the new one
// (only while paint display is on).
bool PM_CommitPolyArea(cad::CadControl& view, const PM_OutlineChange& change);
// Deletes the elements a build added.
void PM_DiscardPolyArea(cad::CadControl& view, PM_OutlineChange& change);
// Build and commit in one.
bool PM_CreatePolyArea(cad::CadControl& view, short nMode, const QString& cGroupName, int nCount,
                       const std::vector<double>& X, const std::vector<double>& Y,
                       std::vector<int32_t>& nElm, int& nElmCount);

}  // namespace qdmx
