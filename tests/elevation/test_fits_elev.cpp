// Fittings placed on the face of a wall: in the development view (command
// 30), where each gets its plan symbol and record at Enter, and in an
// elevation drawing (command 52); and the strip x to plan point conversion
// they rely on.
#include <cmath>

#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "data/io_system_area.h"
#include "elevation/commands/clsCmdFitsAddElevation.h"
#include "elevation/commands/clsCmdFitsAddElevation2.h"
#include "elevation/commands/clsCmdFitsAddPlane.h"
#include "elevation/tor_dev_view.h"
#include "elevation/tor_fits_elev.h"
#include "fits_fixture.h"
#include "rooms/area_draw.h"
#include "rooms/area_outline.h"

namespace qdmx::test {
namespace {

// A rectangle on the developed strip of walls: x runs along the strip, y is the height above the
// floor, both in mm.
struct Rect {
  double x0, x1, y0, y1;
};

// Fixture for both commands. `plan` holds the room drawing and `cb` the development view, so many
// checks read the same group's record from both.
class FitsElev : public FitsTest {
 protected:
  // The base set-up has to come first: the tests pick rows 5 and 6 by number, so a row added ahead
  // of these two would make them choose other fittings.
  void SetUp() override {
    FitsTest::SetUp();
    addRows({QStringLiteral("F\tTALL\tx\t900\t2600\t0\t1\t0\t0\t0"),    // row 5: taller than the walls
             QStringLiteral("F\tWD1\tx\t800\t1200\t0\t0\t0\t0\t0")});  // row 6: a window
    rect(QStringLiteral("_R1"), 0, 0, 4000, 3000);  // strip: walls at 0, 4000, 7000, 11000, 14000; H 2400
    // Shares the edge y = 0 with _R1, so the plan wall that most placements use borders two rooms.
    rect(QStringLiteral("_R2"), 0, -2000, 4000, 0);
    plan.SetViewArea(-500, -2500, 4500, 3500);
  }

  // A take-off item of the plan whose record holds strip rectangles (drawn
  // in CB at the entry), with one plan line on "Leng".
  void stripItem(const QString& g, const QString& part, const QString& area, const QString& leng,
                 const std::vector<Rect>& rects, double x1, double y1, double x2, double y2) {
    // Drawing the line creates group g; the record is attached to that group's element at the end,
    // so this must stay first.
    child(g, QStringLiteral("Leng"), x1, y1, x2, y2);
    GatherData d;
    // A fresh number per item, since a fitting's record points back to its wall through
    // nWallDetailNum.
    d.nDetailNum = static_cast<int16_t>(++details);
    d.cPartsCode = part;
    d.bRect = 1;
    d.cAreaFormula = area;
    d.cLengFormula = leng;
    double v = 0;
    // The stored area is worked out from the formula, so the two agree at the start: "(7.00)*0.10"
    // gives 0.70.
    Calc_GetCalcValue(&plan, area, 0, kCalcArea, v);
    d.dArea = v;
    for (const Rect& r : rects) {
      // Five points per rectangle: top left, down, right, up and back to the start. Rectangles
      // follow one another in the same arrays with no separator, so two of them make ten points.
      const double xs[5] = {r.x0, r.x0, r.x1, r.x1, r.x0}, ys[5] = {r.y1, r.y0, r.y0, r.y1, r.y1};
      for (int i = 0; i < 5; ++i) {
        d.dPolyX.push_back(xs[i]);
        d.dPolyY.push_back(ys[i]);
      }
    }
    d.nPCnt = static_cast<int16_t>(d.dPolyX.size());
    // ASSERT_TRUE in a void helper leaves only the helper; the calling test carries on with its
    // next line.
    ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(g), d));
  }
  // The walls of _R1 over walls 1 and 2 from 100 up, and its skirting below.
  void wallsAndSkirting() {
    // Length 7.00 is walls 1 and 2 together (4000 + 3000), and 16.10 is 7.00 times the 2.30
    // between 100 and 2400.
    stripItem(QStringLiteral("_R1_L1"), QStringLiteral("03"), QStringLiteral("16.10"), QStringLiteral("7.00"),
              {{0, 4000, 100, 2400}, {4000, 7000, 100, 2400}}, 0, 0, 4000, 0);
    stripItem(QStringLiteral("_R1_L2"), QStringLiteral("02"), QStringLiteral("(7.00)*0.10"), QStringLiteral("7.00"),
              {{0, 4000, 0, 100}, {4000, 7000, 0, 100}}, 0, 0, 4000, 0);
  }
  // Call this after the items are stored, because the strip is drawn from the plan's records at
  // entry. The ASSERT sits in a helper, so a failed entry does not stop the test itself.
  void develop() { ASSERT_TRUE(Tor_EnterDevView(&vert, QStringLiteral("_R1"), DevEntry::Command)); }
  std::shared_ptr<FitsElevPlacement> top() { return topAs<FitsElevPlacement>(); }
  // A missing record is reported with the group's name and a default FitsData comes back, so the
  // checks that follow fail as well instead of crashing.
  FitsData fitsIn(cad::CadControl& v, const QString& g) {
    FitsData d;
    EXPECT_TRUE(IO_GetFitsData(v, v.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  // The middle of a plan fitting's polyline.
  bool symbolCentre(const QString& g, double& x, double& y) {
    // Takes the first type 5 element with at least four points. Points 0 and 2 are opposite
    // corners, so their midpoint is the centre at any wall angle. Without such an element it
    // returns false and leaves x and y as they were.
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i) {
      std::vector<double> X, Y;
      int n = 0;
      if (m.Item(i).Type() != 5 || !plan.GetPolyData(m.ElmNo(i), n, 16, X, Y) || n < 4) continue;
      x = (X[0] + X[2]) / 2;
      y = (Y[0] + Y[2]) / 2;
      return true;
    }
    return false;
  }
};

// ---- strip x and plan point ----------------------------------------------------

TEST_F(FitsElev, StripXMapsToTheSamePlaceOnThePlanWall) {
  rect(QStringLiteral("_R5"), 10000, 0, 13000, 2000);  // walls 3000, 2000, then 3 from (13000, 2000) leftwards
  double x = 0, y = 0, a = 0;
  // Starts at -1 so that the 0 expected below, meaning a straight wall, must have been written by
  // the call.
  int32_t arc = -1;
  // Walls 1 and 2 use up 5000 of the strip, so 5500 is 500 into wall 3: 13000 - 500 = 12500 at y
  // 2000, heading 180°.
  ASSERT_TRUE(Tor_ConvElevToPlanePos(QStringLiteral("_R5_L1_F1"), 5500, 3, x, y, a, arc));
  EXPECT_NEAR(x, 12500, 1e-6);
  EXPECT_NEAR(y, 2000, 1e-6);
  EXPECT_NEAR(a, 180, 1e-9);
  EXPECT_EQ(arc, 0);
  // A group name that leads to no room is refused, and so is wall 5 of a room that has four.
  EXPECT_FALSE(Tor_ConvElevToPlanePos(QString(), 5500, 3, x, y, a, arc));
  EXPECT_FALSE(Tor_ConvElevToPlanePos(QStringLiteral("_R5_L1_F1"), 5500, 5, x, y, a, arc));

  // The whole way: a fitting stored in the strip around x 5500, and one
  // beyond the strip's end, which gets nothing in the plan.
  ASSERT_TRUE(Tor_EnterDevView(&vert, QStringLiteral("_R5"), DevEntry::Command));
  // The outline is 900 wide and centred on 5500, in strip coordinates.
  FitsData f;
  f.cMark = QStringLiteral("AW1");
  f.cLabel = QStringLiteral("AW1");
  f.nPCnt = 5;
  f.dPolyX = {5050, 5050, 5950, 5950, 5050};
  f.dPolyY = {0, 2000, 2000, 0, 0};
  for (const char* g : {"_R5_L1_F1", "_R5_L1_F2"}) {
    cb.PushAttr();
    Com_SetLayer(cb, QStringLiteral("Fits"));
    // Drawing under the current group is what creates it in cb; the record can be attached only
    // once the group has an element.
    cb.SetCurrentGroup(QString::fromLatin1(g));
    cb.AddPoly(5, f.dPolyX, f.dPolyY);
    cb.SetCurrentGroup(QString());
    cb.PopAttr();
    ASSERT_TRUE(IO_SetFitsData(cb, cb.groupElementNo(QString::fromLatin1(g)), f));
    // Runs after the record is stored, so F1 keeps 5050 to 5950 and F2 gets 10050 to 10950. The
    // strip of _R5 is 2 * (3000 + 2000) = 10000 long.
    for (double& v : f.dPolyX) v += 5000;  // the second one around 10500, beyond 10000
  }
  // Succeeds although F2 has no place on the plan: a fitting beyond the strip is skipped and does
  // not fail the whole list.
  ASSERT_TRUE(Tor_ConvElevToPlaneFitsLine({QStringLiteral("_R5_L1_F1"), QStringLiteral("_R5_L1_F2")}, 2));
  ASSERT_TRUE(symbolCentre(QStringLiteral("_R5_L1_F1"), x, y));
  EXPECT_NEAR(x, 12500, 1e-6);
  EXPECT_NEAR(y, 2000, 1e-6);
  // The plan's copy of the record keeps strip coordinates; only the drawn symbol is converted to
  // plan ones.
  EXPECT_EQ(fitsIn(plan, QStringLiteral("_R5_L1_F1")).dPolyX[0], 5050);
  EXPECT_TRUE(plan.GroupElement(QStringLiteral("_R5_L1_F2")).isNothing());
}

// Both rooms store the arc with the same angles, so its direction must come from the neighbouring
// walls. The point at 300° is 30° from where _R6 enters the arc (about 1047 along it) but 150°
// from where _R7 does (about 5236).
TEST_F(FitsElev, ArcWallsMapBackFromTheEndTheOutlineEntersThem) {
  // The same arc (centre (24000, 2000), r 2000, 270° to 90°) run through
  // counter-clockwise by _R6 and clockwise by _R7.
  auto arcRoom = [&](const QString& g, bool ccw) {
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Room"));
    plan.SetCurrentGroup(g);
    std::vector<int32_t> e;
    if (ccw) {
      e.push_back(plan.AddLine(20000, 0, 24000, 0));
      e.push_back(plan.AddArc2(24000, 2000, 2000, 270, 90));
      e.push_back(plan.AddLine(24000, 4000, 20000, 4000));
      e.push_back(plan.AddLine(20000, 4000, 20000, 0));
    } else {
      e.push_back(plan.AddLine(20000, 0, 20000, 4000));
      e.push_back(plan.AddLine(20000, 4000, 24000, 4000));
      e.push_back(plan.AddArc2(24000, 2000, 2000, 270, 90));
      e.push_back(plan.AddLine(24000, 0, 20000, 0));
    }
    // The elements are handed over in the order they run round the room, which is what gives the
    // outline its direction.
    IO_SetLineElmData(plan, e, static_cast<int>(e.size()));
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
  };
  arcRoom(QStringLiteral("_R6"), true);
  arcRoom(QStringLiteral("_R7"), false);
  for (const char* room : {"_R6", "_R7"}) {
    const QString g = QString::fromLatin1(room);
    // The arc passes through 0°, so the angles are taken before, at and after the point where they
    // wrap.
    for (double deg : {300.0, 0.0, 45.0}) {
      const double px = 24000 + 2000 * std::cos(deg * M_PI / 180), py = 2000 + 2000 * std::sin(deg * M_PI / 180);
      double fx = 0, fy = 0, d = 0;
      short seg = 0;
      // First half of a round trip: the plan point becomes a strip distance d and a wall number,
      // which the next call has to turn back into the same point.
      ASSERT_TRUE(Area_GetRoomPlanPoint(plan, g, px, py, fx, fy, seg, d)) << room;
      double x = 0, y = 0, a = 0;
      int32_t arc = 0;
      // No _L1_F1 group has been drawn in these rooms; the name serves to lead to the room.
      ASSERT_TRUE(Tor_ConvElevToPlanePos(g + QStringLiteral("_L1_F1"), d, seg, x, y, a, arc)) << room;
      EXPECT_GT(arc, 0);
      EXPECT_NEAR(x, px, 1e-6) << room << " " << deg;
      EXPECT_NEAR(y, py, 1e-6) << room << " " << deg;
    }
  }
}

TEST_F(FitsElev, PlanSymbolOfARecordIsItsWidthAlongTheWall) {
  FitsData d;
  d.cMark = QStringLiteral("AW1");
  d.cLabel = QStringLiteral("AW1");
  EXPECT_DOUBLE_EQ(Tor_FitsPlanWidth(d), 900);
  // The label still says AW1, so a width of 0 shows that the lookup goes by the mark.
  d.cMark = QStringLiteral("NONE");
  EXPECT_DOUBLE_EQ(Tor_FitsPlanWidth(d), 0);
  d.cMark = kFitsOpenMark;
  // An opening has its size in the label, in metres: 0.90 becomes 900. The trailing count of 2
  // does not widen the symbol.
  d.cLabel = QStringLiteral("0.90*2.00*2");
  EXPECT_DOUBLE_EQ(Tor_FitsPlanWidth(d), 900);
  // A wall at 180°: the text reads at 0°, its anchor half a text height beyond the symbol's side.
  child(QStringLiteral("_R1_L8_F9"), QStringLiteral("Fits"), 0, 0, 1, 0);
  ASSERT_TRUE(Tor_AddFitsPlane(d, QStringLiteral("_R1_L8_F9"), 2000, 3000, 180, 0));
  const FitsData back = fitsIn(plan, QStringLiteral("_R1_L8_F9"));
  EXPECT_EQ(back.cLabel, d.cLabel);
  int32_t label = 0;
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R1_L8_F9"));
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == 11) label = m.ElmNo(i);
  ASSERT_GT(label, 0);
  // The drawn text gives the size in millimetres and without the count, while the record keeps the
  // label as it was entered.
  EXPECT_EQ(text(plan, label), QStringLiteral("W900*H2000"));
  double x = 0, y = 0;
  ASSERT_TRUE(symbolCentre(QStringLiteral("_R1_L8_F9"), x, y));
  EXPECT_NEAR(x, 2000, 1e-6);
  EXPECT_NEAR(y, 3000, 1e-6);
  // On an arc wall: the band of two radial lines and two arcs, and the label.
  const int32_t arc = plan.AddArc2(2000, 1500, 1000, 0, 180);
  child(QStringLiteral("_R1_L8_F10"), QStringLiteral("Fits"), 0, 0, 1, 0);
  ASSERT_TRUE(Tor_AddFitsPlane(d, QStringLiteral("_R1_L8_F10"), 2000, 2500, 0, arc));
  EXPECT_EQ(countType(plan, QStringLiteral("_R1_L8_F10"), 2), 3);  // the stand-in line too
  EXPECT_EQ(countType(plan, QStringLiteral("_R1_L8_F10"), 4), 2);
  EXPECT_EQ(countType(plan, QStringLiteral("_R1_L8_F10"), 11), 1);
}

// ---- command 30 -------------------------------------------------------------------

TEST_F(FitsElev, TwoDoorsInTheStripGetRecordsInBothViewsAndDeductWallAndSkirting) {
  wallsAndSkirting();
  develop();
  Cmd_Execute(30);
  EXPECT_EQ(main.text, QStringLiteral("建具を配置する壁面を選択して下さい"));
  // Dialog answers are queued before the click that opens the dialog. The same order holds for
  // message boxes in the other tests.
  answerRow();
  cb.ClearSelect();
  click(2000, 1500);
  ASSERT_TRUE(top());
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L1"));
  EXPECT_EQ(main.text, QStringLiteral("建具を配置してください、複数配置できます。Enterで終了します。"));
  // The door reaches the floor: bound to the level line at half its height.
  EXPECT_TRUE(cb.GetAngleMode());
  // The door is 2000 high, so its half height is y 1000. The two x values fall on wall 1 and 1000
  // into wall 2.
  click(1000, 1000);
  click(5000, 1000);
  ASSERT_EQ(top()->placed().size(), 2u);
  EXPECT_EQ(top()->skirtings().size(), 2);
  // Copied before Enter, because Enter ends this run and the command starts again with a new one.
  const QString g1 = top()->placed()[0].cGroup, g2 = top()->placed()[1].cGroup;
  EXPECT_EQ(countType(cb, g1, 5), 1);
  enter();

  for (const QString& g : {g1, g2}) {
    const FitsData f = fitsIn(cb, g);
    EXPECT_EQ(f.cLabel, QStringLiteral("AW1"));
    EXPECT_EQ(f.nWallDetailNum, record(QStringLiteral("_R1_L1")).nDetailNum);
    // A door counts 1.65 in the wall's formula; the record leaves out the 0.06 that lies below
    // 100, where the skirting is.
    EXPECT_DOUBLE_EQ(f.dArea, 1.59);  // the wall's finish starts at 100
    ASSERT_EQ(f.nPCnt, 9);
    EXPECT_DOUBLE_EQ(f.dPolyY[0], 0);
    const FitsData p = fitsIn(plan, g);  // the same record on the plan
    EXPECT_EQ(p.dPolyX, f.dPolyX);
    EXPECT_EQ(p.dPolyY, f.dPolyY);
  }
  // Left edge of the first door: 1000 less half of 900.
  EXPECT_DOUBLE_EQ(fitsIn(cb, g1).dPolyX[0], 550);
  // Plan symbols where the strip put them: 1000 along wall 1, 1000 up wall 2.
  double x = 0, y = 0;
  ASSERT_TRUE(symbolCentre(g1, x, y));
  EXPECT_NEAR(x, 1000, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);
  ASSERT_TRUE(symbolCentre(g2, x, y));
  EXPECT_NEAR(x, 4000, 1e-6);
  EXPECT_NEAR(y, 1000, 1e-6);
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("16.10-AW1-AW1"));
  // The formula is kept in both views, and a change written to one of them alone would let them
  // drift apart.
  EXPECT_EQ(record(QStringLiteral("_R1_L1"), cb).cAreaFormula, QStringLiteral("16.10-AW1-AW1"));
  // 16.10 - 2 * 1.65 = 12.80. The 1.59 of the fitting's own record is not the figure deducted
  // here.
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R1_L1")).dArea, 12.80);  // AW1 counts W H - C D in formulas
  EXPECT_EQ(record(QStringLiteral("_R1_L2")).cLengFormula, QStringLiteral("7.00-AW1-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R1_L2"), cb).cLengFormula, QStringLiteral("7.00-AW1-AW1"));
  EXPECT_FALSE(cb.GetAngleMode());
  // The command restarts itself after Enter and waits for a wall, which is why the test still has
  // to leave it with Esc.
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

// Two messages are told apart: one for a fitting that does not lie within a wall, the other for
// one on a wall where the chosen item has no figure.
TEST_F(FitsElev, FittingsOffTheirWallAreRefused) {
  wallsAndSkirting();
  // An item running beyond the strip's end.
  stripItem(QStringLiteral("_R1_L3"), QStringLiteral("03"), QStringLiteral("9.20"), QStringLiteral("4.00"),
            {{11000, 15000, 0, 2400}}, 0, 3000, 0, 0);
  develop();
  Cmd_Execute(30);
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).click(QStringLiteral("vaSpread[5,2]")).press(QStringLiteral("cmdOK"));
  click(2000, 1500);
  ASSERT_TRUE(top());
  ASSERT_EQ(top()->phase(), 1);
  ui.queueAnswer(vbOK, QStringLiteral("壁の上に建具を配置してください"));
  click(1000, 1300);  // 2600 high on a 2400 wall
  ui.queueAnswer(vbOK, QStringLiteral("指定された壁の上に建具を配置してください"));
  // TALL is too high here as well, yet the message about the chosen item is the one shown.
  click(9000, 1300);  // over wall 3, where _R1_L1 has no figure
  EXPECT_TRUE(top()->placed().empty());
  esc();
  EXPECT_FALSE(Cmd_IsActive());

  // A window reaching into the next strip, and one beyond the last wall.
  Cmd_Execute(30);
  answerRow(6);
  click(5000, 1500);
  ui.queueAnswer(vbOK, QStringLiteral("壁の上に建具を配置してください"));
  // WD1 is 800 wide, so it would cover 6400 to 7200 and cross the corner at 7000, even though
  // _R1_L1 has figures on both sides.
  click(6800, 1200);
  EXPECT_TRUE(top()->placed().empty());
  // F8 goes back to choosing a wall without ending the command, and the next wall asks for the
  // fitting again.
  f8();
  answerRow(6);
  click(12000, 1500);
  EXPECT_EQ(top()->wallGroup(), QStringLiteral("_R1_L3"));
  ui.queueAnswer(vbOK, QStringLiteral("壁の上に建具を配置してください"));
  // Covers 14200 to 15000: inside the item's own rectangle but past the strip's end at 14000, so
  // lying within the item is not enough.
  click(14600, 1200);
  EXPECT_TRUE(top()->placed().empty());
  click(12000, 1200);
  EXPECT_EQ(top()->placed().size(), 1u);
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("9.20-WD1"));
  esc();
}

// The limit is checked at Enter, when the fitting is already drawn, so the refusal also has to
// take the drawn group away again.
TEST_F(FitsElev, WallFormulaOverItsLimitLeavesBothViewsAsTheyWere) {
  wallsAndSkirting();
  // Grows by two characters from one, so it stops at 1021; adding "-WD1" makes 1025.
  QString longFormula = QStringLiteral("1");
  while (longFormula.size() < 1020) longFormula += QStringLiteral("+1");
  GatherData d = record(QStringLiteral("_R1_L1"));
  d.cAreaFormula = longFormula;
  // Written before the view is entered, so that cb starts with the long formula too.
  IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_L1")), d);
  develop();
  Cmd_Execute(30);
  answerRow(6);
  click(2000, 1500);
  click(2000, 1200);
  ASSERT_EQ(top()->placed().size(), 1u);
  ui.queueAnswer(vbOK, QStringLiteral("計算式の文字数が上限を超えている"));
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, longFormula);
  EXPECT_EQ(record(QStringLiteral("_R1_L1"), cb).cAreaFormula, longFormula);
  EXPECT_TRUE(groupsLike(cb, QStringLiteral("_R1_L1_F")).isEmpty());
  EXPECT_TRUE(groupsLike(plan, QStringLiteral("_R1_L1_F")).isEmpty());
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

// A count multiplies the term and the label, not the symbols: one click gives one group in the
// strip and one on the plan.
TEST_F(FitsElev, CountThreeIsOneTermAndOneRecordPerSymbol) {
  wallsAndSkirting();
  develop();
  Cmd_Execute(30);
  ui.queueDialog(QStringLiteral("frmCmdAddFits"))
      .click(QStringLiteral("vaSpread[6,2]"))
      .set(QStringLiteral("txtFitsNum"), QStringLiteral("3"))
      .press(QStringLiteral("cmdOK"));
  click(2000, 1500);
  ASSERT_TRUE(top());
  EXPECT_FALSE(cb.GetAngleMode());  // WD1 does not reach the floor
  click(2000, 1200);
  ASSERT_EQ(top()->placed().size(), 1u);
  EXPECT_EQ(text(cb, top()->placed()[0].nLabel), QStringLiteral("WD1*3"));
  const QString g = top()->placed()[0].cGroup;
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("16.10-WD1*3"));
  EXPECT_EQ(fitsIn(cb, g).cLabel, QStringLiteral("WD1*3"));
  EXPECT_EQ(groupsLike(plan, QStringLiteral("_R1_L1_F")).size(), 1);
  esc();
}

TEST_F(FitsElev, APlanPlacementAndAStripPlacementOnOneWallKeepBothTerms) {
  wallsAndSkirting();
  develop();
  Cmd_Execute(29);
  answerRow(6);
  // Command 29 works in plan coordinates, and y = 0 is wall 1. It runs with the development view
  // open, so its deduction must reach cb as well.
  click(2000, 0);
  ASSERT_TRUE(topAs<clsCmdFitsAddPlane>());
  click(3000, 0);
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L1"), cb).cAreaFormula, QStringLiteral("16.10-WD1"));
  Cmd_Execute(30);
  answerRow(6);
  click(2000, 1500);
  click(1000, 1200);
  enter();
  // Command 30 has to add to the formula as it stands now; starting from an earlier copy would
  // lose the term of command 29.
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("16.10-WD1-WD1"));
  EXPECT_EQ(record(QStringLiteral("_R1_L1"), cb).cAreaFormula, QStringLiteral("16.10-WD1-WD1"));
  esc();
}

TEST_F(FitsElev, OverlappingStripsAreChosenByClicksAndEscTakesTheRunAway) {
  wallsAndSkirting();
  stripItem(QStringLiteral("_R1_L5"), QStringLiteral("03"), QStringLiteral("3.00"), QStringLiteral("4.00"),
            {{0, 4000, 1000, 2400}}, 0, 0, 4000, 0);
  develop();
  Cmd_Execute(30);
  click(2000, 1500);  // both items' hatches lie there
  ASSERT_TRUE(top());
  EXPECT_EQ(main.text, QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));
  click(2000, 1500);  // the next candidate
  // With several candidates the dialog opens at Enter, not at the click, so the answer is queued
  // here.
  answerRow(6);
  enter();
  ASSERT_EQ(top()->phase(), 1);
  const QString chosen = top()->wallGroup();
  // Which candidate the second click reaches is left open, so the rest of the test has to hold for
  // either item.
  EXPECT_TRUE(chosen == QStringLiteral("_R1_L1") || chosen == QStringLiteral("_R1_L5")) << chosen.toStdString();
  // At y 1700 the window covers 1100 to 2300, which fits both items. At 1200 it would reach down
  // to 600, below the start of _R1_L5 at 1000.
  click(2000, 1700);
  click(3000, 1700);
  ASSERT_EQ(top()->placed().size(), 2u);
  esc();
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_TRUE(groupsLike(cb, chosen + QStringLiteral("_F")).isEmpty());
  EXPECT_TRUE(groupsLike(plan, chosen + QStringLiteral("_F")).isEmpty());
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula, QStringLiteral("16.10"));
  EXPECT_EQ(record(QStringLiteral("_R1_L5")).cAreaFormula, QStringLiteral("3.00"));
  // A cancelled dialog ends the run and the command starts again.
  Cmd_Execute(30);
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdCancel"));
  // x 5000 lies beyond _R1_L5, so a single item is hit and the dialog opens at the click.
  click(5000, 1500);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

// ---- command 52 -------------------------------------------------------------------

TEST_F(FitsElev, InAnElevationDrawingTheFittingIsNeitherBoundNorDeductedFromASkirting) {
  // Mode 1 makes the plan control itself the elevation drawing. The development view is not
  // entered, so everything below is drawn and read in plan.
  plan.SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  ASSERT_EQ(Tor_GetViewMode(), 1);
  // A wall area item drawn on the elevation (finish from 100 up) and an ungrouped hatch.
  auto hatch = [&](const QString& g, double x0, double x1, double y0, double y1) {
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Area"));
    plan.SetCurrentGroup(g);
    std::vector<int32_t> elms, hatches;
    std::vector<short> counts;
    std::vector<double> rx{x0, x1}, ry{y0, y1};
    Area_DrawRectHatch(plan, rx, ry, 1, kPartWall, elms, counts, hatches);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
  };
  hatch(QStringLiteral("_R1_A1"), 10000, 14000, 100, 2400);
  GatherData d;
  d.cPartsCode = QStringLiteral("03");
  d.cAreaFormula = QStringLiteral("9.20");
  d.dArea = 9.2;
  // An arbitrary number that the fitting's record must carry later as its wall.
  d.nDetailNum = 7;
  d.nPCnt = 5;
  d.dPolyX = {10000, 10000, 14000, 14000, 10000};
  d.dPolyY = {2400, 100, 100, 2400, 2400};
  ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_A1")), d));
  hatch(QString(), 20000, 24000, 0, 2400);
  // A skirting under the same stretch of wall, there to show that its length formula is left
  // alone.
  item(QStringLiteral("_R1_L4"), 10000, 50, 14000, 50, QStringLiteral("02"), QStringLiteral("(4.00)*0.10"),
       QStringLiteral("4.00"));

  Cmd_Execute(52);
  EXPECT_EQ(main.text, QStringLiteral("建具を配置する壁面を選択して下さい"));
  answerRow();
  click(12000, 1500);
  ASSERT_TRUE(top());
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_FALSE(plan.GetAngleMode());
  click(11000, 1500);
  ASSERT_EQ(top()->placed().size(), 1u);
  EXPECT_TRUE(top()->skirtings().isEmpty());
  const QString g = top()->placed()[0].cGroup;
  EXPECT_TRUE(g.startsWith(QStringLiteral("_R1_A1_F"))) << g.toStdString();
  enter();
  const FitsData f = fitsIn(plan, g);
  // No outline is stored in this mode; the record keeps the area and the link to the wall.
  EXPECT_EQ(f.nPCnt, 0);
  EXPECT_EQ(f.nWallDetailNum, 7);
  EXPECT_DOUBLE_EQ(f.dArea, 1.59);
  EXPECT_EQ(record(QStringLiteral("_R1_A1")).cAreaFormula, QStringLiteral("9.20-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R1_L4")).cLengFormula, QStringLiteral("4.00"));
  EXPECT_TRUE(groupsLike(cb, QStringLiteral("_R1_A1_F")).isEmpty());

  // An ungrouped hatch is taken, and its clicks place nothing; F8 asks for the wall again.
  ASSERT_TRUE(top());
  answerRow();
  click(22000, 1500);
  ASSERT_EQ(top()->phase(), 1);
  click(22000, 1500);
  EXPECT_TRUE(top()->placed().empty());
  // The prompt expected after F8 is the one shown before, so the old text is cleared to prove that
  // it was written anew.
  main.text.clear();
  f8();
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_EQ(main.text, QStringLiteral("建具を配置する壁面を選択して下さい"));
  // Enter on the ungrouped hatch with nothing placed ends the run, which starts again.
  answerRow();
  click(22000, 1500);
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_TRUE(enter());
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  // The run on the ungrouped hatch must not have touched the wall item that already has its
  // deduction.
  EXPECT_EQ(record(QStringLiteral("_R1_A1")).cAreaFormula, QStringLiteral("9.20-AW1"));
  esc();
}

}  // namespace
}  // namespace qdmx::test
