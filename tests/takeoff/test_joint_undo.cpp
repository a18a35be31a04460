// A take-off in the development view writes its item into the elevation view
// and its twin into the plan: one undo takes both back, one redo restores both.
#include <gtest/gtest.h>

#include "core/cmd_manager.h"
#include "core/commands/view_commands.h"
#include "support/fake_windows.h"
#include "support/scripted_ui.h"
#include "takeoff/gather_engine.h"
#include "takeoff_fixture.h"

namespace qdmx {
namespace {

using test::office;

// Snapshot of one view for comparison as a whole. The defaulted == compares the records in the
// order they were visited, so equal content in another order counts as a difference.
struct ViewState {
  std::vector<cad::ElementRecord> records;
  QByteArray system;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

ViewState stateOf(const cad::CadDocument& v) {
  ViewState s;
  v.forEachRecord([&](const cad::ElementRecord& r) { s.records.push_back(r); });
  s.system = v.systemArea();
  return s;
}

class JointUndo : public test::TakeoffTest {
 protected:
  void SetUp() override {
    test::TakeoffTest::SetUp();
    // With one history for both views, the single undo below can cover the elevation item and the
    // plan twin together.
    elev.shareUndoHistory(plan);  // as the drawing window does
    ctx().CB = &elev;
    ctx().frmMain = &main_;
    window_.activeCB = 1;  // the development display, the elevation view active
    window_.viewMode = 1;
    ctx().VertView = &window_;
    Com_InitLayer(elev);
    ASSERT_TRUE(elev.SetViewArea(-1000, -1000, 9000, 9000));
    Cmd_RegisterViewCommands();
    // The plan twin of an elevation item: its group and record.
    Gather_Hooks().Tor_AddGatherPrev = [this](VertViewIf*, const QString& item, const QString&) {
      // The twin gets the record just stored on the elevation item. Without such a record the hook
      // returns false before it draws anything in the plan.
      GatherData d;
      if (!IO_GetGatherData(elev, elev.groupElementNo(item), d)) return false;
      Com_SetLayer(plan, QStringLiteral("Area"));
      plan.SetCurrentGroup(item);
      plan.AddLine(0, 0, 3600, 0);
      plan.SetCurrentGroup(QString());
      return IO_SetGatherData(plan, plan.groupElementNo(item), d);
    };
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture and is reached through Gather_Hooks(), so it must
    // be cleared before the fixture is destroyed.
    Gather_Hooks().Tor_AddGatherPrev = nullptr;
    for (const char* c : {"clsCmdZoomFit", "clsCmdZoomIn", "clsCmdZoomOut", "clsCmdUndo", "clsCmdRedo"})
      Cmd_RegisterClass(QString::fromLatin1(c), {});
    test::TakeoffTest::TearDown();
  }

  cad::CadControl elev;
  test::FakeMainWindow main_;
  test::FakeVertView window_;
};

TEST_F(JointUndo, ATakeoffInTheDevelopmentViewIsOneStepOfBothViews) {
  const int32_t room = addRect(QStringLiteral("_R1"), 3600, 2700, office());
  // the developed room in the elevation view
  Com_SetLayer(elev, QStringLiteral("Room"));
  elev.SetCurrentGroup(QStringLiteral("_R1"));
  elev.AddLine(0, 0, 12600, 0);
  elev.SetCurrentGroup(QString());
  ASSERT_TRUE(IO_SetRoomData(elev, elev.groupElementNo(QStringLiteral("_R1")), office()));
  // The room is drawn in both views before this point, so the snapshots that follow hold it and
  // the undo has to leave it in place.
  plan.BeginCmd();
  const ViewState plan0 = stateOf(plan), elev0 = stateOf(elev);

  test::ScriptedUi ui;
  Gather_SetElvMode(1);
  // Scripted dialogs are queued before the call that opens them. This one answers
  // Gather_StartRoom, the frmCmdGather_3 script answers the second click.
  ui.queueDialog(QStringLiteral("frmGatherMsr"))
      .set(QStringLiteral("cmbGather"), QStringLiteral("壁"))
      .set(QStringLiteral("optRef_1"), QStringLiteral("1"))
      .set(QStringLiteral("spGather[1,1]"), QString())
      .press(QStringLiteral("cmdRet_0"));
  RoomData r;
  ASSERT_TRUE(IO_GetRoomData(plan, room, r));
  short nEvtID = 0;
  // False means the take-off still waits for events. The second click, at (3000, 2400), returns
  // true once its dialog is closed with cmdEnd.
  EXPECT_FALSE(Gather_StartRoom(nullptr, r, QStringLiteral("_R1"), room, nEvtID));
  ASSERT_EQ(Gather_State().view, &elev);
  nEvtID = 1;
  EXPECT_FALSE(Gather_EventAction(nullptr, nEvtID, QString(), 0, 0, 1, 0, 0));
  ui.queueDialog(QStringLiteral("frmCmdGather_3")).press(QStringLiteral("cmdEnd"));
  nEvtID = 1;
  EXPECT_TRUE(Gather_EventAction(nullptr, nEvtID, QString(), 0, 0, 1, 3000, 2400));
  const QString item = QStringLiteral("_R1_L1");
  // Both items must exist here, otherwise the comparison after the undo would hold even if nothing
  // had been drawn.
  ASSERT_FALSE(elev.GroupElement(item).isNothing()) << "the item in the elevation view";
  ASSERT_FALSE(plan.GroupElement(item).isNothing()) << "its twin in the plan";
  EXPECT_EQ(main_.undo, 1) << "元に戻す offers the take-off";
  const ViewState plan1 = stateOf(plan), elev1 = stateOf(elev);

  // Command 40 undoes and 41 redoes. One call of each must be enough for both views, and the undo
  // counter drops from 1 to 0.
  Cmd_Execute(40);
  EXPECT_TRUE(stateOf(plan) == plan0) << "the plan as before the take-off";
  EXPECT_TRUE(stateOf(elev) == elev0) << "the elevation view as before the take-off";
  EXPECT_EQ(main_.undo, 0);
  Cmd_Execute(41);
  EXPECT_TRUE(stateOf(plan) == plan1);
  EXPECT_TRUE(stateOf(elev) == elev1);
}

}  // namespace
}  // namespace qdmx
