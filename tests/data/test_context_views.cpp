// The operations in their program form, on the views of the program context.
#include <gtest/gtest.h>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "data/io_settings_view.h"
#include "data/io_system_area.h"
#include "data_fixture.h"
#include "platform/trace.h"
#include "core/program_context.h"
#include "support/scripted_ui.h"

using namespace qdmx;
using qdmx::test::addGroup;
using qdmx::test::ProgramFolder;
using qdmx::test::ScriptedUi;

namespace {

// Kept at namespace level because the query is registered as a bare function, which has no object
// to read the mode from.
short g_elvMode = 0;
short elvMode() { return g_elvMode; }

// Sets up two drawings in a program context of their own. The context is declared first, so it
// exists before the constructor body assigns through it and is destroyed after both controls.
struct Views {
  ScopedProgramContext context;
  cad::CadControl plan;
  cad::CadControl elevation;
  Views() {
    context->CBView = &plan;
    context->CB = &elevation;
    IO_SetElvModeQuery(&elvMode);
  }
  // The query and the mode live outside the fixture, so both are put back here; otherwise the next
  // test would start with the mode this one left.
  ~Views() {
    IO_SetElvModeQuery(nullptr);
    g_elvMode = 0;
  }
};

}  // namespace

TEST(ContextViews, RoomDataComesFromTheElevationOnlyWhileItTakesOff) {
  Views v;
  const int32_t gp = addGroup(v.plan, QStringLiteral("_R1"));
  const int32_t ge = addGroup(v.elevation, QStringLiteral("_R1"));
  ASSERT_EQ(gp, ge);  // the same number in both views
  RoomData r;
  // The records differ just in the room name, so the name read back tells which view answered.
  r.cRoomName = QStringLiteral("平面");
  ASSERT_TRUE(IO_SetRoomData(v.plan, gp, r));
  r.cRoomName = QStringLiteral("立面");
  ASSERT_TRUE(IO_SetRoomData(v.elevation, ge, r));

  struct Case {
    short devView;
    short elv;
    const char* want;
  };
  // Both conditions must hold for the elevation to answer: {1, 0} sets the flag but leaves the
  // mode at 0, and the plan's name comes back.
  for (const Case c : {Case{0, 0, "平面"}, Case{1, 0, "平面"}, Case{0, 1, "平面"}, Case{1, 1, "立面"}}) {
    v.context->DevViewFlag = c.devView;
    g_elvMode = c.elv;
    RoomData back;
    // The cast selects the overload that takes a view pointer; its null value leaves the choice of
    // view to the context.
    ASSERT_TRUE(IO_GetRoomData(static_cast<VertViewIf*>(nullptr), gp, back));
    EXPECT_EQ(back.cRoomName, QString::fromUtf8(c.want)) << c.devView << c.elv;
  }
}

TEST(ContextViews, RectLoopsAreNumberedInTheElevation) {
  Views v;
  std::vector<int32_t> elms;
  for (int i = 0; i < 4; ++i) elms.push_back(v.elevation.AddLine(0, i, 10, i));
  ASSERT_TRUE(IO_SetLineElmDataRectAry(static_cast<VertViewIf*>(nullptr), elms, {2, 2}, 2));
  // The call named no view, and the plan has no lines, so the number can be found here only if the
  // context's elevation was used.
  EXPECT_EQ(v.elevation.GetElmUserAreaInt(elms[3], 0), 102);
  // Without an elevation the same call has to return false and leave a trace.
  v.context->CB = nullptr;
  TraceCapture trace;
  EXPECT_FALSE(IO_SetLineElmDataRectAry(static_cast<VertViewIf*>(nullptr), elms, {2, 2}, 2));
  EXPECT_TRUE(trace.contains({"IO_SetLineElmDataRectAry", "Is Nothing"}));
}

TEST(ContextViews, SettingsOfThePlanReachBothViews) {
  ProgramFolder prog;
  prog.write("System.Ini", "[System]\n0=1193046\n156=5\n83=Noto Sans CJK JP\n");
  Views v;
  ASSERT_TRUE(IO_ReadIniFile());
  EXPECT_TRUE(IO_IsNewSystemArea());
  EXPECT_EQ(v.elevation.GetUserAreaSize(), 0);  // only the plan drawing holds the settings
  // A value other than the expected 0, so the check on BackColorNo below shows that applying the
  // settings really overwrote it.
  v.elevation.SetBackColorNo(9);
  // The elevation has no user area of its own, so what it receives here must come from the plan.
  EXPECT_TRUE(IO_SetEnvData(v.elevation));
  EXPECT_TRUE(IO_SetEnvData(v.plan));
  for (cad::CadControl* view : {&v.plan, &v.elevation}) {
    EXPECT_EQ(view->ColorPallet(0), 1193046u);
    EXPECT_EQ(view->ColorPallet(31), kImportPaletteRgb);
    EXPECT_EQ(view->BackColorNo(), 0);
    EXPECT_EQ(view->RubberColorNo(), 1);
    EXPECT_EQ(view->CursorColorNo(), 2);
    EXPECT_EQ(view->SelectColorNo(), 3);
    EXPECT_EQ(view->TextFont(), QStringLiteral("Noto Sans CJK JP"));
  }
}

TEST(ContextViews, OldAreaOfThePlanIsUpgraded) {
  ProgramFolder prog;
  prog.write("System.Ini", "[System]\n");
  Views v;
  v.plan.setSystemArea(QByteArray(252, '\0'));
  // The reciprocal of this value, 1 / 0.01 = 100, is the scale expected after the conversion.
  v.plan.SetUserAreaDouble(34, 0.01);
  EXPECT_FALSE(IO_IsNewSystemArea());
  ScriptedUi ui;
  // The answer is queued ahead of the call, since a message box raised during the conversion has
  // to find it waiting.
  ui.queueAnswer(vbOK);
  EXPECT_TRUE(IO_ConvOldSystemArea());
  EXPECT_TRUE(IO_IsNewSystemArea());
  EXPECT_DOUBLE_EQ(SystemArea(v.plan).scale(), 100.0);
}

TEST(ContextViews, NoPlanView) {
  // Plain context instead of Views: no control is assigned, so these calls must fail by return
  // value and trace.
  ScopedProgramContext context;
  TraceCapture trace;
  EXPECT_FALSE(IO_ReadIniFile());
  EXPECT_FALSE(IO_IsNewSystemArea());
  EXPECT_FALSE(IO_ConvOldSystemArea());
  RoomData r;
  EXPECT_FALSE(IO_GetRoomData(static_cast<VertViewIf*>(nullptr), 1, r));
  EXPECT_TRUE(trace.contains({"IO_ReadIniFile", "CBView", "Is Nothing"}));
  EXPECT_TRUE(trace.contains({"IO_GetRoomData", "Is Nothing"}));
}
