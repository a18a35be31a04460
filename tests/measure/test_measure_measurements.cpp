// The four measurements of the measuring program (length, floor area, wall
// area, count) by direct calls on the running program: the values and
// formulas of the result dialog, what OK hands to the host, cancel and the
// one-measurement run; and their helpers (formulas, rounding, arcs, picks).
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "measure/commands/clsCmdPart.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/frmCmdRoomDataSet.h"
#include "measure/frmCmdWall.h"
#include "measure/measure_handover.h"
#include "measure/measure_pick.h"
#include "measure/measure_shared.h"
#include "measure/rpm_outline.h"
#include "measure_fixture.h"

namespace qdmx::measure::test {

namespace {

// Runs the program on one drawing and drives its commands as the host would. A test queues the
// buttons for the coming dialogs first, then starts a command with Cmd_Execute and feeds it clicks
// and Enter. The queue must be filled beforehand, since the dialog is opened and answered inside
// the click or Enter that completes a figure.
class MeasurementTest : public MeasureTest {
 protected:
  // The drawing must exist before start names it, and the decimals come last because they are
  // written into the drawing that is then open.
  void SetUp() override {
    MeasureTest::SetUp();
    makeDrawing(QStringLiteral("A101.VMP"));
    start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
    setDecimals(2, 2, 2, 2);
  }
  // Goes through main on every call, so it can only be used once start has run.
  cad::CadControl& view() { return *main->CADView()->Drafmo; }
  // The Calc decimals round the terms of a formula, the plain ones the result. With leng 2 and
  // lengCalc 3 a sequence shows 3.83 beside 1.000+2.500+0.333.
  void setDecimals(int16_t area, int16_t areaCalc, int16_t leng, int16_t lengCalc) {
    view().SetUserAreaInt(VMP_SYSTEM_DEC_AREA, area);
    view().SetUserAreaInt(VMP_SYSTEM_DEC_AREA_CALC, areaCalc);
    view().SetUserAreaInt(VMP_SYSTEM_DEC_LENG, leng);
    view().SetUserAreaInt(VMP_SYSTEM_DEC_LENG_CALC, lengCalc);
  }
  // Coordinates are in drawing units, where 3600 is shown as 3.60 m.
  void click(double x, double y) { Cmd_EventAction(kEvtPoint, QStringLiteral("0"), 0, 1, x, y); }
  // A carriage return sent as a text event, which is what ends a point sequence or a count.
  void enter() { Cmd_EventAction(kEvtText, QStringLiteral("\r"), 0, 0, 0, 0); }
  // The shown input method window (one of an ended command waits for its deletion).
  frmCmdRoomDataSet* input() {
    // The visibility check passes over windows of ended commands, and the result is null when no
    // command is asking for input. Tests therefore assert it before first use or call it only
    // while a command runs.
    for (frmCmdRoomDataSet* d : main->findChildren<frmCmdRoomDataSet*>())
      if (d->isVisible()) return d;
    return nullptr;
  }
  // The result dialog as it was last shown (it stays until its deferred deletion).
  frmCmdMeasureResult* result() {
    frmCmdMeasureResult* last = nullptr;
    // The last match wins, so an earlier dialog that still waits for its deletion is not read by
    // mistake.
    for (frmCmdMeasureResult* d : main->findChildren<frmCmdMeasureResult*>()) last = d;
    return last;
  }
  // Joins value, formula and unit into one string, so a single comparison covers the whole dialog.
  // Without a dialog the text matches no expected result, and the test fails instead of reading
  // through a null pointer.
  QString shown() {
    frmCmdMeasureResult* d = result();
    return d ? d->txtValue->text() + QLatin1Char('|') + d->txtFormula->text() + QLatin1Char('|') + d->lblUnit->text()
             : QStringLiteral("no dialog");
  }
  QByteArray calc() { return fileBytes(Measure_CalcFilePath()); }
  // Looks up the layer's number by its name and counts everything on it, group elements included.
  // Tests that expect 0 use this one to show that no emptied group is left either.
  int layerCount(const char* name) {
    int n = 0;
    bool w, s, p;
    view().GetLayerNameInfo(QString::fromLatin1(name), n, w, s, p);
    return view().LayerElements(n).Count();
  }
  // The drawn elements of a layer, without group elements ("TMPGROUP").
  int drawnCount(const char* name) {
    int n = 0;
    bool w, s, p;
    view().GetLayerNameInfo(QString::fromLatin1(name), n, w, s, p);
    const cad::ElementList all = view().LayerElements(n);
    int count = 0;
    // Type 16 is the group element. The comparison adds 1 for each other type and 0 for a group.
    for (int i = 0; i < all.Count(); ++i) count += all.Item(i).Type() != 16;
    return count;
  }
  // Windows deleted with deleteLater stay children of the main window until this event is
  // delivered. Tests call it before they check that a window is gone, or between the turns of a
  // loop.
  void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

// The sides are rounded before they are multiplied or added, so value and formula agree. In the
// last case 1.005 becomes 1.01 and 0.001 becomes 0.00, which gives (1.01+0.00)*2 = 2.02, while
// rounding only the sum would give 2.01.
TEST_F(MeasurementTest, RectangleHelpersRoundByTheDrawingsDecimals) {
  struct Case {
    double x0, y0, x1, y1;
    double area;
    const char* areaFormula;
    double perimeter;
    const char* perimeterFormula;
  };
  // The second case swaps the corners of the first: the order of the clicks must not change sign
  // or text. The third has no width and still yields a formula.
  const Case cases[] = {
      {0, 0, 3600, 2700, 9.72, "3.60*2.70", 12.6, "(3.60+2.70)*2"},
      {3600, 2700, 0, 0, 9.72, "3.60*2.70", 12.6, "(3.60+2.70)*2"},
      {1000, 0, 1000, 2500, 0, "0.00*2.50", 5, "(0.00+2.50)*2"},
      {0, 0, 1005, 1, 0, "1.01*0.00", 2.02, "(1.01+0.00)*2"},  // halves away from zero
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Com_RectArea(c.x0, c.y0, c.x1, c.y1), c.area) << c.areaFormula;
    EXPECT_EQ(Com_RectAreaFormula(c.x0, c.y0, c.x1, c.y1), QString::fromLatin1(c.areaFormula));
    EXPECT_DOUBLE_EQ(Com_RectPerimeter(c.x0, c.y0, c.x1, c.y1), c.perimeter);
    EXPECT_EQ(Com_RectPerimeterFormula(c.x0, c.y0, c.x1, c.y1), QString::fromLatin1(c.perimeterFormula));
  }
  EXPECT_EQ(Com_GetDigitFormat(3), QStringLiteral("0.000"));
  // -0.125 is exact in binary, so this is a true half and shows the rounding away from zero on the
  // negative side.
  EXPECT_EQ(Com_FormatValue(-0.125, 2), QStringLiteral("-0.13"));
  // A damaged drawing's decimals: no pattern, no rounding.
  setDecimals(5, 5, 5, 5);
  EXPECT_EQ(Com_GetDigitFormat(5), QString());
  EXPECT_EQ(Com_FormatValue(1.5, 5), QString());
  // The sides go in unrounded, 1.2345 times 1, and the formula writes them without padding zeros.
  EXPECT_DOUBLE_EQ(Com_RectArea(0, 0, 1234.5, 1000), 1.2345);
  EXPECT_EQ(Com_RectAreaFormula(0, 0, 1234.5, 1000), QStringLiteral("1.2345*1"));
}

TEST_F(MeasurementTest, ArcLengthCrossingZeroUsesTheProgramsPi) {
  // The arc runs from 350 to 10 degrees, so its sweep is 20 and not 10 - 350 = -340.
  const int32_t arc = view().AddArc2(0, 0, 1000, 350, 10);
  ASSERT_GT(arc, 0);
  // The shortened pi is part of the expected result: EXPECT_DOUBLE_EQ allows only a few units in
  // the last place, so a full-precision pi would fail here.
  EXPECT_DOUBLE_EQ(Area_GetArcLength(view(), arc), 2 * 3.1415926535 * 1000 * 20 / 360);
}

TEST_F(MeasurementTest, LengthRectangleShowsPerimeterAndOkWritesItsFormula) {
  // Queued before the command starts, because the second corner's click opens the dialog and
  // returns only after it was answered.
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(95);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形・点列を選択して下さい、長さの計測を行います。　ESCでコマンドを終了します"));
  ASSERT_TRUE(input());
  EXPECT_TRUE(input()->isVisible());
  EXPECT_EQ(input()->pb_nOptCode, 1);  // a fresh dialog stands on 点列
  input()->optKukei->click();
  click(1000, 1000);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形の第二点を入力して下さい。"));
  EXPECT_EQ(view().rubberKind(), 7);
  // The corners are 3600 and 2700 apart, so the figure away from the origin gives (3.60+2.70)*2 =
  // 12.6.
  click(4600, 3700);
  EXPECT_EQ(shown(), QStringLiteral("12.6|(3.60+2.70)*2|m"));
  // The host receives the formula, not the value, as one line ending in CR LF.
  EXPECT_EQ(calc(), QByteArray("(3.60+2.70)*2\r\n"));
  // The count is 1 while a command waits for input and drops to 0 when it ends.
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(layerCount("Room"), 4);  // the ordered rectangle; the temporary lines are gone
  EXPECT_FALSE(Measure_State().g_bNoHole);
  // The input window is only marked for deletion when the command ends, so findChild would still
  // find it without this call.
  flushDeletes();
  EXPECT_FALSE(main->findChild<frmCmdRoomDataSet*>());
}

TEST_F(MeasurementTest, LengthSequenceSumsRoundedLengthsAndWritesAnEditedFormula) {
  // Three decimals for the formula terms and two for the result make the two roundings visible.
  setDecimals(2, 2, 2, 3);
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult"))
      .set(QStringLiteral("txtFormula"), QStringLiteral("1+2"))
      .press(QStringLiteral("cmdOK"));
  Cmd_Execute(95);
  enter();  // no segment yet: nothing
  click(0, 0);
  // The first point fixes the method: the rectangle can no longer be chosen for this figure.
  EXPECT_FALSE(input()->optKukei->isEnabled());
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("点列選択終了時はEnterを押してください。"));
  click(1000, 0);
  click(1000, 2500);
  click(1333.33, 2500);
  // Four clicks make three segments, and there is one mark for each segment, not for each click.
  EXPECT_EQ(view().marks().size(), 3u);
  enter();
  frmCmdMeasureResult* d = result();
  ASSERT_TRUE(d);
  // The rounded terms are summed and the sum is rounded again: 1.000 + 2.500 + 0.333 = 3.833,
  // shown as 3.83. Editing the formula to 1+2 changes what is written but not this value.
  EXPECT_EQ(d->txtValue->text(), QStringLiteral("3.83"));
  // An open sequence encloses nothing that could be added to or cut from. A rectangle measured by
  // the same command does offer both steps.
  EXPECT_FALSE(d->cmdPlus->isEnabled());
  EXPECT_FALSE(d->cmdMinus->isEnabled());
  EXPECT_EQ(calc(), QByteArray("1+2\r\n"));
  // OK leaves the three lines in the drawing, while the marks were only an aid for input and go.
  EXPECT_EQ(layerCount("Room"), 3);
  EXPECT_TRUE(view().marks().empty());
}

TEST_F(MeasurementTest, LengthSequenceFormulaBeforeTheEdit) {
  setDecimals(2, 2, 2, 3);
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(95);
  // The first pair fixes the element type as a pair of doubles, and the braced values after it
  // convert to that type.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1000, 0}, {1000, 2500}, {1333.33, 2500}}) click(x, y);
  enter();
  EXPECT_EQ(shown(), QStringLiteral("3.83|1.000+2.500+0.333|m"));
  // Cancel deletes the figure and ends the command; nothing is written.
  EXPECT_EQ(layerCount("Room"), 0);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_TRUE(calc().isEmpty());
}

TEST_F(MeasurementTest, ArcSegmentsAndAHalfEnteredArc) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(95);
  input()->chkArc->click();  // arc mode on
  // The first click is the arc's start, the second a point it passes through and the third its
  // end.
  click(1000, 0);
  click(0, 1000);
  EXPECT_EQ(view().rubberKind(), 5);
  click(-1000, 0);  // half a circle of r 1000 through (0, 1000)
  // The finished arc ends arc mode by clearing the toggle.
  EXPECT_FALSE(input()->chkArc->isChecked());
  // Clicking the toggle again is needed for each arc, because the finished one switched it off.
  input()->chkArc->click();  // on again, half an arc, then off
  click(-1000, -1000);
  input()->chkArc->click();
  // The list restarts from the last point: the next click forms a line.
  click(0, -1000);
  enter();
  // The half circle (π r) and the line of 1000 from the arc's dropped half.
  EXPECT_EQ(shown(), QStringLiteral("4.14|3.14+1.00|m"));
}

TEST_F(MeasurementTest, FloorRectangleAndClosedSequence) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(96);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形・点列を選択して下さい、面積の計測を行います。 ESCでコマンドを終了します"));
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  EXPECT_EQ(shown(), QStringLiteral("9.72|3.60*2.70|㎡"));
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(layerCount("Room"), 0);

  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(96);
  click(0, 0);
  click(4000, 0);
  // Two points enclose no area, so Enter leaves the command waiting and opens no dialog. The
  // queued OK is still there for the Enter that closes the figure.
  enter();  // one segment: nothing happens
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  click(4000, 3000);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。"));
  enter();
  // The triangle has 4 * 3 / 2 = 6. A closed sequence has no sides to multiply, so its area is
  // itself the formula.
  EXPECT_EQ(shown(), QStringLiteral("6|6|㎡"));
  EXPECT_EQ(calc(), QByteArray("6\r\n"));
  EXPECT_EQ(layerCount("Room"), 3);  // two lines and the closing line
  EXPECT_EQ(layerCount("Area"), 1);  // the hatch
  const MeasureState& s = Measure_State();
  ASSERT_EQ(s.g_nFigElm.size(), 3u);
  // Positions count from 1 in drawing order, with the closing line as number 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view().GetElmUserAreaInt(s.g_nFigElm[i], kOutlinePositionOffset), i + 1);
  EXPECT_EQ(s.figPointCount(), 4);  // three clicks and the closing point
}

TEST_F(MeasurementTest, FloorRectangleOkHatchesAndNumbersTheFigure) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  // Vertices left by an earlier figure are dropped at every start.
  Measure_State().g_dFigX = {1, 2};
  Measure_State().g_dFigY = {1, 2};
  Cmd_Execute(96);
  // Checked before the first click, so it is the start of the command that clears the vertices and
  // not the new figure.
  EXPECT_EQ(Measure_State().figPointCount(), 0);
  input()->optKukei->click();
  click(3600, 2700);
  click(0, 0);
  EXPECT_EQ(calc(), QByteArray("3.60*2.70\r\n"));
  EXPECT_EQ(layerCount("Room"), 4);
  EXPECT_EQ(layerCount("Area"), 1);
  int n = 0;
  bool w, sh, p;
  view().GetLayerNameInfo(QStringLiteral("Room"), n, w, sh, p);
  const cad::ElementList room = view().LayerElements(n);
  // Room held no numbered figure before, so all four sides share the number 1.
  for (int i = 0; i < room.Count(); ++i) EXPECT_EQ(view().GetElmUserAreaInt(room.ElmNo(i), kFigureNumberOffset), 1);
  // Depth 0 means that each attribute set pushed while drawing was popped again.
  EXPECT_EQ(view().attrDepth(), 0);
}

TEST_F(MeasurementTest, AddStepStartsOnTheDrawnRectangle) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdPlus"));
  Cmd_Execute(96);
  input()->optKukei->click();
  click(3600, 2700);
  click(0, 0);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形・点列を選択し、加算する面積を入力してください。(線上を Ctrl + Click で端点入力可能)　ESCでコマンドを終了します"));
  const MeasureState& s = Measure_State();
  ASSERT_EQ(s.g_nFigElm.size(), 4u);
  // The clicks went from the upper right to the lower left, yet the corners start at the lower
  // left and run counter-clockwise.
  EXPECT_EQ(s.g_dFigX, (std::vector<double>{0, 3600, 3600, 0}));
  EXPECT_EQ(s.g_dFigY, (std::vector<double>{0, 0, 2700, 2700}));
  // A counter-clockwise chain, positions 1 to 4, corners numbered.
  double x1, y1, x2, y2;
  view().GetLineData(s.g_nFigElm[2], x1, y1, x2, y2);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{3600, 2700, 0, 2700}));
  // Each line takes the first corner it touches: the left side runs back to corner 1.
  const int16_t corners[4] = {1, 2, 3, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view().GetElmUserAreaInt(s.g_nFigElm[i], kOutlinePositionOffset), i + 1);
    EXPECT_EQ(view().GetElmUserAreaInt(s.g_nFigElm[i], kCornerNumberOffset), corners[i]);
  }
  EXPECT_FALSE(result()->isVisible());
  EXPECT_EQ(view().attrDepth(), 0);
  // After the first result the input window has no arc toggle and both methods.
  ASSERT_TRUE(input());
  EXPECT_FALSE(input()->chkArc->isVisible());
  EXPECT_TRUE(input()->optKukei->isEnabled());
  EXPECT_TRUE(input()->optTenRetsu->isEnabled());
  // Esc, here on the input window, ends the step with the figure left in the drawing.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes to the input window and not to the drawing, so this also shows that the window
  // passes Esc on to the command.
  QCoreApplication::sendEvent(input(), &esc);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(layerCount("Room"), 4);
  EXPECT_TRUE(calc().isEmpty());
}

TEST_F(MeasurementTest, WallRectangleAndSequenceMultiplyByTheHeight) {
  // Two dialogs follow the second corner: the height first, since the result needs it, then the
  // result.
  ui.queueDialog(QStringLiteral("frmCmdWall"))
      .set(QStringLiteral("txtWallHeight"), QStringLiteral("2400"))
      .press(QStringLiteral("cmdOK"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(97);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形・点列を選択して下さい、壁の計測を行います。　ESCでコマンドを終了します"));
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  // The perimeter 12.6 times the height 2.40 gives 30.24.
  EXPECT_EQ(shown(), QStringLiteral("30.24|(3.60+2.70)*2*2.40|㎡"));
  EXPECT_EQ(calc(), QByteArray("(3.60+2.70)*2*2.40\r\n"));
  EXPECT_EQ(Measure_WallDialog()->windowTitle(), QStringLiteral("壁高入力"));

  // The dialog keeps the height entered last.
  ui.queueDialog(QStringLiteral("frmCmdWall")).press(QStringLiteral("cmdOK"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(97);
  click(0, 0);
  click(3600, 0);
  // One segment is enough for a wall, unlike a floor area: 3.60 * 2.40 = 8.64.
  enter();
  EXPECT_EQ(Measure_WallDialog()->txtWallHeight->text(), QStringLiteral("2400"));
  EXPECT_EQ(shown(), QStringLiteral("8.64|3.60*2.40|㎡"));

  // Two lines and a height of 2437 with length decimals 3: the height term
  // takes the length decimals on both paths.
  setDecimals(2, 2, 3, 2);
  ui.queueDialog(QStringLiteral("frmCmdWall"))
      .set(QStringLiteral("txtWallHeight"), QStringLiteral("2437"))
      .press(QStringLiteral("cmdOK"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(97);
  click(0, 0);
  click(3600, 0);
  click(3600, 2700);
  enter();
  // The sides keep two decimals from lengCalc while height and result take three from leng: 6.30 *
  // 2.437 = 15.3531, shown as 15.353.
  EXPECT_EQ(shown(), QStringLiteral("15.353|(3.60+2.70)*2.437|㎡"));
}

TEST_F(MeasurementTest, WallHeightMustBeANumberAboveZero) {
  frmCmdWall* w = Measure_WallDialog();
  // A recognisable earlier height, so the loop can show that refused input leaves it untouched.
  w->pb_dWallHeight = 777;
  // The whole text must be a number: a thousands separator or a unit refuses the input instead of
  // cutting it down to the leading digits. Zero, negative and empty input are refused with the
  // same message.
  for (const char* bad : {"2,400", "2400mm", "", "0", "-5", "abc"}) {
    // Each refusal shows one message box, so each turn needs its own queued answer.
    ui.queueAnswer(vbOK, QStringLiteral("壁高は0より大きい数値で入力して下さい。"));
    w->txtWallHeight->setText(QString::fromUtf8(bad));
    w->cmdOK_Click();
    EXPECT_EQ(w->pb_dWallHeight, 777) << bad;
  }
  ASSERT_EQ(ui.messageBoxes().size(), 6);
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("Check"));
  // Blanks around the number are accepted.
  w->txtWallHeight->setText(QStringLiteral(" 2400 "));
  w->cmdOK_Click();
  EXPECT_EQ(w->pb_dWallHeight, 2400);
}

TEST_F(MeasurementTest, WallInAnElevationDrawingAsksForADepth) {
  // Mode 1 makes the drawing an elevation. The command and the dialog are the same as for a wall,
  // only their texts ask for a depth.
  view().SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  ui.queueDialog(QStringLiteral("frmCmdWall"))
      .set(QStringLiteral("txtWallHeight"), QStringLiteral("2400"))
      .press(QStringLiteral("cmdOK"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(97);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形・点列を選択して下さい、奥行の計測を行います。　ESCでコマンドを終了します"));
  click(0, 0);
  click(3600, 0);
  enter();
  EXPECT_EQ(Measure_WallDialog()->windowTitle(), QStringLiteral("奥行入力"));
  EXPECT_EQ(Measure_WallDialog()->lblWallHeight->text(), QStringLiteral("奥行を入力して下さい"));
}

TEST_F(MeasurementTest, CountShowsItsMarksAndCancelStartsAgain) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(98);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("個所をｸﾘｯｸしてください。　ENTERで決定します。　ESCでコマンドを終了します"));
  EXPECT_TRUE(view().dragActive());
  click(100, 100);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("個所計測終了時はEnterを押してください。"));
  click(200, 100);
  click(300, 100);
  EXPECT_EQ(layerCount("Part"), 3);
  enter();
  EXPECT_EQ(shown(), QStringLiteral("3|3|か所"));
  EXPECT_FALSE(result()->txtFormula->isEnabled());
  EXPECT_FALSE(result()->cmdPlus->isEnabled());
  // Cancel removes the marks but keeps the command running, where the other measurements end on
  // cancel.
  EXPECT_EQ(layerCount("Part"), 0);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);

  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  // Enter without a new mark is accepted and gives the result 0, which also proves that the
  // cancelled marks are not counted again.
  enter();
  EXPECT_EQ(shown(), QStringLiteral("0|0|か所"));
  EXPECT_EQ(calc(), QByteArray("0\r\n"));
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_FALSE(view().dragActive());
}

TEST_F(MeasurementTest, CountMarkScaleFollowsTheDrawing) {
  view().SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.01);
  // The mark scale is the reciprocal of the drawing scale: 1 / 0.01 = 100. A scale of 0 has no
  // reciprocal and falls back to 1.
  EXPECT_DOUBLE_EQ(clsCmdPart::markScale(), 100);
  view().SetUserAreaDouble(VMP_SYSTEM_SCALE, 0);
  EXPECT_DOUBLE_EQ(clsCmdPart::markScale(), 1);
  // Esc keeps the marks and writes nothing.
  Cmd_Execute(98);
  click(100, 100);
  Cmd_EventAction(kEvtCancel, QString(), 0, 0, 0, 0);
  EXPECT_EQ(layerCount("Part"), 1);
  EXPECT_TRUE(calc().isEmpty());
}

TEST_F(MeasurementTest, OneShotRunEndsAfterTheFirstResult) {
  // Must be set before the command runs, as the first accepted result reads it to decide whether
  // the program ends.
  Measure_Run().g_bOneShot = true;  // as the command line's mode 0
  const QByteArray before = fileBytes(D + QStringLiteral("A101.VMP"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(95);
  input()->optKukei->click();
  click(1000, 1000);
  click(4600, 3700);
  EXPECT_EQ(calc(), QByteArray("(3.60+2.70)*2\r\n"));
  EXPECT_EQ(fileBytes(Measure_ExitFilePath()), QByteArray("EXIT\r\n"));
  // The changed bytes show that the drawing with its new figure was saved, and the empty message
  // list below shows that this happened without a question.
  EXPECT_NE(fileBytes(D + QStringLiteral("A101.VMP")), before);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(ui.messageBoxes().isEmpty());
}

TEST_F(MeasurementTest, StayingRunKeepsOnlyTheLastResult) {
  for (int i = 0; i < 2; ++i) {
    ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
    Cmd_Execute(96);
    input()->optKukei->click();
    click(0, 0);
    click(1000 * (i + 1), 1000);
  }
  EXPECT_EQ(calc(), QByteArray("2.00*1.00\r\n"));
  EXPECT_EQ(ended, 0);
}

TEST_F(MeasurementTest, PickingHelpers) {
  cad::CadControl& v = view();
  Com_InitLayers(v);
  v.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  // Line b starts at (10, 0), where a ends, while c touches neither. Chaining therefore moves b
  // directly behind a and leaves c at the end.
  const int32_t a = v.AddLine(0, 0, 10, 0), c = v.AddLine(50, 50, 60, 60), b = v.AddLine(10, 0, 10, 10);
  std::vector<int32_t> list{a, c, b};
  Dev_ChainLines(3, list);
  EXPECT_EQ(list, (std::vector<int32_t>{a, b, c}));
  std::vector<int32_t> one{c};
  Dev_ChainLines(1, one);
  EXPECT_EQ(one, std::vector<int32_t>{c});
  EXPECT_DOUBLE_EQ(Dev_LineLength(a), 10);
  EXPECT_EQ(Dev_PickElement(2, 5, 0), a);
  EXPECT_TRUE(v.isSelected(a));  // the pick stays selected
  // A pick that finds nothing returns -1 and also clears the selection left by the pick before.
  EXPECT_EQ(Dev_PickElement(4, 5, 0), -1);  // no arc there
  EXPECT_TRUE(v.SelectElements().Count() == 0);
  Dev_SetDeletableLayers();
  // Read becomes the working layer, so the next line lands on it, but it may not be picked. That
  // line lies at y 20000, far from the others, so no other element can answer the pick.
  v.SetLayerNameInfo(QStringLiteral("Read"), true, true, false);
  const int32_t under = v.AddLine(0, 20000, 10, 20000);
  Dev_SetDeletableLayers();
  EXPECT_GT(under, 0);
  EXPECT_EQ(Dev_PickElement(2, 5, 20000), -1);
  EXPECT_EQ(Dev_PickElement(2, 5, 0), a);
}

TEST_F(MeasurementTest, ClosedSequenceWithAnArcCountsTwoPointsForIt) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(96);
  click(0, 0);
  click(2000, 0);
  // The arc starts at the last point, (2000, 0), so only its middle and its end are clicked.
  input()->chkArc->click();
  click(3000, 1000);
  click(2000, 2000);  // a half circle of r 1000 about (2000, 1000)
  enter();
  EXPECT_EQ(Measure_State().figPointCount(), 5);  // start, line, arc (2), closing point
  // The triangle up to the closing line and the half disc beyond x = 2000.
  EXPECT_EQ(result()->txtValue->text(), QStringLiteral("3.57"));
}

TEST_F(MeasurementTest, HatchPatternNoneHidesTheHatch) {
  view().SetHatchInfo(Measure_AppFile(QStringLiteral("HATCH.INI")), QStringLiteral("なし"), 0, 1);
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(96);
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  int n = 0;
  bool w, sh, p;
  view().GetLayerNameInfo(QStringLiteral("Area"), n, w, sh, p);
  const cad::ElementList hatch = view().LayerElements(n);
  // The hatch element is still created and only hidden, so code that looks for it on Area finds
  // one.
  ASSERT_EQ(hatch.Count(), 1);
  EXPECT_FALSE(hatch.Item(0).Visible());
}

TEST_F(MeasurementTest, FigureNumbersFollowTheLargestOnRoom) {
  cad::CadControl& v = view();
  Com_InitLayers(v);
  v.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  const int32_t old = v.AddLine(0, 0, 10, 0);
  v.SetElmUserAreaInt(old, kFigureNumberOffset, 4);
  std::vector<int32_t> fresh{v.AddLine(0, 10, 10, 10), v.AddLine(10, 10, 10, 20)};
  RPM_NumberOutline(fresh, 2);
  // The largest number on Room is 4, so both new lines get 5: one number for the figure, not one
  // for each line.
  EXPECT_EQ(v.GetElmUserAreaInt(fresh[0], kFigureNumberOffset), 5);
  EXPECT_EQ(v.GetElmUserAreaInt(fresh[1], kFigureNumberOffset), 5);
  std::vector<int32_t> numbered{old};
  RPM_NumberOutline(numbered, 1);
  // A line that already has a number keeps it, so numbering an outline again does not turn it into
  // a new figure.
  EXPECT_EQ(v.GetElmUserAreaInt(old, kFigureNumberOffset), 4);
  // Pushes the attributes before it switches the layer, so the caller owes a PopAttr. After that
  // pop Area is no longer the working layer.
  RPM_SetCurrentLayer("Area");
  EXPECT_EQ(v.attrDepth(), 1);
  int layer = 0;
  bool working = false, shown = false, pickable = false;
  v.GetLayerNameInfo(QStringLiteral("Area"), layer, working, shown, pickable);
  EXPECT_TRUE(working && shown && pickable);
  v.PopAttr();
  v.GetLayerNameInfo(QStringLiteral("Area"), layer, working, shown, pickable);
  EXPECT_FALSE(working);
}

// ---- add and subtract steps in the commands ---------------------------------

namespace {

const QString kRefusedHole = QStringLiteral("長さ・面積計測時、エリア内で減分することは出来ません");

}  // namespace

// The first rectangle has 9.72. The strip of 1.00 * 2.00 on its right side makes 11.72, and the
// square of 1.00 * 1.00 leaves 8.72 whether it cuts a corner or lies wholly inside.
TEST_F(MeasurementTest, FloorAddAndSubtractByRectangleShowTheNewOutlinesArea) {
  struct Case {
    const char* button;
    double x0, y0, x1, y1;
    const char* shown;
  } cases[] = {
      {"cmdPlus", 3600, 0, 4600, 2000, "11.72|(3.60*2.70)+(1.00*2.00)|㎡"},
      {"cmdMinus", 3600, 2700, 2600, 1700, "8.72|(3.60*2.70)-(1.00*1.00)|㎡"},
      // a hole: the outline stays, the hole becomes an island of the hatch
      {"cmdMinus", 1000, 1000, 2000, 2000, "8.72|(3.60*2.70)-(1.00*1.00)|㎡"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::to_string(c.x0));
    // Clear empties the drawing for the next case, so the decimals kept in it are set anew.
    view().Clear();
    setDecimals(2, 2, 2, 2);
    // The queued answers are used in order: the first chooses the step after the rectangle, the
    // second accepts the step's result.
    ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QString::fromLatin1(c.button));
    ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
    Cmd_Execute(96);
    input()->optKukei->click();
    click(0, 0);
    click(3600, 2700);
    EXPECT_EQ(Measure_State().g_bPmStarted, false);
    click(c.x0, c.y0);
    click(c.x1, c.y1);
    EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
    const QByteArray formula = QString::fromUtf8(c.shown).section(QLatin1Char('|'), 1, 1).toUtf8();
    EXPECT_EQ(calc(), formula + "\r\n");
    EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
    int n = 0;
    bool w, sh, p;
    view().GetLayerNameInfo(QStringLiteral("Area"), n, w, sh, p);
    const cad::ElementList hatch = view().LayerElements(n);
    ASSERT_EQ(hatch.Count(), 1);
    // Null if the element's geometry is not a hatch, hence the assertion before the loops are
    // read.
    const auto* geom = std::get_if<cad::HatchGeom>(&view().record(hatch.ElmNo(0))->geom);
    ASSERT_TRUE(geom);
    const bool hole = c.x0 == 1000;
    EXPECT_EQ(geom->loops.size(), hole ? 2u : 1u);
    // The strip splits the right side and gives 7 lines, the corner cut gives 6. A hole leaves the
    // 4 sides as they are and adds one element. The letter at index 3 tells cmdPlus from cmdMinus.
    EXPECT_EQ(drawnCount("Room"), hole ? 5 : (c.button[3] == 'P' ? 7 : 6));
    EXPECT_EQ(view().attrDepth(), 0);
    flushDeletes();
  }
}

TEST_F(MeasurementTest, FloorPointSequenceStepAndCancelDeletingTheStepsOutlineAndHoles) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdPlus"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdMinus"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdCancel"));
  Cmd_Execute(96);
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  // 点列 is taken as the step's method: a tongue on the right side.
  input()->optTenRetsu->click();
  click(3600, 1000);
  click(5000, 1000);
  click(5000, 2000);
  click(3600, 2000);
  enter();
  EXPECT_EQ(shown(), QStringLiteral("11.12|11.12|㎡"));
  // After a step by points the rectangle is locked, so the clicks that follow are taken as points
  // without choosing the method again.
  EXPECT_FALSE(input()->optKukei->isEnabled());
  // A hole by points, then ｷｬﾝｾﾙ: the outline and the hole go.
  click(1000, 1000);
  click(2000, 1000);
  click(2000, 2000);
  enter();
  // The triangular hole has 1 * 1 / 2 = 0.5, which is subtracted from the outline's 11.12.
  EXPECT_EQ(shown(), QStringLiteral("10.62|11.12-0.5|㎡"));
  EXPECT_EQ(layerCount("Room"), 0);  // nor the emptied "TMPGROUP"
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_TRUE(calc().isEmpty());
}

TEST_F(MeasurementTest, FloorSequenceFigureGrowsByARectangle) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdPlus"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(96);
  click(0, 0);
  click(4000, 0);
  click(4000, 3000);
  // A start accepted in an earlier step does not carry over.
  Measure_State().g_bPmStarted = true;
  enter();
  EXPECT_FALSE(Measure_State().g_bPmStarted);
  // The partial figure's method, not the figure's, makes the formula.
  input()->optKukei->click();
  click(1000, 0);
  click(3000, -1000);
  // The triangle's 6 stands as one term, and the rectangle below its base adds 2.00 * 1.00.
  EXPECT_EQ(shown(), QStringLiteral("8|(6)+(2.00*1.00)|㎡"));
  EXPECT_EQ(calc(), QByteArray("(6)+(2.00*1.00)\r\n"));
}

TEST_F(MeasurementTest, LengthStepsRefuseAHoleAndAFailedCutKeepingTheShownValue) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdMinus"));
  Cmd_Execute(95);
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  EXPECT_EQ(shown(), QStringLiteral("12.6|(3.60+2.70)*2|m"));
  click(1000, 1000);
  // Queued between the two clicks, because the first corner is accepted and only the second shows
  // that the rectangle would be a hole.
  ui.queueAnswer(vbOK, kRefusedHole);
  click(2000, 2000);
  ASSERT_FALSE(ui.messageBoxes().isEmpty());
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("check"));
  EXPECT_EQ(shown(), QStringLiteral("12.6|(3.60+2.70)*2|m"));
  // A refusal does not end the command: the step waits for another rectangle.
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_EQ(Measure_State().holeCount(), 0);
  // A second corner outside the figure is refused; the corner notch then
  // goes through with the new perimeter and the element lengths.
  ui.queueAnswer(vbOK, QStringLiteral("減分時、部屋の領域外に点を打つことは出来ません。"));
  click(3600, 2700);
  click(-1000, -1000);
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  // A single click completes the notch, because the refused corner left the first one at (3600,
  // 2700) standing.
  click(2600, 1700);
  // Cutting a corner out of a rectangle keeps its perimeter at 12.6, so only the formula shows
  // that the outline changed: it now lists six sides.
  EXPECT_EQ(shown(), QStringLiteral("12.6|3.60+1.70+1.00+1.00+2.60+2.70|m"));
  EXPECT_EQ(calc(), QByteArray("3.60+1.70+1.00+1.00+2.60+2.70\r\n"));
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(drawnCount("Room"), 6);
}

TEST_F(MeasurementTest, AddStepWhoseCutFailsLeavesFigureAndValue) {
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdPlus"));
  Cmd_Execute(96);
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  const std::vector<int32_t> before = Measure_State().g_nFigElm;
  ui.queueAnswer(vbOK, QStringLiteral("図形が部屋の線と交わっていないため、増減できません。"));
  // This rectangle covers the whole figure from a shared corner, so there is no crossing at which
  // the outline could be cut.
  click(0, 0);
  click(4000, 3000);
  EXPECT_EQ(shown(), QStringLiteral("9.72|3.60*2.70|㎡"));
  EXPECT_EQ(layerCount("Room"), 4);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  // The elements of the failed attempt are dropped, so they cannot mix with those of the next
  // rectangle.
  EXPECT_TRUE(Measure_State().g_nNewElm.empty());
  // The step goes on: the next rectangle is taken.
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  click(3600, 0);
  click(4600, 2000);
  EXPECT_EQ(shown(), QStringLiteral("11.72|(3.60*2.70)+(1.00*2.00)|㎡"));
}

TEST_F(MeasurementTest, WallStepsMultiplyTheNewPerimeterOnce) {
  // One answer serves all three results, since the steps keep the height entered for the first
  // figure.
  ui.queueDialog(QStringLiteral("frmCmdWall"))
      .set(QStringLiteral("txtWallHeight"), QStringLiteral("2400"))
      .press(QStringLiteral("cmdOK"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdPlus"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdPlus"));
  ui.queueDialog(QStringLiteral("frmCmdMeasureResult")).press(QStringLiteral("cmdOK"));
  Cmd_Execute(97);
  input()->optKukei->click();
  click(0, 0);
  click(3600, 2700);
  EXPECT_EQ(shown(), QStringLiteral("30.24|(3.60+2.70)*2*2.40|㎡"));
  click(3600, 0);
  click(4600, 2000);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形・点列を選択し、加算する面積を入力してください。(線上を Ctrl + Click で端点入力可能)　ESCでコマンドを終了します"));
  // Each step sums the sides of the new outline and multiplies that sum: 14.60 * 2.40 = 35.04.
  // Building on the shown 30.24 would apply the height twice.
  EXPECT_EQ(shown(), QStringLiteral("35.04|(3.60+1.00+2.00+1.00+0.70+3.60+2.70)*2.40|㎡"));
  // From the new outline's corner (0, 2700): the height term once.
  click(0, 2700);
  click(1000, 3700);
  const QString second = shown();
  // The square on the top left corner splits the top side into 2.60 and 1.00 and adds 2.00 to the
  // perimeter: 16.60 * 2.40 = 39.84.
  EXPECT_EQ(second, QStringLiteral("39.84|(3.60+1.00+2.00+1.00+0.70+2.60+1.00+1.00+1.00+2.70)*2.40|㎡"));
  EXPECT_EQ(calc(), second.section(QLatin1Char('|'), 1, 1).toUtf8() + "\r\n");
}

}  // namespace qdmx::measure::test
