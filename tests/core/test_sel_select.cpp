// Point picks with several hits, candidates, nearest candidate, groups.
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include "cad/view/cad_control.h"
#include "support/qt_print.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"

namespace qdmx {
namespace {


// Picks elements on a real CadControl and checks what the Sel_ functions leave behind. A test
// draws lines, calls a pick with a point, and then reads the selection, the candidate marks and
// the prompt back from the view and the fake main window. SetUp puts the addresses of both into
// the program context and prepares two pickable layers. The element number, the hit list and the
// count belong to the caller and are passed on from the pick to the later rotate and enter calls.
class SelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &view_;
    ctx().frmMain = &prompt_;
    Com_InitLayer(view_);
    // The flags are working, shown and pickable. Layer 0 takes the new lines, while Room can be
    // hit but is not drawn on until a test makes it the working layer.
    view_.SetLayerNoInfo(0, QStringLiteral("Read"), true, true, true);
    view_.SetLayerNoInfo(100, QStringLiteral("Room"), false, true, true);
    ASSERT_TRUE(view_.SetViewArea(0, 0, 1000, 1000));
  }
  // Comparing this with a one-element vector proves both that the element is selected and that
  // nothing else is.
  std::vector<int32_t> selected() {
    const cad::SelectList s = view_.SelectElements();
    return s.numbers();
  }

  ScopedProgramContext scope_;
  cad::CadControl view_;
  test::FakeMainWindow prompt_;
};

TEST_F(SelTest, HiddenElementsArePickedAndStartTheChoice) {
  const int32_t shown = view_.AddLine(0, 500, 1000, 500);
  const int32_t hidden = view_.AddLine(500, 0, 500, 1000);
  view_.SetVisible(hidden, false);
  // Set before the pick, because the pick overwrites the prompt and Sel_SelEnter has to bring this
  // text back at the end.
  prompt_.text = QStringLiteral("要素を選択して下さい。");
  int32_t elm = 0;
  std::vector<int32_t> list;
  int count = 0;
  // True means that several elements were hit and the choice is still open. Here the two lines
  // cross at (500, 500).
  ASSERT_TRUE(Sel_SelPoint(view_, 500, 500, 0, elm, list, count, 0));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(selected(), std::vector<int32_t>{elm});
  // Which line comes first is left open, so the other one is worked out from elm.
  EXPECT_TRUE(view_.isCandidate(elm == shown ? hidden : shown));
  EXPECT_FALSE(view_.DrawElement(hidden).Visible());  // hidden again
  EXPECT_EQ(prompt_.text,
            QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));

  // Each further click moves to the next candidate, then round again.
  const int32_t first = elm;
  // With two entries, one step reaches the other element and the second step wraps to the first.
  ASSERT_TRUE(Sel_SelRotate(view_, elm, list, count));
  EXPECT_NE(elm, first);
  EXPECT_EQ(selected(), std::vector<int32_t>{elm});
  EXPECT_TRUE(view_.isCandidate(first));
  ASSERT_TRUE(Sel_SelRotate(view_, elm, list, count));
  EXPECT_EQ(elm, first);

  ASSERT_TRUE(Sel_SelEnter(view_, elm, list, count));
  EXPECT_FALSE(view_.isCandidate(first == shown ? hidden : shown));
  EXPECT_EQ(selected(), std::vector<int32_t>{elm});
  EXPECT_EQ(prompt_.text, QStringLiteral("要素を選択して下さい。"));
}

TEST_F(SelTest, RotateFromAnElementNotListedGoesToTheSecond) {
  std::vector<int32_t> list{view_.AddLine(0, 0, 1, 1), view_.AddLine(0, 0, 2, 2),
                            view_.AddLine(0, 0, 3, 3)};
  // A number that is not in the list counts as standing on the first entry, so one step lands on
  // index 1.
  int32_t elm = 99999;
  ASSERT_TRUE(Sel_SelRotate(view_, elm, list, 3));
  EXPECT_EQ(elm, list[1]);
}

TEST_F(SelTest, PaintAloneIsNoHit) {
  view_.AddPaintPoly(4, {100, 300, 300, 100}, {100, 100, 300, 300}, 0xFF);
  // The start value -7 shows that a pick without a hit leaves elm alone.
  int32_t elm = -7;
  std::vector<int32_t> list;
  int count = 0;
  EXPECT_FALSE(Sel_SelPoint(view_, 200, 200, 0, elm, list, count, 0));
  EXPECT_EQ(elm, -7);
  EXPECT_TRUE(selected().empty());
}

TEST_F(SelTest, OnePerGroupAtARoomCorner) {
  view_.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t a = view_.AddLine(100, 100, 400, 100);
  const int32_t b = view_.AddLine(100, 100, 100, 400);
  view_.SetCurrentGroup(QString());
  int32_t elm = 0;
  std::vector<int32_t> list;
  int count = 0;
  // The last argument 1 keeps one hit per group. Both lines meet at (100, 100) in _R1, so one
  // remains and the result is false although elm is set. False therefore does not mean that
  // nothing was picked.
  EXPECT_FALSE(Sel_SelPoint(view_, 100, 100, 0, elm, list, count, 1));
  EXPECT_TRUE(elm == a || elm == b);
  EXPECT_EQ(selected(), std::vector<int32_t>{elm});
  // Without the rule the corner gives two hits.
  EXPECT_TRUE(Sel_SelPoint(view_, 100, 100, 0, elm, list, count, 0));
}

TEST_F(SelTest, NearestCandidateByWholeMillimetres) {
  const int32_t far = view_.AddLine(0, 10.2, 100, 10.2);
  const int32_t near = view_.AddLine(0, -9.8, 100, -9.8);
  int32_t elm = 0;
  // From (50, 0) the distances are 10.2 and 9.8.
  ASSERT_TRUE(Sel_SelMostNearElm(view_, 50, 0, {far, near}, 2, elm));
  EXPECT_EQ(elm, far);  // both round to 10: the first listed wins
  const int32_t nearer = view_.AddLine(0, 3, 100, 3);
  ASSERT_TRUE(Sel_SelMostNearElm(view_, 50, 0, {far, near, nearer}, 3, elm));
  EXPECT_EQ(elm, nearer);
  // A count of 0 fails even though the list has an entry.
  EXPECT_FALSE(Sel_SelMostNearElm(view_, 50, 0, {far}, 0, elm));
  EXPECT_FALSE(Sel_SelMostNearElm(view_, 50, 0, {far}, 4, elm));  // count beyond the list
  EXPECT_TRUE(Sel_SelMostNearElm(view_, 50, 0, {far}, 1, elm));
}

TEST_F(SelTest, WholeGroupsAndTheNearestRoomLine) {
  // Makes Room the working layer, so the lines below are room lines.
  view_.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
  view_.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t r1a = view_.AddLine(0, 0, 500, 0);
  const int32_t r1b = view_.AddLine(0, 3, 500, 3);
  view_.SetCurrentGroup(QStringLiteral("_R2"));
  const int32_t r2 = view_.AddLine(0, 1, 500, 1);
  view_.SetCurrentGroup(QString());

  int32_t elm = 0;
  // From (250, 1) the line of _R2 is 0 away, r1a is 1 away and r1b is 2 away.
  ASSERT_TRUE(Sel_SelGroupLine(view_, QStringLiteral("_R1"), 250, 1, elm));
  EXPECT_EQ(elm, r1a);  // the other room's line is nearer but not of this room
  EXPECT_EQ(selected(), std::vector<int32_t>{r1a});
  EXPECT_FALSE(Sel_SelGroupLine(view_, QStringLiteral("_R3"), 250, 1, elm));
  EXPECT_NE(r2, 0);

  ASSERT_TRUE(Sel_SelGroup(view_, QStringLiteral("_R1")));
  const std::vector<int32_t> s = selected();
  EXPECT_EQ(s.size(), 3u);  // the group element and its two lines
  EXPECT_NE(std::find(s.begin(), s.end(), r1b), s.end());
  // An unknown group and an empty name both fail.
  EXPECT_FALSE(Sel_SelGroup(view_, QStringLiteral("_R9")));
  EXPECT_FALSE(Sel_SelGroup(view_, QString()));
}

TEST_F(SelTest, PickModeIsSavedAndRestored) {
  view_.SetSelectMode(2);
  view_.SetPickSize(25);
  // A drag of 0.05 by 0.04 is small enough to count as a click: mode 0 replaces the requested 3,
  // and the pick size stays at 25.
  Sel_SetMode(view_, 3, 0, 0, 0.05, 0.04);  // a point
  EXPECT_EQ(view_.SelectMode(), 0);
  EXPECT_EQ(view_.PickSize(), 25);
  Sel_RestoreMode(view_);
  // A real window uses the requested mode and a pick size of 1. The restore after it must give
  // back 2 and 25, the values set at the top.
  Sel_SetMode(view_, 3, 0, 0, 100, 100);  // a window
  EXPECT_EQ(view_.SelectMode(), 3);
  EXPECT_EQ(view_.PickSize(), 1);
  Sel_RestoreMode(view_);
  EXPECT_EQ(view_.SelectMode(), 2);
  EXPECT_EQ(view_.PickSize(), 25);
}

}  // namespace
}  // namespace qdmx
