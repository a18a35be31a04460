// The command manager of the measuring program: the stack, the events of
// clicks, typed points, Enter and Esc, the prompt line and the view keys.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "measure_fixture.h"
#include "widgets/command_button.h"

namespace qdmx::measure::test {

namespace {

// A command that starts another from inside its Execute and then ends at once.
class StarterCommand : public clsCmd {
 public:
  // The log belongs to the test fixture and is only borrowed, so it must outlive the command
  // object that the manager holds.
  explicit StarterCommand(QStringList* log) : log_(log) {}
  bool Execute(frmCADView*) override {
    Gen_SetPrompt(QStringLiteral("starter"));
    // The nested start runs to its return before the next line, while this command still holds its
    // own slot. The command started here therefore sits above a command that is about to end.
    Cmd_Execute(80);
    *log_ << QStringLiteral("starter ends");
    return true;
  }
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return true; }

 private:
  QStringList* log_;
};

// Never ends, not even on the cancel event.
class StubbornCommand : public clsCmd {
 public:
  // Returning false keeps the command on the stack after its start, and EventAction answers false
  // to the cancel event as well, so nothing the command returns can ever take it off.
  bool Execute(frmCADView*) override { return false; }
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return false; }
};

// Runs the tests against a started window with the drawing A101 loaded. The real command classes
// are swapped for recorders, so a test reads from the log which command was started, cancelled or
// sent an event.
class MeasureCommandTest : public MeasureTest {
 protected:
  void SetUp() override {
    // The base set-up must come first: it creates D and points the environment at the program
    // folder that makeDrawing reads its settings from. The recorders go in after the start, so the
    // log holds nothing from the start itself.
    MeasureTest::SetUp();
    makeDrawing(QStringLiteral("A101.VMP"));
    start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
    recordAllCommands(&log);
  }
  // Passes the characters straight to the form's key handler, without Qt key events. Control keys
  // are passed by the tests as their codes: 8, 13 and 27.
  void keys(const QString& text) {
    for (QChar c : text) main->CADView()->Form_KeyPress(c.unicode());
  }
  QStringList log;
};

}  // namespace

TEST_F(MeasureCommandTest, StackOfTenAndTheTopGetsTheEvents) {
  // Code 95 stands for clsCmdLength. A repeated start does not replace the running one but takes a
  // further slot, until ten are in use.
  for (int i = 0; i < 11; ++i) Cmd_Execute(95);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 10);
  EXPECT_EQ(log.size(), 10);  // the eleventh start did nothing
  log.clear();
  main->CADView()->Drafmo_OnButtonDown(1, 10, 20, 0);
  // The fields after the name are event 1, the string "0", button 1 and the point 10, 20. A single
  // line shows that the nine commands below the top heard nothing.
  EXPECT_EQ(log, QStringList{QStringLiteral("event clsCmdLength 1 0 1 10 20")});
  log.clear();
  Cmd_CancelAll();
  EXPECT_EQ(log.size(), 10);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(Gen_GetPrompt(), kIdlePrompt);
}

TEST_F(MeasureCommandTest, EscEndsTheTopAndThePromptAndTextBelowComeBack) {
  Cmd_Execute(95);
  Gen_SetPrompt(QStringLiteral("始点を指示してください"));
  keys(QStringLiteral("12"));
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("始点を指示してください 12"));
  // Code 1, the zoom, goes on top of the measurement without cancelling it, so the lower slot has
  // to keep its own prompt and its typed "12".
  Cmd_Execute(1);
  Gen_SetPrompt(QStringLiteral("拡大"));
  keys(QStringLiteral("9"));
  main->CADView()->Form_KeyPress(8);  // Backspace
  // With the "9" deleted the blank between prompt and typed text goes too, so the prompt is
  // exactly what the command set.
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("拡大"));
  log.clear();
  main->CADView()->Form_KeyPress(27);
  EXPECT_EQ(log, QStringList{QStringLiteral("cancel clsCmdZoomIn")});
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("始点を指示してください 12"));
}

TEST_F(MeasureCommandTest, TypedPointsByTheInputFlag) {
  struct Case {
    short flags;
    QString typed;
    QStringList events;
  };
  // With flag 1, text with a comma is read as a point: blanks are skipped and 2e1 gives 20. If a
  // part is no number, nothing is sent. Text without a comma, or any text with flag 0, becomes
  // event 3 with a carriage return, logged as CR. The two blanks in the point rows surround an
  // empty string.
  const Case cases[] = {
      {1, QStringLiteral("100,200"), {QStringLiteral("event clsCmdLength 1  0 100 200")}},
      {1, QStringLiteral(" -1.5 , 2e1"), {QStringLiteral("event clsCmdLength 1  0 -1.5 20")}},
      {1, QStringLiteral("100,abc"), {}},
      {1, QStringLiteral("100"), {QStringLiteral("event clsCmdLength 3 CR 0 0 0")}},
      {0, QStringLiteral("100,200"), {QStringLiteral("event clsCmdLength 3 CR 0 0 0")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // The flag is set before the start and must survive it; otherwise the last row would be read
    // as a point.
    Cmd_State().g_nInputFlags = c.flags;
    Cmd_Execute(95);
    log.clear();
    keys(c.typed);
    main->CADView()->Form_KeyPress(13);
    EXPECT_EQ(log, c.events);
    // Slots count from 1, so index 1 is the only running command. Its text is cleared even when
    // the input was refused, as for "100,abc".
    EXPECT_TRUE(Cmd_State().g_cCmdTyped[1].isEmpty());
    Cmd_CancelAll();
  }
}

TEST_F(MeasureCommandTest, EachKeyOfTheDrawingViewIsHandledOnce) {
  Cmd_Execute(95);
  cad::CadView* w = main->CADView()->DrafmoView;
  // The event goes to the drawing widget, not to the form, so it takes the real route. If widget
  // and form both handled it, the typed text would be "55".
  QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QApplication::sendEvent(w, &five);
  EXPECT_EQ(Cmd_State().g_cCmdTyped[1], QStringLiteral("5"));
  cad::CadControl* v = ctx().CBView;
  double x1, y1, x2, y2, a1, b1, a2, b2;
  v->GetViewArea(x1, y1, x2, y2);
  QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QApplication::sendEvent(w, &pageUp);
  v->GetViewArea(a1, b1, a2, b2);
  // One Page Up leaves 0.8 of the width; handled twice it would leave 0.64.
  EXPECT_NEAR(a2 - a1, 0.8 * (x2 - x1), 1e-6);
}

TEST_F(MeasureCommandTest, SpaceRepeatsTheLastCodeOnlyWhenIdle) {
  Cmd_Execute(98);
  // While a command runs, a blank is ordinary typed text and may be part of a point such as " -1.5
  // , 2e1".
  keys(QStringLiteral(" "));
  EXPECT_EQ(Cmd_State().g_cCmdTyped[1], QStringLiteral(" "));
  Cmd_CancelAll();
  // Clears the first start and its cancel, so the one line left comes from the repeat of code 98.
  log.clear();
  keys(QStringLiteral(" "));
  EXPECT_EQ(log, QStringList{QStringLiteral("exec clsCmdPart")});
}

TEST_F(MeasureCommandTest, ACommandEndingWhileOneItStartedRunsRemovesItsOwnSlot) {
  // Overrides the recorder for this one class, which code 94 starts; code 80 inside it still
  // reaches the recorder for clsCmdScaleCom.
  Cmd_RegisterClass(QStringLiteral("clsCmdFileOpenNEW"), [this] { return std::make_shared<StarterCommand>(&log); });
  Cmd_Execute(94);
  EXPECT_EQ(log, (QStringList{QStringLiteral("exec clsCmdScaleCom"), QStringLiteral("starter ends")}));
  // The starter was in slot 1 and the scale command in slot 2. Removing the top instead of slot 1
  // would also leave a count of 1, so the Esc below checks which of the two survived.
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  log.clear();
  main->CADView()->Form_KeyPress(27);
  EXPECT_EQ(log, QStringList{QStringLiteral("cancel clsCmdScaleCom")});
}

TEST_F(MeasureCommandTest, CancelAllRemovesACommandThatIgnoresTheCancel) {
  // Replaces the recorder, which would end on the cancel event and so never reach the forced
  // removal.
  Cmd_RegisterClass(QStringLiteral("clsCmdLength"), [] { return std::make_shared<StubbornCommand>(); });
  Cmd_Execute(95);
  Cmd_CancelAll();
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(Gen_GetPrompt(), kIdlePrompt);
}

TEST_F(MeasureCommandTest, RotationItemsOnlyWithoutMeasuredFigures) {
  QAction* right = main->menuItem(QStringLiteral("mnuRRotate"));
  auto* view = ctx().CBView;
  // A command is started and ended with Esc before each check, so the items are read in the state
  // left when the stack is empty again.
  Cmd_Execute(95);
  main->CADView()->Form_KeyPress(27);
  EXPECT_TRUE(right->isEnabled());
  int layer = 0;
  bool w, s, p;
  ASSERT_TRUE(view->GetLayerNameInfo(QStringLiteral("Area"), layer, w, s, p));
  // The drawing already has a line on layer Read, which does not block rotation. The line added
  // next is meant to count as a measured figure, so layer Area is set up for it first.
  view->SetLayerNoInfo(layer, QStringLiteral("Area"), true, true, false);
  const int32_t line = view->AddLine(0, 0, 1, 1);
  Cmd_Execute(95);
  main->CADView()->Form_KeyPress(27);
  EXPECT_FALSE(right->isEnabled());
  EXPECT_FALSE(main->menuItem(QStringLiteral("mnuLRotate"))->isEnabled());
  // Deleting the figure must free the items again: the state follows what the drawing holds now,
  // not that something was once measured.
  view->Delete(1, line);
  Cmd_Execute(95);
  main->CADView()->Form_KeyPress(27);
  EXPECT_TRUE(right->isEnabled());
}

TEST_F(MeasureCommandTest, ViewKeysZoomAboutTheCentreAndScroll) {
  cad::CadControl* v = ctx().CBView;
  v->SetViewArea(0, 0, 1000, 700);
  double x1, y1, x2, y2;
  // The area is read back and the control's own answer is the base for all expectations, so the
  // test does not rely on getting exactly 0 to 1000 by 0 to 700.
  v->GetViewArea(x1, y1, x2, y2);
  const double w = x2 - x1, h = y2 - y1, cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  struct Case {
    int key;
    double fw, dx, dy;
  };
  // The keys are Page Up, Page Down, Left, Right, Up and Down. For a width of 1000, key 33 leaves
  // 800 about the same centre, and key 39 keeps 1000 and moves the centre by 100.
  const Case cases[] = {{33, 0.8, 0, 0}, {34, 1.2, 0, 0}, {37, 1, -0.1, 0}, {39, 1, 0.1, 0}, {38, 1, 0, 0.1}, {40, 1, 0, -0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Goes back to the same area for each key, as the factors would otherwise multiply from case
    // to case.
    v->SetViewArea(x1, y1, x2, y2);
    v->inputKeyDown(c.key, 0);
    double a1, b1, a2, b2;
    v->GetViewArea(a1, b1, a2, b2);
    EXPECT_NEAR(a2 - a1, w * c.fw, 1e-6);
    EXPECT_NEAR(b2 - b1, h * c.fw, 1e-6);
    EXPECT_NEAR((a1 + a2) / 2, cx + c.dx * w, 1e-6);
    EXPECT_NEAR((b1 + b2) / 2, cy + c.dy * h, 1e-6);
  }
  // The wheel: towards the user zooms out, away zooms in.
  v->SetViewArea(x1, y1, x2, y2);
  v->inputWheel(-120, 0, {0, 0});
  double a1, b1, a2, b2;
  v->GetViewArea(a1, b1, a2, b2);
  EXPECT_NEAR(a2 - a1, w * 1.2, 1e-6);
  // Not reset in between: 1.2 times 0.8 is 0.96, so a step out and a step in do not cancel out.
  v->inputWheel(120, 0, {0, 0});
  v->GetViewArea(a1, b1, a2, b2);
  EXPECT_NEAR(a2 - a1, w * 1.2 * 0.8, 1e-6);
}

TEST_F(MeasureCommandTest, RightDragPansAndThePointerShowsItsCoordinates) {
  cad::CadControl* v = ctx().CBView;
  v->SetViewArea(0, 0, 1000, 700);
  double x1, y1, x2, y2;
  v->GetViewArea(x1, y1, x2, y2);
  main->CADView()->Drafmo_OnButtonDown(2, 500, 300, 0);
  main->CADView()->Drafmo_OnButtonUp(2, 500.5, 300.4, 0);  // not more than one unit: no pan
  double a1, b1, a2, b2;
  v->GetViewArea(a1, b1, a2, b2);
  EXPECT_DOUBLE_EQ(a1, x1);
  main->CADView()->Drafmo_OnButtonDown(2, 500, 300, 0);
  // The drawing follows the pointer, so the area moves the other way: 100 to the left adds 100 to
  // x, and 50 upwards takes 50 from y.
  main->CADView()->Drafmo_OnButtonUp(2, 400, 350, 0);
  v->GetViewArea(a1, b1, a2, b2);
  EXPECT_NEAR(a1, x1 + 100, 1e-6);
  EXPECT_NEAR(b1, y1 - 50, 1e-6);
  EXPECT_TRUE(log.isEmpty());  // a right button sends nothing
  v->inputMouseMove({1234.5, -3}, 0, false);
  EXPECT_EQ(main->panelText(2), QStringLiteral("X:1234.5 Y:-3.0"));
}

TEST_F(MeasureCommandTest, CtrlClickSendsTheEndPointNearThePointer) {
  cad::CadControl* v = ctx().CBView;
  v->ZoomFit();
  Cmd_Execute(95);
  log.clear();
  // The last argument 2 is Ctrl. The pointer is 10 and 5 units off the line's end at 4000, 0, and
  // the event must carry that end instead of the clicked point.
  main->CADView()->Drafmo_OnButtonDown(1, 3990, 5, 2);
  main->CADView()->Drafmo_OnButtonDown(1, 100, 100, 1);  // Shift: ignored
  EXPECT_EQ(log, QStringList{QStringLiteral("event clsCmdLength 1 0 1 4000 0")});
}

TEST_F(MeasureCommandTest, ToolbarAndMenusPassTheirCodes) {
  Cmd_Execute(95);
  log.clear();
  // Finds a button by its exact caption, including the two blanks in the area captions. The
  // callers use the result at once, so the caption must exist.
  auto button = [this](const QString& caption) {
    for (CommandButton* b : main->cmdButtons())
      if (b->text() == caption) return b;
    return static_cast<CommandButton*>(nullptr);
  };
  button(QStringLiteral("拡大"))->click();  // on top of the running measurement
  EXPECT_EQ(log, QStringList{QStringLiteral("exec clsCmdZoomIn")});
  log.clear();
  // Unlike the zoom, a measuring button first cancels the whole stack from the top down and then
  // starts its own command.
  button(QStringLiteral("面積  (床)"))->click();
  EXPECT_EQ(log, (QStringList{QStringLiteral("cancel clsCmdZoomIn"), QStringLiteral("cancel clsCmdLength"),
                              QStringLiteral("exec clsCmdArea")}));
  // In an elevation drawing the two area buttons swap; the menu items do not.
  ctx().CBView->SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  log.clear();
  button(QStringLiteral("面積  (床)"))->click();
  button(QStringLiteral("面積  (壁)"))->click();
  main->menuItem(QStringLiteral("mnuMeasureArea"))->trigger();
  main->menuItem(QStringLiteral("mnuMeasureWall"))->trigger();
  EXPECT_EQ(log, (QStringList{QStringLiteral("cancel clsCmdArea"), QStringLiteral("exec clsCmdWall"),
                              QStringLiteral("cancel clsCmdWall"), QStringLiteral("exec clsCmdArea"),
                              QStringLiteral("cancel clsCmdArea"), QStringLiteral("exec clsCmdArea"),
                              QStringLiteral("cancel clsCmdArea"), QStringLiteral("exec clsCmdWall")}));
  // 全表示 zooms at once and the command stays.
  log.clear();
  ctx().CBView->SetViewArea(0, 0, 10, 10);
  button(QStringLiteral("全表示"))->click();
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_FALSE(button(QStringLiteral("平面モード"))->isEnabled());
}

TEST_F(MeasureCommandTest, TheFileItemsAskToSaveFirst) {
  // The answer is queued before the trigger because the question comes up inside it. Cancel must
  // stop the item before any command starts.
  ui.queueAnswer(vbCancel, QStringLiteral("現在の図面を保存しますか?"));
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  EXPECT_TRUE(log.isEmpty());
  ui.queueAnswer(vbNo);
  // The recorder opens nothing, so the test raises the flag itself. The menu item must then start
  // the scale command after the new-drawing command and clear the flag.
  Measure_Run().g_bNeedScale = true;
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  EXPECT_EQ(log, (QStringList{QStringLiteral("exec clsCmdFileOpenNEW"), QStringLiteral("exec clsCmdScaleCom")}));
  EXPECT_FALSE(Measure_Run().g_bNeedScale);
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("CALC/EXIT.DAT")));
}

}  // namespace qdmx::measure::test
