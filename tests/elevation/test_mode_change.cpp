/*
 * Runs command 4 end to end with synthetic clicks and keys, and checks that it works as a toggle.
 * With the dev view flag at 0 the command waits for a click on a room's line, then enters that
 * room and sets the flag to 1; with the flag at 1 it returns to the plan without waiting. Results
 * are read from the flag, element visibility, the plan's view area and what the fixture's windows
 * recorded.
 */
#include "dev_view_fixture.h"
#include "core/cmd_manager.h"
#include "core/tor_services.h"
#include "elevation/elevation_register.h"
#include "elevation/tor_dev_view.h"
#include "platform/trace.h"

namespace qdmx::test {
namespace {

// Command 4 through the command manager, as the toolbar button passes it.
class ModeChange : public DevViewTest {
 protected:
  void SetUp() override {
    DevViewTest::SetUp();
    Elevation_Register();
    rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
    rect(QStringLiteral("_R13"), 4000, 0, 7000, 3000);  // shares the wall x = 4000
    plan.SetViewArea(-500, -500, 8000, 4000);
    // Read back rather than reusing the numbers above, so later comparisons use the area the plan
    // really holds.
    plan.GetViewArea(view_[0], view_[1], view_[2], view_[3]);
  }
  bool click(double x, double y) { return Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, x, y); }
  bool key(const QString& k) { return Cmd_EventAction(kEvtKey, k, 0, 0, 0, 0, 0); }
  bool f8() { return Cmd_EventAction(kEvtStepBack, QString(), 0, 0, 0, 0, 0); }
  // Leaves out menus and pane buttons: menuState differs by route, 1 after a return but -1 after a
  // cancel.
  void expectPlanAsBefore() {
    EXPECT_EQ(GetDevViewFlag(), 0);
    EXPECT_TRUE(allVisible());
    EXPECT_TRUE(labels(plan, QStringLiteral("_R12")).empty());
    EXPECT_TRUE(labels(plan, QStringLiteral("_R13")).empty());
    double v[4];
    plan.GetViewArea(v[0], v[1], v[2], v[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], view_[i], 1e-6);
  }
  double view_[4] = {0, 0, 0, 0};
};

TEST_F(ModeChange, ClickBesideEveryRoomBeepsAndALineEntersItsRoom) {
  Cmd_Execute(4);
  EXPECT_EQ(main.text, QStringLiteral("立面表示する部屋/領域を指定して下さい。"));
  EXPECT_EQ(ctx().cmd.nMouseEvent, 1);
  click(2000, 1500);  // inside the room, far from every line
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_TRUE(Cmd_IsActive());
  EXPECT_EQ(main.text, QStringLiteral("立面表示する部屋/領域を指定して下さい。"));
  f8();  // no candidates: a beep
  EXPECT_EQ(ui.beepCount(), 2);

  // The names decide visibility once _R12 is entered: this one carries _R12 as its second room,
  // the next differs only in case, and the third names _R13 alone and must be hidden.
  const int32_t shared = child(QStringLiteral("_R13_L1_R12_L3_F5"), QStringLiteral("Fits"), 4000, 500, 4000, 900);
  const int32_t lower = child(QStringLiteral("_r12_L1"), QStringLiteral("Leng"), 0, 100, 1000, 100);
  const int32_t other = child(QStringLiteral("_R13_L2"), QStringLiteral("Leng"), 5000, 100, 6000, 100);
  // On the bottom edge of _R12 and 2000 away from the shared wall, so there is one candidate and
  // no Enter is needed.
  click(2000, 0);
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_EQ(GetDevViewFlag(), 1);
  EXPECT_EQ(vert.cGroup, QStringLiteral("_R12"));
  EXPECT_TRUE(plan.DrawElement(shared).Visible());
  EXPECT_TRUE(plan.DrawElement(lower).Visible());
  EXPECT_FALSE(plan.DrawElement(other).Visible());
  EXPECT_TRUE(vert.paneButtons);
  EXPECT_EQ(vert.viewMode, 1);
  EXPECT_EQ(main.menuState, 2);
  // The caption names the view the button leads to next, not the current one.
  EXPECT_EQ(main.captions[100], QStringLiteral("全体画面表示"));
  EXPECT_EQ(main.text, kIdlePromptEnded);  // the manager's, after the command's own
  EXPECT_EQ(ctx().cmd.nMouseEvent, 0);

  // Again: back to the plan window shown before, at once.
  Cmd_Execute(4);
  EXPECT_FALSE(Cmd_IsActive());
  expectPlanAsBefore();
  EXPECT_FALSE(vert.paneButtons);
  EXPECT_EQ(vert.viewMode, 0);
  EXPECT_EQ(main.menuState, 1);
  EXPECT_EQ(main.captions[100], QStringLiteral("展開画面表示"));
}

TEST_F(ModeChange, SharedWallOffersBothRoomsAndEscLeavesThePlan) {
  Cmd_Execute(4);
  // Both rooms have an edge here, so the command keeps waiting for a choice.
  click(4000, 1500);
  ASSERT_TRUE(Cmd_IsActive());
  f8();  // candidates dropped, still waiting
  EXPECT_TRUE(Cmd_IsActive());
  click(4000, 1500);
  click(4000, 1500);  // rotates
  Cmd_CancelAll();
  EXPECT_FALSE(Cmd_IsActive());
  expectPlanAsBefore();
  EXPECT_EQ(main.menuState, -1);

  Cmd_Execute(4);
  click(4000, 1500);
  key(QStringLiteral("\r"));
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_EQ(GetDevViewFlag(), 1);
  // Either room passes, so the test does not depend on candidate order.
  EXPECT_TRUE(vert.cGroup == QStringLiteral("_R12") || vert.cGroup == QStringLiteral("_R13"));
}

TEST_F(ModeChange, ReturnGoesOnWhenTheLabelsAreGone) {
  Cmd_Execute(4);
  click(2000, 0);
  ASSERT_EQ(GetDevViewFlag(), 1);
  // Removing the labels first makes the command's own deletion fail; the capture starts
  // afterwards, so the message comes from the return.
  ASSERT_TRUE(Tor_DeleteWallNum());
  TraceCapture trace;
  Cmd_Execute(4);
  EXPECT_TRUE(trace.contains({QStringLiteral("Tor_DeleteWallNum NotDeleted")}));
  expectPlanAsBefore();
  EXPECT_EQ(main.menuState, 1);
}

TEST_F(ModeChange, FailedEntryPutsThePlanAndMenusBack) {
  // A room without a record cannot be developed.
  child(QStringLiteral("_R20"), QStringLiteral("Room"), -3000, 0, -1000, 0);
  plan.SetElmUserAreaInt(plan.groupElementNo(QStringLiteral("_R20")), 0, 0);
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R20"));
  plan.SetElmUserAreaInt(m.ElmNo(0), 0, 1);
  Cmd_Execute(4);
  TraceCapture trace;
  // Midpoint of the _R20 line, clear of the other rooms: the pick succeeds and the entry itself
  // fails.
  click(-2000, 0);
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_TRUE(trace.contains({QStringLiteral("clsCmdModeChange Eventaction")}));
  EXPECT_EQ(GetDevViewFlag(), 0);
  EXPECT_TRUE(allVisible());
  EXPECT_EQ(main.menuState, 1);
  EXPECT_FALSE(vert.paneButtons);
}

TEST_F(ModeChange, ViewModeOfAnElevationDrawingStaysOne) {
  Cmd_Execute(4);
  click(2000, 0);
  ASSERT_EQ(GetDevViewFlag(), 1);
  // The flag is already 1 from the entered room; the drawing's own mode is now 1 too, and the
  // result must still be 1.
  SystemArea(plan).setMode(1);
  EXPECT_EQ(Tor_GetViewMode(), 1);
  Tor_SetModeCaption(1);
  EXPECT_EQ(main.label, QStringLiteral("図面：立面モード"));
  EXPECT_FALSE(main.shown[100]);
}

}  // namespace
}  // namespace qdmx::test
