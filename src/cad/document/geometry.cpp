#include "cad/document/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "cad/document/tolerance.h"

namespace qdmx::cad::geom {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegPerRad = 180.0 / kPi;

Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
double norm(Pt a) { return std::hypot(a.x, a.y); }

// [0, 360) without any snapping.
double wrap360(double deg) {
  double d = std::fmod(deg, 360.0);
  if (d < 0) d += 360.0;
  if (d >= 360.0) d -= 360.0;
  return d;
}

// Whole degrees stay whole: axis-parallel and 45-degree directions are common
// in drawings, and callers compare them against exact bounds.
double snapDegrees(double deg) {
  const double r = std::round(deg);
  return std::fabs(deg - r) < tol::kAngleDeg ? r : deg;
}

// cos and sin of an angle in degrees, exact at the quarter turns so that
// points on the axes carry no rounding residue.
Pt dirDeg(double deg) {
  const double d = wrap360(deg);
  if (d == 0) return {1, 0};
  if (d == 90) return {0, 1};
  if (d == 180) return {-1, 0};
  if (d == 270) return {0, -1};
  const double rad = d / kDegPerRad;
  return {std::cos(rad), std::sin(rad)};
}

// Angular slack at an arc's ends that amounts to tol::kCoincident of length.
double tolDegFor(double r) {
  return r > 0 ? std::min(360.0, tol::kCoincident / r * kDegPerRad) : 360.0;
}

// ---------------------------------------------------------------------------
// Pieces: the straight and circular parts every shape is made of, in running
// order, each knowing whether its shape extends beyond it.

struct Pc {
  enum Kind { kLine, kArc, kDot } kind = kDot;
  Pt a, b;  // running start and end (the dot itself for kDot)
  // Arcs: counter-clockwise from sa over sw degrees; rev runs it the other
  // way (from its end angle back to its start angle).
  Pt c;
  double r = 0, sa = 0, sw = 0;
  bool rev = false;
  bool extBefore = false;  // line: the ray before a; arc: the rest of circle
  bool extAfter = false;   // line: the ray after b
};

Pc makeDot(Pt p) {
  Pc pc;
  pc.kind = Pc::kDot;
  pc.a = pc.b = p;
  return pc;
}

Pc makeLine(Pt a, Pt b, bool extBefore, bool extAfter) {
  const Pt d = b - a;
  if (dot(d, d) < tol::kMinLength * tol::kMinLength) return makeDot(a);
  Pc pc;
  pc.kind = Pc::kLine;
  pc.a = a;
  pc.b = b;
  pc.extBefore = extBefore;
  pc.extAfter = extAfter;
  return pc;
}

Pc makeArc(Pt c, double r, double sa, double sw, bool rev, bool ext) {
  const Pt s = c + dirDeg(sa) * r;
  if (r < tol::kMinLength) return makeDot(c);
  if (sw / kDegPerRad * r < tol::kMinLength) return makeDot(s);
  Pc pc;
  pc.kind = Pc::kArc;
  pc.c = c;
  pc.r = r;
  pc.sa = sa;
  pc.sw = sw;
  pc.rev = rev;
  const Pt e = sw >= 360.0 ? s : c + dirDeg(sa + sw) * r;
  pc.a = rev ? e : s;
  pc.b = rev ? s : e;
  pc.extBefore = pc.extAfter = ext && sw < 360.0;
  return pc;
}

// The arc a bulged polyline piece from p to q stands for.
Pc makeBulge(Pt p, Pt q, double bulge) {
  const Pt d = q - p;
  const double len = norm(d);
  if (len < tol::kMinLength) return makeDot(p);
  const double theta = 4.0 * std::atan(bulge);  // signed sweep, radians
  const double half = std::fabs(theta) / 2.0;
  const double r = len / (2.0 * std::sin(half));
  // Offset of the centre from the chord's middle, along the chord's left
  // normal: positive for a counter-clockwise piece of less than a half turn.
  const double off = (len / 2.0) * (1.0 - bulge * bulge) / (2.0 * bulge);
  const Pt n{-d.y / len, d.x / len};
  const Pt c = (p + q) * 0.5 + n * off;
  const double sw = std::fabs(theta) * kDegPerRad;
  if (bulge > 0) return makeArc(c, r, vectAngle(p.x - c.x, p.y - c.y), sw, false, false);
  return makeArc(c, r, vectAngle(q.x - c.x, q.y - c.y), sw, true, false);
}

bool isClosedList(const std::vector<Pt>& pts) {
  return pts.size() > 2 && distance(pts.front(), pts.back()) < tol::kCoincident;
}

// The piece of a shape made of one (all but polylines).
bool singlePiece(const Shape& s, Pc& out) {
  if (const auto* p = std::get_if<Pt>(&s)) {
    out = makeDot(*p);
  } else if (const auto* g = std::get_if<Segment>(&s)) {
    out = makeLine(g->a, g->b, true, true);
  } else if (const auto* a = std::get_if<Arc>(&s)) {
    out = makeArc(a->c, a->r, a->sa, sweep(*a), false, true);
  } else if (const auto* c = std::get_if<Circle>(&s)) {
    out = makeArc(c->c, c->r, 0, 360, false, false);
  } else {
    return false;
  }
  return true;
}

std::vector<Pc> piecesOf(const Shape& s) {
  std::vector<Pc> out;
  Pc one;
  if (singlePiece(s, one)) {
    out.push_back(one);
  } else if (const auto* pl = std::get_if<Polyline>(&s)) {
    const auto& v = pl->pts;
    if (v.empty()) return out;
    const bool closed = pl->closed || isClosedList(v);
    const std::size_t edges = pl->closed ? v.size() : v.size() - 1;
    out.reserve(edges);
    for (std::size_t i = 0; i < edges; ++i) {
      const Pt from = v[i];
      const Pt to = v[(i + 1) % v.size()];
      const double bulge = i < pl->bulge.size() ? pl->bulge[i] : 0.0;
      // A bulge whose sagitta is below the coincidence tolerance is straight.
      const bool straight = !(std::fabs(bulge) * distance(from, to) / 2.0 >= tol::kCoincident);
      Pc pc = straight ? makeLine(from, to, false, false) : makeBulge(from, to, bulge);
      if (pc.kind != Pc::kDot) out.push_back(pc);
    }
    if (out.empty()) {
      out.push_back(makeDot(v.front()));
    } else if (!closed) {
      if (out.front().kind == Pc::kLine) out.front().extBefore = true;
      if (out.back().kind == Pc::kLine) out.back().extAfter = true;
    }
  }
  return out;
}

double pieceLength(const Pc& pc) {
  switch (pc.kind) {
    case Pc::kLine: return distance(pc.a, pc.b);
    case Pc::kArc: return pc.sw / kDegPerRad * pc.r;
    case Pc::kDot: return 0;
  }
  return 0;
}

bool inSweep(const Pc& pc, double deg) {
  const double d = wrap360(deg - pc.sa);
  const double t = tolDegFor(pc.r);
  return pc.sw >= 360.0 || d <= pc.sw + t || d >= 360.0 - t;
}

// Foot on the piece's carrier (line or full circle) and whether it lies on
// the piece itself.
Foot footPiece(const Pc& pc, Pt p) {
  switch (pc.kind) {
    case Pc::kDot: return {kFootOn, pc.a};
    case Pc::kLine: {
      const Pt d = pc.b - pc.a;
      const double len2 = dot(d, d);
      const double t = dot(p - pc.a, d) / len2;
      const double slack = tol::kCoincident / std::sqrt(len2);
      const bool on = t >= -slack && t <= 1.0 + slack;
      return {on ? kFootOn : kFootOff, pc.a + d * t};
    }
    case Pc::kArc: {
      const Pt v = p - pc.c;
      const double dist = norm(v);
      if (dist < tol::kCoincident) return {kFootNone, pc.c};
      const Pt f = pc.c + v * (pc.r / dist);
      return {inSweep(pc, vectAngle(v.x, v.y)) ? kFootOn : kFootOff, f};
    }
  }
  return {};
}

// Nearest point of the piece itself.
Pt nearestOn(const Pc& pc, Pt p) {
  switch (pc.kind) {
    case Pc::kDot: return pc.a;
    case Pc::kLine: {
      const Pt d = pc.b - pc.a;
      const double t = std::clamp(dot(p - pc.a, d) / dot(d, d), 0.0, 1.0);
      return pc.a + d * t;
    }
    case Pc::kArc: {
      const Foot f = footPiece(pc, p);
      if (f.status == kFootOn) return f.pt;
      return distance(p, pc.a) <= distance(p, pc.b) ? pc.a : pc.b;
    }
  }
  return pc.a;
}

double distToPiece(const Pc& pc, Pt p) { return distance(p, nearestOn(pc, p)); }

bool onPiece(const Pc& pc, Pt p) { return distToPiece(pc, p) <= tol::kCoincident; }

// Whether a point of the piece's carrier, off the piece, lies on the
// shape's extension.
bool onExtension(const Pc& pc, Pt p) {
  if (pc.kind == Pc::kArc) return pc.extBefore;
  if (pc.kind != Pc::kLine) return false;
  const double t = dot(p - pc.a, pc.b - pc.a);
  return (t < 0 && pc.extBefore) || (t > 0 && pc.extAfter);
}

// Position of a point along the piece in running order, for sorting.
double paramOf(const Pc& pc, Pt p) {
  switch (pc.kind) {
    case Pc::kDot: return 0;
    case Pc::kLine: {
      const Pt d = pc.b - pc.a;
      return dot(p - pc.a, d) / dot(d, d);
    }
    case Pc::kArc: {
      const double deg = vectAngle(p.x - pc.c.x, p.y - pc.c.y);
      double off = pc.rev ? wrap360(pc.sa + pc.sw - deg) : wrap360(deg - pc.sa);
      if (off > 360.0 - tolDegFor(pc.r)) off -= 360.0;
      return off / 360.0;
    }
  }
  return 0;
}

// At most two points, without a heap allocation: this is asked for every
// pair of pieces a crossing search looks at.
struct MeetPts {
  Pt pts[2];
  int n = 0;
  void push_back(Pt p) { pts[n++] = p; }
  const Pt* begin() const { return pts; }
  const Pt* end() const { return pts + n; }
};

// Points where the carriers of two pieces meet. `coincident` is set when the
// carriers are one line or one circle (then no points are given).
MeetPts carrierMeet(const Pc& p, const Pc& q, bool& coincident) {
  coincident = false;
  MeetPts out;
  const double eps = tol::kCoincident;
  if (p.kind == Pc::kDot || q.kind == Pc::kDot) return out;
  if (p.kind == Pc::kLine && q.kind == Pc::kLine) {
    const Pt d1 = p.b - p.a;
    const Pt d2 = q.b - q.a;
    const double l1 = norm(d1);
    const double l2 = norm(d2);
    const auto offLine = [](Pt a, Pt d, double l, Pt x) {
      return std::fabs(cross(d, x - a)) / l;
    };
    if ((offLine(p.a, d1, l1, q.a) <= eps && offLine(p.a, d1, l1, q.b) <= eps) ||
        (offLine(q.a, d2, l2, p.a) <= eps && offLine(q.a, d2, l2, p.b) <= eps)) {
      coincident = true;
      return out;
    }
    const double den = cross(d1, d2);
    if (std::fabs(den) <= tol::kParallelSine * l1 * l2) return out;
    const double t = cross(q.a - p.a, d2) / den;
    out.push_back(p.a + d1 * t);
    return out;
  }
  if (p.kind == Pc::kArc && q.kind == Pc::kArc) {
    const Pt v = q.c - p.c;
    const double d = norm(v);
    if (d <= eps) {
      coincident = std::fabs(p.r - q.r) <= eps;
      return out;
    }
    if (d > p.r + q.r + eps || d < std::fabs(p.r - q.r) - eps) return out;
    const Pt u = v * (1.0 / d);
    const double a = (d * d + p.r * p.r - q.r * q.r) / (2.0 * d);
    const double h2 = p.r * p.r - a * a;
    if (h2 <= eps * eps) {
      out.push_back(p.c + u * (a >= 0 ? p.r : -p.r));
      return out;
    }
    const double h = std::sqrt(h2);
    const Pt n{-u.y, u.x};
    const Pt m = p.c + u * a;
    out.push_back(m + n * h);
    out.push_back(m - n * h);
    return out;
  }
  // A line and a circle.
  const Pc& ln = p.kind == Pc::kLine ? p : q;
  const Pc& ci = p.kind == Pc::kLine ? q : p;
  const Pt d = ln.b - ln.a;
  const double l = norm(d);
  const Pt u = d * (1.0 / l);
  const Pt f = ln.a + u * dot(ci.c - ln.a, u);
  const double h = distance(f, ci.c);
  if (h > ci.r + eps) return out;
  const double s2 = ci.r * ci.r - h * h;
  if (s2 <= eps * eps) {
    out.push_back(f);
    return out;
  }
  const double s = std::sqrt(s2);
  out.push_back(f - u * s);
  out.push_back(f + u * s);
  return out;
}

struct Hit {
  Pt pt;
  std::size_t piece = 0;
  double param = 0;
};

// The meeting points of two shapes as they are found, without a heap block
// for the few that two single pieces give (crossing searches ask for pairs
// by the thousand); more go to the heap.
class HitList {
public:
  void push_back(const Hit& h) {
    if (heap_.empty() && n_ < kInline) {
      inline_[n_++] = h;
      return;
    }
    if (heap_.empty()) heap_.assign(inline_, inline_ + n_);
    heap_.push_back(h);
    ++n_;
  }
  std::size_t size() const { return n_; }
  Hit* begin() { return heap_.empty() ? inline_ : heap_.data(); }
  Hit* end() { return begin() + n_; }

private:
  static constexpr std::size_t kInline = 8;
  Hit inline_[kInline];
  std::vector<Hit> heap_;
  std::size_t n_ = 0;
};

// Only whether there is any.
struct HitCount {
  std::size_t n = 0;
  void push_back(const Hit&) { ++n; }
  std::size_t size() const { return n; }
};

void addUnique(std::vector<Pt>& list, Pt p) {
  for (const Pt& q : list)
    if (distance(p, q) <= tol::kCoincident) return;
  list.push_back(p);
}

std::vector<Pt> sortedUnique(HitList& hits) {
  const auto before = [](const Hit& l, const Hit& r) {
    return l.piece != r.piece ? l.piece < r.piece : l.param < r.param;
  };
  Hit* h = hits.begin();
  const std::size_t n = hits.size();
  // stable either way; the few of two pieces by insertion, without the
  // buffer a stable sort takes from the heap
  if (n > 16) {
    std::stable_sort(h, h + n, before);
  } else {
    for (std::size_t i = 1; i < n; ++i)
      for (std::size_t j = i; j > 0 && before(h[j], h[j - 1]); --j) std::swap(h[j], h[j - 1]);
  }
  std::vector<Pt> out;
  for (std::size_t i = 0; i < n; ++i) addUnique(out, h[i].pt);
  return out;
}

Bbox pieceBox(const Pc& pc) {
  Bbox b(std::min(pc.a.x, pc.b.x), std::min(pc.a.y, pc.b.y), std::max(pc.a.x, pc.b.x),
         std::max(pc.a.y, pc.b.y));
  if (pc.kind == Pc::kArc) {
    for (int q = 0; q < 4; ++q)
      if (inSweep(pc, 90.0 * q)) b.add(pc.c + dirDeg(90.0 * q) * pc.r);
  }
  return b;
}

bool boxesMeet(const Bbox& a, const Bbox& b, double slack) {
  return !a.empty() && !b.empty() && a.x1 <= b.x2 + slack && b.x1 <= a.x2 + slack &&
         a.y1 <= b.y2 + slack && b.y1 <= a.y2 + slack;
}

// The pieces of a shape, a single one kept in place: crossing searches ask
// for lines by the thousand.
class Pieces {
public:
  explicit Pieces(const Shape& s) {
    if (singlePiece(s, one_)) {
      span_ = {&one_, 1};
    } else {
      many_ = piecesOf(s);
      span_ = many_;
    }
  }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  std::span<const Pc> span() const { return span_; }

private:
  Pc one_;
  std::vector<Pc> many_;
  std::span<const Pc> span_;
};

// Every meeting point of the two piece lists, into `both` (on both shapes)
// and `ext` (on extensions). With firstOnly it stops at the first point on
// both, for the crossing test.
template <bool firstOnly, typename Both, typename Ext>
void meetPieces(std::span<const Pc> pa, std::span<const Pc> pb, IntersectOptions opt, Both& both, Ext& ext) {
  // one box kept in place for the usual single piece (a line, an arc)
  std::vector<Bbox> boxesB;
  Bbox oneB;
  Bbox allB;
  if (pb.size() == 1) {
    oneB = pieceBox(pb[0]);
    allB.add(oneB);
  } else {
    boxesB.reserve(pb.size());
    for (const Pc& q : pb) {
      boxesB.push_back(pieceBox(q));
      allB.add(boxesB.back());
    }
  }
  const Bbox* boxB = pb.size() == 1 ? &oneB : boxesB.data();

  for (std::size_t i = 0; i < pa.size(); ++i) {
    const Pc& p = pa[i];
    const Bbox boxP = pieceBox(p);
    // Pieces far from the whole other shape can only meet it on extensions.
    if (!opt.extensions && !boxesMeet(boxP, allB, tol::kCoincident)) continue;
    for (std::size_t j = 0; j < pb.size(); ++j) {
      const Pc& q = pb[j];
      const bool near = boxesMeet(boxP, boxB[j], tol::kCoincident);
      if (!near && !opt.extensions) continue;
      const std::size_t before = both.size();
      bool coincident = false;
      if (near && (p.kind == Pc::kDot || q.kind == Pc::kDot)) {
        const Pt d = p.kind == Pc::kDot ? p.a : q.a;
        if (onPiece(p, d) && onPiece(q, d)) both.push_back({d, i, paramOf(p, d)});
        continue;
      }
      for (const Pt& x : carrierMeet(p, q, coincident)) {
        const bool onP = onPiece(p, x);
        const bool onQ = onPiece(q, x);
        if (onP && onQ) {
          both.push_back({x, i, paramOf(p, x)});
        } else if (opt.extensions && (onP || onExtension(p, x)) &&
                   (onQ || onExtension(q, x))) {
          ext.push_back({x, i, paramOf(p, x)});
        }
      }
      if (!near) continue;
      if (coincident) {
        if (!opt.overlapEnds) continue;
        for (const Pt& e : {p.a, p.b, q.a, q.b})
          if (onPiece(p, e) && onPiece(q, e)) both.push_back({e, i, paramOf(p, e)});
        continue;
      }
      // An end lying on the other piece touches it, even when the carriers'
      // meeting point falls a hair outside because the two run nearly
      // parallel there.
      if (both.size() == before) {
        for (const Pt& e : {p.a, p.b, q.a, q.b}) {
          if (onPiece(p, e) && onPiece(q, e)) {
            both.push_back({e, i, paramOf(p, e)});
            break;
          }
        }
      }
      if (firstOnly && both.size() > 0) return;
    }
  }
}

Intersections intersectPieces(std::span<const Pc> pa, std::span<const Pc> pb, IntersectOptions opt) {
  HitList both;
  HitList ext;
  meetPieces<false>(pa, pb, opt, both, ext);
  Intersections out;
  out.onBoth = sortedUnique(both);
  for (const Pt& x : sortedUnique(ext)) {
    bool dup = false;
    for (const Pt& y : out.onBoth) dup = dup || distance(x, y) <= tol::kCoincident;
    if (!dup) out.onExtensions.push_back(x);
  }
  return out;
}

// Signed angle (radians) that the piece subtends at p, in running order.
double subtended(const Pc& pc, Pt p) {
  const auto wrapPi = [](double a) {
    while (a > kPi) a -= 2 * kPi;
    while (a <= -kPi) a += 2 * kPi;
    return a;
  };
  const Pt va = pc.a - p;
  const Pt vb = pc.b - p;
  if (pc.kind != Pc::kArc) return wrapPi(std::atan2(vb.y, vb.x) - std::atan2(va.y, va.x));
  // Seen from inside the circle, a point running counter-clockwise on it
  // turns counter-clockwise all the way; seen from outside, the arc spans
  // less than a half turn.
  const Pt s = pc.rev ? pc.b : pc.a;
  const Pt e = pc.rev ? pc.a : pc.b;
  const bool inside = distance(p, pc.c) < pc.r;
  double a;
  if (pc.sw >= 360.0) {
    a = inside ? 2 * kPi : 0.0;
  } else {
    a = std::atan2((e - p).y, (e - p).x) - std::atan2((s - p).y, (s - p).x);
    if (inside) {
      while (a < 0) a += 2 * kPi;
      while (a >= 2 * kPi) a -= 2 * kPi;
    } else {
      a = wrapPi(a);
    }
  }
  return pc.rev ? -a : a;
}

// A chain of shapes oriented head to tail: each shape's pieces, reversed
// where its running direction was the other way.
struct Unit {
  std::vector<Pc> pcs;
  Pt start() const { return pcs.front().a; }
  Pt end() const { return pcs.back().b; }
  void reverse() {
    std::reverse(pcs.begin(), pcs.end());
    for (Pc& pc : pcs) {
      std::swap(pc.a, pc.b);
      pc.rev = !pc.rev;
    }
  }
};

std::vector<Unit> orientedChain(std::span<const Shape> chain) {
  std::vector<Unit> units;
  for (const Shape& s : chain) {
    if (std::holds_alternative<Pt>(s)) continue;
    Unit u;
    for (const Pc& pc : piecesOf(s))
      if (pc.kind != Pc::kDot) u.pcs.push_back(pc);
    if (!u.pcs.empty()) units.push_back(std::move(u));
  }
  if (units.size() >= 2) {
    const Unit& next = units[1];
    const auto gap = [&](Pt x) {
      return std::min(distance(x, next.start()), distance(x, next.end()));
    };
    if (gap(units[0].start()) < gap(units[0].end())) units[0].reverse();
  }
  for (std::size_t i = 1; i < units.size(); ++i) {
    const Pt tail = units[i - 1].end();
    if (distance(tail, units[i].end()) < distance(tail, units[i].start())) units[i].reverse();
  }
  return units;
}

}  // namespace

// ---------------------------------------------------------------------------

double distance(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

double normalizeAngle(double deg) {
  if (!std::isfinite(deg)) return 0;
  const double d = wrap360(deg);
  return d > 360.0 - tol::kAngleDeg ? 0.0 : d;
}

double vectAngle(double dx, double dy) {
  if (dx == 0 && dy == 0) return 0;
  if (dy == 0) return dx > 0 ? 0 : 180;
  if (dx == 0) return dy > 0 ? 90 : 270;
  return normalizeAngle(snapDegrees(std::atan2(dy, dx) * kDegPerRad));
}

double turnAngle(double dx1, double dy1, double dx2, double dy2) {
  const Pt v1{dx1, dy1};
  const Pt v2{dx2, dy2};
  if ((dx1 == 0 && dy1 == 0) || (dx2 == 0 && dy2 == 0)) return 0;
  const double a = snapDegrees(std::atan2(cross(v1, v2), dot(v1, v2)) * kDegPerRad);
  return a > 180.0 - tol::kAngleDeg ? -180.0 : a;
}

Pt angPos(Pt p, double angleDeg, double dist) { return p + dirDeg(angleDeg) * dist; }

double sweep(const Arc& a) {
  const double raw = a.ea - a.sa;
  if (raw == 0 || !std::isfinite(raw)) return 0;
  const double d = wrap360(raw);
  if (d < tol::kAngleDeg) return std::fabs(raw) < tol::kAngleDeg ? d : 360.0;
  return d;
}

double arcLength(const Arc& a) { return sweep(a) / kDegPerRad * std::fabs(a.r); }

Pt arcStart(const Arc& a) { return angPos(a.c, a.sa, a.r); }
Pt arcEnd(const Arc& a) { return angPos(a.c, a.sa + sweep(a), a.r); }
Pt arcMid(const Arc& a) { return angPos(a.c, a.sa + sweep(a) / 2.0, a.r); }

bool angleInArc(const Arc& a, double deg, double tolDeg) {
  const double s = sweep(a);
  if (s >= 360.0) return true;
  const double d = wrap360(deg - a.sa);
  return d <= s + tolDeg || d >= 360.0 - tolDeg;
}

std::optional<Circle> circleThrough3(Pt p1, Pt p2, Pt p3) {
  const Pt d1 = p2 - p1;
  const Pt d2 = p3 - p1;
  const double l1 = dot(d1, d1);
  const double l2 = dot(d2, d2);
  const double longest = std::max({l1, l2, dot(p3 - p2, p3 - p2)});
  const double c = cross(d1, d2);
  if (!(longest > 0) || std::fabs(c) <= tol::kCollinearRel * longest) return std::nullopt;
  const double den = 2.0 * c;
  const Pt off{(d2.y * l1 - d1.y * l2) / den, (d1.x * l2 - d2.x * l1) / den};
  return Circle{p1 + off, norm(off)};
}

std::optional<Arc> arcThrough3(Pt s, Pt m, Pt e) {
  const auto circle = circleThrough3(s, m, e);
  if (!circle || distance(s, e) < tol::kCoincident) return std::nullopt;
  const double as = vectAngle(s.x - circle->c.x, s.y - circle->c.y);
  const double ae = vectAngle(e.x - circle->c.x, e.y - circle->c.y);
  // The pass-through point to the right of the chord s -> e means the way
  // from s to e through it runs counter-clockwise.
  if (cross(e - s, m - s) < 0) return Arc{circle->c, circle->r, as, ae};
  return Arc{circle->c, circle->r, ae, as};
}

double length(const Shape& s) {
  double sum = 0;
  for (const Pc& pc : piecesOf(s)) sum += pieceLength(pc);
  return sum;
}

Bbox bbox(const Shape& s) {
  Bbox b;
  for (const Pc& pc : piecesOf(s)) b.add(pieceBox(pc));
  return b;
}

// As bbox() takes the single piece of the shape (see singlePiece).
Bbox arcBox(const Arc& a) {
  Bbox b;
  b.add(pieceBox(makeArc(a.c, a.r, a.sa, sweep(a), false, true)));
  return b;
}

Bbox circleBox(const Circle& c) {
  Bbox b;
  b.add(pieceBox(makeArc(c.c, c.r, 0, 360, false, false)));
  return b;
}

std::vector<Piece> explode(const Shape& s) {
  std::vector<Piece> out;
  for (const Pc& pc : piecesOf(s)) {
    if (pc.kind == Pc::kLine) {
      out.push_back(Segment{pc.a, pc.b});
    } else if (pc.kind == Pc::kArc) {
      out.push_back(Arc{pc.c, pc.r, pc.sa, pc.sw >= 360.0 ? pc.sa + 360.0 : pc.sa + pc.sw});
    }
  }
  return out;
}

double distanceTo(const Shape& s, Pt p) {
  double best = std::numeric_limits<double>::infinity();
  for (const Pc& pc : piecesOf(s)) best = std::min(best, distToPiece(pc, p));
  return best;
}

bool pointOn(const Shape& s, Pt p, double tolerance) {
  return distanceTo(s, p) <= (tolerance < 0 ? tol::kCoincident : tolerance);
}

std::optional<Shape> shapeFromKindData(int kind, std::span<const double> data) {
  if (kind == 2 && data.size() >= 4) return Segment{{data[0], data[1]}, {data[2], data[3]}};
  if (kind == 4 && data.size() >= 5) return Arc{{data[0], data[1]}, data[2], data[3], data[4]};
  return std::nullopt;
}

Foot footOnSegment(const Segment& s, Pt p) {
  return footPiece(makeLine(s.a, s.b, true, true), p);
}

Foot footOnArc(const Arc& a, Pt p) {
  if (a.r < tol::kMinLength) return {kFootNone, a.c};
  Pc pc = makeArc(a.c, a.r, a.sa, sweep(a), false, true);
  if (pc.kind == Pc::kDot) {
    // An empty sweep: the foot on the circle, on the element only at its
    // single point.
    pc.kind = Pc::kArc;
    pc.c = a.c;
    pc.r = a.r;
    pc.sa = a.sa;
    pc.sw = 0;
  }
  return footPiece(pc, p);
}

Foot footOnCircle(const Circle& c, Pt p) {
  if (c.r < tol::kMinLength) return {kFootNone, c.c};
  return footPiece(makeArc(c.c, c.r, 0, 360, false, false), p);
}

Foot footOnPolyline(const Polyline& pl, Pt p) {
  const std::vector<Pc> pcs = piecesOf(pl);
  if (pcs.empty()) return {};
  std::size_t best = 0;
  Pt bestPt = nearestOn(pcs[0], p);
  double bestDist = distance(p, bestPt);
  for (std::size_t i = 1; i < pcs.size(); ++i) {
    const Pt q = nearestOn(pcs[i], p);
    const double d = distance(p, q);
    if (d < bestDist) {
      best = i;
      bestPt = q;
      bestDist = d;
    }
  }
  // Beyond an open end the foot is the one on the end piece's extension, as
  // for a single line.
  const Pc& pc = pcs[best];
  if (pc.extBefore || pc.extAfter) {
    const Foot f = footPiece(pc, p);
    if (f.status == kFootOff) {
      const bool atStart = distance(bestPt, pc.a) <= tol::kCoincident;
      const bool atEnd = distance(bestPt, pc.b) <= tol::kCoincident;
      if ((atStart && pc.extBefore) || (atEnd && pc.extAfter)) return f;
    }
  }
  return {kFootOn, bestPt};
}

Foot footOn(const Shape& s, Pt p) {
  if (const auto* pt = std::get_if<Pt>(&s)) return {kFootOn, *pt};
  if (const auto* g = std::get_if<Segment>(&s)) return footOnSegment(*g, p);
  if (const auto* a = std::get_if<Arc>(&s)) return footOnArc(*a, p);
  if (const auto* c = std::get_if<Circle>(&s)) return footOnCircle(*c, p);
  return footOnPolyline(std::get<Polyline>(s), p);
}

Intersections intersect(const Shape& a, const Shape& b, IntersectOptions opt) {
  const Pieces pa(a), pb(b);
  return intersectPieces(pa.span(), pb.span(), opt);
}

bool crosses(const Shape& a, const Shape& b) {
  // the pieces once, for the boxes and the meeting points alike
  const Pieces pa(a), pb(b);
  Bbox ba, bb;
  for (const Pc& pc : pa.span()) ba.add(pieceBox(pc));
  for (const Pc& pc : pb.span()) bb.add(pieceBox(pc));
  if (!boxesMeet(ba, bb, tol::kCoincident)) return false;
  HitCount both;
  HitCount ext;
  meetPieces<true>(pa.span(), pb.span(), {.overlapEnds = true, .extensions = false}, both, ext);
  return both.size() > 0;
}

bool insideBox(const Shape& s, const Bbox& box) {
  const Bbox b = bbox(s);
  const double e = tol::kCoincident;
  return !b.empty() && !box.empty() && b.x1 >= box.x1 - e && b.x2 <= box.x2 + e &&
         b.y1 >= box.y1 - e && b.y2 <= box.y2 + e;
}

bool touchesBox(const Shape& s, const Bbox& box) {
  if (box.empty()) return false;
  if (insideBox(s, box)) return true;
  const Pt p1{box.x1, box.y1};
  const Pt p2{box.x2, box.y1};
  const Pt p3{box.x2, box.y2};
  const Pt p4{box.x1, box.y2};
  const bool thinX = box.x2 - box.x1 <= tol::kCoincident;
  const bool thinY = box.y2 - box.y1 <= tol::kCoincident;
  // A connected shape not wholly inside reaches the box only across its edge.
  if (thinX && thinY) return crosses(s, p1);
  if (thinX || thinY) return crosses(s, Segment{p1, p3});
  return crosses(s, Polyline{{p1, p2, p3, p4}, {}, true});
}

bool pointInPoly(Pt p, std::span<const Pt> pts) {
  std::size_t n = pts.size();
  while (n > 1 && pts[n - 1] == pts[0]) --n;
  if (n < 3) return false;
  const double bt = tol::kInsideBoundary;
  bool in = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Pt a = pts[j];
    const Pt b = pts[i];
    // On the outline: inside.
    if (p.x >= std::min(a.x, b.x) - bt && p.x <= std::max(a.x, b.x) + bt &&
        p.y >= std::min(a.y, b.y) - bt && p.y <= std::max(a.y, b.y) + bt) {
      const Pt d = b - a;
      const double len2 = dot(d, d);
      const double t = len2 > 0 ? std::clamp(dot(p - a, d) / len2, 0.0, 1.0) : 0.0;
      if (distance(p, a + d * t) <= bt) return true;
    }
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) in = !in;
    }
  }
  return in;
}

bool pointInChain(Pt p, std::span<const Shape> chain) {
  const std::vector<Unit> units = orientedChain(chain);
  if (units.empty()) return false;
  double wind = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    for (const Pc& pc : units[i].pcs) {
      if (distToPiece(pc, p) <= tol::kInsideBoundary) return true;
      wind += subtended(pc, p);
    }
    // Close any gap to the next unit with a straight joint.
    const Pt from = units[i].end();
    const Pt to = units[(i + 1) % units.size()].start();
    if (distance(from, to) >= tol::kMinLength) wind += subtended(makeLine(from, to, false, false), p);
  }
  return std::fabs(wind) > kPi;
}

AreaResult areaOfPoly(std::span<const Pt> pts) {
  AreaResult r;
  const std::size_t n = pts.size();
  if (n < 2) return r;
  double twice = 0;
  const Pt o = pts[0];  // relative coordinates keep far-away outlines precise
  for (std::size_t i = 0; i < n; ++i) {
    const Pt a = pts[i];
    const Pt b = pts[(i + 1) % n];
    r.perimeter += distance(a, b);
    twice += cross(a - o, b - o);
  }
  r.area = n >= 3 ? std::fabs(twice) / 2.0 : 0.0;
  return r;
}

std::optional<AreaResult> areaOfChain(std::span<const Shape> chain) {
  const std::vector<Unit> units = orientedChain(chain);
  if (units.empty()) return std::nullopt;
  // A lone straight line has nothing to close with.
  if (units.size() == 1 && units[0].pcs.size() == 1 && units[0].pcs[0].kind == Pc::kLine)
    return std::nullopt;
  const Pt o = units.front().start();
  double twice = 0;
  AreaResult r;
  for (std::size_t i = 0; i < units.size(); ++i) {
    for (const Pc& pc : units[i].pcs) {
      r.perimeter += pieceLength(pc);
      twice += cross(pc.a - o, pc.b - o);
      if (pc.kind == Pc::kArc) {
        // The sliver between chord and arc, on the left of a
        // counter-clockwise run.
        const double th = pc.sw / kDegPerRad;
        const double seg = pc.r * pc.r * (th - std::sin(th));
        twice += pc.rev ? -seg : seg;
      }
    }
    const Pt from = units[i].end();
    const Pt to = units[(i + 1) % units.size()].start();
    if (distance(from, to) > tol::kChainJoin) return std::nullopt;
    twice += cross(from - o, to - o);
  }
  r.area = std::fabs(twice) / 2.0;
  return r;
}

}  // namespace qdmx::cad::geom
