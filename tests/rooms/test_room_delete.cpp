// Room delete: the unit goes with one question, _R10 is no child of _R1, the
// candidate choice at a shared wall, and what the menus and the view show
// afterwards.
#include "rooms/commands/clsCmdRoomDelete.h"
#include "rooms/room_unit.h"
#include "room_unit_fixture.h"

namespace qdmx::test {
namespace {

using Names = std::vector<QString>;

// Looks through the whole drawing, not just the room under test, so a highlight left on a
// neighbour is found too.
bool anyHighlight(cad::CadControl& plan) {
  const cad::ElementList all = plan.DrawElements();
  for (int i = 0; i < all.Count(); ++i)
    if (plan.displayOverride(all.ElmNo(i))) return true;
  return false;
}

// A full unit and a neighbour with children of its own are set up, then the command is driven from
// its prompt to the deletion. Eventaction returning false means the command goes on waiting; true
// means it has ended.
TEST_F(RoomUnitTest, DeleteTakesTheWholeUnitAndLeavesR10) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  handChild(QStringLiteral("_R1_A1"), QStringLiteral("Area"), 100, 100, 2900, 100);
  handChild(QStringLiteral("_R1_L2"), QStringLiteral("Leng"), 0, 50, 3000, 50);
  handChild(QStringLiteral("_R1_F1"), QStringLiteral("Fits"), 500, 0, 900, 0);
  // A child of a child: the delete has to reach below _R1_L2, not only the groups directly under
  // the room.
  handChild(QStringLiteral("_R1_L2_F1"), QStringLiteral("Fits"), 1000, 0, 1400, 0);
  handRoom(QStringLiteral("_R10"), 5000, 0, 8000, 2000, QStringLiteral("寝室"), 0, 2);
  handChild(QStringLiteral("_R10_A3"), QStringLiteral("Area"), 5100, 100, 7900, 100);
  handChild(QStringLiteral("_R10_L4_F2"), QStringLiteral("Fits"), 5500, 0, 5900, 0);

  clsCmdRoomDelete cmd;
  EXPECT_FALSE(cmd.Execute(&vert));
  EXPECT_EQ(main.text, QStringLiteral("削除する部屋を選択して下さい"));
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 2, 1500, 0));  // right button: nothing
  EXPECT_TRUE(ui.messageBoxes().isEmpty());
  EXPECT_FALSE(cmd.Eventaction(&vert, 6, QString(), 0, 0, 0, 0, 0));  // F8 beeps
  EXPECT_EQ(ui.beepCount(), 1);

  // The answer is queued only now, after the right click and F8 have been shown to ask nothing.
  ui.queueAnswer(vbOK, QStringLiteral("部屋名「居間」を削除しても良いですか？"));
  // The point lies on the lower wall (y = 0, x from 0 to 3000) and clear of the fittings, which
  // end at x = 900 and x = 1400.
  EXPECT_TRUE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 1500, 0));
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("確認メッセージ"));
  // The lowest three bits of the flags hold the button set; the mask drops icon and default button
  // bits.
  EXPECT_EQ(ui.messageBoxes()[0].flags & 7, vbOKCancel);
  EXPECT_EQ(groups(), (Names{QStringLiteral("_R10"), QStringLiteral("_R10_A3"), QStringLiteral("_R10_L4_F2")}));
  // The elements are counted as well, because a neighbour that lost some of its lines would still
  // keep its group name.
  EXPECT_EQ(plan.GroupElements(QStringLiteral("_R10")).Count(), 5);
  EXPECT_TRUE(cmd.bContinue);  // the command starts again for the next room
  EXPECT_EQ(main.undo, 1);
  EXPECT_EQ(main.rotate, 0);  // a room remains: no 90° rotation of the underlay
  EXPECT_FALSE(plan.DrawLock());
  EXPECT_FALSE(anyHighlight(plan));
  EXPECT_TRUE(plan.selection().empty());
  EXPECT_EQ(plan.MaskedElements().Count(), plan.DrawElements().Count());  // no mask left set
}

// One command object takes both picks: Cancel leaves it waiting, so the same wall can be clicked
// again without a new Execute.
TEST_F(RoomUnitTest, DeleteCancelKeepsTheRoomAndTheLastRoomFreesTheRotation) {
  handRoom(QStringLiteral("_O3"), 0, 0, 3000, 2000, QStringLiteral("駐車場"), 1);
  handChild(QStringLiteral("_O3_A4"), QStringLiteral("Area"), 100, 100, 2900, 100);
  const Names before = groups();
  const int count = plan.DrawElements().Count();

  clsCmdRoomDelete cmd;
  cmd.Execute(&vert);
  ui.queueAnswer(vbCancel, QStringLiteral("外部名「駐車場」を削除しても良いですか？"));
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 3000, 1000));
  EXPECT_EQ(groups(), before);
  EXPECT_EQ(plan.DrawElements().Count(), count);
  EXPECT_FALSE(anyHighlight(plan));
  EXPECT_TRUE(plan.selection().empty());
  // Still -1 after Cancel, where a completed delete gives 1 as in the test above.
  EXPECT_EQ(main.undo, -1);

  ui.queueAnswer(vbOK, QStringLiteral("外部名「駐車場」"));
  EXPECT_TRUE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 3000, 1000));
  EXPECT_TRUE(groups().empty());
  EXPECT_EQ(main.rotate, 1);  // no room left
  // No question queued in these tests holds this word, so the function is asked directly.
  EXPECT_EQ(Room_KindWord(2), QStringLiteral("雑領域名"));

  clsCmdRoomDelete again;
  again.Execute(&vert);
  // The drawing is empty by now, so the pick finds no candidate: the command beeps and stays
  // active until event 999 ends it.
  EXPECT_FALSE(again.Eventaction(&vert, 1, QString(), 0, 0, 1, 3000, 1000));  // nothing there
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_TRUE(again.Eventaction(&vert, 999, QString(), 0, 0, 0, 0, 0));
}

// The rooms meet at x = 3000, so a pick at (3000, 1000) hits both. The first click only shows a
// candidate, further left clicks change it, and Enter accepts the one shown.
TEST_F(RoomUnitTest, DeleteAtASharedWallCyclesWithLeftClicksAndTakesTheOneShown) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  handRoom(QStringLiteral("_R2"), 3000, 0, 5000, 2000, QStringLiteral("廊下"), 0, 2);
  clsCmdRoomDelete cmd;
  cmd.Execute(&vert);
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 3000, 1000));
  ASSERT_TRUE(cmd.pending());
  // Read afresh from the selection at each call, so the test follows what the user sees
  // highlighted.
  auto shown = [&] { return plan.GetGroup(plan.selection().at(0)); };
  const QString first = shown();
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 2, 3000, 1000));  // right: ignored
  EXPECT_EQ(shown(), first);
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 3000, 1000));
  const QString second = shown();
  EXPECT_NE(second, first);
  // Which room is offered first is left open; the expected question is worked out from the
  // candidate now shown.
  const QString name = second == QStringLiteral("_R1") ? QStringLiteral("居間") : QStringLiteral("廊下");
  ui.queueAnswer(vbOK, QStringLiteral("「") + name + QStringLiteral("」"));
  EXPECT_TRUE(cmd.Eventaction(&vert, 3, QStringLiteral("\r"), 0, 0, 0, 0, 0));
  // The room shown first must survive, which proves that Enter took the second one.
  EXPECT_EQ(groups(), (Names{first}));
  EXPECT_FALSE(cmd.pending());
}

}  // namespace
}  // namespace qdmx::test
