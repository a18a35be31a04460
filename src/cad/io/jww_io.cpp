/*
 * Converts JWW/JWC drawings into document records and back, with jww::Drawing as the form in
 * between. Loading surveys the read drawing once, decides where its layers land, explodes block
 * inserts into flat records at full size, commits them, and only then names layers and stores the
 * group scales. Saving turns part definitions into blocks first, then divides each record by its
 * layer group's scale and hands the result to the writer the file extension picks. Two document
 * properties link separate calls: the import layer map, set before a load, and the group scales,
 * left by a load for a later save.
 */
#include "cad/io/jww_io.h"

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"
#include "cad/document/element.h"
#include "cad/document/element_shape.h"
#include "cad/document/large_arrays.h"
#include "cad/io/io_common.h"
#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"
#include "platform/safe_write.h"

#include <QHash>
#include <QVariant>

#include <cmath>
#include <numbers>
#include <unordered_map>

namespace qdmx::cad {

namespace {

// Holds a QList<int> where entry n is the document layer for file layer n. Whether the property is
// valid at all matters as much as its content: LoadJwcFile places layers by name only while it is
// not set.
constexpr const char* kImportMapProperty = "qdmx.jwcImportLayer";
// The scale of each layer group a JWW/JWC file came with (16 denominators,
// 0 where none is known), so that writing it again keeps them.
constexpr const char* kGroupScaleProperty = "qdmx.jwwGroupScales";
constexpr double kPi = std::numbers::pi;
// Multiplying by this turns radians into degrees, dividing turns degrees into radians. Arc angles,
// tilts and block rotations are radians in the file drawing and degrees in the document, so each
// crossing needs one or the other.
constexpr double kDeg = 180.0 / kPi;
// Elements that exploding blocks may make at most; a file that asks for more
// is refused rather than filling memory.
constexpr size_t kMaxExploded = 4'000'000;
// The SXF user colours the writer gives palette entries: pen 117 + index.
constexpr int kPalettePenBase = 117;

// Brings an angle in degrees into one turn. std::fmod keeps the sign of its input, so negative
// results need the extra turn: -30 gives 330, while 750 gives 30.
double normDeg(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// The palette entry nearest a COLORREF, never the background.
int nearestVisible(std::uint32_t colorref, const std::array<uint32_t, kPaletteSize>& pal) {
  // A COLORREF has blue in the high byte of its 24 bits and the palette has red there, so the
  // bytes are swapped before comparing. The mask drops whatever sits above those 24 bits.
  return io::nearestPaletteIndex(io::bgrToRgb(colorref & 0xFFFFFF), pal);
}

// Jw_cad line types onto the document's table (solid, dashed, dotted,
// dash-dot, dash-dot-dot, long dash, fine dash, fine dot).
int lineTypeFromJw(int penStyle) {
  // Several file styles share one document type, so the way back is not exact: style 6 becomes
  // type 3, which lineTypeToJw writes as 5. Styles not listed come in as solid.
  switch (penStyle) {
    case 2: return 1;
    case 3: return 6;
    case 4: return 2;
    case 5:
    case 6: return 3;
    case 7:
    case 8: return 4;
    case 9: return 7;
    case 16:
    case 17:
    case 18:
    case 19: return 5;
    default: return 0;
  }
}
int lineTypeToJw(int lineType) {
  // The entry for each type must be a style that lineTypeFromJw maps back to the same type, or a
  // drawing would change its line types with each save and load. For example type 6 gives 3, and 3
  // gives 6 again. Types outside the table are written as solid.
  static constexpr int k[8] = {1, 2, 4, 5, 7, 16, 3, 9};
  return (lineType >= 0 && lineType < 8) ? k[lineType] : 1;
}

// Gives the transform that applies t first and m second, so the order of the arguments matters.
// With m scaling by 100 and t moving by (2, 3), the result moves by (200, 300). The rotation in
// degrees is carried beside the matrix and simply added up.
Affine compose(const Affine& m, const Affine& t) {
  Affine r;
  r.a = m.a * t.a + m.b * t.c;
  r.b = m.a * t.b + m.b * t.d;
  r.c = m.c * t.a + m.d * t.c;
  r.d = m.c * t.b + m.d * t.d;
  r.tx = m.a * t.tx + m.b * t.ty + m.tx;
  r.ty = m.c * t.tx + m.d * t.ty + m.ty;
  r.rotation = m.rotation + t.rotation;
  return r;
}

Affine uniform(double s) {
  Affine m;
  m.a = m.d = s;
  return m;
}

// An empty result means either that no map is set or that an empty one is. A caller that must tell
// these apart has to test the property itself, as LoadJwcFile does.
std::vector<int> importMap(const CadDocument& doc) {
  std::vector<int> map;
  const QVariant v = doc.property(kImportMapProperty);
  if (!v.isValid()) return map;
  const QList<int> l = v.value<QList<int>>();
  map.assign(l.begin(), l.end());
  return map;
}

// ---- file drawing -> document records ----------------------------------------

// What the figures make and which layers they use, found in one walk: the
// figures are many and large, and every walk over them costs its time.
struct Survey {
  // Used as the capacity to reserve, and capped at kMaxExploded so that nested blocks cannot
  // overflow the sum or ask for absurd memory.
  size_t records = 0;                          // at most, blocks exploded
  std::array<bool, kLayerCount> used{};        // by a figure, in a block too
  std::array<size_t, kLayerCount> first;       // the first figure on each layer (SIZE_MAX none)
  Survey() { first.fill(SIZE_MAX); }
};

// Turns a file drawing into records. The layer map has to be set before run, and survey can be
// called earlier because it reads file layers only. The drawing, the output list and the stats are
// held by reference, so they must outlive the importer.
class Importer {
public:
  Importer(const jww::Drawing& d, const CadDocument& doc, std::vector<ElementRecord>& out,
           jww::ImportStats& stats)
      : d_(d), pal_(doc.palette()), out_(out), stats_(stats) {
    // -1 marks a pen whose palette entry has not been looked up yet; see color().
    penIndex_.fill(-1);
    // emplace keeps an existing entry, so when two blocks share a number, inserts get the first
    // one.
    for (size_t i = 0; i < d.blocks.size(); ++i) blocks_.emplace(d.blocks[i].number, i);
  }

  // Counts the top-level figures with their blocks exploded, and notes the layers in use. The memo
  // is shared by the whole walk, so a block inserted a thousand times is counted once and its
  // total reused.
  Survey survey() const {
    Survey sv;
    std::vector<size_t> memo(d_.blocks.size(), kUncounted);
    for (size_t i = 0; i < d_.entities.size(); ++i) {
      const jww::Entity& e = d_.entities[i];
      const auto n = static_cast<size_t>(e.attr.layerNo());
      sv.used[n] = true;
      // The index serves as file order: keepGroupScales compares these to find which figure came
      // first among several layers.
      sv.first[n] = std::min(sv.first[n], i);
      sv.records = std::min(kMaxExploded, sv.records + countOf(e, memo, 0));
    }
    // Layers used inside block definitions count as used even if no insert refers to the block.
    // They do not touch first, which knows top-level figures only.
    for (const auto& b : d_.blocks)
      for (const auto& e : b.entities) sv.used[static_cast<size_t>(e.attr.layerNo())] = true;
    return sv;
  }

  // Where each file layer lands (by its number; beyond the map on itself).
  void setLayerMap(std::vector<int> map) { map_ = std::move(map); }

  bool run(const Survey& sv, QString* error) {
    // room for what the inserts explode to, so that the records are never moved
    reserveLarge(out_, sv.records);
    for (const auto& e : d_.entities) {
      // File coordinates are paper millimetres, so multiplying by the group's scale gives real
      // size: 50 on paper in a 1/100 group becomes 5000. Figures inside a block take the scale of
      // the insert's group, since the matrix is passed down and not chosen again.
      const Affine m = uniform(d_.scaleOf(e.attr.group));
      if (!entity(e, m, 0, error)) return false;
    }
    return true;
  }

private:
  static constexpr size_t kUncounted = SIZE_MAX;

  // The records an entity makes at most (a block counts what it holds);
  // nesting past the limit or back into itself counts nothing.
  size_t countOf(const jww::Entity& e, std::vector<size_t>& memo, int depth) const {
    // Non-block entities count as one record even if the import later skips them, as it does
    // temporary points and control texts. The reserve may therefore be larger than needed.
    if (e.kind != jww::Kind::Block) return 1;
    const auto it = blocks_.find(e.blockNo);
    if (it == blocks_.end() || depth >= jww::kMaxBlockDepth) return 0;
    size_t& n = memo[it->second];
    if (n != kUncounted) return n;
    // Written before the recursion, so that a block met again while it is still being counted
    // finds 0 and the walk ends. The true sum replaces it below. A block holding 3 lines and two
    // inserts of a 5-line block ends at 13.
    n = 0;  // a block inside itself
    size_t sum = 0;
    for (const auto& inner : d_.blocks[it->second].entities)
      sum = std::min(kMaxExploded, sum + countOf(inner, memo, depth + 1));
    n = sum;
    return n;
  }

  // Finds the palette index for a file pen and caches it, since the nearest-colour search would
  // otherwise run for each figure. Pens outside the table are treated as pen 2, which also keeps
  // the cache index in range.
  int color(int pen) {
    if (pen < 0 || pen >= jww::kPenTableSize) pen = 2;
    int& c = penIndex_[static_cast<size_t>(pen)];
    if (c < 0) c = nearestVisible(d_.penRgb(pen), pal_);
    return c;
  }

  int layerOf(const jww::Attr& a) const {
    const int n = a.layerNo();
    // The map may be shorter than the number of layers; file layers past its end keep their own
    // number.
    if (static_cast<size_t>(n) < map_.size()) return map_[static_cast<size_t>(n)];
    return n;
  }

  // A new record at the end of the list, built where it stays.
  ElementRecord& header(const jww::Attr& a) {
    // Callers fill the geometry through the returned reference and then transform it in place with
    // push. Appending another record before that is done could invalidate the reference if the
    // list had to grow.
    ElementRecord& rec = out_.emplace_back();
    rec.layer = layerOf(a);
    rec.color = color(a.penColor);
    rec.lineType = lineTypeFromJw(a.penStyle);
    // Widths are taken over only when maxDrawWidth is negative. They are ten times the document's,
    // rounded to nearest and held to 20: 13 gives 1, 25 gives 3, 4 gives 0. Exporter::attr
    // multiplies by 10 again.
    rec.lineWidth = (d_.maxDrawWidth < 0 && a.penWidth > 0) ? std::min(20, (a.penWidth + 5) / 10) : 0;
    return rec;
  }

  // Must come after the geometry is set, because it transforms what the record holds at that
  // moment.
  void push(ElementRecord& rec, const Affine& m) { transformRecord(rec, m); }

  static Pt pt(const jww::Point& p) { return {p.x, p.y}; }

  // Picks one of four shapes: circle or arc when the flatness is 1 within 1e-9, ellipse or
  // elliptic arc otherwise, each by whether the sweep is a full turn. The record is built in paper
  // units and scaled at the end.
  void arc(const jww::Entity& e, const Affine& m) {
    ElementRecord& rec = header(e.attr);
    const bool full = e.fullCircle || std::abs(e.arcAngle) >= 2 * kPi - 1e-12;
    double sa = e.startAngle, sweep = e.arcAngle;
    // A clockwise arc becomes the same curve run the other way, since the document's arcs go from
    // start to a larger end angle. A start of 90 degrees with a sweep of -30 becomes a start of 60
    // with a sweep of 30.
    if (sweep < 0) {
      sa += sweep;
      sweep = -sweep;
    }
    const double r = std::abs(e.radius);
    if (std::abs(e.flatness - 1.0) < 1e-9) {
      if (full) {
        rec.geom = CircleGeom{e.p[0].x, e.p[0].y, r};
      } else {
        // On a round arc a tilt only shifts the start, so it is folded in here, whereas elliptic
        // arcs keep it as a separate angle. Only the start is brought into one turn; the end may
        // pass 360, as in 350 to 380 for a sweep of 30.
        const double s = normDeg((sa + e.tilt) * kDeg);
        rec.geom = ArcGeom{e.p[0].x, e.p[0].y, r, s, s + sweep * kDeg};
      }
    } else {
      const double ry = r * std::abs(e.flatness);
      if (full) {
        rec.geom = EllipseGeom{e.p[0].x, e.p[0].y, r, ry, e.tilt * kDeg};
      } else {
        const double s = normDeg(sa * kDeg);
        rec.geom = EllipseArcGeom{e.p[0].x, e.p[0].y, r, ry, e.tilt * kDeg, s, s + sweep * kDeg};
      }
    }
    push(rec, m);
  }

  // Builds the text with a single point, so it has no leader. Exporter::add reads a string with
  // two or more points as one with a leader.
  StringGeom text(const jww::Entity& t) {
    StringGeom s;
    s.pts = {pt(t.p[0])};
    s.text = t.text;
    s.attr.font = t.font;
    s.attr.height = t.sizeY;
    s.attr.width = t.sizeX;
    s.attr.angle = t.angleDeg;
    s.attr.position = 0;  // the start point is the lower left of the text
    s.attr.frameColor = color(t.attr.penColor);
    s.attr.arrowColor = s.attr.frameColor;
    return s;
  }

  static bool isControlText(const jww::Entity& t) {
    // "^@" texts place images and the like; settings sit at (0, -1000).
    return t.text.startsWith(QLatin1String("^@")) || (t.p[0].x == 0 && t.p[0].y == -1000);
  }

  // Reads the parts by position: 0 is the dimension line, 1 the value text, 6 and 7 the measured
  // points. Exporter::dimension writes them in this same order, so the two must change together.
  // With fewer than two parts no record is made.
  void dimension(const jww::Entity& e, const Affine& m) {
    if (e.parts.size() < 2) return;
    const jww::Entity& line = e.parts[0];
    const jww::Entity& value = e.parts[1];
    ElementRecord& rec = header(line.attr);
    // The colour and line type come from the line part, but the layer is that of the dimension as
    // a whole.
    rec.layer = layerOf(e.attr);
    DimensionGeom g;
    g.ptsB = {pt(line.p[0]), pt(line.p[1])};
    g.kind = dimensionKindOf(g.ptsB[0], g.ptsB[1]);
    // The measured points are present only in the SXF form with at least 8 parts. Without them
    // both point pairs are the ends of the dimension line.
    if (e.sxfMode != 0 && e.parts.size() >= 8)
      g.ptsA = {pt(e.parts[6].p[0]), pt(e.parts[7].p[0])};
    else
      g.ptsA = g.ptsB;
    g.text = value.text;
    g.textWidth = value.sizeX;
    g.textHeight = value.sizeY;
    g.textColor = color(value.attr.penColor);
    g.slineColor = rec.color;
    g.arrowColor = rec.color;
    rec.geom = std::move(g);
    push(rec, m);
  }

  // Makes a filled polygon from a solid. A pen style of 101 or more means a round shape given by
  // centre, radius and angles; below that the four points are corners.
  void solid(const jww::Entity& e, const Affine& m) {
    ElementRecord& rec = header(e.attr);
    rec.lineType = 0;
    PaintGeom g;
    // Only the custom pen carries its own colour in the entity; other pens take theirs from the
    // drawing's pen table. The value is kept as plain 24 bits and not matched to the palette.
    g.rgb = (e.attr.penColor == jww::kCustomSolidPen ? e.rgb : d_.penRgb(e.attr.penColor)) & 0xFFFFFF;
    auto loopOf = [](const std::vector<Pt>& pts) {
      Loop loop;
      for (size_t i = 0; i < pts.size(); ++i) {
        Edge ed;
        // The modulo joins the last point to the first, so the point lists must not repeat their
        // start at the end.
        const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
        ed.line = {a.x, a.y, b.x, b.y};
        loop.push_back(ed);
      }
      return loop;
    };
    if (e.attr.penStyle >= 101) {
      // Circle solids: sectors, segments, whole ellipses and rings, as polygons.
      const Pt c = pt(e.p[0]);
      const double r = std::abs(e.radius), f = e.flatness == 0 ? 1 : std::abs(e.flatness);
      const double ct = std::cos(e.tilt), st = std::sin(e.tilt);
      // An arc angle of 0 also counts as a full turn here, unlike in arc().
      const bool full = std::abs(e.arcAngle) >= 2 * kPi - 1e-12 || e.arcAngle == 0 || (e.attr.penStyle == 101 && e.solidKind == 100);
      auto ring = [&](double rad) {
        std::vector<Pt> pts;
        const int n = 72;
        const double sweep = full ? 2 * kPi : e.arcAngle;
        // A full turn gives 72 points, since the 73rd would repeat the first. A partial one needs
        // all 73, because its last point is the true end of the arc. Points are squeezed by the
        // flatness first, then tilted, then moved to the centre.
        for (int i = 0; i <= n; ++i) {
          if (full && i == n) break;
          const double t = e.startAngle + sweep * i / n;
          const double x = rad * std::cos(t), y = rad * f * std::sin(t);
          pts.push_back({c.x + x * ct - y * st, c.y + x * st + y * ct});
        }
        return pts;
      };
      std::vector<Pt> outer = ring(r);
      // With the centre added the outline closes through it and makes a sector. Without it the
      // closing edge is the chord, which makes a segment.
      if (e.attr.penStyle == 101 && !full && e.solidKind == 0) outer.push_back(c);  // sector
      if (outer.size() >= 3) g.loops.push_back(loopOf(outer));
      // For these styles solidKind is used as the inner radius. It has to lie strictly between 0
      // and the outer radius, or the shape stays a filled disc.
      if ((e.attr.penStyle == 105 || e.attr.penStyle == 106) && full && e.solidKind > 0 && e.solidKind < r) {
        const std::vector<Pt> inner = ring(e.solidKind);
        if (inner.size() >= 3) g.loops.push_back(loopOf(inner));
      }
    } else {
      std::vector<Pt> pts;
      for (const auto& p : e.p) {
        const Pt q = pt(p);
        // Triangles come as four corners with one repeated, so neighbours that are equal are
        // dropped, and then any end point equal to the first. Corners A, B, C, C become A, B, C;
        // fewer than three distinct corners leave no loop.
        if (pts.empty() || q.x != pts.back().x || q.y != pts.back().y) pts.push_back(q);
      }
      while (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
      if (pts.size() >= 3) g.loops.push_back(loopOf(pts));
    }
    // header() has already appended the record, so a shape without an outline has to take it back.
    // This works because nothing else was appended since, and rec must not be used afterwards.
    if (g.loops.empty()) {
      out_.pop_back();
      return;
    }
    rec.geom = std::move(g);
    push(rec, m);
  }

  // Explodes one insert by importing the block's entities under a combined transform. A number
  // without a definition is counted and skipped and the import goes on, while nesting too deep
  // fails it. A block that contains itself also ends at that depth limit.
  bool block(const jww::Entity& e, const Affine& m, int depth, QString* error) {
    const auto it = blocks_.find(e.blockNo);
    if (it == blocks_.end()) {
      ++stats_.missingBlocks;
      return true;
    }
    if (depth >= jww::kMaxBlockDepth) {
      if (error) *error = QStringLiteral("block inserts nest deeper than %1 levels (block %2)").arg(jww::kMaxBlockDepth).arg(e.blockNo);
      return false;
    }
    const double c = std::cos(e.rotation), s = std::sin(e.rotation);
    Affine t;
    // Scale first, then rotation, then the move to the insert point. With scaleX 2 and a rotation
    // of 90 degrees, the block point (1, 0) lands 2 above the insert point.
    t.a = c * e.scaleX;
    t.b = -s * e.scaleY;
    t.c = s * e.scaleX;
    t.d = c * e.scaleY;
    t.tx = e.p[0].x;
    t.ty = e.p[0].y;
    t.rotation = e.rotation * kDeg;
    // The insert's own transform acts first and the surrounding one after it, so a nested insert's
    // position is scaled and turned by its parents too.
    const Affine mt = compose(m, t);
    for (const auto& inner : d_.blocks[it->second].entities)
      if (!entity(inner, mt, depth + 1, error)) return false;
    return true;
  }

  // Handles one entity at any depth and recurses through block(). False means the whole import is
  // given up, and the callers pass it straight up; entities that are merely skipped return true.
  bool entity(const jww::Entity& e, const Affine& m, int depth, QString* error) {
    // Two limits are needed: the first bounds memory, the second bounds time where nested inserts
    // multiply but yield no records. The test runs before the entity is handled, so the list can
    // reach exactly 4,000,000 records and the next entity fails.
    if (out_.size() >= kMaxExploded || ++visited_ > 2 * kMaxExploded) {
      if (error) *error = QStringLiteral("the drawing explodes to more than %1 elements").arg(kMaxExploded);
      return false;
    }
    switch (e.kind) {
      case jww::Kind::Line: {
        ElementRecord& rec = header(e.attr);
        rec.geom = LineGeom{e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y};
        push(rec, m);
        break;
      }
      case jww::Kind::Arc:
        arc(e, m);
        break;
      case jww::Kind::Point: {
        if (e.temporary) {
          ++stats_.temporaryPoints;
          break;
        }
        ElementRecord& rec = header(e.attr);
        rec.lineType = 0;
        rec.geom = PointGeom{e.p[0].x, e.p[0].y};
        push(rec, m);
        break;
      }
      case jww::Kind::Text: {
        // Empty texts are skipped as well and go into the same count as the control texts.
        if (isControlText(e) || e.text.isEmpty()) {
          ++stats_.controlTexts;
          break;
        }
        ElementRecord& rec = header(e.attr);
        rec.lineType = 0;
        rec.lineWidth = 0;  // a text's width field holds dimension flags
        rec.geom = text(e);
        push(rec, m);
        break;
      }
      case jww::Kind::Dimension:
        dimension(e, m);
        break;
      case jww::Kind::Solid:
        solid(e, m);
        break;
      case jww::Kind::Block:
        return block(e, m, depth, error);
    }
    return true;
  }

  const jww::Drawing& d_;
  const std::array<uint32_t, kPaletteSize>& pal_;
  std::vector<ElementRecord>& out_;
  jww::ImportStats& stats_;
  std::vector<int> map_;
  // Palette index by pen number, filled on demand by color().
  std::array<int, jww::kPenTableSize> penIndex_;
  // Maps a block's number to its index in the drawing's block list; numbers need not be
  // consecutive.
  std::unordered_map<std::uint32_t, size_t> blocks_;
  size_t visited_ = 0;  // inserts of empty blocks make no elements but cost time
};

// Without an import map each file layer lands on the document layer of its
// number, unless that layer has another name: then on a free layer (no name,
// no elements). The file's names go to the layers they land on; a name
// another layer already has gets its group and layer in front ("3-A name").
// A layer named so shows and picks as the file's layer and group say.
struct Placement {
  // Indexed by file layer, unlike the three lists below, which are indexed by document layer.
  std::vector<int> map = std::vector<int>(kLayerCount);
  std::vector<QString> names = std::vector<QString>(kLayerCount);  // by document layer
  std::vector<int> from = std::vector<int>(kLayerCount);            // the file layer it names
  std::vector<int> state = std::vector<int>(kLayerCount);           // 0 hidden, 1 shown, 2 pickable
};

// What a file layer allows, its group's state limiting its own.
int fileLayerState(const jww::Drawing& d, int n) {
  const jww::LayerGroup& g = d.groups[static_cast<size_t>(n / 16)];
  // The lower of the two states wins, so a layer in a hidden group is hidden whatever its own
  // state. The write state 3 is cut to 2: group 3 with layer 1 gives 1, and 3 with 3 gives 2.
  return std::clamp(std::min(g.state, g.layers[static_cast<size_t>(n % 16)].state), 0, 2);
}

// Works out the placement without changing the document. It has to run before the new records are
// committed, since they would otherwise make their own layers look occupied.
Placement placeLayers(const CadDocument& doc, const jww::Drawing& d, const std::array<bool, kLayerCount>& used) {
  Placement pl;
  std::vector<bool> taken(kLayerCount, false);
  std::vector<bool> occupied(kLayerCount, false);
  doc.forEachRecord([&](const ElementRecord& r) { occupied[static_cast<size_t>(r.layer & 255)] = true; });
  for (int n = 0; n < kLayerCount; ++n) pl.map[static_cast<size_t>(n)] = n;
  for (int n = 0; n < kLayerCount; ++n) {
    if (!used[static_cast<size_t>(n)]) continue;
    const QString fileName = d.groups[static_cast<size_t>(n / 16)].layers[static_cast<size_t>(n % 16)].name;
    QString cur;
    bool w = false, s = false, p = false;
    doc.GetLayerNoInfo(n, cur, w, s, p);
    int target = n;
    if (!cur.isEmpty() && cur != fileName) {
      for (int k = 0; k < kLayerCount; ++k) {
        QString kn;
        doc.GetLayerNoInfo(k, kn, w, s, p);
        // A free layer must also not be one that another used file layer claims by its own number,
        // even if that layer comes later in the loop. If none is free, the target stays n and the
        // figures join the layer with the other name.
        if (kn.isEmpty() && !taken[static_cast<size_t>(k)] && !used[static_cast<size_t>(k)] &&
            !occupied[static_cast<size_t>(k)]) {
          target = k;
          break;
        }
      }
    }
    // Marked so that the next displaced file layer does not choose the same free one.
    taken[static_cast<size_t>(target)] = true;
    pl.map[static_cast<size_t>(n)] = target;
    doc.GetLayerNoInfo(target, cur, w, s, p);
    // Only a document layer without a name takes the file's name and state; a named one keeps
    // both.
    if (cur.isEmpty() && !fileName.isEmpty()) {
      pl.names[static_cast<size_t>(target)] = fileName;
      pl.from[static_cast<size_t>(target)] = n;
      pl.state[static_cast<size_t>(target)] = fileLayerState(d, n);
    }
  }
  return pl;
}

// Applies the names and states of a placement. Names are set one after another, so if two file
// layers share a name, the first gets it plain and the second finds it in use and gets the prefix.
void nameLayers(CadDocument& doc, const Placement& pl) {
  for (int n = 0; n < kLayerCount; ++n) {
    QString name = pl.names[static_cast<size_t>(n)];
    if (name.isEmpty()) continue;
    int other = -1;
    bool w = false, s = false, p = false;
    if (doc.GetLayerNameInfo(name, other, w, s, p) && other != n)
      name = QStringLiteral("%1-%2 %3")
                 .arg(QString::number(pl.from[static_cast<size_t>(n)] / 16, 16).toUpper(),
                      QString::number(pl.from[static_cast<size_t>(n)] % 16, 16).toUpper(), name);
    QString cur;
    doc.GetLayerNoInfo(n, cur, w, s, p);
    const int state = pl.state[static_cast<size_t>(n)];
    // The w flag is read and passed back unchanged, and a layer that already matches is not set
    // again.
    if (cur != name || s != (state >= 1) || p != (state >= 2)) doc.SetLayerNoInfo(n, name, w, state >= 1, state >= 2);
  }
}

// ---- document -> file drawing ------------------------------------------------

class Exporter {
public:
  Exporter(const CadDocument& doc, const io::LayerMap& map) : doc_(doc) {
    d_.version = jww::kWriteVersion;
    d_.paperSize = 3;
    const auto& pal = doc.palette();
    for (int i = 0; i < kPaletteSize; ++i)
      d_.penColor[static_cast<size_t>(kPalettePenBase + i)] = pal[static_cast<size_t>(i)] & 0xFFFFFF;
    // A drawing kept at 1/n is written at that scale, so that it sits on the
    // sheet in Jw_cad; coordinates are paper millimetres times the scale.
    const double scale = doc.drawArea().scale;
    // Turns the drawing scale into a denominator: 0.01 gives 100. Scales of 1 or more, and invalid
    // ones, write coordinates unchanged.
    denom_ = (scale > 0 && scale < 1) ? 1.0 / scale : 1.0;
    // Groups a loaded file gave a scale keep it.
    groupDenom_.fill(denom_);
    const QList<double> kept = doc.property(kGroupScaleProperty).value<QList<double>>();
    // Entries of 0 mean no known scale and leave the document's own denominator in place. The
    // upper bound also rejects infinity, and the comparisons reject NaN.
    for (qsizetype g = 0; g < kept.size() && g < jww::kGroupCount; ++g)
      if (kept[g] > 0 && kept[g] < 1e9) groupDenom_[static_cast<size_t>(g)] = kept[g];
    const int working = doc.currentAttr().layer;
    for (int n = 0; n < kLayerCount; ++n) {
      QString name;
      bool w = false, s = false, p = false;
      doc.GetLayerNoInfo(n, name, w, s, p);
      bool keep = true;
      if (map.set) {
        QString target;
        // With a layer map only named layers that the map lists are written. An empty target name
        // keeps the layer's own name.
        keep = !name.isEmpty() && map.lookup(name, &target);
        if (keep && !target.isEmpty()) name = target;
      }
      write_[static_cast<size_t>(n)] = keep;
      auto& l = d_.groups[static_cast<size_t>(n / 16)].layers[static_cast<size_t>(n % 16)];
      l.name = keep ? name : QString();
      l.state = !s ? 0 : p ? 2 : 1;
    }
    d_.writeGroup = working / 16;
    for (int g = 0; g < jww::kGroupCount; ++g) {
      auto& grp = d_.groups[static_cast<size_t>(g)];
      grp.state = g == d_.writeGroup ? 3 : 2;
      grp.writeLayer = g == d_.writeGroup ? working % 16 : 0;
      // The write layer gets state 3 whatever was set above, so this loop must follow the one that
      // fills in the layer states.
      grp.layers[static_cast<size_t>(grp.writeLayer)].state = 3;
      grp.scale = groupDenom_[static_cast<size_t>(g)];
    }
  }

  jww::Drawing run() {
    // Part definitions become block definitions, numbered from 1.
    std::uint32_t no = 1;
    // Blocks must be complete before the records are walked, since a part insert finds its block
    // number through partBlocks_. Numbers follow the order of the definitions, so they may differ
    // from one save to the next when parts are added.
    for (const auto& [name, def] : doc_.partDefinitions()) {
      jww::BlockDef b;
      b.number = no;
      b.name = name;
      for (const Edge& e : def.shapes) {
        ElementRecord rec;
        if (e.isArc) rec.geom = e.arc;
        else rec.geom = e.line;
        add(rec, b.entities);  // in the part's own units: inserts carry the scale
      }
      partBlocks_.insert(name, no++);
      d_.blocks.push_back(std::move(b));
    }
    doc_.forEachRecord([this](const ElementRecord& rec) {
      if (!rec.visible || !write_[static_cast<size_t>(rec.layer & 255)]) return;
      const double denom = groupDenom_[static_cast<size_t>((rec.layer >> 4) & 15)];
      if (denom == 1.0) {
        add(rec, d_.entities);
        return;
      }
      ElementRecord paper = rec;
      transformRecord(paper, uniform(1.0 / denom));
      add(paper, d_.entities);
    });
    // Only now are the inserts known, because add() collects their numbers in used_ during the
    // walk above.
    for (auto& b : d_.blocks) b.referenced = used_.contains(b.number);
    return std::move(d_);
  }

private:
  // Splits the document layer into group and layer, so 58 becomes group 3, layer 10, and clamps
  // colour and width to what the file form can hold. Colours become pens 117 and up, whose RGB
  // values the constructor stored.
  jww::Attr attr(const ElementRecord& rec) const {
    jww::Attr a;
    a.penStyle = lineTypeToJw(rec.lineType);
    a.penColor = kPalettePenBase + std::clamp(rec.color, 0, kPaletteSize - 1);
    a.penWidth = std::clamp(rec.lineWidth, 0, 20) * 10;
    a.group = (rec.layer >> 4) & 15;
    a.layer = rec.layer & 15;
    return a;
  }

  static jww::Entity line(const jww::Attr& a, Pt p, Pt q) {
    jww::Entity e;
    e.kind = jww::Kind::Line;
    e.attr = a;
    e.p[0] = {p.x, p.y};
    e.p[1] = {q.x, q.y};
    return e;
  }

  // Takes angles in degrees and stores radians. Circles and ellipses share this form: the second
  // radius is kept as its ratio to the first, with 1 used for a zero radius to avoid dividing by
  // it.
  static jww::Entity arcEntity(const jww::Attr& a, double cx, double cy, double rx, double ry, double tiltDeg,
                               double saDeg, double eaDeg, bool full) {
    jww::Entity e;
    e.kind = jww::Kind::Arc;
    e.attr = a;
    e.p[0] = {cx, cy};
    e.radius = rx;
    e.flatness = rx > 0 ? ry / rx : 1;
    e.tilt = tiltDeg / kDeg;
    e.fullCircle = full;
    if (full) {
      e.startAngle = 0;
      e.arcAngle = 2 * kPi;
    } else {
      // The sweep is always made positive and at most one turn. From 350 to 20 the remainder is
      // -330, which becomes 30; equal ends give a full 360.
      double sweep = std::fmod(eaDeg - saDeg, 360.0);
      if (sweep <= 0) sweep += 360.0;
      e.startAngle = saDeg / kDeg;
      e.arcAngle = sweep / kDeg;
    }
    return e;
  }

  // A text whose start is the lower left of its box, as Jw_cad keeps it.
  static jww::Entity textEntity(const jww::Attr& base, Pt anchor, const QString& s, const TextAttr& ta) {
    jww::Entity e;
    e.kind = jww::Kind::Text;
    e.attr = base;
    e.attr.penStyle = 1;
    e.attr.penWidth = 0;
    double units = 0;
    // Estimates the text's width: ASCII and half-width katakana count half a cell, other
    // characters a whole one. Four ASCII letters at width 3 give 6. The file needs this to move
    // the start and to set the end point.
    for (QChar c : s) units += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 0.5 : 1.0;
    const double w = units * ta.width, h = ta.height;
    const double ca = std::cos(ta.angle / kDeg), sa = std::sin(ta.angle / kDeg);
    // Positions 0 to 8 run left to right, then bottom to top: 0 is the lower left, 4 the middle, 8
    // the upper right. For position 4 with a box of 8 by 3 the start lies 4 left of and 1.5 below
    // the anchor, measured along the text's own angle.
    const int col = std::clamp(ta.position, 0, 8) % 3, row = std::clamp(ta.position, 0, 8) / 3;
    const double ox = col * w / 2, oy = row * h / 2;
    const Pt start{anchor.x - (ox * ca - oy * sa), anchor.y - (ox * sa + oy * ca)};
    e.p[0] = {start.x, start.y};
    e.p[1] = {start.x + w * ca, start.y + w * sa};
    e.textType = 1;
    e.sizeX = ta.width;
    e.sizeY = ta.height;
    e.angleDeg = ta.angle;
    e.font = ta.font.isEmpty() ? QStringLiteral("ＭＳ ゴシック") : ta.font;
    e.text = s;
    return e;
  }

  void polyline(const jww::Attr& a, const std::vector<Pt>& pts, std::vector<jww::Entity>& out) {
    // Starting at 1 means empty and single-point lists add nothing, with no subtraction from an
    // unsigned size.
    for (size_t i = 1; i < pts.size(); ++i) out.push_back(line(a, pts[i - 1], pts[i]));
  }

  // Appends the entities for one record to out, which is either a block's list or the drawing's.
  // One record can yield several entities, such as a line per polyline segment, or none, as for a
  // part whose definition is not found.
  void add(const ElementRecord& rec, std::vector<jww::Entity>& out) {
    const jww::Attr a = attr(rec);
    std::visit(
        [&](const auto& g) {
          using T = std::decay_t<decltype(g)>;
          if constexpr (std::is_same_v<T, LineGeom>) {
            out.push_back(line(a, {g.x1, g.y1}, {g.x2, g.y2}));
          } else if constexpr (std::is_same_v<T, PointGeom>) {
            jww::Entity e;
            e.kind = jww::Kind::Point;
            e.attr = a;
            e.attr.penStyle = 1;
            e.p[0] = {g.x, g.y};
            out.push_back(e);
          } else if constexpr (std::is_same_v<T, CircleGeom>) {
            out.push_back(arcEntity(a, g.cx, g.cy, g.r, g.r, 0, 0, 360, true));
          } else if constexpr (std::is_same_v<T, ArcGeom>) {
            out.push_back(arcEntity(a, g.cx, g.cy, g.r, g.r, 0, g.sa, g.ea, false));
          } else if constexpr (std::is_same_v<T, EllipseGeom>) {
            out.push_back(arcEntity(a, g.cx, g.cy, g.rx, g.ry, g.angle, 0, 360, true));
          } else if constexpr (std::is_same_v<T, EllipseArcGeom>) {
            out.push_back(arcEntity(a, g.cx, g.cy, g.rx, g.ry, g.angle, g.sa, g.ea, false));
          } else if constexpr (std::is_same_v<T, PolyGeom> || std::is_same_v<T, SplineGeom> ||
                               std::is_same_v<T, BezierGeom>) {
            polyline(a, g.pts, out);
          } else if constexpr (std::is_same_v<T, StringGeom>) {
            if (g.pts.empty()) return;
            if (g.pts.size() >= 2) polyline(a, g.pts, out);  // the leader
            // The text sits at the last point, where the leader ends.
            out.push_back(textEntity(a, g.pts.back(), g.text, g.attr));
          } else if constexpr (std::is_same_v<T, TextGeom>) {
            out.push_back(textEntity(a, {g.x, g.y}, g.text, g.attr));
          } else if constexpr (std::is_same_v<T, DimensionGeom>) {
            dimension(a, rec, g, out);
          } else if constexpr (std::is_same_v<T, PaintGeom>) {
            for (const Loop& loop : g.loops) solids(a, loop, g.rgb, out);
          } else if constexpr (std::is_same_v<T, HatchGeom>) {
            for (const Loop& loop : g.loops) edges(a, loop, out);
          } else if constexpr (std::is_same_v<T, PartGeom>) {
            const auto it = partBlocks_.constFind(g.name);
            if (it == partBlocks_.constEnd()) return;
            jww::Entity e;
            e.kind = jww::Kind::Block;
            e.attr = a;
            e.p[0] = {g.x, g.y};
            e.scaleX = g.scaleX;
            e.scaleY = g.scaleY;
            e.rotation = g.angle / kDeg;
            e.blockNo = it.value();
            // Only inserts that are really written mark their block as referenced, so hidden
            // records and layers left out do not count.
            used_.insert(e.blockNo);
            out.push_back(e);
          }
        },
        rec.geom);
  }

  void dimension(const jww::Attr& a, const ElementRecord& rec, const DimensionGeom& g, std::vector<jww::Entity>& out) {
    std::vector<Pt> on(2);
    // Without a usable dimension line the record is left out. Otherwise on holds its two ends,
    // which the parts below are built from.
    if (!dimensionLine(g, on[0], on[1])) return;
    jww::Entity e;
    e.kind = jww::Kind::Dimension;
    e.attr = a;
    e.attr.flags = 0x2000;
    jww::Attr la = a;
    la.penColor = kPalettePenBase + std::clamp(g.slineColor, 0, kPaletteSize - 1);
    la.flags = 0x2000;
    e.parts.push_back(line(la, on[0], on[1]));
    TextAttr ta;
    ta.width = g.textWidth;
    ta.height = g.textHeight;
    // The text runs along the line from its first end to its second, so swapping the ends turns
    // the text by 180 degrees.
    ta.angle = std::atan2(on[1].y - on[0].y, on[1].x - on[0].x) * kDeg;
    ta.position = 1;  // bottom centre on the middle of the line
    jww::Attr tattr = a;
    tattr.penColor = kPalettePenBase + std::clamp(g.textColor, 0, kPaletteSize - 1);
    jww::Entity value = textEntity(tattr, {(on[0].x + on[1].x) / 2, (on[0].y + on[1].y) / 2}, g.text, ta);
    value.attr.penStyle = 2;
    value.attr.flags = 0x4010;
    e.parts.push_back(value);
    e.sxfMode = 1;
    // Measured points are optional; without them the dimension line's ends stand in, and the two
    // extension lines have zero length.
    const std::vector<Pt>& from = g.ptsA.size() >= 2 ? g.ptsA : on;
    for (int i = 0; i < 2; ++i) e.parts.push_back(line(la, from[static_cast<size_t>(i)], on[static_cast<size_t>(i)]));
    // These become parts 4 to 7: first the two ends of the dimension line, then the two measured
    // points. The import reads parts 6 and 7, so the order must hold.
    for (int i = 0; i < 4; ++i) {
      jww::Entity p;
      p.kind = jww::Kind::Point;
      p.attr = la;
      p.attr.penStyle = 1;
      const Pt q = i < 2 ? on[static_cast<size_t>(i)] : from[static_cast<size_t>(i - 2)];
      p.p[0] = {q.x, q.y};
      p.temporary = i >= 2;
      e.parts.push_back(p);
    }
    (void)rec;
    out.push_back(std::move(e));
  }

  // Turns a loop into corner points. Each edge adds its start but not its end, because the next
  // edge starts there and the last one closes on the first. A reversed edge starts at its second
  // end.
  static std::vector<Pt> loopPoints(const Loop& loop) {
    std::vector<Pt> pts;
    for (const Edge& e : loop) {
      if (!e.isArc) {
        pts.push_back(e.reversed ? Pt{e.line.x2, e.line.y2} : Pt{e.line.x1, e.line.y1});
        continue;
      }
      double sweep = std::fmod(e.arc.ea - e.arc.sa, 360.0);
      if (!(sweep > 0)) sweep += 360;  // equal ends: the full turn
      if (!(sweep <= 360)) sweep = 360;  // not a number
      // Steps are about 10 degrees, with at least 2 per arc. A 90 degree arc gives 9 points at 0,
      // 10 and so on to 80. The checks above must come first, since converting NaN to int is
      // undefined.
      const int n = std::max(2, static_cast<int>(sweep / 10));
      for (int i = 0; i < n; ++i) {
        const double t = (e.reversed ? e.arc.ea - sweep * i / n : e.arc.sa + sweep * i / n) / kDeg;
        pts.push_back({e.arc.cx + e.arc.r * std::cos(t), e.arc.cy + e.arc.r * std::sin(t)});
      }
    }
    return pts;
  }

  // A fill as solids: one per triangle of a fan from the first corner
  // (right for convex outlines, which room fills are).
  void solids(const jww::Attr& a, const Loop& loop, uint32_t rgb, std::vector<jww::Entity>& out) {
    // Arcs are already flattened to points here, so the fan handles straight corners only.
    const std::vector<Pt> pts = loopPoints(loop);
    if (pts.size() < 3) return;
    auto solid = [&](Pt p0, Pt p1, Pt p2, Pt p3) {
      jww::Entity e;
      e.kind = jww::Kind::Solid;
      e.attr = a;
      e.attr.penStyle = 1;
      e.attr.penColor = jww::kCustomSolidPen;
      e.rgb = rgb & 0xFFFFFF;
      e.p[0] = {p0.x, p0.y};
      e.p[1] = {p1.x, p1.y};
      e.p[2] = {p2.x, p2.y};
      e.p[3] = {p3.x, p3.y};
      out.push_back(e);
    };
    // Four corners fit in one solid. Other counts give n - 2 triangles, so 5 corners make 3
    // solids, each with its last corner repeated to fill the fourth place, which the import drops
    // again.
    if (pts.size() == 4) {
      solid(pts[0], pts[1], pts[2], pts[3]);
      return;
    }
    for (size_t i = 1; i + 1 < pts.size(); ++i) solid(pts[0], pts[i], pts[i + 1], pts[i + 1]);
  }

  // Draws the outline edge by edge. The reversed flag plays no part, because a line or arc looks
  // the same from either end.
  void edges(const jww::Attr& a, const Loop& loop, std::vector<jww::Entity>& out) {
    for (const Edge& e : loop) {
      if (e.isArc) out.push_back(arcEntity(a, e.arc.cx, e.arc.cy, e.arc.r, e.arc.r, 0, e.arc.sa, e.arc.ea, false));
      else out.push_back(line(a, {e.line.x1, e.line.y1}, {e.line.x2, e.line.y2}));
    }
  }

  const CadDocument& doc_;
  jww::Drawing d_;
  double denom_ = 1;
  std::array<double, jww::kGroupCount> groupDenom_{};
  std::array<bool, kLayerCount> write_{};
  QHash<QString, std::uint32_t> partBlocks_;
  // Block numbers that at least one written insert refers to.
  QSet<std::uint32_t> used_;
};

// The document groups the file's layers landed in take the file groups'
// scales (the first figure's file layer landing in a group decides).
void keepGroupScales(CadDocument& doc, const jww::Drawing& d, const Survey& sv, const std::vector<int>& map,
                     bool mapped) {
  // Starts from the scales of earlier loads, so that groups this file does not touch can keep
  // theirs; new places are filled with 0 for unknown.
  QList<double> kept = doc.property(kGroupScaleProperty).value<QList<double>>();
  kept.resize(jww::kGroupCount, 0.0);
  std::array<bool, jww::kGroupCount> set{};
  std::array<size_t, jww::kGroupCount> firstIn;
  firstIn.fill(SIZE_MAX);
  for (int n = 0; n < kLayerCount; ++n) {
    const size_t at = sv.first[static_cast<size_t>(n)];
    if (at == SIZE_MAX) continue;
    const int t = static_cast<size_t>(n) < map.size() ? map[static_cast<size_t>(n)] : n;
    const size_t g = static_cast<size_t>((t >> 4) & 15);
    // Several file layers can land in one document group, which can hold only one scale. The layer
    // whose first figure comes earliest in the file wins: first figures at 12 and 3 give the group
    // the scale of the second.
    if (at >= firstIn[g]) continue;
    firstIn[g] = at;
    set[g] = true;
    // The scale comes from the file group but is stored under the document group. If file layer 35
    // lands on layer 81, group 5 takes the scale of file group 2.
    kept[static_cast<qsizetype>(g)] = d.scaleOf(n / 16);
  }
  // Without a map, groups without figures keep the file's scale where they are.
  for (int g = 0; g < jww::kGroupCount; ++g)
    if (!set[static_cast<size_t>(g)] && !mapped) kept[g] = d.scaleOf(g);
  doc.setProperty(kGroupScaleProperty, QVariant::fromValue(kept));
}

bool endsWithJwc(const QString& path) { return path.endsWith(QLatin1String(".jwc"), Qt::CaseInsensitive); }

}  // namespace

namespace jww {

// Builds records without changing the document or naming layers: with no import map, file layers
// keep their numbers. The work goes into a local list, so out is untouched on failure. Stats are
// optional and otherwise counted into a throwaway.
bool buildRecords(const Drawing& d, const CadDocument& doc, std::vector<ElementRecord>& out, QString* error,
                  ImportStats* stats) {
  ImportStats local;
  std::vector<ElementRecord> recs;
  Importer imp(d, doc, recs, stats ? *stats : local);
  imp.setLayerMap(importMap(doc));
  if (!imp.run(imp.survey(), error)) return false;
  out = std::move(recs);
  return true;
}

Drawing drawingFromDocument(const CadDocument& doc, const QStringList& sourceLayers, const QStringList& targetLayers) {
  io::LayerMap map;
  // An empty source list means no map, and then all layers are written. When there is one, missing
  // targets are filled with the source names, which leaves those layers named as they are.
  map.set = !sourceLayers.isEmpty();
  map.source = sourceLayers;
  map.target = targetLayers;
  while (map.target.size() < map.source.size()) map.target.append(map.source[map.target.size()]);
  return Exporter(doc, map).run();
}

}  // namespace jww

// The order of steps matters: layers are placed against the document as it was, records are added
// next, then layers are named, and only after the bulk load is committed are the group scales
// stored. Each failure returns before that commit.
bool LoadJwcFile(CadDocument& doc, const QString& path, QString* error) {
  jww::Drawing d;
  // the read is the first half of the load, and a cancel stops it there
  bool cancelled = false;
  auto progress = [&](int p) {
    // The flag separates a cancel from a read error, since readJwFile returns false for both. Only
    // a cancel replaces the error text with the cancel message.
    cancelled = !doc.reportProgress(p / 2);
    return !cancelled;
  };
  if (!jww::readJwFile(path, d, error, progress)) {
    if (cancelled && error) *error = native::cancelledMessage();
    return false;
  }
  const bool mapped = doc.property(kImportMapProperty).isValid();
  std::vector<ElementRecord> recs;
  jww::ImportStats stats;
  Importer imp(d, doc, recs, stats);
  // One survey serves three users: the layer placement, the reserve in run, and keepGroupScales.
  const Survey sv = imp.survey();
  Placement pl;
  // A map set by the caller takes full charge: no layers are moved by name, and the file's layer
  // names and states are not applied.
  if (!mapped) pl = placeLayers(doc, d, sv.used);
  imp.setLayerMap(mapped ? importMap(doc) : pl.map);
  if (!imp.run(sv, error)) return false;
  CadDocument::BulkLoad bulk(doc);
  size_t refused = 0;
  if (!doc.reportProgress(50) || !io::commitRecords(doc, recs, {}, &refused, 50, 100)) {
    if (error) *error = native::cancelledMessage();
    return false;
  }
  if (refused) {
    // Layers are 0..255 by construction; only non-finite geometry is refused.
    if (error) *error = QStringLiteral("an element could not be added");
    return false;
  }
  if (!mapped) nameLayers(doc, pl);
  bulk.commit();
  keepGroupScales(doc, d, sv, mapped ? importMap(doc) : pl.map, mapped);
  return true;
}

bool SaveJWCFile(CadDocument& doc, const QString& path, const QStringList& sourceLayers,
                 const QStringList& targetLayers, QString* error) {
  const jww::Drawing d = jww::drawingFromDocument(doc, sourceLayers, targetLayers);
  // The extension alone picks the format: ".jwc" in any letter case gives JWC, anything else JWW.
  // The bytes are complete before the file is touched.
  const QByteArray bytes = endsWithJwc(path) ? jww::writeJwc(d) : jww::writeJww(d);
  return qdmx::safeWriteFile(path, bytes, error);
}

bool SaveJWCFile(CadDocument& doc, const QString& path, QString* error) {
  // Same save, but the layer map comes from the document's exchange settings. Without one, all
  // layers are written.
  const io::LayerMap map = io::exchangeLayerMap(doc);
  const jww::Drawing d = map.set ? jww::drawingFromDocument(doc, map.source, map.target) : jww::drawingFromDocument(doc);
  const QByteArray bytes = endsWithJwc(path) ? jww::writeJwc(d) : jww::writeJww(d);
  return qdmx::safeWriteFile(path, bytes, error);
}

// Stores where file layers land in later loads. The whole map is checked before the property is
// set, so a bad entry leaves the earlier map in force. An empty map still counts as set, and then
// every file layer keeps its number.
bool SetJWCImportLayer(CadDocument& doc, const std::vector<int>& map) {
  if (map.size() > static_cast<size_t>(kLayerCount)) return false;
  QList<int> l;
  for (int v : map) {
    if (v < 0 || v >= kLayerCount) return false;
    l.append(v);
  }
  doc.setProperty(kImportMapProperty, QVariant::fromValue(l));
  return true;
}

bool SetJWCImportLayer(CadDocument& doc, int upperIndex, const std::vector<int>& map) {
  // Takes entries 0 to upperIndex, so 2 uses three of them and -1 stores an empty map. The test
  // for -1 comes first, so the sum cast to size_t is never negative.
  if (upperIndex < -1 || upperIndex >= kLayerCount || static_cast<size_t>(upperIndex + 1) > map.size()) return false;
  return SetJWCImportLayer(doc, std::vector<int>(map.begin(), map.begin() + upperIndex + 1));
}

// An invalid value counts as no map, so the next load places layers by name again.
void ClearJWCImportLayer(CadDocument& doc) { doc.setProperty(kImportMapProperty, QVariant()); }

}  // namespace qdmx::cad
