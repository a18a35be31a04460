// Fitting placement in a wall of two rooms (command 31) through the command
// manager: the two-wall pick, the symbols on both faces and the label
// between them, and the one record with an outline per room that both walls
// are deducted by.
#include <cmath>

#include "elevation/commands/clsCmdFitsAddDouble.h"
#include "elevation/tor_dev_view.h"
#include "fits_fixture.h"

namespace qdmx::test {
namespace {

class FitsDouble : public FitsTest {
 protected:
  void SetUp() override {
    FitsTest::SetUp();
    addRows({QStringLiteral("F\tWD1\tx\t800\t1200\t0\t0\t0\t0\t0")});  // row 5: a window
    // Two rooms on both sides of a 150 thick wall: _R1's right face at x 4000,
    // _R2's left face at x 4150 (its fourth wall, running down).
    rect(QStringLiteral("_R1"), 0, 0, 4000, 3000, 2400);
    rect(QStringLiteral("_R2"), 4150, 0, 7150, 3000, 2600);
    wall(QStringLiteral("_R1_L3"), 4000, 0, 4000, 3000, QStringLiteral("7.20"));
    wall(QStringLiteral("_R2_L1"), 4150, 3000, 4150, 0, QStringLiteral("7.80"));
    wall(QStringLiteral("_R2_L2"), 4150, 0, 7150, 0, QStringLiteral("7.80"));
    plan.SetViewArea(-500, -500, 7500, 3500);
  }
  std::shared_ptr<clsCmdFitsAddDouble> top() { return topAs<clsCmdFitsAddDouble>(); }
  int members(const QString& g, int type) { return countType(plan, g, type); }
  int32_t labelOf(const QString& g) {
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == 11) return m.ElmNo(i);
    return 0;
  }
};

TEST_F(FitsDouble, OpeningInAWallOfTwoRoomsDeductsBothWallsAndStoresTwoOutlines) {
  Cmd_Execute(31);
  EXPECT_EQ(main.text, QStringLiteral("建具を複数壁で配置する壁面を選択して下さい　　ESC:配置終了"));
  // The first face alone: nothing more happens.
  click(4000, 1500);
  ASSERT_TRUE(top());
  EXPECT_TRUE(top()->wallChosen(0));
  EXPECT_FALSE(top()->wallChosen(1));
  EXPECT_EQ(top()->phase(), 0);
  // The other face opens the dialog.
  answerOpening(900, 2000);
  click(4150, 1500);
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_EQ(top()->wallGroup(0), QStringLiteral("_R1_L3"));
  EXPECT_EQ(top()->wallGroup(1), QStringLiteral("_R2_L1"));
  EXPECT_TRUE(plan.GetAngleMode());
  click(4000, 1000);
  ASSERT_EQ(top()->placed().size(), 1u);
  const QString g = top()->placed()[0].cGroup;
  EXPECT_EQ(g.split(u'_').size(), 6) << g.toStdString();
  EXPECT_TRUE(g.startsWith(QStringLiteral("_R1_L3_R2_L1_F"))) << g.toStdString();
  // A symbol on each face and one label, 75 + 50 from the wall's middle line.
  EXPECT_EQ(members(g, 5), 2);
  const int32_t label = labelOf(g);
  ASSERT_GT(label, 0);
  EXPECT_EQ(text(plan, label), QStringLiteral("W900*H2000"));
  std::vector<double> X, Y;
  QString t;
  int n = 0;
  plan.DrawElement(label).GetTextStringData(n, 1, X, Y, t);
  ASSERT_FALSE(X.empty());
  EXPECT_NEAR(std::abs(X[0] - 4075), 125, 1e-6);
  EXPECT_NEAR(Y[0], 1000, 1e-6);
  enter();

  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("7.20-0.9*2"));
  EXPECT_EQ(record(QStringLiteral("_R2_L1")).cAreaFormula, QStringLiteral("7.80-0.9*2"));
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R1_L3")).dArea, 5.4);
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R2_L1")).dArea, 6.0);
  const FitsData f = fits(g);
  EXPECT_EQ(f.nWallDetailNum, 0);
  EXPECT_EQ(f.cLabel, QStringLiteral("0.9*2"));
  EXPECT_EQ(f.cMark, QStringLiteral("&OPENMARK&"));
  EXPECT_DOUBLE_EQ(f.dArea, 1.8);
  ASSERT_EQ(f.nPCnt, 5);
  ASSERT_EQ(f.dPolyX.size(), 10u);
  // _R1: 4000 along wall 1, then 1000 up wall 2; _R2: walls 1 to 3 (9000), then 2000 down wall 4.
  EXPECT_DOUBLE_EQ(f.dPolyX[0], 5000 - 450);
  EXPECT_DOUBLE_EQ(f.dPolyX[5], 11000 - 450);
  // Centred at half the lower ceiling (2400 and 2600).
  EXPECT_DOUBLE_EQ(f.dPolyY[0], 1200 - 1000);
  EXPECT_DOUBLE_EQ(f.dPolyY[6], 1200 + 1000);
  EXPECT_FALSE(plan.GetAngleMode());
  EXPECT_EQ(vert.spread, 1);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

TEST_F(FitsDouble, WallsThatDoNotPairAreNotTakenAndAFittingOffTheSecondWallIsRefused) {
  Cmd_Execute(31);
  click(4000, 1500);
  click(4000, 500);   // the first wall's own item
  click(5000, 0);     // a wall of the other room, not parallel
  ASSERT_TRUE(top());
  EXPECT_FALSE(top()->wallChosen(1));
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_FALSE(ui.log().contains(QStringLiteral("beep")));
  // Enter does nothing while choosing; F8 beeps.
  enter();
  EXPECT_EQ(top()->phase(), 0);
  f8();
  EXPECT_TRUE(ui.log().contains(QStringLiteral("beep")));

  // A second face that ends at 1000: a fitting reaching below it is refused.
  wall(QStringLiteral("_R2_L9"), 4150, 3000, 4150, 1000, QStringLiteral("5.00"));
  answerRow();
  click(4150, 2000);
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_EQ(top()->wallGroup(1), QStringLiteral("_R2_L9"));
  ui.queueAnswer(vbOK, QStringLiteral("壁の上に建具を配置してください"));
  click(4000, 800);
  EXPECT_TRUE(top()->placed().empty());
  EXPECT_TRUE(groupsLike(plan, QStringLiteral("_R1_L3_R2_L9_F")).isEmpty());
  click(4000, 2000);
  EXPECT_EQ(top()->placed().size(), 1u);
  // Esc takes the run away and does not restart.
  esc();
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_TRUE(groupsLike(plan, QStringLiteral("_R1_L3_R2_L9_F")).isEmpty());
  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("7.20"));
}

TEST_F(FitsDouble, SecondWallOverItsLimitStoresNothingInEitherWall) {
  QString longFormula = QStringLiteral("1");
  while (longFormula.size() < 1020) longFormula += QStringLiteral("+1");
  GatherData d = record(QStringLiteral("_R2_L1"));
  d.cAreaFormula = longFormula;
  IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R2_L1")), d);
  Cmd_Execute(31);
  click(4000, 1500);
  answerRow(5);
  click(4150, 1500);
  click(4000, 1500);
  ASSERT_EQ(top()->placed().size(), 1u);
  ui.queueAnswer(vbOK, QStringLiteral("計算式の文字数が上限を超えている"));
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("7.20"));
  EXPECT_EQ(record(QStringLiteral("_R2_L1")).cAreaFormula, longFormula);
  EXPECT_TRUE(groupsLike(plan, QStringLiteral("_R1_L3_R2_L1_F")).isEmpty());
  EXPECT_FALSE(plan.GetAngleMode());
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  esc();
}

TEST_F(FitsDouble, CancelledDialogStartsAgainAtTheWallChoice) {
  Cmd_Execute(31);
  click(4000, 1500);
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdCancel"));
  click(4150, 1500);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_FALSE(top()->wallChosen(0));  // a new run
  EXPECT_FALSE(plan.GetAngleMode());
  esc();
  EXPECT_FALSE(Cmd_IsActive());
}

TEST_F(FitsDouble, ArcWallsAreRefusedWithABeep) {
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Leng"));
  plan.SetCurrentGroup(QStringLiteral("_R1_L7"));
  plan.AddArc2(2000, 1500, 1000, 0, 180);
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  GatherData d = record(QStringLiteral("_R1_L3"));
  IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_L7")), d);
  Cmd_Execute(31);
  click(2000, 2500);
  ASSERT_TRUE(top());
  EXPECT_TRUE(ui.log().contains(QStringLiteral("beep")));
  EXPECT_FALSE(top()->wallChosen(0));
  esc();
}

TEST_F(FitsDouble, OverlappingWallLinesComeFromOneClickAndEachRoomsSkirtingLosesTheFitting) {
  // _R3 below _R1: their wall lines lie on top of each other at y 0.
  rect(QStringLiteral("_R3"), 0, -2000, 4000, 0, 0);
  wall(QStringLiteral("_R1_L1"), 0, 0, 4000, 0, QStringLiteral("9.60"));
  wall(QStringLiteral("_R3_L3"), 4000, 0, 0, 0, QStringLiteral("12.00"));
  item(QStringLiteral("_R1_L4"), 0, 0, 4000, 0, QStringLiteral("02"), QStringLiteral("(4.00)*0.10"), QStringLiteral("4.00"));
  item(QStringLiteral("_R3_L5"), 0, 0, 4000, 0, QStringLiteral("02"), QStringLiteral("(4.00)*0.10"), QStringLiteral("4.00"));
  Cmd_Execute(31);
  answerRow();  // AW1 reaches the floor
  click(2000, 0);
  ASSERT_TRUE(top());
  ASSERT_EQ(top()->phase(), 1);
  click(1000, 0);
  click(3000, 0);
  ASSERT_EQ(top()->placed().size(), 2u);
  EXPECT_EQ(top()->skirtings().size(), 4);
  // The label of a 0° wall reads at 0, 50 beside the single line.
  const int32_t label = labelOf(top()->placed()[0].cGroup);
  std::vector<double> X, Y;
  QString t;
  int n = 0;
  plan.DrawElement(label).GetTextStringData(n, 1, X, Y, t);
  EXPECT_NEAR(Y[0], 50, 1e-6);
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L1")).cAreaFormula.count(QStringLiteral("AW1")), 2);
  EXPECT_EQ(record(QStringLiteral("_R3_L3")).cAreaFormula.count(QStringLiteral("AW1")), 2);
  EXPECT_EQ(record(QStringLiteral("_R1_L4")).cLengFormula, QStringLiteral("4.00-AW1-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R3_L5")).cLengFormula, QStringLiteral("4.00-AW1-AW1"));
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R3_L5")).dLeng, 2.8);  // W - C = 0.6 each
  // Floor flag 1: the outlines stand on the floor (centre at H/2).
  const FitsData f = fits(groupsLike(plan, QStringLiteral("_R")).filter(QStringLiteral("_F")).value(0));
  ASSERT_EQ(f.nPCnt, 9);
  EXPECT_DOUBLE_EQ(f.dPolyY[0], 0);
  EXPECT_DOUBLE_EQ(f.dPolyY[9], 0);
  esc();
}

TEST_F(FitsDouble, F8StoresTheRunAndKeepsBothWalls) {
  Cmd_Execute(31);
  click(4000, 1500);
  answerRow(5);  // WD1: no floor
  click(4150, 1500);
  click(4000, 1500);
  f8();
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->phase(), 0);
  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("7.20-WD1"));
  EXPECT_EQ(record(QStringLiteral("_R2_L1")).cAreaFormula, QStringLiteral("7.80-WD1"));
  // The next click anywhere opens the dialog again for the same two walls.
  answerRow(5);
  click(2000, 1500);
  ASSERT_EQ(top()->phase(), 1);
  EXPECT_EQ(top()->wallGroup(0), QStringLiteral("_R1_L3"));
  EXPECT_EQ(top()->wallGroup(1), QStringLiteral("_R2_L1"));
  click(4000, 2500);
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L3")).cAreaFormula, QStringLiteral("7.20-WD1-WD1"));
  EXPECT_EQ(record(QStringLiteral("_R2_L1")).cAreaFormula, QStringLiteral("7.80-WD1-WD1"));
  esc();
}

TEST_F(FitsDouble, WhileTheDevelopmentViewIsShownTheTwinAndTheStripFollow) {
  // A room without ceiling height is 3000 high in its strip.
  RoomData room;
  ASSERT_TRUE(IO_GetRoomData(plan, plan.groupElementNo(QStringLiteral("_R1")), room));
  room.dCeilingHeight = 0;
  ASSERT_TRUE(IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_R1")), room));
  ASSERT_TRUE(Tor_EnterDevView(&vert, QStringLiteral("_R1"), DevEntry::Command));
  // The neighbour's wall line is hidden by the entry; the user shows it again.
  const cad::ElementList other = plan.GroupElements(QStringLiteral("_R2_L1"));
  for (int i = 0; i < other.Count(); ++i) plan.SetVisible(other.ElmNo(i), true);
  cb.PushAttr();
  Com_SetLayer(cb, QStringLiteral("Area"));
  cb.SetCurrentGroup(QStringLiteral("_R1_L3"));
  cb.AddLine(4000, 100, 7000, 100);
  cb.SetCurrentGroup(QString());
  cb.PopAttr();
  ASSERT_TRUE(IO_SetGatherData(cb, cb.groupElementNo(QStringLiteral("_R1_L3")), record(QStringLiteral("_R1_L3"))));
  Cmd_Execute(31);
  click(4000, 1500);
  answerRow(5);
  click(4150, 1500);
  ASSERT_TRUE(top());
  ASSERT_EQ(top()->phase(), 1);
  click(4000, 1500);
  enter();
  EXPECT_EQ(record(QStringLiteral("_R1_L3"), cb).cAreaFormula, QStringLiteral("7.20-WD1"));
  const FitsData f = fits(groupsLike(plan, QStringLiteral("_R1_L3_R2_L1_F")).value(0));
  EXPECT_DOUBLE_EQ(f.dPolyY[0], 1300 - 600);  // half the lower height: 3000 against 2600
  // _R1 is shown: the fitting is drawn with its first outline.
  const QStringList inStrip = groupsLike(cb, QStringLiteral("_R1_L3_R2_L1_F"));
  ASSERT_EQ(inStrip.size(), 1);
  EXPECT_EQ(countType(cb, inStrip[0], 11), 1);
  esc();
}

}  // namespace
}  // namespace qdmx::test
