#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "cad/document/geometry.h"
#include "cad/document/tolerance.h"

using namespace qdmx::cad::geom;

namespace {

constexpr double kPi = std::numbers::pi;

void expectPt(Pt got, Pt want, double eps = 1e-9) {
  EXPECT_NEAR(got.x, want.x, eps) << "x";
  EXPECT_NEAR(got.y, want.y, eps) << "y";
}

void expectPts(const std::vector<Pt>& got, const std::vector<Pt>& want, double eps = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    expectPt(got[i], want[i], eps);
  }
}

Polyline square(double x0, double y0, double s) {
  return Polyline{{{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}, {x0, y0}}, {}, false};
}

// ---------------------------------------------------------------------------
// Distances and angles

TEST(GeomAngles, VectAngleInZeroTo360WithExactAxesAndNoiseNear360) {
  struct Case { double dx, dy, want; };
  const Case cases[] = {
      {1, 0, 0},     {1, 1, 45},     {0, 1, 90},   {-1, 1, 135}, {-1, 0, 180},
      {-1, -1, 225}, {0, -1, 270},   {1, -1, 315}, {0, 0, 0},
      {1, -1e-15, 0},  // rounding noise below the x axis is 0, never 360
      {std::sqrt(3.0), 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const double a = vectAngle(c.dx, c.dy);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
    EXPECT_DOUBLE_EQ(a, c.want);
  }
  // Exactly 90 for a vertical line: callers test "above 90" to flip texts.
  EXPECT_EQ(vectAngle(0, 5), 90.0);
  EXPECT_EQ(normalizeAngle(-90), 270.0);
  EXPECT_EQ(normalizeAngle(720), 0.0);
}

TEST(GeomAngles, TurnAngleIsSignedLeftPositiveAndReversalIsMostRight) {
  struct Case { double dx1, dy1, dx2, dy2, want; };
  const Case cases[] = {
      {1, 0, 0, 1, 90},        // left
      {1, 0, 0, -1, -90},      // right
      {1, 0, 1, 0, 0},         // straight on
      {1, 0, 1, 1, 45},
      {0, 1, 1, 0, -90},
      {1, 0, -1, 0, -180},     // reversal
      {1, 0, -1, 1e-12, -180}, // reversal with rounding noise on the left side
      {1, 0, -1, -1, -135},
      {0, 0, 1, 0, 0},         // no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx1 << "," << c.dy1 << " -> " << c.dx2 << "," << c.dy2);
    const double a = turnAngle(c.dx1, c.dy1, c.dx2, c.dy2);
    EXPECT_NEAR(a, c.want, 1e-9);
    EXPECT_GE(a, -180);
    EXPECT_LT(a, 180);
  }
  // A genuine near-reversal on the left stays a sharp left turn.
  EXPECT_GT(turnAngle(1, 0, -1, 0.01), 179);
}

TEST(GeomAngles, AngPosTakesAngleThenDistance) {
  expectPt(angPos({5, 5}, 90, 10), {5, 15}, 0);  // exact on the axes
  expectPt(angPos({5, 5}, 180, 2), {3, 5}, 0);
  expectPt(angPos({1, 1}, 225, std::sqrt(2.0)), {0, 0});
  expectPt(angPos({0, 0}, -90, 3), {0, -3}, 0);
  EXPECT_DOUBLE_EQ(distance({0, 0}, {3, 4}), 5);
}

// ---------------------------------------------------------------------------
// Perpendicular feet

TEST(GeomFoot, OnSegmentWithinAndBeyond) {
  const Segment s{{0, 0}, {10, 0}};
  struct Case { Pt p; int status; Pt foot; };
  const Case cases[] = {
      {{4, 3}, kFootOn, {4, 0}},
      {{0, -2}, kFootOn, {0, 0}},      // foot on the start
      {{10, 7}, kFootOn, {10, 0}},     // foot on the end
      {{15, 3}, kFootOff, {15, 0}},    // beyond: still the foot on the line
      {{-2, -1}, kFootOff, {-2, 0}},   // before the start
      {{10 + 0.5 * qdmx::cad::tol::kCoincident, 1}, kFootOn, {10 + 0.5 * qdmx::cad::tol::kCoincident, 0}},
      {{10.001, 1}, kFootOff, {10.001, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    const Foot f = footOnSegment(s, c.p);
    EXPECT_EQ(f.status, c.status);
    expectPt(f.pt, c.foot);
  }
  // A slanted segment, and the collinear-extension test of the loose-end
  // closer: a point ahead on the line gives status 1 with the foot on it.
  const Segment d{{0, 0}, {10, 10}};
  const Foot f = footOnSegment(d, {2, 0});
  EXPECT_EQ(f.status, kFootOn);
  expectPt(f.pt, {1, 1});
  const Foot e = footOnSegment(d, {15, 15});
  EXPECT_EQ(e.status, kFootOff);
  EXPECT_LT(distance(e.pt, {15, 15}), 1e-9);
}

TEST(GeomFoot, OnArcInEveryQuadrantAndAcrossZero) {
  struct Case { double sa, ea, inside, outside; };
  const Case cases[] = {
      {0, 90, 45, 200},    {90, 180, 135, 10},  {180, 270, 225, 45},
      {270, 360, 315, 90}, {300, 60, 0, 180},   {300, 60, 350, 290},
      {-30, 30, 10, 100},  // negative start angle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sa << ".." << c.ea);
    const Arc a{{100, 50}, 10, c.sa, c.ea};
    const Foot in = footOnArc(a, angPos(a.c, c.inside, 25));
    EXPECT_EQ(in.status, kFootOn);
    expectPt(in.pt, angPos(a.c, c.inside, 10));
    const Foot out = footOnArc(a, angPos(a.c, c.outside, 3));
    EXPECT_EQ(out.status, kFootOff);
    expectPt(out.pt, angPos(a.c, c.outside, 10));  // foot on the full circle
  }
  // The arc's own end points are on it; the centre has no foot.
  const Arc q{{0, 0}, 10, 300, 60};
  EXPECT_EQ(footOnArc(q, arcStart(q)).status, kFootOn);
  EXPECT_EQ(footOnArc(q, arcEnd(q)).status, kFootOn);
  EXPECT_EQ(footOnArc(q, {0, 0}).status, kFootNone);
  EXPECT_EQ(footOnCircle(Circle{{0, 0}, 5}, {0, 0}).status, kFootNone);
  EXPECT_EQ(footOnCircle(Circle{{0, 0}, 5}, {0, 9}).status, kFootOn);
}

TEST(GeomFoot, OnPolylineNearestSegmentEndsAndVertices) {
  const Polyline pl{{{0, 0}, {10, 0}, {10, 10}}, {}, false};
  // Nearest segment wins.
  Foot f = footOnPolyline(pl, {9, 4});
  EXPECT_EQ(f.status, kFootOn);
  expectPt(f.pt, {10, 4});
  // The polyline foot is the foot of the segment it lies on, so a caller can
  // find that segment with the segment foot.
  const Foot seg = footOnSegment({{10, 0}, {10, 10}}, {9, 4});
  EXPECT_EQ(seg.status, kFootOn);
  expectPt(seg.pt, f.pt);
  // Outside the convex corner: the vertex, on the element.
  f = footOnPolyline(pl, {12, -3});
  EXPECT_EQ(f.status, kFootOn);
  expectPt(f.pt, {10, 0});
  // Beyond the open ends: the foot on the end segment's extension.
  f = footOnPolyline(pl, {-4, 1});
  EXPECT_EQ(f.status, kFootOff);
  expectPt(f.pt, {-4, 0});
  f = footOnPolyline(pl, {11, 14});
  EXPECT_EQ(f.status, kFootOff);
  expectPt(f.pt, {10, 14});
  // A closed outline has no open end.
  f = footOnPolyline(square(0, 0, 10), {-4, 1});
  EXPECT_EQ(f.status, kFootOn);
  expectPt(f.pt, {0, 1});
  EXPECT_EQ(footOnPolyline(Polyline{}, {0, 0}).status, kFootNone);
}

TEST(GeomFoot, DistanceToTheShapeItself) {
  EXPECT_DOUBLE_EQ(distanceTo(Segment{{0, 0}, {10, 0}}, {13, 4}), 5);  // to the end, not the line
  EXPECT_DOUBLE_EQ(distanceTo(Arc{{0, 0}, 10, 0, 90}, {0, -3}), std::hypot(10, 3));
  EXPECT_DOUBLE_EQ(distanceTo(Circle{{0, 0}, 10}, {0, -3}), 7);
  EXPECT_TRUE(pointOn(square(0, 0, 10), {10, 5}));
  EXPECT_FALSE(pointOn(square(0, 0, 10), {10.05, 5}));
  EXPECT_TRUE(pointOn(square(0, 0, 10), {10.05, 5}, 0.1));
  EXPECT_TRUE(std::isinf(distanceTo(Polyline{}, {0, 0})));
}

// ---------------------------------------------------------------------------
// Intersections

struct IxCase {
  const char* name;
  Shape a, b;
  std::vector<Pt> both, ext;
};

TEST(GeomIntersect, TwoListsRealAndExtensionCrossings) {
  const IxCase cases[] = {
      {"cross", Segment{{0, 0}, {10, 10}}, Segment{{0, 10}, {10, 0}}, {{5, 5}}, {}},
      {"T-junction", Segment{{0, 0}, {10, 0}}, Segment{{4, 0}, {4, 5}}, {{4, 0}}, {}},
      {"end to end", Segment{{0, 0}, {10, 0}}, Segment{{10, 0}, {10, 5}}, {{10, 0}}, {}},
      {"extensions only", Segment{{0, 0}, {4, 0}}, Segment{{10, 1}, {10, 5}}, {}, {{10, 0}}},
      {"one extended", Segment{{0, 0}, {10, 0}}, Segment{{5, 2}, {5, 8}}, {}, {{5, 0}}},
      {"parallel", Segment{{0, 0}, {10, 0}}, Segment{{0, 1}, {10, 1}}, {}, {}},
      {"collinear overlap", Segment{{0, 0}, {10, 0}}, Segment{{5, 0}, {15, 0}}, {{5, 0}, {10, 0}}, {}},
      {"collinear inside", Segment{{0, 0}, {10, 0}}, Segment{{8, 0}, {2, 0}}, {{2, 0}, {8, 0}}, {}},
      {"collinear touch", Segment{{0, 0}, {10, 0}}, Segment{{10, 0}, {20, 0}}, {{10, 0}}, {}},
      {"collinear apart", Segment{{0, 0}, {10, 0}}, Segment{{12, 0}, {20, 0}}, {}, {}},
      {"line through arc", Segment{{-20, 0}, {20, 0}}, Arc{{0, 0}, 10, 0, 180}, {{-10, 0}, {10, 0}}, {}},
      {"line and arc extension", Segment{{-20, 5}, {20, 5}}, Arc{{0, 0}, 10, 90, 270},
       {{-std::sqrt(75.0), 5}}, {{std::sqrt(75.0), 5}}},
      {"short line, arc", Segment{{0, 5}, {20, 5}}, Arc{{0, 0}, 10, 0, 90},
       {{std::sqrt(75.0), 5}}, {{-std::sqrt(75.0), 5}}},
      {"tangent", Segment{{-5, 10}, {5, 10}}, Circle{{0, 0}, 10}, {{0, 10}}, {}},
      {"arc across 0", Arc{{0, 0}, 10, 300, 60}, Segment{{5, -20}, {5, 20}},
       {{5, -std::sqrt(75.0)}, {5, std::sqrt(75.0)}}, {}},
      {"two arcs", Arc{{0, 0}, 10, 0, 180}, Arc{{10, 0}, 10, 90, 270},
       {{5, std::sqrt(75.0)}}, {{5, -std::sqrt(75.0)}}},
      {"arcs on one circle", Arc{{0, 0}, 10, 0, 90}, Arc{{0, 0}, 10, 45, 180},
       {{std::sqrt(50.0), std::sqrt(50.0)}, {0, 10}}, {}},
      {"polyline and line in order", Polyline{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, false},
       Segment{{5, -5}, {5, 15}}, {{5, 0}, {5, 10}}, {}},
      {"polylines through a vertex", square(0, 0, 10), Segment{{-5, -5}, {15, 15}},
       {{0, 0}, {10, 10}}, {}},
      {"bulged polyline", Polyline{{{0, 0}, {2, 0}}, {1}, false}, Segment{{1, -5}, {1, 5}},
       {{1, -1}}, {}},  // the bulge below; its circle is no extension
  };
  for (const IxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Intersections r = intersect(c.a, c.b);
    expectPts(r.onBoth, c.both);
    expectPts(r.onExtensions, c.ext);
  }
}

TEST(GeomIntersect, OptionsForCollinearAndCrossingsOnly) {
  // Without overlap ends, lines on one line meet nowhere (the kind/data form).
  const Intersections r =
      intersect(Segment{{0, 0}, {10, 0}}, Segment{{10, 0}, {20, 0}}, {.overlapEnds = false});
  EXPECT_TRUE(r.onBoth.empty());
  EXPECT_TRUE(r.onExtensions.empty());
  // Crossings only: extension points are not computed.
  const Intersections c =
      intersect(Segment{{0, 0}, {4, 0}}, Segment{{10, 1}, {10, 5}}, {.extensions = false});
  EXPECT_TRUE(c.onExtensions.empty());
  // Two edges of an outline that do not meet: the extension crossing is the
  // corner callers pull a notch to.
  const auto a = shapeFromKindData(2, std::vector<double>{0, 0, 10, 0});
  const auto b = shapeFromKindData(2, std::vector<double>{12, 2, 12, 10});
  ASSERT_TRUE(a && b);
  const Intersections n = intersect(*a, *b, {.overlapEnds = false});
  EXPECT_TRUE(n.onBoth.empty());
  expectPts(n.onExtensions, {{12, 0}});
  EXPECT_FALSE(shapeFromKindData(4, std::vector<double>{0, 0, 1, 2}).has_value());
  EXPECT_FALSE(shapeFromKindData(3, std::vector<double>{0, 0, 1, 2, 3}).has_value());
  const auto arc = shapeFromKindData(4, std::vector<double>{1, 2, 3, 10, 20});
  ASSERT_TRUE(arc);
  EXPECT_DOUBLE_EQ(std::get<Arc>(*arc).r, 3);
}

TEST(GeomIntersect, NearMissWithinToleranceTouches) {
  const double h = 0.3 * qdmx::cad::tol::kCoincident;
  // A line ending a hair short of another, at a shallow angle.
  const Segment a{{0, 0}, {100, 0}};
  const Segment b{{50, h}, {150, 2}};
  EXPECT_TRUE(crosses(a, b));
  ASSERT_EQ(intersect(a, b).onBoth.size(), 1u);
  // Clearly apart: no touch.
  EXPECT_FALSE(crosses(a, Segment{{50, 0.01}, {150, 2}}));
}

TEST(GeomIntersect, CrossingTestForSelection) {
  struct Case { const char* name; Shape a, b; bool want; };
  const Case cases[] = {
      {"cross", Segment{{0, 0}, {10, 10}}, Segment{{0, 10}, {10, 0}}, true},
      {"T-junction", Segment{{0, 0}, {10, 0}}, Segment{{5, 0}, {5, 5}}, true},
      {"end to end", Segment{{0, 0}, {10, 0}}, Segment{{10, 0}, {20, 5}}, true},
      {"collinear overlap", Segment{{0, 0}, {10, 0}}, Segment{{5, 0}, {15, 0}}, true},
      {"collinear gap", Segment{{0, 0}, {10, 0}}, Segment{{10.5, 0}, {15, 0}}, false},
      {"extensions only", Segment{{0, 0}, {4, 0}}, Segment{{10, 1}, {10, 5}}, false},
      {"inside a circle", Circle{{0, 0}, 10}, Segment{{-1, 0}, {1, 0}}, false},
      {"through a circle", Circle{{0, 0}, 10}, Segment{{-1, 0}, {11, 0}}, true},
      {"point on a line", Pt{3, 0}, Segment{{0, 0}, {10, 0}}, true},
      {"inside a closed polyline", square(0, 0, 10), Segment{{2, 2}, {8, 8}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(crosses(c.a, c.b), c.want);
    EXPECT_EQ(crosses(c.b, c.a), c.want);
  }
}

// The crossing test stops at the first meeting point; it must agree with
// the full list of points on both shapes, and that list stays in order along
// the first shape however many points there are (a zigzag meets a line
// thirty times).
TEST(GeomIntersect, CrossingTestAgreesWithTheMeetingPoints) {
  std::vector<Shape> shapes;
  // ends on a coarse grid: touching ends, T-junctions, collinear overlaps
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) shapes.push_back(Segment{{double(i), double(j % 3)}, {double(j), double(i % 4)}});
  shapes.push_back(Segment{{0, 1}, {5, 1}});
  shapes.push_back(Segment{{2, 1}, {9, 1}});
  shapes.push_back(Segment{{5, 1 + 0.5 * qdmx::cad::tol::kCoincident}, {5, 4}});
  shapes.push_back(Arc{{2, 2}, 1.5, 30, 250});
  shapes.push_back(Circle{{3, 1}, 2});
  Polyline zig;
  for (int k = 0; k <= 30; ++k) zig.pts.push_back({k * 0.2, k % 2 == 0 ? 0.0 : 3.0});
  shapes.push_back(zig);
  shapes.push_back(square(1, 0, 2));
  int meeting = 0;
  for (const Shape& a : shapes)
    for (const Shape& b : shapes) {
      const Intersections full = intersect(a, b, {.overlapEnds = true, .extensions = false});
      EXPECT_EQ(crosses(a, b), !full.onBoth.empty());
      meeting += !full.onBoth.empty();
    }
  EXPECT_GT(meeting, 500);
  const Intersections z = intersect(Segment{{-1, 1}, {7, 1}}, zig);
  ASSERT_EQ(z.onBoth.size(), 30u);
  for (size_t i = 1; i < z.onBoth.size(); ++i) EXPECT_LT(z.onBoth[i - 1].x, z.onBoth[i].x);
  const Intersections back = intersect(zig, Segment{{-1, 1}, {7, 1}});
  ASSERT_EQ(back.onBoth.size(), 30u);
  for (size_t i = 1; i < back.onBoth.size(); ++i) EXPECT_LT(back.onBoth[i - 1].x, back.onBoth[i].x);
}

TEST(GeomIntersect, WindowTests) {
  const Bbox box = Bbox::of({10, 10}, {0, 0});
  EXPECT_TRUE(touchesBox(Segment{{2, 2}, {3, 3}}, box));    // inside
  EXPECT_TRUE(touchesBox(Segment{{-5, 5}, {5, 5}}, box));   // across an edge
  EXPECT_TRUE(touchesBox(Segment{{10, 5}, {20, 5}}, box));  // touching an edge
  EXPECT_FALSE(touchesBox(Segment{{11, 0}, {11, 10}}, box));
  EXPECT_FALSE(touchesBox(Circle{{5, 5}, 20}, box));        // around it
  EXPECT_TRUE(touchesBox(Arc{{5, 5}, 6, 0, 360}, box));
  EXPECT_TRUE(insideBox(Segment{{0, 0}, {10, 10}}, box));
  EXPECT_FALSE(insideBox(Segment{{0, 0}, {10, 11}}, box));
  // A zero-width window is a probe line.
  const Bbox probe = Bbox::of({5, -100}, {5, 100});
  EXPECT_TRUE(touchesBox(Segment{{0, 0}, {10, 0}}, probe));
  EXPECT_FALSE(touchesBox(Segment{{6, 0}, {10, 0}}, probe));
  EXPECT_TRUE(touchesBox(Segment{{5, 0}, {10, 0}}, probe));
  EXPECT_FALSE(touchesBox(Segment{{0, 0}, {1, 1}}, Bbox{}));
}

// ---------------------------------------------------------------------------
// Inside tests

TEST(GeomInside, PointInPolyIncludesTheBoundary) {
  const std::vector<Pt> sq = square(0, 0, 10).pts;
  // An L shape whose reflex corner lies on the test rows.
  const std::vector<Pt> el{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
  struct Case { const std::vector<Pt>* poly; Pt p; bool want; };
  const Case cases[] = {
      {&sq, {5, 5}, true},       {&sq, {15, 5}, false},    {&sq, {5, 10}, true},  // top edge
      {&sq, {10, 10}, true},     {&sq, {5, 10.05}, true},  {&sq, {5, 10.2}, false},
      {&sq, {-0.5, 5}, false},   {&el, {2, 5}, true},      {&el, {7, 7}, false},
      {&el, {7, 5}, true},       {&el, {7, 4}, true},      {&el, {-1, 5}, false},
      {&el, {2, 10}, true},      {&el, {12, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(pointInPoly(c.p, *c.poly), c.want);
  }
  // The list need not repeat its first point; fewer than three points hold
  // nothing.
  const std::vector<Pt> open{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(pointInPoly({5, 5}, open));
  EXPECT_FALSE(pointInPoly({5, 5}, std::vector<Pt>{{0, 0}, {10, 10}}));
}

TEST(GeomInside, PointInChainOfLinesAndArcsInEitherDirection) {
  // A 20 x 10 box whose top is a half circle over (0,10)-(20,10), given with
  // mixed directions and the arc stored counter-clockwise as always.
  const std::vector<Shape> chain{
      Segment{{0, 0}, {20, 0}},
      Segment{{20, 10}, {20, 0}},  // reversed
      Arc{{10, 10}, 10, 0, 180},
      Segment{{0, 0}, {0, 10}},    // reversed
  };
  struct Case { Pt p; bool want; };
  const Case cases[] = {
      {{10, 5}, true},    {{10, 18}, true},   // inside the bulge above the chord
      {{10, 20.05}, true}, {{10, 21}, false}, // on, and beyond, the top of the arc
      {{1, 17}, false},   {{25, 5}, false},   {{0, 5}, true},  // on a line
      {{10, -0.5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(pointInChain(c.p, chain), c.want);
  }
  // The same outline with the arc bulging inwards.
  const std::vector<Shape> dent{
      Segment{{0, 0}, {20, 0}}, Segment{{20, 0}, {20, 20}},
      Arc{{10, 20}, 10, 180, 360}, Segment{{0, 20}, {0, 0}},
  };
  EXPECT_FALSE(pointInChain({10, 15}, dent));
  EXPECT_TRUE(pointInChain({1, 15}, dent));
  EXPECT_TRUE(pointInChain({0, 0}, std::vector<Shape>{Circle{{0, 0}, 5}}));
  EXPECT_FALSE(pointInChain({0, 0}, std::vector<Shape>{}));
}

// ---------------------------------------------------------------------------
// Areas

TEST(GeomArea, PolygonAreaIsAbsoluteAndAreaComesFirst) {
  const AreaResult sq = areaOfPoly(square(0, 0, 1).pts);
  EXPECT_DOUBLE_EQ(sq.area, 1);
  EXPECT_DOUBLE_EQ(sq.perimeter, 4);
  // Clockwise gives the same positive area.
  const std::vector<Pt> cw{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}};
  EXPECT_DOUBLE_EQ(areaOfPoly(cw).area, 1e6);
  // L shape, closing side not repeated.
  const std::vector<Pt> el{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
  const AreaResult l = areaOfPoly(el);
  EXPECT_DOUBLE_EQ(l.area, 75);
  EXPECT_DOUBLE_EQ(l.perimeter, 40);
  // Far from the origin the area stays exact.
  const AreaResult far = areaOfPoly(square(1e7, 1e7, 3).pts);
  EXPECT_NEAR(far.area, 9, 1e-6);
  EXPECT_EQ(areaOfPoly(std::vector<Pt>{{0, 0}, {1, 1}}).area, 0);
}

TEST(GeomArea, ChainAreaTakesArcsAsArcs) {
  // Square 20 x 10 plus a half disk of radius 10, mixed directions.
  const std::vector<Shape> chain{
      Segment{{0, 0}, {20, 0}}, Segment{{20, 10}, {20, 0}},
      Arc{{10, 10}, 10, 0, 180}, Segment{{0, 0}, {0, 10}},
  };
  auto r = areaOfChain(chain);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, 200 + kPi * 50, 1e-9);
  EXPECT_NEAR(r->perimeter, 20 + 10 + 10 + kPi * 10, 1e-9);
  // An inward arc takes its sliver off.
  const std::vector<Shape> dent{
      Segment{{0, 0}, {20, 0}}, Segment{{20, 0}, {20, 20}},
      Arc{{10, 20}, 10, 180, 360}, Segment{{0, 20}, {0, 0}},
  };
  r = areaOfChain(dent);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, 400 - kPi * 50, 1e-9);
  // Unit square from four lines; a full circle; a bulged closed polyline.
  r = areaOfChain(std::vector<Shape>{Segment{{0, 0}, {1, 0}}, Segment{{1, 0}, {1, 1}},
                                     Segment{{0, 1}, {1, 1}}, Segment{{0, 1}, {0, 0}}});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, 1, 1e-12);
  EXPECT_NEAR(r->perimeter, 4, 1e-12);
  r = areaOfChain(std::vector<Shape>{Circle{{5, 5}, 2}});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, kPi * 4, 1e-9);
  // Two elements only: a D of a line and a half circle, and a circle made of
  // two half arcs stored end to end.
  r = areaOfChain(std::vector<Shape>{Segment{{0, 0}, {20, 0}}, Arc{{10, 0}, 10, 0, 180}});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, kPi * 50, 1e-9);
  EXPECT_TRUE(pointInChain({10, 5}, std::vector<Shape>{Segment{{0, 0}, {20, 0}}, Arc{{10, 0}, 10, 0, 180}}));
  EXPECT_FALSE(pointInChain({10, -5}, std::vector<Shape>{Segment{{0, 0}, {20, 0}}, Arc{{10, 0}, 10, 0, 180}}));
  r = areaOfChain(std::vector<Shape>{Arc{{0, 0}, 3, 90, 270}, Arc{{0, 0}, 3, 270, 90}});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, kPi * 9, 1e-9);
  // A polyline square of side 2 whose top side bulges out as a half circle.
  const Polyline bulged{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 0, 1, 0}, true};
  r = areaOfChain(std::vector<Shape>{bulged});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->area, 4 + kPi / 2, 1e-9);
}

TEST(GeomArea, ChainThatDoesNotCloseFails) {
  EXPECT_FALSE(areaOfChain(std::vector<Shape>{Segment{{0, 0}, {10, 0}}, Segment{{10, 0}, {10, 10}},
                                              Segment{{10, 10}, {0, 10}}}));
  EXPECT_FALSE(areaOfChain(std::vector<Shape>{Segment{{0, 0}, {10, 0}}}));
  EXPECT_FALSE(areaOfChain(std::vector<Shape>{Arc{{0, 0}, 5, 0, 90}}));
  EXPECT_FALSE(areaOfChain(std::vector<Shape>{}));
  // A joint gap below the join tolerance still closes.
  EXPECT_TRUE(areaOfChain(std::vector<Shape>{Segment{{0, 0}, {10, 0}}, Segment{{10, 0.5}, {10, 10}},
                                             Segment{{10, 10}, {0, 10}}, Segment{{0, 10}, {0, 0}}}));
}

TEST(GeomRobust, NonFiniteInputGivesNoPointsAndReturns) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const Intersections r = intersect(Segment{{nan, 0}, {10, 0}}, Segment{{5, -5}, {5, 5}});
  EXPECT_TRUE(r.onBoth.empty());
  EXPECT_FALSE(crosses(Segment{{0, 0}, {10, 0}}, Segment{{nan, nan}, {nan, nan}}));
  (void)crosses(Segment{{0, 0}, {10, 0}}, Segment{{inf, 1}, {5, -5}});
  EXPECT_FALSE(pointInChain({nan, 0}, std::vector<Shape>{Circle{{0, 0}, 5}}));
  EXPECT_FALSE(pointInPoly({inf, 0}, square(0, 0, 10).pts));
  EXPECT_EQ(vectAngle(nan, 1), 0);
  EXPECT_EQ(sweep({{0, 0}, 1, 0, inf}), 0);
  (void)areaOfChain(std::vector<Shape>{Polyline{{{0, 0}, {1, 0}, {1, 1}}, {0, inf, 0}, true}});
}

// ---------------------------------------------------------------------------
// Arcs

TEST(GeomArc, ThroughThreePointsIsCounterClockwiseAndRefusesCollinear) {
  struct Case { Pt s, m, e; double sa, ea; };
  const Case cases[] = {
      {{10, 0}, {0, 10}, {-10, 0}, 0, 180},    // counter-clockwise
      {{-10, 0}, {0, 10}, {10, 0}, 0, 180},    // clockwise: ends swap
      {{0, -10}, {10, 0}, {0, 10}, 270, 90},   // across 0
      {{0, 10}, {-10, 0}, {0, -10}, 90, 270},
      {{-10, 0}, {0, -10}, {10, 0}, 180, 360 - 360},
  };
  for (const Case& c : cases) {
    const auto a = arcThrough3(c.s, c.m, c.e);
    ASSERT_TRUE(a);
    expectPt(a->c, {0, 0});
    EXPECT_NEAR(a->r, 10, 1e-12);
    EXPECT_NEAR(a->sa, c.sa, 1e-9);
    EXPECT_NEAR(a->ea, c.ea, 1e-9);
    // The pass-through point lies on the stored arc.
    EXPECT_EQ(footOnArc(*a, c.m).status, kFootOn);
  }
  EXPECT_FALSE(arcThrough3({0, 0}, {5, 5}, {10, 10}));
  EXPECT_FALSE(arcThrough3({0, 0}, {5, 1e-12}, {10000, 0}));
  EXPECT_FALSE(arcThrough3({0, 0}, {5, 5}, {0, 0}));
  EXPECT_FALSE(circleThrough3({1, 1}, {1, 1}, {2, 3}));
}

TEST(GeomArc, SweepLengthAndBoxes) {
  EXPECT_DOUBLE_EQ(sweep({{0, 0}, 1, 300, 60}), 120);
  EXPECT_DOUBLE_EQ(sweep({{0, 0}, 1, 0, 360}), 360);
  EXPECT_DOUBLE_EQ(sweep({{0, 0}, 1, 45, 45}), 0);
  EXPECT_DOUBLE_EQ(sweep({{0, 0}, 1, 90, -90}), 180);
  EXPECT_NEAR(arcLength({{0, 0}, 10, 0, 90}), 5 * kPi, 1e-12);
  EXPECT_NEAR(length(Circle{{0, 0}, 1}), 2 * kPi, 1e-12);
  EXPECT_NEAR(length(square(0, 0, 3)), 12, 1e-12);
  struct Case { Arc a; Bbox want; };
  const Case cases[] = {
      {{{0, 0}, 10, 300, 60}, {5, -std::sqrt(75.0), 10, std::sqrt(75.0)}},  // across 0
      {{{0, 0}, 10, 45, 135}, {-std::sqrt(50.0), std::sqrt(50.0), std::sqrt(50.0), 10}},
      {{{0, 0}, 10, 170, 280}, {-10, -10, std::cos(280 * kPi / 180) * 10, std::sin(170 * kPi / 180) * 10}},
  };
  for (const Case& c : cases) {
    const Bbox b = bbox(c.a);
    EXPECT_NEAR(b.x1, c.want.x1, 1e-9);
    EXPECT_NEAR(b.y1, c.want.y1, 1e-9);
    EXPECT_NEAR(b.x2, c.want.x2, 1e-9);
    EXPECT_NEAR(b.y2, c.want.y2, 1e-9);
  }
  EXPECT_TRUE(bbox(Polyline{}).empty());
  const Bbox bl = bbox(Polyline{{{0, 0}, {2, 0}}, {1}, false});  // half circle below
  EXPECT_NEAR(bl.y1, -1, 1e-12);
  EXPECT_NEAR(bl.y2, 0, 1e-12);
}

}  // namespace
