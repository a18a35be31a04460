// Openings in floors and ceilings (command 58) through the command manager,
// and the opening dialog 開口設定 on its own.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <variant>

#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/com_attr.h"
#include "dev_view_fixture.h"
#include "elevation/commands/clsCmdApertureAdd.h"
#include "elevation/elevation_register.h"
#include "elevation/frm_cmd_add_aperture.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "widgets/number_box.h"

namespace qdmx::test {
namespace {

// Drives command 58 on one floor item, _R12_A3, with formula 6.00*4.00 (24.00) and detail number
// 7. A test queues the dialog's answer, picks the floor, places openings by clicks and ends with
// Enter, then checks the opening's FitsData and the formula of the floor's GatherData. The
// queueing has to come before the pick is settled, since that is when the dialog opens.
class Aperture : public DevViewTest {
 protected:
  // The master rows give the part codes their kinds: the tests use 01 as floor, 05 as ceiling and
  // 03 as wall. The view reaches 1000 beyond the floor on each side, so clicks outside the floor
  // still fall inside the view.
  void SetUp() override {
    DevViewTest::SetUp();
    Elevation_Register();
    ctx().FinishMaster = {QStringLiteral("I\t01"), QStringLiteral("J\t05"), QStringLiteral("E\t03")};
    rect(QStringLiteral("_R12"), 0, 0, 6000, 4000);
    floorItem(QStringLiteral("_R12_A3"), 0, 0, 6000, 4000, QStringLiteral("01"), QStringLiteral("6.00*4.00"));
    plan.SetViewArea(-1000, -1000, 7000, 5000);
  }

  // An area take-off drawn as the take-off draws a range: numbered outline and hatch on "Area".
  void floorItem(const QString& g, double x0, double y0, double x1, double y1, const QString& part,
                 const QString& formula, short detail = 7) {
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Area"));
    plan.SetCurrentGroup(g);
    std::vector<double> X{x0, x1}, Y{y0, y1};
    std::vector<int32_t> lines, hatch;
    std::vector<short> counts;
    // Drawn with kPartFloor whatever the part code is. Ceiling and wall items made here differ
    // from a floor only by the code in their record.
    ASSERT_TRUE(Area_DrawRectHatch(plan, X, Y, 1, kPartFloor, lines, counts, hatch));
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    GatherData d;
    d.nDetailNum = detail;
    d.cPartsCode = part;
    d.bRect = 1;
    d.cAreaFormula = formula;
    // The stored area is computed from the formula so that the two agree; if the formula yields
    // nothing, v stays 0.
    double v = 0;
    Calc_GetCalcValue(&plan, formula, 0, kCalcArea, v);
    d.dArea = v;
    ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(g), d));
  }
  GatherData item(const QString& g = QStringLiteral("_R12_A3")) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  FitsData fits(const QString& g) {
    FitsData d;
    EXPECT_TRUE(IO_GetFitsData(plan, plan.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  // Names come in the order of the drawing's elements; the point list test relies on this when it
  // takes the second name as the newer opening.
  QStringList groupsLike(const QString& prefix) {
    QStringList out;
    const cad::ElementList all = plan.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (all.Item(i).Type() == 16 && plan.GetGroupData(all.ElmNo(i)).startsWith(prefix))
        out << plan.GetGroupData(all.ElmNo(i));
    return out;
  }
  // The group's text and where it stands.
  QString text(const QString& g, double* x = nullptr, double* y = nullptr) {
    // Reads the first String member (type 11) and its first point. Without one the result is empty
    // and x and y stay untouched.
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i) {
      if (m.Item(i).Type() != 11) continue;
      const cad::ElementRecord* r = plan.record(m.ElmNo(i));
      const auto& s = std::get<cad::StringGeom>(r->geom);
      if (x) *x = s.pts.empty() ? 0 : s.pts[0].x;
      if (y) *y = s.pts.empty() ? 0 : s.pts[0].y;
      return s.text;
    }
    return QString();
  }

  bool click(double x, double y) { return Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, x, y); }
  bool enter() { return Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0); }
  bool f8() { return Cmd_EventAction(kEvtStepBack, QString(), 0, 0, 0, 0, 0); }
  bool esc() { return Cmd_Cancel(); }
  // Null when no command is active or the top one is of another class, which is why tests assert
  // it before using it.
  std::shared_ptr<clsCmdApertureAdd> top() {
    return std::dynamic_pointer_cast<clsCmdApertureAdd>(Cmd_GetTopCommand());
  }
  int beeps() const { return ui.beepCount(); }

  void queueNumeric(double w, double h) {
    ui.queueDialog(QStringLiteral("frmCmdAddAperture"))
        .set(QStringLiteral("OptSizeMode_1"), QStringLiteral("1"))
        .set(QStringLiteral("imnSize_0"), QString::number(w))
        .set(QStringLiteral("imnSize_1"), QString::number(h))
        .press(QStringLiteral("cmdOK"));
  }
  // The dialog opens in rectangle measuring, so only the point list needs an option set before OK.
  void queueMeasure(bool points) {
    DialogScript& d = ui.queueDialog(QStringLiteral("frmCmdAddAperture"));
    if (points) d.set(QStringLiteral("OptOparationMode_1"), QStringLiteral("1"));
    d.press(QStringLiteral("cmdOK"));
  }
  // Command 58 with the floor picked at (x, y); phase 1 afterwards.
  void start(double x = 3000, double y = 2000) {
    // The ASSERT checks end only this helper, not the calling test. Queue the dialog's answer
    // before calling, because the pick below opens it.
    Cmd_Execute(58);
    ASSERT_TRUE(top());
    EXPECT_EQ(main.text, QStringLiteral("開口部を配置する床/天井を選択して下さい"));
    click(x, y);
    ASSERT_TRUE(top());
    ASSERT_EQ(top()->phase(), 1);
  }
};

// The polygon is centred on the origin and its first corner is repeated at the end, giving 5
// points for 4 corners. Sizes are in mm and the area in square metres: 900 x 2000 gives 1.8.
TEST_F(Aperture, RectanglePolygonAndArea) {
  std::vector<double> X, Y;
  short n = 0;
  Aperture_GetRectPolygon(900, 2000, X, Y, n);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(X, (std::vector<double>{-450, -450, 450, 450, -450}));
  EXPECT_EQ(Y, (std::vector<double>{-1000, 1000, 1000, -1000, -1000}));
  EXPECT_DOUBLE_EQ(Aperture_GetArea(900, 2000), 1.8);
}

TEST_F(Aperture, DialogStartsInMeasureRectangleAndEnablesBySizeMode) {
  frmCmdAddAperture dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("開口設定"));
  EXPECT_TRUE(dlg.OptSizeMode[0]->isChecked());
  EXPECT_TRUE(dlg.OptOparationMode[0]->isChecked());
  // The dialog is never shown here, so isVisible would be false for every widget; isVisibleTo
  // tells whether this one is hidden by itself.
  EXPECT_FALSE(dlg.txtNum->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.lblNum->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.txtNum->text(), QStringLiteral("1"));
  EXPECT_FALSE(dlg.gbOK);
  // The two option groups exclude each other: measuring enables the operation modes, numeric entry
  // enables the sizes and their labels.
  auto enabled = [&](bool ope, bool size) {
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(dlg.OptOparationMode[i]->isEnabled(), ope);
      EXPECT_EQ(dlg.imnSize[i]->isEnabled(), size);
      EXPECT_EQ(dlg.lblSize[i]->isEnabled(), size);
    }
  };
  enabled(true, false);
  dlg.OptSizeMode[1]->click();
  enabled(false, true);
  dlg.OptSizeMode[0]->click();
  enabled(true, false);
  dlg.OptOparationMode[1]->click();
  dlg.cmdOK->click();
  EXPECT_TRUE(dlg.gbOK);
  EXPECT_EQ(dlg.gnOpeMode, frmCmdAddAperture::kPoints);
  EXPECT_EQ(dlg.gcMark, QStringLiteral("&OPENMARK&"));
}

// Each size is refused once untouched and once as 0, the width before the height. A refusal leaves
// gbOK false and result() 0, so the same dialog can go on to be accepted.
TEST_F(Aperture, DialogRefusesAMissingSizeAndStaysOpen) {
  frmCmdAddAperture dlg;
  dlg.OptSizeMode[1]->click();
  ui.queueAnswer(vbOK, QStringLiteral("横寸法を設定して下さい。"));
  dlg.cmdOK->click();
  dlg.imnSize[0]->setValue(0);
  ui.queueAnswer(vbOK, QStringLiteral("横寸法を設定して下さい。"));
  dlg.cmdOK->click();
  dlg.imnSize[0]->setValue(900);
  ui.queueAnswer(vbOK, QStringLiteral("縦寸法を設定して下さい。"));
  dlg.cmdOK->click();
  dlg.imnSize[1]->setValue(0);
  ui.queueAnswer(vbOK, QStringLiteral("縦寸法を設定して下さい。"));
  dlg.cmdOK->click();
  EXPECT_FALSE(dlg.gbOK);
  EXPECT_EQ(dlg.result(), 0);
  // Two refusals per field make four boxes, counted before the accepted OK so that a missing or an
  // extra message shows up.
  ASSERT_EQ(ui.messageBoxes().size(), 4);
  for (const MsgBoxRecord& b : ui.messageBoxes()) EXPECT_EQ(b.title, QStringLiteral("check"));
  dlg.imnSize[1]->setValue(2000);
  dlg.cmdOK->click();
  EXPECT_TRUE(dlg.gbOK);
  EXPECT_EQ(dlg.gnOpeMode, frmCmdAddAperture::kNumeric);
  EXPECT_EQ(dlg.gdW, 900);
  EXPECT_EQ(dlg.gdH, 2000);
  EXPECT_EQ(dlg.gnCount, 1);
}

TEST_F(Aperture, NumericRunOfThreeClicksIsRecordedAndDeductedAtEnter) {
  queueNumeric(900, 2000);
  start();
  EXPECT_EQ(top()->mode(), frmCmdAddAperture::kNumeric);
  EXPECT_EQ(main.text, QStringLiteral("開口部を配置してください、複数配置できます。Enterで終了します。"));
  click(1000, 1500);
  click(3000, 2000);
  click(5000, 2500);
  ASSERT_EQ(top()->openings().size(), 3u);
  // Nothing is recorded before Enter.
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00"));
  // The names are copied now because Enter starts a new instance, and its opening list no longer
  // holds this run.
  const QStringList names = {top()->openings()[0].cGroup, top()->openings()[1].cGroup,
                             top()->openings()[2].cGroup};
  const int spread = vert.spread;
  enter();
  // The command starts again for the next floor.
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_EQ(main.text, QStringLiteral("開口部を配置する床/天井を選択して下さい"));
  EXPECT_GT(vert.spread, spread);

  // The first number is read from the name instead of being fixed; what counts is that the numbers
  // follow one another without gaps.
  const int first = names[0].mid(names[0].lastIndexOf(u'F') + 1).toInt();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(names[i], QStringLiteral("_R12_A3_F%1").arg(first + i));
    double x = 0, y = 0;
    // The drawn text shows the size in mm, while the label 0.90*2.00 is in metres and is the form
    // that goes into the formula.
    EXPECT_EQ(text(names[i], &x, &y), QStringLiteral("900*2000"));
    const FitsData f = fits(names[i]);
    EXPECT_EQ(f.nFitsFlag, -1);
    EXPECT_EQ(f.cMark, QStringLiteral("&OPENMARK&"));
    EXPECT_EQ(f.cLabel, QStringLiteral("0.90*2.00"));
    EXPECT_DOUBLE_EQ(f.dArea, 1.8);
    // 7 is the detail number floorItem gave the floor; it ties the opening to its take-off item.
    EXPECT_EQ(f.nWallDetailNum, 7);
    ASSERT_EQ(f.nPCnt, 5);
    // The stored polygon is in plan coordinates, not relative to the centre. Point 0 is the lower
    // left corner and point 1 the upper left, hence -450 on x and +1000 on y.
    EXPECT_DOUBLE_EQ(f.dPolyX[0], x - 450);
    EXPECT_DOUBLE_EQ(f.dPolyY[1], y + 1000);
    EXPECT_EQ(plan.GroupElements(names[i]).Item(0).Layer(), 104);
  }
  const GatherData d = item();
  EXPECT_EQ(d.cAreaFormula, QStringLiteral("6.00*4.00-0.90*2.00-0.90*2.00-0.90*2.00"));
  // 24.00 less three times 1.80 leaves 18.60, so the stored area is recalculated along with the
  // formula.
  EXPECT_DOUBLE_EQ(d.dArea, 18.6);
}

TEST_F(Aperture, NumericCornersOutsideAreRefusedExceptOnTheFloorLineOfAnElevationDrawing) {
  queueNumeric(900, 1000);
  start();
  // The bottom corners fall 100 below the floor item.
  ui.queueAnswer(vbOK, QStringLiteral("床/天井の上に開口を配置してください"));
  click(1000, 400);
  EXPECT_TRUE(top()->openings().empty());
  // The dialog titles its own refusals "check"; another title shows that this one comes from the
  // command.
  EXPECT_NE(ui.messageBoxes().back().title, QStringLiteral("check"));
  esc();

  // The mode is switched between two runs, so the second floor pick already happens in an
  // elevation drawing.
  plan.SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  queueNumeric(900, 1000);
  start();
  click(1000, 400);  // y -100 of the floor line: taken
  EXPECT_EQ(top()->openings().size(), 1u);
  ui.queueAnswer(vbOK, QStringLiteral("床/天井の上に開口を配置してください"));
  // The centre at 3600 puts the top corners at 4100, beyond the floor's 4000. The tolerance for
  // the floor line does not help here, and the opening taken before stays.
  click(1000, 3600);  // the top corners are above y 1
  EXPECT_EQ(top()->openings().size(), 1u);
  esc();
}

TEST_F(Aperture, EscRemovesTheRunAndF8RecordsItFirst) {
  queueNumeric(900, 2000);
  start();
  click(1000, 1500);
  click(3000, 2000);
  const QString gone = top()->openings()[0].cGroup;
  // Esc drops the whole run: the groups already drawn disappear, the formula was not yet touched,
  // and the dragged outline ends with the command.
  esc();
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_TRUE(groupsLike(QStringLiteral("_R12_A3_F")).isEmpty());
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00"));
  EXPECT_FALSE(plan.dragActive());

  // F8: the placed openings are recorded against their floor, then the floor choice again.
  queueNumeric(900, 2000);
  start();
  click(1000, 1500);
  // Unlike Esc, F8 keeps what was placed. It records the run as Enter does and then returns to
  // phase 0.
  f8();
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_TRUE(top()->openings().empty());
  EXPECT_EQ(main.text, QStringLiteral("開口部を配置する床/天井を選択して下さい"));
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-0.90*2.00"));
  EXPECT_EQ(groupsLike(QStringLiteral("_R12_A3_F")).size(), 1);
  // Enter right away after a choice adds nothing.
  queueNumeric(500, 500);
  // No new Cmd_Execute is needed, since the command is waiting for a floor again; this click is
  // the pick and places nothing.
  click(3000, 2000);
  enter();
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-0.90*2.00"));
  esc();
}

TEST_F(Aperture, RectangleBetweenTwoCorners) {
  queueMeasure(false);
  start();
  EXPECT_EQ(main.text, QStringLiteral("開口部を作成する領域を指定して下さい。"));
  enter();  // Enter adds no corner
  EXPECT_EQ(top()->pointCount(), 0);
  // A corner outside the floor.
  ui.queueAnswer(vbOK, QStringLiteral("床/天井の上に開口を配置してください"));
  click(-200, 500);
  EXPECT_EQ(top()->pointCount(), 0);
  // A corner exactly on the floor's own corner counts as inside.
  click(0, 0);
  // Kind 7 is the rubber band of the rectangle mode, present only while one corner is set; the
  // point list below uses kind 8.
  EXPECT_EQ(plan.rubberKind(), 7);
  // F8 drops the first corner, the mode stays.
  f8();
  EXPECT_EQ(top()->pointCount(), 0);
  EXPECT_EQ(top()->phase(), 1);
  EXPECT_EQ(plan.rubberKind(), 0);
  click(0, 0);
  // The second corner outside: refused, the first stays.
  ui.queueAnswer(vbOK, QStringLiteral("床/天井の上に開口を配置してください"));
  // y 4500 lies above the floor's top edge at 4000.
  click(1500, 4500);
  EXPECT_EQ(top()->pointCount(), 1);
  EXPECT_TRUE(groupsLike(QStringLiteral("_R12_A3_F")).isEmpty());
  // The second corner completes the opening by itself. Without an Enter the opening is recorded
  // and the command is back at phase 0.
  click(1500, 1000);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  const QStringList made = groupsLike(QStringLiteral("_R12_A3_F"));
  ASSERT_EQ(made.size(), 1);
  double x = 0, y = 0;
  EXPECT_EQ(text(made[0], &x, &y), QStringLiteral("1.50*1.00"));
  // The text stands in the middle of the rectangle from (0,0) to (1500,1000).
  EXPECT_DOUBLE_EQ(x, 750);
  EXPECT_DOUBLE_EQ(y, 500);
  const FitsData f = fits(made[0]);
  EXPECT_EQ(f.cLabel, QStringLiteral("1.50*1.00"));
  EXPECT_DOUBLE_EQ(f.dArea, 1.5);
  // Here the outline runs from the first corner along x, whereas the numeric polygon goes up the
  // left side first. Code that indexes into dPolyX must not assume one order for both.
  EXPECT_EQ(f.dPolyX, (std::vector<double>{0, 1500, 1500, 0, 0}));
  EXPECT_EQ(f.dPolyY, (std::vector<double>{0, 0, 1000, 1000, 0}));
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-1.50*1.00"));
  // 24.00 less 1.50 leaves 22.50.
  EXPECT_DOUBLE_EQ(item().dArea, 22.5);
  EXPECT_EQ(plan.rubberKind(), 0);
  esc();
}

TEST_F(Aperture, PointListClosesItselfAndKeepsItsAreaPositive) {
  queueMeasure(true);
  start();
  EXPECT_EQ(main.text, QStringLiteral("開口部を作成する点列を指定して下さい。"));
  click(1000, 1000);
  click(1000, 3000);  // clockwise: a negative signed area
  enter();            // two points: nothing
  EXPECT_EQ(top()->pointCount(), 2);
  EXPECT_EQ(top()->phase(), 1);
  // F8 takes back one point at a time; the first point stays fixed and the rubber band continues
  // from it.
  f8();
  EXPECT_EQ(top()->pointCount(), 1);
  EXPECT_EQ(plan.fixedPoints().size(), 1u);
  EXPECT_EQ(plan.rubberKind(), 8);
  click(1000, 3000);
  click(3000, 3000);
  click(3000, 1000);
  enter();
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  const QStringList made = groupsLike(QStringLiteral("_R12_A3_F"));
  ASSERT_EQ(made.size(), 1);
  const FitsData f = fits(made[0]);
  // Four clicks give five points because the command repeats the first one at the end.
  EXPECT_EQ(f.nPCnt, 5);
  EXPECT_EQ(f.dPolyX.back(), 1000);
  EXPECT_EQ(f.dPolyY.back(), 1000);
  // The square is 2000 x 2000 mm, so the signed area of minus 4 becomes 4.00. A negative label
  // would turn the deduction into an addition. A point list has only an area to show, no width
  // times height.
  EXPECT_EQ(f.cLabel, QStringLiteral("4.00"));
  EXPECT_DOUBLE_EQ(f.dArea, 4);
  double x = 0, y = 0;
  EXPECT_EQ(text(made[0], &x, &y), QStringLiteral("4.00"));
  EXPECT_DOUBLE_EQ(x, 2000);
  EXPECT_DOUBLE_EQ(y, 2000);
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-4.00"));

  // The first corner clicked again closes the list without a sixth point.
  queueMeasure(true);
  click(3000, 2000);
  // The fifth click equals the first, so the list is closed already and must not receive another
  // closing point: nPCnt stays 5.
  for (auto [px, py] : {std::pair{4000.0, 500.0}, {5000.0, 500.0}, {5000.0, 1500.0}, {4000.0, 1500.0},
                        {4000.0, 500.0}})
    click(px, py);
  enter();
  const QStringList both = groupsLike(QStringLiteral("_R12_A3_F"));
  ASSERT_EQ(both.size(), 2);
  const FitsData g = fits(both[1]);
  EXPECT_EQ(g.nPCnt, 5);
  EXPECT_EQ(g.cLabel, QStringLiteral("1.00"));
  EXPECT_EQ(text(both[1], &x, &y), QStringLiteral("1.00"));
  // The middle of x 4000 to 5000 and y 500 to 1500.
  EXPECT_DOUBLE_EQ(x, 4500);
  EXPECT_DOUBLE_EQ(y, 1000);
  // F8 with no point goes back to the floor choice.
  queueMeasure(true);
  click(3000, 2000);
  f8();
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

TEST_F(Aperture, PickTakesFloorAndCeilingItemsOnlyAndChoosesAmongSeveral) {
  // A wall item drawn on "Area" (an elevation drawing's wall) is no floor.
  floorItem(QStringLiteral("_R12_A4"), 7000, 0, 9000, 2000, QStringLiteral("03"), QStringLiteral("2.00*2.00"));
  // Widened so that the wall item, which ends at x 9000, can be clicked at all.
  plan.SetViewArea(-1000, -1000, 10000, 5000);
  Cmd_Execute(58);
  const int before = beeps();
  // Three steps without effect, one beep each: a click on the wall item, a click on empty plan,
  // and F8 with no earlier step to return to.
  click(8000, 1000);
  click(-500, -500);
  f8();
  EXPECT_EQ(beeps(), before + 3);
  EXPECT_EQ(top()->phase(), 0);

  // A ceiling over the floor: both are candidates.
  floorItem(QStringLiteral("_R12_A5"), 0, 0, 6000, 4000, QStringLiteral("05"), QStringLiteral("24.00"), 9);
  // Two overlapping items leave the command in phase 0 until one is confirmed; further clicks step
  // through the candidates.
  click(3000, 2000);
  ASSERT_EQ(top()->phase(), 0);
  EXPECT_EQ(main.text, QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));
  click(3000, 2000);  // the next candidate
  // Enter confirms the candidate and opens the dialog, so the answer has to be queued just before
  // it.
  queueNumeric(1000, 1000);
  enter();
  ASSERT_EQ(top()->phase(), 1);
  const QString chosen = top()->takeoffGroup();
  // Which candidate comes first is left open. The checks below follow the chosen one: detail
  // number 9 for the ceiling, 7 for the floor.
  EXPECT_TRUE(chosen == QStringLiteral("_R12_A3") || chosen == QStringLiteral("_R12_A5"));
  click(3000, 2000);
  enter();
  EXPECT_EQ(fits(groupsLike(chosen + QStringLiteral("_F")).value(0)).nWallDetailNum, chosen.endsWith(u'5') ? 9 : 7);
  EXPECT_TRUE(item(chosen).cAreaFormula.endsWith(QStringLiteral("-1.00*1.00")));

  // Esc in the candidate choice takes the marks away.
  click(3000, 2000);
  // Finds the hatch (type 15) of an item, the element that carries the candidate mark; 0 when the
  // group has none.
  auto hatchOf = [&](const QString& g) {
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == 15) return m.ElmNo(i);
    return int32_t{0};
  };
  ASSERT_TRUE(plan.isCandidate(hatchOf(QStringLiteral("_R12_A5"))) ||
              plan.isCandidate(hatchOf(QStringLiteral("_R12_A3"))));
  esc();
  EXPECT_FALSE(Cmd_IsActive());
  const cad::ElementList all = plan.DrawElements();
  // Every element is checked, not just the two hatches, so a mark left on an outline would show
  // too.
  for (int i = 0; i < all.Count(); ++i) EXPECT_FALSE(plan.isCandidate(all.ElmNo(i)));
  EXPECT_EQ(plan.SelectElements().Count(), 0);
  // Esc ended the command for good, so it has to be started again, unlike after Enter or F8.
  Cmd_Execute(58);

  // A cancelled dialog ends the instance; the manager starts a new one.
  ui.queueDialog(QStringLiteral("frmCmdAddAperture")).press(QStringLiteral("cmdCancel"));
  // Both items still overlap here, so it takes a pick, a step to the next candidate and Enter
  // before the dialog appears.
  click(3000, 2000);
  click(3000, 2000);
  enter();
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
  EXPECT_FALSE(Cmd_IsActive());
}

TEST_F(Aperture, AnUnreadableOutlineLeavesNumericOpeningsUntestedAndIgnoresOtherClicks) {
  // A floor with its hatch but no numbered outline.
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R12_A3"));
  // Clearing slot 0 of the lines takes their outline numbers away. The hatch remains, so the item
  // can still be picked, but its outline can no longer be put together.
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == 2) plan.SetElmUserAreaInt(m.ElmNo(i), 0, 0);
  queueNumeric(900, 2000);
  start();
  // The opening would reach x 6350 and y 4900 on a floor of 6000 x 4000. With no outline to test
  // against it is accepted, and Enter deducts it as usual.
  click(5900, 3900);  // reaches beyond the floor, placed untested
  EXPECT_EQ(top()->openings().size(), 1u);
  enter();
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-0.90*2.00"));

  queueMeasure(false);
  click(3000, 2000);
  ASSERT_EQ(top()->phase(), 1);
  // Measured corners are treated the other way round: without an outline the click is ignored,
  // even though it lies well inside the floor.
  click(1000, 1000);
  EXPECT_EQ(top()->pointCount(), 0);
  esc();
}

TEST_F(Aperture, OpeningsMayLieOnAFurtherPieceOfTheTakeoff) {
  // A second range (6000,0)-(8000,2000) joined to the floor, numbered from 1 again.
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Area"));
  std::vector<double> X{6000, 8000}, Y{0, 2000};
  std::vector<int32_t> lines, hatch;
  std::vector<short> counts;
  ASSERT_TRUE(Area_DrawRectHatch(plan, X, Y, 1, kPartFloor, lines, counts, hatch));
  // Moves the new lines and the hatch into the floor's group. The item then holds two outlines,
  // both with lines numbered 1 to 4, while its formula remains 6.00*4.00.
  for (int i = 0; i < 4; ++i) plan.SetGroup(lines[i], QStringLiteral("_R12_A3"));
  plan.SetGroup(hatch[0], QStringLiteral("_R12_A3"));
  plan.PopAttr();
  plan.SetViewArea(-1000, -1000, 9000, 5000);

  queueNumeric(1000, 1000);
  start(7000, 1000);
  click(7000, 1000);
  // The opening spans x 5300 to 6300, so its left corners lie on the first piece and its right
  // corners on the second. Each corner may be on a different piece.
  click(5800, 1000);  // across the joint of the two pieces
  EXPECT_EQ(top()->openings().size(), 2u);
  ui.queueAnswer(vbOK, QStringLiteral("床/天井の上に開口を配置してください"));
  // The top corners come to y 2300, past the second piece's edge at 2000, and x 6500 to 7500 is
  // outside the first piece.
  click(7000, 1800);  // above the second piece
  EXPECT_EQ(top()->openings().size(), 2u);
  enter();
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-1.00*1.00-1.00*1.00"));
}

TEST_F(Aperture, AFailedLayerSetUpMakesNoOpeningAndKeepsTheRun) {
  queueNumeric(900, 2000);
  start();
  click(1000, 1500);
  // Giving layer 104 another name makes the layer set-up for the next opening fail.
  plan.SetLayerNoInfo(104, QStringLiteral("Other"), false, true, true);
  TraceCapture traces;
  click(3000, 2000);
  EXPECT_TRUE(traces.contains({QStringLiteral("clsCmdApertureAdd"), QStringLiteral("FuncFail")}));
  // The failed click adds nothing, and the opening placed before it survives with the command
  // still in phase 1.
  EXPECT_EQ(top()->openings().size(), 1u);
  EXPECT_EQ(top()->phase(), 1);
  // The name is put back before Enter, and the run ends normally with its one opening deducted.
  plan.SetLayerNoInfo(104, QStringLiteral("Fits"), false, true, true);
  enter();
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("6.00*4.00-0.90*2.00"));
}

TEST_F(Aperture, TermsGoInOnlyWhenTheFormulaEvaluatesAndFits) {
  // An unbalanced formula: the opening is recorded, the formula stays.
  GatherData d = item();
  d.cAreaFormula = QStringLiteral("(6.00*4.00");
  ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R12_A3")), d));
  queueNumeric(900, 2000);
  start();
  click(3000, 2000);
  // The opening cannot be deducted from a formula that does not evaluate. The user is told, and
  // the opening's group is kept all the same.
  ui.queueAnswer(vbOK, QStringLiteral("開口を差し引けません"));
  enter();
  EXPECT_EQ(item().cAreaFormula, QStringLiteral("(6.00*4.00"));
  EXPECT_EQ(groupsLike(QStringLiteral("_R12_A3_F")).size(), 1);

  // A formula that would pass its limit: the run is not stored.
  d.cAreaFormula = QStringLiteral("1") + QString(1010, u'0');
  ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R12_A3")), d));
  queueNumeric(900, 2000);
  // The first click picks the floor, the next two place openings.
  click(3000, 2000);
  click(3000, 2000);
  click(3000, 2000);
  ui.queueAnswer(vbOK, QStringLiteral("上限"));
  enter();
  EXPECT_EQ(item().cAreaFormula, d.cAreaFormula);
  // The one group left is the opening from the first half: a run refused for length removes its
  // own openings, while the unbalanced formula let its opening stay.
  EXPECT_EQ(groupsLike(QStringLiteral("_R12_A3_F")).size(), 1);
  esc();
}

}  // namespace
}  // namespace qdmx::test
