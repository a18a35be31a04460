// Adding and subtracting partial figures: the outline geometry and the
// step interaction by direct calls on a model-only drawing view, then the
// length, floor-area and wall commands that run the steps.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "data/io_system_area.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/frmCmdRoomDataSet.h"
#include "measure/measure_handover.h"
#include "measure/measure_settings.h"
#include "measure/measure_shared.h"
#include "measure/pm_plus_minus.h"
#include "measure/rpm_area.h"
#include "measure/rpm_outline.h"
#include "measure_fixture.h"

namespace qdmx::measure::test {

namespace {

// A drawing view without a window, the measuring program's drawing view.
class PlusMinusModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &view;
    Com_InitLayers(view);
    view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
    for (int off : {VMP_SYSTEM_DEC_AREA, VMP_SYSTEM_DEC_AREA_CALC, VMP_SYSTEM_DEC_LENG, VMP_SYSTEM_DEC_LENG_CALC})
      view.SetUserAreaInt(off, 2);
    view.SetViewArea(-3000, -3000, 8000, 6000);
  }
  void TearDown() override { ctx().CBView = nullptr; }

  // A closed chain of lines through the points, positions 1.. at 999.
  std::vector<int32_t> chain(const std::vector<double>& X, const std::vector<double>& Y) {
    std::vector<int32_t> e;
    for (size_t i = 0; i < X.size(); ++i) {
      const size_t j = (i + 1) % X.size();
      e.push_back(view.AddLine(X[i], Y[i], X[j], Y[j]));
      view.SetElmUserAreaInt(e.back(), kOutlinePositionOffset, static_cast<int16_t>(i + 1));
    }
    return e;
  }
  // The floor-area figure of (0,0)-(3600,2700) as a step takes it over.
  void takeFigure(const std::vector<int32_t>& elms, const std::vector<double>& X, const std::vector<double>& Y) {
    MeasureState& s = Measure_State();
    RPM_NumberOutline(elms, static_cast<int>(elms.size()));
    s.g_nFigElm = elms;
    s.g_dFigX = X;
    s.g_dFigY = Y;
    s.g_bPmStarted = false;
    s.g_bOnOutline = false;
  }
  std::vector<int32_t> rectFigure() {
    const std::vector<double> X{0, 3600, 3600, 0}, Y{0, 0, 2700, 2700};
    const std::vector<int32_t> e = chain(X, Y);
    takeFigure(e, X, Y);
    return e;
  }
  double outlineArea(const std::vector<int32_t>& elms) {
    double a = 0, p = 0;
    view.GetAreaSizeElm(static_cast<int>(elms.size()), elms, a, p);
    return a;
  }
  // The figures' elements on "Room" (not the group element of "TMPGROUP").
  int roomCount() {
    int n = 0;
    bool w, s, p;
    view.GetLayerNameInfo(QStringLiteral("Room"), n, w, s, p);
    const cad::ElementList all = view.LayerElements(n);
    int count = 0;
    for (int i = 0; i < all.Count(); ++i) count += all.Item(i).Type() != 16;
    return count;
  }
  bool add(short ev, double x, double y, short& step, const QString& text = QString()) {
    const MeasureState& s = Measure_State();
    return RPM_AddArea(ev, x, y, s.g_nFigElm.empty() ? 0 : s.g_nFigElm.front(), text, step, 1);
  }
  bool subtract(short ev, double x, double y, short& step, const QString& text = QString()) {
    const MeasureState& s = Measure_State();
    return RPM_SubtractArea(ev, x, y, s.g_nFigElm.empty() ? 0 : s.g_nFigElm.front(), text, step, 2);
  }
  QStringList boxes() {
    QStringList out;
    for (const MsgBoxRecord& b : ui.messageBoxes()) out << b.title + QLatin1Char('|') + b.text;
    return out;
  }

  ScopedProgramContext context;
  qdmx::test::ScriptedUi ui;
  cad::CadControl view;
};

const QString kStart = QStringLiteral("部屋を増減する場合の始点は、部屋の線上を選択してください");

}  // namespace

TEST_F(PlusMinusModelTest, SegmentsFollowTheOutlinePositionsOrTheListOrder) {
  // Positions 3, 1, 2 at 999, the first line stored against the walk; a
  // list without positions is walked in list order.
  const int32_t a = view.AddLine(3600, 2700, 3600, 0);
  const int32_t b = view.AddLine(0, 0, 3600, 2700);
  const int32_t c = view.AddLine(3600, 0, 0, 0);
  for (auto [e, p] : {std::pair{a, 3}, std::pair{b, 1}, std::pair{c, 2}})
    view.SetElmUserAreaInt(e, kOutlinePositionOffset, static_cast<int16_t>(p));
  int n = 0;
  std::vector<PmSegment> s;
  ASSERT_TRUE(PM_GetRoomSegments(view, 3, {a, b, c}, n, s));
  ASSERT_EQ(n, 3);
  EXPECT_EQ((std::vector<double>{s[0].sx, s[0].sy, s[0].ex, s[0].ey}), (std::vector<double>{3600, 2700, 0, 0}));
  EXPECT_EQ((std::vector<double>{s[1].sx, s[1].sy, s[1].ex, s[1].ey}), (std::vector<double>{0, 0, 3600, 0}));
  EXPECT_EQ((std::vector<double>{s[1].g[0], s[1].g[1]}), (std::vector<double>{3600, 0}));  // data untouched
  for (int32_t e : {a, b, c}) view.SetElmUserAreaInt(e, kOutlinePositionOffset, 0);
  ASSERT_TRUE(PM_GetRoomSegments(view, 3, {c, a, b}, n, s));
  EXPECT_EQ((std::vector<double>{s[0].sx, s[0].sy, s[2].ex, s[2].ey}), (std::vector<double>{0, 0, 0, 0}));

  // The measuring program's π: an arc's end points by 3.1415926535.
  const double g[5] = {0, 0, 1000, 0, 90};
  double sx, sy, ex, ey;
  ASSERT_TRUE(PM_GetSegEndPoints(4, g, sx, sy, ex, ey));
  EXPECT_DOUBLE_EQ(ex, 1000 * std::cos(90 * kMeasurePi / 180.0));
  EXPECT_FALSE(PM_GetSegEndPoints(3, g, sx, sy, ex, ey));
}

TEST_F(PlusMinusModelTest, AddingAndSubtractingTakeTheLargerAndTheSmallerCandidate) {
  struct Case {
    const char* name;
    short mode;
    std::vector<double> X, Y;
    double area;
  } cases[] = {
      // a rectangle on the right side, its left edge along the figure's line
      {"add outside", 1, {3600, 3600, 4600, 4600, 3600}, {2000, 0, 0, 2000, 2000}, 11720000},
      {"subtract outside", -1, {3600, 3600, 4600, 4600, 3600}, {2000, 0, 0, 2000, 2000}, 9720000},
      // a corner notch from the corner (3600, 2700)
      {"add notch", 1, {3600, 2600, 2600, 3600, 3600}, {2700, 2700, 1700, 1700, 2700}, 9720000},
      {"subtract notch", -1, {3600, 2600, 2600, 3600, 3600}, {2700, 2700, 1700, 1700, 2700}, 8720000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.Clear();
    Com_InitLayers(view);
    view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
    view.SetLineColor(5);
    std::vector<int32_t> fig = chain({0, 3600, 3600, 0}, {0, 0, 2700, 2700});
    view.SetLineColor(1);
    std::vector<int32_t> out;
    int n = 0;
    ASSERT_TRUE(PM_ApplyPlusMinus(view, c.mode, 4, fig, 5, c.X, c.Y, out, n));
    EXPECT_EQ(n, static_cast<int>(out.size()));
    EXPECT_NEAR(outlineArea(out), c.area, 1);
    EXPECT_EQ(roomCount(), n);  // the old elements went, no temporary one stayed
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(view.GetElmUserAreaInt(out[i], kOutlinePositionOffset), i + 1);
      int colour, type, width, layer;
      double real;
      view.GetAttr(out[i], colour, type, width, real, layer);
      EXPECT_EQ(colour, 5);  // the old first element's attributes
    }
    EXPECT_EQ(view.attrDepth(), 0);
    EXPECT_EQ(view.LineColor(), 1);
    // The walk starts at the first old segment starting outside the figure: (0, 0).
    int m = 0;
    std::vector<PmSegment> s;
    PM_GetRoomSegments(view, n, out, m, s);
    EXPECT_EQ((std::vector<double>{s[0].sx, s[0].sy}), (std::vector<double>{0, 0}));
  }
}

TEST_F(PlusMinusModelTest, ARectangleCrossingOneEdgeTwiceDuplicatesThatSegment) {
  std::vector<int32_t> fig = chain({0, 2000, 2000, 0}, {0, 0, 2000, 2000});
  const std::vector<double> X{500, 500, 1500, 1500, 500}, Y{500, -1000, -1000, 500, 500};
  int nA = 0, nB = 0;
  std::vector<PmSegment> A, B;
  ASSERT_TRUE(PM_SplitRoomOutline(view, 4, fig, 5, X, Y, nA, A, nB, B));
  auto data = [](const PmSegment& s) { return std::vector<double>{s.g[0], s.g[1], s.g[2], s.g[3]}; };
  for (const std::vector<PmSegment>* c : {&A, &B}) {
    EXPECT_EQ(data(c->front()), (std::vector<double>{0, 0, 500, 0}));  // ends at the first cut
    const bool copy = std::any_of(c->begin(), c->end(), [&](const PmSegment& s) {
      return data(s) == std::vector<double>{1500, 0, 2000, 0};  // the copy begins at the second
    });
    EXPECT_TRUE(copy);
  }
  EXPECT_NEAR(PM_GetOutlineArea(view, nA, A), 5000000, 1);  // with the figure outside
  EXPECT_NEAR(PM_GetOutlineArea(view, nB, B), 3500000, 1);  // with it cut out
  // Nothing of the check stayed in the drawing.
  EXPECT_EQ(roomCount(), 4);
}

TEST_F(PlusMinusModelTest, APieceBetweenTwoPointsOfAnArcIsThatArcsPiece) {
  // A half disc; a rectangle whose lower corners lie on the arc at 60 and
  // 120 degrees: its lower edge is a chord of the arc.
  const int32_t line = view.AddLine(-2000, 0, 2000, 0);
  const int32_t arc = view.AddArc2(0, 0, 2000, 0, 180);
  std::vector<int32_t> fig{line, arc};
  const double c60 = 2000 * std::cos(kMeasurePi / 3), s60 = 2000 * std::sin(kMeasurePi / 3);
  const std::vector<double> X{-c60, -c60, c60, c60, -c60}, Y{2500, s60, s60, 2500, 2500};
  int nA = 0, nB = 0;
  std::vector<PmSegment> A, B;
  ASSERT_TRUE(PM_SplitRoomOutline(view, 2, fig, 5, X, Y, nA, A, nB, B));
  // The figure had no group: it is in TMPGROUP now, under new numbers.
  EXPECT_NE(fig[0], line);
  EXPECT_EQ(view.GetGroup(fig[0]), QStringLiteral("TMPGROUP"));
  EXPECT_EQ(view.GetGroup(fig[1]), QStringLiteral("TMPGROUP"));
  EXPECT_FALSE(view.DrawElement(line));
  // The backward candidate walks the chord back along the arc, 60 to 120.
  const auto piece = std::find_if(B.begin(), B.end(), [](const PmSegment& s) {
    return s.kind == 4 && std::fabs(s.g[3] - 60) < 1e-6 && std::fabs(s.g[4] - 120) < 1e-6;
  });
  EXPECT_NE(piece, B.end());
  EXPECT_EQ(view.attrDepth(), 0);
  // Adding keeps the rectangle, subtracting the half disc.
  std::vector<int32_t> out;
  int n = 0;
  ASSERT_TRUE(PM_ApplyPlusMinus(view, -1, 2, fig, 5, X, Y, out, n));
  EXPECT_NEAR(outlineArea(out), kMeasurePi * 2000 * 2000 / 2, 1000);
}

TEST_F(PlusMinusModelTest, TheArcPieceRunsBetweenItsEndsAlongTheArc) {
  double s = 0, e = 0;
  // a1 on the arc's start: from a1
  PM_ArcPieceAngles(30, 150, 30.5, 90, s, e);
  EXPECT_EQ((std::vector<double>{s, e}), (std::vector<double>{30.5, 90}));
  // both inside the arc, given against its direction
  PM_ArcPieceAngles(0, 180, 120, 60, s, e);
  EXPECT_EQ((std::vector<double>{s, e}), (std::vector<double>{60, 120}));
  // an arc across 0 degrees, a1 a hair before its start
  PM_ArcPieceAngles(350, 20, 349.9995, 10, s, e);
  EXPECT_EQ((std::vector<double>{s, e}), (std::vector<double>{349.9995, 10}));
  // both ends within the arc's first degree, a2 nearer its start: a short
  // piece from a2, not the rest of the circle from a1
  PM_ArcPieceAngles(30, 150, 30.8, 30.2, s, e);
  EXPECT_EQ((std::vector<double>{s, e}), (std::vector<double>{30.2, 30.8}));
}

TEST_F(PlusMinusModelTest, ASplitWithoutAClosingCandidateLeavesTheDrawing) {
  // An open figure: whichever way the rectangle is walked, nothing closes.
  const int32_t a = view.AddLine(0, 0, 3600, 0), b = view.AddLine(3600, 0, 3600, 2700);
  std::vector<int32_t> fig{a, b};
  const std::vector<double> X{3000, 3000, 4000, 4000, 3000}, Y{500, -500, -500, 500, 500};
  int nA = 0, nB = 0;
  std::vector<PmSegment> A, B;
  EXPECT_FALSE(PM_SplitRoomOutline(view, 2, fig, 5, X, Y, nA, A, nB, B));
  std::vector<int32_t> out{99};
  int n = 0;
  EXPECT_FALSE(PM_ApplyPlusMinus(view, 1, 2, fig, 5, X, Y, out, n));
  EXPECT_EQ(roomCount(), 2);
  for (int32_t e : fig) EXPECT_TRUE(view.DrawElement(e));
  EXPECT_EQ(view.attrDepth(), 0);
  // A rectangle over the whole figure: no segment starts outside it.
  std::vector<int32_t> rect = chain({0, 3600, 3600, 0}, {0, 0, 2700, 2700});
  const std::vector<double> bigX{0, 0, 4000, 4000, 0}, bigY{3000, 0, 0, 3000, 3000};
  EXPECT_FALSE(PM_ApplyPlusMinus(view, 1, 4, rect, 5, bigX, bigY, out, n));
  EXPECT_EQ(roomCount(), 6);
}

TEST_F(PlusMinusModelTest, AddByRectangleLeavesTheRectanglesValuesAndTheNewPerimeter) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_nPmMethod = 0;
  short step = 0;
  EXPECT_FALSE(add(1, 3600, 0, step));  // a stored vertex of the figure
  EXPECT_EQ(step, 1);
  EXPECT_EQ(view.rubberKind(), 7);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("矩形の第二点を入力して下さい。"));
  // A second corner inside the figure is refused; the step waits.
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(add(1, 3000, 2000, step));
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Check|増分時、部屋の領域内に点を打つことは出来ません。")});
  EXPECT_EQ(step, 1);
  EXPECT_TRUE(add(1, 4600, 2000, step));
  EXPECT_DOUBLE_EQ(s.g_dArea, 2.0);
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("1.00*2.00"));
  EXPECT_DOUBLE_EQ(s.g_dOutlineArea, 11.72);
  EXPECT_DOUBLE_EQ(s.g_dLength, 14.6);
  EXPECT_TRUE(s.g_bPmRect);
  EXPECT_FALSE(s.g_bPmStarted);
  EXPECT_EQ(s.g_nFigElm, s.g_nNewElm);
  ASSERT_EQ(s.newElmCount(), 7);  // the bottom, the rectangle's three sides, the rest of the right side, top, left
  EXPECT_EQ(s.g_cLengthFormula, QStringLiteral("3.60+1.00+2.00+1.00+0.70+3.60+2.70"));
  // the new outline carries a figure number and its corners
  EXPECT_GE(view.GetElmUserAreaInt(s.g_nNewElm[0], kFigureNumberOffset), 1);
  EXPECT_EQ(s.g_dNewX.size(), 7u);
  EXPECT_EQ(view.attrDepth(), 0);
}

TEST_F(PlusMinusModelTest, AddRefusesAStartOffTheLineTwiceAndAPointSequenceEndOffIt) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_nPmMethod = 1;
  short step = 0;
  ui.queueAnswer(vbOK, kStart);
  ui.queueAnswer(vbOK, kStart);
  EXPECT_FALSE(add(1, 1500, -1500, step));  // empty space
  EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Check|") + kStart, QStringLiteral("check|") + kStart}));
  EXPECT_FALSE(s.g_bPmStarted);
  EXPECT_EQ(s.pmCount(), 0);
  // A point near the line is moved onto it.
  double x = 3601, y = 1000;
  EXPECT_FALSE(RPM_AddArea(1, x, y, s.g_nFigElm[0], QString(), step, 1));
  EXPECT_DOUBLE_EQ(x, 3600);
  EXPECT_EQ(s.pmCount(), 1);
  EXPECT_EQ(view.rubberKind(), 8);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。"));
  // Inside the figure (not on its line) is refused.
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(add(1, 2000, 1000, step));
  EXPECT_EQ(boxes().back(), QStringLiteral("Check|増分時、部屋の領域内に点を打つことは出来ません。"));
  EXPECT_EQ(s.pmCount(), 1);
  EXPECT_FALSE(add(1, 5000, 1000, step));
  EXPECT_FALSE(add(3, 0, 0, step, QStringLiteral("\r")));  // two points: Enter does nothing
  EXPECT_FALSE(add(1, 5000, 2000, step));
  // The last point off the line is dropped with a message.
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(add(3, 0, 0, step, QStringLiteral("\r")));
  EXPECT_EQ(boxes().back(), QStringLiteral("Check|点列の終点は部屋の線分上でなくてはなりません。"));
  EXPECT_EQ(s.pmCount(), 2);
  EXPECT_FALSE(add(1, 5000, 2000, step));
  EXPECT_FALSE(add(1, 3600, 2000, step));
  EXPECT_TRUE(add(3, 0, 0, step, QStringLiteral("\r")));
  EXPECT_DOUBLE_EQ(s.g_dArea, 11.12);  // and a 1400 x 1000 rectangle
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("11.12"));
  EXPECT_FALSE(s.g_bPmRect);
  EXPECT_DOUBLE_EQ(s.g_dLength, 15.4);
  EXPECT_EQ(view.attrDepth(), 0);
}

TEST_F(PlusMinusModelTest, SubtractStartsOnTheLineOrInsideAndCutsHoles) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_nPmMethod = 0;
  s.g_dArea = 9.72;
  s.g_cAreaFormula = QStringLiteral("3.60*2.70");
  s.g_dLength = 12.6;
  s.g_cLengthFormula = QStringLiteral("(3.60+2.70)*2");
  short step = 0;
  // Outside both the line and the figure: refused, nothing kept.
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(subtract(1, 5000, 5000, step));
  EXPECT_EQ(boxes().back(), QStringLiteral("Check|減分する[部屋の線]　または　[部屋の領域内]　を選択してください"));
  EXPECT_EQ(step, 0);
  // Inside: a hole, without the start-on-line check.
  EXPECT_FALSE(subtract(1, 1000, 1000, step));
  EXPECT_EQ(step, 1);
  EXPECT_FALSE(s.g_bOnOutline);
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(subtract(1, 5000, 2000, step));  // second corner outside
  EXPECT_EQ(boxes().back(), QStringLiteral("Check|減分時、部屋の領域外に点を打つことは出来ません。"));
  EXPECT_TRUE(subtract(1, 2000, 2000, step));
  EXPECT_DOUBLE_EQ(s.g_dArea, 8.72);
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("(3.60*2.70)-(1.00*1.00)"));
  EXPECT_DOUBLE_EQ(s.g_dLength, 16.6);
  EXPECT_EQ(s.g_cLengthFormula, QStringLiteral("((3.60+2.70)*2)+((1.00+1.00)*2)"));
  ASSERT_EQ(s.holeCount(), 1);
  EXPECT_EQ(view.DrawElement(s.g_nHoleElm[0]).Type(), 5);  // a polyline
  EXPECT_EQ(roomCount(), 5);  // the outline is unchanged
  // A second hole by points: the formula already holds "(", the "0.00" values.
  s.g_nPmMethod = 1;
  step = 0;
  EXPECT_FALSE(subtract(1, 2500, 500, step));
  EXPECT_FALSE(subtract(1, 3000, 500, step));
  EXPECT_FALSE(subtract(1, 3000, 1000, step));
  EXPECT_TRUE(subtract(3, 0, 0, step, QStringLiteral("\r")));
  EXPECT_DOUBLE_EQ(s.g_dArea, 8.72 - 0.13);
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("(3.60*2.70)-(1.00*1.00)-0.13"));
  EXPECT_EQ(s.g_cLengthFormula, QStringLiteral("((3.60+2.70)*2)+((1.00+1.00)*2)+1.71"));
  EXPECT_EQ(s.holeCount(), 2);
  EXPECT_EQ(view.attrDepth(), 0);
}

TEST_F(PlusMinusModelTest, WhileALengthRunsAHoleIsRefusedAndTheStepGoesOn) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_bNoHole = true;
  s.g_nPmMethod = 0;
  s.g_dLength = 12.6;
  s.g_cLengthFormula = QStringLiteral("(3.60+2.70)*2");
  short step = 0;
  EXPECT_FALSE(subtract(1, 1000, 1000, step));
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(subtract(1, 2000, 2000, step));
  EXPECT_EQ(boxes().back(), QStringLiteral("check|長さ・面積計測時、エリア内で減分することは出来ません"));
  EXPECT_EQ(step, 0);
  EXPECT_FALSE(s.g_bPmStarted);
  EXPECT_EQ(s.holeCount(), 0);
  EXPECT_DOUBLE_EQ(s.g_dLength, 12.6);
  EXPECT_EQ(s.g_cLengthFormula, QStringLiteral("(3.60+2.70)*2"));
  EXPECT_EQ(view.rubberKind(), 0);
  // The step goes on: a corner notch from the figure's corner.
  EXPECT_FALSE(subtract(1, 3600, 2700, step));
  EXPECT_TRUE(s.g_bOnOutline);
  s.g_dArea = 9.72;
  EXPECT_TRUE(subtract(1, 2600, 1700, step));
  EXPECT_DOUBLE_EQ(s.g_dOutlineArea, 8.72);
  EXPECT_DOUBLE_EQ(s.g_dArea, 9.72 - 1.0);
  EXPECT_DOUBLE_EQ(s.g_dLength, 12.6);
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("1.00*1.00"));
  EXPECT_EQ(s.g_cLengthFormula, QStringLiteral("3.60+1.70+1.00+1.00+2.60+2.70"));
}

TEST_F(PlusMinusModelTest, SubtractOnTheLineByPointsTakesTheNewOutline) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_nPmMethod = 1;
  s.g_dArea = 9.72;
  short step = 0;
  // A notch from the right side to the top; the last point a hair off the
  // line is taken onto it.
  EXPECT_FALSE(subtract(1, 3600, 2000, step));
  EXPECT_TRUE(s.g_bOnOutline);
  EXPECT_FALSE(subtract(1, 2600, 2000, step));
  EXPECT_FALSE(subtract(1, 2600, 2699.5, step));
  EXPECT_TRUE(subtract(3, 0, 0, step, QStringLiteral("\r")));
  EXPECT_DOUBLE_EQ(s.g_dArea, 9.02);
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("9.02"));
  EXPECT_DOUBLE_EQ(s.g_dLength, 12.6);
  EXPECT_EQ(s.g_cLengthFormula, QStringLiteral("3.60+2.00+1.00+0.70+2.60+2.70"));
  EXPECT_FALSE(s.g_bPmRect);
  EXPECT_EQ(s.holeCount(), 0);
  EXPECT_EQ(roomCount(), 6);
}

TEST_F(PlusMinusModelTest, EscEndsAStepAtItsFirstPointOnly) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_nPmMethod = 0;
  short step = 0;
  EXPECT_TRUE(add(5, 0, 0, step));
  EXPECT_FALSE(add(1, 3600, 0, step));
  EXPECT_FALSE(add(5, 0, 0, step));  // the second corner is awaited
  EXPECT_EQ(step, 1);
  // Two corners closer than 0.1 make no rectangle: the step waits on.
  step = 0;
  EXPECT_FALSE(subtract(1, 3600, 1000, step));
  EXPECT_FALSE(subtract(1, 3599.95, 1000.02, step));
  EXPECT_EQ(step, 1);
  EXPECT_EQ(view.rubberKind(), 7);
  EXPECT_EQ(roomCount(), 4);
  EXPECT_TRUE(ui.messageBoxes().isEmpty());
}

TEST_F(PlusMinusModelTest, AFailedCutIsRefusedAndKeepsTheFigure) {
  rectFigure();
  MeasureState& s = Measure_State();
  s.g_nPmMethod = 0;
  s.g_dArea = 9.72;
  s.g_cAreaFormula = QStringLiteral("3.60*2.70");
  short step = 0;
  // A rectangle from the figure's corner over all of it.
  EXPECT_FALSE(add(1, 0, 0, step));
  ui.queueAnswer(vbOK);
  EXPECT_FALSE(add(1, 4000, 3000, step));
  EXPECT_EQ(boxes().back(), QStringLiteral("Check|図形が部屋の線と交わっていないため、増減できません。"));
  EXPECT_EQ(step, 0);
  EXPECT_FALSE(s.g_bPmStarted);
  EXPECT_TRUE(s.g_nNewElm.empty());
  EXPECT_DOUBLE_EQ(s.g_dArea, 9.72);
  EXPECT_EQ(s.g_cAreaFormula, QStringLiteral("3.60*2.70"));
  EXPECT_EQ(view.rubberKind(), 0);
  ASSERT_EQ(s.g_nFigElm.size(), 4u);
  for (int32_t e : s.g_nFigElm) EXPECT_TRUE(view.DrawElement(e));
  EXPECT_NEAR(outlineArea(s.g_nFigElm), 9720000, 1);
  EXPECT_EQ(view.attrDepth(), 0);
}

}  // namespace qdmx::measure::test
