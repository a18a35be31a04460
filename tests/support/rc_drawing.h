#pragma once
// Structural (RC) drawings as the RC import reads them, in the program's own
// format: layers 0 to 3 common to all floors, a floor on the layers n - 1
// and n (n odd, 5 to 197) with layer n named floor code + "_" + ..., and
// walls as groups "8#..." each holding a hidden centre line and a closed
// 5-point rectangle around it. Used by the unit tests and the session driver.
#include <QString>

#include <cmath>
#include <vector>

#include "cad/view/cad_control.h"

namespace qdmx::test {

struct RcWall {
  double x1, y1, x2, y2;
  double width = 200;
  int rectPoints = 5;  // points of the wall rectangle
  bool hidden = true;  // whether the centre line is hidden
};

// Layer n named (shown and pickable) and made the working layer.
inline void rcWorkOn(cad::CadControl& c, int n, const QString& name) {
  c.SetLayerNoInfo(n, name, true, true, true);
}

// One wall group on the working layer; false when an element could not be added.
inline bool addRcWall(cad::CadControl& c, const QString& group, const RcWall& w) {
  c.SetCurrentGroup(group);
  const int32_t line = c.AddLine(w.x1, w.y1, w.x2, w.y2);
  bool ok = line > 0;
  if (ok && w.hidden) ok = c.SetVisible(line, false);
  const double len = std::hypot(w.x2 - w.x1, w.y2 - w.y1);
  const double nx = (w.y2 - w.y1) / len * w.width / 2, ny = (w.x1 - w.x2) / len * w.width / 2;
  std::vector<double> X{w.x1 + nx, w.x2 + nx, w.x2 - nx, w.x1 - nx, w.x1 + nx};
  std::vector<double> Y{w.y1 + ny, w.y2 + ny, w.y2 - ny, w.y1 - ny, w.y1 + ny};
  X.resize(static_cast<size_t>(w.rectPoints));
  Y.resize(static_cast<size_t>(w.rectPoints));
  ok = c.AddPoly(w.rectPoints, X, Y) > 0 && ok;
  c.SetCurrentGroup(QString());
  return ok;
}

// The four walls of a rectangle of centre lines (x1, y1)-(x2, y2).
inline std::vector<RcWall> rcRectangle(double x1, double y1, double x2, double y2) {
  return {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
}

}  // namespace qdmx::test
