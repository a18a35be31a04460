/*
 * Collects figures, composite curves, fills and sub-figure placements in the order a reader hands
 * them over, then flattens them into the drawing's list of real-size figures. New figures land in
 * the current scope; closing a sub-figure moves that scope into a named definition and starts an
 * empty one, so what remains at the end is the sheet. Composite curves stay numbered across
 * scopes, and a generation counter tells whether a curve's drawn pieces still lie in the current
 * scope. finish() has to come last, since it moves figures out of the scopes as it explodes them.
 */
#include "cad/io/sxf_build.h"

#include "cad/document/element_shape.h"

#include <algorithm>
#include <cmath>

namespace qdmx::cad::sxf {

namespace {

// q's translation passes through p's matrix before p's own is added: with p scaling by 2 and
// moving by 5, and q moving by 3, tx is 2 * 3 + 5 = 11.
Affine compose(const Affine& p, const Affine& q) {  // p after q
  Affine r;
  r.a = p.a * q.a + p.b * q.c;
  r.b = p.a * q.b + p.b * q.d;
  r.c = p.c * q.a + p.d * q.c;
  r.d = p.c * q.b + p.d * q.d;
  r.tx = p.a * q.tx + p.b * q.ty + p.tx;
  r.ty = p.c * q.tx + p.d * q.ty + p.ty;
  r.rotation = p.rotation + q.rotation;
  return r;
}

constexpr double kPi = 3.14159265358979323846;

geom::Arc arcOf(const ArcGeom& a) { return {{a.cx, a.cy}, a.r, a.sa, a.ea}; }
// A turned arc keeps its angles and carries a flag, so its ends swap here. A turned line has its
// coordinates swapped instead and needs no flag.
Pt edgeStart(const Edge& e) {
  if (!e.isArc) return {e.line.x1, e.line.y1};
  return e.reversed ? geom::arcEnd(arcOf(e.arc)) : geom::arcStart(arcOf(e.arc));
}
Pt edgeEnd(const Edge& e) {
  if (!e.isArc) return {e.line.x2, e.line.y2};
  return e.reversed ? geom::arcStart(arcOf(e.arc)) : geom::arcEnd(arcOf(e.arc));
}

// Points of an elliptic arc from sa to ea (parametric degrees, counter-clockwise).
std::vector<Pt> ellipsePoints(double cx, double cy, double rx, double ry, double angle, double sa, double ea) {
  // fmod keeps the sign: 350 to 10 gives -340 and becomes 20, while equal angles or 0 to 360 give
  // 0 and become a full turn.
  double sweep = std::fmod(ea - sa, 360.0);
  if (sweep <= 0) sweep += 360;
  // NaN passes the comparison above, so it is caught here, before the cast to int that could not
  // represent it.
  if (!std::isfinite(sweep)) return {};
  // Chords span at most 5 degrees and there are at least 4: a sweep of 20 gives 4, a full turn 72.
  // The points number one more than the chords.
  const int n = std::max(4, static_cast<int>(std::ceil(sweep / 5)));
  const double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
  std::vector<Pt> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = (sa + sweep * i / n) * kPi / 180;
    const double u = rx * std::cos(t), v = ry * std::sin(t);
    pts.push_back({cx + u * c - v * s, cy + u * s + v * c});
  }
  return pts;
}

// Directions of line families, folded into 0..180.
double fold(double deg) {
  // Lines have no sense of direction, so -30 becomes 150 and 180 becomes 0. An angle that is not
  // finite counts as 0.
  double a = std::fmod(deg, 180.0);
  if (a < 0) a += 180;
  return std::isfinite(a) ? a : 0;
}
// The smallest turn between two folded directions.
double turn(double a, double b) {
  // Directions wrap at 180: 170 and 10 differ by 160, which is a turn of 20. The result is at most
  // 90.
  const double d = std::fabs(fold(a) - fold(b));
  return std::min(d, 180 - d);
}

}  // namespace

namespace {

// The line patterns of the program's pattern file: one family, or two at
// right angles, 10 apart.
struct Known {
  const char* name;
  double angle;
  bool crossed;
};
// nearestHatchPattern needs at least one crossed and one uncrossed entry here, or it would end
// without a match. Order settles ties: 22.5 degrees is as near to 0 as to 45 and takes the entry
// at 0, which comes first.
constexpr Known known[] = {
    {"横線", 0, false}, {"縦線", 90, false}, {"斜線", 45, false},
    {"逆斜線", 135, false}, {"格子", 0, true}, {"斜め格子", 45, true},
};

}  // namespace

std::vector<double> hatchPatternAngles(const QString& name) {
  for (const Known& k : known)
    if (name == QString::fromUtf8(k.name)) return k.crossed ? std::vector<double>{k.angle, k.angle + 90} : std::vector<double>{k.angle};
  return {0};
}

QString nearestHatchPattern(const std::vector<HatchLine>& lines, double* angle) {
  const double a0 = lines.empty() ? 0 : fold(lines[0].angle);
  bool crossed = false;
  // One later family within 1 degree of a right angle to the first makes the hatch a grid;
  // families at other angles have no influence.
  for (size_t i = 1; i < lines.size(); ++i)
    if (std::fabs(turn(lines[i].angle, a0) - 90) < 1) crossed = true;
  const Known* best = nullptr;
  for (const Known& k : known) {
    if (k.crossed != crossed) continue;
    // a grid looks the same turned by 90 degrees
    const double t = crossed ? std::min(turn(a0, k.angle), turn(a0, k.angle + 90)) : turn(a0, k.angle);
    if (!best || t < (crossed ? std::min(turn(a0, best->angle), turn(a0, best->angle + 90)) : turn(a0, best->angle)))
      best = &k;
  }
  // The turn still needed after the choice: a single family at 50 takes the 45 pattern and a rest
  // of 5. A grid repeats every 90 degrees, so one at 140 on the 45 grid leaves 95, reduced to 5.
  double rest = a0 - best->angle;
  if (crossed) rest = std::fmod(rest, 90.0);
  *angle = std::fabs(rest) < 1e-9 ? 0 : rest;
  return QString::fromUtf8(best->name);
}

void Builder::closeComposite(int colour, int lineType, int width, bool visible) {
  Composite c;
  c.segments = std::move(segments_);
  // A moved-from vector has no promised content, so it is emptied explicitly for the next curve.
  segments_.clear();
  c.colour = colour;
  c.lineType = lineType;
  c.width = width;
  c.visible = visible;
  c.generation = generation_;
  // begin and end are indices, not pointers, because the figure list may reallocate as it grows.
  // An invisible curve gets an empty range.
  c.begin = scope_.figures.size();
  if (visible) {
    for (const Figure& s : c.segments) {
      // The copy takes the curve's attributes, while c.segments keeps the pieces as they came, for
      // fills to use later. The layer is left alone; if it is negative, a fill can still set it.
      Figure f = s;
      f.colour = colour;
      f.lineType = lineType;
      f.width = width;
      scope_.figures.push_back(std::move(f));
    }
  }
  c.end = scope_.figures.size();
  composites_.push_back(std::move(c));
}

// The boundary of a composite curve as edges running on from one another.
Loop Builder::loopOf(const std::vector<Figure>& segments) {
  Loop loop;
  auto addPieces = [&](const std::vector<geom::Piece>& pieces) {
    for (const geom::Piece& p : pieces) {
      Edge e = edgeOf(p);
      // a piece written the other way round is turned to follow on
      auto flip = [](Edge& x) {
        if (x.isArc) x.reversed = !x.reversed;
        else x.line = {x.line.x2, x.line.y2, x.line.x1, x.line.y1};
      };
      // The first edge has nothing before it to follow, so its direction is settled when the
      // second arrives. With (10,0)-(0,0) followed by (10,0)-(10,5), fromStart is 0 and fromEnd is
      // 10, so the first is turned to end at (10,0).
      if (loop.size() == 1) {
        const double fromEnd = std::min(geom::distance(edgeEnd(loop[0]), edgeStart(e)), geom::distance(edgeEnd(loop[0]), edgeEnd(e)));
        const double fromStart = std::min(geom::distance(edgeStart(loop[0]), edgeStart(e)), geom::distance(edgeStart(loop[0]), edgeEnd(e)));
        if (fromStart < fromEnd) flip(loop[0]);
      }
      if (!loop.empty()) {
        const Pt end = edgeEnd(loop.back());
        // The nearer end is joined, and a tie keeps the edge as written. No tolerance applies, so
        // a gap between pieces stays in the loop.
        if (geom::distance(end, edgeEnd(e)) < geom::distance(end, edgeStart(e))) flip(e);
      }
      loop.push_back(e);
    }
  };
  for (const Figure& f : segments) {
    // shapeOf takes a record, so the geometry is wrapped in a bare one. Geometry without a shape,
    // or with just a point, falls through and adds nothing unless it is one of the three kinds
    // below.
    ElementRecord r;
    r.geom = f.geom;
    if (auto shape = shapeOf(r); shape && !std::holds_alternative<Pt>(*shape)) {
      addPieces(geom::explode(*shape));
      continue;
    }
    // ellipses and splines as short chords
    std::vector<Pt> pts;
    if (const auto* e = std::get_if<EllipseGeom>(&f.geom)) pts = ellipsePoints(e->cx, e->cy, e->rx, e->ry, e->angle, 0, 360);
    else if (const auto* a = std::get_if<EllipseArcGeom>(&f.geom)) pts = ellipsePoints(a->cx, a->cy, a->rx, a->ry, a->angle, a->sa, a->ea);
    else if (const auto* sp = std::get_if<SplineGeom>(&f.geom)) pts = sp->pts;
    std::vector<geom::Piece> pieces;
    // Starting at 1 means an empty list or a single point yields no pieces.
    for (size_t i = 1; i < pts.size(); ++i) pieces.push_back(geom::Segment{pts[i - 1], pts[i]});
    addPieces(pieces);
  }
  return loop;
}

Figure Builder::fillFigure(int layer, const FillStyle& style, std::vector<Loop> loops) {
  Figure f;
  f.layer = layer;
  // A hatch without line families has nothing to take its pattern from, so it becomes a paint.
  if (style.kind == FillStyle::Kind::Paint || style.lines.empty()) {
    f.colour = style.colour;
    PaintGeom g;
    g.loops = std::move(loops);
    f.geom = std::move(g);
    return f;
  }
  // The first family supplies colour, line type, width, spacing and reference point. The others
  // merely help decide whether the pattern is a grid.
  const HatchLine& first = style.lines.front();
  f.colour = first.colour;
  f.lineType = first.lineType;
  f.width = first.width;
  HatchGeom g;
  g.loops = std::move(loops);
  g.setting.name = nearestHatchPattern(style.lines, &g.setting.angle);
  // A spacing of 2.5 gives a scale of 0.25.
  g.setting.scale = first.spacing / 10;  // the file's patterns are 10 apart
  g.refX = first.x;
  g.refY = first.y;
  f.geom = std::move(g);
  return f;
}

void Builder::fill(int layer, const FillStyle& style, const std::vector<int>& nos) {
  // One figure holding all boundaries needs a valid outer curve, which is nos[0]. Without it,
  // control goes on to the loop at the end, which handles the curves one by one.
  if (style.kind != FillStyle::Kind::Boundary && !nos.empty() && nos[0] >= 1 &&
      nos[0] <= static_cast<int>(composites_.size())) {
    std::vector<Loop> loops;
    for (int no : nos) {
      if (no < 1 || no > static_cast<int>(composites_.size())) {
        d_.skip(QStringLiteral("fill of a missing composite curve"));
        continue;
      }
      Loop l = loopOf(composites_[no - 1].segments);
      // The count runs over all fills of the file, since many fills may repeat the same large
      // curve.
      fillPoints_ += l.size();
      if (fillPoints_ > kMaxPoints) {
        // fill() returns nothing, so the flag carries the failure to finish(), which refuses the
        // drawing.
        tooBig_ = true;
        return;
      }
      if (!l.empty()) loops.push_back(std::move(l));
    }
    if (!loops.empty()) {
      for (int no : nos) {
        if (no < 1 || no > static_cast<int>(composites_.size())) continue;
        const Composite& c = composites_[no - 1];
        // begin and end index the scope that was current when the curve was closed. After
        // closeSubfigure the same indices would hit unrelated figures.
        if (!c.visible || c.generation != generation_) continue;
        for (size_t i = c.begin; i < c.end && i < scope_.figures.size(); ++i)
          if (scope_.figures[i].layer < 0) scope_.figures[i].layer = layer;
      }
      scope_.figures.push_back(fillFigure(layer, style, std::move(loops)));
      return;
    }
  }
  for (int no : nos) {
    if (no < 1 || no > static_cast<int>(composites_.size())) {
      d_.skip(QStringLiteral("fill of a missing composite curve"));
      continue;
    }
    Composite& c = composites_[no - 1];
    // A visible curve already has its pieces in the scope, so it just gets the layer. Pieces that
    // have a layer keep it, so the first fill to reach them wins.
    if (c.visible) {
      if (c.generation != generation_) continue;
      for (size_t i = c.begin; i < c.end && i < scope_.figures.size(); ++i)
        if (scope_.figures[i].layer < 0) scope_.figures[i].layer = layer;
      continue;
    }
    // Checked before copying, so the copies made here cannot take the scope past the limit.
    if (scope_.figures.size() + c.segments.size() > kMaxFigures) {
      tooBig_ = true;
      return;
    }
    for (const Figure& s : c.segments) {
      Figure f = s;
      f.layer = layer;
      f.colour = style.colour >= 0 ? style.colour : c.colour;
      f.lineType = c.lineType;
      f.width = c.width;
      scope_.figures.push_back(std::move(f));
    }
  }
}

void Builder::closeSubfigure(const QString& name, int kind) {
  Def def;
  def.scope = std::move(scope_);
  def.kind = kind;
  scope_ = Scope{};
  // A small definition hands the room reserved for the figures on to the
  // next scope: the drawing after a few symbols gets it.
  std::vector<Figure>& figs = def.scope.figures;
  // With 100 figures in room for 10000, 10000 exceeds 1224: the figures move to a vector of their
  // own size, and the emptied large one, whose capacity clear() keeps, goes to the new scope.
  if (figs.capacity() > 2 * figs.size() + 1024) {
    std::vector<Figure> kept(std::make_move_iterator(figs.begin()), std::make_move_iterator(figs.end()));
    figs.clear();
    scope_.figures = std::move(figs);
    figs = std::move(kept);
  }
  // Curves closed so far now point into a scope that is gone; the new number makes fill() leave
  // their ranges alone.
  ++generation_;
  defs_.insert(name, std::move(def));  // a later definition of a name wins
}

// Writes the scope's own figures through m, then descends into its placements. The limits are
// checked before each scope is written, but on failure figures of earlier scopes are already in
// the drawing.
bool Builder::explode(Scope& s, const Affine& m, bool identity, bool once, int depth, QString* error) {
  if (d_.figures.size() + s.figures.size() > kMaxFigures) {
    if (error) *error = QStringLiteral("sub-figures explode to more than %1 figures").arg(kMaxFigures);
    return false;
  }
  // Points are counted first because the geometry may be moved away below.
  for (const Figure& f : s.figures) {
    explodedPoints_ += pointCount(f.geom);
    if (explodedPoints_ > kMaxPoints) {
      if (error) *error = QStringLiteral("sub-figures explode to more than %1 points").arg(kMaxPoints);
      return false;
    }
  }
  // The capacity test keeps the room finish() reserved: taking over a smaller vector would throw
  // it away.
  if (once && identity && d_.figures.empty() && s.figures.capacity() >= d_.figures.capacity()) {
    // the drawing's one sub-figure at true size: its figures are the drawing's
    d_.figures = std::move(s.figures);
    s.figures.clear();
  } else {
    for (Figure& f : s.figures) {
      if (identity) {
        if (once)
          d_.figures.push_back(std::move(f));
        else
          d_.figures.push_back(f);
        continue;
      }
      ElementRecord r;
      r.geom = once ? std::move(f.geom) : f.geom;
      transformRecord(r, m);
      // hatch lines keep their spacing in the figure's own units
      if (auto* h = std::get_if<HatchGeom>(&r.geom)) h->setting.scale *= std::sqrt(std::fabs(m.det()));
      Figure g;
      g.layer = f.layer;
      g.colour = f.colour;
      g.lineType = f.lineType;
      g.width = f.width;
      g.geom = std::move(r.geom);
      d_.figures.push_back(std::move(g));
    }
  }
  for (const Placement& p : s.placements) {
    auto it = defs_.find(p.name);
    if (it == defs_.end()) {
      d_.skip(QStringLiteral("sub-figure not defined"));
      continue;
    }
    // This also ends a definition that places itself, directly or through others.
    if (depth + 1 > kMaxSubfigureDepth) {
      if (error) *error = QStringLiteral("sub-figure \"%1\" nested deeper than %2 levels").arg(p.name).arg(kMaxSubfigureDepth);
      return false;
    }
    double rx = p.rx, ry = p.ry;
    const int kind = it.value().kind;
    if (depth == 0 && (kind == 1 || kind == 2) && std::isfinite(rx) && rx != 0) {
      // Every detail on the sheet comes in at true size, wherever the sheet
      // puts it: its own scale gives way to the drawing's.
      const double f = sheetScale_ / std::fabs(rx);
      rx *= f;
      ry *= f;
    }
    const Affine local = Affine::editMove(0, 0, p.angle, rx, ry, false, p.x, p.y);
    const Affine next = compose(m, local);
    // The comparison is exact; a matrix off by rounding simply goes through transformRecord.
    const bool nextIdentity = next.a == 1 && next.b == 0 && next.c == 0 && next.d == 1 && next.tx == 0 && next.ty == 0;
    // Being placed once is not enough: if A places B once but is itself placed twice, B is reached
    // twice. So the flag holds only while it holds for every level above.
    const bool placedOnce = once && placedTimes_.value(p.name) == 1;
    if (!explode(it.value().scope, next, nextIdentity, placedOnce, depth + 1, error)) return false;
  }
  return true;
}

double Builder::countOf(const Scope& s, int depth, QString* deepName) {
  // A double, because nested placements multiply and could pass the range of an integer.
  double total = static_cast<double>(s.figures.size());
  for (const Placement& p : s.placements) {
    auto it = defs_.constFind(p.name);
    if (it == defs_.constEnd()) continue;
    auto known = counts_.constFind(p.name);
    if (known != counts_.constEnd()) {
      total += known.value();
      continue;
    }
    if (depth + 1 > kMaxSubfigureDepth) {
      *deepName = p.name;
      return -1;
    }
    const double n = countOf(it.value().scope, depth + 1, deepName);
    if (n < 0) return -1;
    // Stored after the walk, so a definition containing itself is not found here and runs into the
    // depth limit instead. Later placements reuse the number without walking the nest again.
    counts_.insert(p.name, n);  // explode() still checks the depth wherever it goes
    total += n;
    // The total is already too large, so the exact figure no longer matters.
    if (total > static_cast<double>(kMaxFigures)) return total;
  }
  return total;
}

bool Builder::finish(QString* error) {
  if (tooBig_) {
    if (error) *error = QStringLiteral("fills repeat their boundaries to more than %1 figures").arg(kMaxFigures);
    return false;
  }
  // Segments never closed by a composite curve are drawn as they are.
  for (Figure& f : segments_) scope_.figures.push_back(std::move(f));
  segments_.clear();
  // The drawing's own scale is that of its first drawing sub-figure on the
  // sheet; dividing the sheet by it gives real size.
  double k = 1;
  for (const Placement& p : scope_.placements) {
    auto it = defs_.constFind(p.name);
    if (it == defs_.constEnd() || (it.value().kind != 1 && it.value().kind != 2)) continue;
    if (std::isfinite(p.rx) && p.rx > 0) k = p.rx;
    // Only the first drawing sub-figure is asked; if its scale is unusable, k stays 1.
    break;
  }
  d_.scale = k;
  sheetScale_ = k;
  Affine g;
  g.a = g.d = 1 / k;
  QString deep;
  // Counting first lets an oversized drawing be refused before memory is reserved for it.
  const double total = countOf(scope_, 0, &deep);
  if (total < 0) {
    if (error) *error = QStringLiteral("sub-figure \"%1\" nested deeper than %2 levels").arg(deep).arg(kMaxSubfigureDepth);
    return false;
  }
  if (total > static_cast<double>(kMaxFigures)) {
    if (error) *error = QStringLiteral("sub-figures explode to more than %1 figures").arg(kMaxFigures);
    return false;
  }
  reserveLarge(d_.figures, d_.figures.size() + static_cast<size_t>(total));
  placedTimes_.clear();
  for (const Placement& p : scope_.placements) ++placedTimes_[p.name];
  // Definitions that are never placed count too, which at worst makes a figure be copied where it
  // could have been moved.
  for (const Def& def : std::as_const(defs_))
    for (const Placement& p : def.scope.placements) ++placedTimes_[p.name];
  return explode(scope_, g, k == 1, true, 0, error);
}

}  // namespace qdmx::cad::sxf
