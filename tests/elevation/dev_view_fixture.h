#pragma once
// A plan at 1:100 with the layer table and two decimals, an elevation view
// beside it, and stand-ins for the two windows that keep what the
// development view hands them (room record, wall table, display, buttons).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"
#include "data/io_records.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "support/fake_windows.h"
#include "support/scripted_ui.h"

namespace qdmx::test {

class DevMainWindow : public FakeMainWindow {
 public:
  void setToolButtonCaption(int index, const QString& c) override { captions[index] = c; }
  std::map<int, QString> captions;
};

// Holds the last values handed over and gives them back through the getters, so a setter followed
// by a getter is a true round trip. The setters report success every time; a refusing window
// cannot be played with it.
class DevVertView : public FakeVertView {
 public:
  bool SetRoomData(const RoomData& d) override {
    room = d;
    return true;
  }
  bool GetRoomData(RoomData& d) const override {
    d = room;
    return true;
  }
  // The group comes from the last SetWallData call, not from SetRoomData, and is empty until then.
  QString GetRoomGroup() const override { return cGroup; }
  void SetWallData(const std::vector<int32_t>& r, short c, const std::vector<double>& w, short wc, double h,
                   const QString& g) override {
    nRoom = r;
    nCnt = c;
    dWall = w;
    nWallCnt = wc;
    dHeight = h;
    cGroup = g;
  }
  // Only dX decides the area; the y argument is ignored. The lookup runs on the walls kept by
  // SetWallData, so that call has to come first.
  bool GetWallArea(double dX, double, short& nArea, double* dAreaX, double* dAreaY) const override {
    return Tor_FindWallArea(dWall, nWallCnt, dHeight, dX, nArea, dAreaX, dAreaY);
  }
  // Counts refreshes, so a test compares the value before and after a step.
  void SetSpreadData() override { ++spread; }
  void ShowDevDisplay(bool dev) override { viewMode = dev ? 1 : 0; }
  void SetPaneButtonsVisible(bool on) override { paneButtons = on; }

  RoomData room;
  std::vector<int32_t> nRoom;
  short nCnt = 0;
  std::vector<double> dWall;
  short nWallCnt = 0;
  double dHeight = 0;
  QString cGroup;
  int spread = 0;
  bool paneButtons = false;
};

class DevViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan;
    ctx().CB = &cb;
    ctx().frmMain = &main;
    ctx().VertView = &vert;
    // This pass touches every ini field, so it runs before the scale and the decimals are set; the
    // other way round it could overwrite them.
    for (const SysIniField& f : systemIniFields()) IO_ApplySystemIniValue(plan, f, QString());
    SystemArea(plan).setScale(0.01);
    for (short key : {VMP_SYSTEM_DEC_AREA, VMP_SYSTEM_DEC_AREA_CALC, VMP_SYSTEM_DEC_LENG, VMP_SYSTEM_DEC_LENG_CALC})
      plan.SetUserAreaInt(key, 2);
    Com_InitLayer(plan);
  }

  // A room group on layer "Room": the outline through the points (numbered
  // 1, 2, ... along it), the name text and the record.
  int32_t room(const QString& g, const std::vector<std::pair<double, double>>& pts, double ceiling = 2400) {
    // The layer change is undone by PopAttr, but the current group is reset by hand, so that
    // elements drawn later do not join this room.
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Room"));
    plan.SetCurrentGroup(g);
    std::vector<int32_t> e;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      // The modulo closes the outline: with four points the last line runs from point 3 back to
      // point 0, so n points give n lines.
      const auto& b = pts[(i + 1) % pts.size()];
      e.push_back(plan.AddLine(a.first, a.second, b.first, b.second));
    }
    IO_SetLineElmData(plan, e, static_cast<int>(e.size()));
    plan.SetTextPosition(4);
    plan.AddString(1, pts[0].first + 500, pts[0].second + 500, g);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    RoomData d;
    d.cRoomName = g;
    d.cStair = QStringLiteral("1F");
    d.dCeilingHeight = ceiling;
    d.nElmNum = static_cast<int16_t>(e.size());
    // The group element is looked up once the group has members; its number is the key of the
    // record and the return value.
    const int32_t ge = plan.groupElementNo(g);
    EXPECT_TRUE(IO_SetRoomData(plan, ge, d));
    return ge;
  }
  int32_t rect(const QString& g, double x0, double y0, double x1, double y1, double ceiling = 2400) {
    return room(g, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, ceiling);
  }
  // One line in a group on a layer; its number.
  int32_t child(const QString& g, const QString& layer, double x1, double y1, double x2, double y2) {
    plan.PushAttr();
    Com_SetLayer(plan, layer);
    plan.SetCurrentGroup(g);
    const int32_t e = plan.AddLine(x1, y1, x2, y2);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    return e;
  }
  // A fitting group on layer "Fits" with its record.
  void fitting(const QString& g, const FitsData& f) {
    // The short line gives the group a member before its number is looked up.
    child(g, QStringLiteral("Fits"), 0, -50, 100, -50);
    EXPECT_TRUE(IO_SetFitsData(plan, plan.groupElementNo(g), f));
  }
  // The String members of a group carrying the wall-number mark.
  std::vector<int32_t> labels(cad::CadControl& v, const QString& g) {
    std::vector<int32_t> out;
    const cad::ElementList m = v.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == 11 && v.GetElmUserAreaStr(m.ElmNo(i), 2) == QStringLiteral("&WALLNUM&"))
        out.push_back(m.ElmNo(i));
    return out;
  }
  int countType(cad::CadControl& v, const QString& g, int type) {
    int n = 0;
    const cad::ElementList m = v.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i) n += m.Item(i).Type() == type;
    return n;
  }
  // Group elements (type 16) are left out, so a hidden one does not count. An empty plan gives
  // true.
  bool allVisible() {
    const cad::ElementList all = plan.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (all.Item(i).Type() != 16 && !all.Item(i).Visible()) return false;
    return true;
  }

  // Declared first and therefore destroyed last: the context outlives the controls and windows its
  // pointers refer to.
  ScopedProgramContext context;
  cad::CadControl plan;
  cad::CadControl cb;
  DevMainWindow main;
  DevVertView vert;
  ScriptedUi ui;
};

}  // namespace qdmx::test
