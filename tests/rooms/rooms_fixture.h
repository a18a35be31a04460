#pragma once
// A plan view without a widget, installed as CBView of a fresh program
// context, with the default settings block (2 decimals everywhere), the
// drawing scale 1, the layer table and layer "Room" working; a scripted UI for beeps and boxes.
#include <gtest/gtest.h>

#include <vector>

#include "cad/view/cad_control.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "rooms/area_entry.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "support/scripted_ui.h"

namespace qdmx::test {

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan;
    for (const SysIniField& f : systemIniFields()) IO_ApplySystemIniValue(plan, f, QString());
    SystemArea(plan).setScale(1.0);  // hatch scales follow the drawing scale
    Com_InitLayer(plan);
    Com_SetLayer(plan, QStringLiteral("Room"));
  }

  // One event of a point sequence; returns its result.
  bool click(double x, double y) { return point(1, QString(), x, y); }
  bool enter() { return point(3, QStringLiteral("\r")); }
  bool point(short evt, const QString& text = QString(), double x = 0, double y = 0,
             short button = 1) {
    return Area_PointEventAction(plan, evt, text, 0, nPoint, button, x, y, X, Y, A);
  }
  bool rect(short evt, double x = 0, double y = 0) {
    return Area_RectEventAction(plan, evt, QString(), 0, nPoint, 1, x, y, X, Y);
  }

  ScopedProgramContext context;
  cad::CadControl plan;
  ScriptedUi ui;
  short nPoint = 0;
  std::vector<double> X, Y;
  std::vector<short> A;
};

}  // namespace qdmx::test
