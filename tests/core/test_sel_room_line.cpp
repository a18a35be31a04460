// Reference-line picks: toggling lines of the own room, windows, options.
#include <gtest/gtest.h>

#include <algorithm>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"

namespace qdmx {
namespace {

// The option query is a free function, so the options live at file level, where a test can change
// them between two clicks.
RefSelectOption g_options;
RefSelectOption options() { return g_options; }

// Draws two Room lines of _R1, one Room line of _R2, and a Leng and an Area line belonging to _R1.
// Only the Room layer is pickable, so the tests can tell what the selection reaches by itself.
class RoomLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The options outlive a test, so they are reset here before the query is installed.
    g_options = RefSelectOption{};
    Sel_SetRefSelectOptionQuery(&options);
    ctx().CBView = &view_;
    Com_InitLayer(view_);
    for (const char* l : {"Room", "Leng", "Area", "Read"})
      view_.SetLayerNameInfo(QString::fromLatin1(l), false, true, false);
    view_.SetLayerNameInfo(QStringLiteral("Room"), false, true, true);
    // The area covers each line and leaves free space around them for clicks that must hit
    // nothing.
    ASSERT_TRUE(view_.SetViewArea(-100, -100, 2100, 1100));
    own_ = line(QStringLiteral("_R1"), "Room", 0, 0, 1000, 0);
    own2_ = line(QStringLiteral("_R1"), "Room", 0, 500, 1000, 500);
    other_ = line(QStringLiteral("_R2"), "Room", 1500, 0, 2000, 0);
    leng_ = line(QStringLiteral("_R1_L1"), "Leng", 0, 200, 1000, 200);
    area_ = line(QStringLiteral("_R1_A1"), "Area", 0, 300, 1000, 300);
  }
  int32_t line(const QString& group, const char* layer, double x1, double y1, double x2,
               double y2) {
    Com_SetLayer(view_, QString::fromLatin1(layer));
    view_.SetCurrentGroup(group);
    const int32_t e = view_.AddLine(x1, y1, x2, y2);
    view_.SetCurrentGroup(QString());
    // Com_SetLayer has made the layer working and pickable. The flags are put back after each
    // line, so only Room stays pickable.
    view_.SetLayerNameInfo(QString::fromLatin1(layer), false, true, QString::fromLatin1(layer) == "Room");
    return e;
  }
  static bool has(const std::vector<int32_t>& l, int32_t e) {
    return std::find(l.begin(), l.end(), e) != l.end();
  }

  ScopedProgramContext scope_;
  cad::CadControl view_;
  int32_t own_ = 0, own2_ = 0, other_ = 0, leng_ = 0, area_ = 0;
};

TEST_F(RoomLineTest, ClicksToggleLinesOfTheOwnRoom) {
  std::vector<int32_t> list;
  int count = 0;
  // Starts as true to show that a click on a line clears it.
  bool window = true;
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), 500, 0, list, count, window));
  EXPECT_FALSE(window);
  EXPECT_EQ(list, std::vector<int32_t>{own_});
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), 500, 500, list, count, window));
  EXPECT_EQ(count, 2);
  // The other room's line is not taken.
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), 1700, 0, list, count, window));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(has(list, other_));
  // Clicking a chosen line again removes it.
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), 500, 0, list, count, window));
  EXPECT_EQ(list, std::vector<int32_t>{own2_});

  // Without the own-room limit the same click at (1700, 0) now takes the line of _R2.
  g_options.bOwnRoom = false;
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), 1700, 0, list, count, window));
  EXPECT_TRUE(has(list, other_));
}

TEST_F(RoomLineTest, EmptySpaceStartsAWindowWithoutAreaLines) {
  g_options.bGatherLine = true;
  std::vector<int32_t> list;
  int count = 0;
  bool window = false;
  // Nothing lies near (-50, -50), so the click becomes the first corner of a window and the list
  // stays empty. Rubber kind 7 is on until the second corner is given.
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), -50, -50, list, count, window));
  EXPECT_TRUE(window);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(view_.rubberKind(), 7);
  // The window from (-50, -50) to (1200, 700) holds own_, own2_, leng_ and area_. The Area line is
  // still left out, and other_ starts at x 1500, outside, so three remain.
  ASSERT_TRUE(Sel_SelRoomLineEx(view_, QStringLiteral("_R1"), 1200, 700, list, count));
  EXPECT_EQ(view_.rubberKind(), 0);
  EXPECT_TRUE(has(list, own_));
  EXPECT_TRUE(has(list, own2_));
  EXPECT_TRUE(has(list, leng_));
  EXPECT_FALSE(has(list, area_));
  EXPECT_FALSE(has(list, other_));
  EXPECT_EQ(count, 3);

  // With underlay lines taken, a click on nothing starts no window.
  g_options.bSketch = true;
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), -50, 900, list, count, window));
  EXPECT_FALSE(window);
}

TEST_F(RoomLineTest, ALineOnAnotherTakenLineIsLeftOut) {
  const int32_t twin = line(QStringLiteral("_R1"), "Room", 0, 0, 1000, 0);
  // part runs from x 200 to 400 at a distance of 3 from own_, close enough to count as lying on
  // it.
  const int32_t part = line(QStringLiteral("_R1"), "Room", 200, 3, 400, 3);
  std::vector<int32_t> list;
  int count = 0;
  bool window = false;
  ASSERT_TRUE(Sel_SelRoomLine(view_, QStringLiteral("_R1"), -50, -50, list, count, window));
  ASSERT_TRUE(window);
  // The window ends at y 100, so own2_ at 500 stays outside and just the three overlapping lines
  // compete. The longer or earlier one wins, which leaves a count of 1.
  ASSERT_TRUE(Sel_SelRoomLineEx(view_, QStringLiteral("_R1"), 1200, 100, list, count));
  EXPECT_TRUE(has(list, own_));  // of the twins the earlier stays
  EXPECT_FALSE(has(list, twin));
  EXPECT_FALSE(has(list, part));
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace qdmx
