/*
 * Joins two overlapping rooms into one by rebuilding their outline from pieces of both.
 * Area_MergeRoom reads both rooms and their corners, collects the points where the outlines cross,
 * and keeps the stretch of A that runs outside B between two of them. That stretch is closed along
 * B once in each direction, both candidates are drawn, and the one with the larger area becomes
 * the outline. Old elements are deleted after the new outline is drawn, measured and recorded, so
 * a failure before that point can be undone by removing the new elements.
 */
#include "rooms/area_merge.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/calc_formula.h"
#include "core/com_attr.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/tor_services.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypeGroup = 16;
constexpr double kNear = 0.1;       // |dx| + |dy| of points taken as one
constexpr double kDrawable = 0.001;  // shorter pieces are not drawn

double l1(double x1, double y1, double x2, double y2) { return std::fabs(x1 - x2) + std::fabs(y1 - y2); }

// Degrees between two directions, 0 to 180.
double angleApart(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

void trace(const QString& what) { Com_TraceError(QStringLiteral("Area_MergeRoom ") + what); }

// An outline as a ring of elements. Corner j joins element j to element j + 1, so element j starts
// at corner j - 1, wrapping round: with four elements, element 0 starts at corner 3. startX and
// startY need makeCorners to have run.
struct Room {
  QString cName;
  std::vector<int32_t> nElm;
  short nCount = 0;
  int32_t nGroupElm = 0;
  RoomData data;
  std::vector<double> cornerX, cornerY;  // corner j: end of element j
  double startX(int j) const { return cornerX[(j + nCount - 1) % nCount]; }
  double startY(int j) const { return cornerY[(j + nCount - 1) % nCount]; }
};

bool readRoom(cad::CadControl& view, const QString& name, Room& r) {
  r.cName = name;
  // Two elements are enough for a closed outline, for example a line and an arc; one is refused.
  if (!Area_GetLineElm(view, name, r.nElm, r.nCount) || r.nCount < 2) {
    trace(QStringLiteral("Area_GetLineElm FuncFail"));
    return false;
  }
  r.nElm.resize(r.nCount);
  if (!Com_GetGroupElm(view, name, r.nGroupElm)) {
    trace(QStringLiteral("Com_GetGroupElm FuncFail"));
    return false;
  }
  if (!IO_GetRoomData(view, r.nGroupElm, r.data)) {
    trace(QStringLiteral("IO_GetRoomData FuncFail"));
    return false;
  }
  return true;
}

// A take-off item, fitting or depth of the room: a group continuing its name.
bool hasChildGroups(cad::CadDocument& view, const QString& name) {
  // The room's own group is excluded by name, ignoring case, before the family test.
  for (const QString& g : view.groupNames())
    if (g.compare(name, Qt::CaseInsensitive) != 0 && Com_IsInGroupFamily(g, name)) return true;
  return false;
}

bool makeCorners(cad::CadDocument& view, Room& r) {
  r.cornerX.assign(r.nCount, 0);
  r.cornerY.assign(r.nCount, 0);
  for (int j = 0; j < r.nCount; ++j) {
    std::vector<double> x, y;
    int n = 0;
    // Success means at least one point was found, so index 0 is valid below.
    if (!Area_GetElmIntersect(view, r.nElm[j], r.nElm[(j + 1) % r.nCount], x, y, n)) {
      trace(QStringLiteral("Area_GetElmIntersect NotFound"));
      return false;
    }
    int k = 0;
    // two elements meet twice: the second corner is the other point
    if (r.nCount == 2 && j == 1 && n > 1 && l1(x[0], y[0], r.cornerX[0], r.cornerY[0]) < kNear) k = 1;
    r.cornerX[j] = x[k];
    r.cornerY[j] = y[k];
  }
  return true;
}

// A copy of a line or an arc with one end changed.
struct Piece {
  // Element type as in kTypeLine or kTypeArc; it decides how g is read: x1, y1, x2, y2 for a line,
  // centre, radius, start and end angle for an arc.
  short kind = 0;
  double g[5] = {};
  // False for a piece cut down to nothing, which is left out of the candidates.
  bool bDraw = false;
};

// The element with its end at the corner (cx, cy) moved to (px, py).
bool cutAt(cad::CadDocument& view, int32_t elm, double cx, double cy, double px, double py, Piece& p) {
  const int type = view.DrawElement(elm).Type();
  p.kind = static_cast<short>(type);
  if (type == kTypeLine) {
    double& x1 = p.g[0];
    double& y1 = p.g[1];
    double& x2 = p.g[2];
    double& y2 = p.g[3];
    view.GetLineData(elm, x1, y1, x2, y2);
    // The end to move is found by position, because an element may be drawn against the direction
    // of the outline. If the first end is not at the corner, the second is taken.
    if (l1(x1, y1, cx, cy) < kNear) {
      x1 = px;
      y1 = py;
    } else {
      x2 = px;
      y2 = py;
    }
    p.bDraw = l1(x1, y1, x2, y2) >= kDrawable;
    return true;
  }
  if (type == kTypeArc) {
    double& ox = p.g[0];
    double& oy = p.g[1];
    double& sa = p.g[3];
    double& ea = p.g[4];
    view.GetArcData(elm, ox, oy, p.g[2], sa, ea);
    const double corner = view.GetVectAngle(cx - ox, cy - oy);
    const double at = view.GetVectAngle(px - ox, py - oy);
    // The angle nearer the corner is replaced. angleApart wraps at 360, so a corner at 359.9 still
    // matches an arc end at 0.1.
    if (angleApart(sa, corner) < angleApart(ea, corner))
      sa = at;
    else
      ea = at;
    // a sweep of (almost) 0 or 360 degrees is a point: the cut hit the far end
    const double sweep = std::fmod(std::fmod(ea - sa, 360.0) + 360.0, 360.0);
    // Cutting a 350 to 10 arc at 350 on its far side leaves a sweep of 0, so nothing is drawn; an
    // uncut one gives -340 + 360 = 20.
    p.bDraw = sweep >= kDrawable && sweep <= 360.0 - kDrawable;
    return true;
  }
  trace(QStringLiteral("DrawElement NotLineOrArc"));
  return false;
}

// A candidate outline entry: an element copied as it is, or a piece.
struct Entry {
  int32_t elm = 0;
  // Codes -1 to -6 index the piece array by their absolute value; -7 stands for the straight line
  // between the two crossings and has no piece.
  short code = 0;  // 0 the element, -1 to -7 a piece
};

int32_t drawGeometry(cad::CadDocument& view, short kind, const double* g) {
  if (kind == kTypeLine) return view.AddLine(g[0], g[1], g[2], g[3]);
  if (kind == kTypeArc) return view.AddArc2(g[0], g[1], g[2], g[3], g[4]);
  return -1;  // passed over
}

// Draws the entries into the current group; False when an add failed.
bool drawCandidate(cad::CadDocument& view, const std::vector<Entry>& list, const Piece pieces[8],
                   double ax, double ay, double bx, double by, bool bLineUnderAB,
                   std::vector<int32_t>& drawn, std::vector<int32_t>& all) {
  for (const Entry& e : list) {
    int32_t no = -1;
    if (e.code == 0) {
      const int type = view.DrawElement(e.elm).Type();
      double g[5] = {};
      if (type == kTypeLine) view.GetLineData(e.elm, g[0], g[1], g[2], g[3]);
      if (type == kTypeArc) view.GetArcData(e.elm, g[0], g[1], g[2], g[3], g[4]);
      // The geometry is drawn anew rather than moved, so the old outline stays intact until the
      // merge is certain.
      no = drawGeometry(view, static_cast<short>(type), g);
    } else if (e.code == -7) {
      if (bLineUnderAB) no = view.AddLine(ax, ay, bx, by);
    } else {
      const Piece& p = pieces[-e.code];
      no = drawGeometry(view, p.kind, p.g);
    }
    // 0 is a failed add and stops the drawing; -1 means nothing was drawn for this entry and is
    // passed over.
    if (no == 0) return false;
    if (no > 0) {
      // drawn lists this candidate alone for measuring, while all gathers both candidates so that
      // a failure can delete everything added.
      drawn.push_back(no);
      all.push_back(no);
    }
  }
  return true;
}

// The first element of B that carries the point.
int elementUnder(cad::CadDocument& view, const Room& b, double x, double y) {
  // At a corner shared by two elements the lower index wins.
  for (int k = 0; k < b.nCount; ++k) {
    double fx = 0, fy = 0;
    if (view.GetOnPointElm(b.nElm[k], x, y, fx, fy) == 0 && Area_IsPointOnElm(view, x, y, b.nElm[k]))
      return k;
  }
  return -1;
}

}  // namespace

bool Area_IsAllPointsInArea(cad::CadDocument& view, const std::vector<int32_t>& nElm, short nCount,
                            const std::vector<double>& dX, const std::vector<double>& dY, int nPoint) {
  for (int i = 0; i < nPoint; ++i)
    if (!view.PointInElm(dX[i], dY[i], nCount, nElm)) return false;
  return true;
}

bool Area_IsPointOnElms(cad::CadDocument& view, double dX, double dY, const std::vector<int32_t>& nElm,
                        short nCount) {
  for (int i = 0; i < nCount; ++i) {
    double fx = 0, fy = 0;
    // The view's nearest point must also lie within kNear of the given point, so a point merely
    // beside the element does not count.
    if (view.GetOnPointElm(nElm[i], dX, dY, fx, fy) == 0 && l1(dX, dY, fx, fy) < kNear) return true;
  }
  return false;
}

bool Area_GetElmIntersect(cad::CadDocument& view, int32_t nElm1, int32_t nElm2, std::vector<double>& dX,
                          std::vector<double>& dY, int& nCount) {
  nCount = 0;
  dX.clear();
  dY.clear();
  if (nElm1 <= 0 || nElm2 <= 0) {
    Com_TraceError(QStringLiteral("Area_GetElmIntersect nElm ArgFail"));
    return false;
  }
  int n2 = 0;
  std::vector<double> x2, y2;
  // The second point list, x2 and y2, is received but not passed on; callers see dX and dY.
  if (!view.GetIntersectPoint(nElm1, nElm2, nCount, 10, dX, dY, n2, 10, x2, y2)) {
    Com_TraceError(QStringLiteral("Area_GetElmIntersect GetIntersectPoint MethodFail"));
    nCount = 0;
    return false;
  }
  return nCount > 0;
}

bool Area_IsSameDirection(cad::CadDocument&, const std::vector<double>& dX, const std::vector<double>& dY) {
  if (dX.size() < 3 || dY.size() < 3) return false;
  // Dot product of the vectors from point 0 to points 1 and 2. With 0, 8000 and 6000 on one axis
  // it is positive, so both lie the same way; a zero product counts as not the same.
  return (dX[1] - dX[0]) * (dX[2] - dX[0]) + (dY[1] - dY[0]) * (dY[2] - dY[0]) > 0;
}

bool Area_IsRangeOutside(cad::CadDocument& view, const std::vector<int32_t>& nElmA, short nCountA,
                         const std::vector<int32_t>& nElmB, short nCountB, short nSegA, short nSegB,
                         const std::vector<double>& dX, const std::vector<double>& dY, int nPointA,
                         int nPointB) {
  // True also stands for not being able to tell, here and where a corner is missing below; the
  // merge is then refused.
  if (nCountA <= 0) return true;
  auto corner = [&](int j, double& x, double& y) {
    std::vector<double> cx, cy;
    int n = 0;
    if (!Area_GetElmIntersect(view, nElmA[j % nCountA], nElmA[(j + 1) % nCountA], cx, cy, n)) return false;
    x = cx[0];
    y = cy[0];
    return true;
  };
  // the part of A inside B shows by the middle of one of its pieces
  auto inside = [&](double x1, double y1, double x2, double y2) {
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // The midpoint must be strictly within B: a stretch running along B's outline is no overlap.
    return view.PointInElm(mx, my, nCountB, nElmB) && !Area_IsPointOnElms(view, mx, my, nElmB, nCountB);
  };
  const double ax = dX[nPointA], ay = dY[nPointA], bx = dX[nPointB], by = dY[nPointB];
  // With both crossings on one segment the stretch is a single piece, so no corners are needed.
  if (nSegA == nSegB) return !inside(ax, ay, bx, by);
  for (int s = 0; s < nCountA; ++s) {
    const int j = (nSegA + s) % nCountA;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    // The first piece starts at point A and the last ends at point B; those between run from
    // corner to corner, in the forward order of A's elements.
    if (j == nSegA) {
      sx = ax;
      sy = ay;
    } else if (!corner(j + nCountA - 1, sx, sy)) {
      return true;
    }
    if (j == nSegB) {
      ex = bx;
      ey = by;
    } else if (!corner(j, ex, ey)) {
      return true;
    }
    if (inside(sx, sy, ex, ey)) return false;
    if (j == nSegB) break;
  }
  return true;
}

QStringList Area_GetRoomGroupNames(cad::CadDocument& view) {
  // Cleared before and after use, so neither an earlier filter nor this one affects other element
  // queries. Both conditions, group type and Room layer, are set before the list is read.
  view.ClearElementMask();
  view.SetElementMask(1, 1, kTypeGroup);
  view.SetElementMask(2, 1, Com_GetLayerNo(view, QStringLiteral("Room")));
  const cad::ElementList groups = view.MaskedElements();
  view.ClearElementMask();
  QStringList names;
  for (int i = 0; i < groups.Count(); ++i) names << groups.Item(i).GetGroupData();
  return names;
}

bool Area_MergeRoom(cad::CadControl& view, const QString& cNameA, const QString& cNameB) {
  if (cNameA.isEmpty() || cNameB.isEmpty() || cNameA == cNameB) {
    trace(QStringLiteral("cName ArgFail"));
    return false;
  }
  Room a, b;
  if (!readRoom(view, cNameA, a) || !readRoom(view, cNameB, b)) return false;
  // deleting or reshaping a room would orphan its items or leave them measured on the old outline
  if (hasChildGroups(view, cNameA) || hasChildGroups(view, cNameB)) {
    trace(QStringLiteral("ChildGroup Exists"));
    return false;
  }
  if (!makeCorners(view, a) || !makeCorners(view, b)) return false;

  // a room inside the other goes
  if (Area_IsAllPointsInArea(view, a.nElm, a.nCount, b.cornerX, b.cornerY, b.nCount))
    return Com_DeleteGroup(view, cNameB);
  if (Area_IsAllPointsInArea(view, b.nElm, b.nCount, a.cornerX, a.cornerY, a.nCount))
    return Com_DeleteGroup(view, cNameA);

  // where the outlines cross
  std::vector<double> crossX, crossY;
  for (int j = 0; j < a.nCount; ++j) {
    for (int k = 0; k < b.nCount; ++k) {
      std::vector<double> x, y;
      int n = 0;
      if (!Area_GetElmIntersect(view, a.nElm[j], b.nElm[k], x, y, n)) continue;
      for (int p = 0; p < n; ++p) {
        bool listed = false;
        // A crossing at a corner is found once for each element meeting there; points within kNear
        // are therefore listed once.
        for (size_t q = 0; q < crossX.size() && !listed; ++q) listed = l1(x[p], y[p], crossX[q], crossY[q]) < kNear;
        if (!listed) {
          crossX.push_back(x[p]);
          crossY.push_back(y[p]);
        }
      }
    }
  }
  if (crossX.empty()) {
    trace(QStringLiteral("Intersect NotFound"));
    return false;
  }
  const int nCross = static_cast<int>(crossX.size());

  // the first corner of A outside B and off its outline
  int i = -1;
  for (int j = 0; j < a.nCount && i < 0; ++j)
    if (!view.PointInElm(a.cornerX[j], a.cornerY[j], b.nCount, b.nElm) &&
        !Area_IsPointOnElms(view, a.cornerX[j], a.cornerY[j], b.nElm, b.nCount))
      i = j;
  if (i < 0) {
    trace(QStringLiteral("OutsideCorner NotFound"));
    return false;
  }

  // The walk from corner i: position p is element (i + 1 + p) mod n. Segment A
  // is the first element carrying a crossing going forward, segment B the
  // first going backward; point A is the crossing nearest the start of
  // segment A, point B the one nearest the end of segment B.
  auto nearestOn = [&](int elm, double cx, double cy) {
    // Returns -1 when no crossing lies on the element. Otherwise the nearest to (cx, cy) by |dx| +
    // |dy| wins, the earlier one on a tie.
    int best = -1;
    double dist = 0;
    for (int q = 0; q < nCross; ++q) {
      if (!Area_IsPointOnElm(view, crossX[q], crossY[q], a.nElm[elm])) continue;
      const double d = l1(crossX[q], crossY[q], cx, cy);
      if (best < 0 || d < dist) {
        best = q;
        dist = d;
      }
    }
    return best;
  };
  const int n = a.nCount;
  int posA = -1, segA = -1, pA = -1;
  // With n = 4 and i = 1 the elements are visited as 2, 3, 0, 1, starting with the one that leaves
  // corner i.
  for (int p = 0; p < n && pA < 0; ++p) {
    const int j = (i + 1 + p) % n;
    pA = nearestOn(j, a.startX(j), a.startY(j));
    if (pA >= 0) {
      posA = p;
      segA = j;
    }
  }
  int posB = -1, segB = -1, pB = -1;
  // Backward from the element ending at corner i. With n = 4 and i = 1, s = 0 is element 1 at
  // position 3, which matches n - 1 - s in the forward count.
  for (int s = 0; s < n && pB < 0; ++s) {
    const int j = (i - s + n) % n;
    pB = nearestOn(j, a.cornerX[j], a.cornerY[j]);
    if (pB >= 0) {
      posB = n - 1 - s;
      segB = j;
    }
  }
  if (pA < 0 || pB < 0) {
    trace(QStringLiteral("Segment NotFound"));
    return false;
  }
  // The stretch from A forward to B is the part of room A that would be dropped, so it has to run
  // inside room B; outlines that merely touch are refused here.
  if (Area_IsRangeOutside(view, a.nElm, a.nCount, b.nElm, b.nCount, static_cast<short>(segA),
                          static_cast<short>(segB), crossX, crossY, pA, pB)) {
    trace(QStringLiteral("Area_IsRangeOutside NoOverlap"));
    return false;
  }
  const double ax = crossX[pA], ay = crossY[pA], bx = crossX[pB], by = crossY[pB];

  // the cut pieces, indexed by their code
  Piece piece[8];
  // Piece 1 keeps segment A from its start to point A, piece 6 keeps segment B from point B to its
  // end.
  if (!cutAt(view, a.nElm[segA], a.cornerX[segA], a.cornerY[segA], ax, ay, piece[1]) ||
      !cutAt(view, a.nElm[segB], a.startX(segB), a.startY(segB), bx, by, piece[6]))
    return false;
  const int lA = elementUnder(view, b, ax, ay), lB = elementUnder(view, b, bx, by);
  if (lA < 0 || lB < 0) {
    trace(QStringLiteral("RoomBElement NotFound"));
    return false;
  }
  // Pieces 2 and 4 serve the forward way along B: from point A to the end of its element, then
  // from the start of the last element to point B. Pieces 3 and 5 are their counterparts for the
  // backward way.
  if (!cutAt(view, b.nElm[lA], b.startX(lA), b.startY(lA), ax, ay, piece[2]) ||
      !cutAt(view, b.nElm[lA], b.cornerX[lA], b.cornerY[lA], ax, ay, piece[3]) ||
      !cutAt(view, b.nElm[lB], b.cornerX[lB], b.cornerY[lB], bx, by, piece[4]) ||
      !cutAt(view, b.nElm[lB], b.startX(lB), b.startY(lB), bx, by, piece[5]))
    return false;
  const bool lineUnderAB = lA == lB && piece[2].kind == kTypeLine;
  // Tells which way the direct line goes. With point A at 2000, point B at 6000 and the line's end
  // at 8000, B lies towards the end, so forward is the direct way and backward goes round the
  // whole room.
  const bool g = lineUnderAB &&
                 Area_IsSameDirection(view, {ax, b.cornerX[lA], bx}, {ay, b.cornerY[lA], by});

  // A's outer part, then B either way round between the crossings
  std::vector<Entry> head, tail;
  // With n = 4, posA = 1 and posB = 2, head is the element at position 0 plus piece 1, and tail is
  // piece 6 plus the element at position 3.
  for (int p = 0; p < posA; ++p) head.push_back({a.nElm[(i + 1 + p) % n], 0});
  if (piece[1].bDraw) head.push_back({0, -1});
  if (piece[6].bDraw) tail.push_back({0, -6});
  for (int p = posB + 1; p < n; ++p) tail.push_back({a.nElm[(i + 1 + p) % n], 0});
  const int m = b.nCount;
  std::vector<Entry> c1 = head, c2 = head;
  // When both crossings share a line of B, the direct way is that one line; the other candidate
  // gets the two cut ends and the remaining elements.
  if (lA == lB && g) {
    c1.push_back({0, -7});
  } else {
    if (piece[2].bDraw) c1.push_back({0, -2});
    // Adds nothing when lB directly follows lA, and the other m - 1 elements when both are the
    // same.
    for (int k = (lA + 1) % m; k != lB; k = (k + 1) % m) c1.push_back({b.nElm[k], 0});
    if (piece[4].bDraw) c1.push_back({0, -4});
  }
  if (lA == lB && !g) {
    c2.push_back({0, -7});
  } else {
    if (piece[3].bDraw) c2.push_back({0, -3});
    for (int k = (lA - 1 + m) % m; k != lB; k = (k - 1 + m) % m) c2.push_back({b.nElm[k], 0});
    if (piece[5].bDraw) c2.push_back({0, -5});
  }
  c1.insert(c1.end(), tail.begin(), tail.end());
  c2.insert(c2.end(), tail.begin(), tail.end());

  // From here on every way out has to clear the current group and restore the attributes; fail
  // does both after deleting what was drawn.
  view.PushAttr();
  std::vector<int32_t> all, new1, new2;
  auto fail = [&](const QString& why) {
    trace(why);
    if (!all.empty()) view.Delete(static_cast<int>(all.size()), all);
    view.SetCurrentGroup(QString());
    view.PopAttr();
    return false;
  };
  if (!Com_SetLayer(view, QStringLiteral("Room"))) return fail(QStringLiteral("Com_SetLayer FuncFail"));
  Com_SetElmAttr(view, kPartRoom);
  // Each candidate is drawn into the group of the room that would survive with it, so the winner
  // needs no regrouping.
  view.SetCurrentGroup(cNameA);
  const bool drawn1 = drawCandidate(view, c1, piece, ax, ay, bx, by, lineUnderAB, new1, all);
  view.SetCurrentGroup(QString());
  if (!drawn1) return fail(QStringLiteral("AddLine MethodFail"));
  view.SetCurrentGroup(cNameB);
  const bool drawn2 = drawCandidate(view, c2, piece, ax, ay, bx, by, lineUnderAB, new2, all);
  view.SetCurrentGroup(QString());
  if (!drawn2) return fail(QStringLiteral("AddLine MethodFail"));

  // a candidate that does not close cannot be an outline
  double a1 = 0, a2 = 0, len = 0;
  if (!view.GetAreaSizeElm(static_cast<int>(new1.size()), new1, a1, len) ||
      !view.GetAreaSizeElm(static_cast<int>(new2.size()), new2, a2, len))
    return fail(QStringLiteral("GetAreaSizeElm NotClosed"));

  // Squares of 4 m overlapping by 2 by 2 m give 16 + 16 - 4 = 28 for the joined outline and 16 - 4
  // = 12 for A without the overlap; the larger is the union. On a tie room B survives.
  const bool keepA = a1 > a2;
  Room& s = keepA ? a : b;
  const QString other = keepA ? cNameB : cNameA;
  const std::vector<int32_t>& outline = keepA ? new1 : new2;
  const double area = (keepA ? a1 : a2) / 1000.0 / 1000.0;
  const short count = static_cast<short>(outline.size());

  // Starts from the surviving room's record, so fields not set below, such as the room name, are
  // carried over.
  RoomData d = s.data;
  d.cFormulaArea = Com_FormatByPrecision(view, area, VMP_SYSTEM_DEC_AREA_CALC);
  d.dFloorArea = Com_RoundByPrecision(view, area, VMP_SYSTEM_DEC_AREA);
  d.cFormulaLength = Area_FormulaLeng(view, outline, count);
  if (d.cFormulaLength.isEmpty()) return fail(QStringLiteral("Area_FormulaLeng FuncFail"));
  if (!Calc_GetCalcValue(&view, d.cFormulaLength, 0, kCalcArea, d.dRoomLength))
    return fail(QStringLiteral("Calc_GetCalcValue FuncFail"));
  d.nElmNum = count;
  // written first: a record that does not fit is refused before anything is written
  if (!IO_SetRoomData(view, s.nGroupElm, d)) return fail(QStringLiteral("IO_SetRoomData FuncFail"));

  // The losing candidate was drawn into this group and goes with the old outline. From here on
  // nothing is undone; a problem with the name text is just traced.
  Com_DeleteGroup(view, other);
  // The surviving group now holds both its old and its new outline, so the old elements are
  // deleted by number. The old name text is looked up before the new one is added, so the two
  // cannot be confused.
  std::vector<int32_t> old = s.nElm;
  int32_t text = 0;
  if (Tor_GetGroupTextElm(view, s.cName, text)) old.push_back(text);
  view.Delete(static_cast<int>(old.size()), old);
  IO_SetLineElmData(view, outline, count);
  double cx = 0, cy = 0;
  Tor_GetElmsCenter(view, outline, count, cx, cy);
  // The name is placed at the centre of the new outline, since the old position belonged to the
  // former shape.
  const int32_t name = view.AddString(1, cx, cy, d.cRoomName);
  if (name <= 0 || view.SetGroup(name, s.cName) <= 0) trace(QStringLiteral("AddString MethodFail"));
  view.SetCurrentGroup(QString());
  view.PopAttr();
  return true;
}

}  // namespace qdmx
