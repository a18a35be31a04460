// Outlines drawn as numbered elements, and the formulas built from them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "data/io_system_area.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"
#include "rooms_fixture.h"

namespace qdmx::test {
namespace {

class DrawTest : public PlanTest {
 protected:
  // Returns the end points as x1, y1, x2, y2 in stored order, unsorted, so comparisons also check
  // the direction in which a line was drawn.
  std::array<double, 4> line(int32_t e) {
    std::array<double, 4> v{};
    plan.GetLineData(e, v[0], v[1], v[2], v[3]);
    return v;
  }
};

TEST_F(DrawTest, RectangleRoomFormulasAndNumberedLines) {
  // The group must be current before drawing: the new lines join it, and Area_GetLineElm below
  // finds them by this group name.
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  std::vector<double> rx{0, 3600}, ry{0, 2700};
  double area = 0, leng = 0;
  QString af, lf;
  // Coordinates are a thousand times the formula's unit: 3600 and 2700 appear as 3.60 and 2.70,
  // giving an area of 9.72 and a perimeter of 6.30 * 2 = 12.6.
  ASSERT_TRUE(Area_FormulaRect(nullptr, rx, ry, area, leng, af, lf));
  EXPECT_EQ(af, QStringLiteral("3.60*2.70"));
  EXPECT_DOUBLE_EQ(area, 9.72);
  EXPECT_EQ(lf, QStringLiteral("(3.60+2.70)*2"));
  EXPECT_DOUBLE_EQ(leng, 12.6);

  std::vector<int32_t> elms;
  ASSERT_TRUE(Area_DrawRect(plan, rx, ry, elms));
  ASSERT_EQ(elms.size(), 5u);
  // The list has one entry more than the lines drawn, and it holds 0. Code that walks the elements
  // has to leave it out, as the comparison with the first four entries does below.
  EXPECT_EQ(elms[4], 0);
  // clockwise from the top-left corner
  EXPECT_EQ(line(elms[0]), (std::array<double, 4>{0, 2700, 3600, 2700}));
  EXPECT_EQ(line(elms[1]), (std::array<double, 4>{3600, 2700, 3600, 0}));
  EXPECT_EQ(line(elms[2]), (std::array<double, 4>{3600, 0, 0, 0}));
  EXPECT_EQ(line(elms[3]), (std::array<double, 4>{0, 0, 0, 2700}));
  // User area 0 of each line holds its place in the outline, counted from 1. Formulas that follow
  // the element chain rely on this order.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plan.GetElmUserAreaInt(elms[i], 0), i + 1);
  std::vector<int32_t> order;
  short n = 0;
  ASSERT_TRUE(Area_GetLineElm(plan, QStringLiteral("_R1"), order, n));
  EXPECT_EQ(order, std::vector<int32_t>(elms.begin(), elms.begin() + 4));
  // the element chain gives the same area
  ASSERT_TRUE(Area_FormulaElm(nullptr, n, order, area, leng, af, lf));
  // From elements the area comes as one computed number instead of a product, and the perimeter
  // has one term per line, starting with the 3600 top edge.
  EXPECT_EQ(af, QStringLiteral("9.72"));
  EXPECT_EQ(lf, QStringLiteral("3.60+2.70+3.60+2.70"));
}

TEST_F(DrawTest, RectangleCornersInAnyOrder) {
  std::vector<double> rx{3600, 0}, ry{2700, 0};
  double area = 0, leng = 0;
  QString af, lf;
  ASSERT_TRUE(Area_FormulaRect(nullptr, rx, ry, area, leng, af, lf));
  EXPECT_EQ(af, QStringLiteral("3.60*2.70"));
  EXPECT_EQ(lf, QStringLiteral("(3.60+2.70)*2"));
  std::vector<double> sx{100, 0}, sy{50, 0};
  std::vector<int32_t> elms;
  // Area_DrawRect sorts the caller's own vectors into ascending order, so sx and sy no longer hold
  // the corners as given. Area_FormulaRect gets the same text from swapped corners.
  ASSERT_TRUE(Area_DrawRect(plan, sx, sy, elms));
  EXPECT_EQ(sx, (std::vector<double>{0, 100}));
  EXPECT_EQ(sy, (std::vector<double>{0, 50}));
  EXPECT_EQ(line(elms[0]), (std::array<double, 4>{0, 50, 100, 50}));
}

TEST_F(DrawTest, DegenerateFiguresAreRefused) {
  struct Case {
    // The three refusals are a figure under a tenth of a unit each way, one with no width and one
    // with no height. None of them may leave an element behind, which the count of 0 checks after
    // the loop.
    double x0, y0, x1, y1;
  } rects[] = {{0, 0, 0.04, 0.05}, {100, 0, 100, 500}, {0, 300, 800, 300}};
  for (const Case& c : rects) {
    std::vector<double> rx{c.x0, c.x1}, ry{c.y0, c.y1};
    std::vector<int32_t> elms;
    TraceCapture trace;
    EXPECT_FALSE(Area_DrawRect(plan, rx, ry, elms));
    EXPECT_TRUE(trace.contains({QStringLiteral("Area_DrawRect dRectX() dRectY() ArgFail")}));
  }
  EXPECT_EQ(plan.elementCount(), 0);

  std::vector<int32_t> elms;
  const std::vector<double> zeros(4, 0.0);
  EXPECT_FALSE(Area_DrawPoint(plan, zeros, zeros, 4, elms, {0, 0, 0, 0}));
  // one point away from the origin is enough
  EXPECT_TRUE(Area_DrawPoint(plan, {0, 1000, 0}, {0, 0, 0}, 3, elms, {0, 0, 0}));
  const int drawn = plan.elementCount();

  // an arc the control refuses (collinear points): beep, nothing left drawn
  TraceCapture trace;
  // The flags 1, 1 ask for an arc through (0,0), (1000,0) and (2000,0), which lie on one line. A
  // valid line from (0,1000) to (0,0) comes before it in the list, so the unchanged count shows
  // that a failure part way leaves no partial outline.
  EXPECT_FALSE(Area_DrawPoint(plan, {0, 0, 1000, 2000, 0}, {1000, 0, 0, 0, 1000}, 5, elms,
                              {0, 1, 1, 0, 0}));
  EXPECT_TRUE(trace.contains({QStringLiteral("Area_DrawPoint AddArc MethodFail")}));
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_EQ(plan.elementCount(), drawn);
}

TEST_F(DrawTest, ArcAndLineFromAPointList) {
  std::vector<int32_t> elms;
  // A pair of 1 flags makes an arc of that point and the next two: (0,0), (50,50), (100,0). The
  // last flagged 0 segment is the line back to (0,0), so four points give two elements, numbered 1
  // and 2.
  ASSERT_TRUE(Area_DrawPoint(plan, {0, 50, 100, 0}, {0, 50, 0, 0}, 4, elms, {1, 1, 0, 0}));
  ASSERT_EQ(elms.size(), 3u);  // highest index 2
  EXPECT_EQ(plan.DrawElement(elms[0]).Type(), 4);
  EXPECT_EQ(plan.DrawElement(elms[1]).Type(), 2);
  EXPECT_EQ(plan.GetElmUserAreaInt(elms[0], 0), 1);
  EXPECT_EQ(plan.GetElmUserAreaInt(elms[1], 0), 2);
  std::vector<double> sx{5, 0, 0}, sy{5, 0, 5};
  EXPECT_TRUE(Area_SortStartPoint(sx, sy, 3));
  EXPECT_EQ(sx, (std::vector<double>{5, 0, 0}));
}

TEST_F(DrawTest, PointFormulaTermsFollowTheDecimals) {
  // With both settings at 3, the area and the length terms show three decimals; the rectangle test
  // above gets two from the defaults.
  plan.SetUserAreaInt(332, 3);
  plan.SetUserAreaInt(336, 3);
  double area = 0, leng = 0;
  QString af, lf;
  // The first point is repeated at the end to close the square, so five points give four length
  // terms.
  ASSERT_TRUE(Area_FormulaPoint(nullptr, {0, 1000, 1000, 0, 0}, {0, 0, 1000, 1000, 0}, 5, area,
                                leng, af, lf));
  EXPECT_EQ(af, QStringLiteral("1.000"));
  EXPECT_EQ(lf, QStringLiteral("1.000+1.000+1.000+1.000"));
  EXPECT_DOUBLE_EQ(leng, 4.0);
}

TEST_F(DrawTest, ReferenceLinesUseCorrectedLengths) {
  const int32_t l = plan.AddLine(0, 0, 2500, 0);
  // The angles run from 350 through 0 to 10, so the length must be taken across the wrap: 2π *
  // 1000 * 20 / 360 is about 349, shown as 0.35.
  const int32_t a = plan.AddArc2(0, 0, 1000, 350, 10);  // sweep 20°
  const int32_t t = plan.AddString(1, 0, 0, QStringLiteral("x"));
  QString f;
  // The reference-line formula passes over what it can't measure: the 0, the number 999 that no
  // element has, and the text. Area_FormulaLeng differs and returns an empty string for the whole
  // list when it meets a text.
  ASSERT_TRUE(Area_FormlaRefLine(plan, {l, 0, 999, t}, 4, f));
  EXPECT_EQ(f, QStringLiteral("2.50"));
  // User area 2 of a line holds a corrected length that replaces the drawn one in reference
  // formulas, so 2500 shows as 2.48. The geometry stays as it was, and Area_GetLineLength still
  // gives 2500.
  plan.SetElmUserAreaDouble(l, 2, 2480);
  ASSERT_TRUE(Area_FormlaRefLine(plan, {l, a}, 2, f));
  EXPECT_EQ(f, QStringLiteral("2.48+0.35"));
  // the plain perimeter text ignores corrections and refuses other types
  EXPECT_EQ(Area_FormulaLeng(plan, {l, a}, 2), QStringLiteral("2.50+0.35"));
  EXPECT_EQ(Area_FormulaLeng(plan, {l, t}, 2), QString());
  EXPECT_NEAR(Area_GetArcLength(plan, a), 2 * kAreaPi * 1000 * 20 / 360, 1e-9);
  EXPECT_DOUBLE_EQ(Area_GetArcLengthByAngle(plan, 0, 0, 1000, 30, 10), 1);
  EXPECT_DOUBLE_EQ(Area_GetLineLength(l), 2500);
  double x, y;
  // The walk starts at (1000,0), the middle of the arc, not at one of its ends. Half the arc
  // length is 10 degrees, so it finishes at the 10 degree end.
  ASSERT_TRUE(Area_GetArcPointAtDist(plan, 1000, 0, a, Area_GetArcLength(plan, a) / 2, x, y));
  EXPECT_NEAR(x, 1000 * std::cos(10 * kAreaPi / 180), 1e-6);
  EXPECT_NEAR(y, 1000 * std::sin(10 * kAreaPi / 180), 1e-6);
}

TEST_F(DrawTest, HatchedRectangles) {
  // Each two entries are opposite corners of one rectangle: the first is (0,0) to (1000,1000), the
  // second (2000,0) to (3000,500). Three rectangles make 12 lines, 4 counted for each, and one
  // hatch apiece.
  std::vector<double> rx{0, 1000, 2000, 3000, 0, 500}, ry{0, 1000, 0, 500, 2000, 3000};
  std::vector<int32_t> elms, hatches;
  std::vector<short> counts;
  ASSERT_TRUE(Area_DrawRectHatch(plan, rx, ry, 3, 1, elms, counts, hatches));
  ASSERT_GE(elms.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_GT(elms[i], 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(counts[i], 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plan.DrawElement(hatches[i]).Type(), 15);

  std::vector<int32_t> pe, ph;
  ASSERT_TRUE(Area_DrawPointHatch(plan, {0, 50, 100, 0}, {5000, 5050, 5000, 5000}, 4, 1, pe, ph,
                                  {1, 1, 0, 0}));
  EXPECT_EQ(plan.DrawElement(ph[0]).Type(), 15);
  // Two points enclose no area, so there is nothing to hatch and the call fails.
  EXPECT_FALSE(Area_DrawPointHatch(plan, {0, 1}, {0, 1}, 2, 1, pe, ph, {0, 0}));

  // pattern "なし": the hatches exist but are hidden
  HatchStyle none = SystemArea(plan).hatchStyle(VMP_SYSTEM_HATCH_AREA);
  none.cName = QStringLiteral("なし");
  ASSERT_TRUE(SystemArea(plan).setHatchStyle(VMP_SYSTEM_HATCH_AREA, none));
  std::vector<double> qx{0, 1000, 2000, 3000, 0, 500}, qy{0, 1000, 0, 500, 2000, 3000};
  ASSERT_TRUE(Area_DrawRectHatch(plan, qx, qy, 3, 1, elms, counts, hatches));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(plan.DrawElement(hatches[i]).Type(), 15);
    EXPECT_FALSE(plan.DrawElement(hatches[i]).Visible());
  }

  // A pattern the pattern file lacks: the hatch stays shown (the view draws
  // its boundary) and the trace says which name was missing.
  HatchStyle missing = none;
  missing.cName = QStringLiteral("ZZ");
  ASSERT_TRUE(SystemArea(plan).setHatchStyle(VMP_SYSTEM_HATCH_AREA, missing));
  std::vector<double> mx{0, 1000}, my{0, 1000};
  // The capture is created just before the draw, so the expected message can only come from this
  // call.
  TraceCapture trace;
  ASSERT_TRUE(Area_DrawRectHatch(plan, mx, my, 1, 1, elms, counts, hatches));
  EXPECT_TRUE(plan.DrawElement(hatches[0]).Visible());
  EXPECT_TRUE(trace.contains({QStringLiteral("Area_ApplyHatchSetting ZZ NotInHatchFile")}));
}

}  // namespace
}  // namespace qdmx::test
