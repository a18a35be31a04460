// Group naming services on the plan view of the program context.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "support/qt_print.h"
#include "core/program_context.h"
#include "core/tor_groups.h"

namespace qdmx {
namespace {

// Runs the group naming services on a plan view that they find through CBView in the program
// context. One test replaces the name text of a room and looks for the new element among the
// group's members, using textOf to read each text. The other calls the overloads that take no
// document, first without a view and then with one.
QString textOf(cad::CadControl& v, int32_t elm) {
  int n = 0;
  std::vector<double> x, y;
  QString t;
  v.DrawElement(elm).GetTextStringData(n, 10, x, y, t);
  return t;
}

TEST(TorGroupsPlan, RoomNameTextIsReplacedInItsGroup) {
  ScopedProgramContext scope;
  cad::CadControl plan;
  ctx().CBView = &plan;
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t line = plan.AddLine(0, 0, 100, 0);
  plan.DrawElement(line).SetUserAreaInt(0, 1);
  const int32_t note = plan.AddString(1, 10, 10, QStringLiteral("注記"));
  plan.DrawElement(note).SetUserAreaInt(0, 3);  // not the name text
  // The height is 250 only while the name is added and 100 afterwards. A new text of height 250
  // must therefore have taken it from the old text, not from the current setting.
  plan.SetTextHeight(250);
  const int32_t name = plan.AddString(1, 50, 60, QStringLiteral("居間"));
  plan.SetCurrentGroup(QString());
  plan.SetTextHeight(100);

  ASSERT_TRUE(Tor_ChgRoomName(QStringLiteral("_R1"), QStringLiteral("食堂")));
  // The old element is deleted and a new one is added, so the number in name is no longer usable
  // and the new text has to be searched for.
  EXPECT_FALSE(plan.DrawElement(name));
  EXPECT_TRUE(plan.DrawElement(note));
  const cad::ElementList members = plan.GroupElements(QStringLiteral("_R1"));
  int32_t found = 0;
  for (int i = 0; i < members.Count(); ++i)
    if (textOf(plan, members.ElmNo(i)) == QStringLiteral("食堂")) found = members.ElmNo(i);
  ASSERT_GT(found, 0);
  int n = 0;
  std::vector<double> x, y;
  QString t;
  plan.DrawElement(found).GetTextStringData(n, 10, x, y, t);
  ASSERT_GE(x.size(), 1u);
  EXPECT_EQ(x[0], 50);
  EXPECT_EQ(y[0], 60);
  // Loads the attributes of the new text into the view, where TextHeight() can read them.
  plan.SetElmAttr(found);
  EXPECT_EQ(plan.TextHeight(), 250);  // the old text's attributes
  EXPECT_FALSE(plan.DrawLock());

  // Same name again, or a group without a name text: nothing changes.
  EXPECT_FALSE(Tor_ChgRoomName(QStringLiteral("_R1"), QStringLiteral("食堂")));
  EXPECT_FALSE(Tor_ChgRoomName(QStringLiteral("_R9"), QStringLiteral("食堂")));
}

TEST(TorGroupsPlan, ContextVersions) {
  ScopedProgramContext scope;
  // With no view set, the calls return false and 0.
  EXPECT_FALSE(Tor_GetGroupMaxValue());
  EXPECT_EQ(Tor_GetHatchScale(0), 0);
  cad::CadControl plan;
  ctx().CBView = &plan;
  plan.SetCurrentGroup(QStringLiteral("_C5"));
  plan.AddLine(0, 0, 1, 1);
  plan.SetCurrentGroup(QString());
  ASSERT_TRUE(Tor_GetGroupMaxValue());
  QString nm;
  ASSERT_TRUE(Tor_GetNewGroupName(nullptr, kGroupRoomCoarse, QString(), 0, nm));
  EXPECT_EQ(nm, QStringLiteral("_C6"));
  plan.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.02);
  // Half of 1 / 0.02, which is 50, gives 25.
  EXPECT_DOUBLE_EQ(Tor_GetHatchScale(0), 25);
}

}  // namespace
}  // namespace qdmx
