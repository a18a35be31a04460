#include "cad/io/sxf_build.h"

#include <cmath>

namespace qdmx::cad::sxf {

namespace {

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

}  // namespace

void Builder::closeComposite(int colour, int lineType, int width, bool visible) {
  Composite c;
  c.segments = std::move(segments_);
  segments_.clear();
  c.colour = colour;
  c.lineType = lineType;
  c.width = width;
  c.visible = visible;
  c.generation = generation_;
  c.begin = scope_.figures.size();
  if (visible) {
    for (const Figure& s : c.segments) {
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

void Builder::fill(int layer, int colour, const std::vector<int>& nos) {
  for (int no : nos) {
    if (no < 1 || no > static_cast<int>(composites_.size())) {
      ++d_.skipped;
      continue;
    }
    Composite& c = composites_[no - 1];
    if (c.visible) {
      if (c.generation != generation_) continue;
      for (size_t i = c.begin; i < c.end && i < scope_.figures.size(); ++i)
        if (scope_.figures[i].layer < 0) scope_.figures[i].layer = layer;
      continue;
    }
    if (scope_.figures.size() + c.segments.size() > kMaxFigures) {
      tooBig_ = true;
      return;
    }
    for (const Figure& s : c.segments) {
      Figure f = s;
      f.layer = layer;
      f.colour = colour >= 0 ? colour : c.colour;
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
  ++generation_;
  defs_.insert(name, std::move(def));  // a later definition of a name wins
}

bool Builder::explode(const Scope& s, const Affine& m, bool identity, int depth, QString* error) {
  if (d_.figures.size() + s.figures.size() > kMaxFigures) {
    if (error) *error = QStringLiteral("sub-figures explode to more than %1 figures").arg(kMaxFigures);
    return false;
  }
  for (const Figure& f : s.figures) {
    if (identity) {
      d_.figures.push_back(f);
      continue;
    }
    ElementRecord r;
    r.geom = f.geom;
    transformRecord(r, m);
    Figure g = f;
    g.geom = std::move(r.geom);
    d_.figures.push_back(std::move(g));
  }
  for (const Placement& p : s.placements) {
    auto it = defs_.constFind(p.name);
    if (it == defs_.constEnd()) {
      ++d_.skipped;
      continue;
    }
    if (depth + 1 > kMaxSubfigureDepth) {
      if (error) *error = QStringLiteral("sub-figure \"%1\" nested deeper than %2 levels").arg(p.name).arg(kMaxSubfigureDepth);
      return false;
    }
    const Affine local = Affine::editMove(0, 0, p.angle, p.rx, p.ry, false, p.x, p.y);
    const Affine next = compose(m, local);
    const bool nextIdentity = next.a == 1 && next.b == 0 && next.c == 0 && next.d == 1 && next.tx == 0 && next.ty == 0;
    if (!explode(it.value().scope, next, nextIdentity, depth + 1, error)) return false;
  }
  return true;
}

double Builder::countOf(const Scope& s, int depth, QString* deepName) {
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
    counts_.insert(p.name, n);  // explode() still checks the depth wherever it goes
    total += n;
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
    break;
  }
  d_.scale = k;
  Affine g;
  g.a = g.d = 1 / k;
  QString deep;
  const double total = countOf(scope_, 0, &deep);
  if (total < 0) {
    if (error) *error = QStringLiteral("sub-figure \"%1\" nested deeper than %2 levels").arg(deep).arg(kMaxSubfigureDepth);
    return false;
  }
  if (total > static_cast<double>(kMaxFigures)) {
    if (error) *error = QStringLiteral("sub-figures explode to more than %1 figures").arg(kMaxFigures);
    return false;
  }
  d_.figures.reserve(d_.figures.size() + static_cast<size_t>(total));
  return explode(scope_, g, k == 1, 0, error);
}

}  // namespace qdmx::cad::sxf
