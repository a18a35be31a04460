/*
 * Draws a parallel copy of a run of picked lines and arcs, each moved by its own offset towards
 * its own direction point. Area_OffsetLine drives the steps: the picks are sorted into a chain,
 * the chain becomes a list of points, the points are moved and their corners cut anew, and the
 * result is drawn and measured. Between steps the run travels as parallel X, Y and flag arrays,
 * where flag 0 is a corner or end and -1 an arc's middle. Chain order must hold throughout,
 * because directions, offsets and element types are matched to segments by position.
 */
#include "takeoff/area_offset.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cad/document/cad_document.h"
#include "cad/document/element.h"
#include "platform/trace.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"

namespace qdmx {

namespace {

// These values are compared with Element::Type() and also passed to GetIntersectPoint2 as segment
// kinds, so they must match the CAD document's codes.
constexpr int kLine = 2;
constexpr int kArc = 4;
constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x = 0, y = 0;
};

// A missing element gives 0, which is neither kLine nor kArc, so callers reject it through their
// ordinary type test.
int typeOf(cad::CadDocument& view, int32_t e) {
  const cad::Element el = view.DrawElement(e);
  return el ? el.Type() : 0;
}

// Angles are in degrees: centre (0, 0), radius 100 and 90° give (0, 100).
Pt onCircle(double cx, double cy, double r, double deg) {
  const double a = deg * kPi / 180.0;
  return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// The two end points of a line or an arc; False for anything else.
bool endPoints(cad::CadDocument& view, int32_t e, Pt& a, Pt& b) {
  const int t = typeOf(view, e);
  if (t == kLine) return view.GetLineData(e, a.x, a.y, b.x, b.y);
  if (t == kArc) {
    double cx, cy, r, sa, ea;
    if (!view.GetArcData(e, cx, cy, r, sa, ea)) return false;
    a = onCircle(cx, cy, r, sa);
    b = onCircle(cx, cy, r, ea);
    return true;
  }
  return false;
}

// An arc's middle point: at the mean of its angles, the end taken a turn on
// when it lies below the start.
bool arcMiddle(cad::CadDocument& view, int32_t e, Pt& m) {
  double cx, cy, r, sa, ea;
  if (!view.GetArcData(e, cx, cy, r, sa, ea)) return false;
  // An arc from 270° to 90° becomes 270° to 450° with its middle at 360°; without the added turn
  // the mean would be 180°, on the opposite side of the circle.
  if (ea < sa) ea += 360.0;
  m = onCircle(cx, cy, r, (sa + ea) / 2.0);
  return true;
}

// Where two elements meet, else where their extensions meet.
bool joint(cad::CadDocument& view, int32_t a, int32_t b, Pt& p, bool& onBoth) {
  int n1 = 0, n2 = 0;
  std::vector<double> X1, Y1, X2, Y2;
  if (!view.GetIntersectPoint(a, b, n1, 1, X1, Y1, n2, 1, X2, Y2)) return false;
  // A real crossing wins over one on the extensions. onBoth tells the caller which it was, and is
  // left unset when there is no joint.
  if (n1 > 0) {
    p = {X1[0], Y1[0]};
    onBoth = true;
    return true;
  }
  if (n2 > 0) {
    p = {X2[0], Y2[0]};
    onBoth = false;
    return true;
  }
  return false;
}

// Joints up to 1.0 apart on each axis count as the same corner when neighbours are sorted.
bool near1(const Pt& a, const Pt& b) { return std::abs(a.x - b.x) <= 1.0 && std::abs(a.y - b.y) <= 1.0; }

// One segment of the offset run: a line (two points) or an arc (three).
struct Segment {
  int kind = kLine;
  Pt p[3];  // start, (middle,) end; a line uses p[0] and p[2]
  Pt& start() { return p[0]; }
  Pt& end() { return p[2]; }
};

// The data GetIntersectPoint2 takes for the segment.
bool segmentData(const Segment& s, std::vector<double>& d) {
  if (s.kind == kLine) {
    d = {s.p[0].x, s.p[0].y, s.p[2].x, s.p[2].y};
    return true;
  }
  double cx, cy, r, sa, ea;
  if (!Area_GetArc3P(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y, cx, cy, r, sa, ea))
    return false;
  d = {cx, cy, r, sa, ea};
  return true;
}

// The meeting point of two segments nearest to `ref` (the first on a tie).
bool meet(cad::CadDocument& view, const Segment& a, const Segment& b, const Pt& ref, Pt& out) {
  std::vector<double> da, db;
  if (!segmentData(a, da) || !segmentData(b, db)) return false;
  int n1 = 0, n2 = 0;
  std::vector<double> X1, Y1, X2, Y2;
  if (!view.GetIntersectPoint2(a.kind, da, b.kind, db, n1, 2, X1, Y1, n2, 2, X2, Y2)) return false;
  // Crossings on both segments are preferred, and those on the extensions serve only when there
  // are none. The two lists are never mixed.
  const std::vector<double>& X = n1 > 0 ? X1 : X2;
  const std::vector<double>& Y = n1 > 0 ? Y1 : Y2;
  const int n = n1 > 0 ? n1 : n2;
  if (n <= 0) return false;
  int best = 0;
  double bestD = view.Get2PDist(X[0], Y[0], ref.x, ref.y);
  // A line and a circle can cross twice. With crossings at (-50, 0) and (50, 0) and ref (40, 10),
  // the second is taken.
  for (int i = 1; i < n; ++i) {
    const double d = view.Get2PDist(X[i], Y[i], ref.x, ref.y);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  out = {X[best], Y[best]};
  return true;
}

// Moves a segment by off towards the side on which D lies, without trimming it to its neighbours;
// meet finds the new corners afterwards.
bool moveSegment(Segment& s, const Pt& D, double off) {
  if (s.kind == kLine) {
    const double vx = s.p[2].x - s.p[0].x, vy = s.p[2].y - s.p[0].y;
    const double wx = D.x - s.p[0].x, wy = D.y - s.p[0].y;
    double nx, ny;
    // The cross product is positive when D lies left of the line's direction. For (0, 0) to (100,
    // 0) and D (50, 20) it is 2000, so the unit normal is (0, 1) and an offset of 10 moves the
    // line to y = 10. A point exactly on the line counts as right.
    if (vx * wy - vy * wx > 0) {
      nx = -vy;
      ny = vx;
    } else {
      nx = vy;
      ny = -vx;
    }
    const double len = std::hypot(vx, vy);
    // A line of almost no length is not normalised, which avoids dividing by zero; its normal is
    // then tiny and the line hardly moves.
    if (len > 1e-5) {
      nx /= len;
      ny /= len;
    }
    // Only the ends move. The middle slot of a line is a filler that no later step reads.
    for (int i : {0, 2}) {
      s.p[i].x += nx * off;
      s.p[i].y += ny * off;
    }
    return true;
  }
  double cx, cy, r;
  if (!Area_GetCircle3P(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y, cx, cy, r) || r <= 0) {
    Com_TraceError(QStringLiteral("Area_GetOffsetPoint Area_GetCircle3P FuncFail"));
    return false;
  }
  // With D inside the circle the arc shrinks, otherwise it grows: radius 100 and offset 30 give 70
  // or 130. D exactly on the circle counts as outside.
  const double nr = r > std::hypot(D.x - cx, D.y - cy) ? r - off : r + off;
  // An arc offset through its centre or beyond has no arc left.
  if (nr <= 0) {
    Com_TraceError(QStringLiteral("Area_GetOffsetPoint Radius ArgFail"));
    return false;
  }
  // Scaling all three points about the centre keeps their angles, so the moved arc covers the same
  // sweep as before.
  for (Pt& p : s.p) {
    p.x = cx + (p.x - cx) * nr / r;
    p.y = cy + (p.y - cy) * nr / r;
  }
  return true;
}

}  // namespace

// True when both elements have an end less than 30 from the point on each axis. This lets a small
// gap at a corner pass: for a joint at (100, 0), a line ending at (80, 0) is accepted and one
// ending at (70, 0) is not.
bool Area_IsElmConnected(cad::CadDocument& view, int32_t nElm1, int32_t nElm2, double x, double y) {
  auto close = [&](int32_t e) {
    Pt a, b;
    if (!endPoints(view, e, a, b)) return false;
    for (const Pt& p : {a, b})
      if (std::abs(p.x - x) < 30.0 && std::abs(p.y - y) < 30.0) return true;
    return false;
  };
  return close(nElm1) && close(nElm2);
}

bool Area_SortChainElm(cad::CadDocument& view, int nCount, const std::vector<int32_t>& nElm, int& nChainCount,
                       std::vector<int32_t>& nChain) {
  nChainCount = 0;
  nChain.clear();
  const int n = std::min<int>(nCount, static_cast<int>(nElm.size()));
  if (n <= 0) return false;
  struct Slot {
    bool used = false;
    int diff = 0;
    Pt p;
  };
  // nb[i] holds the indexes of up to two neighbours of element i, one for each distinct joint
  // point.
  std::vector<std::vector<int>> nb(n);
  for (int i = 0; i < n; ++i) {
    Slot s[2];
    bool anyJoint = false;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      Pt p;
      bool onBoth = false;
      if (!joint(view, nElm[i], nElm[j], p, onBoth)) continue;
      // A joint on the extensions counts only if both elements end close to it; otherwise distant
      // lines that merely point at each other would be linked.
      if (!onBoth && !Area_IsElmConnected(view, nElm[i], nElm[j], p.x, p.y)) continue;
      anyJoint = true;
      // The difference in pick order ranks rival neighbours. Where several elements meet at one
      // corner, the one picked closest to i keeps the slot.
      const int d = i - j;
      if (!s[0].used) {
        s[0] = {true, d, p};
      } else if (near1(p, s[0].p)) {
        if (std::abs(d) < std::abs(s[0].diff)) s[0].diff = d;
      } else if (s[1].used && near1(p, s[1].p)) {
        if (std::abs(d) < std::abs(s[1].diff)) s[1].diff = d;
      } else if (!s[1].used) {
        s[1] = {true, d, p};
      }
      // The nearer pick comes first, since the walk below follows the front entry. Element 3 with
      // neighbours 0 and 4 has differences 3 and -1, so its list becomes 4, 0.
      if (s[0].used && s[1].used && std::abs(s[1].diff) < std::abs(s[0].diff)) std::swap(s[0], s[1]);
    }
    for (const Slot& sl : s)
      if (sl.used) nb[i].push_back(i - sl.diff);
    // A loose element leads on to the next pick (that one keeps its own links).
    if (!anyJoint && i < n - 1) nb[i].push_back(i + 1);
  }
  // The walk starts at the first element with a single neighbour, an open end of the run. In a
  // ring there is none, and it starts at the first pick.
  int cur = 0;
  for (int i = 0; i < n; ++i)
    if (nb[i].size() == 1) {
      cur = i;
      break;
    }
  while (cur >= 0) {
    nChain.push_back(nElm[cur]);
    // Removing the current element from every list stops the walk from returning to it, so the
    // loop ends even in a ring. Elements it cannot reach are left out, which the caller sees from
    // the count.
    for (auto& list : nb) list.erase(std::remove(list.begin(), list.end(), cur), list.end());
    cur = nb[cur].empty() ? -1 : nb[cur].front();
  }
  nChainCount = static_cast<int>(nChain.size());
  return nChainCount >= 1;
}

// Turns a sorted chain into points in drawing order. An open chain of n lines gives n + 1 points,
// and each arc adds its middle. A closed chain repeats its closing corner at both ends.
bool Area_GetChainIntersect(cad::CadDocument& view, int nChainCount, const std::vector<int32_t>& nChain,
                            int& nPoint, std::vector<double>& X, std::vector<double>& Y,
                            std::vector<short>& nFlag) {
  nPoint = 0;
  X.clear();
  Y.clear();
  nFlag.clear();
  const int n = std::min<int>(nChainCount, static_cast<int>(nChain.size()));
  if (n <= 0) return false;
  std::vector<Pt> pts;
  std::vector<short> flags;
  auto add = [&](const Pt& p, short f) {
    pts.push_back(p);
    flags.push_back(f);
  };
  auto done = [&] {
    for (size_t i = 0; i < pts.size(); ++i) {
      X.push_back(pts[i].x);
      Y.push_back(pts[i].y);
      nFlag.push_back(flags[i]);
    }
    nPoint = static_cast<int>(pts.size());
    return true;
  };
  for (int k = 0; k < n; ++k) {
    const int t = typeOf(view, nChain[k]);
    if (t != kLine && t != kArc) return false;
  }
  if (n == 1) {
    Pt a, b, m;
    if (!endPoints(view, nChain[0], a, b)) return false;
    add(a, 0);
    if (typeOf(view, nChain[0]) == kArc) {
      if (!arcMiddle(view, nChain[0], m)) return false;
      add(m, -1);
    }
    add(b, 0);
    return done();
  }
  std::vector<Pt> mid;
  std::vector<short> midFlags;
  for (int k = 0; k + 1 < n; ++k) {
    Pt p;
    bool onBoth = false;
    if (!joint(view, nChain[k], nChain[k + 1], p, onBoth)) return false;
    // An arc's middle goes in before the joint that ends it, so the list reads start, middle, end.
    // The last element has no following joint, so its middle is kept apart in lastMid.
    if (typeOf(view, nChain[k]) == kArc) {
      Pt m;
      if (!arcMiddle(view, nChain[k], m)) return false;
      mid.push_back(m);
      midFlags.push_back(-1);
    }
    mid.push_back(p);
    midFlags.push_back(0);
  }
  const bool lastArc = typeOf(view, nChain[n - 1]) == kArc;
  Pt lastMid;
  if (lastArc && !arcMiddle(view, nChain[n - 1], lastMid)) return false;

  Pt closing;
  bool closed = false;
  // With two elements, the joint of last and first is the one already found, so a ring needs at
  // least three.
  if (n >= 3) {
    bool onBoth = false;
    if (joint(view, nChain[n - 1], nChain[0], closing, onBoth) && onBoth)
      closed = std::abs(closing.x - mid[0].x) > 0.1 || std::abs(closing.y - mid[0].y) > 0.1;
  }
  if (closed) {
    add(closing, 0);
    for (size_t i = 0; i < mid.size(); ++i) add(mid[i], midFlags[i]);
    if (lastArc) add(lastMid, -1);
    add(closing, 0);
    return done();
  }
  // Open: the free ends are the end points farther from the first and last corners.
  auto farEnd = [&](int32_t e, const Pt& corner, Pt& out) {
    Pt a, b;
    if (!endPoints(view, e, a, b)) return false;
    out = view.Get2PDist(a.x, a.y, corner.x, corner.y) >= view.Get2PDist(b.x, b.y, corner.x, corner.y) ? a : b;
    return true;
  };
  // If the chain begins with an arc, mid[0] is that arc's middle and the corner is the next entry.
  const Pt& firstCorner = midFlags[0] == -1 ? mid[1] : mid[0];
  Pt head, tail;
  if (!farEnd(nChain[0], firstCorner, head) || !farEnd(nChain[n - 1], mid.back(), tail)) return false;
  add(head, 0);
  for (size_t i = 0; i < mid.size(); ++i) add(mid[i], midFlags[i]);
  if (lastArc) add(lastMid, -1);
  add(tail, 0);
  return done();
}

// Replaces the points by their offset positions, in place. Directions and offsets hold one entry
// per segment, not per point. The arrays may already be partly used up in the caller's view only
// on success; the early failures return before they are rewritten.
bool Area_GetOffsetPoint(cad::CadDocument& view, int& nPoint, std::vector<double>& X, std::vector<double>& Y,
                         const std::vector<double>& dDirX, const std::vector<double>& dDirY,
                         const std::vector<double>& dOffset, std::vector<short>& nFlag) {
  const int n = std::min<int>({nPoint, static_cast<int>(X.size()), static_cast<int>(Y.size()),
                               static_cast<int>(nFlag.size())});
  if (n < 2) return false;
  std::vector<Segment> segs;
  // Neighbouring segments share a point, so a line advances by one and an arc by two. Flags 0, 0,
  // -1, 0 give a line from points 0 to 1 and an arc through points 1, 2 and 3.
  for (int p = 0; p < n - 1;) {
    Segment s;
    if (nFlag[p + 1] == 0) {
      s.kind = kLine;
      s.p[0] = {X[p], Y[p]};
      s.p[2] = {X[p + 1], Y[p + 1]};
      s.p[1] = s.p[0];
      p += 1;
    } else {
      if (p + 2 >= n) return false;
      s.kind = kArc;
      for (int i = 0; i < 3; ++i) s.p[i] = {X[p + i], Y[p + i]};
      p += 2;
    }
    segs.push_back(s);
  }
  const size_t m = segs.size();
  if (dDirX.size() < m || dDirY.size() < m || dOffset.size() < m) return false;
  for (size_t k = 0; k < m; ++k)
    if (!moveSegment(segs[k], {dDirX[k], dDirY[k]}, dOffset[k])) return false;
  // Corners from the moved, untrimmed segments.
  const std::vector<Segment> moved = segs;
  // Points (0, 0), (100, 0), (100, 100) moved by 10 towards (50, 50) give the lines y = 10 and x =
  // 90, whose meeting point (90, 10) becomes the end of one and the start of the other.
  for (size_t k = 0; k + 1 < m; ++k) {
    Pt c;
    Segment a = moved[k], b = moved[k + 1];
    if (!meet(view, a, b, b.start(), c)) return false;
    segs[k].end() = c;
    segs[k + 1].start() = c;
  }
  // Equal first and last points mark a ring. Its closing corner is cut like the others and written
  // to both ends, so the ring stays closed.
  if (std::abs(X[0] - X[n - 1]) + std::abs(Y[0] - Y[n - 1]) < 0.1 && m >= 2) {
    Pt c;
    if (!meet(view, segs[0], segs[m - 1], segs[0].start(), c)) return false;
    segs[0].start() = c;
    segs[m - 1].end() = c;
  }
  std::vector<Pt> pts;
  std::vector<short> flags;
  for (size_t k = 0; k < m; ++k) {
    pts.push_back(segs[k].start());
    flags.push_back(0);
    if (segs[k].kind == kArc) {
      pts.push_back(segs[k].p[1]);
      flags.push_back(-1);
    }
  }
  pts.push_back(segs[m - 1].end());
  flags.push_back(0);
  // Points that fell onto the next one go.
  X.clear();
  Y.clear();
  nFlag.clear();
  // Each point is compared with its direct successor, so a cluster shrinks to its last point. The
  // final point has no successor and stays.
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i + 1 < pts.size() && std::abs(pts[i].x - pts[i + 1].x) <= 0.1 && std::abs(pts[i].y - pts[i + 1].y) <= 0.1)
      continue;
    X.push_back(pts[i].x);
    Y.push_back(pts[i].y);
    nFlag.push_back(flags[i]);
  }
  nPoint = static_cast<int>(X.size());
  return true;
}

// Draws the points as new elements, taking each one's type from the chain element at the same
// position. True does not mean that something was drawn; the caller checks the count as well.
bool Area_DrawOffsetElm(cad::CadDocument& view, int nPoint, const std::vector<double>& X,
                        const std::vector<double>& Y, const std::vector<short>& nFlag,
                        const std::vector<int32_t>& nChain, int& nNewCount, std::vector<int32_t>& nNew) {
  nNewCount = 0;
  nNew.clear();
  const int n = std::min<int>({nPoint, static_cast<int>(X.size()), static_cast<int>(Y.size()),
                               static_cast<int>(nFlag.size())});
  size_t k = 0;
  for (int p = 0; p + 1 < n && k < nChain.size(); ++k) {
    const int t = typeOf(view, nChain[k]);
    if (t != kLine && t != kArc) return false;
    int32_t e = 0;
    if (nFlag[p + 1] != 0) {
      if (t != kArc || p + 2 >= n) return false;
      view.SetLayerNameInfo(QStringLiteral("Leng"), true, true, true);
      e = view.AddArc(X[p], Y[p], X[p + 1], Y[p + 1], X[p + 2], Y[p + 2]);
      p += 2;
    } else {
      // An arc whose middle point is gone draws nothing here, but its step is still taken so that
      // the following elements keep their place.
      if (t == kLine) {
        view.SetLayerNameInfo(QStringLiteral("Leng"), true, true, true);
        e = view.AddLine(X[p], Y[p], X[p + 1], Y[p + 1]);
      }
      p += 1;
    }
    // Only elements that were really added are listed, so nNew can be shorter than the chain.
    if (e > 0) nNew.push_back(e);
  }
  nNewCount = static_cast<int>(nNew.size());
  return true;
}

bool Area_OffsetLine(cad::CadDocument& view, const QString& /*cGroup*/, const std::vector<int32_t>& nElm,
                     int nCount, const std::vector<double>& dDirX, const std::vector<double>& dDirY,
                     const std::vector<double>& dOffset, std::vector<double>& dStart,
                     std::vector<double>& dEnd, int& nNewCount, std::vector<int32_t>& nNew) {
  dStart.clear();
  dEnd.clear();
  nNewCount = 0;
  nNew.clear();
  const int n = std::min<int>({nCount, static_cast<int>(nElm.size()), static_cast<int>(dDirX.size()),
                               static_cast<int>(dDirY.size()), static_cast<int>(dOffset.size())});
  if (n <= 0) return false;
  int nChain = 0;
  std::vector<int32_t> chain;
  // A chain shorter than the picks means that some are not connected, and the whole offset is
  // refused before anything is drawn.
  if (!Area_SortChainElm(view, n, nElm, nChain, chain) || nChain != n) return false;
  std::vector<double> cx, cy, co;
  // Directions and offsets arrive in pick order and are rearranged to follow the chain. Picks 7,
  // 9, 8 with offsets 10, 20, 30 and chain 7, 8, 9 give 10, 30, 20.
  for (int32_t e : chain) {
    const auto at = std::find(nElm.begin(), nElm.begin() + n, e) - nElm.begin();
    cx.push_back(dDirX[at]);
    cy.push_back(dDirY[at]);
    co.push_back(dOffset[at]);
  }
  int nPoint = 0;
  std::vector<double> X, Y;
  std::vector<short> flags;
  if (!Area_GetChainIntersect(view, nChain, chain, nPoint, X, Y, flags) || nPoint < 2) return false;
  if (!Area_GetOffsetPoint(view, nPoint, X, Y, cx, cy, co, flags)) return false;
  int drawn = 0;
  const bool ok = Area_DrawOffsetElm(view, nPoint, X, Y, flags, chain, drawn, nNew);
  if (!ok || drawn <= 0) {
    // After a failure part-way the count is still 0 while nNew already lists what was drawn, so
    // the clean-up goes by nNew.
    if (!nNew.empty()) view.Delete(static_cast<int>(nNew.size()), nNew);
    nNew.clear();
    return false;
  }
  // Each new element gets its stretch along the run, starting where the one before ended: lengths
  // 500 and 300 give 0 to 500 and 500 to 800.
  double at = 0;
  for (int32_t e : nNew) {
    const double len = typeOf(view, e) == kArc ? Area_GetArcLength(view, e) : Area_GetLineLength(view, e);
    dStart.push_back(at);
    at += len;
    dEnd.push_back(at);
  }
  nNewCount = drawn;
  return true;
}

}  // namespace qdmx
