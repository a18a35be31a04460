// Layers, group families, panning, bounding boxes, user-area copies.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "support/qt_print.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

// plan_ and elev_ are both in the context, so helpers that take no view can reach them. Only the
// plan gets the layer table, with Room as its current layer.
class ComViewHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan_;
    ctx().CB = &elev_;
    Com_InitLayer(plan_);
    Com_SetLayer(plan_, QStringLiteral("Room"));
  }
  // Puts exactly two lines in the group, the count that the family delete test checks for a group
  // that must survive.
  void addGroup(cad::CadControl& v, const QString& name) {
    v.SetCurrentGroup(name);
    v.AddLine(0, 0, 100, 0);
    v.AddLine(100, 0, 100, 100);
    v.SetCurrentGroup(QString());
  }
  QStringList groupsLeft(cad::CadControl& v) {
    QStringList out;
    for (const QString& g : v.groupNames())
      if (v.GroupElement(g)) out << g;
    return out;
  }

  ScopedProgramContext scope_;
  cad::CadControl plan_;
  cad::CadControl elev_;
};

// Names are compared part by part, ignoring case. _R1_A1 belongs to _R1, but _R10 does not,
// although it starts with the same characters. Anything before the first underscore is skipped, as
// in X_R1_A3, and a parent is not a member of its child's family.
TEST(ComGroupFamily, MembershipByNameParts) {
  struct {
    const char* group;
    const char* name;
    bool member;
  } cases[] = {
      {"_R1", "_R1", true},          {"_R1_A1", "_R1", true},   {"_R1_L2_F1", "_R1", true},
      {"_r1_l2", "_R1", true},       {"_R10", "_R1", false},    {"_R10_A1", "_R1", false},
      {"_R2", "_R1", false},         {"X_R1_A3", "_R1", true},  {"_R1", "_R1_L2", false},
      {"_R1_L2_F1", "_R1_L2", true}, {"_R1_L20", "_R1_L2", false}, {"", "_R1", false},
      {"R1", "_R1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Com_IsInGroupFamily(QString::fromLatin1(c.group), QString::fromLatin1(c.name)),
              c.member)
        << c.group << " in " << c.name;
  EXPECT_EQ(Com_GroupFamilyKey(QStringLiteral("X_R1")), QStringLiteral("_R1"));
}

TEST_F(ComViewHelpersTest, FamilyDeleteKeepsOtherRooms) {
  // _R10 and _R10_A2 are the risky neighbours: a plain prefix comparison would delete them along
  // with _R1.
  for (const char* g : {"_R1", "_R1_A1", "_r1_l2", "_R1_L2_F1", "_R10", "_R10_A2", "_R2"})
    addGroup(plan_, QString::fromLatin1(g));
  int n = 0;
  QStringList related;
  ASSERT_TRUE(Com_GetRelatedGroups(QStringLiteral("_R1"), n, related));
  // Names come back in the order they were added and in their own spelling, hence the lower-case
  // _r1_l2.
  EXPECT_EQ(related, (QStringList{QStringLiteral("_R1"), QStringLiteral("_R1_A1"),
                                  QStringLiteral("_r1_l2"), QStringLiteral("_R1_L2_F1")}));
  EXPECT_EQ(n, 4);

  ASSERT_TRUE(Com_GroupDelete(QStringLiteral("_R1")));
  EXPECT_EQ(groupsLeft(plan_),
            (QStringList{QStringLiteral("_R10"), QStringLiteral("_R10_A2"), QStringLiteral("_R2")}));
  EXPECT_EQ(plan_.GroupElements(QStringLiteral("_R10")).Count(), 2);
  // The drawing lock must be released again, or the view would stay locked after the delete.
  EXPECT_FALSE(plan_.DrawLock());
  EXPECT_FALSE(Com_GroupDelete(QString()));
}

TEST_F(ComViewHelpersTest, ElevationFamilyDelete) {
  addGroup(elev_, QStringLiteral("_R3_L1"));
  addGroup(elev_, QStringLiteral("_R3_L10"));
  // The same name on the plan must survive, which shows that only the elevation is touched.
  addGroup(plan_, QStringLiteral("_R3_L1"));
  ASSERT_TRUE(Com_GroupDeleteElev(QStringLiteral("_R3_L1")));
  EXPECT_EQ(groupsLeft(elev_), QStringList{QStringLiteral("_R3_L10")});
  EXPECT_EQ(groupsLeft(plan_), QStringList{QStringLiteral("_R3_L1")});
}

TEST_F(ComViewHelpersTest, DeleteOfAMissingGroupBeepsAndDeletesNothing) {
  addGroup(plan_, QStringLiteral("_R1"));
  test::ScriptedUi ui;
  const int before = plan_.elementCount();
  EXPECT_FALSE(Com_DeleteGroup(plan_, QStringLiteral("_R9")));
  EXPECT_GE(ui.beepCount(), 1);
  EXPECT_EQ(plan_.elementCount(), before);
  int32_t elm = -1;
  // An empty name is refused even though the view has elements outside any group to offer in other
  // tests.
  EXPECT_FALSE(Com_GetGroupElm(plan_, QString(), elm));
  EXPECT_TRUE(Com_GetGroupElm(plan_, QStringLiteral("_R1"), elm));
  EXPECT_GT(elm, 0);
}

TEST_F(ComViewHelpersTest, LayersOfTheTable) {
  EXPECT_EQ(Com_GetLayerNo(plan_, QStringLiteral("Leng")), 102);
  // 0 is the answer for an unknown layer name.
  EXPECT_EQ(Com_GetLayerNo(plan_, QStringLiteral("NoSuchLayer")), 0);
  // Afterwards the sampled layers are all shown, and among them 106 alone can be picked.
  Com_InitLayerState(plan_);
  for (int n : {0, 50, 100, 106, 200}) {
    QString name;
    bool working = true, shown = false, pickable = false;
    plan_.GetLayerNoInfo(n, name, working, shown, pickable);
    EXPECT_TRUE(shown) << n;
    EXPECT_EQ(pickable, n == 106) << n;
  }
  // Com_SetLayer makes the layer working, shown and pickable at once. Code that needs a layer
  // unpickable has to set the flags again after drawing on it.
  ASSERT_TRUE(Com_SetLayer(plan_, QStringLiteral("Area")));
  QString name;
  bool working = false, shown = false, pickable = false;
  plan_.GetLayerNoInfo(101, name, working, shown, pickable);
  EXPECT_TRUE(working && shown && pickable);
}

TEST_F(ComViewHelpersTest, MoveViewFollowsTheDrag) {
  ASSERT_TRUE(plan_.SetViewArea(0, 0, 1000, 1000));
  double a1, b1, a2, b2, x1, y1, x2, y2;
  // The area is read back first, so the shifts are measured from what the view reports and not
  // from the numbers passed in.
  plan_.GetViewArea(a1, b1, a2, b2);
  // The drag goes from (10, 10) to (30, 0), which is +20 and -10. The visible area moves the
  // opposite way, -20 and +10, so the drawing follows the pointer.
  ASSERT_TRUE(Com_MoveView(plan_, 10, 10, 30, 0));
  plan_.GetViewArea(x1, y1, x2, y2);
  EXPECT_NEAR(x1 - a1, -20, 1e-6);
  EXPECT_NEAR(y1 - b1, 10, 1e-6);
  EXPECT_NEAR(x2 - a2, -20, 1e-6);
}

TEST_F(ComViewHelpersTest, BoundingBoxes) {
  double box[4] = {1, 2, 3, 4};
  // An empty drawing still returns true, so a caller cannot tell from the result whether the box
  // was filled.
  ASSERT_TRUE(Com_GetElmArea(plan_, box));
  EXPECT_EQ(box[0], 1);  // nothing to measure: left as passed
  EXPECT_EQ(box[3], 4);

  plan_.SetCurrentGroup(QStringLiteral("_R1"));
  plan_.AddLine(-50, 10, 200, 20);
  plan_.AddString(1, 500, 600, QStringLiteral("居間"));
  plan_.SetCurrentGroup(QString());
  plan_.AddLine(1000, 1000, 1100, 900);
  ASSERT_TRUE(Com_GetElmArea(plan_, box));
  // The box is minimum x, minimum y, maximum x, maximum y. The minimums come from the first line
  // and the maximums from the second, whose y values run downwards.
  EXPECT_EQ(box[0], -50);
  EXPECT_EQ(box[1], 10);
  EXPECT_EQ(box[2], 1100);
  EXPECT_EQ(box[3], 1000);

  double g[4] = {0, 0, 0, 0};
  Com_GetGroupArea(plan_, QStringLiteral("_R1"), g);
  EXPECT_EQ(g[0], -50);
  // The line alone would end at x 200 and y 20. The bounds are only lower limits because the
  // text's extent depends on its size.
  EXPECT_GE(g[2], 500);  // the text counts
  EXPECT_GE(g[3], 600);
}

TEST_F(ComViewHelpersTest, CopyUserAreaIntCopiesEveryWord) {
  const int32_t a = plan_.AddLine(0, 0, 1, 1);
  const int32_t b = plan_.AddLine(0, 0, 2, 2);
  cad::Element src = plan_.DrawElement(a);
  src.SetUserAreaInt(0, 11);
  src.SetUserAreaInt(2, 22);
  src.SetUserAreaInt(4, 33);
  // Writing two bytes at offset 5 changes the second byte of the word at 4 and makes the size odd.
  // That is why the last two words are compared with the source and not with 33.
  src.SetUserAreaInt(5, 0x0144);  // size 7: the last word starts at 6
  ASSERT_EQ(src.GetUserAreaSize(), 7);
  ASSERT_TRUE(Com_CopyUserAreaInt(plan_, a, b));
  const cad::Element dst = plan_.DrawElement(b);
  EXPECT_EQ(dst.GetUserAreaInt(0), 11);
  EXPECT_EQ(dst.GetUserAreaInt(2), 22);
  EXPECT_EQ(dst.GetUserAreaInt(4), src.GetUserAreaInt(4));
  EXPECT_EQ(dst.GetUserAreaInt(6), src.GetUserAreaInt(6));
  EXPECT_FALSE(Com_CopyUserAreaInt(plan_, 0, b));
  // A target number that does not exist is refused, just like the source number 0.
  EXPECT_FALSE(Com_CopyUserAreaInt(plan_, a, 99999));
}

TEST_F(ComViewHelpersTest, HighlightTheFamilyOnBothViewsAndClear) {
  addGroup(plan_, QStringLiteral("_R1"));
  addGroup(plan_, QStringLiteral("_R1_L1"));
  addGroup(plan_, QStringLiteral("_R10"));
  addGroup(elev_, QStringLiteral("_R1_L1"));
  ASSERT_TRUE(Com_GroupHighLight(QStringLiteral("_R1")));
  // Looks only at the first element of the group and accepts exactly the highlight values: colour
  // 3, line type 0, width 6.
  const auto lit = [](cad::CadControl& v, const QString& g) {
    const cad::ElementList m = v.GroupElements(g);
    const cad::DisplayOverride* o = v.displayOverride(m.ElmNo(0));
    return o && o->color == 3 && o->lineType == 0 && o->width == 6;
  };
  EXPECT_TRUE(lit(plan_, QStringLiteral("_R1")));
  EXPECT_TRUE(lit(plan_, QStringLiteral("_R1_L1")));
  EXPECT_FALSE(lit(plan_, QStringLiteral("_R10")));
  // One call reaches the family on the elevation view as well.
  EXPECT_TRUE(lit(elev_, QStringLiteral("_R1_L1")));
  EXPECT_FALSE(Com_GroupHighLight(QString()));

  // Clearing takes no group name; it removes the highlight from both views and leaves neither
  // locked.
  Com_ClearHighLight();
  EXPECT_FALSE(lit(plan_, QStringLiteral("_R1")));
  EXPECT_FALSE(lit(elev_, QStringLiteral("_R1_L1")));
  EXPECT_FALSE(plan_.DrawLock());
  EXPECT_FALSE(elev_.DrawLock());
}

TEST_F(ComViewHelpersTest, StringsWithoutSizeAreDeleted) {
  plan_.SetTextHeight(100);
  plan_.SetTextWidth(50);
  const int32_t good = plan_.AddString(1, 0, 0, QStringLiteral("良"));
  // Each attribute is set to 0 in turn, giving one string without height and one without width;
  // either is enough for deletion.
  plan_.SetTextHeight(0);
  const int32_t flat = plan_.AddString(1, 0, 0, QStringLiteral("高さ0"));
  plan_.SetTextHeight(100);
  plan_.SetTextWidth(0);
  const int32_t thin = plan_.AddString(1, 0, 0, QStringLiteral("幅0"));
  // All three must exist first, otherwise the checks after the delete would pass for nothing.
  ASSERT_TRUE(good && flat && thin);
  ASSERT_TRUE(Com_DeleteBadString());
  EXPECT_TRUE(plan_.DrawElement(good));
  EXPECT_FALSE(plan_.DrawElement(flat));
  EXPECT_FALSE(plan_.DrawElement(thin));
  // The width was left at 0 by the last setting, and the clean-up must not change it.
  EXPECT_EQ(plan_.TextWidth(), 0);  // the current attributes are as before
}

}  // namespace
}  // namespace qdmx
