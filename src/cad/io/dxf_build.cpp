// From the raw file to the drawing: blocks exploded, properties resolved,
// object coordinate systems and units applied, curves in their final form.
#include "cad/document/large_arrays.h"
#include "cad/io/dxf_parallel.h"
#include "cad/io/dxf_raw.h"
#include "cad/io/io_common.h"

#include <cmath>

namespace qdmx::cad::dxf::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
// Limits how deep blocks may nest, both when counting and when building, and with it the depth of
// the recursion.
constexpr int kMaxDepth = 32;
// More elements than this after exploding is no floor plan but a block bomb.
constexpr std::size_t kMaxEntities = 5'000'000;

// x' = a x + b y + c, y' = d x + e y + f
struct Affine {
  // The defaults are the identity, so the factories below set just the fields that differ from it.
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  Point apply(Point p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
  // Leaves out the translation: for directions and axis vectors, which must not move with the
  // origin.
  Point vec(Point v) const { return {a * v.x + b * v.y, d * v.x + e * v.y}; }
  // Negative when the transform mirrors, which reverses the direction of arcs; the root of its
  // absolute value is the mean length scale.
  double det() const { return a * e - b * d; }
  // The right operand acts first: translate(10, 0) * scale(2, 2) takes (1, 0) to (2, 0) and then
  // to (12, 0).
  Affine operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + b * o.d;
    r.b = a * o.b + b * o.e;
    r.c = a * o.c + b * o.f + c;
    r.d = d * o.a + e * o.d;
    r.e = d * o.b + e * o.e;
    r.f = d * o.c + e * o.f + f;
    return r;
  }
  static Affine translate(double x, double y) { Affine m; m.c = x; m.f = y; return m; }
  static Affine scale(double sx, double sy) { Affine m; m.a = sx; m.e = sy; return m; }
  static Affine rotate(double deg) {
    Affine m;
    double cs = std::cos(deg * kDeg), sn = std::sin(deg * kDeg);
    m.a = cs; m.b = -sn; m.d = sn; m.e = cs;
    return m;
  }
};

// The object coordinate system of an extrusion direction, projected to the
// XY plane (the arbitrary axis algorithm of DXF).
Affine ocs(double nx, double ny, double nz) {
  double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  // Written as a negation so that a NaN length also falls back to the identity, as a zero vector
  // does.
  if (!(len > 1e-12)) return {};
  nx /= len; ny /= len; nz /= len;
  if (std::fabs(nx) < 1e-12 && std::fabs(ny) < 1e-12 && nz > 0) return {};
  double ax, ay, az;
  if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {  // Wy x N
    ax = nz; ay = 0; az = -nx;
  } else {  // Wz x N
    ax = -ny; ay = nx; az = 0;
  }
  double al = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= al; ay /= al; az /= al;
  // Ay = N x Ax
  double bx = ny * az - nz * ay, by = nz * ax - nx * az;
  // Only the x and y of both axes are kept, which is the projection. For the direction (0, 0, -1)
  // Ax is (-1, 0, 0) and Ay is (0, 1, 0), so the result mirrors x.
  Affine m;
  m.a = ax; m.b = bx; m.d = ay; m.e = by;
  return m;
}

// fmod keeps the sign, so a negative rest is lifted by one turn: -450 becomes -90 and then 270.
double normDeg(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  return a;
}

// Millimetres per drawing unit. The factor scales the whole model in run, and the line type
// patterns with it.
double unitScale(int insUnits) {
  switch (insUnits) {
    case 1: return 25.4;
    case 2: return 304.8;
    case 3: return 1609344.0;
    case 5: return 10.0;
    case 6: return 1000.0;
    case 7: return 1e6;
    case 8: return 2.54e-5;
    case 9: return 0.0254;
    case 10: return 914.4;
    case 11: return 1e-7;
    case 12: return 1e-6;
    case 13: return 1e-3;
    case 14: return 100.0;
    case 15: return 1e4;
    case 16: return 1e5;
    default: return 1.0;  // 0 unitless, 4 mm, and the astronomical ones
  }
}

// Two decimals with the trailing zeros cut: 12.50 becomes 12.5 and 1200.00 becomes 1200. The loop
// stops once the point is gone, so zeros of the whole part survive.
QString formatMeasure(double v) {
  QString s = QString::number(v, 'f', 2);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  return s;
}

// What the contents of a block inherit from the insert or dimension that shows it. At the top
// level rawLayer is -1, so layer 0 stands for itself there.
struct Ctx {
  int rawLayer = -1;  // what layer "0" stands for inside a block
  Color color;
  int lineType = 0;
  double lineWeightMm = -1;
};

// Turns the raw entities into elements. run fills the tables, counts what the blocks will explode
// into and then emits the model; emitOne handles one entity and calls emitList again for the
// contents of blocks. Finished elements go through push, which applies the limit and passes them
// to the sink or a list. A false result from an emit method stops the whole build, whereas an
// unusable entity is left out with true.
class Builder {
 public:
  using Sink = std::function<void(const Drawing&, Entity&&)>;
  using Expect = std::function<void(std::size_t)>;
  Builder(RawFile& raw, Drawing& out, const Sink& sink, const Expect& expect, bool threads)
      : raw_(raw), out_(out), sink_(sink), expect_(expect), threads_(threads) {}
  // One for a worker: plain entities into a list of its own, counted and
  // passed on by `main` afterwards, in file order.
  Builder(const Builder& main, bool)
      : raw_(main.raw_), out_(main.out_), sink_(main.sink_), expect_(main.expect_), threads_(false), staged_(true),
        layerOut_(main.layerOut_), lineTypeOut_(main.lineTypeOut_), layerLineType_(main.layerLineType_),
        layer0_(main.layer0_) {}
  bool run(QString* error);

 private:
  // Model space; in batches converted ahead on the workers when large.
  bool emitModel(const Affine& m, const Ctx& ctx);
  bool emitList(const std::vector<StoredEntity>& list, const Affine& m, const Ctx& ctx, int depth,
                std::vector<Entity>& out);
  bool emitOne(const RawEntity& e, const Affine& m, const Ctx& ctx, int depth, std::vector<Entity>& out);
  // A staged builder neither counts nor limits: its elements pass through the main builder's push
  // later and are counted there.
  bool push(std::vector<Entity>& out, Entity&& ent, std::uint32_t line) {
    if (staged_) {
      out.push_back(std::move(ent));
      return true;
    }
    if (++total_ > kMaxEntities) {
      if (error_.isEmpty())
        error_ = QStringLiteral("line %1: more than %2 elements after exploding blocks").arg(line).arg(kMaxEntities);
      return false;
    }
    // model space goes on to the sink, when there is one, as it is built
    if (sink_ && &out == &out_.entities) sink_(out_, std::move(ent));
    else out.push_back(std::move(ent));
    return true;
  }
  // Tallies by reason in the raw file; run adds the figures to the drawing at the end.
  void skip(const char* what) {
    ++raw_.skipped[what];
    ++raw_.skippedCount;
  }
  QString text(int idx) const {
    return idx >= 0 && idx < static_cast<int>(texts_.size()) ? texts_[idx] : QString();
  }
  bool emitArc(Entity base, Point c, double r, double a0, double a1, bool full, const Affine& m,
               std::uint32_t line, std::vector<Entity>& out);
  bool emitEllipse(Entity base, Point c, Point u, double ratio, double t0, double t1, const Affine& m,
                   std::uint32_t line, std::vector<Entity>& out);
  bool emitPoly(const RawEntity& e, const Entity& base, const Affine& m, std::vector<Entity>& out);
  void flattenLoop(const Loop& loop, const Affine& m, std::vector<Point>& pts) const;
  void splinePoints(const RawEntity& e, std::vector<Point>& pts) const;
  // Elements a list explodes into, without building them (blocks memoised).
  double countList(const std::vector<StoredEntity>& list, int depth);
  double countBlock(int block, int depth);
  std::vector<double> blockCount_;

  RawFile& raw_;
  Drawing& out_;
  const Sink& sink_;
  const Expect& expect_;
  const bool threads_;
  const bool staged_ = false;
  QString error_;
  std::size_t total_ = 0;
  std::vector<QString> texts_;       // raw strings, decoded
  std::vector<int> layerOut_;        // raw layer → Drawing::layers index
  std::vector<int> lineTypeOut_;     // raw line type → Drawing::lineTypes index
  std::vector<int> layerLineType_;   // Drawing::layers index → its line type index
  int layer0_ = 0;
};

// The order matters: strings are decoded first, line types come before the layers that name them,
// and both tables stand before an element is built, since emitOne looks its properties up in them.
bool Builder::run(QString* error) {
  Encoding enc = chooseEncoding(raw_);
  texts_.resize(raw_.strings.size());
  auto decode = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) texts_[i] = decodeBytes(raw_.strings[i], enc);
  };
  // texts_ already has its full size and each index writes its own slot, so ranges can be decoded
  // side by side.
  if (threads_) inParallel(texts_.size(), decode);
  else decode(0, texts_.size());

  out_.version = QString::fromLatin1(raw_.acadVer.data(), raw_.acadVer.size());
  out_.codePage = QString::fromLatin1(raw_.codePage.data(), raw_.codePage.size());
  out_.insUnits = raw_.insUnits;
  out_.unitToMm = unitScale(raw_.insUnits);

  // Line types: the table first, then names only referenced.
  const auto& ltNames = raw_.lineTypeNames.names();
  // Entries default to 0, and the names BYLAYER and BYBLOCK keep that, as they aren't line types
  // of their own.
  lineTypeOut_.assign(ltNames.size(), 0);
  for (size_t i = 0; i < ltNames.size(); ++i) {
    QString name = decodeTextEscapes(decodeBytes(ltNames[i], enc));
    QString upper = name.toUpper();
    if (upper == QLatin1String("BYLAYER") || upper == QLatin1String("BYBLOCK")) continue;
    int idx = out_.lineTypeIndex(name);
    if (i < raw_.lineTypes.size()) {
      const RawLineType& t = raw_.lineTypes[i];
      if (t.description >= 0) out_.lineTypes[idx].description = text(t.description);
      out_.lineTypes[idx].pattern = t.pattern;
      for (double& d : out_.lineTypes[idx].pattern) d *= out_.unitToMm;
    }
    lineTypeOut_[i] = idx;
  }

  // Layers: layer 0 always exists, then every name met.
  layer0_ = raw_.layerNames.index("0");
  const auto& lNames = raw_.layerNames.names();
  layerOut_.assign(lNames.size(), 0);
  for (size_t i = 0; i < lNames.size(); ++i) {
    Layer l;
    l.name = decodeTextEscapes(decodeBytes(lNames[i], enc));
    // A layer that was merely referenced has no table entry and keeps the default properties.
    if (i < raw_.layers.size() && raw_.layerInTable[i]) {
      const RawLayer& r = raw_.layers[i];
      l.color.aci = r.aci;
      l.color.rgb = r.rgb;
      if (r.lineType >= 0 && r.lineType < static_cast<int>(lineTypeOut_.size()))
        l.lineType = out_.lineTypes[lineTypeOut_[r.lineType]].name;
      // The file gives hundredths of a millimetre, so 25 becomes 0.25; a negative value becomes
      // -1.
      l.lineWeightMm = r.lineWeight >= 0 ? r.lineWeight / 100.0 : -1;
      l.off = r.off;
      l.frozen = r.frozen;
    }
    out_.layers.push_back(l);
    layerOut_[i] = static_cast<int>(out_.layers.size()) - 1;
  }

  // Refuse block bombs before building anything.
  blockCount_.assign(raw_.blocks.size(), -1);
  // A double, because nested arrays of blocks can multiply beyond the range of an integer.
  double expected = 0;
  for (const StoredEntity& e : raw_.entities) {
    if (e.extra < 0) {  // a plain entity is one element
      expected += 1;
      continue;
    }
    double n = countList(std::vector<StoredEntity>{e}, 0);
    // Tests each entity by itself. Many inserts that exceed the limit together are stopped by push
    // while building.
    if (n > static_cast<double>(kMaxEntities)) {
      if (error)
        *error = QStringLiteral("line %1: the block insert explodes into more than %2 elements").arg(e.line).arg(kMaxEntities);
      return false;
    }
    expected += n;
  }
  // Capped before the conversion, so that a huge count still fits the integer type.
  if (expect_) expect_(static_cast<std::size_t>(std::min(expected, static_cast<double>(kMaxEntities))));

  layerLineType_.resize(out_.layers.size());
  for (size_t i = 0; i < out_.layers.size(); ++i)
    layerLineType_[i] = std::max(0, out_.findLineType(out_.layers[i].lineType));

  Ctx top;
  top.rawLayer = -1;
  // The unit scale is the outermost transform, so it also covers the contents of blocks at any
  // depth.
  Affine m = Affine::scale(out_.unitToMm, out_.unitToMm);
  if (!sink_) out_.entities.reserve(raw_.entities.size());
  bool ok = emitModel(m, top);
  // Copied ahead of the test of `ok`, so a build that stopped early still reports what it skipped.
  for (const auto& [name, count] : raw_.skipped) out_.skipped[QString::fromLatin1(name.data(), name.size())] += count;
  out_.skippedCount += raw_.skippedCount;
  if (!ok) {
    if (error) *error = error_;
    return false;
  }
  return true;
}

// Gives 0 for a block that is undefined, external, nested too deep or already being counted, the
// cases in which emitOne takes nothing from it either. `visiting` is what stops a block that
// contains itself.
double Builder::countBlock(int block, int depth) {
  if (block < 0 || block >= static_cast<int>(raw_.blocks.size())) return 0;
  RawBlock& b = raw_.blocks[block];
  if (!b.defined || b.xref || b.visiting || depth >= kMaxDepth) return 0;
  // -1 means not counted yet. Keeping the result spares counting a block again for each of its
  // inserts.
  if (blockCount_[block] >= 0) return blockCount_[block];
  b.visiting = true;
  double n = countList(b.entities, depth + 1);
  b.visiting = false;
  blockCount_[block] = n;
  return n;
}

double Builder::countList(const std::vector<StoredEntity>& list, int depth) {
  double n = 0;
  for (const StoredEntity& s : list) {
    if (s.extra < 0) {
      n += 1;
      continue;
    }
    const RawEntity& e = raw_.extras[static_cast<size_t>(s.extra)];
    // The cast comes first so that rows times columns is computed as a double. A block of 10 lines
    // inserted in 3 rows and 4 columns counts 120.
    if (e.type == RawType::Insert) n += static_cast<double>(e.rows) * e.cols * countBlock(e.block, depth);
    else if (e.type == RawType::Dimension) n += 1 + countBlock(e.block, depth);
    else n += 1;
    // Far above the limit already, so an exact figure would decide nothing.
    if (n > 1e18) return n;
  }
  return n;
}

bool Builder::emitList(const std::vector<StoredEntity>& list, const Affine& m, const Ctx& ctx, int depth,
                       std::vector<Entity>& out) {
  for (const StoredEntity& s : list)
    if (!emitOne(expand(raw_, s), m, ctx, depth, out)) return false;
  return true;
}

// Short lists, or a single reader thread, take the direct way. Otherwise workers build the plain
// entities in batches while this thread collects the batches in file order and builds the rest
// itself.
bool Builder::emitModel(const Affine& m, const Ctx& ctx) {
  const std::vector<StoredEntity>& list = raw_.entities;
  constexpr std::size_t kBatch = 4096;
  const int threads = readerThreads();
  if (!threads_ || list.size() < 2 * kBatch || threads < 2) return emitList(list, m, ctx, 0, out_.entities);
  // A plain entity (no block, no extrusion, no text) reads only the tables;
  // the rest, and every element's way on, stay here in file order.
  struct Batch {
    std::vector<Entity> out;
    std::vector<std::uint32_t> ends;  // per entity: its elements end here in `out`
  };
  // Rounded up so that the rest gets a batch too: 10000 entities make 3 batches.
  const std::size_t count = (list.size() + kBatch - 1) / kBatch;
  std::vector<Batch> batches(count);
  OrderedWork work(count, 0, std::min(threads - 1, static_cast<int>(count)),
                   [&](std::size_t k, const std::atomic<bool>& stop) {
                     if (stop.load(std::memory_order_relaxed)) return;
                     // A builder for each batch, with its own copies of the index tables, so that
                     // workers don't share changing state.
                     Builder staged(*this, true);
                     Batch& b = batches[k];
                     const std::size_t end = std::min(list.size(), (k + 1) * kBatch);
                     b.out.reserve(end - k * kBatch);
                     b.ends.reserve(end - k * kBatch);
                     for (std::size_t i = k * kBatch; i < end; ++i) {
                       // Entities with extra data are left out here: they may set the `visiting`
                       // flag of a block or add to the skipped counts, which must stay on one
                       // thread.
                       if (list[i].extra < 0) staged.emitOne(expand(raw_, list[i]), m, ctx, 0, b.out);
                       // Recorded for the entities left out too, with the end unchanged, so that
                       // `ends` stays in step with the list.
                       b.ends.push_back(static_cast<std::uint32_t>(b.out.size()));
                     }
                   });
  for (std::size_t k = 0; k < count; ++k) {
    work.wait(k);
    Batch& b = batches[k];
    std::size_t at = 0;
    for (std::size_t i = k * kBatch, j = 0; j < b.ends.size(); ++i, ++j) {
      const StoredEntity& s = list[i];
      // Built at its own place between the plain ones, which keeps the elements in file order.
      if (s.extra >= 0) {
        if (!emitOne(expand(raw_, s), m, ctx, 0, out_.entities)) return false;
        continue;
      }
      // `at` runs on through the batch; an entity that gave no element has the same end as the one
      // before and passes nothing on.
      for (; at < b.ends[j]; ++at)
        if (!push(out_.entities, std::move(b.out[at]), s.line)) return false;
    }
    // Frees the batch as soon as it has been passed on, instead of holding them all until the end.
    b = Batch();
  }
  return true;
}

bool Builder::emitArc(Entity base, Point c, double r, double a0, double a1, bool full, const Affine& m,
                      std::uint32_t line, std::vector<Entity>& out) {
  // A radius that is zero, negative or NaN drops the entity without stopping the build.
  if (!(r > 0)) return true;
  const double n1 = std::hypot(m.a, m.d), n2 = std::hypot(m.b, m.e);
  const double dot = m.a * m.b + m.d * m.e;
  // A circle stays a circle only if both axes are stretched alike and remain perpendicular.
  // scale(2, 2) passes, while scale(2, 1) gives lengths 2 and 1 and goes to emitEllipse.
  const bool similar = std::fabs(n1 - n2) <= 1e-9 * std::max(n1, n2) && std::fabs(dot) <= 1e-9 * n1 * n2;
  if (!similar) {
    // With ratio 1 and the axis along x, the ellipse parameter equals the arc's angle, so
    // converting it to radians is enough.
    return emitEllipse(base, c, {r, 0}, 1.0, full ? 0 : a0 * kDeg, full ? 2 * kPi : a1 * kDeg, m, line, out);
  }
  base.p[0] = m.apply(c);
  base.radius = r * n1;
  if (full) {
    base.kind = EntityKind::Circle;
  } else {
    base.kind = EntityKind::Arc;
    // The direction in which the transform turns the x axis, in degrees.
    double phi = std::atan2(m.d, m.a) / kDeg;
    if (m.det() > 0) {
      base.startAngle = normDeg(a0 + phi);
      base.endAngle = normDeg(a1 + phi);
    } else {
      // Mirroring reverses the sense of rotation, so the ends change places to keep the arc
      // counterclockwise. With scale(-1, 1) phi is 180, and an arc from 0 to 90 becomes one from
      // 90 to 180.
      base.startAngle = normDeg(phi - a1);
      base.endAngle = normDeg(phi - a0);
    }
  }
  return push(out, std::move(base), line);
}

bool Builder::emitEllipse(Entity base, Point c, Point u, double ratio, double t0, double t1, const Affine& m,
                          std::uint32_t line, std::vector<Entity>& out) {
  // The ellipse is c + u cos t + v sin t, where v is u turned by a quarter and scaled by the
  // ratio. An affine transform keeps this form, but the images of u and v need not be
  // perpendicular any more.
  Point v{-u.y * ratio, u.x * ratio};
  Point u2 = m.vec(u), v2 = m.vec(v);
  if (m.det() < 0) {
    // Negating v and the parameter together leaves each point where it is, and the range from -t1
    // to -t0 runs counterclockwise again.
    v2 = {-v2.x, -v2.y};
    double s = -t1;
    t1 = -t0;
    t0 = s;
  }
  double A = u2.x * u2.x + u2.y * u2.y, B = v2.x * v2.x + v2.y * v2.y, C = u2.x * v2.x + u2.y * v2.y;
  // The parameter at which the curve is farthest from its centre, thus the end of the true major
  // axis. For u2 = (1, 0) and v2 = (0, 2) it is a quarter turn, the major axis becomes (0, 2) and
  // the ratio 0.5.
  double ts = 0.5 * std::atan2(2 * C, A - B);
  double cs = std::cos(ts), sn = std::sin(ts);
  Point major{u2.x * cs + v2.x * sn, u2.y * cs + v2.y * sn};
  Point minor{-u2.x * sn + v2.x * cs, -u2.y * sn + v2.y * cs};
  double lm = std::hypot(major.x, major.y), ln = std::hypot(minor.x, minor.y);
  if (!(lm > 1e-12)) return true;
  // Equal ends count as the whole ellipse, just as a difference of one full turn does.
  const bool full = std::fabs(t1 - t0 - 2 * kPi) < 1e-9 || std::fabs(t1 - t0) < 1e-12;
  base.kind = EntityKind::Ellipse;
  base.p[0] = m.apply(c);
  base.p[1] = major;
  // Rounding could push the ratio of a near-circle slightly above 1.
  base.ratio = std::min(1.0, ln / lm);
  // Parameters now count from the new major axis, hence the shift by ts. They stay in radians,
  // unlike the degrees that emitArc stores for arcs.
  base.startAngle = full ? 0 : t0 - ts;
  base.endAngle = full ? 2 * kPi : t1 - ts;
  return push(out, std::move(base), line);
}

// Without bulges the outline stays one polyline with its closed flag. With bulges it is split, in
// order, into open runs of straight segments and separate arcs.
bool Builder::emitPoly(const RawEntity& e, const Entity& base, const Affine& m, std::vector<Entity>& out) {
  const std::uint32_t n = e.vCount;
  if (n == 0 || e.vBegin + n > raw_.vertices.size()) return true;
  const Vertex* v = raw_.vertices.data() + e.vBegin;
  const bool closed = (e.flags & 1) != 0;
  bool anyBulge = false;
  // A closed outline has one more segment, from the last vertex back to the first: 4 vertices make
  // 4 segments, or 3 when open.
  const std::uint32_t segs = closed ? n : n - 1;
  for (std::uint32_t i = 0; i < segs; ++i)
    if (std::fabs(v[i].bulge) > 1e-12) anyBulge = true;
  if (!anyBulge) {
    if (n < 2) return true;
    Entity p = base;
    p.kind = EntityKind::Polyline;
    p.closed = closed;
    p.points.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) p.points.push_back(m.apply({v[i].x, v[i].y}));
    return push(out, std::move(p), e.line);
  }
  Entity run = base;
  run.kind = EntityKind::Polyline;
  auto flush = [&]() -> bool {
    bool ok = true;
    if (run.points.size() >= 2) ok = push(out, std::move(run), e.line);
    // `run` may have been moved from, so it is rebuilt from `base`; a run of fewer than two points
    // is simply dropped.
    run = base;
    run.kind = EntityKind::Polyline;
    return ok;
  };
  for (std::uint32_t i = 0; i < segs; ++i) {
    const Vertex& a = v[i];
    const Vertex& b = v[(i + 1) % n];
    double chord = std::hypot(b.x - a.x, b.y - a.y);
    // A chord of almost no length counts as straight too, because the centre is found by dividing
    // by it.
    if (std::fabs(a.bulge) <= 1e-12 || chord <= 1e-12) {
      if (run.points.empty()) run.points.push_back(m.apply({a.x, a.y}));
      run.points.push_back(m.apply({b.x, b.y}));
      continue;
    }
    if (!flush()) return false;
    const double bl = a.bulge;
    // The bulge is the tangent of a quarter of the arc's angle, and h is the signed distance from
    // the chord's middle to the centre, positive to the left. From (0, 0) to (2, 0) with bulge
    // 0.5, h is 0.75, so the centre is (1, 0.75) and the radius 1.25.
    const double h = chord / 2 * (1 - bl * bl) / (2 * bl);
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
    Point c{mx + nx * h, my + ny * h};
    double r = std::hypot(a.x - c.x, a.y - c.y);
    double sa = std::atan2(a.y - c.y, a.x - c.x) / kDeg;
    double ea = std::atan2(b.y - c.y, b.x - c.x) / kDeg;
    // A negative bulge runs clockwise; with its ends swapped the same arc runs counterclockwise,
    // as emitArc expects.
    if (bl < 0) std::swap(sa, ea);
    if (!emitArc(base, c, r, sa, ea, false, m, e.line, out)) return false;
  }
  return flush();
}

void Builder::flattenLoop(const Loop& loop, const Affine& m, std::vector<Point>& pts) const {
  const Vertex* v = raw_.vertices.data() + loop.vBegin;
  const std::uint32_t n = loop.vCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Vertex& a = v[i];
    pts.push_back(m.apply({a.x, a.y}));
    if (std::fabs(a.bulge) <= 1e-12) continue;
    const Vertex& b = v[(i + 1) % n];
    // Signed like the bulge, so the steps below follow the arc in its own direction.
    double theta = 4 * std::atan(a.bulge);
    double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (chord <= 1e-12) continue;
    double h = chord / 2 * (1 - a.bulge * a.bulge) / (2 * a.bulge);
    double cx = (a.x + b.x) / 2 - (b.y - a.y) / chord * h, cy = (a.y + b.y) / 2 + (b.x - a.x) / chord * h;
    double r = std::hypot(a.x - cx, a.y - cy);
    double s = std::atan2(a.y - cy, a.x - cx);
    // Steps of at most 5 degrees and at least two of them: bulge 0.5 spans about 106.3 degrees and
    // gets 22 steps. The loop adds the points between, as the end point comes with the next
    // vertex.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(theta) / (5 * kDeg))));
    for (int k = 1; k < steps; ++k) {
      double t = s + theta * k / steps;
      pts.push_back(m.apply({cx + r * std::cos(t), cy + r * std::sin(t)}));
    }
  }
  // Repeats the first point to close the ring. A loop of a single vertex thus has two points and
  // fails the test for three in emitOne.
  if (!pts.empty()) pts.push_back(pts.front());
}

void Builder::splinePoints(const RawEntity& e, std::vector<Point>& pts) const {
  const Vertex* cp = raw_.vertices.data() + e.vBegin;
  const int n = static_cast<int>(e.vCount);
  // Without knots there is no curve to evaluate, and the points are joined as they are.
  if (e.knotCount == 0) {
    for (int i = 0; i < n; ++i) pts.push_back({cp[i].x, cp[i].y});
    return;
  }
  const int p = e.degree;
  if (n <= p || p < 1) {  // too few control points for the degree: the polygon stands
    for (int i = 0; i < n; ++i) pts.push_back({cp[i].x, cp[i].y});
    return;
  }
  const double* U = raw_.numbers.data() + e.knotBegin;
  // The curve is defined between these two knots only; the knots outside them just shape its ends.
  const double lo = U[p], hi = U[n];
  if (!(hi > lo)) {
    for (int i = 0; i < n; ++i) pts.push_back({cp[i].x, cp[i].y});
    return;
  }
  // Eight samples for each span, within 16 and 4000: a cubic with 10 control points has 7 spans,
  // so 56 steps and 57 points.
  const int samples = std::min(4000, std::max(16, (n - p) * 8));
  double dx[12], dy[12], dw[12];
  for (int s = 0; s <= samples; ++s) {
    double t = lo + (hi - lo) * s / samples;
    int k = p;
    while (k < n - 1 && t >= U[k + 1]) ++k;
    // de Boor on homogeneous coordinates (weights in 'bulge').
    for (int j = 0; j <= p; ++j) {
      const Vertex& q = cp[k - p + j];
      // A weight that is zero or negative is taken as 1.
      double w = q.bulge > 0 ? q.bulge : 1;
      dx[j] = q.x * w;
      dy[j] = q.y * w;
      dw[j] = w;
    }
    for (int r = 1; r <= p; ++r) {
      // Runs downwards because each entry needs its lower neighbour from the previous round, which
      // an upward loop would already have overwritten.
      for (int j = p; j >= r; --j) {
        int i = k - p + j;
        double den = U[i + p - r + 1] - U[i];
        // Repeated knots make the interval empty; alpha 0 then avoids a division by zero.
        double alpha = den > 0 ? (t - U[i]) / den : 0;
        dx[j] = (1 - alpha) * dx[j - 1] + alpha * dx[j];
        dy[j] = (1 - alpha) * dy[j - 1] + alpha * dy[j];
        dw[j] = (1 - alpha) * dw[j - 1] + alpha * dw[j];
      }
    }
    double w = dw[p] != 0 ? dw[p] : 1;
    pts.push_back({dx[p] / w, dy[p] / w});
  }
}

bool Builder::emitOne(const RawEntity& e, const Affine& parent, const Ctx& ctx, int depth, std::vector<Entity>& out) {
  // Properties.
  int rawLayer = e.layer;
  // Contents of a block on layer 0 take the layer of the insert. Since `rawLayer` is handed on to
  // the children below, this carries through nested blocks.
  if (ctx.rawLayer >= 0 && rawLayer == layer0_) rawLayer = ctx.rawLayer;
  const int layerIdx = rawLayer >= 0 && rawLayer < static_cast<int>(layerOut_.size()) ? layerOut_[rawLayer] : 0;
  const Layer& layer = out_.layers[layerIdx];
  Entity base;
  base.layer = layerIdx;
  if (e.rgb >= 0) {
    base.color.rgb = e.rgb;
    // A true colour also needs an index: the one from the file if it is between 1 and 255, else
    // one derived from the RGB value.
    base.color.aci = (e.aci >= 1 && e.aci <= 255) ? e.aci : io::rgbToAci(static_cast<std::uint32_t>(e.rgb));
  } else if (e.aci == 256) {
    // 256 means by layer and 0, below, by block; other values are plain colour indices.
    base.color = layer.color;
  } else if (e.aci == 0) {
    base.color = ctx.color;
  } else {
    base.color.aci = e.aci;
  }
  if (e.lineType == kByLayer) base.lineType = layerLineType_[layerIdx];
  else if (e.lineType == kByBlock) base.lineType = ctx.lineType;
  else if (e.lineType >= 0 && e.lineType < static_cast<int>(lineTypeOut_.size())) base.lineType = lineTypeOut_[e.lineType];
  // -1 means by layer and -2 by block; values from 0 up are hundredths of a millimetre.
  if (e.lineWeight == -1) base.lineWeightMm = layer.lineWeightMm;
  else if (e.lineWeight == -2) base.lineWeightMm = ctx.lineWeightMm;
  else if (e.lineWeight >= 0) base.lineWeightMm = e.lineWeight / 100.0;

  const bool hasOcs = !(e.ex == 0 && e.ey == 0 && e.ez == 1);
  // The object system acts first and the parent transform after it. Types given in world
  // coordinates use `parent` directly.
  const Affine m = hasOcs ? parent * ocs(e.ex, e.ey, e.ez) : parent;

  switch (e.type) {
    case RawType::Line: {
      base.kind = EntityKind::Line;
      base.p[0] = parent.apply(e.p[0]);  // LINE points are in world coordinates
      base.p[1] = parent.apply(e.p[1]);
      return push(out, std::move(base), e.line);
    }
    case RawType::Point: {
      base.kind = EntityKind::Point;
      base.p[0] = parent.apply(e.p[0]);
      return push(out, std::move(base), e.line);
    }
    case RawType::Circle:
      return emitArc(base, e.p[0], e.r, 0, 360, true, m, e.line, out);
    case RawType::Arc:
      return emitArc(base, e.p[0], e.r, e.a0, e.a1, false, m, e.line, out);
    case RawType::Ellipse: {
      // A ratio above 1 names the minor axis as the major one: emitEllipse
      // finds the true axes either way.
      if (!(e.ratio > 0 && e.ratio < 1e9)) return true;
      return emitEllipse(base, e.p[0], e.p[1], e.ratio, e.a0, e.a1, parent, e.line, out);
    }
    case RawType::Poly:
      return emitPoly(e, base, m, out);
    case RawType::Solid:
    case RawType::Face: {
      const Affine& sm = e.type == RawType::Solid ? m : parent;
      if (e.type == RawType::Solid) {
        base.kind = EntityKind::Solid;
        // SOLID corners run 1, 2, 4, 3 around the outline.
        base.p[0] = sm.apply(e.p[0]);
        base.p[1] = sm.apply(e.p[1]);
        base.p[2] = sm.apply(e.p[3]);
        base.p[3] = sm.apply(e.p[2]);
        return push(out, std::move(base), e.line);
      }
      base.kind = EntityKind::Polyline;
      base.closed = true;
      for (int i = 0; i < 4; ++i) {
        Point q = sm.apply(e.p[i]);
        // A triangle is stored with its last corner repeated, and the repeat would add an edge
        // without length.
        if (i == 3 && std::hypot(q.x - base.points.back().x, q.y - base.points.back().y) < 1e-12) break;
        base.points.push_back(q);
      }
      return push(out, std::move(base), e.line);
    }
    case RawType::Text:
    case RawType::MText: {
      base.kind = EntityKind::Text;
      QString t = text(e.text);
      base.text = e.type == RawType::MText ? stripMText(t) : decodeTextEscapes(t);
      double rot = e.rot;
      const Affine& tm = e.type == RawType::MText ? parent : m;
      if (e.type == RawType::MText) {
        // A direction vector, when present and not zero, takes precedence over the angle.
        if (e.hasP1 && (e.p[1].x != 0 || e.p[1].y != 0)) rot = std::atan2(e.p[1].y, e.p[1].x) / kDeg;
        // Attachment points run in rows of three from the top left: 1 gives hAlign 0 and vAlign 3,
        // 5 gives 1 and 2, 9 gives 2 and 1.
        int att = std::clamp(e.halign, 1, 9);
        base.hAlign = (att - 1) % 3;
        base.vAlign = 3 - (att - 1) / 3;
        base.p[0] = tm.apply(e.p[0]);
        base.p[1] = base.p[0];
      } else {
        base.hAlign = e.halign;
        base.vAlign = e.valign;
        base.p[0] = tm.apply(e.p[0]);
        // The second point counts only for text that isn't aligned in the default way; otherwise
        // the first one fills both places.
        base.p[1] = (e.hasP1 && (e.halign != 0 || e.valign != 0)) ? tm.apply(e.p[1]) : base.p[0];
      }
      // Sending both the writing direction and the upward direction through the transform shows
      // how it turns and stretches the text. Under scale(2, 1) level text keeps its height and
      // doubles its width factor.
      Point dir = tm.vec({std::cos(rot * kDeg), std::sin(rot * kDeg)});
      Point up = tm.vec({-std::sin(rot * kDeg), std::cos(rot * kDeg)});
      double ld = std::hypot(dir.x, dir.y), lu = std::hypot(up.x, up.y);
      base.rotation = normDeg(std::atan2(dir.y, dir.x) / kDeg);
      base.height = e.height * lu;
      base.widthFactor = (e.wfac > 0 ? e.wfac : 1) * (lu > 0 ? ld / lu : 1);
      return push(out, std::move(base), e.line);
    }
    case RawType::Hatch: {
      base.kind = EntityKind::Hatch;
      base.text = text(e.text);
      for (std::uint32_t i = 0; i < e.loopCount && e.loopBegin + i < raw_.loops.size(); ++i) {
        std::vector<Point> pts;
        flattenLoop(raw_.loops[e.loopBegin + i], m, pts);
        if (pts.size() >= 3) base.loops.push_back(std::move(pts));
      }
      if (base.loops.empty()) return true;
      return push(out, std::move(base), e.line);
    }
    case RawType::Spline: {
      base.kind = EntityKind::Polyline;
      std::vector<Point> pts;
      splinePoints(e, pts);
      // Spline points are in world coordinates, so the extrusion direction plays no part.
      for (Point& q : pts) q = parent.apply(q);
      base.points = std::move(pts);
      base.closed = false;
      if (base.points.size() < 2) return true;
      return push(out, std::move(base), e.line);
    }
    case RawType::Insert:
    case RawType::Dimension: {
      const bool isInsert = e.type == RawType::Insert;
      const RawBlock* blk = (e.block >= 0 && e.block < static_cast<int>(raw_.blocks.size()) &&
                             raw_.blocks[e.block].defined)
                                ? &raw_.blocks[e.block]
                                : nullptr;
      Ctx child;
      child.rawLayer = rawLayer;
      child.color = base.color;
      child.lineType = base.lineType;
      child.lineWeightMm = base.lineWeightMm;
      if (!isInsert) {
        const int kind = e.dimType & 7;
        std::vector<Entity> parts;
        if (blk && !blk->xref && !blk->visiting && depth < kMaxDepth) {
          auto& b = raw_.blocks[e.block];
          b.visiting = true;
          // Moves the block's base point to the origin before the parent transform. There is no
          // insertion point to add, as there is for an insert.
          bool ok = emitList(b.entities, parent * Affine::translate(-b.base.x, -b.base.y), child, depth + 1, parts);
          b.visiting = false;
          if (!ok) return false;
        }
        // Kinds other than 0 and 1 aren't kept as dimensions: the elements of their block go on as
        // ordinary ones.
        if (kind != 0 && kind != 1) {
          for (Entity& p : parts)
            if (!push(out, std::move(p), e.line)) return false;
          return true;
        }
        base.kind = EntityKind::Dimension;
        for (int i = 0; i < 4; ++i) base.p[i] = parent.apply(e.p[i]);
        base.dimType = kind;
        base.rotation = e.rot;
        double meas = e.measurement;
        // The determinant scales areas, so its root scales lengths: a parent that doubles both
        // axes has determinant 4 and gives 2.
        const double scale = std::sqrt(std::fabs(parent.det()));
        // No usable measurement in the file, so it is taken from the two points. Between (0, 0)
        // and (3, 4) kind 1 measures 5, and kind 0 with rotation 0 measures 3 along its direction.
        if (!(meas > 0)) {
          Point a = e.p[2], b = e.p[3];
          if (kind == 1) {
            meas = std::hypot(b.x - a.x, b.y - a.y);
          } else {
            double cs = std::cos(e.rot * kDeg), sn = std::sin(e.rot * kDeg);
            meas = std::fabs((b.x - a.x) * cs + (b.y - a.y) * sn);
          }
          meas *= scale;
        } else {
          meas *= scale;
        }
        base.measurement = meas;
        QString t = decodeTextEscapes(stripMText(text(e.text)));
        // The mark <> stands for the measured value: W=<> with 1200 becomes W=1200, and an empty
        // text shows the value alone.
        if (t.isEmpty() || t == QLatin1String("<>")) t = formatMeasure(meas);
        else t.replace(QLatin1String("<>"), formatMeasure(meas));
        if (t == QLatin1String(" ")) t.clear();  // a blank suppresses the text
        base.text = t;
        base.parts = std::move(parts);
        return push(out, std::move(base), e.line);
      }
      if (!blk || blk->xref) {
        skip("INSERT (block not defined)");
        return true;
      }
      if (blk->visiting || depth >= kMaxDepth) {
        skip("INSERT (block inserts itself)");
        return true;
      }
      // A zero scale would flatten the contents to a line or a point, so nothing is built.
      if (e.sx == 0 || e.sy == 0) return true;
      auto& b = raw_.blocks[e.block];
      // Stays set until every cell is built, so that an insert of this block met inside itself is
      // skipped. It is cleared on failure as well, since the loops end without returning.
      b.visiting = true;
      const Affine place = m * Affine::translate(e.p[0].x, e.p[0].y) * Affine::rotate(e.rot);
      const Affine local = Affine::scale(e.sx, e.sy) * Affine::translate(-b.base.x, -b.base.y);
      bool ok = true;
      for (int row = 0; row < e.rows && ok; ++row) {
        for (int col = 0; col < e.cols && ok; ++col) {
          // Read from the right: base point to the origin, scale, shift to the cell, rotate, move
          // to the insertion point. The shift lies outside the scale, so with a column spacing of
          // 10 and sx 2 the second column is 10 away, not 20.
          const Affine cell = place * Affine::translate(col * e.colsp, row * e.rowsp) * local;
          ok = emitList(b.entities, cell, child, depth + 1, out);
        }
      }
      b.visiting = false;
      return ok;
    }
  }
  return true;
}

}  // namespace

// `raw` can't be const, because the build sets the `visiting` flags of its blocks and its skipped
// counts. With a sink the finished model elements go there one by one and out.entities isn't
// filled; the tables of `out` are complete before the first call.
bool buildDrawing(RawFile& raw, Drawing& out, QString* error, const std::function<void(const Drawing&, Entity&&)>& sink,
                  const std::function<void(std::size_t)>& expect, bool threads) {
  Builder b(raw, out, sink, expect, threads);
  return b.run(error);
}

}  // namespace qdmx::cad::dxf::detail
