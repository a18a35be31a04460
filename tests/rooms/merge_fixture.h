#pragma once
// Drawings for the merge and overlap tests: rooms drawn from lines and arcs,
// and the whole drawing as records to compare before and after.
#include <map>

#include "cad/view/cad_control.h"
#include "rooms/area_merge.h"
#include "test_room_def_support.h"

namespace qdmx::test {

class MergeTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    plan.SetUserAreaInt(VMP_SYSTEM_PAINT, 1);  // rooms carry their paint
  }
  // An empty drawing with the settings of the start.
  void reset() {
    plan.Clear();
    RoomTest::SetUp();
    plan.SetUserAreaInt(VMP_SYSTEM_PAINT, 1);
  }
  std::vector<cad::ElementRecord> snapshot() {
    std::vector<cad::ElementRecord> all;
    plan.forEachRecord([&all](const cad::ElementRecord& r) { all.push_back(r); });
    return all;
  }
  std::vector<cad::ElementRecord> groupSnapshot(const QString& g) {
    std::vector<cad::ElementRecord> all;
    plan.forEachRecord([&](const cad::ElementRecord& r) {
      if (r.group == g) all.push_back(r);
    });
    return all;
  }
  int roomCount() { return static_cast<int>(Area_GetRoomGroupNames(plan).size()); }
  bool merge(const QString& a, const QString& b) { return Area_MergeRoom(plan, a, b); }
  // A room drawn from lines (4 values) and arcs (5 values), numbered in
  // order, with its record and name text.
  QString drawnRoom(const QString& g, const std::vector<std::vector<double>>& shapes,
                    const QString& name = QStringLiteral("弧の間")) {
    Com_SetLayer(plan, QStringLiteral("Room"));
    plan.SetCurrentGroup(g);
    std::vector<int32_t> e;
    for (const auto& s : shapes)
      e.push_back(s.size() == 4 ? plan.AddLine(s[0], s[1], s[2], s[3]) : plan.AddArc2(s[0], s[1], s[2], s[3], s[4]));
    IO_SetLineElmData(plan, e, static_cast<int>(e.size()));
    plan.AddString(1, 2000, 1500, name);
    plan.SetCurrentGroup(QString());
    RoomData d;
    d.cRoomName = name;
    d.nElmNum = static_cast<int16_t>(e.size());
    int32_t ge = 0;
    EXPECT_TRUE(Com_GetGroupElm(plan, g, ge));
    EXPECT_TRUE(IO_SetRoomData(plan, ge, d));
    return g;
  }
  double outlineArea(const QString& g) {
    const std::vector<int32_t> e = outline(g);
    double a = 0, p = 0;
    EXPECT_TRUE(plan.GetAreaSizeElm(static_cast<int>(e.size()), e, a, p));
    return a;
  }
};

}  // namespace qdmx::test
