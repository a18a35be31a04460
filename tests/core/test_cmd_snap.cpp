// The Ctrl-click snap: corners, feet on lines, empty space, and crossings
// along the angle constraint.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_snap.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {
namespace {

// Checks where a click lands on a small drawing: on a corner, on the foot on a line, on a crossing
// with the angle constraint, or where it was. Every test shares the plan made in SetUp, with two
// lines meeting at 0, 0 and a polyline further right. Offsets are fractions of aperture_, the pick
// size in drawing units, so they follow the view.
class SnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    Com_InitLayer(plan_);
    Com_SetLayer(plan_, QStringLiteral("Room"));
    plan_.AddLine(0, 0, 1000, 0);
    plan_.AddLine(0, 0, 0, 1000);
    plan_.AddPoly(3, {2000, 3000, 3000}, {0, 0, 1000});
    Com_InitLayerState(plan_);
    plan_.SetPickSize(25);
    ASSERT_TRUE(plan_.SetViewArea(-100, -100, 3100, 1100));
    // Read after the pick size and the view area are set, since both must be in place for it. The
    // bounds below keep a fifth of it under 40, well clear of other geometry.
    aperture_ = Cmd_GetPickSize(plan_);
    ASSERT_GT(aperture_, 1);
    ASSERT_LT(aperture_, 200);
  }
  ScopedProgramContext scope_;
  cad::CadControl plan_;
  double aperture_ = 0;
};

TEST_F(SnapTest, CornerFootOrTheClickItself) {
  const double q = aperture_ / 5;
  double x = 0, y = 0;
  // The feet on the two lines would be q, 0 and 0, q, so a result of 0, 0 means the corner wins.
  Cmd_SnapPoint(nullptr, q, q, x, y);  // near the corner
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);

  Cmd_SnapPoint(nullptr, 500, q, x, y);  // near the middle of a line
  EXPECT_NEAR(x, 500, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);

  Cmd_SnapPoint(nullptr, 2500, q, x, y);  // on a polyline's first segment
  EXPECT_NEAR(x, 2500, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);

  Cmd_SnapPoint(nullptr, 600, 600, x, y);  // empty space
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 600);
  EXPECT_EQ(plan_.SelectElements().Count(), 0);  // nothing left selected
}

TEST_F(SnapTest, PickAroundIsHalfAnApertureEachWay) {
  const double a = aperture_ / 2;
  // An offset of 0.9 on both axes is about 1.27 half apertures along the diagonal and still hits,
  // so the area is a square, not a circle.
  EXPECT_TRUE(Cmd_SelectAround(plan_, 100, 100, 100 + a * 0.9, 100 - a * 0.9));
  EXPECT_FALSE(Cmd_SelectAround(plan_, 100, 100, 100 + a * 1.5, 100));
}

TEST_F(SnapTest, OnlyTheLayersAskedFor) {
  Com_SetLayer(plan_, QStringLiteral("Fits"));
  plan_.AddLine(0, 300, 1000, 300);
  Com_InitLayerState(plan_);
  double x = 0, y = 0;
  // With a last argument of 0 the Fits line is passed over, while the Leng line below is found.
  EXPECT_FALSE(Cmd_GetOnLinePoint(plan_, 500, 300 + aperture_ / 5, x, y, 0));
  Com_SetLayer(plan_, QStringLiteral("Leng"));
  plan_.AddLine(0, 600, 1000, 600);
  Com_InitLayerState(plan_);
  EXPECT_TRUE(Cmd_GetOnLinePoint(plan_, 500, 600 + aperture_ / 5, x, y, 0));
  EXPECT_FALSE(Cmd_GetOnLinePoint(plan_, 500, 600 + aperture_ / 5, x, y, 1));  // Room only
}

TEST_F(SnapTest, AlongTheAngleConstraintTheCrossingWins) {
  plan_.SetAngleInfo(500, 500, 0, 90);
  plan_.SetAngleMode(true);
  const double cx = 500 + aperture_ / 5, cy = aperture_ / 5;
  double x = 0, y = 0;
  ASSERT_TRUE(Cmd_GetOnLinePoint(plan_, cx, cy, x, y, 0));
  EXPECT_NEAR(y, 0, 1e-9);
  // On the line through the base point and the click.
  const double t = (0 - 500) / (cy - 500);
  EXPECT_NEAR(x, 500 + t * (cx - 500), 1e-6);

  // A line along the constraint line gives no crossing of its own.
  plan_.SetAngleInfo(500, 0, 0, 90);
  // The constraint now runs along the Room line itself, and the call fails instead of falling back
  // to the foot.
  EXPECT_FALSE(Cmd_GetOnLinePoint(plan_, 700, 0, x, y, 1));
}

TEST_F(SnapTest, ObjectData) {
  Com_SetLayer(plan_, QStringLiteral("Room"));
  const int32_t arc = plan_.AddArc2(0, 0, 100, 0, 90);
  std::vector<double> v;
  int kind = 0;
  ASSERT_TRUE(CmdGetObjectData(plan_, arc, v, kind, 0, 0));
  EXPECT_EQ(kind, 4);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[3], 100);
  // Element number 0 and a number not in the drawing are both refused.
  EXPECT_FALSE(CmdGetObjectData(plan_, 0, v, kind, 0, 0));
  EXPECT_FALSE(CmdGetObjectData(plan_, 999999, v, kind, 0, 0));
  int seg = -1;
  const cad::ElementList all = plan_.DrawElements();
  int32_t poly = 0;
  for (int i = 0; i < all.Count(); ++i)
    if (all.Item(i).Type() == 5) poly = all.ElmNo(i);
  ASSERT_TRUE(CmdFoundPolySegment(plan_, poly, 3010, 500, seg));
  // Segments count from 0, and the click lies 10 to the right of the second one.
  EXPECT_EQ(seg, 1);
  ASSERT_TRUE(CmdGetObjectData(plan_, poly, v, kind, 3010, 500));
  EXPECT_EQ(kind, 2);
  // For a polyline only the segment at the click is returned, as its two end points.
  EXPECT_EQ(v, (std::vector<double>{3000, 0, 3000, 1000}));
}

}  // namespace
}  // namespace qdmx
