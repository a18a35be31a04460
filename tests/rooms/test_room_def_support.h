#pragma once
// Rooms made the way the user makes them: the room definition command with
// a rectangle or a point sequence and the room dialog answered by script.
#include <gtest/gtest.h>

#include <QString>

#include <utility>
#include <vector>

#include "data/io_records.h"
#include "data/io_system_area.h"
#include "rooms/area_outline.h"
#include "rooms/commands/clsCmdRoomDataSetCoarse.h"
#include "rooms/commands/clsCmdRoomDataSetIn.h"
#include "rooms/commands/clsCmdRoomDataSetOut.h"
#include "rooms/frm_room_data.h"
#include "rooms_fixture.h"
#include "core/com_view_helpers.h"

namespace qdmx::test {

class RoomTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    ctx().g_cDataFolder = QStringLiteral(QDMX_FIXTURES "/master/");
    plan.SetUserAreaDouble(VMP_SYSTEM_ROOMHEIGHT, 2400);
    plan.SetViewArea(-2000, -2000, 8000, 6000);
  }

  // Runs a definition command through one figure; the dialog is answered OK
  // with the name. Returns the new group's name.
  QString defineRoom(clsCmdRoomDataSet& cmd, bool bRect, const std::vector<std::pair<double, double>>& pts,
                     const QString& name) {
    cmd.Execute(nullptr);
    cmd.Eventaction(nullptr, 3, QStringLiteral("d"), 0, 0, bRect ? 0 : 1, 0, 0);
    ui.queueDialog(QStringLiteral("frmRoomData")).set(QStringLiteral("cmbRoomName"), name).press(QStringLiteral("cmdRet_2"));
    for (const auto& p : pts) cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, p.first, p.second);
    if (!bRect) cmd.Eventaction(nullptr, 3, QStringLiteral("\r"), 0, 0, 0, 0, 0);
    return cmd.groupName();
  }
  QString rectRoom(double x0, double y0, double x1, double y1, const QString& name = QStringLiteral("居間")) {
    clsCmdRoomDataSetIn cmd;
    return defineRoom(cmd, true, {{x0, y0}, {x1, y1}}, name);
  }

  RoomData record(const QString& group) {
    RoomData d;
    int32_t g = 0;
    EXPECT_TRUE(Com_GetGroupElm(plan, group, g));
    EXPECT_TRUE(IO_GetRoomData(plan, g, d));
    return d;
  }
  std::vector<int32_t> outline(const QString& group) {
    std::vector<int32_t> e;
    short n = 0;
    Area_GetLineElm(plan, group, e, n);
    e.resize(n);
    return e;
  }
  std::vector<double> lineData(int32_t elm) {
    double a, b, c, d;
    plan.GetLineData(elm, a, b, c, d);
    return {a, b, c, d};
  }
};

}  // namespace qdmx::test
