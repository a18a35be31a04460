// Room merge: a room inside another, overlapping rectangles, rooms that
// only touch, an arc side, rooms with items, and the pass over all rooms.
#include <cmath>

#include "core/cmd_manager.h"
#include "merge_fixture.h"
#include "rooms/commands/clsCmdCompAreaTest.h"

namespace qdmx::test {
namespace {

TEST_F(MergeTest, ARoomInsideTheOtherIsDeletedEitherWayRound) {
  // The larger room has to survive whichever way round the two are passed, so the choice depends
  // on the geometry and not on the argument order.
  for (bool outerFirst : {true, false}) {
    SCOPED_TRACE(outerFirst);
    reset();
    const QString a = rectRoom(0, 0, 4000, 3000, QStringLiteral("居間"));
    const QString b = rectRoom(1000, 1000, 2000, 2000, QStringLiteral("納戸"));
    const std::vector<cad::ElementRecord> outer = groupSnapshot(a);
    EXPECT_TRUE(outerFirst ? merge(a, b) : merge(b, a));
    EXPECT_FALSE(plan.groupExists(b));
    EXPECT_TRUE(groupSnapshot(b).empty());
    EXPECT_EQ(groupSnapshot(a), outer);  // outline, record, name and paint byte for byte
  }
}

TEST_F(MergeTest, RoomsSharingAWallAreLeftAlone) {
  const QString a = rectRoom(0, 0, 3000, 3000);
  // The rooms meet at x = 3000 and have no area in common. A shared wall is not an overlap, in
  // either order.
  const QString b = rectRoom(3000, 0, 6000, 3000);
  const std::vector<cad::ElementRecord> was = snapshot();
  EXPECT_FALSE(merge(a, b));
  EXPECT_FALSE(merge(b, a));
  // Compares whole records, so a merge that was tried and given up must also leave no trace in the
  // plan.
  EXPECT_EQ(snapshot(), was);
  EXPECT_EQ(plan.MaskedElements().Count(), plan.DrawElements().Count());  // no mask left set
}

TEST_F(MergeTest, OverlappingRectanglesBecomeOneRoomAroundBoth) {
  const QString a = rectRoom(0, 0, 4000, 3000, QStringLiteral("居間"));
  const QString b = rectRoom(2000, 1000, 6000, 4000, QStringLiteral("食堂"));
  // the survivor's hatch and paint stay as they are
  std::map<QString, std::vector<cad::ElementRecord>> decor;
  // Each room already has its paint, so the added hatch makes two decoration records per group.
  // Both sets are kept, because the test does not know yet which room will survive.
  for (const QString& g : {a, b}) {
    plan.SetCurrentGroup(g);
    plan.AddHatchPoly(5, {100, 200, 200, 100, 100}, {100, 100, 200, 200, 100});
    plan.SetCurrentGroup(QString());
    for (const cad::ElementRecord& r : groupSnapshot(g))
      if (r.type() == cad::ElmType::Paint || r.type() == cad::ElmType::Hatch) decor[g].push_back(r);
    ASSERT_EQ(decor[g].size(), 2u);
  }
  // Both records are read before the merge, since one of the two groups is gone afterwards.
  const RoomData recA = record(a), recB = record(b);
  ASSERT_TRUE(merge(a, b));
  ASSERT_EQ(roomCount(), 1);
  // Which of the two survives is left open. The checks below follow the survivor and compare it
  // with its own former record.
  const QString s = plan.groupExists(a) ? a : b;
  const QString gone = s == a ? b : a;
  EXPECT_FALSE(plan.groupExists(gone));
  const std::vector<int32_t> e = outline(s);
  ASSERT_EQ(e.size(), 8u);
  // The order numbers stored on the outline elements start at 1 and have no gaps, so the new
  // outline can be walked in sequence.
  for (size_t k = 0; k < e.size(); ++k) EXPECT_EQ(plan.GetElmUserAreaInt(e[k], kOutlineOrderOffset), int(k + 1));
  // Each room is 4000 * 3000 = 12e6 and the common part is 2000 * 2000 = 4e6, so 12e6 + 12e6 - 4e6
  // = 20e6. The record holds the same in metres, 20.00.
  EXPECT_DOUBLE_EQ(outlineArea(s), 20e6);
  const RoomData d = record(s), was = s == a ? recA : recB;
  EXPECT_EQ(d.cFormulaArea, QStringLiteral("20.00"));
  EXPECT_DOUBLE_EQ(d.dFloorArea, 20);
  // The stepped outline is as long as the box around it: 2 * (6 + 4) = 20.
  EXPECT_DOUBLE_EQ(d.dRoomLength, 20);
  EXPECT_EQ(d.nElmNum, 8);
  EXPECT_EQ(d.cRoomName, was.cRoomName);
  EXPECT_EQ(d.nRoomNo, was.nRoomNo);
  // one name text, at the middle of the new outline's box; no line but the outline
  int texts = 0, lines = 0;
  for (const cad::ElementRecord& r : groupSnapshot(s)) {
    if (r.type() == cad::ElmType::String) {
      ++texts;
      int n = 0;
      std::vector<double> x, y;
      QString t;
      plan.GetTextStringData(r.elmNo, n, 1, x, y, t);
      EXPECT_EQ(t, was.cRoomName);
      // The new outline spans 0 to 6000 by 0 to 4000, so its middle is (3000, 2000). The text left
      // from before the merge would sit elsewhere.
      EXPECT_DOUBLE_EQ(x[0], 3000);
      EXPECT_DOUBLE_EQ(y[0], 2000);
    }
    lines += r.type() == cad::ElmType::Line;
  }
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(lines, 8);
  std::vector<cad::ElementRecord> kept;
  for (const cad::ElementRecord& r : groupSnapshot(s))
    if (r.type() == cad::ElmType::Paint || r.type() == cad::ElmType::Hatch) kept.push_back(r);
  EXPECT_EQ(kept, decor[s]);
}

TEST_F(MergeTest, WallsInLineAndRoomsPokingThroughOneWall) {
  // with A (0,0)-(4000,3000): B's wall along part of A's, or B crossing one
  // wall of A only, merged from either room
  struct Case {
    // Areas with A = 12e6: in the first two cases B is 8e6 with 4e6 in common, giving 16e6. In the
    // other two B is 2e6 with 1e6 in common, giving 13e6. Walls in line are a case of their own
    // because they run along each other instead of crossing at a point.
    const char* what;
    double x0, y0, x1, y1;
    bool bFirst;
    double area;
  };
  const Case cases[] = {
      {"bottoms in line", 2000, 0, 6000, 2000, false, 16e6},
      {"tops in line", 2000, 1000, 6000, 3000, false, 16e6},
      {"through the top", 1000, 2000, 2000, 4000, false, 13e6},
      {"through the top, from the small room", 1000, 2000, 2000, 4000, true, 13e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    const QString a = rectRoom(0, 0, 4000, 3000);
    const QString b = rectRoom(c.x0, c.y0, c.x1, c.y1);
    ASSERT_TRUE(c.bFirst ? merge(b, a) : merge(a, b));
    ASSERT_EQ(roomCount(), 1);
    const QString s = plan.groupExists(a) ? a : b;
    EXPECT_DOUBLE_EQ(outlineArea(s), c.area);
    EXPECT_DOUBLE_EQ(record(s).dFloorArea, c.area / 1e6);
  }
}

TEST_F(MergeTest, AnArcSideIsCutAtTheCrossings) {
  // a room with a half-circle top; a tall room stands through the arc
  const QString a = drawnRoom(QStringLiteral("_R5"), {{0, 0, 4000, 0}, {4000, 0, 4000, 3000},
                                                    {2000, 3000, 2000, 0, 180}, {0, 3000, 0, 0}});
  // Its sides at x = 1000 and x = 3000 both meet the arc at y = 3000 + sqrt(2000² - 1000²), about
  // 4732, and its top at 6000 clears the arc.
  const QString b = rectRoom(1000, 1000, 3000, 6000);
  const std::vector<cad::ElementRecord> was = snapshot();
  // both crossings on one arc of the second room: no closed outline, nothing changes
  EXPECT_FALSE(merge(b, a));
  EXPECT_EQ(snapshot(), was);

  ASSERT_TRUE(merge(a, b));
  ASSERT_EQ(roomCount(), 1);
  const QString s = plan.groupExists(a) ? a : b;
  const std::vector<int32_t> e = outline(s);
  // Three straight walls of the first room, the two outer pieces of its arc, and two sides and the
  // top of the tall room make eight.
  ASSERT_EQ(e.size(), 8u);
  int arcs = 0;
  for (int32_t x : e) arcs += plan.DrawElement(x).Type() == 4;
  EXPECT_EQ(arcs, 2);
  // A's area, plus B's, less their common part under the arc
  const double r = 2000, half = 1000;
  // The common part is a rectangle 2000 wide from y = 1000 to 3000, plus the piece under the arc
  // between 1000 left and 1000 right of its centre. The last two terms are the integral of the
  // circle over that width.
  const double common = 2000.0 * 2000 + half * std::sqrt(r * r - half * half) + r * r * std::asin(half / r);
  const double expected = 4000.0 * 3000 + M_PI * r * r / 2 + 2000.0 * 5000 - common;
  // The curved area is compared within 1 out of about 20.46e6, as it is not an exact number like
  // the rectangles.
  EXPECT_NEAR(outlineArea(s), expected, 1);
  EXPECT_EQ(record(s).cFormulaArea, QString::number(expected / 1e6, 'f', 2));
}

TEST_F(MergeTest, CrossingsOnlyOnTheWallEndingAtTheFirstOutsideCorner) {
  // the first corner (0,3000) ends the top wall, the one wall the other room crosses
  const QString a = drawnRoom(QStringLiteral("_R5"), {{4000, 3000, 0, 3000}, {0, 3000, 0, 0},
                                                    {0, 0, 4000, 0}, {4000, 0, 4000, 3000}});
  // Stands through the top wall between x = 1000 and 2000 and crosses no other wall. The area is
  // 12e6 + 2e6 - 1e6 = 13e6, as in the same layout drawn from another first corner above.
  const QString b = rectRoom(1000, 2000, 2000, 4000);
  ASSERT_TRUE(merge(a, b));
  ASSERT_EQ(roomCount(), 1);
  const QString s = plan.groupExists(a) ? a : b;
  EXPECT_EQ(outline(s).size(), 8u);
  EXPECT_DOUBLE_EQ(outlineArea(s), 13e6);
  EXPECT_EQ(record(s).cFormulaArea, QStringLiteral("13.00"));
}

TEST_F(MergeTest, RoomsWithItemsAreNeverMerged) {
  const QString a = rectRoom(0, 0, 4000, 3000);
  const QString b = rectRoom(2000, 1000, 6000, 4000);
  const QString inner = rectRoom(500, 500, 1000, 1000);
  Com_SetLayer(plan, QStringLiteral("Area"));
  // An item belongs to a room through its group name, the room's name plus a suffix. Room b has no
  // items itself but is refused too, in both orders, because its partner has one.
  for (const QString& item : {a + QStringLiteral("_A1"), inner + QStringLiteral("_D1")}) {
    plan.SetCurrentGroup(item);
    plan.AddLine(100, 100, 200, 200);
    plan.SetCurrentGroup(QString());
  }
  const std::vector<cad::ElementRecord> was = snapshot();
  EXPECT_FALSE(merge(a, b));
  EXPECT_FALSE(merge(b, a));
  EXPECT_FALSE(merge(a, inner));  // the inner room has a depth
  // A room paired with itself, or with an empty name, is refused as well.
  EXPECT_FALSE(merge(a, a));
  EXPECT_FALSE(merge(a, QString()));
  EXPECT_EQ(snapshot(), was);
}

TEST_F(MergeTest, ThePassMergesUntilNothingOverlaps) {
  rectRoom(0, 0, 4000, 3000);
  rectRoom(2000, 1000, 6000, 4000);
  // Stands clear of the other two, so two rooms remain after the pass.
  rectRoom(8000, 0, 9000, 1000);
  clsCmdCompAreaTest pass;
  EXPECT_TRUE(pass.Execute(nullptr));
  EXPECT_EQ(roomCount(), 2);

  reset();
  rectRoom(0, 0, 3000, 3000);
  rectRoom(3000, 0, 6000, 3000);
  const std::vector<cad::ElementRecord> was = snapshot();
  // The pass returns true even when it merges nothing, so the snapshot below is what shows that
  // the plan was left alone.
  EXPECT_TRUE(pass.Execute(nullptr));
  EXPECT_EQ(snapshot(), was);
}

TEST_F(MergeTest, ThreeOverlappingRoomsBecomeOne) {
  rectRoom(0, 0, 4000, 3000);
  rectRoom(2000, 1000, 6000, 4000);
  // Overlaps only the second room, by 1000 * 1000. It does not meet the first, so all three become
  // one only if the pass also tests rooms that are themselves the result of a merge.
  rectRoom(5000, 3000, 7000, 6000);
  clsCmdCompAreaTest pass;
  EXPECT_TRUE(pass.Execute(nullptr));
  ASSERT_EQ(roomCount(), 1);
  // The first pair gives 20e6, the third room adds 2000 * 3000 = 6e6, and the common 1e6 counts
  // once: 25e6.
  EXPECT_DOUBLE_EQ(outlineArea(Area_GetRoomGroupNames(plan).first()), 20e6 + 6e6 - 1e6);
}

TEST_F(MergeTest, NoCommandCodeStartsThePass) {
  rectRoom(0, 0, 4000, 3000);
  rectRoom(2000, 1000, 6000, 4000);
  // The two rooms do overlap, so a code that started the pass would change this snapshot.
  const std::vector<cad::ElementRecord> was = snapshot();
  for (short code : {0, 7}) Cmd_Execute(code);
  EXPECT_EQ(snapshot(), was);
}

}  // namespace
}  // namespace qdmx::test
