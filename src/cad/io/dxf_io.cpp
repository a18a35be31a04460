/*
 * Carries drawings between the DXF model (dxf::Drawing) and the document's ElementRecords, in both
 * directions. On import, Importer turns entities into records one at a time, holding the DXF layer
 * index in each, and finish() swaps those indices for document layers and commits everything in
 * one go. LoadDXFFile feeds it from the reader's sink while the file is being parsed, whereas
 * addDxfDrawing feeds it from a drawing already in memory. On export, Exporter::run() first fixes
 * the line type and layer tables and then visits the records, because the entities refer to both
 * tables by index. Shapes without a direct DXF counterpart are broken down into lines, arcs or
 * polylines on the way out.
 */
#include "cad/io/dxf_io.h"

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"
#include "cad/document/element_shape.h"
#include "cad/document/large_arrays.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"
#include "cad/io/io_common.h"
#include "platform/trace.h"

#include <QHash>

#include <cmath>

namespace qdmx::cad {

namespace {

constexpr double kPi = 3.14159265358979323846;

using dxf::EntityKind;

Pt pt(dxf::Point p) { return {p.x, p.y}; }
dxf::Point dp(Pt p) { return {p.x, p.y}; }

// Only the line part is filled in; isArc keeps its default, which has to mean a straight edge.
Edge lineEdge(Pt a, Pt b) {
  Edge e;
  e.line = {a.x, a.y, b.x, b.y};
  return e;
}

// Joins consecutive points with straight edges and closes the outline when the last point differs
// from the first. Four distinct corners give three edges in the loop plus the closing one; the
// same square with its first corner repeated at the end gives four in the loop and needs no
// closing. Two points give a single edge and are not closed.
Loop loopOf(const std::vector<dxf::Point>& pts) {
  Loop l;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // A repeated point would make an edge of zero length, so it is passed over. The comparison is
    // exact, without tolerance.
    if (pts[i].x == pts[i + 1].x && pts[i].y == pts[i + 1].y) continue;
    l.push_back(lineEdge(pt(pts[i]), pt(pts[i + 1])));
  }
  if (pts.size() > 2 && (pts.front().x != pts.back().x || pts.front().y != pts.back().y))
    l.push_back(lineEdge(pt(pts.back()), pt(pts.front())));
  return l;
}

// 3 x 3 anchor grid of the document (0 bottom-left .. 8 top-right) from DXF
// justification.
int anchorOf(int hAlign, int vAlign) {
  // Horizontal 1 and 4 are the middle column, 2 the right one, and everything else falls to the
  // left. Vertical 0 (baseline) and 1 (bottom) share the lowest row. For example hAlign 1 with
  // vAlign 3 gives column 1, row 2 and so anchor 7, while hAlign 4 with vAlign 0 gives anchor 4,
  // the centre.
  int col = hAlign == 1 || hAlign == 4 ? 1 : hAlign == 2 ? 2 : 0;
  int row = vAlign == 3 ? 2 : vAlign == 2 ? 1 : 0;
  if (hAlign == 4 && vAlign == 0) row = 1;  // "middle"
  return row * 3 + col;
}

// Converts the elements of a DXF drawing as they come (the reader hands them
// over while it builds them), then plans the layers of what came and adds it
// all to the document at once.
class Importer {
 public:
  explicit Importer(CadDocument& doc) : doc_(doc) {
    const auto& pal = doc.palette();
    // The palette is copied once, so colour numbers already worked out stay consistent for the
    // whole import.
    for (int i = 0; i < 32; ++i) palette_[i] = pal[i];
    foreground_ = io::foregroundPaletteIndex(palette_);
  }
  // Room for the elements to come, so that the converted ones are never moved.
  void reserve(std::size_t n) { reserveLarge(records_, n); }
  // One element of `d`, whose layers and line types are complete.
  void take(const dxf::Drawing& d, const dxf::Entity& e) {
    // Only a pointer is kept, and it is renewed for each element; convert() and lineTypeOf() read
    // the layer and line type tables through it, so the drawing must stay alive during the call.
    d_ = &d;
    convert(e);
  }
  // The layers of what was taken, then the elements into the document
  // (progress from `from` to 100). False when a progress handler cancelled.
  bool finish(const dxf::Drawing& d, int from, QString* error);

 private:
  // Maps a DXF colour to a palette number. Colour 7 without an explicit RGB value follows the
  // document's foreground colour instead of being matched by value. Everything else goes through
  // two caches, the previous colour and then a hash by RGB, before the nearest palette entry is
  // searched for.
  int colourOf(const dxf::Color& c) {
    if (c.rgb < 0 && c.aci == 7) return foreground_;
    // neighbours mostly share their colour
    if (c.aci == lastColour_.aci && c.rgb == lastColour_.rgb) return lastColourNo_;
    const std::uint32_t rgb = c.effectiveRgb();
    auto it = colours_.find(rgb);
    int idx;
    if (it != colours_.end()) {
      idx = it.value();
    } else {
      idx = io::nearestPaletteIndex(rgb, palette_);
      colours_.insert(rgb, idx);
    }
    lastColour_ = c;
    lastColourNo_ = idx;
    return idx;
  }
  // An index outside the table means a solid line. The cache gets its size from the table on first
  // use, so line types must not be added to the drawing after the first element was taken.
  int lineTypeOf(int idx) {
    if (idx < 0 || idx >= static_cast<int>(d_->lineTypes.size())) return io::kLineSolid;
    // judged once a line type, not once an element (the judging compares names)
    if (lineKinds_.empty()) lineKinds_.assign(d_->lineTypes.size(), -1);
    int& kind = lineKinds_[static_cast<size_t>(idx)];
    if (kind < 0) {
      const dxf::LineType& t = d_->lineTypes[idx];
      kind = io::lineKindFor(t.name, t.pattern);
    }
    return kind;
  }
  void convert(const dxf::Entity& e);

  CadDocument& doc_;
  const dxf::Drawing* d_ = nullptr;
  // converted elements; their layer is the DXF layer's index (-1 none) until finish
  std::vector<ElementRecord> records_;
  std::vector<bool> used_;  // DXF layers that elements are on
  io::Palette palette_{};
  int foreground_ = 1;
  // Effective RGB to nearest palette number. Entries stay valid because palette_ does not change
  // after construction.
  QHash<std::uint32_t, int> colours_;
  dxf::Color lastColour_{-1, -1};
  int lastColourNo_ = 0;
  std::vector<int> lineKinds_;  // by line type index, -1 not judged yet
  io::LayerPlan plan_;  // DXF layer → drawing layer, drawing layers to name
};

// Builds one record and appends it to records_. The attributes are settled first, then the
// geometry by kind; a return inside the switch drops the element, as happens with empty text or a
// polyline of fewer than two points. The document is only read here, for its current text
// attributes.
void Importer::convert(const dxf::Entity& e) {
  const dxf::Drawing& d = *d_;
  ElementRecord r;
  r.layer = -1;
  if (e.layer >= 0 && e.layer < static_cast<int>(d.layers.size())) {
    // Grown here because the number of layers is not known when the Importer is built; bits set
    // earlier survive the resize.
    if (used_.size() < d.layers.size()) used_.resize(d.layers.size(), false);
    used_[static_cast<size_t>(e.layer)] = true;
    r.layer = e.layer;
    const dxf::Layer& l = d.layers[e.layer];
    r.visible = !(l.off || l.frozen);  // not shown in the source drawing either
  }
  r.color = colourOf(e.color);
  r.lineType = lineTypeOf(e.lineType);
  r.lineWidth = io::widthNoFromMm(e.lineWeightMm);
  switch (e.kind) {
    case EntityKind::Line:
      r.geom = LineGeom{e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y};
      break;
    case EntityKind::Arc:
      r.geom = ArcGeom{e.p[0].x, e.p[0].y, e.radius, e.startAngle, e.endAngle};
      break;
    case EntityKind::Circle:
      r.geom = CircleGeom{e.p[0].x, e.p[0].y, e.radius};
      break;
    case EntityKind::Ellipse: {
      // p[1] is the major axis as a vector from the centre, so its length is the first radius and
      // its direction the rotation. With p[1] = (0, 4) and ratio 0.5 this gives rx 4, ry 2 and an
      // angle of 90 degrees.
      const double rx = std::hypot(e.p[1].x, e.p[1].y);
      const double angle = std::atan2(e.p[1].y, e.p[1].x) * 180 / kPi;
      // A span of one full turn in radians marks a complete ellipse. The small tolerance absorbs
      // rounding, which would otherwise leave an arc whose ends meet.
      const bool full = std::fabs(e.endAngle - e.startAngle - 2 * kPi) < 1e-9;
      if (full) r.geom = EllipseGeom{e.p[0].x, e.p[0].y, rx, rx * e.ratio, angle};
      else
        r.geom = EllipseArcGeom{e.p[0].x, e.p[0].y, rx, rx * e.ratio, angle, e.startAngle * 180 / kPi,
                                e.endAngle * 180 / kPi};
      break;
    }
    case EntityKind::Polyline: {
      PolyGeom g;
      g.pts.reserve(e.points.size() + 1);
      for (const dxf::Point& p : e.points) g.pts.push_back(pt(p));
      // PolyGeom is closed by repeating its first point, so a closed triangle of three points
      // becomes four. A list that already ends where it began is left alone.
      if (e.closed && g.pts.size() > 2 && !(g.pts.front() == g.pts.back())) g.pts.push_back(g.pts.front());
      if (g.pts.size() < 2) return;
      r.geom = std::move(g);
      break;
    }
    case EntityKind::Point:
      r.geom = PointGeom{e.p[0].x, e.p[0].y};
      break;
    case EntityKind::Text: {
      if (e.text.isEmpty()) return;
      StringGeom g;
      // Left/baseline text, and the two justifications stretched between points (3 and 5), are
      // placed by the first point. For the other justifications DXF keeps the anchor in the second
      // point, which is why p[1] is used there.
      const bool aligned = e.hAlign == 3 || e.hAlign == 5 || (e.hAlign == 0 && e.vAlign == 0);
      g.pts.push_back(pt(aligned ? e.p[0] : e.p[1]));
      g.text = e.text;
      g.attr = doc_.currentAttr().text;
      // A missing or non-positive height falls back to the document's current text height. The
      // width is then derived from the height chosen: height 5 with factor 0.8 gives width 4.
      g.attr.height = e.height > 0 ? e.height : g.attr.height;
      g.attr.width = g.attr.height * (e.widthFactor > 0 ? e.widthFactor : 1);
      g.attr.angle = e.rotation;
      g.attr.position = aligned ? 0 : anchorOf(e.hAlign, e.vAlign);
      r.geom = std::move(g);
      break;
    }
    case EntityKind::Solid: {
      std::vector<dxf::Point> pts(e.p, e.p + 4);
      if (pts[3].x == pts[2].x && pts[3].y == pts[2].y) pts.pop_back();  // a triangle
      PaintGeom g;
      g.loops.push_back(loopOf(pts));
      // A painted area carries its own full colour in BGR order, beside the palette number already
      // in r.color.
      g.rgb = io::rgbToBgr(e.color.effectiveRgb());
      r.geom = std::move(g);
      break;
    }
    case EntityKind::Hatch: {
      std::vector<Loop> loops;
      for (const auto& l : e.loops) {
        Loop loop = loopOf(l);
        // An outline of two distinct points yields only one edge and encloses nothing, so it is
        // left out. If no loop remains, the whole hatch is dropped.
        if (loop.size() >= 2) loops.push_back(std::move(loop));
      }
      if (loops.empty()) return;
      // The pattern name decides the type: SOLID, in upper or lower case, becomes a painted area,
      // and any other name becomes a hatch that keeps that name.
      if (e.text.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0) {
        PaintGeom g;
        g.loops = std::move(loops);
        g.rgb = io::rgbToBgr(e.color.effectiveRgb());
        r.geom = std::move(g);
      } else {
        HatchGeom g;
        g.loops = std::move(loops);
        g.setting.name = e.text;
        r.geom = std::move(g);
      }
      break;
    }
    case EntityKind::Dimension: {
      // Length dimension: the measured points and their feet on the dimension line.
      DimensionGeom g;
      dxf::Point a = e.p[2], b = e.p[3], on = e.p[0];
      double dx, dy;
      if (!e.dimensionDirection(dx, dy)) return;
      auto foot = [&](dxf::Point q) {
        // Projects a measured point onto the dimension line through `on`. The formula needs (dx,
        // dy) to have length 1. With on = (0, 10), direction (1, 0) and q = (3, 2), t is 3 and the
        // foot is (3, 10).
        const double t = (q.x - on.x) * dx + (q.y - on.y) * dy;
        return Pt{on.x + dx * t, on.y + dy * t};
      };
      g.ptsA = {pt(a), pt(b)};
      g.ptsB = {foot(a), foot(b)};
      // the feet fix the line; the kind names its direction
      g.kind = e.dimType == 1 ? 1 : dimensionKindOf(Pt{0, 0}, Pt{dx, dy});
      g.text = e.text;
      g.textHeight = doc_.currentAttr().dimTextHeight;
      // The text height is taken from the text among the dimension's parts; if several have a
      // positive height the last one counts, and without one the document's current dimension text
      // height stays.
      for (const dxf::Entity& part : e.parts)
        if (part.kind == EntityKind::Text && part.height > 0) g.textHeight = part.height;
      g.textWidth = g.textHeight;
      g.textColor = g.slineColor = g.arrowColor = r.color;
      r.geom = std::move(g);
      break;
    }
  }
  records_.push_back(std::move(r));
}

// Needs all elements to have been taken, since the layer plan depends on which layers are used.
// The names are collected in DXF layer order so that the index stored in each record also indexes
// plan_.layerNo.
bool Importer::finish(const dxf::Drawing& d, int from, QString* error) {
  std::vector<QString> names;
  names.reserve(d.layers.size());
  for (const dxf::Layer& l : d.layers) names.push_back(l.name);
  // Brings the flags to the length of the name list even when no element had a layer and used_ is
  // still empty.
  used_.resize(d.layers.size(), false);
  plan_ = io::planImportLayers(doc_, names, used_, false);
  for (ElementRecord& r : records_)
    r.layer = r.layer >= 0 && r.layer < static_cast<int>(plan_.layerNo.size()) ? plan_.layerNo[r.layer] : 0;
  // Everything is known to be addable; only now the drawing changes.
  if (doc_.reportProgress(from) && io::commitRecords(doc_, records_, plan_.newNames, nullptr, from, 100)) return true;
  // Reached when either the first progress report or the commit returns false; both are reported
  // to the caller as a cancellation.
  if (error) *error = native::cancelledMessage();
  return false;
}

// ---- export ------------------------------------------------------------------

class Exporter {
 public:
  // Use an Exporter for one run() only: the finished drawing is moved out of it at the end. The
  // document is held by reference and must outlive it.
  explicit Exporter(const CadDocument& doc) : doc_(doc) {}
  dxf::Drawing run();

 private:
  void add(const ElementRecord& r);
  // Fills in the attributes shared by all entities made from a record. Call it only for records
  // that passed the layer test in add(), because the layer index is copied without checking for
  // -1.
  dxf::Entity base(const ElementRecord& r) const {
    dxf::Entity e;
    e.layer = layerIndex_[r.layer];
    // Colour numbers outside the palette are clamped to 0..31. The exact RGB value and an ACI
    // number derived from it are both set on the entity.
    const std::uint32_t rgb = io::bgrToRgb(doc_.palette()[std::clamp(r.color, 0, 31)]);
    e.color.rgb = static_cast<std::int32_t>(rgb);
    e.color.aci = io::rgbToAci(rgb);
    // Document types 5 and 6 are written as 1, and 7 as 2; the rest is clamped to the table. The
    // result can serve directly as a DXF line type index because run() fills that table in the
    // same order.
    e.lineType = std::clamp(r.lineType == 5 || r.lineType == 6 ? 1 : r.lineType == 7 ? 2 : r.lineType, 0,
                            io::kLineKindCount - 1);
    // Widths of zero or less are written as -1, meaning that no explicit line weight is given.
    e.lineWeightMm = r.lineWidth > 0 ? io::widthMmFromNo(r.lineWidth) : -1;
    return e;
  }
  void edges(const ElementRecord& r, const std::vector<Edge>& list, const Affine* m);
  void text(const ElementRecord& r, Pt at, const QString& s, const TextAttr& a);

  const CadDocument& doc_;
  dxf::Drawing d_;
  std::vector<int> layerIndex_;  // drawing layer → DXF layer, -1 not written
};

void Exporter::text(const ElementRecord& r, Pt at, const QString& s, const TextAttr& a) {
  dxf::Entity e = base(r);
  e.kind = EntityKind::Text;
  // Both points receive the anchor, so the position is right whichever one the justification makes
  // a reader use.
  e.p[0] = e.p[1] = dp(at);
  e.text = s;
  e.height = a.height;
  // The inverse of the import: width 4 at height 5 gives 0.8. Without positive sizes the factor is
  // 1, which also avoids dividing by zero.
  e.widthFactor = a.height > 0 && a.width > 0 ? a.width / a.height : 1;
  e.rotation = a.angle;
  // Splits the anchor into column and row, such that anchorOf() gives the same number back. Anchor
  // 7 becomes hAlign 1 and vAlign 3, and anchor 3 becomes 0 and 2. Anchor 0 gets vAlign 0 rather
  // than 1, making it plain left/baseline text.
  const int pos = std::clamp(a.position, 0, 8);
  e.hAlign = pos % 3;
  e.vAlign = pos == 0 ? 0 : pos / 3 + 1;
  d_.entities.push_back(std::move(e));
}

// Writes each edge as an entity of its own, with the attributes of r and, when m is given, in
// transformed position.
void Exporter::edges(const ElementRecord& r, const std::vector<Edge>& list, const Affine* m) {
  for (const Edge& g : list) {
    dxf::Entity e = base(r);
    if (!g.isArc) {
      e.kind = EntityKind::Line;
      Pt a{g.line.x1, g.line.y1}, b{g.line.x2, g.line.y2};
      if (m) {
        a = m->map(a);
        b = m->map(b);
      }
      e.p[0] = dp(a);
      e.p[1] = dp(b);
      d_.entities.push_back(std::move(e));
      continue;
    }
    // The arc is wrapped in a copy of the record so that transformRecord() can work on it. The
    // transformation may change the geometry's type, for instance to an elliptical arc under
    // unequal scaling, so the type is looked up again afterwards.
    ElementRecord arc = r;
    arc.geom = g.arc;
    if (m) transformRecord(arc, *m);
    if (const auto* a = std::get_if<ArcGeom>(&arc.geom)) {
      e.kind = EntityKind::Arc;
      e.p[0] = {a->cx, a->cy};
      e.radius = a->r;
      e.startAngle = a->sa;
      e.endAngle = a->ea;
      d_.entities.push_back(std::move(e));
    } else if (const auto* ea = std::get_if<EllipseArcGeom>(&arc.geom)) {
      e.kind = EntityKind::Ellipse;
      e.p[0] = {ea->cx, ea->cy};
      // The document holds ellipse angles in degrees, while the DXF ellipse takes its major axis
      // as a vector and its start and end in radians.
      const double t = ea->angle * kPi / 180;
      e.p[1] = {ea->rx * std::cos(t), ea->rx * std::sin(t)};
      e.ratio = ea->rx > 0 ? ea->ry / ea->rx : 1;
      e.startAngle = ea->sa * kPi / 180;
      e.endAngle = ea->ea * kPi / 180;
      d_.entities.push_back(std::move(e));
    }
  }
}

// Writes one record as zero or more entities. Hidden records and those on layers without a DXF
// layer are skipped. The layer test must come before base(), and r.layer must lie within the
// document's layer range, as it is used directly as an index.
void Exporter::add(const ElementRecord& r) {
  if (!r.visible || layerIndex_[r.layer] < 0) return;
  std::visit(
      [&](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        dxf::Entity e = base(r);
        if constexpr (std::is_same_v<G, PointGeom>) {
          e.kind = EntityKind::Point;
          e.p[0] = {g.x, g.y};
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, LineGeom>) {
          e.kind = EntityKind::Line;
          e.p[0] = {g.x1, g.y1};
          e.p[1] = {g.x2, g.y2};
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, CircleGeom>) {
          e.kind = EntityKind::Circle;
          e.p[0] = {g.cx, g.cy};
          e.radius = g.r;
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, ArcGeom>) {
          e.kind = EntityKind::Arc;
          e.p[0] = {g.cx, g.cy};
          e.radius = g.r;
          e.startAngle = g.sa;
          e.endAngle = g.ea;
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, PolyGeom> || std::is_same_v<G, SplineGeom>) {
          e.kind = EntityKind::Polyline;
          // The closed flag is not needed, as a closed outline already repeats its first point in
          // pts.
          for (const Pt& p : g.pts) e.points.push_back(dp(p));
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, BezierGeom>) {
          e.kind = EntityKind::Polyline;
          // Consecutive segments share an end point, so the index advances by three, and each
          // segment is sampled in 16 steps. Later segments start at k = 1 so that the shared point
          // is not written twice: seven control points make two segments and 17 + 16 = 33 points.
          // Fewer than four control points produce no entity.
          for (size_t i = 0; i + 3 < g.pts.size(); i += 3) {
            const Pt &p0 = g.pts[i], &c1 = g.pts[i + 1], &c2 = g.pts[i + 2], &p1 = g.pts[i + 3];
            for (int k = (i == 0 ? 0 : 1); k <= 16; ++k) {
              const double t = k / 16.0, u = 1 - t;
              e.points.push_back({u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p1.x,
                                  u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p1.y});
            }
          }
          if (e.points.size() >= 2) d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, EllipseGeom> || std::is_same_v<G, EllipseArcGeom>) {
          e.kind = EntityKind::Ellipse;
          e.p[0] = {g.cx, g.cy};
          double rx = g.rx, ry = g.ry, angle = g.angle;
          double offset = 0;
          if (ry > rx) {  // DXF wants the major axis first
            std::swap(rx, ry);
            angle += 90;
            // The axis turns forward by 90 degrees, so the parameters must go back by the same
            // amount to mark the same points. An arc starting at 90 degrees, on the old second
            // axis, then starts at 0 on the new major axis.
            offset = -kPi / 2;
          }
          const double t = angle * kPi / 180;
          e.p[1] = {rx * std::cos(t), rx * std::sin(t)};
          e.ratio = rx > 0 ? ry / rx : 1;
          if constexpr (std::is_same_v<G, EllipseArcGeom>) {
            e.startAngle = g.sa * kPi / 180 + offset;
            e.endAngle = g.ea * kPi / 180 + offset;
          } else {
            e.startAngle = 0;
            e.endAngle = 2 * kPi;
          }
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, DimensionGeom>) {
          if (g.ptsA.size() < 2) return;
          e.kind = EntityKind::Dimension;
          e.p[2] = dp(g.ptsA[0]);
          e.p[3] = dp(g.ptsA[1]);
          Pt b0, b1;
          // The entity stores one point of the dimension line and its rotation; the direction
          // comes from the two feet, which is undefined when they coincide.
          dimensionLine(g, b0, b1);
          e.p[0] = dp(b0);
          if (b0 == b1)  // both measured points on one foot: the kind's direction
            e.rotation = g.kind == 2 ? 90 : 0;
          else
            e.rotation = std::atan2(b1.y - b0.y, b1.x - b0.x) * 180 / kPi;
          e.text = g.text;
          e.height = g.textHeight;
          d_.entities.push_back(std::move(e));
        } else if constexpr (std::is_same_v<G, TextGeom>) {
          text(r, {g.x, g.y}, g.text, g.attr);
        } else if constexpr (std::is_same_v<G, StringGeom>) {
          if (g.pts.empty()) return;
          // Several points: the text at the last one, a leader through the others.
          for (size_t i = 0; i + 1 < g.pts.size(); ++i) {
            dxf::Entity l = base(r);
            l.kind = EntityKind::Line;
            l.p[0] = dp(g.pts[i]);
            l.p[1] = dp(g.pts[i + 1]);
            d_.entities.push_back(std::move(l));
          }
          text(r, g.pts.back(), g.text, g.attr);
        } else if constexpr (std::is_same_v<G, PartGeom>) {
          auto it = doc_.partDefinitions().find(g.name);
          if (it == doc_.partDefinitions().end()) return;
          // The placement's angle, scales and position are combined in one transformation and
          // applied to the definition's edges, so a part is written as loose geometry and not as a
          // block reference. A name without a definition writes nothing.
          const Affine m = Affine::editMove(0, 0, g.angle, g.scaleX, g.scaleY, false, g.x, g.y);
          edges(r, it->second.shapes, &m);
        } else if constexpr (std::is_same_v<G, HatchGeom> || std::is_same_v<G, PaintGeom>) {
          e.kind = EntityKind::Hatch;
          if constexpr (std::is_same_v<G, PaintGeom>) {
            e.text = QStringLiteral("SOLID");
            const std::uint32_t rgb = io::bgrToRgb(g.rgb);
            // Replaces the palette colour set by base() with the area's own fill colour.
            e.color.rgb = static_cast<std::int32_t>(rgb);
            e.color.aci = io::rgbToAci(rgb);
          }
          for (const Loop& loop : g.loops) {
            std::vector<dxf::Point> pts;
            for (const Edge& ed : loop) {
              if (!ed.isArc) {
                // The start point is added only for the first edge; later straight edges continue
                // from the point the previous edge ended on. This relies on the edges of a loop
                // being stored in connected order.
                if (pts.empty()) pts.push_back({ed.line.x1, ed.line.y1});
                pts.push_back({ed.line.x2, ed.line.y2});
                continue;
              }
              const double sa = std::fmod(ed.arc.sa, 360.0);
              // Brings the sweep into the range above 0 up to 360 degrees. From 350 to 10 the
              // remainder is -340, which becomes 20 and crosses zero the short way.
              double sweep = std::fmod(ed.arc.ea - ed.arc.sa, 360.0);
              if (!(sweep > 0)) sweep += 360;  // equal ends: the full turn
              if (!(sweep <= 360)) sweep = 360;  // not a number
              const double ea = sa + sweep;
              // One step for about every 5 degrees, with at least two so that a small arc keeps a
              // bend. A sweep of 20 gives 4 steps and 5 points; a full turn gives 72 steps.
              const int n = std::max(2, static_cast<int>((ea - sa) / 5));
              for (int k = 0; k <= n; ++k) {
                // A reversed arc is walked from its end angle back to its start, so its points
                // follow the direction of the loop.
                const double t = (ed.reversed ? ea - (ea - sa) * k / n : sa + (ea - sa) * k / n) * kPi / 180;
                pts.push_back({ed.arc.cx + ed.arc.r * std::cos(t), ed.arc.cy + ed.arc.r * std::sin(t)});
              }
            }
            if (pts.size() >= 3) e.loops.push_back(std::move(pts));
          }
          if (!e.loops.empty()) d_.entities.push_back(std::move(e));
        }
        // Part definitions, bitmaps, group elements and metafiles have no DXF form here.
      },
      r.geom);
}

dxf::Drawing Exporter::run() {
  // The table has to begin empty and be filled in order of k, since base() uses the line kind
  // number as the index.
  d_.lineTypes.clear();
  for (int k = 0; k < io::kLineKindCount; ++k) {
    const io::LineTypeDef& def = io::lineTypeDef(k);
    d_.lineTypes.push_back({QString::fromLatin1(def.name), QString::fromLatin1(def.description),
                            std::vector<double>(def.pattern.begin(), def.pattern.begin() + def.patternCount)});
  }
  // Layers start as -1 and get an index only if exportLayerNames() supplies a name; add() skips
  // the records on the others. Both tables must be complete before the records are visited.
  layerIndex_.assign(kLayerCount, -1);
  d_.layerIndex(QStringLiteral("0"));
  const std::vector<std::optional<QString>> names = io::exportLayerNames(doc_, QStringLiteral("0"));
  for (int n = 0; n < kLayerCount; ++n)
    if (names[n]) layerIndex_[n] = d_.layerIndex(*names[n]);
  doc_.forEachRecord([&](const ElementRecord& r) { add(r); });
  // d_ is a member, so without std::move the whole drawing would be copied on return.
  return std::move(d_);
}

}  // namespace

// Pairs source and target names by position and stores them as the document's layer map. Lists of
// different length or an empty target name are refused, and the existing map is then left
// untouched. Empty source names are not checked, and two empty lists are accepted as a map that is
// set.
bool SetDXFImportLayer(CadDocument& doc, const QStringList& srcNames, const QStringList& dstNames) {
  if (srcNames.size() != dstNames.size()) return false;
  for (const QString& t : dstNames)
    if (t.isEmpty()) return false;
  io::LayerMap map;
  map.set = true;
  map.source = srcNames;
  map.target = dstNames;
  io::setExchangeLayerMap(doc, map);
  return true;
}

void ClearDXFImportLayer(CadDocument& doc) { io::setExchangeLayerMap(doc, io::LayerMap{}); }

bool addDxfDrawing(CadDocument& doc, const dxf::Drawing& drawing, QString* error) {
  Importer im(doc);
  im.reserve(drawing.entities.size());
  for (const dxf::Entity& e : drawing.entities) im.take(drawing, e);
  // Opened only now because converting the elements does not alter the document. commit() is
  // reached only when finish() succeeded.
  CadDocument::BulkLoad bulk(doc);
  if (!im.finish(drawing, 0, error)) return false;
  bulk.commit();
  return true;
}

dxf::Drawing dxfDrawingOf(const CadDocument& doc) {
  Exporter ex(doc);
  return ex.run();
}

bool LoadDXFFile(CadDocument& doc, const QString& path, QString* error) {
  // One pass: the elements are converted as the reader builds them, and the
  // reader's own list of them is never made.
  Importer im(doc);
  bool cancelled = false;
  dxf::ReadOptions opt;
  opt.sink = [&im](const dxf::Drawing& d, dxf::Entity&& e) { im.take(d, e); };
  opt.expect = [&im](std::size_t n) { im.reserve(n); };
  // the parse is the first 60 %, adding the elements the rest
  opt.progress = [&](int p) {
    // Scales the parse to the first part of the bar: 50 becomes 30 and 100 becomes 60, the value
    // from which finish() continues. The flag remembers why reading stopped, so that a
    // cancellation can be told from a read error below.
    cancelled = !doc.reportProgress(p * 6 / 10);
    return !cancelled;
  };
  dxf::Drawing d;
  QString why;
  if (!dxf::readDxfFile(path, d, &why, opt)) {
    if (cancelled) why = native::cancelledMessage();
    Com_TraceError(QStringLiteral("LoadDXFFile %1 %2").arg(path, why));
    if (error) *error = why;
    return false;
  }
  // Entities the reader skipped do not make the import fail; their number and kinds are only
  // written to the trace.
  if (d.skippedCount > 0) {
    QStringList kinds;
    for (const auto& [name, count] : d.skipped) kinds << QStringLiteral("%1 %2").arg(name).arg(count);
    Com_TraceError(QStringLiteral("LoadDXFFile %1 skipped %2 entities: %3").arg(path).arg(d.skippedCount).arg(kinds.join(QStringLiteral(", "))));
  }
  CadDocument::BulkLoad bulk(doc);
  if (!im.finish(d, 60, error)) return false;
  bulk.commit();
  return true;
}

// The complete DXF drawing is built in memory before the file is written. A failure is traced and
// its reason handed on if the caller passed an error string.
bool SaveDXFFile(CadDocument& doc, const QString& path, QString* error) {
  QString why;
  if (!dxf::saveDxfFile(path, dxfDrawingOf(doc), &why)) {
    Com_TraceError(QStringLiteral("SaveDXFFile %1 %2").arg(path, why));
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace qdmx::cad
