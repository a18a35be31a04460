#pragma once

// Pure plane geometry for the drawing document: no document, no Qt.
//
// Conventions (the same as the drawing control's operations):
// - Coordinates are drawing millimetres, y up.
// - Angles are degrees, counter-clockwise positive. Directions come back in
//   [0, 360), turns in [-180, 180).
// - An arc always runs counter-clockwise from its start angle to its end
//   angle. The sweep is (ea - sa) brought into (0, 360]; sa == ea exactly is
//   an empty arc (a point), while sa = 0, ea = 360 is the full circle.
// - Tolerances come from cad/document/tolerance.h only.
//
// Nothing here throws or allocates beyond the returned containers.

#include <algorithm>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace qdmx::cad::geom {

struct Pt {
  double x = 0;
  double y = 0;
  friend bool operator==(const Pt&, const Pt&) = default;
};

struct Segment {
  Pt a;
  Pt b;
};

struct Arc {
  Pt c;
  double r = 0;
  double sa = 0;  // start angle, degrees
  double ea = 0;  // end angle, degrees; counter-clockwise from sa
};

struct Circle {
  Pt c;
  double r = 0;
};

// A chain of straight or bulged pieces. `bulge` is empty (all straight) or
// has one entry per vertex: bulge[i] belongs to the piece from pts[i] to the
// next vertex and is tan(sweep / 4), positive counter-clockwise (the DXF
// convention). `closed` adds a piece from the last vertex back to the first;
// a list that repeats its first point at the end is closed as well, as far as
// area and inside tests are concerned.
struct Polyline {
  std::vector<Pt> pts;
  std::vector<double> bulge;
  bool closed = false;
};

// Axis-aligned box. An empty box (nothing added yet) has x1 > x2.
struct Bbox {
  double x1 = 1;
  double y1 = 1;
  double x2 = 0;
  double y2 = 0;
  Bbox() = default;
  // Corners as given (no sorting; see of()). A constructor rather than an
  // aggregate, so that add({x, y}) means a point.
  Bbox(double minX, double minY, double maxX, double maxY)
      : x1(minX), y1(minY), x2(maxX), y2(maxY) {}
  bool empty() const { return x1 > x2 || y1 > y2; }
  // inline: a load adds every element's points
  void add(Pt p) {
    if (empty()) {
      x1 = x2 = p.x;
      y1 = y2 = p.y;
      return;
    }
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
  void add(const Bbox& b) {
    if (b.empty()) return;
    add(Pt{b.x1, b.y1});
    add(Pt{b.x2, b.y2});
  }
  static Bbox of(Pt a, Pt b) {  // the box spanned by two corners, any order
    Bbox box;
    box.add(a);
    box.add(b);
    return box;
  }
};

// An element's geometry, as far as the services below care. A Pt is a point
// element.
using Shape = std::variant<Pt, Segment, Arc, Circle, Polyline>;

// A polyline or shape taken apart into straight and circular pieces.
using Piece = std::variant<Segment, Arc>;

// ---------------------------------------------------------------------------
// Distances and angles

// Get2PDist: Euclidean distance.
double distance(Pt a, Pt b);

// Any angle brought into [0, 360). Values within tol::kAngleDeg below 360
// give 0.
double normalizeAngle(double deg);

// GetVectAngle: direction of (dx, dy) in [0, 360); the zero vector gives 0.
// Results within tol::kAngleDeg of a whole degree are that whole degree, so
// an axis-parallel or 45-degree line gives exactly 0, 45, 90...
double vectAngle(double dx, double dy);

// GetVectAngle2: signed turn from the first vector to the second, left turns
// positive, in [-180, 180): an exact reversal is -180, the most-right turn.
// A zero vector gives 0.
double turnAngle(double dx1, double dy1, double dx2, double dy2);

// GetAngPos: the point at `dist` from `p` in direction `angleDeg`.
// The order is angle, then distance.
Pt angPos(Pt p, double angleDeg, double dist);

// ---------------------------------------------------------------------------
// Arcs and circles

// Counter-clockwise sweep from sa to ea in (0, 360]; 0 only when sa == ea.
double sweep(const Arc& a);
double arcLength(const Arc& a);
Pt arcStart(const Arc& a);
Pt arcEnd(const Arc& a);
Pt arcMid(const Arc& a);  // the point half way along the sweep
// Whether the direction `deg` lies within the arc's sweep, with `tolDeg` of
// slack at both ends.
bool angleInArc(const Arc& a, double deg, double tolDeg = 0);

// The circle through three points; nothing when they are collinear or two
// coincide.
std::optional<Circle> circleThrough3(Pt p1, Pt p2, Pt p3);
// The arc from s through m to e, stored counter-clockwise (start and end
// swap when the three points run clockwise). Nothing when collinear.
std::optional<Arc> arcThrough3(Pt s, Pt m, Pt e);

// ---------------------------------------------------------------------------
// Whole shapes

// Length of a shape: a point 0, a circle its circumference.
double length(const Shape& s);
Bbox bbox(const Shape& s);
// bbox() of an arc or a circle, without building the shape (the same box).
Bbox arcBox(const Arc& a);
Bbox circleBox(const Circle& c);
// Straight and circular pieces of a shape, in running order. A point gives
// nothing; a circle gives one full arc from 0 to 360; degenerate pieces
// (shorter than tol::kMinLength) are left out. Arcs stay counter-clockwise,
// so a clockwise bulge gives its arc with start and end swapped.
std::vector<Piece> explode(const Shape& s);

// Distance from p to the nearest point of the shape itself (no extension);
// for picking. An empty polyline gives infinity.
double distanceTo(const Shape& s, Pt p);
// Whether p lies on the shape, within `tolerance` (tol::kCoincident unless
// given).
bool pointOn(const Shape& s, Pt p, double tolerance = -1);

// GetIntersectPoint2 geometry: kind 2 is a line (x1, y1, x2, y2), kind 4 an
// arc (cx, cy, r, sa, ea). Nothing for another kind or too few values.
std::optional<Shape> shapeFromKindData(int kind, std::span<const double> data);

// ---------------------------------------------------------------------------
// Perpendicular foot (GetOnPoint, GetOnPointElm)

inline constexpr int kFootOn = 0;     // the foot lies on the element
inline constexpr int kFootOff = 1;    // the foot lies on its extension
inline constexpr int kFootNone = -1;  // no foot (point at an arc's centre...)

struct Foot {
  int status = kFootNone;
  Pt pt;
};

// Foot on a segment: the foot on the infinite line, status 0 within the
// segment (ends included), 1 beyond it. A degenerate segment gives its point.
Foot footOnSegment(const Segment& s, Pt p);
// Foot on an arc along the radius: the point of the full circle in the
// direction of p, status 0 within the sweep, 1 outside it; none for p at the
// centre.
Foot footOnArc(const Arc& a, Pt p);
Foot footOnCircle(const Circle& c, Pt p);
// Foot on a polyline: the nearest point of the polyline (the first piece wins
// ties). Status 1, with the foot on the extension, only when the point lies
// beyond an open end; a vertex as nearest point is on the element.
Foot footOnPolyline(const Polyline& pl, Pt p);
// Any shape; a point element gives itself.
Foot footOn(const Shape& s, Pt p);

// ---------------------------------------------------------------------------
// Intersections (GetIntersectPoint, GetIntersectPoint2)

struct Intersections {
  std::vector<Pt> onBoth;        // where the shapes themselves meet
  std::vector<Pt> onExtensions;  // where only their extensions meet
};

struct IntersectOptions {
  // Lines on one line and arcs on one circle: true reports the end points of
  // their common stretch in onBoth (one point when they touch end to end);
  // false reports nothing for them.
  bool overlapEnds = true;
  // false leaves onExtensions empty and skips far-apart pieces early; for
  // callers that only want the real crossings.
  bool extensions = true;
};

// All meeting points of two shapes. Touching counts (within
// tol::kCoincident). A line extends to the infinite line, an arc to its full
// circle, an open polyline beyond its two ends (straight end pieces only);
// circles and closed polylines have no extension. Points within
// tol::kCoincident of one another are reported once, and onBoth points never
// repeat in onExtensions. Both lists run in order along the first shape.
Intersections intersect(const Shape& a, const Shape& b,
                        IntersectOptions opt = {});

// SelectCrossElm's test: whether the shapes share a point, touching end to
// end, T-junctions and collinear overlap included. A shape lying wholly
// inside a circle or closed polyline does not cross it.
bool crosses(const Shape& a, const Shape& b);
// Window test: whether any part of the shape lies in the box, edges included.
// A box of zero width or height (a probe line) works.
bool touchesBox(const Shape& s, const Bbox& box);
// Whether the whole shape lies in the box, edges included.
bool insideBox(const Shape& s, const Bbox& box);

// ---------------------------------------------------------------------------
// Inside tests and areas

// PointInPoly: whether p lies inside the closed point list (the last point
// may repeat the first, or the list closes itself). A point within
// tol::kInsideBoundary of the outline counts as inside.
bool pointInPoly(Pt p, std::span<const Pt> pts);

// PointInElm: whether p lies inside the closed chain of shapes given in
// outline order, each in either direction; arcs count as arcs. A point within
// tol::kInsideBoundary of the chain counts as inside. An empty chain or one
// made only of points gives false.
bool pointInChain(Pt p, std::span<const Shape> chain);

struct AreaResult {
  double area = 0;       // mm², never negative
  double perimeter = 0;  // mm
};

// GetAreaSizePoly: area (absolute) and perimeter of the closed point list;
// an unrepeated closing side counts towards the perimeter. Fewer than 3
// points give area 0.
AreaResult areaOfPoly(std::span<const Pt> pts);

// GetAreaSizeElm: area and perimeter of a closed chain of shapes in outline
// order, each in either direction, arcs taken as arcs. Nothing when the chain
// does not close (a joint, last to first included, wider than
// tol::kChainJoin) or is empty.
std::optional<AreaResult> areaOfChain(std::span<const Shape> chain);

}  // namespace qdmx::cad::geom
