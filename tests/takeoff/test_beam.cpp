// Beams (梁型): the dialog frmBeam with its remembered inputs, the command's
// picks and placing, and the deductions a beam makes from the ceiling and
// wall items of its room.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSettings>

#include "core/cmd_manager.h"
#include "core/tor_groups.h"
#include "data/io_dialog_state.h"
#include "data/data_fixture.h"
#include "platform/ui_script_host.h"
#include "platform/ui_seam.h"
#include "support/fake_windows.h"
#include "support/qt_print.h"
#include "support/scripted_ui.h"
#include "takeoff/commands/clsCmdBeam.h"
#include "takeoff/frm_beam.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_spread.h"
#include "takeoff/frm_gather_msr.h"
#include "takeoff_fixture.h"
#include "widgets/number_box.h"

namespace qdmx {
namespace {

using test::office;

// A room of 5000 × 4000: wall 1 the top (x 0..5000 along the outline), 2 the
// right side (5000..9000), 3 the bottom (9000..14000), 4 the left side
// (14000..18000). Wall items _R1_L1 (walls 1, 2) and _R1_L2 (walls 3, 4),
// the ceiling _R1_A2 over the whole room.
class Beam : public test::TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    ctx().frmMain = &main_;
    ctx().VertView = &vert_;
    addRect(QStringLiteral("_R1"), 5000, 4000, office());
    walls_[0] = wallItem(QStringLiteral("_R1_L1"), {{0, 5000}, {5000, 9000}});
    walls_[1] = wallItem(QStringLiteral("_R1_L2"), {{9000, 14000}, {14000, 18000}});
    GatherData c;
    c.cPartsCode = QStringLiteral("04");
    c.cFinishCode = QStringLiteral("0401");
    c.cAreaFormula = QStringLiteral("5.00*4.00");
    c.dArea = 20;
    ceiling_ = outlineItem(QStringLiteral("_R1_A2"), {0, 5000, 5000, 0}, {4000, 4000, 0, 0}, c);
    Tor_GetGroupMaxValue();
  }
  int32_t wallItem(const QString& name, const std::vector<std::pair<double, double>>& ranges) {
    GatherData d;
    d.cPartsCode = QStringLiteral("03");
    d.cFinishCode = QStringLiteral("0301");
    d.cAreaFormula = QStringLiteral("(9.00)*2.34");
    d.dArea = 21.06;
    d.bRect = 1;
    for (auto [x1, x2] : ranges) {
      d.dPolyX.insert(d.dPolyX.end(), {x1, x1, x2, x2, x1});
      d.dPolyY.insert(d.dPolyY.end(), {2400, 60, 60, 2400, 2400});
    }
    d.nPCnt = static_cast<int16_t>(d.dPolyX.size());
    return addItem(QStringLiteral("Leng"), name, d);
  }
  int32_t outlineItem(const QString& name, const std::vector<double>& xs, const std::vector<double>& ys,
                      const GatherData& d) {
    Com_SetLayer(plan, QStringLiteral("Area"));
    plan.SetCurrentGroup(name);
    std::vector<int32_t> elms;
    for (size_t i = 0; i < xs.size(); ++i)
      elms.push_back(plan.AddLine(xs[i], ys[i], xs[(i + 1) % xs.size()], ys[(i + 1) % xs.size()]));
    plan.SetCurrentGroup(QString());
    IO_SetLineElmData(plan, elms, static_cast<int>(elms.size()));
    const int32_t g = plan.groupElementNo(name);
    EXPECT_TRUE(IO_SetGatherData(plan, g, d));
    return g;
  }
  GatherData record(int32_t g) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, g, d));
    return d;
  }
  GatherData record(const QString& name) { return record(plan.groupElementNo(name)); }
  bool event(clsCmd& c, short id, double x = 0, double y = 0, const QString& text = QString()) {
    return c.Eventaction(&vert_, id, text, 0, 0, 1, x, y);
  }
  // The dialog filled for one beam (part 天井, finish 0401) and confirmed.
  void queueBeam(test::ScriptedUi& ui, const char* width, const char* height, const char* count, bool wall) {
    ui.queueDialog(QStringLiteral("frmBeam"))
        .set(QStringLiteral("imnSet_0"), QString::fromLatin1(width))
        .set(QStringLiteral("imnSet_1"), QString::fromLatin1(height))
        .set(QStringLiteral("imnSet_2"), QString::fromLatin1(count))
        .set(QStringLiteral("chkWall"), wall ? QStringLiteral("1") : QStringLiteral("0"))
        .set(QStringLiteral("cmbPos"), QStringLiteral("天井"))
        .set(QStringLiteral("vaSpread1[1,1]"), QString())
        .press(QStringLiteral("cmdRet_0"));
  }
  void queueCancel(test::ScriptedUi& ui) {
    ui.queueDialog(QStringLiteral("frmBeam")).press(QStringLiteral("cmdRet_1"));
  }
  // A spanning beam between the left and right walls, put at y.
  void spanLeftRight(test::ScriptedUi& ui, clsCmdBeam& c, double y, bool last = true) {
    EXPECT_FALSE(event(c, 1, 2500, 0));  // the room by its outline
    EXPECT_EQ(c.state(), 1);
    EXPECT_FALSE(event(c, 1, 0, 2000));  // wall 4
    EXPECT_EQ(c.state(), 2);
    EXPECT_FALSE(event(c, 1, 5000, 2000));  // wall 2
    EXPECT_EQ(c.state(), 3);
    if (last) queueCancel(ui);
    EXPECT_EQ(event(c, 1, 1234, y), last);
  }

  test::ProgramFolder program_;
  test::FakeMainWindow main_;
  test::FakeVertView vert_;
  int32_t walls_[2] = {0, 0};
  int32_t ceiling_ = 0;
};

TEST_F(Beam, SpanningBeamDeductsFootprintAndEndFaces) {
  test::ScriptedUi ui;
  {
    clsCmdBeam c;
    queueBeam(ui, "300", "600", "2", false);
    EXPECT_FALSE(c.Execute(&vert_));
    EXPECT_EQ(main_.text, QStringLiteral("梁型を作成する部屋/領域を指定して下さい。"));
    EXPECT_FALSE(event(c, 1, 2500, 0));
    EXPECT_EQ(main_.text, QStringLiteral("梁を作成する壁を選択して下さい。"));
    EXPECT_FALSE(event(c, 1, 0, 2000));
    EXPECT_EQ(main_.text, QStringLiteral("梁を作成する向かい側の壁を選択して下さい。"));
    // The same wall again: nothing.
    EXPECT_FALSE(event(c, 1, 0, 2100));
    EXPECT_EQ(c.state(), 2);
    EXPECT_FALSE(event(c, 1, 5000, 2000));
    EXPECT_EQ(main_.text, QStringLiteral("梁を作成する位置を指定して下さい。"));
    EXPECT_EQ(c.state(), 3);
    // The strip is in the drag only; the drawing keeps no temporary line.
    EXPECT_TRUE(plan.dragActive());
    const int before = plan.DrawElements().Count();
    queueCancel(ui);
    // Off the first wall's line: the beam moves along that wall only (y 2500).
    EXPECT_TRUE(event(c, 1, 1234, 2500));
    EXPECT_EQ(c.lastBeam(), QStringLiteral("_R1_A3"));
    // Group element, polyline and hatch.
    EXPECT_EQ(plan.DrawElements().Count(), before + 3);
  }
  EXPECT_EQ(record(ceiling_).cAreaFormula, QStringLiteral("5.00*4.00-0.30*5.00*2"));
  EXPECT_DOUBLE_EQ(record(ceiling_).dArea, 17);
  EXPECT_EQ(record(walls_[0]).cAreaFormula, QStringLiteral("(9.00)*2.34-0.30*0.60*2"));
  EXPECT_DOUBLE_EQ(record(walls_[0]).dArea, 20.70);
  EXPECT_EQ(record(walls_[1]).cAreaFormula, QStringLiteral("(9.00)*2.34-0.30*0.60*2"));
  const GatherData b = record(QStringLiteral("_R1_A3"));
  EXPECT_EQ(b.cAreaFormula, QStringLiteral("(0.30+0.60+0.60)*5.00*2"));
  EXPECT_DOUBLE_EQ(b.dArea, 15);
  EXPECT_EQ(b.cPartsCode, QStringLiteral("04"));
  EXPECT_EQ(b.cFinishCode, QStringLiteral("0401"));
  EXPECT_EQ(b.bRect, 1);
  EXPECT_EQ(b.nCount, 1);
  // The two end rectangles on walls 2 and 4, hanging 600 from the ceiling at 2400.
  ASSERT_EQ(b.nPCnt, 10);
  const std::vector<double> X = {6350, 6350, 6650, 6650, 6350, 16350, 16350, 16650, 16650, 16350};
  const std::vector<double> Y = {2400, 1800, 1800, 2400, 2400, 2400, 1800, 1800, 2400, 2400};
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(b.dPolyX[i], X[i], 1e-6) << i;
    EXPECT_NEAR(b.dPolyY[i], Y[i], 1e-6) << i;
  }
  // The beam polygon: 300 wide about y 2500, from wall to wall.
  const cad::ElementList members = plan.GroupElements(QStringLiteral("_R1_A3"));
  int n = 0;
  std::vector<double> PX, PY;
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == 5) plan.GetPolyData(members.ElmNo(i), n, 5, PX, PY);
  ASSERT_EQ(n, 5);
  EXPECT_NEAR(std::min({PY[0], PY[2]}), 2350, 1e-6);
  EXPECT_NEAR(std::max({PY[0], PY[2]}), 2650, 1e-6);
  EXPECT_NEAR(std::abs(PX[1] - PX[0]), 5000, 1e-6);
  EXPECT_EQ(main_.text, QStringLiteral("コマンドを選択して下さい。"));
}

TEST_F(Beam, EachItemOncePerEndAndTheElevationFlagKept) {
  // Wall 2 taken off in two pieces of one item, the beam's end across their joint.
  GatherData w = record(walls_[0]);
  w.dPolyX = {0, 0, 5000, 5000, 0, 5000, 5000, 6500, 6500, 5000, 6500, 6500, 9000, 9000, 6500};
  w.dPolyY = {2400, 60, 60, 2400, 2400, 2400, 60, 60, 2400, 2400, 2400, 60, 60, 2400, 2400};
  w.nPCnt = 15;
  ASSERT_TRUE(IO_SetGatherData(plan, walls_[0], w));
  Gather_SetElvMode(1);
  test::ScriptedUi ui;
  {
    clsCmdBeam c;
    queueBeam(ui, "300", "600", "1", false);
    c.Execute(&vert_);
    spanLeftRight(ui, c, 2500);  // the right end at 6350..6650
  }
  EXPECT_EQ(record(walls_[0]).cAreaFormula, QStringLiteral("(9.00)*2.34-0.30*0.60"));
  EXPECT_EQ(Gather_GetElvMode(), 1);
  Gather_SetElvMode(0);
}

TEST_F(Beam, PositionStepNeedsLineWalls) {
  // An arc of the room's group (not in its outline) as the opposite wall.
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  plan.AddArc2(2500, 4000, 500, 180, 360);
  plan.SetCurrentGroup(QString());
  test::ScriptedUi ui;
  clsCmdBeam c;
  queueBeam(ui, "300", "600", "1", false);
  c.Execute(&vert_);
  EXPECT_FALSE(event(c, 1, 2500, 0));
  EXPECT_FALSE(event(c, 1, 0, 2000));
  EXPECT_FALSE(event(c, 1, 2500, 3500));  // on the arc
  EXPECT_EQ(c.state(), 2);
  EXPECT_FALSE(plan.dragActive());
  EXPECT_EQ(main_.text, QStringLiteral("梁を作成する向かい側の壁を選択して下さい。"));
  EXPECT_TRUE(event(c, 999));
}

TEST_F(Beam, OutlinePositionsOfCornersAndEdges) {
  clsCmdBeam c;
  c.setRoom(QStringLiteral("_R1"), office());
  struct Case {
    double angle;
    bool any;
    double x, y;
    short wall;
    double pos;
  } cases[] = {
      {0, true, 0, 4000, 1, 0},          // a corner: the lower number on a tie
      {0, true, -100, 3900, 4, 17900},   // the foot on its element wins the tie
      {0, false, -100, 3900, 1, 100},    // only walls parallel to the beam
      {180, false, 2500, 500, 3, 11500},
      {90, false, 4800, 2000, 2, 7000},
  };
  for (const Case& k : cases) {
    double fx = 0, fy = 0, pos = 0;
    short wall = 0;
    ASSERT_TRUE(c.GetRoomPlanPoint(&vert_, QStringLiteral("_R1"), k.angle, k.any, k.x, k.y, fx, fy, wall, pos))
        << k.x << "," << k.y;
    EXPECT_EQ(wall, k.wall) << k.x << "," << k.y;
    EXPECT_NEAR(pos, k.pos, 1e-6) << k.x << "," << k.y;
  }
  double fx = 0, fy = 0, pos = 0;
  short wall = 0;
  EXPECT_FALSE(c.GetRoomPlanPoint(&vert_, QString(), 0, true, 0, 0, fx, fy, wall, pos));
  double rem = 0;
  ASSERT_TRUE(c.FindRoomEdge(QStringLiteral("_R1"), 5000, wall, rem));
  EXPECT_EQ(wall, 1);
  EXPECT_NEAR(rem, 0, 1e-9);
  ASSERT_TRUE(c.FindRoomEdge(QStringLiteral("_R1"), 5001, wall, rem));
  EXPECT_EQ(wall, 2);
  EXPECT_NEAR(rem, -3999, 1e-9);
  EXPECT_FALSE(c.FindRoomEdge(QStringLiteral("_R1"), 18001, wall, rem));
  EXPECT_FALSE(c.FindRoomEdge(QString(), 0, wall, rem));
}

TEST_F(Beam, SharedWallOffersBothRooms) {
  addRoom(QStringLiteral("_R2"), {5000, 7000, 7000, 5000}, {4000, 4000, 0, 0}, office());
  test::ScriptedUi ui;
  clsCmdBeam c;
  queueBeam(ui, "300", "600", "1", false);
  c.Execute(&vert_);
  EXPECT_FALSE(event(c, 1, 5000, 2000));  // both rooms' lines
  EXPECT_EQ(c.state(), 0);
  EXPECT_FALSE(event(c, 3, 0, 0, QStringLiteral("\r")));
  EXPECT_EQ(c.state(), 1);
  EXPECT_EQ(c.roomGroup(), QStringLiteral("_R1"));
  EXPECT_TRUE(event(c, 999));
}

TEST_F(Beam, WallAttachedBeamDeductsTheHiddenSide) {
  struct Case {
    const char* count;
    QString ceiling, wall1, beam;
  } cases[] = {
      {"2", QStringLiteral("5.00*4.00-0.30*5.00*2"), QStringLiteral("(9.00)*2.34-0.60*5.00*2-0.30*0.60*2"),
       QStringLiteral("(0.30+0.60)*5.00*2")},
      {"1", QStringLiteral("5.00*4.00-0.30*5.00*2-0.30*5.00"),
       QStringLiteral("(9.00)*2.34-0.60*5.00*2-0.30*0.60*2-0.60*5.00-0.30*0.60"),
       QStringLiteral("(0.30+0.60)*5.00")},
  };
  test::ScriptedUi ui;
  for (const Case& k : cases) {
    clsCmdBeam c;
    queueBeam(ui, "300", "600", k.count, true);
    EXPECT_FALSE(c.Execute(&vert_));
    EXPECT_FALSE(event(c, 1, 2500, 0));
    queueCancel(ui);
    EXPECT_TRUE(event(c, 1, 2500, 4000));  // the top wall
    EXPECT_EQ(record(ceiling_).cAreaFormula, k.ceiling);
    EXPECT_EQ(record(walls_[0]).cAreaFormula, k.wall1);
    const GatherData b = record(c.lastBeam());
    EXPECT_EQ(b.cAreaFormula, k.beam);
    // The end on the left wall lies across the outline's start: 17700..18000.
    ASSERT_EQ(b.nPCnt, 15);
    EXPECT_NEAR(b.dPolyX[0], 5000, 1e-6);
    EXPECT_NEAR(b.dPolyX[2], 5300, 1e-6);
    EXPECT_NEAR(b.dPolyX[5], 17700, 1e-6);
    EXPECT_NEAR(b.dPolyX[7], 18000, 1e-6);
    EXPECT_NEAR(b.dPolyX[10], 0, 1e-6);
    EXPECT_NEAR(b.dPolyX[12], 5000, 1e-6);
    // The second beam lies along the first one's edge: delete it for the next case.
    Com_DeleteGroup(plan, c.lastBeam());
  }
}

TEST_F(Beam, AlongAWallL2LiesAWidthInside) {
  test::ScriptedUi ui;
  clsCmdBeam c;
  queueBeam(ui, "300", "500", "1", true);
  c.Execute(&vert_);
  event(c, 1, 2500, 0);
  queueCancel(ui);
  EXPECT_TRUE(event(c, 1, 5000, 1000));  // the right wall, 4000 long
  const cad::ElementList members = plan.GroupElements(c.lastBeam());
  int n = 0;
  std::vector<double> X, Y;
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == 5) plan.GetPolyData(members.ElmNo(i), n, 5, X, Y);
  ASSERT_EQ(n, 5);
  // L1 on the wall (5000, 4000)-(5000, 0), L2 300 inside, parallel.
  const std::vector<double> ex = {5000, 5000, 4700, 4700, 5000}, ey = {4000, 0, 0, 4000, 4000};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(X[i], ex[i], 1e-6) << i;
    EXPECT_NEAR(Y[i], ey[i], 1e-6) << i;
  }
}

TEST_F(Beam, SideEndingInsideAnExistingBeamIsCutBack) {
  test::ScriptedUi ui;
  {
    // A beam along the left wall: x 0..300.
    clsCmdBeam c;
    queueBeam(ui, "300", "600", "1", true);
    c.Execute(&vert_);
    event(c, 1, 2500, 0);
    queueCancel(ui);
    EXPECT_TRUE(event(c, 1, 0, 1000));
  }
  const QString wall2 = record(walls_[0]).cAreaFormula;
  const QString wall4 = record(walls_[1]).cAreaFormula;
  {
    clsCmdBeam c;
    queueBeam(ui, "300", "600", "1", false);
    c.Execute(&vert_);
    spanLeftRight(ui, c, 2000);
    const GatherData b = record(c.lastBeam());
    // Cut back to the first beam's edge: 4700 long, one end on a wall.
    EXPECT_EQ(b.cAreaFormula, QStringLiteral("(0.30+0.60+0.60)*4.70"));
    ASSERT_EQ(b.nPCnt, 5);
    EXPECT_NEAR(b.dPolyX[0], 6850, 1e-6);
    EXPECT_NEAR(b.dPolyX[2], 7150, 1e-6);
  }
  // The right wall gets the end face; the left wall nothing more.
  EXPECT_EQ(record(walls_[0]).cAreaFormula, wall2 + QStringLiteral("-0.30*0.60"));
  EXPECT_EQ(record(walls_[1]).cAreaFormula, wall4);
}

TEST_F(Beam, RefusedBeamChangesNoItem) {
  test::ScriptedUi ui;
  // No ceiling item containing the beam.
  GatherData c = record(ceiling_);
  c.cPartsCode = QStringLiteral("01");  // a floor
  ASSERT_TRUE(IO_SetGatherData(plan, ceiling_, c));
  {
    clsCmdBeam cmd;
    queueBeam(ui, "300", "600", "2", false);
    cmd.Execute(&vert_);
    ui.queueAnswer(vbOK, QStringLiteral("選択した部屋の天井仕上げを設定して下さい"));
    EXPECT_FALSE(event(cmd, 1, 2500, 0));
    EXPECT_EQ(cmd.state(), 1);  // accepted all the same
    EXPECT_FALSE(event(cmd, 1, 0, 2000));
    EXPECT_FALSE(event(cmd, 1, 5000, 2000));
    ui.queueAnswer(vbOK, QStringLiteral("減算元の天井を設定して下さい。"));
    queueCancel(ui);
    EXPECT_TRUE(event(cmd, 1, 0, 2000));
    EXPECT_TRUE(cmd.lastBeam().isEmpty());
  }
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("check"));
  EXPECT_EQ(plan.groupElementNo(QStringLiteral("_R1_A3")), 0);
  EXPECT_EQ(record(walls_[0]).cAreaFormula, QStringLiteral("(9.00)*2.34"));

  // A beam end on a wall without a strip there: the ceiling stays too.
  c.cPartsCode = QStringLiteral("04");
  ASSERT_TRUE(IO_SetGatherData(plan, ceiling_, c));
  GatherData w = record(walls_[1]);
  w.nPCnt = 5;  // wall 3 only
  w.dPolyX.resize(5);
  w.dPolyY.resize(5);
  ASSERT_TRUE(IO_SetGatherData(plan, walls_[1], w));
  {
    clsCmdBeam cmd;
    queueBeam(ui, "300", "600", "2", false);
    cmd.Execute(&vert_);
    EXPECT_FALSE(event(cmd, 1, 2500, 0));
    EXPECT_FALSE(event(cmd, 1, 0, 2000));
    EXPECT_FALSE(event(cmd, 1, 5000, 2000));
    ui.queueAnswer(vbOK, QStringLiteral("減算元の壁を設定して下さい。"));
    queueCancel(ui);
    EXPECT_TRUE(event(cmd, 1, 0, 2000));
  }
  EXPECT_EQ(record(ceiling_).cAreaFormula, QStringLiteral("5.00*4.00"));
  EXPECT_EQ(record(walls_[0]).cAreaFormula, QStringLiteral("(9.00)*2.34"));
  EXPECT_EQ(plan.groupElementNo(QStringLiteral("_R1_A4")), 0);
}

TEST_F(Beam, FormulaOverTheLimitRefusesTheBeam) {
  GatherData w = record(walls_[0]);
  while (w.cAreaFormula.size() < 1015) w.cAreaFormula += QStringLiteral("+0.01");
  ASSERT_TRUE(IO_SetGatherData(plan, walls_[0], w));
  test::ScriptedUi ui;
  {
    clsCmdBeam cmd;
    queueBeam(ui, "300", "600", "2", false);
    cmd.Execute(&vert_);
    event(cmd, 1, 2500, 0);
    event(cmd, 1, 0, 2000);
    event(cmd, 1, 5000, 2000);
    ui.queueAnswer(vbOK, QStringLiteral("上限の文字数 1024"));
    queueCancel(ui);
    EXPECT_TRUE(event(cmd, 1, 0, 2000));
  }
  EXPECT_EQ(record(walls_[0]).cAreaFormula, w.cAreaFormula);
  EXPECT_EQ(record(ceiling_).cAreaFormula, QStringLiteral("5.00*4.00"));
}

TEST_F(Beam, RoomChecksPicksAndKeys) {
  test::ScriptedUi ui;
  // A second room without any item.
  addRoom(QStringLiteral("_R2"), {6000, 8000, 8000, 6000}, {2000, 2000, 0, 0}, office());
  // A line of another room's group inside _R1.
  Com_SetLayer(plan, QStringLiteral("Area"));
  plan.SetCurrentGroup(QStringLiteral("_R3_A9"));
  plan.AddLine(1000, 1000, 1000, 3000);
  plan.SetCurrentGroup(QString());
  clsCmdBeam c;
  queueBeam(ui, "300", "600", "1", false);
  c.Execute(&vert_);
  EXPECT_FALSE(event(c, 6));  // F8 in state 0 beeps
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_FALSE(event(c, 1, 9000, 9000));  // nothing there
  EXPECT_EQ(ui.beepCount(), 2);
  ui.queueAnswer(vbOK, QStringLiteral("選択した部屋の天井仕上げを設定して下さい"));
  ui.queueAnswer(vbOK, QStringLiteral("選択した部屋の壁仕上げを設定して下さい"));
  EXPECT_FALSE(event(c, 1, 7000, 0));
  EXPECT_EQ(c.state(), 0);
  ASSERT_GE(ui.messageBoxes().size(), 2);
  EXPECT_EQ(ui.messageBoxes()[ui.messageBoxes().size() - 2].title, QStringLiteral("Check"));
  EXPECT_EQ(ui.messageBoxes().back().title, QString());  // the program's own title
  EXPECT_FALSE(event(c, 1, 2500, 0));
  EXPECT_EQ(c.state(), 1);
  EXPECT_EQ(c.roomGroup(), QStringLiteral("_R1"));
  // The line of the other room's item is ignored.
  EXPECT_FALSE(event(c, 1, 1000, 2000));
  EXPECT_EQ(c.state(), 1);
  // F8 in state 1: the dialog again; its cancel keeps the command going.
  queueCancel(ui);
  EXPECT_FALSE(event(c, 6));
  EXPECT_EQ(c.state(), 0);
  // Esc ends it; the plan's constraint is as it was.
  EXPECT_TRUE(event(c, 999));
  EXPECT_FALSE(plan.GetAngleMode());
}

TEST_F(Beam, DevelopmentViewRoomSkipsThePick) {
  class DevView : public test::FakeVertView {
   public:
    bool GetRoomData(RoomData& d) const override {
      d = office();
      return true;
    }
    QString GetRoomGroup() const override { return QStringLiteral("_R1"); }
    void SetSpreadData() override { ++spread; }
    int spread = 0;
  } dev;
  dev.viewMode = 1;
  ctx().VertView = &dev;
  QStringList drawn;
  Gather_Hooks().Tor_DrawElevGatherHatch = [&drawn](const QString& g, short kind) {
    drawn << g + QLatin1Char(':') + QString::number(kind);
    return true;
  };
  test::ScriptedUi ui;
  clsCmdBeam c;
  c.SetMode();
  queueBeam(ui, "300", "600", "1", false);
  EXPECT_FALSE(c.Execute(&dev));
  EXPECT_EQ(c.state(), 1);
  EXPECT_EQ(main_.text, QStringLiteral("梁を作成する壁を選択して下さい。"));
  EXPECT_FALSE(c.Eventaction(&dev, 1, QString(), 0, 0, 1, 0, 2000));
  EXPECT_FALSE(c.Eventaction(&dev, 1, QString(), 0, 0, 1, 5000, 2000));
  queueBeam(ui, "300", "600", "1", false);
  EXPECT_FALSE(c.Eventaction(&dev, 1, QString(), 0, 0, 1, 0, 2000));
  EXPECT_EQ(c.state(), 1);  // the next beam, the same room
  EXPECT_EQ(drawn, QStringList{QStringLiteral("_R1_A3:8")});
  EXPECT_EQ(dev.spread, 1);
  EXPECT_TRUE(c.Eventaction(&dev, 999, QString(), 0, 0, 0, 0, 0));
}

// ---- the dialog ------------------------------------------------------------------

class BeamDialog : public test::TakeoffTest {
 protected:
  void writeIni(const QString& text) {
    QFile f(program_.path() + QStringLiteral("Formdata.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }
  test::ProgramFolder program_;
};

TEST_F(BeamDialog, RestoresAndSavesTheInputs) {
  struct Case {
    const char* ini;
    const char* width;
    bool wall;
  } cases[] = {
      {"[frmBeam]\r\n0=250\r\n1=500\r\n2=3\r\n3=1\r\n", "250", true},
      {"[frmBeam]\r\n0=abc\r\n3=2\r\n", "0", false},
      {"[frmBeam]\r\n3=0\r\n", "0", false},
  };
  for (const Case& k : cases) {
    writeIni(QString::fromLatin1(k.ini));
    frmBeam dlg;
    EXPECT_EQ(dlg.imnSet[0]->text(), QString::fromLatin1(k.width)) << k.ini;
    EXPECT_EQ(dlg.chkWall->isChecked(), k.wall) << k.ini;
  }
  // A missing file is made empty.
  QFile::remove(program_.path() + QStringLiteral("Formdata.ini"));
  { frmBeam dlg; }
  EXPECT_TRUE(QFile::exists(program_.path() + QStringLiteral("Formdata.ini")));

  frmBeam dlg;
  EXPECT_EQ(dlg.cmbPos->count(), 8);  // the "A" rows of the sample master
  dlg.imnSet[0]->setText(QStringLiteral("300"));
  dlg.imnSet[1]->setText(QStringLiteral("600"));
  dlg.imnSet[2]->setText(QStringLiteral("2"));
  dlg.chkWall->setChecked(true);
  test::ScriptedUi ui;
  dlg.cmdRet_Click(0);  // no part: a beep
  EXPECT_EQ(ui.beepCount(), 1);
  dlg.cmbPos_Click(3);  // 天井
  EXPECT_EQ(dlg.finishRows(), 2);
  dlg.cmdRet_Click(0);  // no finish yet
  EXPECT_EQ(ui.beepCount(), 2);
  dlg.vaSpread1_Click(1, 2);
  EXPECT_EQ(dlg.finishCode(), QStringLiteral("0402"));
  dlg.imnSet[1]->setText(QString());
  ui.queueAnswer(vbOK, QStringLiteral("数値を入力して下さい"));
  dlg.cmdRet_Click(0);
  EXPECT_FALSE(dlg.pb_Ok);
  dlg.imnSet[1]->setText(QStringLiteral("600"));
  dlg.cmdRet_Click(0);
  ASSERT_TRUE(dlg.pb_Ok);
  std::vector<double> size;
  short n = 0;
  QString part, finish;
  bool wall = false;
  ASSERT_TRUE(dlg.GetBeamInfo(size, n, part, finish, wall));
  EXPECT_DOUBLE_EQ(size[0], 300);
  EXPECT_DOUBLE_EQ(size[1], 600);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(part, QStringLiteral("04"));
  EXPECT_EQ(finish, QStringLiteral("0402"));
  EXPECT_TRUE(wall);
  EXPECT_EQ(IO_GetFormValues(QString::fromLatin1(kFormBeam), 4),
            (QStringList{QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("2"), QStringLiteral("1")}));
}

TEST_F(BeamDialog, GridRunsAndSelection) {
  // Two rows of one finish form one run: the code on its first row only.
  QStringList& m = ctx().FinishMaster;
  for (int i = 0; i < m.size(); ++i)
    if (m[i].startsWith(QStringLiteral("B\t04\t0401"))) {
      m.insert(i + 1, QStringLiteral("B\t04\t0401\t天井\t下地\t\t㎡\t2"));
      break;
    }
  frmBeam dlg;
  dlg.cmbPos_Click(3);
  ASSERT_EQ(dlg.finishRows(), 3);
  EXPECT_EQ(dlg.runStarts(), (QList<int>{1, 3}));
  EXPECT_EQ(dlg.vaSpread1->text(1, 1), QStringLiteral("040401"));
  EXPECT_EQ(dlg.vaSpread1->text(1, 2), QString());
  EXPECT_EQ(dlg.vaSpread1->text(1, 3), QStringLiteral("040402"));
  EXPECT_TRUE(dlg.vaSpread1->isColHidden(6));
  EXPECT_TRUE(dlg.vaSpread1->isColHidden(7));
  EXPECT_EQ(dlg.vaSpread1->text(1, 0), QStringLiteral("ﾘｽﾄｺｰﾄﾞ"));
  dlg.vaSpread1_Click(2, 3);
  EXPECT_EQ(dlg.vaSpread1->selectedRows(), (QList<int>{3}));
  EXPECT_EQ(dlg.finishCode(), QStringLiteral("0402"));
  dlg.vaSpread1_Click(2, 2);
  EXPECT_EQ(dlg.vaSpread1->selectedRows(), (QList<int>{1, 2}));
  EXPECT_EQ(dlg.finishCode(), QStringLiteral("0401"));
  // As the user sees it with the part chosen: every column and control fits.
  dlg.show();
  EXPECT_TRUE(widgetFitProblems(&dlg).isEmpty()) << widgetFitProblems(&dlg).join(QLatin1Char('\n')).toStdString();
  QString why;
  EXPECT_TRUE(saveWidgetShot(&dlg, qEnvironmentVariable("BEAM_SHOT", dir.path() + QStringLiteral("/frmBeam.png")), &why));
  dlg.vaSpread1_Click(1, 0);  // the header clears it
  EXPECT_TRUE(dlg.vaSpread1->selectedRows().isEmpty());
}

}  // namespace
}  // namespace qdmx
