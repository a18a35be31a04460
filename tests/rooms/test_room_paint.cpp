// Room paints against take-off hatches, and re-created room-name texts.
#include <gtest/gtest.h>

#include "data/io_records.h"
#include "rooms/area_draw.h"
#include "rooms/com_room_paint.h"
#include "rooms_fixture.h"

namespace qdmx::test {
namespace {

// Draws rooms, take-off children and name texts into the fixture's plan and checks what the paint
// and text functions show, hide, reuse or replace. The helpers make the wanted group current while
// they draw and clear it afterwards, so a test can also check that the called function leaves no
// group current. Paints are recognised by element type 17 and found again through their group. The
// edit tests replace the room dialog with a callback, whose return value plays the user's confirm
// or cancel.
class PaintTest : public PlanTest {
 protected:
  // A rectangle room with its record; returns the group element.
  int32_t room(const QString& name, double x0, double y0, int32_t color) {
    plan.SetCurrentGroup(name);
    // The two vectors hold opposite corners, so the room is a 1000 square with its lower corner at
    // x0, y0.
    std::vector<double> rx{x0, x0 + 1000}, ry{y0, y0 + 1000};
    std::vector<int32_t> elms;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(Area_DrawRect(plan, rx, ry, elms));
    plan.SetCurrentGroup(QString());
    RoomData d;
    d.nRoomNo = 1;
    d.cRoomName = QStringLiteral("居間");
    d.nElmNum = 4;
    d.nRoomColor = color;
    const int32_t g = plan.groupElementNo(name);
    EXPECT_TRUE(IO_SetRoomData(plan, g, d));
    return g;
  }
  // A take-off child with a hatched square; returns the hatch.
  int32_t childHatch(const QString& name, double x0, double y0) {
    plan.SetCurrentGroup(name);
    // The ring has five points for four corners: the first is repeated to close the square.
    const int32_t h =
        plan.AddHatchPoly(5, {x0, x0 + 100, x0 + 100, x0, x0}, {y0, y0, y0 + 100, y0 + 100, y0});
    plan.SetCurrentGroup(QString());
    return h;
  }
  std::vector<int32_t> paintsOf(const QString& group) {
    std::vector<int32_t> out;
    const cad::ElementList m = plan.GroupElements(group);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == 17) out.push_back(m.ElmNo(i));
    return out;
  }
  // A mask left behind would make the masked list shorter than the drawing, and later passes would
  // miss the elements left out.
  bool maskClear() { return plan.MaskedElements().Count() == plan.elementCount(); }
};

TEST_F(PaintTest, SwitchingTouchesOnlyEachRoomsOwnFamily) {
  // _R12 comes first, so a pass over _R1 that took _R12's paint for a child
  // would undo what _R12's own pass did
  room(QStringLiteral("_R12"), 2000, 0, 0x0000FF);
  room(QStringLiteral("_R1"), 0, 0, 0x00FF00);
  const int32_t h12 = childHatch(QStringLiteral("_R12_A1"), 2100, 100);
  const int32_t h1 = childHatch(QStringLiteral("_R1_A1"), 100, 100);

  // The stored flag and the argument of the call are set to the same mode.
  plan.SetUserAreaInt(2802, 1);
  ASSERT_TRUE(Com_SetPaintMode(nullptr, true));
  const auto p12 = paintsOf(QStringLiteral("_R12"));
  const auto p1 = paintsOf(QStringLiteral("_R1"));
  // The sizes are asserted before p12[0] and p1[0] are read, since an empty vector would make
  // those reads invalid.
  ASSERT_EQ(p12.size(), 1u);
  ASSERT_EQ(p1.size(), 1u);
  EXPECT_TRUE(plan.DrawElement(p12[0]).Visible());
  EXPECT_TRUE(plan.DrawElement(p1[0]).Visible());
  EXPECT_EQ(plan.GetPaintColor(p12[0]), 0x0000FFu);
  // Paint and hatches take turns: while a room's paint is shown, the hatches of its take-off
  // children are hidden.
  EXPECT_FALSE(plan.DrawElement(h12).Visible());
  EXPECT_FALSE(plan.DrawElement(h1).Visible());
  EXPECT_TRUE(maskClear());

  plan.SetUserAreaInt(2802, 0);
  ASSERT_TRUE(Com_SetPaintMode(nullptr, false));
  // Switching off hides the paint but leaves the element in the drawing, which is why the same
  // numbers can be asked again below.
  EXPECT_FALSE(plan.DrawElement(p12[0]).Visible());
  EXPECT_FALSE(plan.DrawElement(p1[0]).Visible());
  EXPECT_TRUE(plan.DrawElement(h12).Visible());
  EXPECT_TRUE(plan.DrawElement(h1).Visible());

  // on again: the paints are reused, none is added
  const int before = plan.elementCount();
  ASSERT_TRUE(Com_SetPaintMode(nullptr, true));
  EXPECT_EQ(plan.elementCount(), before);
  EXPECT_TRUE(plan.DrawElement(p12[0]).Visible());
  EXPECT_FALSE(plan.DrawElement(h12).Visible());
  EXPECT_TRUE(maskClear());
}

TEST_F(PaintTest, AddRoomPaint) {
  room(QStringLiteral("_R1"), 0, 0, 0x123456);
  EXPECT_FALSE(Com_GetPaintMode(nullptr));
  ASSERT_TRUE(Com_AddRoomPaint(nullptr, QStringLiteral("_R1")));
  const auto p = paintsOf(QStringLiteral("_R1"));
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FALSE(plan.DrawElement(p[0]).Visible());  // paint mode off
  EXPECT_EQ(plan.GetPaintColor(p[0]), 0x123456u);
  // The paint has to be added to _R1, yet no group may stay current, or elements drawn next would
  // join the room.
  EXPECT_EQ(plan.GetCurrentGroup(), QString());

  const int before = plan.elementCount();
  // A room that does not exist is refused, and no stray element is left behind.
  EXPECT_FALSE(Com_AddRoomPaint(nullptr, QStringLiteral("_R5")));
  EXPECT_EQ(plan.elementCount(), before);
}

TEST_F(PaintTest, TextsAreTurnedUpright) {
  // On the String layer 150, 180 and 200 degrees are upside down and gain 180, while 91 and 269
  // stay. The anchor position is mirrored as 8 minus the old one, so 0 becomes 8, 3 becomes 5 and
  // 4 stays, and the text keeps its place. On the Room layer the text is set to 0 degrees with its
  // position kept; 0.005 counts as horizontal already.
  struct Case {
    const char* layer;
    double angle;
    int position;
    double wantAngle;
    int wantPosition;
    bool remade;
  } cases[] = {
      {"String", 180, 0, 360, 8, true},  {"String", 91, 0, 91, 0, false},
      {"String", 269, 2, 269, 2, false}, {"String", 200, 4, 380, 4, true},
      {"String", 150, 3, 330, 5, true},  {"Room", 30, 4, 0, 4, true},
      {"Room", 0.005, 4, 0.005, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.angle));
    Com_SetLayer(plan, QString::fromLatin1(c.layer));
    plan.SetCurrentGroup(QStringLiteral("_R1"));
    plan.SetTextAngle(c.angle);
    plan.SetTextPosition(c.position);
    const int32_t t = plan.AddString(1, 1800, 1350, QStringLiteral("居間"));
    // A mark on the old text, to prove that its user data is carried over to the replacement.
    plan.SetElmUserAreaInt(t, 0, 77);
    // Cleared before the call, so the group found on the new text must come from the old one and
    // not from the current group.
    plan.SetCurrentGroup(QString());
    RoomData none;
    // The last argument is false, so the text is only turned and the edit dialog stays out of it.
    ASSERT_TRUE(Com_UpdateRoomString(t, 0, QString(), none, false));
    int32_t now = t;
    if (c.remade) {
      EXPECT_FALSE(plan.DrawElement(t));
      // Turning deletes the old text and adds a new one, which is then the newest element of the
      // drawing.
      now = plan.lastElmNo();
    }
    const cad::ElementRecord* r = plan.record(now);
    ASSERT_NE(r, nullptr);
    const auto& s = std::get<cad::StringGeom>(r->geom);
    EXPECT_DOUBLE_EQ(s.attr.angle, c.wantAngle);
    EXPECT_EQ(s.attr.position, c.wantPosition);
    EXPECT_EQ(s.pts.front(), (cad::Pt{1800, 1350}));
    EXPECT_EQ(r->group, QStringLiteral("_R1"));
    EXPECT_EQ(plan.GetElmUserAreaInt(now, 0), 77);
    EXPECT_EQ(plan.GetCurrentGroup(), QString());
  }
}

TEST_F(PaintTest, EditedRoomCancelledIsRemoved) {
  const int32_t g = room(QStringLiteral("_R1"), 0, 0, 0xFF);
  childHatch(QStringLiteral("_R1_A1"), 100, 100);
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t t = plan.AddString(1, 500, 500, QStringLiteral("居間"));
  plan.SetCurrentGroup(QString());
  bool sawGather = false;
  // The second argument tells whether the room has take-off children: true here with _R1_A1, false
  // in the next test without one. Returning false cancels the edit.
  Com_SetRoomEditDialog([&](RoomData&, bool has) {
    sawGather = has;
    return false;
  });
  RoomData d;
  ASSERT_TRUE(IO_GetRoomData(plan, g, d));
  EXPECT_FALSE(Com_UpdateRoomString(t, g, QStringLiteral("_R1"), d, true));
  EXPECT_TRUE(sawGather);
  // Cancelling removes the whole family, the child group as well as the room.
  EXPECT_FALSE(plan.groupExists(QStringLiteral("_R1")));
  EXPECT_FALSE(plan.groupExists(QStringLiteral("_R1_A1")));
}

TEST_F(PaintTest, EditedRoomTakesTheNewName) {
  const int32_t g = room(QStringLiteral("_R1"), 0, 0, 0xFF);
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t t = plan.AddString(1, 500, 500, QStringLiteral("居間"));
  plan.SetCurrentGroup(QString());
  // The callback edits the record in place, and returning true has the new name stored and drawn.
  Com_SetRoomEditDialog([](RoomData& d, bool has) {
    EXPECT_FALSE(has);
    d.cRoomName = QStringLiteral("寝室");
    return true;
  });
  RoomData d;
  ASSERT_TRUE(IO_GetRoomData(plan, g, d));
  ASSERT_TRUE(Com_UpdateRoomString(t, g, QStringLiteral("_R1"), d, true));
  RoomData stored;
  // The group element keeps its number through the update, so g still leads to the record.
  ASSERT_TRUE(IO_GetRoomData(plan, g, stored));
  EXPECT_EQ(stored.cRoomName, QStringLiteral("寝室"));
  // The text is looked up by type 11 in the group, since t may no longer be the room's text after
  // the update.
  int32_t text = 0;
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R1"));
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == 11) text = m.ElmNo(i);
  ASSERT_GT(text, 0);
  EXPECT_EQ(std::get<cad::StringGeom>(plan.record(text)->geom).text, QStringLiteral("寝室"));
  EXPECT_EQ(paintsOf(QStringLiteral("_R1")).size(), 1u);
}

}  // namespace
}  // namespace qdmx::test
