// Fitting placement on a plan wall (command 29) through the command manager,
// and the shared pieces it is built from: the fitting dialog, the deduction
// area, the labels, the outlines and the skirting lookup.
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <variant>

#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/tor_services.h"
#include "fits_fixture.h"
#include "elevation/commands/clsCmdFitsAddPlane.h"
#include "elevation/elevation_register.h"
#include "elevation/fits_add.h"
#include "elevation/frm_cmd_add_fits.h"
#include "elevation/tor_dev_view.h"
#include "elevation/tor_fits_habaki.h"
#include "platform/trace.h"
#include "widgets/number_box.h"
#include "widgets/spread_grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace qdmx::test {
namespace {

// Drives the fitting command on a small plan of two rooms, with scripted answers for its dialogs.
// An answer is queued before the click that needs it, since the click itself opens the dialog. The
// command goes from phase 0, the choice of a wall, to phase 1, the placing. Enter or F8 writes the
// records and Esc drops the run. Many numbers below come from the dialog row AW1: W 900, H 2000, C
// 300, D 500, code 5.
class FitsPlane : public FitsTest {
 protected:
  void SetUp() override {
    FitsTest::SetUp();
    rect(QStringLiteral("_R1"), 0, 0, 4000, 3000);
    // This room lies directly under _R1, so its top side and the bottom side of _R1 are the same
    // line. A lookup at y = 0 has to tell the two rooms apart by group name, as the position
    // cannot.
    rect(QStringLiteral("_R2"), 0, -2000, 4000, 0);
    // Wall items of _R1 on its bottom (0°), right (90°, 2000 long) and top (180°) sides.
    wall(QStringLiteral("_R1_L1"), 0, 0, 4000, 0, QStringLiteral("12.00"));
    wall(QStringLiteral("_R1_L2"), 4000, 0, 4000, 2000, QStringLiteral("6.00"));
    wall(QStringLiteral("_R1_L3"), 4000, 3000, 0, 3000, QStringLiteral("9.60"));
    plan.SetViewArea(-500, -2500, 4500, 3500);
  }
  // Asks the manager anew at each call, so a check after a restart sees the command that is on top
  // by then. The result is null when no command runs or when the top one has another type, which
  // is why tests assert it first after a risky step.
  std::shared_ptr<clsCmdFitsAddPlane> top() {
    return std::dynamic_pointer_cast<clsCmdFitsAddPlane>(Cmd_GetTopCommand());
  }
  // Starts command 29 and picks a wall at (x, y) answering the dialog with row `row`.
  void start(double x, double y, int row = 1) {
    Cmd_Execute(29);
    ui.queueDialog(QStringLiteral("frmCmdAddFits")).click(QStringLiteral("vaSpread[%1,2]").arg(row)).press(QStringLiteral("cmdOK"));
    click(x, y);
    ASSERT_TRUE(top());
    ASSERT_EQ(top()->phase(), 1);
  }
};

// ---- shared pieces -----------------------------------------------------------

TEST_F(FitsPlane, AreaOfOneFittingUsesTheWallBottomWhenItReachesTheFloor) {
  wall(QStringLiteral("_R1_L9"), 0, 500, 100, 500, QStringLiteral("1"));
  FitsChoice f;
  f.cMark = QStringLiteral("AW1");
  // The plain face is 0.90*2.00 = 1.80 and the notch takes 0.30*0.50 = 0.15, which leaves 1.65 for
  // nHaba 0. With nHaba 1 a strip of 100 along the bottom goes too, but only where the notch has
  // not already removed it: 0.60*0.10 = 0.06, hence 1.59.
  f.dW = 900, f.dH = 2000, f.dC = 300, f.dD = 500, f.nType = 5, f.nHaba = 1;
  // Rounds to two decimals so that the binary error of the products does not upset the comparison
  // with a decimal literal.
  auto rounded = [](double v) { return std::round(v * 100) / 100; };
  EXPECT_DOUBLE_EQ(rounded(FitsAdd_GetFitsArea(f, plan, QStringLiteral("_R1_L9"))), 1.59);
  f.nHaba = 0;
  EXPECT_DOUBLE_EQ(rounded(FitsAdd_GetFitsArea(f, plan, QStringLiteral("_R1_L9"))), 1.65);
  // Code 0, the circle (no floor rule) and a code outside the table.
  struct Case { short type; short haba; double area; } cases[] = {
      {0, 1, 1.71}, {0, 0, 1.80}, {13, 1, 2.5434}, {13, 0, 2.5434}, {14, 1, 0}, {-1, 0, 0}};
  // Code 0 is the full rectangle, 1.80, and loses 0.90*0.10 = 0.09 when nHaba is 1. The circle
  // takes dW as its radius and 3.14 for pi, 3.14*0.90*0.90 = 2.5434, whatever nHaba says. Codes 14
  // and -1 give an area of 0.
  for (const Case& c : cases) {
    f.nType = c.type;
    f.nHaba = c.haba;
    EXPECT_NEAR(FitsAdd_GetFitsArea(f, 100), c.area, 1e-9) << c.type << " " << c.haba;
  }
  // Blanks around the number are ignored. Text that is empty, fractional or not a number falls
  // back to code 0, the plain rectangle, instead of failing.
  EXPECT_EQ(FitsAdd_TypeCode(QStringLiteral(" 5 ")), 5);
  EXPECT_EQ(FitsAdd_TypeCode(QString()), 0);
  EXPECT_EQ(FitsAdd_TypeCode(QStringLiteral("2.5")), 0);
  EXPECT_EQ(FitsAdd_TypeCode(QStringLiteral("ab")), 0);
}

TEST_F(FitsPlane, OpeningTermsAndDrawnLabels) {
  FitsChoice f;
  f.cMark = kFitsOpenMark;
  f.dW = 900, f.dH = 2000, f.nCount = 3;
  f.cWText = QStringLiteral("W900"), f.cHText = QStringLiteral("H2000");
  // An opening has no mark that a formula could look up, so its term spells out the size in metres
  // with two decimals: 900 becomes 0.90. The count is a third factor and is left out when it is 1.
  EXPECT_EQ(FitsAdd_DeductionTerm(f), QStringLiteral("0.90*2.00*3"));
  // The drawn label is put together from cWText and cHText as they stand, so it keeps the W and H
  // and the millimetres that the formula term cannot use.
  EXPECT_EQ(FitsAdd_DrawnLabel(f), QStringLiteral("W900*H2000*3"));
  f.nCount = 1;
  EXPECT_EQ(FitsAdd_DeductionTerm(f), QStringLiteral("0.90*2.00"));
  EXPECT_EQ(FitsAdd_DrawnLabel(f), QStringLiteral("W900*H2000"));
  f.cMark = QStringLiteral("AW1");
  f.nCount = 2;
  EXPECT_EQ(FitsAdd_DeductionTerm(f), QStringLiteral("AW1*2"));
  EXPECT_EQ(FitsAdd_DrawnLabel(f), QStringLiteral("AW1*2"));
  // A text along a 180° or 270° wall would stand upside down, so these angles are turned back by
  // 180° while 0° and 90° stay as they are.
  EXPECT_DOUBLE_EQ(FitsAdd_LabelAngle(180), 0);
  EXPECT_DOUBLE_EQ(FitsAdd_LabelAngle(270), 90);
  EXPECT_DOUBLE_EQ(FitsAdd_LabelAngle(90), 90);
  EXPECT_DOUBLE_EQ(FitsAdd_LabelAngle(0), 0);
}

TEST_F(FitsPlane, PlanSymbolAndFaceOutlines) {
  std::vector<double> X, Y;
  short n = 0;
  // The count is asserted before the loop because the loop indexes X and Y by the expected size. A
  // failed assert leaves only this lambda, and the checks after it still run.
  auto expectPoints = [&](const std::vector<std::pair<double, double>>& want) {
    ASSERT_EQ(n, static_cast<short>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(X[i], want[i].first, 1e-9) << i;
      EXPECT_NEAR(Y[i], want[i].second, 1e-9) << i;
    }
  };
  // The symbol is 900 along the wall and 100 across it, centred on the given point. Its first
  // point is repeated at the end, which makes five points for four corners.
  FitsAdd_GetPlanSymbol(plan, 900, 0, 0, 0, X, Y, n);
  expectPoints({{-450, 50}, {450, 50}, {450, -50}, {-450, -50}, {-450, 50}});
  // At 90° each point (x, y) turns into (-y, x), so the first one goes from (-450, 50) to (-50,
  // -450). The order of the points does not change.
  FitsAdd_GetPlanSymbol(plan, 900, 90, 0, 0, X, Y, n);
  expectPoints({{-50, -450}, {-50, 450}, {50, 450}, {50, -450}, {-50, -450}});

  // The circle has 30 sides and a closing point, and the width 500 serves as its radius. The last
  // point is compared for equality with the first, since a closing point computed afresh could
  // differ in the last digits.
  FitsAdd_GetElevPolygonEx(13, 500, 0, 0, 0, X, Y, n);
  ASSERT_EQ(n, 31);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(std::hypot(X[i], Y[i]), 500, 1e-6) << i;
  EXPECT_EQ(X.front(), X.back());
  EXPECT_EQ(Y.front(), Y.back());
  // Code 5 with the notch as wide as the fitting still has nine points.
  FitsAdd_GetElevPolygonEx(5, 900, 2000, 900, 500, X, Y, n);
  expectPoints({{-450, -1000}, {-450, 1000}, {450, 1000}, {450, -1000}, {450, -1000}, {450, -500},
                {-450, -500}, {-450, -1000}, {-450, -1000}});
  // Code 2 lacks its upper right corner: 300 off the width puts the step at x = 450 - 300 = 150,
  // and 500 off the height at y = 1000 - 500 = 500.
  FitsAdd_GetElevPolygonEx(2, 900, 2000, 300, 500, X, Y, n);
  expectPoints({{-450, -1000}, {-450, 1000}, {150, 1000}, {150, 500}, {450, 500}, {450, -1000}, {-450, -1000}});
  // Codes outside the table change nothing.
  for (short code : {short(14), short(-1)}) {
    // The seven points of the code 2 call have to survive here, so that call must stay the last
    // one before this loop.
    FitsAdd_GetElevPolygonEx(code, 900, 2000, 300, 500, X, Y, n);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(X.size(), 7u);
  }
  // Every code of the table is closed.
  for (short code = 0; code <= 13; ++code) {
    FitsAdd_GetElevPolygonEx(code, 900, 2000, 300, 500, X, Y, n);
    EXPECT_EQ(X.front(), X.back()) << code;
    EXPECT_EQ(Y.front(), Y.back()) << code;
  }
}

TEST_F(FitsPlane, ArcBandRunsCounterClockwiseAndCrossesZeroWithPlus360) {
  const int32_t arc = plan.AddArc2(0, 0, 5000, 300, 60);  // through 0°
  FitsArcBand b;
  // W 1000 around the point at 90° ... the foot at 0°: the band crosses the x axis.
  ASSERT_TRUE(FitsAdd_GetArcBand(plan, arc, 5000, 0, 1000, b));
  const double sweep = 1000 / (2 * M_PI * 5000) * 360;
  EXPECT_LT(b.a0, 360);
  EXPECT_NEAR(b.a0, 360 - sweep / 2, 1e-6);
  EXPECT_NEAR(b.a1, 360 + sweep / 2, 1e-6);
  // Away from 0° the two angles come out clockwise and are swapped.
  ASSERT_TRUE(FitsAdd_GetArcBand(plan, arc, 5000 * std::cos(M_PI / 6), 5000 * std::sin(M_PI / 6), 1000, b));
  EXPECT_NEAR(b.a0, 30 - sweep / 2, 1e-6);
  EXPECT_NEAR(b.a1, 30 + sweep / 2, 1e-6);
  // The elements come back in the order line, arc, line, arc, and the checks below rely on it. The
  // arcs lie 50 inside and 50 outside the wall radius, which gives the band the same thickness of
  // 100 as the straight symbol.
  const std::vector<int32_t> e = FitsAdd_DrawArcBand(plan, b);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(plan.DrawElement(e[0]).Type(), 2);
  EXPECT_EQ(plan.DrawElement(e[1]).Type(), 4);
  EXPECT_EQ(plan.DrawElement(e[2]).Type(), 2);
  EXPECT_EQ(plan.DrawElement(e[3]).Type(), 4);
  double cx, cy, r, sa, ea;
  plan.GetArcData(e[1], cx, cy, r, sa, ea);
  EXPECT_NEAR(r, 4950, 1e-9);
  plan.GetArcData(e[3], cx, cy, r, sa, ea);
  EXPECT_NEAR(r, 5050, 1e-9);
}

// ---- the dialog ----------------------------------------------------------------

TEST_F(FitsPlane, DialogRefusesWithItsFourMessagesAndStaysOpen) {
  frmCmdAddFits dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("建具選択・開口設定"));
  EXPECT_TRUE(dlg.optSel[0]->isChecked());
  EXPECT_FALSE(dlg.txtFitsNum->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.vaSpread->maxRows(), 4);
  EXPECT_EQ(dlg.vaSpread->text(1, 1), QStringLiteral("内部"));
  EXPECT_EQ(dlg.vaSpread->text(7, 1), QStringLiteral("あり"));
  EXPECT_EQ(dlg.vaSpread->text(7, 2), QString());
  dlg.optSel[1]->setChecked(true);
  // Width and height are both unset here, yet only the width is asked for: the check ends at the
  // first field that fails. Filling in one field at a time therefore brings up the next message.
  ui.queueAnswer(vbOK, QStringLiteral("横寸法を設定して下さい。"));
  dlg.cmdOK->click();
  dlg.imnSize[0]->setValue(900);
  ui.queueAnswer(vbOK, QStringLiteral("縦寸法を設定して下さい。"));
  dlg.cmdOK->click();
  dlg.imnSize[1]->setValue(2000);
  dlg.txtFitsNum->setText(QStringLiteral("0"));
  ui.queueAnswer(vbOK, QStringLiteral("個数を設定して下さい"));
  dlg.cmdOK->click();
  // The fitting branch takes whole counts 1..32767 too.
  dlg.optSel[0]->setChecked(true);
  // 32768 is one more than a 16-bit short can hold. The others stand for a zero count, a fraction
  // and text that is no number.
  for (const char* bad : {"0", "1.5", "32768", "x"}) {
    dlg.txtFitsNum->setText(QString::fromLatin1(bad));
    ui.queueAnswer(vbOK, QStringLiteral("個数を設定して下さい"));
    dlg.cmdOK->click();
  }
  dlg.txtFitsNum->setText(QStringLiteral("1"));
  // A mark the formulas cannot carry.
  dlg.vaSpread->setActiveCell(2, 3);
  ui.queueAnswer(vbOK, QStringLiteral("設置する建具が正しく選択されていません。"));
  dlg.cmdOK->click();
  // Result 0 and an empty mark show that none of the refusals closed the dialog or left a mark
  // behind for the caller.
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_TRUE(dlg.gcMark.isEmpty());
  for (const QString& line : ui.log())
    if (line.startsWith(QStringLiteral("msgbox"))) {
      EXPECT_TRUE(line.contains(QStringLiteral("\"check\""))) << line.toStdString();
    }
}

TEST_F(FitsPlane, DialogAnswersAFittingRowAndAnOpening) {
  {
    frmCmdAddFits dlg;
    // The empty C and D cells are filled with "0" in the grid at OK, and the answer carries 0 as
    // well, so later arithmetic has numbers to work with. The type and the nHaba flag come out as
    // 0 in the same way.
    dlg.vaSpread->setActiveCell(2, 2);  // SD0: C and D empty
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.gcMark, QStringLiteral("SD0"));
    EXPECT_EQ(dlg.vaSpread->text(5, 2), QStringLiteral("0"));
    EXPECT_EQ(dlg.vaSpread->text(6, 2), QStringLiteral("0"));
    EXPECT_EQ(dlg.gdC, 0);
    EXPECT_EQ(dlg.gnHaba, 0);
    EXPECT_EQ(dlg.gcType, QStringLiteral("0"));
  }
  {
    frmCmdAddFits dlg;
    // No cell is chosen here, so this also fixes that the first row is the active one when the
    // dialog opens.
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.gcMark, QStringLiteral("AW1"));
    EXPECT_EQ(dlg.gdW, 900);
    EXPECT_EQ(dlg.gdH, 2000);
    EXPECT_EQ(dlg.gdC, 300);
    EXPECT_EQ(dlg.gdD, 500);
    EXPECT_EQ(dlg.gnHaba, 1);
    EXPECT_EQ(dlg.gcType, QStringLiteral("5"));
    EXPECT_EQ(dlg.gnFitCount, 1);
  }
  {
    frmCmdAddFits dlg;
    // The count field is hidden until it is asked for, and it starts at 1: two steps up give 3.
    dlg.ShowCount(true);
    EXPECT_TRUE(dlg.txtFitsNum->isVisibleTo(&dlg));
    dlg.optSel[1]->setChecked(true);
    dlg.imnSize[0]->setValue(900);
    dlg.imnSize[1]->setValue(2000);
    dlg.udRoomUp->click();
    dlg.udRoomUp->click();
    EXPECT_EQ(dlg.txtFitsNum->text(), QStringLiteral("3"));
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.gcMark, QStringLiteral("&OPENMARK&"));
    EXPECT_EQ(dlg.gcType, QStringLiteral("0"));
    EXPECT_EQ(dlg.gnFitCount, 3);
    // Takes the answer the whole way from the dialog fields to the two texts, so the size texts
    // and the count must survive the conversion.
    const FitsChoice f = FitsAdd_ChoiceFromDialog(dlg);
    EXPECT_EQ(FitsAdd_DeductionTerm(f), QStringLiteral("0.90*2.00*3"));
    EXPECT_EQ(FitsAdd_DrawnLabel(f), QStringLiteral("W900*H2000*3"));
  }
  {
    frmCmdAddFits dlg;
    dlg.txtFitsNum->setText(QStringLiteral("1"));
    // The second step down has no effect, as the button stops at 0. That is still one below the
    // smallest count OK accepts, so a 0 can be shown but not confirmed.
    dlg.udRoomDown->click();
    dlg.udRoomDown->click();
    EXPECT_EQ(dlg.txtFitsNum->text(), QStringLiteral("0"));
    dlg.cmdCancel->click();
    EXPECT_TRUE(dlg.gcMark.isEmpty());
  }
}

// ---- command 29 -----------------------------------------------------------------

TEST_F(FitsPlane, TwoFittingsOnOneWallAreStoredAndDeductedAtEnter) {
  Cmd_Execute(29);
  EXPECT_EQ(main.text, QStringLiteral("建具を配置する壁面を選択して下さい　　ESC:配置終了"));
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdOK"));
  click(2000, 0);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 1);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L1"));
  EXPECT_EQ(main.text, QStringLiteral("建具を配置してください、複数配置できます。Enterで終了します。"));
  // Angle mode belongs to the placing phase on a straight wall. It has to be off again after
  // Enter, as checked further down, or it would stay on for the next choice of a wall.
  EXPECT_TRUE(plan.GetAngleMode());
  click(1000, 0);
  click(3000, 0);
  ASSERT_EQ(top()->placed().size(), 2u);
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("12.00"));  // not before Enter
  enter();
  const GatherData w = record(QStringLiteral("_R1_L1"));
  // Each fitting adds its own term, even with equal marks. Inside the formula AW1 counts as 1.65,
  // so the value is 12.00 - 1.65 - 1.65 = 8.70, while the fitting's own record holds 1.59 with the
  // bottom strip taken off.
  EXPECT_EQ(w.cAreaFormula, QStringLiteral("12.00-AW1-AW1"));
  EXPECT_DOUBLE_EQ(w.dArea, 8.70);
  const QStringList groups = groupsLike(plan, QStringLiteral("_R1_L1_F"));
  ASSERT_EQ(groups.size(), 2);
  for (const QString& g : groups) {
    const FitsData f = fits(g);
    EXPECT_EQ(f.cMark, QStringLiteral("AW1"));
    EXPECT_EQ(f.cLabel, QStringLiteral("AW1"));
    EXPECT_EQ(f.nFitsFlag, -1);
    EXPECT_EQ(f.nWallDetailNum, w.nDetailNum);
    EXPECT_DOUBLE_EQ(f.dArea, 1.59);
    // The code-5 face at its place in the strip, standing on the floor.
    ASSERT_EQ(f.nPCnt, 9);
    EXPECT_DOUBLE_EQ(f.dPolyY[0], 0);
    EXPECT_DOUBLE_EQ(f.dPolyY[1], 2000);
  }
  // The first fitting is centred at 1000 and half its width is 450, so its left edge is at 550.
  // The second one gives 3000 - 450 = 2550.
  EXPECT_DOUBLE_EQ(fits(groups[0]).dPolyX[0], 550);
  EXPECT_DOUBLE_EQ(fits(groups[1]).dPolyX[0], 2550);
  // Symbol and label: the label reads along the wall, beside it.
  const cad::ElementList m = plan.GroupElements(groups[0]);
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(plan.GroupElement(groups[0]).Layer(), 104);
  EXPECT_FALSE(plan.GetAngleMode());
  EXPECT_EQ(vert.spread, 1);
  // Restarted for the next wall.
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

TEST_F(FitsPlane, SkirtingOfTheOwnRoomUnderAFittingLosesItsWidth) {
  // Both skirting items lie on the same line, one for each room. Only the one of the wall's own
  // room may be shortened, although a search by position alone would meet both.
  item(QStringLiteral("_R1_L4"), 0, 0, 4000, 0, QStringLiteral("02"), QStringLiteral("(12.40)*0.10"), QStringLiteral("12.40"));
  item(QStringLiteral("_R2_L1"), 0, 0, 4000, 0, QStringLiteral("02"), QStringLiteral("(4.00)*0.10"), QStringLiteral("4.00"));
  start(2000, 0);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L1"));
  click(1000, 0);
  EXPECT_EQ(top()->skirtings(), QStringList{QStringLiteral("_R1_L4")});
  enter();
  const GatherData s = record(QStringLiteral("_R1_L4"));
  // In a length formula AW1 stands for the width without the notch, 0.90 - 0.30 = 0.60, which
  // gives 12.40 - 0.60 = 11.80.
  EXPECT_EQ(s.cLengFormula, QStringLiteral("12.40-AW1"));
  EXPECT_DOUBLE_EQ(s.dLeng, 11.80);
  EXPECT_EQ(record(QStringLiteral("_R2_L1")).cLengFormula, QStringLiteral("4.00"));
  esc();
}

TEST_F(FitsPlane, FittingBeyondTheWallEndIsRefusedAndEscTakesTheRunAway) {
  start(4000, 1000);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L2"));
  ui.queueAnswer(vbOK, QStringLiteral("壁の上に建具を配置してください"));
  // The fitting would reach 1700 + 450 = 2150 on a wall that ends at 2000.
  click(4000, 1700);  // 300 from the end of a 2000 wall
  EXPECT_TRUE(top()->placed().empty());
  // Another wall beeps.
  click(2000, 0);
  EXPECT_TRUE(ui.log().contains(QStringLiteral("beep")));
  EXPECT_TRUE(top()->placed().empty());
  // These cover 50 to 950, 550 to 1450 and 1050 to 1950. They overlap and are still accepted,
  // since the refusal looks at the ends of the wall and not at neighbours.
  click(4000, 500);
  click(4000, 1000);
  click(4000, 1500);
  ASSERT_EQ(top()->placed().size(), 3u);
  // The label of a 90° wall reads at 90°.
  const int32_t label = top()->placed()[0].nLabel;
  EXPECT_DOUBLE_EQ(textAngle(label), 90);
  esc();
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_EQ(main.text, QStringLiteral("コマンドを選択してください。"));
  EXPECT_TRUE(groupsLike(plan, QStringLiteral("_R1_L2_F")).isEmpty());
  EXPECT_EQ(record(QStringLiteral("_R1_L2")).cAreaFormula, QStringLiteral("6.00"));
  EXPECT_FALSE(plan.GetAngleMode());
}

TEST_F(FitsPlane, LabelOfA180DegreeWallReadsAt0) {
  start(2000, 3000);
  click(2000, 3000);
  EXPECT_DOUBLE_EQ(textAngle(top()->placed()[0].nLabel), 0);
  esc();
}

TEST_F(FitsPlane, EnterWithoutFittingsChangesNoValue) {
  GatherData d = record(QStringLiteral("_R1_L1"));
  d.dArea = 5;  // a stored value that the formula would not give
  IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_L1")), d);
  start(2000, 0);
  // A recalculation from the formula would turn the stored 5 into 12, so Enter must leave the
  // record alone when nothing was placed.
  enter();
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R1_L1")).dArea, 5);
  ASSERT_TRUE(top());
  esc();
}

TEST_F(FitsPlane, MarkThatDoesNotEvaluateKeepsTheWallsFormulaAndValue) {
  start(2000, 0, 4);  // BAD: a row of eight fields
  ui.queueAnswer(vbOK, QStringLiteral("建具記号を計算できません：BAD"));
  click(1000, 0);
  enter();
  const GatherData w = record(QStringLiteral("_R1_L1"));
  // A mark that cannot be computed stays out of the formula, as one bad term would spoil the value
  // of the whole wall. The fitting itself is still stored with its mark.
  EXPECT_EQ(w.cAreaFormula, QStringLiteral("12.00"));
  EXPECT_DOUBLE_EQ(w.dArea, 12);
  const QStringList groups = groupsLike(plan, QStringLiteral("_R1_L1_F"));
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(fits(groups[0]).cMark, QStringLiteral("BAD"));
  esc();
}

TEST_F(FitsPlane, FormulaOverItsLimitStoresNothing) {
  // The loop adds two characters at a time and ends at 1021. The term "-AW1" brings the formula to
  // 1025, which is over the limit.
  QString longFormula = QStringLiteral("1");
  while (longFormula.size() < 1020) longFormula += QStringLiteral("+1");
  GatherData d = record(QStringLiteral("_R1_L1"));
  d.cAreaFormula = longFormula;
  IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_L1")), d);
  start(2000, 0);
  click(1000, 0);
  ui.queueAnswer(vbOK, QStringLiteral("計算式の文字数が上限を超えている"));
  // The fitting was already drawn at the click, so a refusal has to remove its group too.
  // Otherwise the plan would show a fitting that the wall does not deduct.
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, longFormula);
  EXPECT_TRUE(groupsLike(plan, QStringLiteral("_R1_L1_F")).isEmpty());
  esc();
}

TEST_F(FitsPlane, F8StoresThePlacedFittingsAndGoesBackToTheWallChoice) {
  start(2000, 0);
  click(1000, 0);
  f8();
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("12.00-AW1"));
  // A second wall and Enter store only that wall's fittings.
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdOK"));
  // The first click chooses the wall and the second, at the same point, places the fitting on it.
  click(2000, 3000);
  click(2000, 3000);
  enter();
  // Had the first wall's fittings stayed in the list after F8, this Enter would deduct AW1 from
  // _R1_L1 a second time.
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("12.00-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("9.60-AW1"));
  // F8 while choosing the wall only beeps; a cancelled dialog restarts the command.
  f8();
  EXPECT_TRUE(ui.log().contains(QStringLiteral("beep")));
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdCancel"));
  click(2000, 0);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

TEST_F(FitsPlane, NewFittingsAppearInTheDevelopmentViewAtEnter) {
  ASSERT_TRUE(Tor_EnterDevView(&vert, QStringLiteral("_R1"), DevEntry::Command));
  ASSERT_LT(Tor_GetViewMode(), 0);
  start(2000, 0);
  click(1000, 0);
  // A click draws in the plan only. The strip follows at Enter, when the fitting is stored.
  EXPECT_TRUE(groupsLike(cb, QStringLiteral("_R1_L1_F")).isEmpty());
  enter();
  const QStringList inStrip = groupsLike(cb, QStringLiteral("_R1_L1_F"));
  ASSERT_EQ(inStrip.size(), 1);
  EXPECT_GE(cb.GroupElements(inStrip[0]).Count(), 2);
  esc();
}

TEST_F(FitsPlane, OnAnArcWallTheFittingIsABandAlongTheArc) {
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Leng"));
  plan.SetCurrentGroup(QStringLiteral("_R1_L7"));
  plan.AddArc2(2000, 1500, 1000, 0, 180);
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  // The record of _R1_L1 serves as a template, so the arc counts as a wall item as well; only the
  // formula differs.
  GatherData d = record(QStringLiteral("_R1_L1"));
  d.cAreaFormula = QStringLiteral("5.00");
  IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_L7")), d);
  start(2000, 2500);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L7"));
  EXPECT_FALSE(plan.GetAngleMode());  // the cursor is free on an arc
  // The arc has its centre at (2000, 1500) and radius 1000, so this is its topmost point, where
  // the tangent is level.
  click(2000, 2500);
  ASSERT_EQ(top()->placed().size(), 1u);
  const QString g = top()->placed()[0].cGroup;
  int lines = 0, arcs = 0, texts = 0;
  const cad::ElementList m = plan.GroupElements(g);
  for (int i = 0; i < m.Count(); ++i) {
    lines += m.Item(i).Type() == 2;
    arcs += m.Item(i).Type() == 4;
    texts += m.Item(i).Type() == 11;
  }
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(texts, 1);
  EXPECT_DOUBLE_EQ(textAngle(top()->placed()[0].nLabel), 0);  // along the tangent at the top
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L7")).cAreaFormula, QStringLiteral("5.00-AW1"));
  EXPECT_EQ(main.undo, 1);
  esc();
}

TEST_F(FitsPlane, OverlappingWallsAreChosenByClicksAndEnter) {
  wall(QStringLiteral("_R1_L8"), 0, 0, 4000, 0, QStringLiteral("3.00"));
  Cmd_Execute(29);
  click(2000, 0);
  ASSERT_TRUE(top());
  EXPECT_EQ(main.text, QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));
  click(2000, 0);  // the next candidate
  // The dialog is queued only now, because with several candidates it opens when Enter confirms
  // the choice and not at the clicks.
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdOK"));
  enter();
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L8"));
  click(1000, 0);  // on both walls: placed on the chosen one
  ASSERT_EQ(top()->placed().size(), 1u);
  EXPECT_TRUE(top()->placed()[0].cGroup.startsWith(QStringLiteral("_R1_L8_F")));
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L8")).cAreaFormula, QStringLiteral("3.00-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("12.00"));
  esc();
}

TEST_F(FitsPlane, WallRecordReachesItsTwinInTheDevelopmentView) {
  ASSERT_TRUE(Tor_EnterDevView(&vert, QStringLiteral("_R1"), DevEntry::Command));
  cb.PushAttr();
  Com_SetLayer(cb, QStringLiteral("Area"));
  cb.SetCurrentGroup(QStringLiteral("_R1_L1"));
  cb.AddLine(0, 100, 4000, 100);
  // The twin is built by hand with one line in the group of the same name, as the record can be
  // stored only once that group exists.
  cb.SetCurrentGroup(QString());
  cb.PopAttr();
  ASSERT_TRUE(IO_SetGatherData(cb, cb.groupElementNo(QStringLiteral("_R1_L1")), record(QStringLiteral("_R1_L1"))));
  start(2000, 0);
  click(1000, 0);
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L1"), cb).cAreaFormula, QStringLiteral("12.00-AW1"));
  // 12.00 - 1.65 = 10.35, so the twin gets the new value along with the new formula.
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R1_L1"), cb).dArea, 10.35);
  esc();
}

TEST_F(FitsPlane, OpeningIsDeductedAsItsSizeAndStandsAtHalfTheRoomHeight) {
  // A room record without ceiling height: the strip's 3000 holds.
  RoomData room;
  ASSERT_TRUE(IO_GetRoomData(plan, plan.groupElementNo(QStringLiteral("_R1")), room));
  room.dCeilingHeight = 0;
  ASSERT_TRUE(IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_R1")), room));
  Cmd_Execute(29);
  ui.queueDialog(QStringLiteral("frmCmdAddFits"))
      .set(QStringLiteral("optSel_1"), QStringLiteral("1"))
      .set(QStringLiteral("imnSize_0"), QStringLiteral("900"))
      .set(QStringLiteral("imnSize_1"), QStringLiteral("2000"))
      .press(QStringLiteral("cmdOK"));
  click(2000, 0);
  ASSERT_TRUE(top());
  click(1000, 0);
  QString text;
  std::vector<double> X, Y;
  int n = 0;
  ASSERT_TRUE(plan.DrawElement(top()->placed()[0].nLabel).GetTextStringData(n, 1, X, Y, text));
  EXPECT_EQ(text, QStringLiteral("W900*H2000"));
  enter();
  const GatherData w = record(QStringLiteral("_R1_L1"));
  // The size goes into the formula as numbers: 12.00 - 0.90*2.00 = 10.2. The product needs no
  // brackets, as it binds tighter than the minus.
  EXPECT_EQ(w.cAreaFormula, QStringLiteral("12.00-0.90*2.00"));
  EXPECT_DOUBLE_EQ(w.dArea, 10.2);
  const QStringList groups = groupsLike(plan, QStringLiteral("_R1_L1_F"));
  ASSERT_EQ(groups.size(), 1);
  const FitsData f = fits(groups[0]);
  EXPECT_EQ(f.cMark, QStringLiteral("&OPENMARK&"));
  EXPECT_EQ(f.cLabel, QStringLiteral("0.90*2.00"));
  EXPECT_DOUBLE_EQ(f.dArea, 1.80);
  ASSERT_EQ(f.nPCnt, 5);
  // With 3000 as the height the opening is centred at 1500 and reaches from 500 to 2500, unlike a
  // fitting, which stands on the floor.
  EXPECT_DOUBLE_EQ(f.dPolyY[0], 1500 - 1000);
  EXPECT_DOUBLE_EQ(f.dPolyY[1], 1500 + 1000);
  esc();
}

TEST_F(FitsPlane, SkirtingLookupFindsNothingWhereNoSkirtingLies) {
  QString g;
  EXPECT_FALSE(Tor_FindHabakiGather(plan, {100, 200, 200, 100}, {1000, 1000, 1100, 1100}, 4, QStringLiteral("_R1"), g));
  item(QStringLiteral("_R1_L5"), 0, 0, 4000, 0, QStringLiteral("02"), QStringLiteral("1"), QStringLiteral("4.00"));
  // The two points run from (100, -50) to (200, 50) and cross the skirting on y = 0. The same
  // points find nothing for _R2, as the item's group belongs to _R1.
  EXPECT_TRUE(Tor_FindHabakiGather(plan, {100, 200}, {-50, 50}, 2, QStringLiteral("_R1"), g));
  EXPECT_EQ(g, QStringLiteral("_R1_L5"));
  EXPECT_FALSE(Tor_FindHabakiGather(plan, {100, 200}, {-50, 50}, 2, QStringLiteral("_R2"), g));
  EXPECT_EQ(Tor_GetFitsFlag(&vert, FitsData()), -1);
}

}  // namespace
}  // namespace qdmx::test
