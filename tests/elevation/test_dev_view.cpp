/*
 * Checks what entering the development view of a room does to the two drawings and to the form
 * state held in vert. Rooms, take-off items and fittings are drawn into plan, Tor_ModeChange
 * unrolls the named room's outline into cb as a strip of walls, and the tests then read back
 * visibility, labels, records and element counts. Entry also hides items of other rooms in plan
 * and numbers the walls there, so several tests check that this is undone or kept out of a saved
 * file. The view flag and vert are shared state: an entry is refused while a room is already
 * shown, so a test entering twice must reset the flag.
 */
#include <QStringList>
#include <QTemporaryDir>

#include "dev_view_fixture.h"
#include "core/tor_services.h"
#include "elevation/tor_dev_save.h"
#include "elevation/tor_dev_view.h"
#include "elevation/tor_fits_elev.h"
#include "platform/trace.h"
#include "rooms/area_outline.h"

namespace qdmx::test {
namespace {

class DevView : public DevViewTest {
 protected:
  // Returns just the text of a dimension element of cb. GetDimData also hands back the kind and
  // two point lists, which need somewhere to go but are dropped here.
  QString dimText(int32_t e) {
    int kind = 0, na = 0, nb = 0;
    std::vector<double> xa, ya, xb, yb;
    QString text;
    cb.GetDimData(e, kind, na, 4, xa, ya, nb, 4, xb, yb, text);
    return text;
  }
};

TEST_F(DevView, RoomListEntryUnrollsTheRoomAndHidesOtherRooms) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  rect(QStringLiteral("_R1"), 5000, 0, 7000, 2000);
  // Three items that differ only in their group name. The one under _R1 belongs to another room
  // and must vanish on entry; the name without a leading underscore and the item in no group
  // belong to no room the list knows, and stay visible.
  const int32_t other = child(QStringLiteral("_R1_L2"), QStringLiteral("Leng"), 5000, 0, 7000, 0);
  const int32_t foreign = child(QStringLiteral("X_R12"), QStringLiteral("Leng"), 0, -200, 1000, -200);
  const int32_t free = child(QString(), QStringLiteral("Leng"), 0, -400, 1000, -400);
  plan.SetViewArea(-100, -100, 9000, 5000);

  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  EXPECT_EQ(GetDevViewFlag(), 1);
  EXPECT_FALSE(plan.DrawElement(other).Visible());
  EXPECT_TRUE(plan.DrawElement(foreign).Visible());
  EXPECT_TRUE(plan.DrawElement(free).Visible());
  EXPECT_EQ(vert.viewMode, 1);
  EXPECT_EQ(vert.spread, 1);
  EXPECT_EQ(main.captions[100], QStringLiteral("全体画面表示"));
  EXPECT_EQ(Tor_GetViewMode(), -1);

  // Wall table and labels: order numbers outside the room.
  EXPECT_EQ(vert.cGroup, QStringLiteral("_R12"));
  // Running wall positions along the strip, starting at 0: the 4000 by 3000 room gives 4000, then
  // 4000+3000=7000, 7000+4000=11000 and 11000+3000=14000. Four walls therefore need five entries,
  // and nCnt counts walls, not entries.
  EXPECT_EQ(vert.dWall, (std::vector<double>{0, 4000, 7000, 11000, 14000}));
  EXPECT_EQ(vert.nCnt, 4);
  EXPECT_DOUBLE_EQ(vert.dHeight, 2400);
  const std::vector<int32_t> lab = labels(plan, QStringLiteral("_R12"));
  ASSERT_EQ(lab.size(), 4u);
  // Labels must come back in wall order, numbered from 1 in user area 0. The centre of a label's
  // box is what is tested against the outline, and 0 from Area_IsInArea means outside the room.
  for (size_t i = 0; i < lab.size(); ++i) {
    EXPECT_EQ(plan.GetElmUserAreaInt(lab[i], 0), static_cast<int>(i) + 1);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    plan.GetArea(lab[i], x0, y0, x1, y1);
    EXPECT_EQ(Area_IsInArea(plan, QStringLiteral("_R12"), (x0 + x1) / 2, (y0 + y1) / 2), 0) << i;
  }

  // Strip: the left line, three per wall, a number and a dimension per wall.
  EXPECT_EQ(countType(cb, QStringLiteral("_R12"), 2), 13);
  EXPECT_EQ(countType(cb, QStringLiteral("_R12"), 11), 4);
  EXPECT_EQ(countType(cb, QStringLiteral("_R12"), 9), 4);
  RoomData stored;
  // The room record is stored in the strip under the same group name, so code working on cb finds
  // the ceiling height without going back to plan.
  ASSERT_TRUE(IO_GetRoomData(cb, cb.groupElementNo(QStringLiteral("_R12")), stored));
  EXPECT_DOUBLE_EQ(stored.dCeilingHeight, 2400);

  // Shown already: a second entry would save the hidden state over the first.
  EXPECT_FALSE(Tor_ModeChange(QStringLiteral("_R1")));

  // Removing the labels is separate from showing the hidden items again. A second removal finds
  // nothing, returns False and leaves a trace, while Tor_SetRoomVisible still works afterwards.
  EXPECT_TRUE(Tor_DeleteWallNum());
  EXPECT_TRUE(labels(plan, QStringLiteral("_R12")).empty());
  TraceCapture trace;
  EXPECT_FALSE(Tor_DeleteWallNum());
  EXPECT_TRUE(trace.contains({QStringLiteral("Tor_DeleteWallNum NotDeleted")}));
  EXPECT_TRUE(Tor_SetRoomVisible());
  EXPECT_TRUE(allVisible());
}

// Names are split at the underscores. "_R12" gives an empty part and "R12", which is enough, while
// "" and "R12" give a single part and must be refused before the view flag is set.
TEST_F(DevView, NamesOfFewerThanTwoPartsAreRefused) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  for (const char* name : {"", "R12"}) EXPECT_FALSE(Tor_ModeChange(QString::fromLatin1(name))) << name;
  EXPECT_EQ(GetDevViewFlag(), 0);
}

// Table of which groups disappear when _R12 is entered. Parts are counted from the empty one
// before the first underscore, so _R13_L1_R12_L3_F5 has R13 as second part and R12 as fourth. The
// room list looks at the second part alone, with case, and only for names beginning with an
// underscore; the command also accepts the fourth part, ignores case and does not need the
// underscore.
TEST_F(DevView, HidingRulesOfTheTwoEntries) {
  struct Case {
    const char* group;
    DevEntry path;
    bool hidden;
  } cases[] = {
      {"_R1_L2", DevEntry::RoomList, true},            // second parts compared whole
      {"X_R12", DevEntry::RoomList, false},            // does not begin with "_"
      {"_r12_L1", DevEntry::RoomList, true},           // case counts here
      {"_R13_L1_R12_L3_F5", DevEntry::RoomList, true},
      {"", DevEntry::RoomList, false},
      {"_R1_L2", DevEntry::Command, true},
      {"_R13_L1_R12_L3_F5", DevEntry::Command, false},  // fourth part names the room
      {"_R12_L3_R13_L1_F5", DevEntry::Command, false},
      {"_R13_L1_R14_L3_F5", DevEntry::Command, true},
      {"_r12_L1", DevEntry::Command, false},            // case ignored
      {"X_R12", DevEntry::Command, false},
      {"X_R1", DevEntry::Command, true},                // need not begin with "_"
      {"NoUnderscore", DevEntry::Command, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tor_HidesGroup(QString::fromLatin1(c.group), QStringLiteral("_R12"), c.path), c.hidden)
        << c.group << " " << static_cast<int>(c.path);
}

// A room without a ceiling height still needs a strip with some height, so 0 becomes 3000. The
// replaced value must reach the form, the record stored in cb and the drawn geometry alike, or
// later work on the strip would use differing heights.
TEST_F(DevView, CeilingHeightZeroIsDevelopedThreeMetresHigh) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000, 0);
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  EXPECT_DOUBLE_EQ(vert.dHeight, 3000);
  RoomData stored;
  ASSERT_TRUE(IO_GetRoomData(cb, cb.groupElementNo(QStringLiteral("_R12")), stored));
  EXPECT_DOUBLE_EQ(stored.dCeilingHeight, 3000);
  double box[4] = {0, 0, 0, 0};
  Com_GetElmArea(cb, box);
  EXPECT_DOUBLE_EQ(box[3], 3000);
}

TEST_F(DevView, DimensionTextsRoundTheWallLengthToTheLengthDecimals) {
  // A wall of 456.7 mm: 460 with two decimals, 0 with none.
  struct Case {
    short decimals;
    const char* text;
  } cases[] = {{2, "460"}, {0, "0"}};
  // Lengths are rounded in metres and shown in millimetres: 456.7 is 0.4567 m, which is 0.46 m and
  // so 460 with two decimals, but 0 m with none. Both drawings are emptied and set up anew for
  // each case, the decimals are set after that so that they survive it, and the flag goes back to
  // 0 because a second entry would otherwise be refused.
  for (const Case& c : cases) {
    plan.Clear();
    cb.Clear();
    SetUp();
    plan.SetUserAreaInt(VMP_SYSTEM_DEC_LENG, c.decimals);
    SetDevViewFlag(0);
    room(QStringLiteral("_R5"), {{0, 0}, {456.7, 0}, {456.7, 3000}, {0, 3000}});
    ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R5")));
    const cad::ElementList m = cb.GroupElements(QStringLiteral("_R5"));
    QString first;
    // Takes the first dimension that carries a text. The room's other wall length is 3000, so a
    // text taken from a wrong wall could not match either expected value.
    for (int i = 0; i < m.Count() && first.isEmpty(); ++i)
      if (m.Item(i).Type() == 9) first = dimText(m.ElmNo(i));
    EXPECT_EQ(first, QString::fromLatin1(c.text)) << c.decimals;
  }
}

TEST_F(DevView, LabelsStandOutsideForEitherDirectionAndAnUnsetScale) {
  // Clockwise outline, and a drawing whose scale was never set.
  SystemArea(plan).setScale(0);
  // The points run right along the top and then down, which is clockwise, so a label offset to a
  // fixed side of the wall direction would land inside the room.
  room(QStringLiteral("_R7"), {{0, 3000}, {4000, 3000}, {4000, 0}, {0, 0}});
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R7")));
  const std::vector<int32_t> lab = labels(plan, QStringLiteral("_R7"));
  ASSERT_EQ(lab.size(), 4u);
  for (int32_t e : lab) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    plan.GetArea(e, x0, y0, x1, y1);
    EXPECT_EQ(Area_IsInArea(plan, QStringLiteral("_R7"), (x0 + x1) / 2, (y0 + y1) / 2), 0);
    EXPECT_LT(x1 - x0 + y1 - y0, 1000);  // 7 mm from the wall, not at infinity
  }
}

TEST_F(DevView, ArcWallIsMeasuredOverTheTurnOfTheAngle) {
  // An outline of a line and an arc whose end angle is below its start angle.
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.SetCurrentGroup(QStringLiteral("_R3"));
  const int32_t l = plan.AddLine(-1000, 0, 1000, 0);
  const int32_t a = plan.AddArc2(0, 0, 1000, 180, 0);  // stored as sa 180, ea 0 (360)
  // The order of the list is the wall order: the line becomes wall 1 and the arc wall 2, which is
  // why the arc's length is read below as dWall[2] minus dWall[1].
  IO_SetLineElmData(plan, {l, a}, 2);
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  RoomData d;
  d.dCeilingHeight = 2400;
  IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_R3")), d);
  double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
  ASSERT_TRUE(plan.GetArcData(a, cx, cy, r, sa, ea));
  // An end angle below the start angle means the arc passes through 0 degrees, so a full turn is
  // added first: 0 + 360 - 180 = 180. With radius 1000 the wall is then about 3141.59 long. A
  // plain difference would give -180 and a wall running backwards.
  double sweep = ea < sa ? ea + 360 - sa : ea - sa;
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R3")));
  ASSERT_EQ(vert.dWall.size(), 3u);
  EXPECT_NEAR(vert.dWall[2] - vert.dWall[1], 2 * 3.14159265358979 * 1000 * sweep / 360, 1e-6);
}

TEST_F(DevView, FailedUnrollingLeavesThePlanAsItWas) {
  // An outline arc sweeping under 0.1 degrees cannot be measured.
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.SetCurrentGroup(QStringLiteral("_R4"));
  const int32_t l1 = plan.AddLine(0, 0, 4000, 0);
  const int32_t l2 = plan.AddLine(4000, 0, 4000, 3000);
  // The arc sweeps 87.8 - 87.77 = 0.03 degrees. It is third in the wall order, so two good walls
  // come before the failure and there is partial work to take back.
  const int32_t a = plan.AddArc2(0, -100000, 103000, 87.77, 87.8);
  const int32_t l3 = plan.AddLine(0, 3000, 0, 0);
  IO_SetLineElmData(plan, {l1, l2, a, l3}, 4);
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  RoomData d;
  d.dCeilingHeight = 2400;
  IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_R4")), d);
  // A neighbouring room gives the entry something to hide and a wider view to zoom away from, so
  // the checks after the failure can notice if either is not restored.
  rect(QStringLiteral("_R1"), 5000, 0, 7000, 2000);
  plan.SetViewArea(-100, -100, 9000, 5000);
  double before[4];
  plan.GetViewArea(before[0], before[1], before[2], before[3]);

  TraceCapture trace;
  EXPECT_FALSE(Tor_ModeChange(QStringLiteral("_R4")));
  EXPECT_TRUE(trace.contains({QStringLiteral("Tor_ModeChange Tor_ConvPlaneToElevRoomLine FuncFail")}));
  EXPECT_TRUE(allVisible());
  EXPECT_TRUE(labels(plan, QStringLiteral("_R4")).empty());
  EXPECT_EQ(GetDevViewFlag(), 0);
  // The strip must be empty as well: no lines of the two walls ahead of the arc may remain.
  EXPECT_EQ(cb.elementCount(), 0);
  double after[4];
  plan.GetViewArea(after[0], after[1], after[2], after[3]);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[i], before[i], 1e-6);
}

TEST_F(DevView, AttributesArePoppedOnEveryPath) {
  // A zero order number fails the unrolling at once; the pushed attributes still come back.
  rect(QStringLiteral("_R9"), 0, 0, 4000, 3000);
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R9"));
  std::vector<int32_t> lines;
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == 2) lines.push_back(m.ElmNo(i));
  // User area 0 of an outline line holds its order number. Overwriting the second line's number
  // with 0 spoils the outline without changing its geometry.
  plan.SetElmUserAreaInt(lines[1], 0, 0);
  // Text height 33 and the empty current group serve as marks. Reading them back unchanged after
  // the failed call shows that the attribute push was matched by a pop on the early return too.
  plan.SetTextHeight(33);
  plan.SetCurrentGroup(QString());
  TraceCapture trace;
  EXPECT_FALSE(Tor_ConvPlaneToElevRoomLine(&vert, lines, static_cast<short>(lines.size())));
  EXPECT_TRUE(trace.contains({QStringLiteral("Tor_ConvPlaneToElevRoomLine GetUserAreaInt ReturnZero")}));
  EXPECT_EQ(plan.TextHeight(), 33);
  EXPECT_TRUE(plan.GetCurrentGroup().isEmpty());
}

TEST_F(DevView, FittingsOfTheRoomAreDrawnWithTheirOwnPolygon) {
  rect(QStringLiteral("_R13"), 0, 0, 4000, 3000);
  // Builds a fitting record whose outline has five points, the last closing it. With two copies
  // the point lists hold ten entries while nPCnt stays 5 per outline, and the second copy is
  // shifted by 10000 so that the drawn position tells which one was used.
  auto fits = [](double x0, double x1, bool twoCopies) {
    FitsData f;
    f.cMark = QStringLiteral("AW1");
    f.cLabel = QStringLiteral("AW1");
    f.nPCnt = 5;
    const double xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {0, 0, 2000, 2000, 0};
    for (int copy = 0; copy < (twoCopies ? 2 : 1); ++copy)
      for (int i = 0; i < 5; ++i) {
        f.dPolyX.push_back(xs[i] + copy * 10000);
        f.dPolyY.push_back(ys[i]);
      }
    return f;
  };
  fitting(QStringLiteral("_R12_L3_R13_L1_F5"), fits(100, 900, true));   // second copy at 10100
  fitting(QStringLiteral("_R13_L1_R12_L3_F6"), fits(1100, 1900, true)); // first copy at 1100
  fitting(QStringLiteral("_r13_L2_F7"), fits(5000, 5800, false));       // case ignored
  fitting(QStringLiteral("_R12_L1_F8"), fits(300, 800, false));         // another room's
  FitsData opening;
  opening.cMark = QStringLiteral("&OPENMARK&");
  opening.cLabel = QStringLiteral("0.90*2.00*2");
  opening.nPCnt = 5;
  opening.dPolyX = {7000, 7900, 7900, 7000, 7000};
  opening.dPolyY = {0, 0, 2000, 2000, 0};
  fitting(QStringLiteral("_R13_L3_F9"), opening);
  fitting(QStringLiteral("_R13_A2_F1"), fits(2000, 2500, false));       // under an area take-off
  fitting(QStringLiteral("_R12_A2_F1"), fits(2000, 2500, false));

  // Entry draws the fittings of the room. Where the room is the fourth part of the group name its
  // outline is the second copy, so F5 starts at 100+10000=10100; as second part it is the first
  // copy, so F6 starts at 1100.
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R13")));
  // Finds the first polygon of a group in the strip and gives its left edge. The result says
  // whether one was found; minX is not touched otherwise.
  auto box = [this](const char* g, double& minX) {
    const cad::ElementList m = cb.GroupElements(QString::fromLatin1(g));
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == 5) {
        double y0 = 0, x1 = 0, y1 = 0;
        cb.GetArea(m.ElmNo(i), minX, y0, x1, y1);
        return true;
      }
    return false;
  };
  double x = 0;
  ASSERT_TRUE(box("_R12_L3_R13_L1_F5", x));
  EXPECT_DOUBLE_EQ(x, 10100);
  ASSERT_TRUE(box("_R13_L1_R12_L3_F6", x));
  EXPECT_DOUBLE_EQ(x, 1100);
  EXPECT_TRUE(cb.groupExists(QStringLiteral("_r13_L2_F7")));
  EXPECT_FALSE(cb.groupExists(QStringLiteral("_R12_L1_F8")));
  EXPECT_FALSE(cb.groupExists(QStringLiteral("_R13_A2_F1")));
  EXPECT_FALSE(cb.groupExists(QStringLiteral("_R12_A2_F1")));
  // Fill, outline and label on layer "Fits"; the opening reads in mm.
  EXPECT_EQ(countType(cb, QStringLiteral("_R13_L3_F9"), 17), 1);
  EXPECT_EQ(countType(cb, QStringLiteral("_R13_L3_F9"), 5), 1);
  int32_t text = 0;
  const cad::ElementList m = cb.GroupElements(QStringLiteral("_R13_L3_F9"));
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == 11) text = m.ElmNo(i);
  // Element number 0 stands for no text found, so the search result is checked before it is used
  // to read the string.
  ASSERT_GT(text, 0);
  int n = 0;
  std::vector<double> X, Y;
  QString drawn;
  ASSERT_TRUE(cb.GetTextStringData(text, n, 4, X, Y, drawn));
  EXPECT_EQ(drawn, QStringLiteral("W900*H2000"));
  EXPECT_EQ(m.Item(0).Layer(), Com_GetLayerNo(cb, QStringLiteral("Fits")));
}

TEST_F(DevView, SaveWhileShownWritesThePlanWithoutLabelsAndLeavesTheView) {
  rect(QStringLiteral("_R12"), 0, 0, 4000, 3000);
  rect(QStringLiteral("_R1"), 5000, 0, 7000, 2000);
  child(QStringLiteral("_R1_L2"), QStringLiteral("Leng"), 5000, 0, 7000, 0);
  const int32_t hidden = child(QString(), QStringLiteral("Leng"), 0, -400, 1000, -400);
  plan.SetVisible(hidden, false);  // hidden before the entry: stays hidden in the file
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R12")));
  // Counted after the entry, so the four wall labels are included. The saved file must hold
  // exactly four elements fewer.
  const int before = plan.DrawElements().Count();
  const std::vector<int32_t> shownLabels = labels(plan, QStringLiteral("_R12"));
  ASSERT_EQ(shownLabels.size(), 4u);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dev.VMP"));
  ASSERT_TRUE(Tor_SaveDevViewDrawing(plan, path));
  // The shown plan keeps its labels and hidden rooms.
  EXPECT_EQ(plan.DrawElements().Count(), before);
  // Compares element numbers, not just how many labels there are, so code holding on to a label's
  // number can still use it after saving.
  EXPECT_EQ(labels(plan, QStringLiteral("_R12")), shownLabels);
  EXPECT_FALSE(allVisible());

  cad::CadControl saved;
  ASSERT_TRUE(saved.LoadFile(path));
  EXPECT_EQ(saved.DrawElements().Count(), before - 4);
  EXPECT_TRUE(labels(saved, QStringLiteral("_R12")).empty());
  const cad::ElementList all = saved.DrawElements();
  int invisible = 0;
  for (int i = 0; i < all.Count(); ++i)
    if (all.Item(i).Type() != 16 && !all.Item(i).Visible()) ++invisible;
  // Two kinds of hidden items are told apart here: what the entry hid is visible again in the
  // file, while the one line hidden beforehand stays invisible.
  EXPECT_EQ(invisible, 1);
  const cad::ElementList other = saved.GroupElements(QStringLiteral("_R1_L2"));
  ASSERT_EQ(other.Count(), 1);
  EXPECT_TRUE(other.Item(0).Visible());

  // A folder that cannot be written: False, and the plan is as it was.
  EXPECT_FALSE(Tor_SaveDevViewDrawing(plan, dir.filePath(QStringLiteral("no/such/dev.VMP"))));
  EXPECT_EQ(labels(plan, QStringLiteral("_R12")), shownLabels);
}

// The record keeps an opening in metres and possibly with a count, while the drawing shows
// millimetres: 0.90*2.00*2 becomes W900*H2000, the last factor being dropped. This applies only to
// the opening mark and only when there are two sizes to read; other labels come out unchanged.
TEST(FitsLabel, OpeningsShowWidthAndHeightInMillimetres) {
  struct Case {
    const char* mark;
    const char* label;
    const char* drawn;
  } cases[] = {
      {"&OPENMARK&", "0.90*2.00*2", "W900*H2000"},
      {"&OPENMARK&", "1.2*0.6", "W1200*H600"},
      {"AW1", "AW1", "AW1"},
      {"&OPENMARK&", "0.90", "0.90"},
  };
  for (const Case& c : cases) {
    FitsData f;
    f.cMark = QString::fromLatin1(c.mark);
    f.cLabel = QString::fromLatin1(c.label);
    EXPECT_EQ(Tor_FitsDrawnLabel(f), QString::fromLatin1(c.drawn)) << c.label;
  }
  // With no group name and element number 0 there is nothing to draw, and the call reports False.
  EXPECT_FALSE(Tor_DrawFitsElev(QString(), 0));
}

}  // namespace
}  // namespace qdmx::test
