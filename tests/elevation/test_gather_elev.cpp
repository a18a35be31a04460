// Take-off items in the development view: the room's strips drawn in CB at
// the entry, one plan item's strips drawn at once, and the plan twin of an
// item measured in CB.
#include <QStringList>

#include "dev_view_fixture.h"
#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "elevation/tor_dev_view.h"
#include "elevation/tor_gather_elev.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "takeoff/gather_engine.h"

namespace qdmx::test {
namespace {

constexpr int kLine = 2, kArc = 4, kHatch = 15;

// Closed five-point rectangles, one per (x0, x1, y0, y1).
struct Rect {
  // x runs along the unrolled strip of the room's walls and y is the height above the floor.
  double x0, x1, y0, y1;
};
// Builds a record whose outline holds five points for each rectangle: upper left, lower left,
// lower right, upper right and upper left again. Two rectangles give nPCnt 10 and an empty list
// gives 0. Passing 0 for bRect keeps the points but marks them as not being rectangles.
GatherData item(const char* part, const std::vector<Rect>& rects, int16_t bRect = 1) {
  GatherData d;
  d.cPartsCode = QString::fromLatin1(part);
  d.cFinishCode = QStringLiteral("0201");
  d.bRect = bRect;
  d.cAreaFormula = QStringLiteral("1.00*0.06");
  for (const Rect& r : rects) {
    const double xs[5] = {r.x0, r.x0, r.x1, r.x1, r.x0}, ys[5] = {r.y1, r.y0, r.y0, r.y1, r.y1};
    for (int i = 0; i < 5; ++i) {
      d.dPolyX.push_back(xs[i]);
      d.dPolyY.push_back(ys[i]);
    }
  }
  d.nPCnt = static_cast<int16_t>(d.dPolyX.size());
  return d;
}

// Sets up items on both sides of the link between plan and development view. planItem stores one
// in the plan for the code that draws strips in CB, and stripItem stores one in CB for the code
// that makes its plan twin. The other helpers read back what was drawn.
class GatherElev : public DevViewTest {
 protected:
  void SetUp() override {
    DevViewTest::SetUp();
    QStringList lines;
    ASSERT_TRUE(readCp932Lines(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/ZABMst.Dat"), &lines));
    ctx().FinishMaster = lines;
    // Without this the calls through Gather_Hooks() in the tests below would not reach the
    // elevation functions.
    Tor_InstallGatherHooks();
  }

  // A take-off item of the plan: one line on the layer and the record.
  void planItem(const QString& g, const QString& layer, const GatherData& d) {
    // The line comes first because it creates the group whose element then takes the record.
    child(g, layer, 0, -100, 100, -100);
    ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(g), d));
  }

  // An item as the elevation take-off stores it in CB: hatched rectangles
  // on "Area", numbered, with the record.
  void stripItem(const QString& g, const GatherData& d, short kind = kPartWall) {
    // The attributes are pushed and the current group is cleared again at the end, so that a test
    // can check what the code under test leaves behind.
    cb.PushAttr();
    Com_SetLayer(cb, QStringLiteral("Area"));
    cb.SetCurrentGroup(g);
    std::vector<double> px = d.dPolyX, py = d.dPolyY, rx, ry;
    // One zero point follows the real ones, while nPCnt still passes the real count only.
    px.push_back(0);
    py.push_back(0);
    int n = 0;
    ASSERT_TRUE(Com_ConvPointRect(px, py, d.nPCnt, rx, ry, n));
    std::vector<int32_t> elms, hatches;
    std::vector<short> counts;
    ASSERT_TRUE(Area_DrawRectHatch(cb, rx, ry, static_cast<short>(n), kind, elms, counts, hatches));
    cb.SetCurrentGroup(QString());
    cb.PopAttr();
    ASSERT_TRUE(IO_SetLineElmDataRectAry(cb, elms, std::vector<int>(counts.begin(), counts.begin() + n), n));
    ASSERT_TRUE(IO_SetGatherData(cb, cb.groupElementNo(g), d));
  }

  // The line pieces (x1, y1, x2, y2) of a plan group, in member order.
  std::vector<std::vector<double>> pieces(const QString& g) {
    // Arcs are skipped, and the coordinates are rounded to whole units so that they can be
    // compared for equality with the expected numbers.
    std::vector<std::vector<double>> out;
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i) {
      if (m.Item(i).Type() != kLine) continue;
      double a = 0, b = 0, c = 0, d = 0;
      plan.GetLineData(m.ElmNo(i), a, b, c, d);
      out.push_back({std::round(a), std::round(b), std::round(c), std::round(d)});
    }
    return out;
  }
  // Collects the number kept in the first user area slot of each element of one type. The result
  // is sorted, so the order of drawing does not matter.
  std::vector<int> numbers(cad::CadControl& v, const QString& g, int type) {
    std::vector<int> out;
    const cad::ElementList m = v.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == type) out.push_back(v.GetElmUserAreaInt(m.ElmNo(i), 0));
    std::sort(out.begin(), out.end());
    return out;
  }
  // The line colour a category gives on a view.
  int colourOf(cad::CadControl& v, short kind) {
    // Sets the category only between push and pop, so that asking for a colour does not change the
    // view's own attributes.
    v.PushAttr();
    Com_SetElmAttr(v, kind);
    const int c = v.LineColor();
    v.PopAttr();
    return c;
  }
  // Copies the user area byte by byte, which lets a test compare two records completely and not
  // just field by field.
  QByteArray userArea(cad::CadControl& v, int32_t e) {
    QByteArray out;
    for (int i = 0; i < v.GetElmUserAreaSize(e); ++i)
      out.append(static_cast<char>(v.GetElmUserAreaInt(e, i) & 0xff));
    return out;
  }
};

TEST_F(GatherElev, EntryDrawsTheRoomsRectangleItemsOnly) {
  // The names _R1, _R12 and _R120 are prefixes of one another, so a lookup that compares only the
  // start of a name would draw items of the wrong room.
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  rect(QStringLiteral("_R1"), 5000, 0, 7000, 2000);
  planItem(QStringLiteral("_R12_L3"), QStringLiteral("Leng"), item("02", {{0, 4000, 0, 60}, {4000, 7000, 0, 60}}));
  planItem(QStringLiteral("_R1_L3"), QStringLiteral("Leng"), item("02", {{0, 2000, 0, 60}}));
  planItem(QStringLiteral("_R12_L4"), QStringLiteral("Leng"), item("02", {}));
  planItem(QStringLiteral("_R12_L5"), QStringLiteral("Leng"), item("02", {{0, 4000, 0, 60}}, 0));
  planItem(QStringLiteral("_R12_A6"), QStringLiteral("Area"), item("03", {{7000, 9000, 2000, 2400}}));
  planItem(QStringLiteral("_R120_L1"), QStringLiteral("Leng"), item("02", {{0, 100, 0, 60}}));

  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  EXPECT_TRUE(cb.groupExists(QStringLiteral("_R12_L3")));
  EXPECT_TRUE(cb.groupExists(QStringLiteral("_R12_A6")));
  for (const char* g : {"_R1_L3", "_R12_L4", "_R12_L5", "_R120_L1"})
    EXPECT_FALSE(cb.groupExists(QString::fromLatin1(g))) << g;

  // Four numbered lines and a hatch per rectangle, on "Area", with the record.
  EXPECT_EQ(numbers(cb, QStringLiteral("_R12_L3"), kLine), (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 104}));
  EXPECT_EQ(numbers(cb, QStringLiteral("_R12_L3"), kHatch).size(), 2u);
  const cad::ElementList m = cb.GroupElements(QStringLiteral("_R12_L3"));
  EXPECT_EQ(m.Item(0).Layer(), Com_GetLayerNo(cb, QStringLiteral("Area")));
  GatherData stored;
  ASSERT_TRUE(IO_GetGatherData(cb, cb.groupElementNo(QStringLiteral("_R12_L3")), stored));
  EXPECT_EQ(stored.nPCnt, 10);
  EXPECT_EQ(stored.dPolyX, item("02", {{0, 4000, 0, 60}, {4000, 7000, 0, 60}}).dPolyX);

  // Area items take the beam look, length items their part's (skirting).
  ASSERT_NE(colourOf(cb, kPartBeam), colourOf(cb, kPartSkirting));
  EXPECT_EQ(m.Item(0).Color(), colourOf(cb, kPartSkirting));
  EXPECT_EQ(cb.GroupElements(QStringLiteral("_R12_A6")).Item(0).Color(), colourOf(cb, kPartBeam));

  // The plan's element mask is gone.
  EXPECT_EQ(plan.MaskedElements().Count(), plan.DrawElements().Count());
  EXPECT_TRUE(cb.GetCurrentGroup().isEmpty());
}

TEST_F(GatherElev, DrawElevGatherHatchDrawsOneItemAndReplacesItsStrip) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  // The item is added after the mode change, so the entry has not drawn it and the strip below
  // comes from the single call.
  planItem(QStringLiteral("_R12_L7"), QStringLiteral("Leng"), item("02", {{0, 4000, 0, 60}}));
  // 33 is an arbitrary height that shows whether the call restores the attributes it changes while
  // drawing.
  cb.SetTextHeight(33);
  ASSERT_TRUE(Gather_Hooks().Tor_DrawElevGatherHatch(QStringLiteral("_R12_L7"), kPartSkirting));
  EXPECT_EQ(numbers(cb, QStringLiteral("_R12_L7"), kLine), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(cb.TextHeight(), 33);
  EXPECT_TRUE(cb.GetCurrentGroup().isEmpty());

  // A continued item: its record now holds two pieces; CB shows each once.
  ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R12_L7")),
                               item("02", {{0, 4000, 0, 60}, {4000, 7000, 0, 60}})));
  ASSERT_TRUE(Tor_DrawElevGatherHatch(QStringLiteral("_R12_L7"), kPartSkirting));
  // If the old strip were not deleted first, the numbers 1 to 4 would turn up twice here.
  EXPECT_EQ(numbers(cb, QStringLiteral("_R12_L7"), kLine), (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 104}));
  EXPECT_EQ(numbers(cb, QStringLiteral("_R12_L7"), kHatch).size(), 2u);
  GatherData stored;
  ASSERT_TRUE(IO_GetGatherData(cb, cb.groupElementNo(QStringLiteral("_R12_L7")), stored));
  EXPECT_EQ(stored.nPCnt, 10);

  // Nothing to draw: no rectangles, not rectangles, no such item.
  planItem(QStringLiteral("_R12_L8"), QStringLiteral("Leng"), item("02", {}));
  planItem(QStringLiteral("_R12_L9"), QStringLiteral("Leng"), item("02", {{0, 4000, 0, 60}}, 0));
  for (const char* g : {"_R12_L8", "_R12_L9", "_R12_L99", ""}) {
    EXPECT_FALSE(Tor_DrawElevGatherHatch(QString::fromLatin1(g), kPartSkirting)) << g;
    EXPECT_FALSE(cb.groupExists(QString::fromLatin1(g))) << g;
    EXPECT_TRUE(cb.GetCurrentGroup().isEmpty());
  }
}

TEST_F(GatherElev, PlanTwinFollowsTheWallsUnderEachRectangle) {
  // Walls: 1 (0,0)-(4000,0), 2 (4000,0)-(4000,3000), 3 (4000,3000)-(0,3000),
  // 4 (0,3000)-(0,0); strip boundaries 0, 4000, 7000, 11000, 14000.
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  struct Case {
    const char* what;
    std::vector<Rect> rects;
    std::vector<std::vector<double>> pieces;
  } cases[] = {
      {"within wall 2", {{5000, 6000, 0, 2400}}, {{4000, 1000, 4000, 2000}}},
      {"middle of wall 2 to middle of wall 4",
       {{5500, 12500, 0, 2400}},
       {{4000, 1500, 4000, 3000}, {4000, 3000, 0, 3000}, {0, 3000, 0, 1500}}},
      {"left edge on the boundary of walls 2 and 3", {{7000, 8000, 0, 2400}}, {{4000, 3000, 3000, 3000}}},
      {"a sliver of wall 2 shorter than 0.1", {{6999.95, 8000, 0, 2400}}, {{4000, 3000, 3000, 3000}}},
      {"right edge on the boundary of walls 2 and 3", {{6000, 7000, 0, 2400}}, {{4000, 2000, 4000, 3000}}},
      {"beyond the strip's end", {{13000, 15000, 0, 2400}}, {{0, 1000, 0, 0}}},
      {"before the strip's start", {{-500, 1000, 0, 2400}}, {{0, 0, 1000, 0}}},
      {"three rectangles",
       {{1000, 2000, 0, 60}, {5000, 6000, 0, 60}, {8000, 9000, 0, 60}},
       {{1000, 0, 2000, 0}, {4000, 1000, 4000, 2000}, {3000, 3000, 2000, 3000}}},
  };
  // Counting up from 20 gives each case a group of its own, so no twin is mixed with that of an
  // earlier case.
  int n = 20;
  for (const Case& c : cases) {
    const QString g = QStringLiteral("_R12_L%1").arg(++n);
    stripItem(g, item("03", c.rects));
    plan.SetTextHeight(33);
    ASSERT_TRUE(Gather_Hooks().Tor_AddGatherPrev(&vert, g, QStringLiteral("_R12"))) << c.what;
    std::vector<std::vector<double>> got = pieces(g);
    std::vector<std::vector<double>> want = c.pieces;
    // Both lists are sorted because the order in which the pieces are drawn is not part of the
    // rule.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what;
    const cad::ElementList m = plan.GroupElements(g);
    ASSERT_GT(m.Count(), 0) << c.what;
    EXPECT_EQ(m.Item(0).Layer(), Com_GetLayerNo(plan, QStringLiteral("Leng"))) << c.what;
    EXPECT_EQ(m.Item(0).Color(), colourOf(plan, kPartWall)) << c.what;
    // The same record bytes on both group elements.
    EXPECT_EQ(userArea(plan, plan.groupElementNo(g)), userArea(cb, cb.groupElementNo(g))) << c.what;
    EXPECT_TRUE(plan.GetCurrentGroup().isEmpty()) << c.what;
    EXPECT_DOUBLE_EQ(plan.TextHeight(), 33) << c.what;
  }
}

TEST_F(GatherElev, PlanTwinIsMadeAfreshForAContinuedItem) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  const QString g = QStringLiteral("_R12_L5");
  stripItem(g, item("03", {{5000, 6000, 0, 2400}}));
  ASSERT_TRUE(Tor_AddGatherPrev(&vert, g, QStringLiteral("_R12")));
  Com_DeleteGroup(cb, g);
  stripItem(g, item("03", {{5000, 6000, 0, 2400}, {8000, 9000, 0, 2400}}));
  ASSERT_TRUE(Tor_AddGatherPrev(&vert, g, QStringLiteral("_R12")));
  // The first twin had one piece. Adding to it instead of building it afresh would give three
  // pieces here.
  EXPECT_EQ(pieces(g).size(), 2u);
  EXPECT_EQ(userArea(plan, plan.groupElementNo(g)), userArea(cb, cb.groupElementNo(g)));
  // A later piece that fails takes the earlier pieces' twin with it, as the
  // take-off then drops the whole item.
  Com_DeleteGroup(cb, g);
  stripItem(g, item("03", {{5000, 6000, 0, 2400}, {14000, 15000, 0, 2400}}));
  // The second rectangle starts where the strip ends and gives no piece. The call still succeeds,
  // because the first rectangle gives one.
  ASSERT_TRUE(Tor_AddGatherPrev(&vert, g, QStringLiteral("_R12")));
  EXPECT_EQ(pieces(g).size(), 1u);
  // The failure is forced by an unknown room while the twin of the call before is still in the
  // plan, and that old group must go as well.
  EXPECT_FALSE(Tor_AddGatherPrev(&vert, g, QStringLiteral("_R77")));
  EXPECT_FALSE(plan.groupExists(g));
}

TEST_F(GatherElev, ArcWallContributesTheWholeArc) {
  // Wall 1 a line, wall 2 a half circle bulging to x = 5000, walls 3 and 4 lines.
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.SetCurrentGroup(QStringLiteral("_R20"));
  // The walls are listed in the order in which they run round the room, and that order gives their
  // places in the strip. The arc leads from (4000, 0) to (4000, 2000).
  std::vector<int32_t> e = {plan.AddLine(0, 0, 4000, 0), plan.AddArc2(4000, 1000, 1000, 270, 90),
                            plan.AddLine(4000, 2000, 0, 2000), plan.AddLine(0, 2000, 0, 0)};
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  IO_SetLineElmData(plan, e, 4);
  RoomData d;
  d.dCeilingHeight = 2400;
  ASSERT_TRUE(IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_R20")), d));
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R20")));
  ASSERT_EQ(vert.dWall.size(), 5u);
  // The limits of the arc are read from the view, so the test does not depend on how long the arc
  // comes out in the strip.
  const double a0 = vert.dWall[1], a1 = vert.dWall[2];
  // Only 100 of the arc's stretch is covered, and yet the twin gets the full half circle: an arc
  // is not cut the way a line is.
  stripItem(QStringLiteral("_R20_L1"), item("03", {{a0 + 100, a0 + 200, 0, 2400}}));
  ASSERT_TRUE(Tor_AddGatherPrev(&vert, QStringLiteral("_R20_L1"), QStringLiteral("_R20")));
  EXPECT_EQ(countType(plan, QStringLiteral("_R20_L1"), kArc), 1);
  EXPECT_TRUE(pieces(QStringLiteral("_R20_L1")).empty());
  // From the middle of wall 1 over the arc to the middle of wall 3.
  stripItem(QStringLiteral("_R20_L2"), item("03", {{2000, a1 + 2000, 0, 2400}}));
  ASSERT_TRUE(Tor_AddGatherPrev(&vert, QStringLiteral("_R20_L2"), QStringLiteral("_R20")));
  EXPECT_EQ(countType(plan, QStringLiteral("_R20_L2"), kArc), 1);
  EXPECT_EQ(pieces(QStringLiteral("_R20_L2")),
            (std::vector<std::vector<double>>{{2000, 0, 4000, 0}, {4000, 2000, 2000, 2000}}));
}

TEST_F(GatherElev, FailedTwinLeavesNoPlanGroup) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  // The mode is set to 1 beforehand so that the checks below can show that a failing call leaves
  // it at that value.
  Gather_SetElvMode(1);
  {
    // Wholly beyond the strip's end: no piece on any wall.
    stripItem(QStringLiteral("_R12_L2"), item("03", {{14000, 15000, 0, 2400}}));
    plan.SetTextHeight(33);
    TraceCapture trace;
    EXPECT_FALSE(Tor_AddGatherPrev(&vert, QStringLiteral("_R12_L2"), QStringLiteral("_R12")));
    EXPECT_TRUE(trace.contains({QStringLiteral("Tor_AddGatherPrev elmView Is Nothing")}));
    EXPECT_FALSE(plan.groupExists(QStringLiteral("_R12_L2")));
    EXPECT_TRUE(plan.GetCurrentGroup().isEmpty());
    EXPECT_DOUBLE_EQ(plan.TextHeight(), 33);
    EXPECT_EQ(Gather_GetElvMode(), 1);
  }
  struct Case {
    const char* item;
    const char* room;
    const char* trace;
  } cases[] = {
      {"", "_R12", "Tor_AddGatherPrev cGroup ArgFail"},
      {"_R12_L77", "_R12", "Tor_AddGatherPrev elmGroupAry Is Nothing"},
      {"_R12_L2", "_R77", "Tor_AddGatherPrev elmGroupAry Is Nothing"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps a trace line of the case before from satisfying this
    // check.
    TraceCapture trace;
    EXPECT_FALSE(Tor_AddGatherPrev(&vert, QString::fromLatin1(c.item), QString::fromLatin1(c.room))) << c.item;
    EXPECT_TRUE(trace.contains({QString::fromLatin1(c.trace)})) << c.item;
    EXPECT_EQ(Gather_GetElvMode(), 1);
  }
}

}  // namespace
}  // namespace qdmx::test
