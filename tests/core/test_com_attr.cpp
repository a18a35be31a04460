// Attributes per part category from the drawing's settings, plan and elevation.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "support/qt_print.h"
#include "core/com_attr.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"

namespace qdmx {
namespace {

// Settings are written to plan_, which the context knows as CBView, while attributes are set on
// and read from elev_. A value that turns up on elev_ has therefore come through the context and
// not from the view passed in.
class ComAttrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    // Every 2-byte setting holds its own offset, so the test sees which was read.
    for (int off : {24, 26, 36, 38, 40, 42, 48, 50, 52, 54, 92, 98, 100, 102, 104, 160, 162,
                    164, 166, 204, 322, 324, 326, 328})
      plan_.SetUserAreaInt(off, static_cast<int16_t>(off));
    plan_.SetUserAreaStr(56, QStringLiteral("ANSI31"));
    plan_.SetUserAreaInt(90, 45);
    plan_.SetUserAreaInt(88, 1);
    plan_.SetUserAreaStr(408, QStringLiteral("ＭＳ ゴシック"));
    // A scale of 0.01 stands for 1:100, the base for the text and hatch sizes expected below.
    plan_.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.01);
  }
  void hatch(QString& name, double& angle, double& scale) {
    elev_.GetHatchInfo(QString(), name, angle, scale);
  }
  ScopedProgramContext scope_;
  cad::CadControl plan_;
  cad::CadControl elev_;  // the view drawn into; settings come from the plan
};

TEST_F(ComAttrTest, LengthTakeOffPlanAndElevation) {
  ASSERT_TRUE(Com_SetElmAttr(elev_, kPartLength));
  // The colour 6 is fixed by the category. The line type and width are settings, and their values
  // name the offsets they were read from: 36 and 38 here, 40 and 42 once the mode is 1.
  EXPECT_EQ(elev_.LineColor(), 6);
  EXPECT_EQ(elev_.LineType(), 36);
  EXPECT_EQ(elev_.LineWidth(), 38);
  plan_.SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  ASSERT_TRUE(Com_SetElmAttr(elev_, kPartLength));
  EXPECT_EQ(elev_.LineType(), 40);
  EXPECT_EQ(elev_.LineWidth(), 42);
  // The room outline keeps its plan values in both modes.
  ASSERT_TRUE(Com_SetElmAttr(elev_, kPartRoom));
  EXPECT_EQ(elev_.LineType(), 24);
  EXPECT_EQ(elev_.LineWidth(), 26);
}

TEST_F(ComAttrTest, RoomAndFittingTexts) {
  // A leftover angle is set first, so the 0 read back below shows that the call resets it.
  elev_.SetTextAngle(30);
  ASSERT_TRUE(Com_SetElmAttr(elev_, kPartRoom));
  EXPECT_EQ(elev_.TextColor(), 5);
  EXPECT_EQ(elev_.TextFrameType(), 4);
  // 80 and 50 twentieths of a paper millimetre at 1:100: 4 and 2.5 mm on paper.
  EXPECT_DOUBLE_EQ(elev_.TextHeightD(), 400);
  EXPECT_DOUBLE_EQ(elev_.TextWidthD(), 250);
  EXPECT_EQ(elev_.TextPosition(), 4);
  EXPECT_EQ(elev_.TextFont(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(elev_.TextAngle(), 0);
  ASSERT_TRUE(Com_SetElmAttr(elev_, kPartFits));
  EXPECT_EQ(elev_.LineColor(), 14);
  EXPECT_EQ(elev_.TextColor(), 14);
  EXPECT_EQ(elev_.TextFrameType(), 0);
  EXPECT_DOUBLE_EQ(elev_.TextHeightD(), 250);
  EXPECT_EQ(elev_.LineType(), 322);
}

// A size is units / 20 / scale: 80 units are 4 mm on paper, which is 400 at 0.01 and 200 at 0.02.
// A scale of 0 or one as tiny as 1e-9 falls back to 0.01, since dividing by it would give no
// usable size.
TEST_F(ComAttrTest, TextSizesFollowTheDrawingScale) {
  struct Case {
    double scale, units, mm;
  } cases[] = {
      {0.01, 80, 400},   // a room name at 1:100
      {0.02, 80, 200},   // at 1:50
      {0.01, 25, 125},   // a formula text
      {0, 80, 400},      // no scale yet: as at 1:100
      {1e-9, 80, 400},
  };
  for (const Case& c : cases) {
    plan_.SetUserAreaDouble(VMP_SYSTEM_SCALE, c.scale);
    EXPECT_DOUBLE_EQ(Com_TextSize(elev_, c.units), c.mm) << c.scale << " " << c.units;
  }
  plan_.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.005);  // 1:200
  Com_SetTextSize(elev_, 150, 100);
  // 150 / 20 / 0.005 = 1500 for the height, and 100 / 20 / 0.005 = 1000 for the width.
  EXPECT_DOUBLE_EQ(elev_.TextHeightD(), 1500);
  EXPECT_DOUBLE_EQ(elev_.TextWidthD(), 1000);
}

TEST_F(ComAttrTest, AreaHatchFromTheDrawingScale) {
  ASSERT_TRUE(Com_SetElmAttr(elev_, kPartArea));
  // Com_SetElmAttr takes the width from offset 92. Com_SetHatchAttr, called directly further down,
  // takes the line type from 48 and the width from 50.
  EXPECT_EQ(elev_.LineWidth(), 92);  // the hatch frame width
  QString name;
  double angle = 0, scale = 0;
  hatch(name, angle, scale);
  EXPECT_EQ(name, QStringLiteral("ANSI31"));
  EXPECT_EQ(angle, 45);
  EXPECT_DOUBLE_EQ(scale, 30);
  // The value at offset 88 selects the hatch scale: at 1:100, 1 gives 30 and 2 gives 10.
  plan_.SetUserAreaInt(88, 2);
  ASSERT_TRUE(Com_SetHatchAttr(elev_, kPartArea));
  hatch(name, angle, scale);
  EXPECT_DOUBLE_EQ(scale, 10);
  EXPECT_EQ(elev_.LineType(), 48);
  EXPECT_EQ(elev_.LineWidth(), 50);
  EXPECT_EQ(elev_.LineColor(), 7);
}

TEST_F(ComAttrTest, NoHatchWithoutADrawingScale) {
  plan_.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0);
  TraceCapture trace;
  // The call still succeeds without a scale; only the pattern is dropped, and the trace records
  // it.
  ASSERT_TRUE(Com_SetHatchAttr(elev_, kPartArea));
  // Non-empty start values make sure that the empty name below was really read from the view.
  QString name = QStringLiteral("x");
  double angle = 1, scale = 1;
  hatch(name, angle, scale);
  EXPECT_EQ(name, QString());  // refused rather than a pattern of scale 0
  EXPECT_TRUE(trace.contains({QStringLiteral("ReturnZero")}));
}

TEST_F(ComAttrTest, CategoriesWithoutSettings) {
  elev_.SetLineType(3);
  elev_.SetLineWidth(4);
  elev_.SetLineColor(9);
  // Lengths have no hatch settings, so the call returns false and leaves the line attributes as
  // they were.
  EXPECT_FALSE(Com_SetHatchAttr(elev_, kPartLength));
  EXPECT_EQ(elev_.LineType(), 3);
  EXPECT_EQ(elev_.LineWidth(), 4);

  elev_.SetTextAngle(90);
  // An old hatch is planted so the loop can show that it is cleared.
  elev_.SetHatchInfo(QString(), QStringLiteral("OLD"), 10, 5);
  // The text category and two numbers without a category, -1 and 13, behave alike: the call
  // returns true, text angle and hatch are reset, and line colour and type stay.
  for (short category : {short(kPartText), short(-1), short(13)}) {
    ASSERT_TRUE(Com_SetElmAttr(elev_, category));
    EXPECT_EQ(elev_.TextAngle(), 0);
    QString name;
    double angle = 0, scale = 0;
    hatch(name, angle, scale);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(elev_.LineColor(), 9);
    EXPECT_EQ(elev_.LineType(), 3);
  }
}

}  // namespace
}  // namespace qdmx
