/*
 * Gives take-off tests a plan view with its layers, decimals and finish master set up, and helpers
 * that draw rooms and items the way the program stores them: elements under a named group, then a
 * record on the group element. Tests find a room's walls again through the outline map and read
 * written files back from the temporary folder.
 */
#pragma once
// A plan view with the layer table, the sample finish master and rooms
// drawn as numbered outlines with their records.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <vector>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/cp932.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "takeoff/gather_engine.h"

namespace qdmx::test {

class TakeoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan;
    Com_InitLayer(plan);
    // Decimals: area values 2, area terms 2, length values 2, length terms 1.
    plan.SetUserAreaInt(330, 2);
    plan.SetUserAreaInt(332, 2);
    plan.SetUserAreaInt(334, 2);
    plan.SetUserAreaInt(336, 1);
    plan.SetUserAreaDouble(1432, 1.0);
    ASSERT_TRUE(plan.SetViewArea(-1000, -1000, 9000, 9000));
    QStringList lines;
    // A failed assertion in SetUp stops the test body from running, so no test works with an empty
    // master.
    ASSERT_TRUE(readCp932Lines(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/ZABMst.Dat"), &lines));
    ctx().FinishMaster = lines;
    ctx().g_cDataFolder = dir.path() + QStringLiteral("/");
    ctx().g_cFileName = QStringLiteral("TEST.VMP");
  }

  // A room of the given outline (closed point list without the repeat).
  int32_t addRoom(const QString& name, const std::vector<double>& xs, const std::vector<double>& ys,
                  RoomData data) {
    Com_SetLayer(plan, QStringLiteral("Room"));
    plan.SetCurrentGroup(name);
    std::vector<int32_t> elms;
    const size_t n = xs.size();
    for (size_t i = 0; i < n; ++i)
      elms.push_back(plan.AddLine(xs[i], ys[i], xs[(i + 1) % n], ys[(i + 1) % n]));
    plan.SetCurrentGroup(QString());
    IO_SetLineElmData(plan, elms, static_cast<int>(elms.size()));
    // Replaces whatever count the caller's record held, so the record agrees with the outline
    // drawn.
    data.nElmNum = static_cast<int16_t>(n);
    const int32_t g = plan.groupElementNo(name);
    EXPECT_TRUE(IO_SetRoomData(plan, g, data));
    outline[name] = elms;
    return g;
  }
  // Starts at the top left, so wall 1 is the top, 2 the right, 3 the bottom and 4 the left.
  int32_t addRect(const QString& name, double w, double h, RoomData data) {
    return addRoom(name, {0, w, w, 0}, {h, h, 0, 0}, data);
  }
  // A take-off group with one line and its record.
  int32_t addItem(const QString& layer, const QString& name, const GatherData& d) {
    Com_SetLayer(plan, layer);
    plan.SetCurrentGroup(name);
    plan.AddLine(0, 0, 10, 0);
    plan.SetCurrentGroup(QString());
    const int32_t g = plan.groupElementNo(name);
    EXPECT_TRUE(IO_SetGatherData(plan, g, d));
    return g;
  }
  // The marker text tells a file that was never written from one that is empty.
  QByteArray readFile(const QString& name) const {
    QFile f(dir.path() + QStringLiteral("/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  // Declared first and so destroyed last: the context holds a pointer to the plan.
  ScopedProgramContext scope;
  QTemporaryDir dir;
  cad::CadControl plan;
  std::map<QString, std::vector<int32_t>> outline;
};

// The floor area suits a room of 3600 by 2700 (3.6 * 2.7 = 9.72) and does not follow the outline
// drawn.
inline RoomData office() {
  RoomData r;
  r.nFinishClassCode = 3;
  r.cStair = QStringLiteral("1F");
  r.nRoomNo = 101;
  r.cRoomName = QStringLiteral("事務室");
  r.nPartCount = 1;
  r.dFloorArea = 9.72;
  r.dCeilingHeight = 2400;
  r.dWoodsHeight = 60;
  return r;
}

}  // namespace qdmx::test
