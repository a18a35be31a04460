// What the command manager does on the drawing views: undo steps, grips,
// the angle constraint, the 90° menu items and the comment pick.
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "support/qt_print.h"
#include "core/com_precision.h"
#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {
namespace {



// A command that runs a piece of code in Execute and waits, or ends on every event.
class Cmd : public clsCmd {
 public:
  // Both callbacks are optional. With no exec, Execute returns false and the command stays
  // waiting; with no ev, Eventaction returns true and the first event ends it.
  explicit Cmd(std::function<bool()> exec, std::function<bool(short)> ev = {})
      : exec_(std::move(exec)), ev_(std::move(ev)) {}
  bool Execute(VertViewIf*) override { return exec_ ? exec_() : false; }
  bool Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short, double,
                   double) override {
    return ev_ ? ev_(nEvtID) : true;
  }

 private:
  std::function<bool()> exec_;
  std::function<bool(short)> ev_;
};

// The context holds plain pointers to the two drawing views and the two fakes, all owned by this
// fixture. scope_ is declared first, so it is built before them and destroyed after them.
class CmdViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    ctx().CB = &elev_;
    ctx().frmMain = &main_;
    ctx().VertView = &window_;
    // The three flags are working, shown and pickable, in the order GetLayerNoInfo returns them.
    // Both layers start out shown only; a test that draws on one sets the working flag itself.
    plan_.SetLayerNoInfo(100, QStringLiteral("Room"), false, true, false);
    plan_.SetLayerNoInfo(106, QStringLiteral("String"), false, true, false);
  }
  void TearDown() override {
    // Some factories capture the fixture's this pointer. Registering an empty factory for each
    // class name used here keeps them from outliving the test.
    for (const char* c : {"clsCmdRoomDataSetIn", "clsCmdZoomFit", "clsCmdRoomDelete"})
      Cmd_RegisterClass(QString::fromLatin1(c), {});
  }
  static void define(const char* cls, std::function<bool()> exec,
                     std::function<bool(short)> ev = {}) {
    // The callbacks are captured by value and each call builds a new Cmd, so one definition can
    // serve several starts.
    Cmd_RegisterClass(QString::fromLatin1(cls),
                      [exec, ev] { return std::make_shared<Cmd>(exec, ev); });
  }

  ScopedProgramContext scope_;
  cad::CadControl plan_;
  cad::CadControl elev_;
  test::FakeMainWindow main_;
  test::FakeVertView window_;
};

TEST_F(CmdViewsTest, EveryCommandStartsAnUndoStepOnBothViews) {
  define("clsCmdRoomDataSetIn", [this] {
    plan_.AddLine(0, 0, 100, 0);
    elev_.AddLine(0, 0, 0, 100);
    return true;
  });
  define("clsCmdZoomFit", [] { return true; });
  // Number 12 starts clsCmdRoomDataSetIn and 50 starts clsCmdZoomFit. Both return true from
  // Execute, so neither waits for an event.
  Cmd_Execute(12);
  Cmd_Execute(50);  // closes the step the first command made
  // One Undo per view has to remove the line drawn there, which shows that the step was opened on
  // both views and not just on the plan.
  ASSERT_TRUE(plan_.Undo());
  ASSERT_TRUE(elev_.Undo());
  EXPECT_EQ(plan_.elementCount(), 0);
  EXPECT_EQ(elev_.elementCount(), 0);
}

TEST_F(CmdViewsTest, StartingACommandRemovesTheCommentGrips) {
  const int32_t s = plan_.AddString(1, 10, 10, QStringLiteral("コメント"));
  ASSERT_GT(s, 0);
  // SetGrip reports success with 0. Its first argument is the key under which grips() lists the
  // entry, so the check below looks for key 0.
  ASSERT_EQ(plan_.SetGrip(0, 1, {s}), 0);
  define("clsCmdZoomFit", [] { return true; });
  Cmd_Execute(50);
  EXPECT_EQ(plan_.grips().count(0), 0u);
}

TEST_F(CmdViewsTest, AngleConstraintFollowsTheLastLeftClick) {
  // Execute returns false and only kEvtCancel ends the command, so it stays active through the
  // clicks and the key event below.
  define("clsCmdRoomDataSetIn", [] {
    Cmd_AngleOn();
    return false;
  }, [](short evt) { return evt == kEvtCancel; });
  Cmd_Execute(12);
  ctx().cmd.nAngleStep = 2;  // 45° steps
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 10, 20);
  // start begins at -1, so reading 0 later proves that GetAngleInfo filled it in.
  double bx = 0, by = 0, start = -1, step = 0;
  ASSERT_TRUE(plan_.GetAngleMode());
  ASSERT_TRUE(plan_.GetAngleInfo(bx, by, start, step));
  EXPECT_EQ(bx, 10);
  EXPECT_EQ(by, 20);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(step, 45);

  // A right click neither moves the base point nor touches the constraint.
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 2, 70, 80);
  ASSERT_TRUE(plan_.GetAngleInfo(bx, by, start, step));
  EXPECT_EQ(bx, 10);

  // Not allowed: switched off after the event.
  Cmd_AngleOff();
  Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0);
  EXPECT_FALSE(plan_.GetAngleMode());

  // In the development view the elevation view is the active one.
  Cmd_AngleOn();
  // With activeCB at 1 the same click must put the constraint on elev_ instead of plan_.
  window_.activeCB = 1;
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 5, 5);
  EXPECT_TRUE(elev_.GetAngleMode());
  Cmd_CancelAll();
}

TEST_F(CmdViewsTest, HeldConstraintIsLeftAsTheCommandSetIt) {
  // The command sets its own base point (1, 2) and step 180 while the hold is on. Without the
  // hold, the click at (30, 40) would move the base point there, as in the test before.
  define("clsCmdRoomDataSetIn", [this] {
    Cmd_AngleHoldOn();
    plan_.SetAngleInfo(1, 2, 0, 180);
    plan_.SetAngleMode(true);
    return false;
  }, [](short) { return false; });
  Cmd_Execute(12);
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, 30, 40);
  EXPECT_TRUE(plan_.GetAngleMode());
  double bx = 0, by = 0, start = 0, step = 0;
  ASSERT_TRUE(plan_.GetAngleInfo(bx, by, start, step));
  EXPECT_EQ(bx, 1);
  EXPECT_EQ(step, 180);
  Cmd_AngleHoldOff();
  Cmd_CancelAll();
}

TEST_F(CmdViewsTest, RotationMenusOnlyWhileNoRoomExists) {
  define("clsCmdZoomFit", [] { return true; });
  // This command ends inside Execute, and the menu state has to be updated on that path as well as
  // when an event ends a command.
  Cmd_Execute(50);
  EXPECT_EQ(main_.rotate, 1);

  // Layer 100 becomes the working layer, so the line in group _R1 counts as a room.
  plan_.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
  plan_.SetCurrentGroup(QStringLiteral("_R1"));
  plan_.AddLine(0, 0, 1000, 0);
  plan_.SetCurrentGroup(QString());
  define("clsCmdRoomDelete", [] { return false; }, [](short) { return true; });
  Cmd_Execute(17);
  Cmd_EventAction(kEvtCancel, QString(), 0, 0, 0, 0, 0);  // ends through an event
  EXPECT_EQ(main_.rotate, 0);
}

TEST_F(CmdViewsTest, IdleLeftClickPicksACommentAndShowsItsGrips) {
  // The layer is left unpickable on purpose: the click has to find the text anyway and then put
  // the flag back.
  plan_.SetLayerNoInfo(106, QStringLiteral("String"), true, true, false);
  const int32_t s = plan_.AddString(1, 100, 100, QStringLiteral("A"));
  // This diagonal also runs through (100, 100), so the click meets both elements and the grips
  // must hold the text alone.
  plan_.AddLine(0, 0, 200, 200);
  ASSERT_GT(s, 0);
  Cmd_OnButtonDown(1, 100, 100);
  ASSERT_EQ(plan_.grips().count(0), 1u);
  EXPECT_EQ(plan_.grips().at(0).members, std::vector<int32_t>{s});
  // The layer flags are back as they were.
  QString name;
  bool working = false, shown = false, pickable = true;
  plan_.GetLayerNoInfo(106, name, working, shown, pickable);
  EXPECT_FALSE(pickable);

  // Grips from the first pick are cleared, otherwise the two zero counts below would prove
  // nothing.
  plan_.ResetGrip(0);
  window_.viewMode = 1;  // not while the development display is on
  Cmd_OnButtonDown(1, 100, 100);
  EXPECT_EQ(plan_.grips().count(0), 0u);
  window_.viewMode = 0;
  Cmd_OnButtonDown(2, 100, 100);  // nor with the right button
  EXPECT_EQ(plan_.grips().count(0), 0u);
}

TEST(ComPrecision, PlanDrawingOfTheContext) {
  ScopedProgramContext scope;
  {
    TraceCapture trace;
    // With no CBView the value is rounded to 0 decimals, so 2.5 becomes "3." with the point kept,
    // and the absence is traced.
    EXPECT_EQ(Com_FormatByPrecision(2.5, VMP_SYSTEM_DEC_AREA), QStringLiteral("3."));
    EXPECT_TRUE(trace.contains({QStringLiteral("CBView"), QStringLiteral("IsNothing")}));
  }
  cad::CadControl plan;
  plan.SetUserAreaInt(VMP_SYSTEM_DEC_LENG, 2);
  ctx().CBView = &plan;
  // Two decimals with halves away from zero: 12.345 gives 12.35, and -12.345 gives -12.35.
  EXPECT_EQ(Com_FormatByPrecision(12.345, VMP_SYSTEM_DEC_LENG), QStringLiteral("12.35"));
  EXPECT_DOUBLE_EQ(Com_RoundByPrecision(-12.345, VMP_SYSTEM_DEC_LENG), -12.35);
}

}  // namespace
}  // namespace qdmx
