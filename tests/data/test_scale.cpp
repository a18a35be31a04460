// Scale correction of the underlay: directions, the dialog's answers and the
// refused inputs.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "data/commands/clsCmdScale.h"
#include "data/dlg_scale.h"
#include "data/io_lifecycle.h"
#include "data/io_system_area.h"
#include "data/scale_correction.h"
#include "core/com_view_helpers.h"
#include "support/scripted_ui.h"
#include "test_lifecycle_fixture.h"

using namespace qdmx;
using qdmx::test::LifecycleEnv;
using qdmx::test::ScriptedUi;

namespace {

// A 100 x 100 square of lines on "Read".
struct Underlay {
  LifecycleEnv env;
  // IO_InitFileLoad comes first, then the layer is chosen so that the lines land on it. The two
  // lines already span 0 to 100 in both x and y, which is all the box measurement needs.
  Underlay() {
    IO_InitFileLoad(0);
    Com_SetLayer(env.plan, QStringLiteral("Read"));
    env.plan.AddLine(0, 0, 100, 0);
    env.plan.AddLine(100, 0, 100, 100);
  }
  // The tests read b[2] and b[3] as the far x and far y; the near corner stays at the origin, so
  // they equal the width and height.
  void box(double b[4]) { Com_GetElmArea(env.plan, b); }
  // Hands back Eventaction's result: false while the command still waits for input, true once it
  // has ended.
  bool click(clsCmd& cmd, double x, double y) { return cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, x, y); }
};

}  // namespace

TEST(Scale, FirstCorrectionBothDirectionsLaterOnlyTheFartherOne) {
  Underlay u;
  ScriptedUi ui;
  clsCmdScale cmd;
  ASSERT_FALSE(cmd.Execute(nullptr));
  u.click(cmd, 0, 0);
  // The answer has to be queued before the second click, because that click opens the dialog. The
  // clicks are 100 apart and 200 is entered, so the factor is 2 and both sides grow from 100 to
  // 200.
  ui.queueDialog("dlgScale").set("imnValue1", "200").press("cmdRet0");
  u.click(cmd, 100, 0);
  double b[4];
  u.box(b);
  EXPECT_NEAR(b[2], 200, 1e-9);
  EXPECT_NEAR(b[3], 200, 1e-9);

  struct Case {
    double dx, dy;
    double wantX, wantY;
  };
  // 10 apart in x and 40 in y: y only; equally far apart: y as well; x farther: x only.
  for (const Case c : {Case{10, 40, 200, 400}, Case{50, 50, 200, 800}, Case{40, 10, 400, 800}}) {
    // The cases share one underlay, so the sizes build up: 200 x 200 becomes 200 x 400, then 200 x
    // 800, then 400 x 800. Reordering the cases would change the wanted values.
    u.click(cmd, 0, 0);
    const double len = std::hypot(c.dx, c.dy);
    // Entering twice the clicked distance gives a factor of 2. For 10 and 40 the distance is
    // 41.231 and the text is "82.462"; the rounding to three decimals is why the checks below
    // allow 0.05.
    ui.queueDialog("dlgScale").set("imnValue1", QString::number(len * 2, 'f', 3)).press("cmdRet0");
    u.click(cmd, c.dx, c.dy);
    u.box(b);
    EXPECT_NEAR(b[2], c.wantX, 0.05) << c.dx << "," << c.dy;
    EXPECT_NEAR(b[3], c.wantY, 0.05) << c.dx << "," << c.dy;
  }
}

TEST(Scale, ValuesOfZeroOrBelowAndAPointClickedTwiceAreRefused) {
  Underlay u;
  ScriptedUi ui;
  clsCmdScale cmd;
  cmd.Execute(nullptr);
  u.click(cmd, 0, 0);
  // The same point again measures nothing: a beep, still waiting.
  EXPECT_FALSE(u.click(cmd, 0, 0));
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_EQ(Com_ScaleState().g_nScaleStep, 1);

  // One message for each refused value, 0 and -5. The dialog stays open after both, so a single
  // script carries all three presses.
  ui.queueAnswer(vbOK, kScaleValueMessage);
  ui.queueAnswer(vbOK, kScaleValueMessage);
  ui.queueDialog("dlgScale")
      .set("imnValue1", "0").press("cmdRet0")
      .set("imnValue1", "-5").press("cmdRet0")
      .press("cmdRet2");  // やり直し
  EXPECT_FALSE(u.click(cmd, 100, 0));
  // The retry button drops the first point as well: the step falls from 1 back to 0.
  EXPECT_EQ(Com_ScaleState().g_nScaleStep, 0);
  EXPECT_TRUE(Com_ScaleState().g_bFirstScale);  // the next OK still scales both ways
  double b[4];
  u.box(b);
  EXPECT_NEAR(b[2], 100, 1e-9);
  // Zero and negative factors are also refused when the scaling routine is called directly,
  // without the dialog.
  EXPECT_EQ(Com_ScaleCom(nullptr, 0, false), false);
  EXPECT_EQ(Com_ScaleCom(nullptr, -2, false), false);
}

TEST(Scale, EscWithoutAScaleSetsTheProvisionalOneCancelEndsAtOnce) {
  {
    Underlay u;
    // Scale 0 stands for "not set yet", the condition for the provisional scale of 1.0 checked
    // below.
    ASSERT_EQ(SystemArea(u.env.plan).scale(), 0);
    ScriptedUi ui;
    ui.queueAnswer(vbOK, kScaleSkippedMessage);
    clsCmdScale cmd;
    cmd.Execute(nullptr);
    EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
    EXPECT_EQ(ui.messageBoxes().value(0).title, QStringLiteral("check"));
    EXPECT_DOUBLE_EQ(SystemArea(u.env.plan).scale(), 1.0);
  }
  {
    Underlay u;
    ScriptedUi ui;
    clsCmdScale cmd;
    cmd.Execute(nullptr);
    u.click(cmd, 0, 0);
    // A value is typed in but the dialog is left with cmdRet1, so the 500 must not be used.
    ui.queueDialog("dlgScale").set("imnValue1", "500").press("cmdRet1");
    EXPECT_TRUE(u.click(cmd, 100, 0));
    EXPECT_EQ(SystemArea(u.env.plan).scale(), 0);  // no provisional scale on キャンセル
  }
}

TEST(Scale, UnderlayGoesBehindTheRoomsOnlyWhenThereAreRooms) {
  Underlay u;
  Com_SetLayer(u.env.plan, QStringLiteral("Room"));
  const int32_t room = u.env.plan.AddLine(0, 0, 50, 50);
  ScriptedUi ui;
  Com_SetFirstScale();
  // Calls the scaling directly with factor 2, so no dialog needs queueing. A lower draw order lies
  // further back, and each element on "Read" has to stay below the room line.
  ASSERT_TRUE(Com_ScaleCom(nullptr, 2, false));
  const cad::ElementList read = u.env.plan.LayerElements(Com_GetLayerNo(u.env.plan, QStringLiteral("Read")));
  for (int i = 0; i < read.Count(); ++i)
    EXPECT_LT(u.env.plan.GetDrawOrder(read.ElmNo(i)), u.env.plan.GetDrawOrder(room));
}
