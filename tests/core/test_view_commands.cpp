// Zoom fit, zoom in, zoom out, undo and redo on the active view.
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include "cad/view/cad_control.h"
#include "support/qt_print.h"
#include "core/cmd_manager.h"
#include "core/commands/view_commands.h"
#include "core/program_context.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {



// An outline entry stand-in: waits for clicks, ends on Esc.
class Outline : public clsCmd {
 public:
  // Keeps only the pointer, so the list must outlive the command.
  explicit Outline(std::vector<short>* events) : events_(events) {}
  // Returning false keeps the command on the stack, waiting for the clicks it has just asked for.
  bool Execute(VertViewIf*) override {
    Cmd_SetMouseEvent(1);
    return false;
  }
  bool Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short, double,
                   double) override {
    events_->push_back(nEvtID);
    // Returning true ends the command, and only a cancel does that. Any other event is recorded
    // and the wait goes on.
    return nEvtID == kEvtCancel;
  }

 private:
  std::vector<short>* events_;
};

// Sets up two views and a window whose activeCB says which of them is active: plan_ by default,
// elev_ when it is 1. The commands find all of them through the program context.
class ViewCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    ctx().CB = &elev_;
    ctx().frmMain = &main_;
    ctx().VertView = &window_;
    Cmd_RegisterViewCommands();
    // Puts the recorder in the place of the real room entry, so Cmd_Execute(12) starts an Outline.
    // The factory captures this and must not stay registered after the test.
    Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataSetIn"),
                      [this] { return std::make_shared<Outline>(&outline_); });
    plan_.SetViewArea(0, 0, 1000, 1000);
    elev_.SetViewArea(0, 0, 1000, 1000);
  }
  void TearDown() override {
    // An empty factory replaces each registered one, which drops the captured pointer before the
    // fixture is destroyed.
    for (const char* c :
         {"clsCmdZoomFit", "clsCmdZoomIn", "clsCmdZoomOut", "clsCmdUndo", "clsCmdRedo",
          "clsCmdRoomDataSetIn"})
      Cmd_RegisterClass(QString::fromLatin1(c), {});
  }
  static void click(double x, double y) { Cmd_OnButtonDown(1, x, y); }
  static void area(cad::CadControl& v, double& x1, double& y1, double& x2, double& y2) {
    // ASSERT_TRUE leaves only this helper, not the calling test, and needs a function that returns
    // void.
    ASSERT_TRUE(v.GetViewArea(x1, y1, x2, y2));
  }

  ScopedProgramContext scope_;
  cad::CadControl plan_;
  cad::CadControl elev_;
  test::FakeMainWindow main_;
  test::FakeVertView window_;
  std::vector<short> outline_;
};

TEST_F(ViewCommandsTest, ZoomInOverARunningOutline) {
  Cmd_Execute(12);
  Cmd_Execute(46);
  EXPECT_EQ(main_.text, QStringLiteral("拡大したい場所を囲んでください。"));
  // Zoom in runs on top of the outline entry instead of cancelling it, so two commands are on the
  // stack.
  ASSERT_EQ(Cmd_GetCount(), 2);
  click(100, 200);
  // The first click fixes one corner and starts the rubber band; the second click ends it.
  EXPECT_EQ(plan_.rubberKind(), 7);
  click(300, 400);
  EXPECT_EQ(plan_.rubberKind(), 0);
  double x1, y1, x2, y2;
  area(plan_, x1, y1, x2, y2);
  // The shown window holds the rectangle, centred on it.
  EXPECT_NEAR((x1 + x2) / 2, 200, 1e-6);
  EXPECT_NEAR((y1 + y2) / 2, 300, 1e-6);
  // The rectangle is 200 by 200. The view may have another shape, so only its shorter side is
  // compared.
  EXPECT_LE(std::min(x2 - x1, y2 - y1), 200 + 1e-6);
  EXPECT_EQ(main_.text, QStringLiteral("コマンドを選択してください。"));
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_TRUE(outline_.empty());
  click(5, 5);  // the outline entry receives the next click
  EXPECT_EQ(outline_, std::vector<short>{kEvtButtonDown});
}

TEST_F(ViewCommandsTest, ZoomInSecondCornerInTheOtherViewOnlyBeeps) {
  test::ScriptedUi ui;
  Cmd_Execute(46);
  click(100, 100);
  // Switching the active view between the two corners makes the second click invalid, but the
  // first corner is kept.
  window_.activeCB = 1;
  click(200, 200);
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_EQ(plan_.rubberKind(), 7);  // still waiting
  ASSERT_EQ(Cmd_GetCount(), 1);
  // A rectangle without width or height is refused the same way.
  window_.activeCB = 0;
  // From (100, 100) this corner gives a width of 0 and the next one a height of 0. Each adds a
  // beep, which makes three.
  click(100, 300);
  click(400, 100);
  EXPECT_EQ(ui.beepCount(), 3);
  ASSERT_EQ(Cmd_GetCount(), 1);
  // A valid corner completes the rectangle that began at (100, 100), so its centre is at 200.
  click(300, 300);
  EXPECT_EQ(Cmd_GetCount(), 0);
  double x1, y1, x2, y2;
  area(plan_, x1, y1, x2, y2);
  EXPECT_NEAR((x1 + x2) / 2, 200, 1e-6);
}

TEST_F(ViewCommandsTest, ZoomInEscRemovesTheRubberBand) {
  Cmd_Execute(46);
  click(100, 100);
  // Cancelling must also clear the rubber band and the request for mouse events, or the view would
  // keep reacting after the command is gone.
  EXPECT_TRUE(Cmd_Cancel());
  EXPECT_EQ(plan_.rubberKind(), 0);
  EXPECT_EQ(ctx().cmd.nMouseEvent, 0);
  EXPECT_EQ(Cmd_GetCount(), 0);
}

TEST_F(ViewCommandsTest, ZoomOutTwiceDoublesTheExtentTwice) {
  double x1, y1, x2, y2;
  area(plan_, x1, y1, x2, y2);
  const double w = x2 - x1, h = y2 - y1;
  Cmd_Execute(51);
  EXPECT_EQ(main_.text, QStringLiteral("縮小したい場所を選択してください。"));
  click(500, 500);
  Cmd_Execute(51);
  // Each click doubles the extent and centres the view on the clicked point: width w becomes 2w
  // and then 4w, around (0, 0).
  click(0, 0);
  area(plan_, x1, y1, x2, y2);
  EXPECT_NEAR(x2 - x1, 4 * w, 1e-6);
  EXPECT_NEAR(y2 - y1, 4 * h, 1e-6);
  EXPECT_NEAR((x1 + x2) / 2, 0, 1e-6);
  EXPECT_NEAR((y1 + y2) / 2, 0, 1e-6);
}

TEST_F(ViewCommandsTest, ZoomFitCancelsTheOutlineAndFitsTheActiveViewOnly) {
  // Makes layer 0 the working layer and shows it in both views, so that the lines added next count
  // for the fit.
  for (cad::CadControl* v : {&plan_, &elev_})
    v->SetLayerNoInfo(0, QStringLiteral("Read"), true, true, true);
  plan_.AddLine(0, 0, 100, 50);
  elev_.AddLine(0, 0, 50000, 50000);
  Cmd_Execute(12);
  window_.activeCB = 1;
  double p1, q1, p2, q2;
  area(plan_, p1, q1, p2, q2);
  // Unlike zoom in, the fit first cancels the running entry, which receives exactly one cancel
  // event.
  Cmd_Execute(50);
  EXPECT_EQ(outline_, std::vector<short>{kEvtCancel});
  EXPECT_EQ(Cmd_GetCount(), 0);
  double x1, y1, x2, y2;
  area(elev_, x1, y1, x2, y2);
  EXPECT_GT(y2 - y1, 40000);  // fitted to the long line
  double a1, b1, a2, b2;
  area(plan_, a1, b1, a2, b2);
  // Compared exactly, since the plan view must not be touched while the elevation is active.
  EXPECT_EQ(a1, p1);
  EXPECT_EQ(a2, p2);
}

TEST_F(ViewCommandsTest, UndoCancelsTheEntryThenUndoesTheLastStep) {
  plan_.AddLine(0, 0, 100, 0);
  plan_.BeginCmd();
  Cmd_Execute(12);
  // Undo first cancels the running entry and then takes back the line. Redo in turn restores the
  // line.
  Cmd_Execute(40);
  EXPECT_EQ(outline_, std::vector<short>{kEvtCancel});
  EXPECT_EQ(plan_.elementCount(), 0);
  EXPECT_EQ(main_.undo, 0);
  Cmd_Execute(41);
  EXPECT_EQ(plan_.elementCount(), 1);
}

}  // namespace
}  // namespace qdmx
