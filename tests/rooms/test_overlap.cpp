// The overlap check (code 57): the dialog's choice, rooms drawn twice in
// either direction, figures lying fully or partly on each other, and Esc
// leaving nothing highlighted.
#include "core/cmd_manager.h"
#include "core/frm_status.h"
#include "merge_fixture.h"
#include "rooms/commands/clsCmdChkOverlap.h"
#include "rooms/rooms_register.h"

namespace qdmx::test {
namespace {

class OverlapTest : public MergeTest {
 protected:
  // Runs the check with the dialog answered; True when it waits for Esc.
  bool check(clsCmdChkOverlap& cmd, const QString& option) {
    // Queued before Execute, which opens the dialog and returns only after it is answered.
    auto& d = ui.queueDialog(QStringLiteral("dlgOverlap"));
    // An empty option leaves the dialog's own default in place, which the room test below reads
    // back as mode 2.
    if (!option.isEmpty()) d.set(option, QStringLiteral("1"));
    d.press(QStringLiteral("cmdRet_0"));
    const bool waits = !cmd.Execute(nullptr);
    EXPECT_EQ(frmStatus_Instance(), nullptr);  // the progress window is gone
    EXPECT_EQ(plan.MaskedElements().Count(), plan.DrawElements().Count());  // no mask left set
    return waits;
  }
  // Reads the highlight from the plan and not from the command's list, so an element still
  // coloured after the command has ended is found too. The numbers come in drawing order.
  std::vector<int32_t> highlighted() {
    std::vector<int32_t> h;
    const cad::ElementList all = plan.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (plan.displayOverride(all.ElmNo(i))) h.push_back(all.ElmNo(i));
    return h;
  }
  // Ends a waiting check. A click returns false and keeps it waiting, and event 999 returns true.
  // After that neither the highlight nor the selection may hold anything.
  void esc(clsCmdChkOverlap& cmd) {
    EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 10, 10));  // clicks are ignored
    EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
    EXPECT_TRUE(highlighted().empty());
    EXPECT_EQ(plan.SelectElements().Count(), 0);
  }
  // Sets the layer for what follows as well, so arcs added directly after it are also on "Room",
  // the layer the figure modes look at.
  int32_t roomLine(double x1, double y1, double x2, double y2) {
    Com_SetLayer(plan, QStringLiteral("Room"));
    return plan.AddLine(x1, y1, x2, y2);
  }
};

TEST_F(OverlapTest, CancelEndsAtOnceWithNothingHighlighted) {
  // The same room twice, so a check that ran in spite of the cancel would have something to
  // highlight.
  rectRoom(0, 0, 3000, 3000);
  rectRoom(0, 0, 3000, 3000);
  clsCmdChkOverlap cmd;
  ui.queueDialog(QStringLiteral("dlgOverlap")).press(QStringLiteral("cmdRet_1"));
  EXPECT_TRUE(cmd.Execute(nullptr));
  // -1 means that no mode was chosen.
  EXPECT_EQ(cmd.mode(), -1);
  EXPECT_TRUE(highlighted().empty());
}

TEST_F(OverlapTest, RoomsDrawnTwiceInEitherDirectionAreBothFlagged) {
  // The two rooms have the same corners but run opposite ways round, so their walls match only
  // when each is compared in both directions.
  const QString ccw = drawnRoom(QStringLiteral("_R11"), {{0, 0, 3000, 0}, {3000, 0, 3000, 2000},
                                                       {3000, 2000, 0, 2000}, {0, 2000, 0, 0}});
  const QString cw = drawnRoom(QStringLiteral("_R12"), {{0, 0, 0, 2000}, {0, 2000, 3000, 2000},
                                                      {3000, 2000, 3000, 0}, {3000, 0, 0, 0}});
  // shares one wall only
  const QString beside = drawnRoom(QStringLiteral("_R13"), {{3000, 0, 5000, 0}, {5000, 0, 5000, 2000},
                                                          {5000, 2000, 3000, 2000}, {3000, 2000, 3000, 0}});
  clsCmdChkOverlap cmd;
  ASSERT_TRUE(check(cmd, QString()));
  EXPECT_EQ(cmd.mode(), 2);
  // Both copies are reported, not just the later one, in the order they were drawn.
  EXPECT_EQ(cmd.flaggedRooms(), (QStringList{ccw, cw}));
  for (const QString& g : {ccw, cw})
    for (int32_t e : outline(g)) EXPECT_TRUE(plan.displayOverride(e)) << g.toStdString();
  for (int32_t e : outline(beside)) EXPECT_FALSE(plan.displayOverride(e));
  esc(cmd);
}

TEST_F(OverlapTest, AnotherCommandEndsTheHighlight) {
  rectRoom(0, 0, 3000, 3000);
  rectRoom(0, 0, 3000, 3000);
  // Cmd_Execute finds the check by its code, so the commands must be registered before 57 is
  // started.
  Rooms_RegisterCommands();
  ui.queueDialog(QStringLiteral("dlgOverlap")).press(QStringLiteral("cmdRet_0"));
  Cmd_Execute(57);
  EXPECT_FALSE(highlighted().empty());
  EXPECT_EQ(frmStatus_Instance(), nullptr);
  Cmd_CancelAll();  // as a command that does not interrupt does when it starts
  EXPECT_TRUE(highlighted().empty());
}

TEST_F(OverlapTest, FullModeFlagsTwinsOnly) {
  const int32_t l1 = roomLine(0, 0, 1000, 0);
  // Its start matches the end of l1 exactly and its end misses the start of l1 by 0.05, inside the
  // 0.1 allowed.
  const int32_t l2 = roomLine(1000, 0, 0, 0.05);  // backwards, within 0.1
  const int32_t part = roomLine(0, 0, 500, 0);     // partly on them: not a twin
  const int32_t a1 = plan.AddArc2(0, 0, 500, 0, 90);
  const int32_t a2 = plan.AddArc2(0, 0, 500, 0, 90);
  Com_SetLayer(plan, QStringLiteral("Read"));
  plan.AddLine(0, 0, 1000, 0);  // a twin off layer "Room"
  clsCmdChkOverlap cmd;
  ASSERT_TRUE(check(cmd, QStringLiteral("optMode_0")));
  EXPECT_EQ(cmd.mode(), 0);
  std::vector<int32_t> flagged = cmd.flaggedElements();
  // Sorted before comparing, so the test does not depend on the order in which pairs are found.
  // highlighted() is already in drawing order.
  std::sort(flagged.begin(), flagged.end());
  EXPECT_EQ(flagged, (std::vector<int32_t>{l1, l2, a1, a2}));
  EXPECT_EQ(highlighted(), flagged);
  EXPECT_FALSE(plan.displayOverride(part));
  esc(cmd);
}

TEST_F(OverlapTest, PartialModeFlagsCollinearOverlapsNotTouchingEnds) {
  // "end to end" shares just the point x = 10 and is not flagged, while "inside" shares 2 to 8.
  // The first arc pair has 45 to 90 degrees in common. A radius off by 0.001 already makes two
  // different circles, a much finer limit than the 0.1 of the full mode.
  struct Case {
    const char* what;
    std::vector<double> f1, f2;  // lines (4) or arcs (5)
    bool flagged;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 10, 0}, {5, 0, 15, 0}, true},
      {"end to end", {0, 0, 10, 0}, {10, 0, 20, 0}, false},
      {"inside", {0, 0, 10, 0}, {2, 0, 8, 0}, true},
      {"inside, reversed", {0, 0, 10, 0}, {8, 0, 2, 0}, true},
      {"parallel", {0, 0, 10, 0}, {0, 1, 10, 1}, false},
      {"apart", {0, 0, 10, 0}, {20, 0, 30, 0}, false},
      {"arcs on one circle", {0, 0, 500, 0, 90}, {0, 0, 500, 45, 135}, true},
      {"arcs apart on one circle", {0, 0, 500, 0, 90}, {0, 0, 500, 180, 270}, false},
      {"radii differ", {0, 0, 500, 0, 90}, {0, 0, 500.001, 0, 90}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    Com_SetLayer(plan, QStringLiteral("Room"));
    // The number of values picks the figure: four make a line and five an arc.
    auto add = [&](const std::vector<double>& f) {
      return f.size() == 4 ? plan.AddLine(f[0], f[1], f[2], f[3]) : plan.AddArc2(f[0], f[1], f[2], f[3], f[4]);
    };
    const int32_t e1 = add(c.f1), e2 = add(c.f2);
    clsCmdChkOverlap cmd;
    ASSERT_TRUE(check(cmd, QStringLiteral("optMode_1")));
    EXPECT_EQ(cmd.mode(), 1);
    // Both figures of a pair are flagged or neither is.
    const std::vector<int32_t> expected = c.flagged ? std::vector<int32_t>{e1, e2} : std::vector<int32_t>{};
    EXPECT_EQ(cmd.flaggedElements(), expected);
    // The check waits for Esc even when it found nothing, so each case has to be ended this way.
    esc(cmd);
  }
}

}  // namespace
}  // namespace qdmx::test
