// The scale correction of the measuring program: the reference line, the
// length dialog, the whole underlay or one picture scaled, the provisional
// scale when it is skipped, and what it refuses.
#include <QLineEdit>

#include "cad/document/element.h"
#include "measure/commands/clsCmdScaleCom.h"
#include "measure/frmScaleCom.h"
#include "measure_fixture.h"

namespace qdmx::measure::test {

namespace {

// A new drawing from the sample picture: no scale, the drawing area at 1.
class MeasureScaleTest : public MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    const QString bmp = tmp.filePath(QStringLiteral("plan.bmp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/plan.bmp"), bmp));
    ui.queueFile(bmp);
    start({QStringLiteral("1"), D, QString()});
    ASSERT_EQ(view().LayerElements(0).Count(), 1);
    image = view().LayerElements(0).ElmNo(0);
  }
  cad::CadControl& view() { return *ctx().CBView; }
  double scale() { return SystemArea(view()).scale(); }
  void click(double x, double y) { main->CADView()->Drafmo_OnButtonDown(1, x, y, 0); }
  // The one picture of layer "Read" and its box.
  bool picture(double& x1, double& y1, double& x2, double& y2) {
    const cad::ElementList read = view().LayerElements(0);
    return read.Count() == 1 && view().GetArea(read.ElmNo(0), x1, y1, x2, y2);
  }
  int32_t image = 0;
};

}  // namespace

TEST_F(MeasureScaleTest, TheUnderlayIsScaledAboutTheOriginAndTheDrawingGetsItsScale) {
  ui.queueAnswer(vbOK, kScaleNumberMessage);
  ui.queueDialog(QStringLiteral("frmScaleCom"))
      .set(QStringLiteral("txtInput"), QStringLiteral("50mm"))
      .press(QStringLiteral("cmdOK"))
      .set(QStringLiteral("txtInput"), QStringLiteral("5000"))
      .press(QStringLiteral("cmdOK"));
  main->cmdButton_Click(2);
  EXPECT_EQ(Gen_GetPrompt(), kScalePromptFirst);
  click(-100, -100);  // beside the picture
  EXPECT_EQ(Gen_GetPrompt(), kScalePromptSecond);
  click(-50, -100);
  EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("check"));
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_DOUBLE_EQ(scale(), 0.01);
  double x1, y1, x2, y2, s;
  view().GetDrawArea(x1, y1, x2, y2, s);
  EXPECT_DOUBLE_EQ(s, 0.01);
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(y1, 0);
  EXPECT_DOUBLE_EQ(x2, 40000);
  EXPECT_DOUBLE_EQ(y2, 28000);
  // The picture a hundred times larger; the reference line is gone.
  EXPECT_EQ(view().DrawElements().Count(), 1);
  ASSERT_TRUE(picture(x1, y1, x2, y2));
  EXPECT_NEAR(x1, 0, 1e-6);
  EXPECT_NEAR(x2, 84100, 1e-6);
  EXPECT_NEAR(y2, 59400, 1e-6);
}

TEST_F(MeasureScaleTest, APickedPictureAloneIsScaledAboutTheWindowCentreAndKeepsItsPlace) {
  view().SetViewArea(0, 0, 1000, 700);
  double v1, w1, v2, w2;
  view().GetViewArea(v1, w1, v2, w2);
  const double cx = (v1 + v2) / 2, cy = (w1 + w2) / 2, hw = (v2 - v1) / 2, hh = (w2 - w1) / 2;
  ui.queueDialog(QStringLiteral("frmScaleCom")).set(QStringLiteral("txtInput"), QStringLiteral("200")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(80);
  click(100, 100);
  click(200, 100);  // 100 long, 200 wanted: twice the size
  EXPECT_DOUBLE_EQ(scale(), 0.5);
  double x1, y1, x2, y2;
  ASSERT_TRUE(picture(x1, y1, x2, y2));
  EXPECT_NEAR(x1, cx - 2 * cx, 1e-6);
  EXPECT_NEAR(x2, cx + 2 * (841 - cx), 1e-6);
  EXPECT_NEAR(y2, cy + 2 * (594 - cy), 1e-6);
  // The window twice as wide about the same centre (its height follows the view's shape).
  view().GetViewArea(v1, w1, v2, w2);
  EXPECT_NEAR(v1, cx - 2 * hw, 1e-6);
  EXPECT_NEAR(v2, cx + 2 * hw, 1e-6);
  EXPECT_NEAR((w1 + w2) / 2, cy, 1e-6);
  (void)hh;
}

TEST_F(MeasureScaleTest, EscWithoutAScaleSetsTheProvisionalOneAndWithAScaleChangesNothing) {
  ui.queueAnswer(vbOK, kScaleSkipped);
  Cmd_Execute(80);
  main->CADView()->Form_KeyPress(27);
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("chkeck"));
  EXPECT_DOUBLE_EQ(scale(), 1.0 / 165);
  double x1, y1, x2, y2, s;
  ASSERT_TRUE(picture(x1, y1, x2, y2));
  EXPECT_NEAR(x2, 841 * 165, 1e-6);  // the picture about the area's first corner (0, 0)
  view().GetDrawArea(x1, y1, x2, y2, s);
  EXPECT_DOUBLE_EQ(s, 1.0 / 165);
  EXPECT_NEAR(x2, 400 * 165, 1e-6);
  // With a scale: the cancel of the dialog changes nothing.
  ui.queueDialog(QStringLiteral("frmScaleCom")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(80);
  click(-10, -10);
  click(-10, 90);
  EXPECT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_DOUBLE_EQ(scale(), 1.0 / 165);
  EXPECT_EQ(view().DrawElements().Count(), 1);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
}

TEST_F(MeasureScaleTest, PointsOnOneSpotAreRefusedAndRedoStartsAgain) {
  Cmd_Execute(80);
  click(-10, -10);
  click(-10.05, -10);
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_EQ(Gen_GetPrompt(), kScalePromptFirst);
  EXPECT_EQ(view().DrawElements().Count(), 1);
  // やり直し removes the reference line and asks for the first point again.
  ui.queueDialog(QStringLiteral("frmScaleCom")).press(QStringLiteral("cmdBack"));
  click(-10, -10);
  click(-10, 40);
  EXPECT_EQ(Gen_GetPrompt(), kScalePromptFirst);
  EXPECT_EQ(view().DrawElements().Count(), 1);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_DOUBLE_EQ(scale(), 0);
}

TEST_F(MeasureScaleTest, WithoutAnUnderlayNothingChanges) {
  view().Delete(1, image);
  double a[5], b[5];
  view().GetDrawArea(a[0], a[1], a[2], a[3], a[4]);
  ui.queueDialog(QStringLiteral("frmScaleCom")).set(QStringLiteral("txtInput"), QStringLiteral("5000")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(80);
  click(0, 0);
  click(50, 0);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_DOUBLE_EQ(scale(), 0);
  view().GetDrawArea(b[0], b[1], b[2], b[3], b[4]);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]) << i;
  EXPECT_EQ(view().DrawElements().Count(), 0);
  // Nor does the provisional scale come without one.
  EXPECT_FALSE(Scale_Apply(main->CADView(), kProvisionalRatio));
  EXPECT_DOUBLE_EQ(scale(), 0);
}

TEST_F(MeasureScaleTest, TheDialogShowsTheMeasuredLengthAndRefusesLengthsOfZeroOrBelow) {
  ui.queueAnswer(vbOK, kScaleNumberMessage);
  ui.queueAnswer(vbOK, kScaleNumberMessage);
  ui.queueDialog(QStringLiteral("frmScaleCom"))
      .set(QStringLiteral("txtInput"), QStringLiteral("0"))
      .press(QStringLiteral("cmdOK"))
      .set(QStringLiteral("txtInput"), QStringLiteral("-5"))
      .press(QStringLiteral("cmdOK"))
      .press(QStringLiteral("cmdCancel"));
  ui.queueAnswer(vbOK, kScaleSkipped);  // cancelled on a drawing without scale
  Cmd_Execute(80);
  const std::shared_ptr<clsCmd> held = Cmd_State().g_CmdStack[1];
  auto* cmd = dynamic_cast<clsCmdScaleCom*>(held.get());
  ASSERT_NE(cmd, nullptr);
  click(-10, -10);
  click(20, 30);
  EXPECT_EQ(cmd->dialog()->txtSelect->text(), QStringLiteral("50"));
  EXPECT_EQ(cmd->dialog()->g_nPram, 0);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
}

}  // namespace qdmx::measure::test
