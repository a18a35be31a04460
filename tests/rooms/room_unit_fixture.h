#pragma once
// Room units made by hand in the form the program stores them: a room group
// on layer "Room" (numbered outline, name text, record) and child groups on
// their own layers with their records; a fake main window for the menus.
#include <QString>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/io_records.h"
#include "support/fake_windows.h"
#include "test_room_def_support.h"

namespace qdmx::test {

using Seg = std::array<double, 4>;

class RoomUnitTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    ctx().frmMain = &main;
    ctx().VertView = &vert;
  }

  // A rectangular room group named g: four outline lines, the name text
  // (no user area) and the record.
  int32_t handRoom(const QString& g, double x0, double y0, double x1, double y1, const QString& name,
                   int16_t type = 0, int16_t no = 1) {
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Room"));
    plan.SetLineColor(5);
    plan.SetCurrentGroup(g);
    const std::vector<int32_t> e{plan.AddLine(x0, y0, x1, y0), plan.AddLine(x1, y0, x1, y1),
                                 plan.AddLine(x1, y1, x0, y1), plan.AddLine(x0, y1, x0, y0)};
    IO_SetLineElmData(plan, e, 4);
    plan.SetTextPosition(4);
    plan.AddString(1, (x0 + x1) / 2, (y0 + y1) / 2, name);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    RoomData d;
    d.cRoomName = name;
    d.nRoomType = type;
    d.cStair = type == 1 ? QStringLiteral("GG") : type == 2 ? QStringLiteral("ZZ") : QStringLiteral("1F");
    d.nRoomNo = no;
    d.nPartCount = 1;
    d.dCeilingHeight = 2400;
    d.nElmNum = 4;
    d.dFloorArea = (x1 - x0) * (y1 - y0) / 1e6;
    const int32_t ge = plan.groupElementNo(g);
    EXPECT_TRUE(IO_SetRoomData(plan, ge, d));
    return ge;
  }
  // A child group named g on the layer: one line and the record of its kind
  // (GatherData for A/L/P, FitsData for F, DepthData for D).
  int32_t handChild(const QString& g, const QString& layer, double x1, double y1, double x2, double y2,
                    const QString& memo = QString()) {
    plan.PushAttr();
    Com_SetLayer(plan, layer);
    plan.SetLineColor(7);
    plan.SetCurrentGroup(g);
    plan.AddLine(x1, y1, x2, y2);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    const int32_t ge = plan.groupElementNo(g);
    const QChar kind = g.section(u'_', -1).at(0);
    if (kind == u'F') {
      FitsData f;
      f.cMark = QStringLiteral("W1");
      f.cLabel = memo;
      f.dArea = 1.5;
      EXPECT_TRUE(IO_SetFitsData(plan, ge, f));
    } else if (kind == u'D') {
      DepthData d;
      d.dDepth = 0.3;
      d.cFormula = memo;
      EXPECT_TRUE(IO_SetDepthData(plan, ge, d));
    } else {
      GatherData d;
      d.cPartsCode = QStringLiteral("02");
      d.cFinishCode = QStringLiteral("0201");
      d.cMemo = memo;
      d.dLeng = 3.6;
      EXPECT_TRUE(IO_SetGatherData(plan, ge, d));
    }
    return ge;
  }
  std::vector<QString> groups() { return plan.groupNames(); }
  // An empty drawing with the fixture's settings, as another drawing would be.
  void clearDrawing() {
    plan.Clear();
    for (const SysIniField& f : systemIniFields()) IO_ApplySystemIniValue(plan, f, QString());
    SystemArea(plan).setScale(1.0);
    plan.SetUserAreaDouble(VMP_SYSTEM_ROOMHEIGHT, 2400);
  }

  // Every element as it stands, drawing order aside.
  std::vector<cad::ElementRecord> snapshot() {
    std::vector<cad::ElementRecord> out;
    plan.forEachRecord([&](const cad::ElementRecord& r) {
      cad::ElementRecord c = r;
      c.zOrder = 0;
      out.push_back(c);
    });
    return out;
  }
  // The group's lines as (x1, y1, x2, y2), sorted, to 1e-6.
  std::vector<Seg> lines(const QString& g, double bx = 0, double by = 0, double angle = 0,
                         bool mirror = false) {
    std::vector<Seg> out;
    const double c = std::cos(qDegreesToRadians(angle)), s = std::sin(qDegreesToRadians(angle));
    auto map = [&](double& x, double& y) {
      double dx = x - bx, dy = y - by;
      if (mirror) dx = -dx;
      x = bx + c * dx - s * dy;
      y = by + s * dx + c * dy;
    };
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i) {
      if (m.Item(i).Type() != static_cast<int>(cad::ElmType::Line)) continue;
      double x1, y1, x2, y2;
      plan.GetLineData(m.ElmNo(i), x1, y1, x2, y2);
      map(x1, y1);
      map(x2, y2);
      if (std::make_pair(x2, y2) < std::make_pair(x1, y1)) std::swap(x1, x2), std::swap(y1, y2);
      out.push_back({std::round(x1 * 1e6) / 1e6, std::round(y1 * 1e6) / 1e6, std::round(x2 * 1e6) / 1e6,
                     std::round(y2 * 1e6) / 1e6});
    }
    for (Seg& sg : out)
      for (double& v : sg)
        if (v == 0) v = 0;  // no -0
    std::sort(out.begin(), out.end());
    return out;
  }
  FakeMainWindow main;
  FakeVertView vert;
};

}  // namespace qdmx::test
