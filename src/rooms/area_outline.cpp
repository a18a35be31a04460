/*
 * Answers point and distance questions about a group's closed outline straight from the drawing,
 * with no copy kept between calls. Area_GetLineElm puts the members in walking order, and the
 * group queries build on its list: on the line, inside, or how far along. Area_GetRoomPlanPoint
 * also needs Area_ArcEntryIsStart, because a stored arc does not tell from which end the outline
 * enters it. The overloads that take a window ignore it and forward to the plan view in the
 * context. The kept view rectangle plays no part in these queries.
 */
#include "rooms/area_outline.h"

#include <algorithm>
#include <cmath>

#include "cad/document/cad_document.h"
#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "core/com_geometry.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

using cad::ElmType;

// The plan view's area kept while the development view is shown.
struct PlanViewRect {
  // Four zeros until Area_SetPlanViewRect has run, so an earlier read succeeds and yields an empty
  // rectangle.
  double d[4] = {0, 0, 0, 0};
};
double* planRect() { return ctx().part<PlanViewRect>().d; }

bool isLineOrArc(int type) {
  return type == static_cast<int>(ElmType::Line) || type == static_cast<int>(ElmType::Arc);
}

// May be null, so the window overloads test the result before they dereference it.
cad::CadDocument* planView() { return ctx().CBView; }

// The two ends of a line or arc in stored order (arc: start angle, end angle).
bool elementEnds(cad::CadDocument& view, int32_t elm, double& x1, double& y1, double& x2,
                 double& y2) {
  // A missing element, unreadable data or another type gives false and may leave the ends unset,
  // so callers must test the result before they use them.
  const cad::Element e = view.DrawElement(elm);
  if (!e) return false;
  if (e.Type() == static_cast<int>(ElmType::Line)) return e.GetLineData(x1, y1, x2, y2);
  if (e.Type() == static_cast<int>(ElmType::Arc)) {
    double cx, cy, r, sa, ea;
    if (!e.GetArcData(cx, cy, r, sa, ea)) return false;
    view.GetAngPos(cx, cy, sa, r, x1, y1);
    view.GetAngPos(cx, cy, ea, r, x2, y2);
    return true;
  }
  return false;
}

// The foot of the point on the element; a foot beyond its ends is replaced by
// the nearer end, so that a long neighbour's extension never wins the
// nearest-element test.
bool footOnElement(cad::CadDocument& view, int32_t elm, double x, double y, double& fx,
                   double& fy) {
  // Status 1 is a foot past the ends. For a line (0,0)-(10,0) and the point (15,3) the foot on the
  // extension is (15,0), 3 away; it becomes the end (10,0), about 5.8 away, and a neighbour that
  // really passes closer can win.
  const int st = view.GetOnPointElm(elm, x, y, fx, fy);
  if (st < 0) return false;
  if (st == 1) {
    double x1, y1, x2, y2;
    // Without readable ends the foot on the extension stands as it is.
    if (!elementEnds(view, elm, x1, y1, x2, y2)) return true;
    if (view.Get2PDist(x, y, x1, y1) <= view.Get2PDist(x, y, x2, y2)) {
      fx = x1;
      fy = y1;
    } else {
      fx = x2;
      fy = y2;
    }
  }
  return true;
}

// Counter-clockwise sweep in degrees, also across 0: from 350 to 10 gives 370 - 350 = 20. Equal
// angles give 0, not a full circle.
double arcSweep(double sa, double ea) {
  if (ea < sa) ea += 360.0;
  return ea - sa;
}

}  // namespace

bool Area_GetLineElm(cad::CadDocument& view, const QString& cGroup, std::vector<int32_t>& nElm,
                     short& nCount) {
  // Cleared before any check, so a failed call cannot leave the list of an earlier room behind.
  nCount = 0;
  nElm.clear();
  if (cGroup.isEmpty()) {
    Com_TraceError(QStringLiteral("Area_GetLineElm cGroup ArgFail"));
    return false;
  }
  const cad::ElementList members = view.GroupElements(cGroup);
  if (!members) {
    Com_TraceError(QStringLiteral("Area_GetLineElm elmGroup Is Nothing"));
    return false;
  }
  // Order number of every outline member, read once; then one pass per number
  // in collection order so the first member carrying a number wins.
  const int n = members.Count();
  std::vector<std::pair<int16_t, int32_t>> numbered;
  numbered.reserve(n);
  for (int i = 0; i < n; ++i) {
    const cad::Element e = members.Item(i);
    if (!isLineOrArc(e.Type())) continue;
    numbered.emplace_back(e.GetUserAreaInt(kOutlineOrderOffset), e.ElmNo());
  }
  bool anyArc = false;
  // n members cannot carry more than n consecutive numbers, so n bounds the search.
  for (int k = 1; k <= n; ++k) {
    int32_t found = 0;
    for (const auto& [order, elm] : numbered) {
      if (order == k) {
        found = elm;
        break;
      }
    }
    // The first gap ends the outline: with orders 1, 2 and 4 the list holds two elements.
    if (found == 0) break;
    nElm.push_back(found);
    nCount = static_cast<short>(k);
    if (view.DrawElement(found).Type() == static_cast<int>(ElmType::Arc)) anyArc = true;
  }
  // Two straight lines cannot enclose an area, but a line and an arc, or two arcs, can. On false
  // the elements found so far stay in nElm and nCount.
  if (nCount > 2 || (nCount == 2 && anyArc)) return true;
  Com_TraceError(QStringLiteral("Area_GetLineElm CloseAreaElmNotFound"));
  return false;
}

bool Area_IsOnAreaLine(cad::CadDocument& view, const QString& cGroup, double dX, double dY) {
  if (cGroup.isEmpty()) {
    Com_TraceError(QStringLiteral("Area_IsOnAreaLine cGroup ArgFail"));
    return false;
  }
  std::vector<int32_t> elms;
  short count = 0;
  if (!Area_GetLineElm(view, cGroup, elms, count)) {
    Com_TraceError(QStringLiteral("Area_IsInArea Area_GetLineElm FuncFail"));
    return false;
  }
  for (int i = 0; i < count; ++i) {
    double fx = 0, fy = 0;
    // Status 0 is required as well as the distance, so a point beside the extension of a wall is
    // not taken for one on the wall.
    if (view.GetOnPointElm(elms[i], dX, dY, fx, fy) == 0 && view.Get2PDist(dX, dY, fx, fy) < 1.0)
      return true;
  }
  return false;
}

bool Area_IsOnAreaLine(VertViewIf*, const QString& cGroup, double dX, double dY) {
  cad::CadDocument* v = planView();
  if (!v) {
    Com_TraceError(QStringLiteral("Area_IsOnAreaLine CBView IsNothing"));
    return false;
  }
  return Area_IsOnAreaLine(*v, cGroup, dX, dY);
}

short Area_IsInArea(cad::CadDocument& view, const QString& cGroup, double dX, double dY) {
  if (cGroup.isEmpty()) {
    Com_TraceError(QStringLiteral("Area_IsInArea cGroup ArgFail"));
    return -1;
  }
  // Comes before the inside test so that boundary points get 1 whatever PointInElm says of them.
  // It also answers false when the outline cannot be read; the second read below turns that case
  // into -1.
  if (Area_IsOnAreaLine(view, cGroup, dX, dY)) return 1;
  std::vector<int32_t> elms;
  short count = 0;
  if (!Area_GetLineElm(view, cGroup, elms, count)) {
    Com_TraceError(QStringLiteral("Area_IsInArea Area_GetLineElm FuncFail"));
    return -1;
  }
  return view.PointInElm(dX, dY, count, elms) ? 2 : 0;
}

short Area_IsInArea(VertViewIf*, const QString& cGroup, double dX, double dY) {
  cad::CadDocument* v = planView();
  if (!v) {
    Com_TraceError(QStringLiteral("Area_IsInArea CBView IsNothing"));
    return -1;
  }
  return Area_IsInArea(*v, cGroup, dX, dY);
}

bool Area_IsPointOnElm(cad::CadDocument& view, double dX, double dY, int32_t nElm) {
  if (nElm <= 0) return false;
  double x1, y1, x2, y2;
  if (!elementEnds(view, nElm, x1, y1, x2, y2)) return false;
  // The ends are tested apart from the foot: a point a hair past an end has its foot on the
  // extension and would fail the status test. An offset of 0.04 in both x and y sums to 0.08 and
  // passes.
  if (std::abs(dX - x1) + std::abs(dY - y1) < 0.1) return true;
  if (std::abs(dX - x2) + std::abs(dY - y2) < 0.1) return true;
  double fx = 0, fy = 0;
  return view.GetOnPointElm(nElm, dX, dY, fx, fy) == 0 &&
         std::abs(fx - dX) + std::abs(fy - dY) < 0.1;
}

bool Area_ArcEntryIsStart(cad::CadDocument& view, const std::vector<int32_t>& elms, int count, int best,
                          bool& entryIsStart) {
  entryIsStart = true;
  if (best < 0 || best >= count || best >= static_cast<int>(elms.size())) return false;
  double cx, cy, r, sa, ea;
  if (!view.GetArcData(elms[best], cx, cy, r, sa, ea)) return false;
  double sx, sy, ex, ey;
  view.GetAngPos(cx, cy, sa, r, sx, sy);
  view.GetAngPos(cx, cy, ea, r, ex, ey);
  // The entry end is the end shared with the previous element; element 1
  // enters at the end it does not share with element 2.
  const int neighbour = best > 0 ? best - 1 : (count > 1 ? 1 : -1);
  // A line neighbour names the shared end by its own direction (the outline
  // runs through lines as stored); this also settles two-element outlines
  // whose line and arc meet at both ends.
  const cad::Element nb = neighbour >= 0 ? view.DrawElement(elms[neighbour]) : cad::Element();
  if (nb && nb.Type() == static_cast<int>(ElmType::Line)) {
    double lx1, ly1, lx2, ly2;
    nb.GetLineData(lx1, ly1, lx2, ly2);
    // The outline leaves the previous line at its second end and enters the following line at its
    // first, so that is the point the arc must share.
    const double px = best > 0 ? lx2 : lx1, py = best > 0 ? ly2 : ly1;
    const double ds = std::abs(px - sx) + std::abs(py - sy);
    const double de = std::abs(px - ex) + std::abs(py - ey);
    if (std::min(ds, de) < 1.0) {
      // For the first element the shared point is the exit, so the test is turned round. An arc
      // from (0,0) to (10,0) followed by a line starting at (10,0) has ds = 10 and de = 0: it is
      // left at its end and thus entered at its start.
      entryIsStart = best > 0 ? ds <= de : ds > de;
      return true;
    }
  }
  if (neighbour < 0) return false;
  int n1 = 0, n2 = 0;
  std::vector<double> X1, Y1, X2, Y2;
  // Reached when the neighbour is an arc, or a line whose expected end is 1 or more from both arc
  // ends. The first meeting point then stands for the shared end.
  if (!view.GetIntersectPoint(elms[best], elms[neighbour], n1, 10, X1, Y1, n2, 10, X2, Y2) || n1 < 1)
    return false;
  const bool sharedIsStart = view.Get2PDist(X1[0], Y1[0], sx, sy) <= view.Get2PDist(X1[0], Y1[0], ex, ey);
  entryIsStart = best > 0 ? sharedIsStart : !sharedIsStart;
  return true;
}

bool Area_GetRoomPlanPoint(cad::CadDocument& view, const QString& cGroup, double dX, double dY,
                           double& dFootX, double& dFootY, short& nSeg, double& dDist) {
  if (cGroup.isEmpty()) {
    Com_TraceError(QStringLiteral("Area_GetRoomPlanPoint cGroup ArgFail"));
    return false;
  }
  std::vector<int32_t> elms;
  short count = 0;
  if (!Area_GetLineElm(view, cGroup, elms, count)) {
    Com_TraceError(QStringLiteral("Area_GetRoomPlanPoint Area_GetLineElm FuncFail"));
    return false;
  }
  int best = -1;
  double bestDist = 0, bestX = 0, bestY = 0;
  for (int i = 0; i < count; ++i) {
    const int type = view.DrawElement(elms[i]).Type();
    if (!isLineOrArc(type)) {
      Com_TraceError(QStringLiteral("Area_GetRoomPlanPoint elmRoom TypeFail"));
      return false;
    }
    double fx = 0, fy = 0;
    if (!footOnElement(view, elms[i], dX, dY, fx, fy)) continue;
    const double d = view.Get2PDist(dX, dY, fx, fy);
    // Strictly less, so on a corner shared by two elements the earlier one keeps the point and the
    // distance ends at its far end.
    if (best < 0 || d < bestDist) {
      best = i;
      bestDist = d;
      bestX = fx;
      bestY = fy;
    }
  }
  if (best < 0) {
    Com_TraceError(QStringLiteral("Area_GetRoomPlanPoint GetOnPointElm NotFound"));
    return false;
  }
  // Whole lengths of the elements before the nearest one; the part of that element up to the foot
  // is added afterwards.
  double dist = 0;
  for (int i = 0; i < best; ++i) {
    const cad::Element e = view.DrawElement(elms[i]);
    if (e.Type() == static_cast<int>(ElmType::Line)) {
      double x1, y1, x2, y2;
      e.GetLineData(x1, y1, x2, y2);
      dist += view.Get2PDist(x1, y1, x2, y2);
    } else {
      double cx, cy, r, sa, ea, len = 0;
      e.GetArcData(cx, cy, r, sa, ea);
      if (!Com_GetArcDist(r, arcSweep(sa, ea), len)) {
        Com_TraceError(QStringLiteral("Area_GetRoomPlanPoint Com_GetArcDist FuncFail"));
        return false;
      }
      dist += len;
    }
  }
  const cad::Element e = view.DrawElement(elms[best]);
  if (e.Type() == static_cast<int>(ElmType::Line)) {
    double x1, y1, x2, y2;
    e.GetLineData(x1, y1, x2, y2);
    // Measured from the line's first stored end, which holds as long as lines are stored in the
    // direction of the outline.
    dist += view.Get2PDist(x1, y1, bestX, bestY);
  } else {
    double cx, cy, r, sa, ea;
    e.GetArcData(cx, cy, r, sa, ea);
    bool entryIsStart = true;
    // When the entry end cannot be told, the arc adds nothing and the distance stops at the arc's
    // beginning.
    const bool found = Area_ArcEntryIsStart(view, elms, count, best, entryIsStart);
    if (found) {
      const double footAng = view.GetVectAngle(bestX - cx, bestY - cy);
      // Arcs are stored counter-clockwise, so an entry at the start counts up from sa and an entry
      // at the end counts back from ea. With sa 350, ea 80 and the foot at 20, the first gives
      // -330, brought to 30, and the second 60; together they make the sweep of 90.
      double swept = entryIsStart ? footAng - sa : ea - footAng;
      swept = Area_NormalizeAngle(swept);
      // Area_NormalizeAngle lets exactly 360 through, which would add a full circle for a foot
      // lying on the entry end.
      if (swept >= 360.0) swept -= 360.0;
      dist += swept / 360.0 * 2.0 * 3.14159265358979 * r;
    }
  }
  // The outputs are written only after every check has passed, so a failed call leaves the
  // caller's values alone.
  dFootX = bestX;
  dFootY = bestY;
  nSeg = static_cast<short>(best + 1);
  dDist = dist;
  return true;
}

bool Area_GetRoomPlanPoint(VertViewIf*, const QString& cGroup, double dX, double dY,
                           double& dFootX, double& dFootY, short& nSeg, double& dDist) {
  cad::CadDocument* v = planView();
  if (!v) {
    Com_TraceError(QStringLiteral("Area_GetRoomPlanPoint CBView IsNothing"));
    return false;
  }
  return Area_GetRoomPlanPoint(*v, cGroup, dX, dY, dFootX, dFootY, nSeg, dDist);
}

bool Area_SetPlanViewRect(const double dRect[4]) {
  for (int i = 0; i < 4; ++i) planRect()[i] = dRect[i];
  return true;
}

bool Area_GetPlanViewRect(double dRect[4]) {
  for (int i = 0; i < 4; ++i) dRect[i] = planRect()[i];
  return true;
}

// One turn is enough for the difference of two angles that both lie in 0..360. Larger values stay
// out of range: 750 becomes 390.
double Area_NormalizeAngle(double dAngle) {
  if (dAngle < 0) return dAngle + 360.0;
  if (dAngle > 360.0) return dAngle - 360.0;
  return dAngle;
}

}  // namespace qdmx
