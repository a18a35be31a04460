// Vector angles, arc lengths and points, rectangle conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/com_geometry.h"

namespace qdmx {
namespace {

// Full double precision, unlike the shortened constant that Com_DegToRad works with.
const double kPi = 4.0 * std::atan(1.0);

// dy comes before dx, and results run from 0 up to but not including 2π. The zero vector has no
// direction and gives 3π/2, the same as straight down.
TEST(ComGeometry, AngleOfVectorInEveryDirection) {
  struct {
    double dy, dx, expected;
  } cases[] = {
      {1, 0, kPi / 2},  {-1, 0, 3 * kPi / 2},  {0, 0, 3 * kPi / 2}, {-1, 1, 7 * kPi / 4},
      {1, -1, 3 * kPi / 4}, {0, 1, 0},        {0, -1, kPi},        {1, 1, kPi / 4},
      {-1, -1, 5 * kPi / 4},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Com_GetAngle(c.dy, c.dx), c.expected, 1e-12) << c.dy << "," << c.dx;
}

TEST(ComGeometry, DegreesUseNineDecimalPi) {
  EXPECT_DOUBLE_EQ(Com_DegToRad(180), 3.141592654);
  EXPECT_DOUBLE_EQ(Com_DegToRad(90), 3.141592654 / 2);
  // Guards the shortened constant: replacing it with an exact π would shift converted angles
  // slightly.
  EXPECT_NE(Com_DegToRad(180), kPi);
}

TEST(ComGeometry, ArcLength) {
  double len = -1;
  // The first argument is the radius: 1000 times π/2 is 500π. The sign of the angle carries over
  // to the length.
  ASSERT_TRUE(Com_GetArcDist(1000, 90, len));
  EXPECT_NEAR(len, 500 * kPi, 1e-9);
  ASSERT_TRUE(Com_GetArcDist(1000, -90, len));
  EXPECT_NEAR(len, -500 * kPi, 1e-9);

  // A radius or angle of 0.05 is too small and refused, whatever the sign of the angle. len must
  // keep its 7, so a caller's value survives a refusal.
  len = 7;
  EXPECT_FALSE(Com_GetArcDist(0.05, 90, len));
  EXPECT_FALSE(Com_GetArcDist(1000, 0.05, len));
  EXPECT_FALSE(Com_GetArcDist(1000, -0.05, len));
  EXPECT_EQ(len, 7);
}

TEST(ComGeometry, FullCircleInFourSteps) {
  std::vector<double> x, y;
  // Centre (10, 20), both radii 100. Four steps give five points, because the start and the end
  // are both included; on a full circle the last repeats the first.
  ASSERT_TRUE(Com_ArcToPoints(10, 20, 100, 100, 0, 0, 2 * kPi, 4, x, y));
  ASSERT_EQ(x.size(), 5u);
  const double ex[] = {110, 10, -90, 10, 110}, ey[] = {20, 120, 20, -80, 20};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(x[i], ex[i], 1e-6) << i;
    EXPECT_NEAR(y[i], ey[i], 1e-6) << i;
  }
}

TEST(ComGeometry, ArcPointsRunCounterClockwiseOnTheCircle) {
  std::vector<double> x, y;
  // From 30° to 120° in 64 steps.
  const double a = kPi / 6, b = 2 * kPi / 3;
  ASSERT_TRUE(Com_ArcToPoints(0, 0, 50, 50, 0, a, b, 64, x, y));
  ASSERT_EQ(x.size(), 65u);
  EXPECT_NEAR(x.back(), 50 * std::cos(b), 1e-9);
  EXPECT_NEAR(y.back(), 50 * std::sin(b), 1e-9);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(std::hypot(x[i], y[i]), 50, 1e-6);
  // Counter-clockwise: the angle grows.
  EXPECT_LT(Com_GetAngle(y[1], x[1]), Com_GetAngle(y[2], x[2]));
}

// Start and end angles are measured in the drawing, so the rotation is already in them. At π/2 the
// direction lies on the turned long axis, giving (0, 200); at π it lies across it, giving (-100,
// 0).
TEST(ComGeometry, EllipseTurnedByItsRotation) {
  std::vector<double> x, y;
  // Radii 200 along, 100 across, axis turned by 90°: the half from 0 to π.
  ASSERT_TRUE(Com_ArcToPoints(0, 0, 200, 100, kPi / 2, kPi / 2, 3 * kPi / 2, 2, x, y));
  ASSERT_EQ(x.size(), 3u);
  EXPECT_NEAR(x[0], 0, 1e-6);
  EXPECT_NEAR(y[0], 200, 1e-6);
  EXPECT_NEAR(x[1], -100, 1e-6);
  EXPECT_NEAR(y[1], 0, 1e-6);
  EXPECT_NEAR(x[2], 0, 1e-6);
  EXPECT_NEAR(y[2], -200, 1e-6);
}

TEST(ComGeometry, ArcRefusals) {
  // The lists start filled to show that a refusal empties them instead of leaving old points
  // behind.
  std::vector<double> x{1, 2}, y{3};
  EXPECT_FALSE(Com_ArcToPoints(0, 0, 100, 100, 0, 0, 1, 0, x, y));
  EXPECT_TRUE(x.empty());
  EXPECT_TRUE(y.empty());
  EXPECT_FALSE(Com_ArcToPoints(0, 0, 1e-7, 100, 0, 0, 1, 4, x, y));
  EXPECT_FALSE(Com_ArcToPoints(0, 0, 100, 1e-7, 0, 0, 1, 4, x, y));
  EXPECT_FALSE(Com_ArcToPoints(0, 0, 100, 100, 0, 0, 1, -3, x, y));
  EXPECT_TRUE(x.empty());
}

TEST(ComGeometry, CornerPairToClosedRectangle) {
  // The corners arrive in reverse order. They are sorted in place to minimum and maximum, so the
  // caller's rx and ry change too.
  std::vector<double> rx{10, 0}, ry{20, 0}, px, py;
  ASSERT_TRUE(Com_ConvRectPoint(rx, ry, px, py));
  EXPECT_EQ(rx, (std::vector<double>{0, 10}));
  EXPECT_EQ(ry, (std::vector<double>{0, 20}));
  // Five entries make the closed outline, starting and ending at (0, 20); the sixth is a spare at
  // the end.
  ASSERT_EQ(px.size(), 6u);
  const double ex[] = {0, 0, 10, 10, 0}, ey[] = {20, 0, 0, 20, 20};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(px[i], ex[i]);
    EXPECT_EQ(py[i], ey[i]);
  }

  // Sides of 0.04 and 0.05 are too short to make a rectangle.
  std::vector<double> nx{0, 0.04}, ny{0, 0.05};
  EXPECT_FALSE(Com_ConvRectPoint(nx, ny, px, py));
  std::vector<double> one{5};
  EXPECT_FALSE(Com_ConvRectPoint(one, ry, px, py));
}

TEST(ComGeometry, ClosedRectanglesToCornerPairs) {
  // Two closed outlines of five points each, then a spare entry that the count of 10 leaves out.
  // The second spans x 100 to 150 and y 5 to 8.
  std::vector<double> px{0, 0, 10, 10, 0, 100, 100, 150, 150, 100, -1};
  std::vector<double> py{20, 0, 0, 20, 20, 5, 8, 8, 5, 5, -1};
  std::vector<double> rx, ry;
  int n = -1;
  ASSERT_TRUE(Com_ConvPointRect(px, py, 10, rx, ry, n));
  EXPECT_EQ(n, 2);
  // Two entries per rectangle, lower corner first, and one trailing 0.
  EXPECT_EQ(rx, (std::vector<double>{0, 10, 100, 150, 0}));
  EXPECT_EQ(ry, (std::vector<double>{0, 20, 5, 8, 0}));

  // A count that is not a multiple of five cannot be made of whole outlines.
  EXPECT_FALSE(Com_ConvPointRect(px, py, 7, rx, ry, n));
  // More points claimed than the lists hold.
  EXPECT_FALSE(Com_ConvPointRect(px, py, 15, rx, ry, n));
  EXPECT_FALSE(Com_ConvPointRect(px, py, -5, rx, ry, n));
  std::vector<double> five(5, 0.0);
  EXPECT_FALSE(Com_ConvPointRect(five, py, 5, rx, ry, n));
  EXPECT_FALSE(Com_ConvPointRect(px, five, 5, rx, ry, n));
}

}  // namespace
}  // namespace qdmx
