// Room move and rotate: the unit moved turned by a typed angle, the steps
// back, the texts made readable again, and the rotation grip's centre and
// handles.
#include "cad/view/cad_control.h"
#include "rooms/commands/clsCmdMoveRoom.h"
#include "rooms/commands/clsCmdMoveRoomGrab.h"
#include "room_unit_fixture.h"

namespace qdmx::test {
namespace {

class RoomMoveTest : public RoomUnitTest {
 protected:
  bool ev(clsCmd& cmd, short id, double x = 0, double y = 0, const QString& text = QString(),
          double value = 0) {
    return cmd.Eventaction(&vert, id, text, value, 0, 1, x, y);
  }
  // A text of the group and its angle and anchor.
  cad::TextAttr textOf(const QString& g) {
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (const auto* s = std::get_if<cad::StringGeom>(&plan.record(m.ElmNo(i))->geom)) return s->attr;
    ADD_FAILURE() << "no text in " << g.toStdString();
    return {};
  }
  int textCount(const QString& g) {
    int n = 0;
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i) n += m.Item(i).Type() == static_cast<int>(cad::ElmType::String);
    return n;
  }
};

TEST_F(RoomMoveTest, MoveByATypedAngleWithAStepBackAndTextsMadeReadable) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  handChild(QStringLiteral("_R1_L2"), QStringLiteral("Leng"), 0, 50, 3000, 50);
  // a label of the wall item at 20°, anchored bottom-left
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("String"));
  plan.SetCurrentGroup(QStringLiteral("_R1_L2"));
  plan.SetTextAngle(20);
  plan.SetTextPosition(0);
  plan.AddString(1, 500, 300, QStringLiteral("壁"));
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  const auto room = lines(QStringLiteral("_R1"), 1000, 0, 180);
  const auto wall = lines(QStringLiteral("_R1_L2"), 1000, 0, 180);

  clsCmdMoveRoom cmd;
  EXPECT_EQ(main.text, QStringLiteral("移動する部屋を選択して下さい。"));
  EXPECT_FALSE(cmd.Execute(&vert));
  EXPECT_FALSE(ev(cmd, 6));  // F8 in step 0: nothing
  EXPECT_FALSE(ev(cmd, 1, 1500, 0));
  ASSERT_EQ(cmd.step(), 1);
  EXPECT_EQ(plan.selection().size(), 7u);  // the room's 5 and the wall item's 2
  EXPECT_EQ(main.text, QStringLiteral("移動の基準点を指定してください。"));
  EXPECT_FALSE(ev(cmd, 1, 0, 0));
  EXPECT_EQ(cmd.step(), 2);
  EXPECT_TRUE(plan.dragActive());
  EXPECT_EQ(main.text, QStringLiteral("移動先の点を指定してください。"));
  EXPECT_FALSE(ev(cmd, 6));  // back to the base point, the room still selected
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_FALSE(plan.dragActive());
  EXPECT_EQ(plan.selection().size(), 7u);
  EXPECT_EQ(main.text, QStringLiteral("移動の基準点を指定してください。"));
  EXPECT_FALSE(ev(cmd, 1, 1000, 0));
  EXPECT_FALSE(ev(cmd, 4, 0, 0, QStringLiteral("\r"), -90));
  EXPECT_EQ(cmd.drag().dAngle, 270);
  EXPECT_FALSE(ev(cmd, 3, 0, 0, QStringLiteral("\r")));  // Enter: nothing
  EXPECT_FALSE(ev(cmd, 4, 0, 0, QStringLiteral("\r"), 180));  // replaces the -90
  EXPECT_TRUE(ev(cmd, 1, 1000, 0));
  EXPECT_EQ(lines(QStringLiteral("_R1")), room);  // turned by 180° about the base point
  EXPECT_EQ(lines(QStringLiteral("_R1_L2")), wall);
  EXPECT_EQ(main.undo, 1);
  EXPECT_FALSE(plan.dragActive());
  EXPECT_TRUE(plan.selection().empty());
  // the room name ended at 180° and is horizontal again; the label ended at
  // 200° and reads upright at 380° from the mirrored anchor, in its group
  EXPECT_EQ(textOf(QStringLiteral("_R1")).angle, 0);
  EXPECT_EQ(textOf(QStringLiteral("_R1_L2")).angle, 380);
  EXPECT_EQ(textOf(QStringLiteral("_R1_L2")).position, 8);
  EXPECT_EQ(textCount(QStringLiteral("_R1")), 1);
  EXPECT_EQ(textCount(QStringLiteral("_R1_L2")), 1);
  EXPECT_FALSE(plan.DrawLock());
}

TEST_F(RoomMoveTest, MoveByMinus90PlacesTheRoomTurnedBy270) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  const auto turned = lines(QStringLiteral("_R1"), 500, 500, 270);
  clsCmdMoveRoom cmd;
  cmd.Execute(&vert);
  ev(cmd, 1, 1500, 0);
  ev(cmd, 1, 500, 500);
  ev(cmd, 4, 0, 0, QStringLiteral("\r"), -90);
  EXPECT_TRUE(ev(cmd, 1, 500, 500));
  EXPECT_EQ(lines(QStringLiteral("_R1")), turned);
  EXPECT_EQ(textOf(QStringLiteral("_R1")).angle, 0);
}

TEST_F(RoomMoveTest, MoveMirrorCycleAndTurnAndAnEscThatMovesNothing) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  const auto before = snapshot();
  clsCmdMoveRoom cmd;
  cmd.Execute(&vert);
  ev(cmd, 1, 1500, 0);
  ev(cmd, 1, 0, 0);
  ev(cmd, 3, 0, 0, QStringLiteral("x"));
  ev(cmd, 3, 0, 0, QStringLiteral("x"));
  ev(cmd, 3, 0, 0, QStringLiteral("y"));
  EXPECT_EQ(cmd.drag().dAngle, 195);
  EXPECT_FALSE(cmd.drag().bMirror);
  EXPECT_TRUE(ev(cmd, 999));
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(plan.dragActive());
  EXPECT_TRUE(plan.selection().empty());

  clsCmdMoveRoom again;  // F8 from step 1 lets go of the room
  again.Execute(&vert);
  ev(again, 1, 1500, 0);
  EXPECT_FALSE(ev(again, 6));
  EXPECT_EQ(again.step(), 0);
  EXPECT_TRUE(plan.selection().empty());
  EXPECT_EQ(main.text, QStringLiteral("移動する部屋を選択して下さい。"));
}

TEST_F(RoomMoveTest, RotateGripCentreMovesThenAHandleTurnsTheRoom) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  const auto turned = lines(QStringLiteral("_R1"), 0, 0, 90);
  clsCmdMoveRoomGrab cmd;
  EXPECT_EQ(main.text, QStringLiteral("回転する部屋を選択して下さい。"));
  EXPECT_FALSE(cmd.Execute(&vert));
  EXPECT_FALSE(ev(cmd, 1, 1500, 0));
  ASSERT_EQ(cmd.step(), 1);
  EXPECT_EQ(main.text, QStringLiteral("回転するグラブまたは回転中心点を指定してください。"));
  EXPECT_EQ(vert.focused, 1);
  ASSERT_GT(cmd.gripSet(), 0);
  ASSERT_EQ(cmd.gripX().size(), 5u);
  EXPECT_EQ(cmd.gripX()[4], 1500);
  EXPECT_EQ(cmd.gripY()[4], 1000);

  EXPECT_FALSE(ev(cmd, 1, 20000, 20000));  // away from every grip: nothing
  EXPECT_EQ(cmd.step(), 1);
  const int set = cmd.gripSet();
  EXPECT_FALSE(ev(cmd, 1, cmd.gripX()[0] + 0.5, cmd.gripY()[0]));  // near one, on none
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_NE(cmd.gripSet(), set);  // the grip afresh
  EXPECT_EQ(plan.grips().size(), 1u);

  // the centre grip, then its new place: back to step 1
  EXPECT_FALSE(ev(cmd, 1, 1500, 1000));
  EXPECT_EQ(cmd.step(), 2);
  EXPECT_EQ(main.text, QStringLiteral("回転中心点の移動先の点を指定してください。"));
  plan.inputButtonDown(1, {0, 0}, 0);  // the control carries out the grip
  EXPECT_FALSE(ev(cmd, 1, 0, 0));
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(cmd.gripX()[4], 0);
  EXPECT_EQ(cmd.gripY()[4], 0);
  EXPECT_EQ(main.text, QStringLiteral("回転するグラブまたは回転中心点を指定してください。"));

  // a handle, then the point a quarter turn on about the new centre
  const double hx = cmd.gripX()[2], hy = cmd.gripY()[2];
  EXPECT_FALSE(ev(cmd, 1, hx, hy));
  EXPECT_EQ(main.text, QStringLiteral("回転先の点を指定してください。"));
  plan.inputButtonDown(1, {-hy, hx}, 0);
  EXPECT_TRUE(ev(cmd, 1, -hy, hx));
  EXPECT_EQ(lines(QStringLiteral("_R1")), turned);
  EXPECT_EQ(textOf(QStringLiteral("_R1")).angle, 0);  // the name horizontal again
  EXPECT_EQ(main.undo, 1);
  EXPECT_TRUE(plan.grips().empty());
  EXPECT_TRUE(plan.selection().empty());
}

TEST_F(RoomMoveTest, RotateStepsBackAndEscRemovesTheGrip) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  clsCmdMoveRoomGrab cmd;
  cmd.Execute(&vert);
  ev(cmd, 1, 1500, 0);
  ev(cmd, 1, cmd.gripX()[1], cmd.gripY()[1]);
  ASSERT_EQ(cmd.step(), 2);
  EXPECT_FALSE(ev(cmd, 6));
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(plan.grips().size(), 1u);
  EXPECT_FALSE(ev(cmd, 6));
  EXPECT_EQ(cmd.step(), 0);
  EXPECT_TRUE(plan.grips().empty());
  EXPECT_TRUE(plan.selection().empty());
  EXPECT_EQ(main.text, QStringLiteral("回転する部屋を選択して下さい。"));
  ev(cmd, 1, 1500, 0);
  EXPECT_EQ(plan.grips().size(), 1u);
  EXPECT_TRUE(ev(cmd, 999));
  EXPECT_TRUE(plan.grips().empty());
  EXPECT_TRUE(plan.selection().empty());
}

}  // namespace
}  // namespace qdmx::test
