/*
 * Cuts a room's outline with a closed figure and replaces it by one of the two outlines that
 * result. PM_GetRoomSegments reads the outline as ordered segments, PM_SplitSegments joins the
 * part outside the figure to the figure's edges walked forward and backward, and PM_BuildPolyArea
 * picks a candidate by area and draws it beside the old outline. After that exactly one of
 * PM_CommitPolyArea, which deletes the old elements, or PM_DiscardPolyArea, which deletes the new
 * ones, must follow. A segment keeps its stored geometry g apart from its walking ends sx, sy, ex,
 * ey, since the two may run in opposite directions.
 */
#include "rooms/area_split.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "rooms/area_outline.h"
#include "rooms/com_room_paint.h"
#include "core/com_view_helpers.h"
#include "core/tor_services.h"

namespace qdmx {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypePaint = 17;

double l1(double x1, double y1, double x2, double y2) { return std::fabs(x1 - x2) + std::fabs(y1 - y2); }

// The fifth value belongs to arcs alone, so a line is passed on with four.
std::vector<double> geomVec(short kind, const double g[5]) {
  return kind == kTypeArc ? std::vector<double>{g[0], g[1], g[2], g[3], g[4]}
                          : std::vector<double>{g[0], g[1], g[2], g[3]};
}

// Degrees in [0, 360).
double norm360(double a) {
  // fmod keeps the sign, hence the second step: -30 stays -30 and becomes 330, while 360 becomes
  // 0.
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

struct Pt2 {
  double x = 0, y = 0;
};

// The chain's points in walking order: each piece's geometry ends, turned so
// that every piece starts where the one before it ended.
std::vector<Pt2> walkPoints(const std::vector<OutlineSegment>& seg, int n) {
  std::vector<Pt2> pts;
  if (n <= 0) return pts;
  std::vector<Pt2> a(n), b(n);
  // The ends come from g and not from the walking ends, because after a cut only g describes the
  // shortened piece.
  for (int i = 0; i < n; ++i) PM_GetSegEndPoints(seg[i].kind, seg[i].g, a[i].x, a[i].y, b[i].x, b[i].y);
  // The first piece has no predecessor, so the second one decides: the end nearer to it must be
  // the exit. With (10,0)-(0,0) followed by (10,0)-(10,5), d0 is 0 and d1 is 10, so the walk
  // starts at (0,0). On a tie the stored direction stays.
  Pt2 s = a[0], e = b[0];
  if (n >= 2) {
    const double d0 = std::min(l1(a[0].x, a[0].y, a[1].x, a[1].y), l1(a[0].x, a[0].y, b[1].x, b[1].y));
    const double d1 = std::min(l1(b[0].x, b[0].y, a[1].x, a[1].y), l1(b[0].x, b[0].y, b[1].x, b[1].y));
    if (d0 < d1) std::swap(s, e);
  }
  pts.push_back(s);
  pts.push_back(e);
  for (int i = 1; i < n; ++i) {
    Pt2 ps = a[i], pe = b[i];
    const Pt2 prev = pts.back();
    if (l1(prev.x, prev.y, ps.x, ps.y) > l1(prev.x, prev.y, pe.x, pe.y)) std::swap(ps, pe);
    // Only the far end is added, so n pieces give n + 1 points and a small gap between two pieces
    // is bridged by the earlier point.
    pts.push_back(pe);
  }
  return pts;
}

}  // namespace

// Ends in stored order, an arc's from its angles in degrees. Any other kind returns false and
// leaves the outputs untouched.
bool PM_GetSegEndPoints(short kind, const double g[5], double& sx, double& sy, double& ex, double& ey) {
  if (kind == kTypeLine) {
    sx = g[0];
    sy = g[1];
    ex = g[2];
    ey = g[3];
    return true;
  }
  if (kind == kTypeArc) {
    sx = g[0] + g[2] * std::cos(g[3] * kPi / 180.0);
    sy = g[1] + g[2] * std::sin(g[3] * kPi / 180.0);
    ex = g[0] + g[2] * std::cos(g[4] * kPi / 180.0);
    ey = g[1] + g[2] * std::sin(g[4] * kPi / 180.0);
    return true;
  }
  return false;
}

// Turns the walking ends so that each segment starts where the one before ended. g is not touched,
// so an arc keeps its counter-clockwise angles even when it is walked the other way.
void PM_OrientSegments(std::vector<OutlineSegment>& seg) {
  const size_t n = seg.size();
  if (n < 2) return;
  OutlineSegment& f = seg[0];
  const double d0 = std::min(l1(f.sx, f.sy, seg[1].sx, seg[1].sy), l1(f.sx, f.sy, seg[1].ex, seg[1].ey));
  const double d1 = std::min(l1(f.ex, f.ey, seg[1].sx, seg[1].sy), l1(f.ex, f.ey, seg[1].ex, seg[1].ey));
  if (d0 < d1) {
    std::swap(f.sx, f.ex);
    std::swap(f.sy, f.ey);
  }
  for (size_t i = 1; i < n; ++i) {
    OutlineSegment& s = seg[i];
    const OutlineSegment& p = seg[i - 1];
    if (l1(p.ex, p.ey, s.sx, s.sy) > l1(p.ex, p.ey, s.ex, s.ey)) {
      std::swap(s.sx, s.ex);
      std::swap(s.sy, s.ey);
    }
  }
}

bool PM_GetRoomSegments(cad::CadControl& view, const QString& cGroupName, int& nCount,
                        std::vector<OutlineSegment>& seg) {
  seg.clear();
  const cad::ElementList members = view.GroupElements(cGroupName);
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element e = members.Item(i);
    const int order = e.GetUserAreaInt(kOutlineOrderOffset);
    // Members without a positive order number are not part of the outline.
    if (order <= 0) continue;
    OutlineSegment s;
    s.order = order;
    if (e.Type() == kTypeLine) {
      s.kind = kTypeLine;
      e.GetLineData(s.g[0], s.g[1], s.g[2], s.g[3]);
    } else if (e.Type() == kTypeArc) {
      s.kind = kTypeArc;
      e.GetArcData(s.g[0], s.g[1], s.g[2], s.g[3], s.g[4]);
    } else {
      continue;
    }
    seg.push_back(s);
  }
  // Stable, so segments with equal numbers keep their collection order. Unlike in Area_GetLineElm,
  // a gap does not end the list and duplicates stay in it.
  std::stable_sort(seg.begin(), seg.end(),
                   [](const OutlineSegment& a, const OutlineSegment& b) { return a.order < b.order; });
  // The ends must be filled in before the orienting step, which compares and swaps nothing else.
  for (OutlineSegment& s : seg) PM_GetSegEndPoints(s.kind, s.g, s.sx, s.sy, s.ex, s.ey);
  PM_OrientSegments(seg);
  nCount = static_cast<int>(seg.size());
  return true;
}

// Area of the polygon through the piece ends, so an arc counts as its chord: a half circle of
// radius 10 counts as a straight side of length 20.
double PM_GetOutlineArea(cad::CadControl& view, int nCount, const std::vector<OutlineSegment>& seg) {
  if (nCount <= 0) return 0;
  const std::vector<Pt2> pts = walkPoints(seg, nCount);
  std::vector<double> X, Y;
  for (const Pt2& p : pts) {
    X.push_back(p.x);
    Y.push_back(p.y);
  }
  double area = 0, perimeter = 0;
  view.GetAreaSizePoly(static_cast<int>(X.size()), X, Y, area, perimeter);
  return area;
}

bool PM_GetSegIntersect(cad::CadControl& view, short kind, const double g[5], double x1, double y1,
                        double x2, double y2, double& px, double& py) {
  int n1 = 0, n2 = 0;
  std::vector<double> X1(1), Y1(1), X2(1), Y2(1);
  if (!view.GetIntersectPoint2(kind, geomVec(kind, g), kTypeLine, {x1, y1, x2, y2}, n1, 1, X1, Y1, n2,
                               1, X2, Y2))
    return false;
  // A point from the first list wins. One from the second list counts only within 1 of an end of
  // the straight edge; otherwise there is no crossing and px, py stay unchanged.
  if (n1 > 0) {
    px = X1[0];
    py = Y1[0];
    return true;
  }
  if (n2 > 0 && (l1(X2[0], Y2[0], x1, y1) < 1 || l1(X2[0], Y2[0], x2, y2) < 1)) {
    px = X2[0];
    py = Y2[0];
    return true;
  }
  return false;
}

bool PM_IsOnSegment(cad::CadControl& view, double x, double y, short kind, const double g[5]) {
  double sx, sy, ex, ey;
  if (!PM_GetSegEndPoints(kind, g, sx, sy, ex, ey)) return false;
  // The ends get a wider tolerance, 0.5 against 0.1 along the segment, so that a crossing computed
  // at a corner is found on both segments that meet there.
  if (l1(x, y, sx, sy) < 0.5 || l1(x, y, ex, ey) < 0.5) return true;
  if (kind == kTypeLine) {
    double fx = 0, fy = 0;
    return view.GetOnPoint(g[0], g[1], g[2], g[3], x, y, fx, fy) == 0 && l1(fx, fy, x, y) < 0.1;
  }
  // the foot on the arc's circle, inside its sweep
  const double dx = x - g[0], dy = y - g[1];
  const double d = std::hypot(dx, dy);
  // The centre has no direction to project along, and the division below needs a distance above
  // zero.
  if (d < 1e-9 || g[2] <= 0) return false;
  const double fx = g[0] + dx / d * g[2], fy = g[1] + dy / d * g[2];
  // Both angles are measured from the arc's start, so passing 0 needs no special case: on an arc
  // from 350 to 20, a point at 5 gives a = 15 within a sweep of 30.
  const double a = norm360(view.GetVectAngle(dx, dy) - g[3]);
  double sweep = norm360(g[4] - g[3]);
  // Equal start and end angles mean a full circle here.
  if (sweep == 0) sweep = 360;
  return a <= sweep && l1(fx, fy, x, y) < 0.1;
}

bool PM_IsOnPolyline(cad::CadControl& view, double x, double y, int nCount,
                     const std::vector<double>& X, const std::vector<double>& Y) {
  // Bounded by the shorter list, so a count that is too high reads nothing past the end. Fewer
  // than two points have no edge and give false.
  const int n = std::min<int>({nCount, int(X.size()), int(Y.size())});
  for (int i = 0; i + 1 < n; ++i) {
    double fx = 0, fy = 0;
    if (view.GetOnPoint(X[i], Y[i], X[i + 1], Y[i + 1], x, y, fx, fy) == 0 && l1(fx, fy, x, y) < 0.1)
      return true;
  }
  return false;
}

void PM_ArcPieceAngles(double sa, double ea, double a1, double a2, double& start, double& end) {
  (void)ea;
  // Position along the arc from its start; a hair before the start counts as on it.
  auto along = [&](double a) {
    // With sa = 90, a point at 89.7 gives 359.7, turned into -0.3. Against a second point at 150,
    // which gives 60, it comes first and the piece runs from 89.7 to 150; without the step it
    // would run from 150 round to 89.7.
    const double d = norm360(a - sa);
    return d > 359 ? d - 360 : d;
  };
  // Whichever end comes first: a piece both of whose ends lie within the
  // arc's first degree still runs along the arc, not round the circle.
  const bool fromA1 = along(a1) <= along(a2);
  start = fromA1 ? a1 : a2;
  end = fromA1 ? a2 : a1;
}

// p goes in as two points and comes out as centre, radius, start and end angle when one arc of the
// group lies under both. On false p is unchanged, so the caller can still use the points.
bool PM_ArcUnderPoints(cad::CadControl& view, const QString& cGroupName, double p[5]) {
  view.ClearElementMask();
  view.SetElementMask(1, 1, kTypeArc);
  auto arcsAt = [&](double x, double y) {
    view.MaskedSelect(false, x, y, x, y);
    return view.SelectElements().GroupItems(cGroupName).numbers();
  };
  const std::vector<int32_t> a = arcsAt(p[0], p[1]);
  const std::vector<int32_t> b = arcsAt(p[2], p[3]);
  // The selection and the mask belong to the view, so both are cleared before any return. A
  // selection that existed before the call is lost.
  view.ClearSelect();
  view.ClearElementMask();
  int32_t arc = 0;
  // When several arcs lie under both points, the last one in the first list is taken.
  for (int32_t e : a)
    if (std::find(b.begin(), b.end(), e) != b.end()) arc = e;
  if (arc == 0) return false;
  double cx, cy, r, sa, ea;
  if (!view.GetArcData(arc, cx, cy, r, sa, ea)) return false;
  // Both angles must be computed before p is overwritten, since p[2] still holds the second
  // point's x until then.
  const double a1 = view.GetVectAngle(p[0] - cx, p[1] - cy);
  const double a2 = view.GetVectAngle(p[2] - cx, p[3] - cy);
  p[0] = cx;
  p[1] = cy;
  p[2] = r;
  PM_ArcPieceAngles(sa, ea, a1, a2, p[3], p[4]);
  return true;
}

bool PM_PointsToArc(cad::CadControl& view, const QString& cGroupName, double p[5]) {
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Room"));
  const bool found = PM_ArcUnderPoints(view, cGroupName, p);
  // Runs whether or not an arc was found, so the PushAttr above is matched on both outcomes.
  view.PopAttr();
  return found;
}

// S is taken by value because it is cut and extended here. Both candidates stay empty on every
// false return, as they are filled only after the last check. The figure must repeat its first
// point as its last, since the walks below go from edge M - 2 straight to edge 0.
bool PM_SplitSegments(cad::CadControl& view, std::vector<OutlineSegment> S, int M, const std::vector<double>& X,
                      const std::vector<double>& Y, const std::function<bool(double p[5])>& arcOf,
                      std::vector<OutlineSegment>& cand1, std::vector<OutlineSegment>& cand2) {
  cand1.clear();
  cand2.clear();
  int N = static_cast<int>(S.size());
  M = std::min<int>({M, int(X.size()), int(Y.size())});
  if (N < 1 || M < 3) return false;

  // 1. crossings
  std::vector<Pt2> cross;
  for (const OutlineSegment& s : S)
    for (int i = 0; i + 1 < M; ++i) {
      double px, py;
      if (!PM_GetSegIntersect(view, s.kind, s.g, X[i], Y[i], X[i + 1], Y[i + 1], px, py)) continue;
      // A crossing at a corner is reported for both segments or both edges that meet there; within
      // 0.1 it is kept once.
      const bool known = std::any_of(cross.begin(), cross.end(),
                                     [&](const Pt2& c) { return l1(c.x, c.y, px, py) < 0.1; });
      if (!known) cross.push_back({px, py});
    }

  // 2. a segment that starts outside the figure
  int start = -1;
  for (int i = 0; i < N && start < 0; ++i)
    if (!view.PointInPoly(S[i].sx, S[i].sy, M, X, Y) && !PM_IsOnPolyline(view, S[i].sx, S[i].sy, M, X, Y))
      start = i;
  // Every segment starts inside or on the figure, so there is no outside point from which the kept
  // part could be walked.
  if (start < 0) return false;

  // Picks, among the crossings on the segment, the one nearest to the reference point: the walking
  // start when searching forward, the walking end when searching backward.
  auto nearestOn = [&](const OutlineSegment& s, double rx, double ry, Pt2& out) {
    bool found = false;
    double best = 0;
    for (const Pt2& c : cross) {
      if (!PM_IsOnSegment(view, c.x, c.y, s.kind, s.g)) continue;
      const double d = l1(c.x, c.y, rx, ry);
      if (!found || d < best) {
        best = d;
        out = c;
        found = true;
      }
    }
    return found;
  };

  // 3. forward cut, 4. backward cut
  int segA = -1, segB = -1;
  Pt2 ptA, ptB;
  for (int k = 0; k < N && segA < 0; ++k) {
    const int i = (start + k) % N;
    if (nearestOn(S[i], S[i].sx, S[i].sy, ptA)) segA = i;
  }
  // Begins with the segment before the start and reaches the start segment itself last, at k = N.
  // Adding N keeps the index from going negative: start 0, k 1 and N 4 give 3.
  for (int k = 1; k <= N && segB < 0; ++k) {
    const int i = ((start - k) % N + N) % N;
    if (nearestOn(S[i], S[i].ex, S[i].ey, ptB)) segB = i;
  }
  if (segA < 0 || segB < 0) return false;

  // 5. one segment cut twice: a copy takes the second cut
  if (segA == segB) {
    // Each cut then shortens its own copy. With four segments, both cuts on index 1 and start 3,
    // the copy goes to index 2, so segB is 2, start moves to 4 and N is 5. A start equal to segA
    // stays on the first copy.
    S.insert(S.begin() + segA + 1, S[segA]);
    ++N;
    if (start > segA) ++start;
    segB = segA + 1;
  }

  // 6. cutting; the walking ends stay
  auto cutAngle = [&](OutlineSegment& s, const Pt2& p, bool replaceEndWhenStartNear) {
    double ax, ay, bx, by;
    PM_GetSegEndPoints(s.kind, s.g, ax, ay, bx, by);
    const double ang = view.GetVectAngle(p.x - s.g[0], p.y - s.g[1]);
    const bool startNear = l1(s.sx, s.sy, ax, ay) < l1(s.sx, s.sy, bx, by);
    // Angles run counter-clockwise while the walk may go either way, so the direction decides
    // which angle is replaced. An arc 0..90 walked from 90 down and cut for A at 60 has its
    // walking start at the stored end: g[3] becomes 60 and 60..90 remains.
    if (startNear == replaceEndWhenStartNear)
      s.g[4] = ang;
    else
      s.g[3] = ang;
  };
  {
    // Segment A keeps the part from its walking start to the cut, segment B the part from the cut
    // to its walking end. Lines get their g rewritten in walking direction.
    OutlineSegment& a = S[segA];
    if (a.kind == kTypeLine) {
      a.g[0] = a.sx;
      a.g[1] = a.sy;
      a.g[2] = ptA.x;
      a.g[3] = ptA.y;
    } else {
      cutAngle(a, ptA, true);
    }
    OutlineSegment& b = S[segB];
    if (b.kind == kTypeLine) {
      b.g[0] = ptB.x;
      b.g[1] = ptB.y;
      b.g[2] = b.ex;
      b.g[3] = b.ey;
    } else {
      cutAngle(b, ptB, false);
    }
  }

  // 7. the figure edges the cuts lie on
  auto edgeOf = [&](const Pt2& p, const OutlineSegment& s) {
    for (int i = 0; i + 1 < M; ++i) {
      const double e[5] = {X[i], Y[i], X[i + 1], Y[i + 1], 0};
      // The tolerance at the ends lets a cut at a figure corner match both edges there, so the
      // collinear test below decides which of them counts.
      if (!PM_IsOnSegment(view, p.x, p.y, kTypeLine, e)) continue;
      if (s.kind == kTypeLine) {
        double f1x, f1y, f2x, f2y;
        view.GetOnPoint(X[i], Y[i], X[i + 1], Y[i + 1], s.sx, s.sy, f1x, f1y);
        view.GetOnPoint(X[i], Y[i], X[i + 1], Y[i + 1], s.ex, s.ey, f2x, f2y);
        // The walking ends still span the uncut segment, and the status of the feet is ignored, so
        // a short edge lying on a long wall is recognised through its extension. Such an edge does
        // not lead away from the wall.
        if (view.Get2PDist(s.sx, s.sy, f1x, f1y) <= 1 && view.Get2PDist(s.ex, s.ey, f2x, f2y) <= 1)
          continue;  // the edge runs along the segment
      }
      return i;
    }
    return -1;
  };
  const int edgeA = edgeOf(ptA, S[segA]);
  const int edgeB = edgeOf(ptB, S[segB]);
  if (edgeA < 0 || edgeB < 0) return false;

  // 8. both cuts on one edge: which way the figure leaves it
  bool reverse = false;
  if (edgeA == edgeB) {
    int m = edgeA + 1;
    if (m == M) m = 0;
    int n = m + 1;
    if (n == M) n = 0;
    int n1 = 0, n2 = 0;
    std::vector<double> X1(4), Y1(4), X2(4), Y2(4);
    if (view.GetIntersectPoint2(kTypeLine, {X[edgeA], Y[edgeA], X[m], Y[m]}, kTypeLine,
                                {X[m], Y[m], X[n], Y[n]}, n1, 4, X1, Y1, n2, 4, X2, Y2) &&
        n1 > 0) {
      // Positive when B lies on the same side of A as the edge's far corner. On an edge from x = 0
      // to 100 with A at 30 and B at 70 it is 70 * 40 = 2800, and walking forward meets B at once.
      // With A at 70 and B at 30 it is 30 * -40 = -1200, and the forward walk must go all the way
      // round.
      const double dot = (X1[0] - ptA.x) * (ptB.x - ptA.x) + (Y1[0] - ptA.y) * (ptB.y - ptA.y);
      reverse = dot <= 0;
    }
  }

  // 9. the room from the start segment up to segment A
  std::vector<OutlineSegment> head;
  for (int k = 0; k < N; ++k) {
    const int i = (start + k) % N;
    head.push_back(S[i]);
    if (i == segA) break;
  }
  // 13. the room from segment B up to the start
  std::vector<OutlineSegment> tail;
  for (int k = 0; k < N; ++k) {
    const int i = (segB + k) % N;
    // The start segment already opens the head, so the tail stops before it.
    if (i == start) break;
    tail.push_back(S[i]);
  }

  // 12. a piece of the figure
  auto piece = [&](std::vector<OutlineSegment>& c, Pt2 from, Pt2 to) {
    // A figure corner that lies on a cut would give a piece of almost no length, so it is left
    // out.
    if (l1(from.x, from.y, to.x, to.y) <= 1) return;
    OutlineSegment s;
    s.sx = from.x;
    s.sy = from.y;
    s.ex = to.x;
    s.ey = to.y;
    double p[5] = {from.x, from.y, to.x, to.y, 0};
    // On success p holds arc data instead of the points, so the walking ends are set from the
    // points beforehand. The new piece then follows the room's own arc rather than its chord.
    if (arcOf(p)) {
      s.kind = kTypeArc;
      std::copy(p, p + 5, s.g);
    } else {
      s.kind = kTypeLine;
      s.g[0] = from.x;
      s.g[1] = from.y;
      s.g[2] = to.x;
      s.g[3] = to.y;
    }
    c.push_back(s);
  };
  auto P = [&](int i) { return Pt2{X[i], Y[i]}; };

  // 10. the figure walked forward from point A
  cand1 = head;
  {
    int e = edgeA;
    // The figure has M - 1 edges, so M steps cover a full round that ends on the edge it began
    // with, as happens when both cuts share an edge.
    for (int k = 0; k < M; ++k) {
      const Pt2 from = k == 0 ? ptA : P(e);
      // With both cuts on one edge and B behind A, the first visit must not end the walk; it ends
      // when the edge comes round again.
      const bool endHere = e == edgeB && !(k == 0 && reverse);
      piece(cand1, from, endHere ? ptB : P(e + 1));
      if (endHere) break;
      e = e == M - 2 ? 0 : e + 1;
    }
  }
  // 11. and backward
  cand2 = head;
  {
    int e = edgeA;
    for (int k = 0; k < M; ++k) {
      const Pt2 from = k == 0 ? ptA : P(e + 1);
      // The mirror case: going backward, the first visit ends the walk only when B lies behind A.
      // The two walks thus cover complementary parts of the figure.
      const bool endHere = e == edgeB && (k > 0 || reverse);
      piece(cand2, from, endHere ? ptB : P(e));
      if (endHere) break;
      e = e == 0 ? M - 2 : e - 1;
    }
  }
  // Head, figure part and tail together lead back to the start point and close the outline.
  cand1.insert(cand1.end(), tail.begin(), tail.end());
  cand2.insert(cand2.end(), tail.begin(), tail.end());
  return true;
}

bool PM_SplitRoomOutline(cad::CadControl& view, const QString& cGroupName, int M,
                         const std::vector<double>& X, const std::vector<double>& Y, int& nCount1,
                         std::vector<OutlineSegment>& cand1, int& nCount2,
                         std::vector<OutlineSegment>& cand2) {
  std::vector<OutlineSegment> S;
  int N = 0;
  PM_GetRoomSegments(view, cGroupName, N, S);
  // A room without numbered segments is refused by the split itself, so the result of the read is
  // not tested.
  const bool ok = PM_SplitSegments(view, std::move(S), M, X, Y,
                                   [&](double p[5]) { return PM_PointsToArc(view, cGroupName, p); }, cand1, cand2);
  nCount1 = static_cast<int>(cand1.size());
  nCount2 = static_cast<int>(cand2.size());
  return ok;
}

// After true the drawing holds the old and the new outline together, and change lists both. After
// false the new elements have been removed again.
bool PM_BuildPolyArea(cad::CadControl& view, short nMode, const QString& cGroupName, int nCount,
                      const std::vector<double>& X, const std::vector<double>& Y,
                      PM_OutlineChange& change) {
  change = PM_OutlineChange{};
  change.cGroup = cGroupName;
  int n1 = 0, n2 = 0;
  std::vector<OutlineSegment> c1, c2;
  if (!PM_SplitRoomOutline(view, cGroupName, nCount, X, Y, n1, c1, n2, c2)) {
    Com_TraceError(QStringLiteral("PM_CreatePolyArea PM_SplitRoomOutline FuncFail"));
    return false;
  }
  const double a1 = PM_GetOutlineArea(view, n1, c1);
  const double a2 = PM_GetOutlineArea(view, n2, c2);
  // The sign of nMode chooses: with areas 30 and 50, 1 compares 50 > 30 and takes the second,
  // while -1 compares -50 > -30 and keeps the first, the smaller one. Equal areas, or a mode of 0,
  // give the first.
  const std::vector<OutlineSegment>& win = (a2 * nMode > a1 * nMode) ? c2 : c1;
  const int n = static_cast<int>(win.size());
  if (n < 2) {
    Com_TraceError(QStringLiteral("PM_CreatePolyArea nCount ArgFail"));
    return false;
  }

  // what the new outline replaces: every line, the numbered arcs, the paint
  const cad::ElementList members = view.GroupElements(cGroupName);
  // Collected before anything is drawn, because the new elements join the same group and would
  // otherwise land in the list to delete.
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element e = members.Item(i);
    if (e.Type() == kTypeLine || (e.Type() == kTypeArc && e.GetUserAreaInt(kOutlineOrderOffset) > 0))
      change.nOld.push_back(e.ElmNo());
    else if (e.Type() == kTypePaint && change.nPaint == 0)
      change.nPaint = e.ElmNo();
  }

  view.PushAttr();
  if (!change.nOld.empty()) view.SetElmAttr(change.nOld.front());
  view.SetCurrentGroup(cGroupName);
  const std::vector<Pt2> pts = walkPoints(win, n);
  bool ok = true;
  for (int i = 0; i < n && ok; ++i) {
    const OutlineSegment& s = win[i];
    int32_t no = 0;
    // Arcs go in with their counter-clockwise angles whatever the walk. Lines need the walking
    // direction, since Area_ArcEntryIsStart and Area_GetRoomPlanPoint in the outline queries rely
    // on it.
    if (s.kind == kTypeArc)
      no = view.AddArc2(s.g[0], s.g[1], s.g[2], s.g[3], s.g[4]);
    else  // lines run in the outline's direction
      no = view.AddLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    if (no == 0) {
      Com_TraceError(QStringLiteral("PM_CreatePolyArea AddLine MethodFail"));
      ok = false;
    } else {
      // nNew follows the outline, and this sequence carries the order: the order numbers in the
      // user area are not written here.
      change.nNew.push_back(no);
    }
  }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  // Removes the pieces drawn before the failure; the old outline has not been touched yet.
  if (!ok) PM_DiscardPolyArea(view, change);
  return ok;
}

// Must follow a successful PM_BuildPolyArea, since the old elements are deleted without checking
// that new ones exist.
bool PM_CommitPolyArea(cad::CadControl& view, const PM_OutlineChange& change) {
  view.PushAttr();
  if (!change.nOld.empty()) view.Delete(static_cast<int>(change.nOld.size()), change.nOld);
  if (change.nPaint > 0) {
    const cad::Element paint = view.DrawElement(change.nPaint);
    if (paint && Com_GetPaintMode(nullptr)) {
      // Colour and attributes are read from the old paint element, so it has to exist until the
      // new one is added. It is deleted afterwards even when painting is switched off.
      const uint32_t rgb = paint.GetPaintColor();
      view.SetElmAttr(change.nPaint);
      view.SetCurrentGroup(change.cGroup);
      // A failure here is only traced: the new outline stays, without its fill.
      if (view.AddPaintElm(static_cast<int>(change.nNew.size()), change.nNew, rgb) == 0)
        Com_TraceError(QStringLiteral("PM_CreatePolyArea AddPaintElm ReturnZero"));
    }
    view.Delete(1, change.nPaint);
  }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  Tor_RestackLayers(view);
  view.ReDraw();
  return true;
}

void PM_DiscardPolyArea(cad::CadControl& view, PM_OutlineChange& change) {
  if (!change.nNew.empty()) view.Delete(static_cast<int>(change.nNew.size()), change.nNew);
  // Emptying the list makes a second call harmless.
  change.nNew.clear();
}

bool PM_CreatePolyArea(cad::CadControl& view, short nMode, const QString& cGroupName, int nCount,
                       const std::vector<double>& X, const std::vector<double>& Y,
                       std::vector<int32_t>& nElm, int& nElmCount) {
  // Build and commit in one go, for callers that need no decision in between. On failure nElm and
  // nElmCount keep their old values.
  PM_OutlineChange change;
  if (!PM_BuildPolyArea(view, nMode, cGroupName, nCount, X, Y, change)) return false;
  PM_CommitPolyArea(view, change);
  nElm = change.nNew;
  nElmCount = static_cast<int>(nElm.size());
  return true;
}

}  // namespace qdmx
