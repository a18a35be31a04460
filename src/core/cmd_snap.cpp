/*
 * Finds the drawing point that a click is meant to hit. Cmd_SnapPoint first tries the view's
 * characteristic point; failing that, or when the angle constraint is on, it picks elements around
 * the point and takes the nearest foot or the nearest crossing with the constraint line. The
 * picked elements travel between the functions as the view's own selection: Cmd_SelectNear fills
 * it, ComOnLinePt or CmdAngleOnlinePt reads it, and Cmd_GetOnLinePoint clears it.
 */
#include "core/cmd_snap.h"

#include <QString>

#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "core/com_view_helpers.h"
#include "core/commands/view_commands.h"
#include "core/sel_select.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypePoly = 5;
// Half the length of the constraint line: farther than any drawing reaches.
constexpr double kRayReach = 1e8;

bool isLinear(int type) { return type == kTypeLine || type == kTypeArc || type == kTypePoly; }

}  // namespace

double Cmd_GetPickSize(cad::CadControl& view) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (view.Width() <= 0 || !view.GetViewArea(x1, y1, x2, y2)) return 0;
  // The aperture's share of the view width, applied to the visible span: a pick size of 10 in a
  // width of 1000 showing 20000 gives 200.
  return static_cast<double>(view.PickSize()) / view.Width() * std::fabs(x2 - x1);
}

bool Cmd_SelectAround(cad::CadControl& view, double cx, double cy, double px, double py) {
  const double a = Cmd_GetPickSize(view) / 2;
  // The square is closed by repeating its first corner, hence five points. An aperture of 200
  // reaches 100 to each side.
  const std::vector<double> X{cx - a, cx + a, cx + a, cx - a, cx - a};
  const std::vector<double> Y{cy - a, cy - a, cy + a, cy + a, cy - a};
  return view.PointInPoly(px, py, 5, X, Y);
}

int Cmd_SelectNear(cad::CadControl& view, double x, double y, short nLayer) {
  // Layer states are changed only for the pick. The select mode and the attributes are restored in
  // reverse order, while the selection stays for the caller to read and clear.
  view.PushAttr();
  Com_InitLayerState(view);
  if (nLayer == 1) {
    view.SetLayerNameInfo(QStringLiteral("Room"), false, true, true);
  } else {
    for (const char* name : {"Read", "Room", "Area", "Leng"})
      view.SetLayerNameInfo(QString::fromLatin1(name), false, true, true);
  }
  Sel_SetMode(view, 0, x, y, x, y);
  const int picked = view.Select(false, x, y, x, y);
  Sel_RestoreMode(view);
  view.PopAttr();
  return picked;
}

bool ComOnLinePt(cad::CadControl& view, double x, double y, double& dX, double& dY) {
  const cad::SelectList sel = view.SelectElements();
  bool found = false;
  double best = 0;
  for (int i = 0; i < sel.Count(); ++i) {
    const int32_t e = sel.ElmNo(i);
    if (!isLinear(sel.Item(i).Type())) continue;
    double fx = 0, fy = 0;
    // A negative result means the element offers no foot for this point.
    if (view.GetOnPointElm(e, x, y, fx, fy) < 0) continue;
    const double d = view.Get2PDist(x, y, fx, fy);
    // dX and dY are written only on a hit, so a caller's preset values survive a miss. On equal
    // distances the first element stays.
    if (!found || d < best) {
      found = true;
      best = d;
      dX = fx;
      dY = fy;
    }
  }
  return found;
}

bool CmdFoundPolySegment(cad::CadControl& view, int32_t nElm, double x, double y, int& nIndex) {
  const cad::Element e = view.DrawElement(nElm);
  int n = 0;
  std::vector<double> X, Y;
  // The first call, with 0, fetches just the number of points; the second reads that many.
  if (!e || !e.GetPolyData(n, 0, X, Y) || n < 2 || !e.GetPolyData(n, n, X, Y)) {
    Com_TraceError(QStringLiteral("CmdFoundPolySegment GetPolyData MethodFail"));
    return false;
  }
  double px = 0, py = 0;
  if (view.GetOnPointElm(nElm, x, y, px, py) >= 0) {
    for (int i = 0; i + 1 < n && i + 1 < static_cast<int>(X.size()); ++i) {
      double fx = 0, fy = 0;
      // A click near a corner can have a foot on both segments, so the segment's foot must also
      // match the polyline's. With corners (0,0), (100,0), (100,100) and a click at (98,30), the
      // feet are (98,0) and (100,30); if the polyline's foot is (100,30), the index is 1.
      if (view.GetOnPoint(X[i], Y[i], X[i + 1], Y[i + 1], x, y, fx, fy) == 0 &&
          std::fabs(fx - px) <= 0.01 && std::fabs(fy - py) <= 0.01) {
        nIndex = i;
        return true;
      }
    }
  }
  Com_TraceError(QStringLiteral("CmdFoundPolySegment Segment NotFound"));
  return false;
}

bool CmdGetObjectData(cad::CadControl& view, int32_t nElm, std::vector<double>& dValues,
                      int& nKind, double px, double py) {
  const cad::Element e = nElm >= 1 ? view.DrawElement(nElm) : cad::Element();
  if (!e) {
    Com_TraceError(QStringLiteral("CmdGetObjectData DrawElement Is Nothing"));
    return false;
  }
  switch (e.Type()) {
    case kTypeLine: {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!e.GetLineData(x1, y1, x2, y2)) {
        Com_TraceError(QStringLiteral("CmdGetObjectData GetLineData MethodFail"));
        return false;
      }
      nKind = kTypeLine;
      dValues = {x1, y1, x2, y2};
      return true;
    }
    case kTypeArc: {
      double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
      if (!e.GetArcData(cx, cy, r, sa, ea)) {
        Com_TraceError(QStringLiteral("CmdGetObjectData GetArcData MethodFail"));
        return false;
      }
      nKind = kTypeArc;
      // The third value is a filler; CmdAngleOnlinePt removes it before the intersection call.
      dValues = {cx, cy, 0, r, sa, ea};
      return true;
    }
    case kTypePoly: {
      int seg = 0;
      if (!CmdFoundPolySegment(view, nElm, px, py, seg)) seg = 0;
      int n = 0;
      std::vector<double> X, Y;
      if (!e.GetPolyData(n, 0, X, Y) || n < 2 || !e.GetPolyData(n, n, X, Y) ||
          seg + 1 >= static_cast<int>(X.size()))
        return false;
      // Reported as a line, so callers handle the segment just as they do a line element.
      nKind = kTypeLine;
      dValues = {X[seg], Y[seg], X[seg + 1], Y[seg + 1]};
      return true;
    }
    default:
      return false;
  }
}

bool CmdAngleOnlinePt(cad::CadControl& view, double x, double y, double& dX, double& dY) {
  double bx = 0, by = 0, start = 0, step = 0;
  if (!view.GetAngleInfo(bx, by, start, step)) {
    Com_TraceError(QStringLiteral("CmdAngleOnlinePt GetAngleInfo MethodFail"));
    return false;
  }
  // The constraint line through the base point and the click.
  const double ux = x - bx, uy = y - by, len = std::hypot(ux, uy);
  // A click on the base point gives no direction, and the division below needs a length.
  if (len < 1e-9) return false;
  const std::vector<double> ray{bx - ux / len * kRayReach, by - uy / len * kRayReach,
                                bx + ux / len * kRayReach, by + uy / len * kRayReach};

  const cad::SelectList sel = view.SelectElements();
  bool found = false;
  double best = 0;
  for (int i = 0; i < sel.Count(); ++i) {
    const int32_t e = sel.ElmNo(i);
    if (!isLinear(sel.Item(i).Type())) continue;
    std::vector<double> data;
    int kind = 0;
    if (!CmdGetObjectData(view, e, data, kind, x, y)) continue;
    if (kind == kTypeLine) {
      const double a1 = view.GetVectAngle(data[0] - data[2], data[1] - data[3]);
      const double a2 = view.GetVectAngle(bx - x, by - y);
      const double w = std::fabs(a1 - a2);
      // Reduces the difference to a multiple of 180, because opposite directions are the same
      // line. Rounding first also catches values just below: 179.95 rounds to 180 and gives -0.05,
      // which is skipped, while 90 stays 90.
      const double r = w - 180.0 * (static_cast<long long>(std::llround(w)) / 180);
      if (r < 0.1) continue;  // along the constraint line: no crossing
    } else {
      data = {data[0], data[1], data[3], data[4], data[5]};
    }
    int n1 = 0, n2 = 0;
    std::vector<double> X1, Y1, X2, Y2;
    if (!view.GetIntersectPoint2(kTypeLine, ray, kind, data, n1, 2, X1, Y1, n2, 2, X2, Y2))
      continue;
    for (int k = 0; k < n1 && k < static_cast<int>(X1.size()); ++k) {
      // Measured from the click, not from the base point, so of an arc's two crossings the one
      // nearer to the click wins.
      const double d = view.Get2PDist(x, y, X1[k], Y1[k]);
      if (!found || d < best) {
        found = true;
        best = d;
        dX = X1[k];
        dY = Y1[k];
      }
    }
  }
  return found;
}

bool Cmd_GetOnLinePoint(cad::CadControl& view, double x, double y, double& dX, double& dY,
                        short nLayer) {
  bool found = false;
  if (Cmd_SelectNear(view, x, y, nLayer) > 0)
    found = view.GetAngleMode() ? CmdAngleOnlinePt(view, x, y, dX, dY)
                                : ComOnLinePt(view, x, y, dX, dY);
  // Runs on a miss as well, so the helper pick never stays behind as a selection.
  view.ClearSelect();
  return found;
}

void Cmd_SnapPoint(VertViewIf* Form, double x, double y, double& dX, double& dY) {
  (void)Form;
  // The click itself is the result when there is no active view.
  dX = x;
  dY = y;
  cad::CadControl* view = Cmd_ActiveView();
  if (!view) return;
  double sx = x, sy = y;
  view->GetSnapPoint(false, x, y, sx, sy);
  double px = x, py = y;
  if (Cmd_SelectAround(*view, x, y, sx, sy)) {
    if (!view->GetAngleMode()) {
      dX = sx;
      dY = sy;
      return;
    }
    // With the constraint on, the characteristic point is not the result yet: it replaces the
    // click as the point that gives the constraint line its direction.
    px = sx;
    py = sy;
  }
  double ox = px, oy = py;
  if (Cmd_GetOnLinePoint(*view, px, py, ox, oy, 0)) {
    dX = ox;
    dY = oy;
  } else {
    // Nothing was found on a line, so the characteristic point stands if one was accepted,
    // otherwise the click.
    dX = px;
    dY = py;
  }
}

}  // namespace qdmx
