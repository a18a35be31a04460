// View set-up, the room group list and user-area copies of room records.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "support/qt_print.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

// Com_InitLayer has to run before a test draws, because room() selects its layer by name. plan_ is
// the only view the context gets here.
class RoomHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    Com_InitLayer(plan_);
  }
  // A group with an outline line; with a record when name is given.
  int32_t room(const QString& group, const QString& layer, const QString& name) {
    // Layer and group are set before AddLine, since a new element takes the current ones. The
    // group is cleared afterwards so that later elements do not join it.
    Com_SetLayer(plan_, layer);
    plan_.SetCurrentGroup(group);
    plan_.AddLine(0, 0, 100, 0);
    plan_.SetCurrentGroup(QString());
    // The record is stored on the element that stands for the whole group, not on the line just
    // drawn.
    const int32_t elm = plan_.groupElementNo(group);
    if (!name.isEmpty()) {
      RoomData r;
      r.cRoomName = name;
      r.nRoomNo = 3;
      r.cFormulaArea = QStringLiteral("3.6*2.7");
      r.nRoomColor = 0x112233;
      EXPECT_TRUE(IO_SetRoomData(plan_, elm, r));
    }
    return elm;
  }
  ScopedProgramContext scope_;
  cad::CadControl plan_;
};

TEST_F(RoomHelpersTest, RoomGroupListOnLayerRoomOnly) {
  room(QStringLiteral("_R1"), QStringLiteral("Room"), QStringLiteral("居間"));
  room(QStringLiteral("_R1_A1"), QStringLiteral("Area"), QStringLiteral("x"));  // other layer
  room(QStringLiteral("_O1"), QStringLiteral("Room"), QStringLiteral("外部"));
  int n = -1;
  // A stale entry shows that the list is rebuilt and not appended to.
  QStringList names{QStringLiteral("stale")};
  ASSERT_TRUE(Com_GetRoomGroupList(nullptr, n, names));
  // _R1_A1 has a record too but is drawn on Area, so it is left out. _O1 is listed, so the layer
  // decides and not the letter in the name.
  EXPECT_EQ(names, (QStringList{QStringLiteral("_R1"), QStringLiteral("_O1")}));
  EXPECT_EQ(n, 2);
}

TEST_F(RoomHelpersTest, RoomRecordCopyKeepsTheTargetColour) {
  const int32_t src = room(QStringLiteral("_R1"), QStringLiteral("Room"), QStringLiteral("居間"));
  const int32_t dst = room(QStringLiteral("_R2"), QStringLiteral("Room"), QStringLiteral("旧"));
  RoomData before;
  ASSERT_TRUE(IO_GetRoomData(plan_, dst, before));
  // The target gets a colour different from the source's 0x112233, otherwise a copied colour would
  // go unnoticed.
  before.nRoomColor = 0x445566;
  ASSERT_TRUE(IO_SetRoomData(plan_, dst, before));
  // The target comes first and the source second.
  Com_CopyElmUserArea(dst, src);
  RoomData after;
  ASSERT_TRUE(IO_GetRoomData(plan_, dst, after));
  EXPECT_EQ(after.cRoomName, QStringLiteral("居間"));
  EXPECT_EQ(after.cFormulaArea, QStringLiteral("3.6*2.7"));
  EXPECT_EQ(after.nRoomNo, 3);
  EXPECT_EQ(after.nRoomColor, 0x445566);
}

TEST_F(RoomHelpersTest, StringCopyAndTheRefusedTarget) {
  const int32_t a = plan_.AddString(1, 0, 0, QStringLiteral("A"));
  const int32_t b = plan_.AddString(1, 0, 0, QStringLiteral("B"));
  // A string element has its own layout, a number at offset 0 and text from offset 2, and both
  // must arrive.
  plan_.DrawElement(a).SetUserAreaInt(0, 7);
  plan_.DrawElement(a).SetUserAreaStr(2, QStringLiteral("&WALLNUM&"));
  Com_CopyElmUserArea(b, a);
  EXPECT_EQ(plan_.DrawElement(b).GetUserAreaInt(0), 7);
  EXPECT_EQ(plan_.DrawElement(b).GetUserAreaStr(2), QStringLiteral("&WALLNUM&"));

  test::ScriptedUi ui;
  // The answer has to be queued before the call, because the message box opens inside it.
  ui.queueAnswer(vbOK, QStringLiteral("要素の選択が誤っています"));
  // 0 is no element number, so the copy ends in the message and does not touch an element.
  Com_CopyElmUserArea(0, a);
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("check3"));
}

TEST_F(RoomHelpersTest, ViewSetUp) {
  cad::CadControl view;
  view.SetBackColorNo(0);
  ASSERT_TRUE(Com_InitCB(view));
  EXPECT_EQ(view.PickSize(), 25);
  EXPECT_EQ(view.InitMode235(), 3);
  EXPECT_FALSE(view.InitFlag204());
  EXPECT_TRUE(view.InitFlag281());
  // The second background colour is taken over from the first, which was set to 0 before the call.
  EXPECT_EQ(view.BackColorNo2(), view.BackColorNo());
  double x1, y1, x2, y2, s;
  ASSERT_TRUE(view.GetDrawArea(x1, y1, x2, y2, s));
  // 841 by 594 is an A1 sheet in millimetres, lying on its long side.
  EXPECT_EQ(x2, 841);
  EXPECT_EQ(y2, 594);
  EXPECT_EQ(s, 1.0);
  // Com_InitCB also creates the layer table; no Com_InitLayer call was made on this view.
  EXPECT_EQ(Com_GetLayerNo(view, QStringLiteral("Depth")), 105);
}

}  // namespace
}  // namespace qdmx
