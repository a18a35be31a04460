/*
 * Paints drawing elements and interactive feedback through QPainter, in device coordinates.
 * drawDrawing queries the spatial index, filters and sorts the records, resolves a style for each
 * and passes them to drawWithStyle, which chooses the painting by geometry type; drawRecord joins
 * at that same point with the record's plain look. Straight lines are collected while the pen
 * stays equal, so other geometry calls flushLines before it paints, and both entry points flush
 * before they return. Both also make sure deviceClip_ is set, because lines, polylines and fills
 * are cut against it. drawFeedback works out its shapes once and uses them for painting, for the
 * covered region, or for both.
 */
#include "cad/view/renderer.h"

#include "cad/view/cad_control.h"
#include "cad/view/font_map.h"
#include "cad/view/hatch_patterns.h"
#include "cad/view/render_index.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qdmx::cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

// Glyphs are shaped at this pixel size and scaled to the text's height.
constexpr double kFontPx = 100.0;
// Share of the em box below the baseline (CJK faces sit in the em box).
constexpr double kDescent = 0.12;

QPolygonF mapPts(const ViewXf& xf, const std::vector<Pt>& pts) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(pts.size()));
    for (const Pt& p : pts) poly << xf.map(p);
    return poly;
}

// An on/off list for QPen (in pen widths), with the offset that makes a
// pattern starting with a gap start there.
QVector<qreal> qtDashes(const std::vector<double>& mm, double pxPerMm, double penW, double* offset) {
    QVector<qreal> out;
    *offset = 0;
    if (mm.empty()) return out;
    std::vector<double> seq;  // alternate on, off (signed input: +on, -off, 0 dot)
    bool anySigned = false;
    // A single zero or negative value makes the whole list signed. A list of positive values alone
    // is read as alternating on and off: {3, 1} means 3 on, 1 off, the same pattern as the signed
    // {3, -1}.
    for (double v : mm) anySigned = anySigned || v <= 0;
    if (anySigned) {
        bool wantOn = true;
        double lead = 0;
        for (double v : mm) {
            const bool on = v >= 0;
            const double len = v == 0 ? 0.15 : std::abs(v);
            if (seq.empty() && !on) {
                lead += len;
                continue;
            }
            // Neighbours of the same sign merge, so seq keeps strictly alternating from an "on"
            // entry: {3, 1, -1} gives 4 on, 1 off. A dot gets a short length of 0.15, as a dash of
            // zero length would not show.
            if (on == wantOn) {
                seq.push_back(len);
                wantOn = !wantOn;
            } else {
                seq.back() += len;
            }
        }
        if (lead > 0) {  // rotate the leading gap to the end
            // The gap joins a trailing gap, or becomes the last entry if the list ends on a dash.
            // {-2, 5, -1} gives seq {5, 3}, total 8 and a start 6 into the pattern: the last 2 of
            // the gap come first, then 5 on and 1 off, as the input asked.
            if (seq.size() % 2 == 1) seq.push_back(lead);
            else seq.back() += lead;
            double total = 0;
            for (double v : seq) total += v;
            *offset = (total - lead) * pxPerMm / penW;
        }
    } else {
        seq = mm;  // the document's on/off form
    }
    // QPen takes dash patterns in on/off pairs, so an odd list repeats its last length as a gap:
    // {4} becomes 4 on, 4 off.
    if (seq.size() % 2 == 1) seq.push_back(seq.back());
    // QPen counts dashes in pen widths, hence the division: 3 mm at 3.78 px/mm with a 2 px pen is
    // 5.67. The floor keeps each entry above zero.
    for (double v : seq) out << std::max(0.05, v * pxPerMm / penW);
    return out;
}

// Device coordinates far outside the view are beyond what the raster engine
// takes; polygons are cut to a box well around the device first.
QPolygonF clipPolygon(const QPolygonF& in, const QRectF& r) {
    // The polygon is cut against the four sides in turn, the output of one pass feeding the next.
    // The last point is joined to the first by the modulo below, so the input need not repeat its
    // start. A polygon wholly outside ends up empty, and a concave one may keep edges running
    // along the border of r.
    if (r.contains(in.boundingRect())) return in;
    QPolygonF poly = in;
    for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
        auto inside = [&](const QPointF& q) {
            switch (edge) {
                case 0: return q.x() >= r.left();
                case 1: return q.x() <= r.right();
                case 2: return q.y() >= r.top();
                default: return q.y() <= r.bottom();
            }
        };
        auto cut = [&](const QPointF& a, const QPointF& b) {
            double t = 0;
            switch (edge) {
                // The division cannot hit zero: cut is called just for edges whose ends lie on
                // different sides of the current border, so their coordinates across it differ.
                case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
                case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
                case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
                default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
            }
            return a + (b - a) * t;
        };
        QPolygonF out;
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out << a;
            if (ia != ib) out << cut(a, b);
        }
        poly = out;
    }
    return poly;
}

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor rgbColor(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}  // namespace

// The dash lists of the 32 line types are read once here, so penFor only has to index them; later
// changes to the line types do not reach this object. The control is held by reference and has to
// outlive the renderer, while the options are copied.
Renderer::Renderer(const CadControl& ctl, const RenderOptions& opt) : ctl_(ctl), opt_(opt) {
    for (int i = 0; i < 32; ++i) {
        int n = 0;
        QString name;
        ctl_.GetLineTypeInfo(i, n, dashes_[size_t(i)], name);
    }
}

QColor Renderer::paletteColor(int i) const { return rgbColor(ctl_.ColorPallet(std::clamp(i, 0, 31))); }

double Renderer::penPx(int width) const {
    const int w = ctl_.LineWidthSize(std::clamp(width, 0, 255));
    // On paper the size counts steps of 0.18 mm, never thinner than 0.1 mm: size 2 at 47 device
    // pixels per mm is 0.36 mm, about 17 pixels. On screen the size is taken directly as pixels,
    // at least 1, and does not follow the zoom.
    if (opt_.print) return std::max(0.1, w * 0.18) * opt_.devPerPaperMm;  // 0.18 mm a step on paper
    return std::max(1, w);
}

// Later sources win: the record's own look, then the display override, then the candidate colour,
// then the selection colour. Printing stops after the first. Negative override fields leave the
// record's value in place. The selected flag is set for candidates too, and it makes texts, arrows
// and dimension parts drop their own colours for s.color.
Renderer::Style Renderer::styleOf(const ElementRecord& rec) const {
    Style s;
    s.color = paletteColor(rec.color);
    s.lineType = rec.lineType;
    s.width = rec.lineWidth;
    if (opt_.print) return s;
    if (const DisplayOverride* o = ctl_.displayOverride(rec.elmNo)) {
        if (o->color >= 0) s.color = paletteColor(o->color);
        if (o->lineType >= 0) s.lineType = o->lineType;
        if (o->width >= 0) s.width = o->width;
    }
    if (ctl_.isCandidate(rec.elmNo)) {
        s.color = paletteColor(4);
        s.selected = true;
    }
    if (selected_.count(rec.elmNo)) {
        s.color = paletteColor(ctl_.SelectColorNo());
        s.selected = true;
    }
    return s;
}

QPen Renderer::penFor(const Style& s) const {
    const double w = penPx(s.width);
    QPen pen(s.color);
    // Width 0 is Qt's cosmetic hairline, one pixel wide under any transform. Printing keeps the
    // computed width, since one printer pixel would be almost invisible.
    pen.setWidthF(w <= 1.0 && !opt_.print ? 0.0 : w);
    // Flat caps end each dash at its exact length; square or round caps would add half a pen width
    // at both ends and close up short gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const auto& d = dashes_[size_t(std::clamp(s.lineType, 0, 31))];
    if (!d.empty()) {
        double off = 0;
        // The same unit has to be used for the dash list and its offset. It stays at 1 for the
        // hairline, so dash lengths are then plain pixels.
        const double unit = std::max(1.0, w);
        QVector<qreal> q = qtDashes(d, opt_.devPerPaperMm, unit, &off);
        if (!q.isEmpty()) {
            pen.setDashPattern(q);
            pen.setDashOffset(off);
        }
    }
    return pen;
}

// The batch can be open yet empty when its lines were all clipped away; then only the state is
// reset. Painting anything else without calling this first would put the waiting lines on top of
// elements that belong above them.
void Renderer::flushLines(QPainter& p) {
    if (!batchOpen_) return;
    if (!batch_.empty()) {
        p.setPen(batchPen_);
        p.drawLines(batch_.data(), int(batch_.size()));
    }
    batch_.clear();
    batchOpen_ = false;
}

void Renderer::drawDrawing(QPainter& p, const QRectF& box) {
    // The 50 pixel margin keeps cut ends, and the stroke width around them, out of the visible
    // area.
    deviceClip_ = opt_.xf.mapRect(box).adjusted(-50, -50, 50, 50);
    if (!opt_.print) selected_.insert(ctl_.selection().begin(), ctl_.selection().end());
    std::vector<int32_t> nos = ctl_.renderIndex().query(box);
    std::vector<const ElementRecord*> recs;
    recs.reserve(nos.size());
    const auto& layers = ctl_.layers();
    for (int32_t n : nos) {
        // A number from the index is a candidate only: records that are gone, hidden or on a layer
        // not shown are dropped here, before the sort.
        const ElementRecord* r = ctl_.record(n);
        if (!r || !r->visible) continue;
        if (!layers[size_t(std::clamp(r->layer, 0, 255))].shown) continue;
        recs.push_back(r);
    }
    // The element number breaks ties in zOrder, so overlapping elements keep the same stacking
    // from one redraw to the next whatever order the query returns. Sorting is by stacking and not
    // by pen, so only lines that end up next to each other can share a batch.
    std::sort(recs.begin(), recs.end(), [](const ElementRecord* a, const ElementRecord* b) {
        return a->zOrder != b->zOrder ? a->zOrder < b->zOrder : a->elmNo < b->elmNo;
    });
    p.setRenderHint(QPainter::Antialiasing, opt_.antialias);
    for (const ElementRecord* r : recs) drawWithStyle(p, *r, styleOf(*r));
    flushLines(p);
}

void Renderer::drawRecord(QPainter& p, const ElementRecord& rec) {
    // Without an earlier drawDrawing there is no clip yet, and a null rectangle would reject
    // whatever is tested against it. The substitute reaches a million pixels each way from the
    // device origin. A clip that is already set stays in use.
    if (deviceClip_.isNull()) deviceClip_ = QRectF(-1e6, -1e6, 2e6, 2e6);
    Style s;
    s.color = paletteColor(rec.color);
    s.lineType = rec.lineType;
    s.width = rec.lineWidth;
    drawWithStyle(p, rec, s);
    flushLines(p);
}

void Renderer::drawWithStyle(QPainter& p, const ElementRecord& rec, const Style& s) {
    const ViewXf& xf = opt_.xf;
    if (const auto* l = std::get_if<LineGeom>(&rec.geom)) {
        const QPen pen = penFor(s);
        // A change in colour, width or dashes makes the pens unequal and starts a new batch. The
        // old one must go out first, with its own pen.
        if (!batchOpen_ || pen != batchPen_) {
            flushLines(p);
            batchPen_ = pen;
            batchOpen_ = true;
        }
        QPointF a = xf.map(l->x1, l->y1), b = xf.map(l->x2, l->y2);
        // A line that misses the clip is dropped; otherwise the ends as cut are stored, which
        // keeps far-off coordinates away from the raster engine at high zoom.
        if (clipLine(a, b, deviceClip_)) batch_.emplace_back(a, b);
        return;
    }
    // From here on painting is immediate, so lines still waiting, which lie lower in the stacking
    // order, have to be painted now.
    flushLines(p);
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) {
                const QPointF c = xf.map(g.x, g.y);
                // The dot has a fixed size on the device, 1.5 pixels or 0.2 mm on paper, so points
                // stay visible at any zoom.
                const double r = opt_.print ? 0.2 * opt_.devPerPaperMm : 1.5;
                p.setPen(Qt::NoPen);
                p.setBrush(s.color);
                p.drawEllipse(c, r, r);
                p.setBrush(Qt::NoBrush);
            } else if constexpr (std::is_same_v<T, CircleGeom> || std::is_same_v<T, ArcGeom>) {
                double sa = 0, sw = 360;
                if constexpr (std::is_same_v<T, ArcGeom>) {
                    sa = g.sa;
                    sw = arcSweep(g.sa, g.ea);
                }
                const QPointF c = xf.map(g.cx, g.cy);
                const double r = g.r * xf.k;
                p.setPen(penFor(s));
                p.setBrush(Qt::NoBrush);
                if (r > 2e6) {  // far too large for the raster engine: chords
                    // Chords go through drawPolyline, which discards or cuts the pieces outside
                    // the clip, so the huge circle never reaches the painter whole.
                    drawPolyline(p, mapPts(xf, arcPoints(g.cx, g.cy, g.r, sa, sa + sw, 0.05)));
                } else {
                    QPainterPath path;
                    const QRectF rect(c.x() - r, c.y() - r, 2 * r, 2 * r);
                    // Without this move arcTo would draw a joining line from the path's current
                    // position, the origin, to the start of the arc. Qt counts arc angles in
                    // degrees, counter-clockwise as seen on the device.
                    path.arcMoveTo(rect, sa);
                    path.arcTo(rect, sa, sw);
                    p.drawPath(path);
                }
            } else if constexpr (std::is_same_v<T, PolyGeom>) {
                p.setPen(penFor(s));
                drawPolyline(p, mapPts(xf, g.pts));
            } else if constexpr (std::is_same_v<T, EllipseGeom>) {
                p.setPen(penFor(s));
                drawPolyline(p, mapPts(xf, ellipsePoints(g.cx, g.cy, g.rx, g.ry, g.angle, 0, 360, true)));
            } else if constexpr (std::is_same_v<T, EllipseArcGeom>) {
                p.setPen(penFor(s));
                drawPolyline(p, mapPts(xf, ellipsePoints(g.cx, g.cy, g.rx, g.ry, g.angle, g.sa, g.ea, false)));
            } else if constexpr (std::is_same_v<T, BezierGeom>) {
                p.setPen(penFor(s));
                drawPolyline(p, mapPts(xf, bezierPoints(g.pts)));
            } else if constexpr (std::is_same_v<T, SplineGeom>) {
                p.setPen(penFor(s));
                drawPolyline(p, mapPts(xf, splinePoints(g.pts, g.degree)));
            } else if constexpr (std::is_same_v<T, TextGeom>) {
                drawText(p, {g.x, g.y}, g.text, g.attr, s.color, s);
            } else if constexpr (std::is_same_v<T, StringGeom>) {
                if (g.pts.empty()) return;
                // A single point means text with no leader. With more, the arrow tip sits on the
                // first point and the text on the last.
                if (g.pts.size() > 1) {
                    // the leader runs from the text back to the first point
                    Style ls = s;
                    // The leader takes line type 0 whatever the element's own type is, but keeps
                    // its width and colour.
                    ls.lineType = 0;
                    p.setPen(penFor(ls));
                    drawPolyline(p, mapPts(xf, g.pts));
                    const QColor ac = s.selected ? s.color : paletteColor(g.attr.arrowColor);
                    // The arrow is half the larger character dimension: height 3 and width 2 give
                    // a length of 1.5 drawing units, so it scales with the text.
                    drawArrow(p, g.pts[0], g.pts[1], std::max(g.attr.height, g.attr.width) * 0.5, ac);
                }
                drawText(p, g.pts.back(), g.text, g.attr, s.color, s);
            } else if constexpr (std::is_same_v<T, DimensionGeom>) {
                const DimensionLayout L = layoutDimension(g);
                if (!L.ok) return;
                Style ls = s;
                ls.lineType = 0;
                // Lines, arrows and text of a dimension have separate colours; a selected one
                // shows them all in the highlight colour instead.
                if (!s.selected) ls.color = paletteColor(g.slineColor);
                p.setPen(penFor(ls));
                p.drawLine(xf.map(L.a0), xf.map(L.d0));
                p.drawLine(xf.map(L.a1), xf.map(L.d1));
                p.drawLine(xf.map(L.d0), xf.map(L.d1));
                const QColor ac = s.selected ? s.color : paletteColor(g.arrowColor);
                const double as = g.textHeight * 0.6;
                // Each arrow has its tip at one end of the dimension line and its body towards the
                // other, so the two point outwards.
                drawArrow(p, L.d0, L.d1, as, ac);
                drawArrow(p, L.d1, L.d0, as, ac);
                QString text = g.text;
                // An empty text is replaced by the measured length, rounded to a whole number:
                // ends at (0, 0) and (30, 40) show "50".
                if (text.isEmpty())
                    text = QString::number(std::hypot(L.d1.x - L.d0.x, L.d1.y - L.d0.y), 'f', 0);
                TextAttr a;
                a.height = g.textHeight;
                a.width = g.textWidth;
                a.angle = L.angle;
                a.position = 1;
                drawText(p, L.textAt, text, a, s.selected ? s.color : paletteColor(g.textColor), s);
            } else if constexpr (std::is_same_v<T, PartGeom>) {
                const PartDefGeom* def = partDefinition(ctl_, g.name);
                if (!def) return;
                const Affine m = partTransform(g);
                p.setPen(penFor(s));
                p.setBrush(Qt::NoBrush);
                for (const Edge& e : def->shapes) {
                    std::vector<Pt> pts = edgePoints(e, 5);
                    // Definition points go through the part's own transform into drawing
                    // coordinates first, and only then through the view.
                    for (Pt& q : pts) q = m.map(q);
                    drawPolyline(p, mapPts(xf, pts));
                }
            } else if constexpr (std::is_same_v<T, BitmapGeom>) {
                drawBitmap(p, rec, g, s);
            } else if constexpr (std::is_same_v<T, HatchGeom>) {
                drawHatch(p, g, s);
            } else if constexpr (std::is_same_v<T, PaintGeom>) {
                QPainterPath path;
                // Odd-even filling turns a loop inside another into a hole, whichever way the
                // loops run.
                path.setFillRule(Qt::OddEvenFill);
                for (const Loop& l : g.loops) {
                    const QPolygonF poly = clipPolygon(mapPts(xf, loopPoints(l)), deviceClip_);
                    // Clipping can leave fewer than three points, which enclose nothing. The comma
                    // keeps both calls under the condition.
                    if (poly.size() >= 3) path.addPolygon(poly), path.closeSubpath();
                }
                // The fill colour comes from the geometry itself, not from the style, so display
                // overrides do not change it.
                p.fillPath(path, rgbColor(g.rgb));
                if (s.selected) {  // a selected paint keeps its fill and shows its edge
                    p.setPen(penFor(s));
                    p.drawPath(path);
                }
            } else if constexpr (std::is_same_v<T, MetaGeom>) {
                // Only the rectangle between the two stored corners is outlined, in line type 2;
                // its content is not painted.
                Style ms = s;
                ms.lineType = 2;
                p.setPen(penFor(ms));
                p.setBrush(Qt::NoBrush);
                p.drawPolygon(mapPts(xf, {{g.x1, g.y1}, {g.x2, g.y1}, {g.x2, g.y2}, {g.x1, g.y2}}));
            }
            // groups and part definitions are never drawn
        },
        rec.geom);
}

void Renderer::drawPolyline(QPainter& p, const QPolygonF& poly) {
    if (poly.size() < 2) return;
    if (deviceClip_.contains(poly.boundingRect())) {
        p.drawPolyline(poly);
        return;
    }
    // piece by piece, each cut to the view, keeping the pieces joined
    QPolygonF run;
    for (qsizetype i = 1; i < poly.size(); ++i) {
        QPointF a = poly[i - 1], b = poly[i];
        // These must be taken before clipLine, which moves a and b onto the border and would make
        // both ends look inside.
        const bool aIn = deviceClip_.contains(a), bIn = deviceClip_.contains(b);
        if (!clipLine(a, b, deviceClip_)) {
            if (run.size() > 1) p.drawPolyline(run);
            run.clear();
            continue;
        }
        // A segment entering from outside starts a new run. For points A and B inside, C outside
        // and D inside, the runs are A, B, cut towards C, and then cut from C, D. Drawing each
        // segment separately would lose the line joins and restart the dashes at each vertex.
        if (run.isEmpty() || !aIn) {
            if (run.size() > 1) p.drawPolyline(run);
            run.clear();
            run << a;
        }
        run << b;
        if (!bIn) {
            p.drawPolyline(run);
            run.clear();
        }
    }
    if (run.size() > 1) p.drawPolyline(run);
}

void Renderer::drawArrow(QPainter& p, Pt tip, Pt from, double size, const QColor& c) {
    const double dx = from.x - tip.x, dy = from.y - tip.y;
    const double l = std::hypot(dx, dy);
    // A leader of zero length has no direction, and dividing by l would give invalid coordinates.
    if (l <= 0 || size <= 0) return;
    const double ux = dx / l, uy = dy / l;
    const double w = size * 0.3;
    const Pt b{tip.x + ux * size, tip.y + uy * size};
    QPolygonF tri;
    // The base lies size behind the tip and reaches 0.3 size to each side: tip (0, 0), from (10,
    // 0) and size 2 give base corners (2, 0.6) and (2, -0.6).
    tri << opt_.xf.map(tip) << opt_.xf.map(b.x - uy * w, b.y + ux * w) << opt_.xf.map(b.x + uy * w, b.y - ux * w);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
    p.setBrush(Qt::NoBrush);
}

void Renderer::drawText(QPainter& p, Pt anchor, const QString& text, const TextAttr& a, const QColor& c,
                        const Style& s) {
    // The layout is in the text's own axes, u along the line and v upwards, while the painter's y
    // runs down; that is why v values are negated below.
    const TextLayout L = layoutText(text, a);
    const double hpx = a.height * opt_.xf.k;
    const QTransform frame = opt_.xf.frame(anchor, a.angle);
    p.save();
    // frame first, so that the text stands on it
    if (a.frameType == 1 || a.frameType == 4) {
        // The margin is a quarter of the text height. With height 4, boxV 0 and boxH 4 the
        // rectangle runs from -5 to 1 in painter y, which is v from -1 to 5.
        const double m = a.height * 0.25;
        const QRectF box(L.boxU - m, -(L.boxV + L.boxH + m), L.boxW + 2 * m, L.boxH + 2 * m);
        p.setTransform(frame, true);
        QPen pen(s.selected ? s.color : paletteColor(a.frameColor));
        // The frame transform scales drawing units to pixels; a cosmetic pen keeps its width in
        // device pixels instead of being scaled along.
        pen.setCosmetic(true);
        pen.setWidthF(opt_.print ? 0.18 * opt_.devPerPaperMm : 0);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (a.frameType == 1) p.drawRect(box);
        else p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setTransform(QTransform());
    }
    // Text under one pixel high is unreadable and is left out, though its frame has already been
    // drawn.
    if (hpx >= 1.0 && a.height > 0 && a.width > 0) {
        QFont font = textFont(a.font, kFontPx);
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(c);
        const double unit = a.height / kFontPx;  // drawing mm per font pixel
        for (const TextLine& line : L.lines) {
            if (line.text.isEmpty()) continue;
            const double natural = fm.horizontalAdvance(line.text);
            // Text with no advance, such as combining marks alone, would divide by zero in the
            // next step.
            if (natural <= 0) continue;
            // Each line is stretched or squeezed to the width the layout gave it. At height 5 a
            // font pixel is 0.05 units, so an advance of 200 is 10 units; a layout width of 8
            // gives sx 0.8.
            const double sx = line.width / (natural * unit);
            QTransform t = frame;
            // The baseline is raised by the descent share so that the em box, not the baseline,
            // stands on v: 0.6 units at height 5.
            t.translate(line.u, -(line.v + kDescent * a.height));
            t.scale(unit * sx, unit);
            // This replaces the painter's transform rather than adding to it, so each line starts
            // afresh from frame and no shift builds up.
            p.setTransform(t);
            p.drawText(QPointF(0, 0), line.text);
        }
    }
    p.restore();
}

void Renderer::drawHatch(QPainter& p, const HatchGeom& h, const Style& s) {
    const ViewXf& xf = opt_.xf;
    // The file is kept for the life of this renderer, so hatches naming the same pattern file
    // share one load.
    auto& file = hatchFiles_[h.setting.patternFile];
    if (!file) file = HatchPatternFile::loadForDrawing(h.setting.patternFile);
    const HatchPattern* pat = file->find(h.setting.name);
    // "なし" (none) and any pattern of no lines draw nothing.
    if ((pat && pat->families.empty()) || h.setting.name == QStringLiteral("なし")) return;
    if (!pat || h.setting.scale <= 0) {
        // A pattern the file lacks, or no usable scale: the boundary still shows
        // where the figure is.
        QPen pen = penFor(s);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const Loop& l : h.loops) {
            QPolygonF poly = mapPts(xf, loopPoints(l));
            if (poly.size() < 2) continue;
            // Loop points do not have to repeat their start, and a polyline does not close itself,
            // so the last side would be missing.
            poly << poly.front();
            drawPolyline(p, poly);
        }
        return;
    }
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    std::vector<Pt> all;
    for (const Loop& l : h.loops) {
        const std::vector<Pt> pts = loopPoints(l);
        if (pts.size() < 3) continue;
        clip.addPolygon(clipPolygon(mapPts(xf, pts), deviceClip_));
        clip.closeSubpath();
        // The uncut points are collected as well: line numbers and dash phases are worked out from
        // the true boundary, so they do not depend on which part is in view.
        all.insert(all.end(), pts.begin(), pts.end());
    }
    if (all.empty()) return;
    p.save();
    // Intersecting keeps a clip the painter already has, such as the area being redrawn; replacing
    // it would let the hatch paint outside.
    p.setClipPath(clip, Qt::IntersectClip);
    const double sc = h.setting.scale;
    for (const HatchFamily& f : pat->families) {
        const double ang = rad(f.angle + h.setting.angle);
        const double ha = rad(h.setting.angle);
        const double dxu = std::cos(ang), dyu = std::sin(ang);  // along
        const double nx = -dyu, ny = dxu;                       // across
        // The family's offset is turned by the hatch angle alone, not by the family's own angle,
        // then scaled and added to the reference point. Offset (1, 0) with hatch angle 90 and
        // scale 2 lands 2 above the reference in y.
        const Pt base{h.refX + (std::cos(ha) * f.x - std::sin(ha) * f.y) * sc,
                      h.refY + (std::sin(ha) * f.x + std::cos(ha) * f.y) * sc};
        const double stepAcross = f.dy * sc, stepAlong = f.dx * sc;
        double smin = 1e300, smax = -1e300, tmin = 1e300, tmax = -1e300;
        for (const Pt& q : all) {
            // Each boundary point is projected onto the across and along directions, measured from
            // base. The extremes show which lines can touch the figure and how far they must run.
            const double sx = (q.x - base.x) * nx + (q.y - base.y) * ny;
            const double tx = (q.x - base.x) * dxu + (q.y - base.y) * dyu;
            smin = std::min(smin, sx), smax = std::max(smax, sx);
            tmin = std::min(tmin, tx), tmax = std::max(tmax, tx);
        }
        const int k0 = int(std::floor(std::min(smin, smax) / stepAcross));
        const int k1 = int(std::ceil(std::max(smin, smax) / stepAcross));
        // A negative step reverses the order of the line numbers. Extents 2 to 10 with step 3 give
        // k from 0 to 4; with step -3 they give -1 and -3, swapped here so that the loop visits
        // offsets 9, 6 and 3.
        const int lo = std::min(k0, k1), hi = std::max(k0, k1);
        QPen pen = penFor(s);
        // The element's own line type is dropped; dashes come from the pattern family, while width
        // and colour stay.
        pen.setStyle(Qt::SolidLine);
        double period = 0;
        for (double d : f.dashes) period += std::abs(d == 0 ? 0 : d);
        if (std::abs(stepAcross) * xf.k < 1.5 || hi - lo > 20000) {
            // denser than the device can show: the area looks filled
            p.fillPath(clip, s.color);
            continue;
        }
        if (!f.dashes.empty()) {
            std::vector<double> mm;
            for (double d : f.dashes) mm.push_back(d * sc);
            double off = 0;
            const double unit = std::max(1.0, pen.widthF());
            // Hatch dashes are lengths in the drawing and grow with the zoom through xf.k, unlike
            // element line types, which are measured in paper millimetres.
            QVector<qreal> q = qtDashes(mm, xf.k, unit, &off);
            if (!q.isEmpty()) pen.setDashPattern(q);
            pen.setDashOffset(off);
        }
        p.setPen(pen);
        std::vector<QLineF> lines;
        for (int k = lo; k <= hi; ++k) {
            const Pt o{base.x + k * (stepAlong * dxu + stepAcross * nx), base.y + k * (stepAlong * dyu + stepAcross * ny)};
            // along-line range over the boundary, started on a whole period so
            // that the dashes line up from line to line
            double t0 = tmin - k * stepAlong, t1 = tmax - k * stepAlong;
            // The line's origin has already moved k steps along, hence the subtraction above.
            // Rounding down to a whole period ties the dashes to that origin: with period 5, scale
            // 2 and t0 = -13, the line starts at -20.
            if (period > 0) t0 = std::floor(t0 / (period * sc)) * period * sc;
            lines.emplace_back(xf.map(o.x + dxu * t0, o.y + dyu * t0), xf.map(o.x + dxu * t1, o.y + dyu * t1));
        }
        if (!f.dashes.empty()) {
            for (const QLineF& l : lines) p.drawLine(l);  // each line starts its own pattern
        } else {
            p.drawLines(lines.data(), int(lines.size()));
        }
    }
    p.restore();
}

void Renderer::drawBitmap(QPainter& p, const ElementRecord& rec, const BitmapGeom& b, const Style& s) {
    const ViewXf& xf = opt_.xf;
    // Image rows run downwards, so pixel (0, 0) belongs at origin plus v, the far end of the
    // height vector, and the bottom-left corner at the origin itself.
    const QPointF P00 = xf.map(b.ox + b.vx, b.oy + b.vy);
    const QPointF P10 = xf.map(b.ox + b.vx + b.ux, b.oy + b.vy + b.uy);
    const QPointF P01 = xf.map(b.ox, b.oy);
    const double devW = std::hypot(P10.x() - P00.x(), P10.y() - P00.y());
    const QImage img = ctl_.bitmapImage(rec, devW);
    if (!img.isNull()) {
        const double w = img.width(), h = img.height();
        // The matrix takes one pixel step right and one step down to the matching fractions of the
        // image's sides, so rotated, skewed or mirrored placements need no special case. An image
        // 100 wide across 50 device pixels gives a factor of 0.5.
        const QTransform t((P10.x() - P00.x()) / w, (P10.y() - P00.y()) / w, (P01.x() - P00.x()) / h,
                           (P01.y() - P00.y()) / h, P00.x(), P00.y());
        p.save();
        p.setTransform(t);
        p.setRenderHint(QPainter::SmoothPixmapTransform, opt_.print);
        p.drawImage(QPointF(0, 0), img);
        p.restore();
    }
    // The outline marks a selection and also stands in for an image that could not be obtained.
    if (s.selected || img.isNull()) {
        p.setPen(penFor(s));
        p.setBrush(Qt::NoBrush);
        QPolygonF poly;
        poly << P01 << xf.map(b.ox + b.ux, b.oy + b.uy) << P10 << P00;
        p.drawPolygon(poly);
    }
}

// Either argument may be null. Whatever is painted must also be noted, or callers that repaint by
// region would leave traces of it behind.
void Renderer::drawFeedback(QPainter* p, QRegion* region) {
    const ViewXf& xf = opt_.xf;
    const QColor rubber = paletteColor(ctl_.RubberColorNo());
    auto note = [&](const QRectF& r) {
        // Rounding outwards plus 3 pixels covers hairlines and antialiased edges lying on the
        // border of the shape.
        if (region) *region += r.toAlignedRect().adjusted(-3, -3, 3, 3);
    };
    auto polyBounds = [&](const QPolygonF& poly) { note(poly.boundingRect()); };
    QPen rubberPen(rubber);
    rubberPen.setWidthF(0);
    // The constrained position, not the raw one, feeds both the cross-hair and the rubber band, so
    // what is shown is the point after constraints.
    const Pt cur = ctl_.constrain(ctl_.cursor());
    // cursor: a cross-hair over the view, and the pick box for the pick cursor
    if (ctl_.cursorInside() && !opt_.print) {
        const QPointF c = xf.map(cur);
        const QColor cc = paletteColor(ctl_.CursorColorNo());
        const int big = 100000;
        note(QRectF(-big, c.y() - 1, 2 * big, 2));
        note(QRectF(c.x() - 1, -big, 2, 2 * big));
        if (p) {
            p->setPen(QPen(cc, 0));
            p->drawLine(QPointF(-big, c.y()), QPointF(big, c.y()));
            p->drawLine(QPointF(c.x(), -big), QPointF(c.x(), big));
        }
        if (ctl_.CursorType() == 2048) {
            const double a = ctl_.PickSize() / 2.0;
            const QRectF box(c.x() - a, c.y() - a, 2 * a, 2 * a);
            note(box);
            // The box is drawn with the cross-hair's pen, which is still set from the block above.
            if (p) p->drawRect(box);
        }
    }
    // marks
    for (const auto& [no, m] : ctl_.marks()) {
        QPolygonF poly = m.isArc ? mapPts(xf, arcPoints(m.arc.cx, m.arc.cy, m.arc.r, m.arc.sa, m.arc.ea, 3))
                                 : mapPts(xf, {{m.line.x1, m.line.y1}, {m.line.x2, m.line.y2}});
        Style s;
        s.color = paletteColor(m.color);
        s.lineType = m.lineType;
        s.width = m.width;
        QPen pen = penFor(s);
        if (region) {
            // Marks can have wide pens, and a stroke spreads beyond the bounds of its points, so
            // the region grows with the width.
            const int w = int(std::ceil(pen.widthF()));
            note(poly.boundingRect().adjusted(-w, -w, w, w));
        }
        if (p) {
            p->setPen(pen);
            p->drawPolyline(poly);
        }
    }
    // rubber band
    const auto& fx = ctl_.fixedPoints();
    const int kind = ctl_.rubberKind();
    if (kind != 0 && !fx.empty()) {
        QPolygonF poly;
        if (kind == 1) {
            poly << xf.map(fx[0]) << xf.map(cur);
        } else if (kind == 7) {
            // The first fixed point and the cursor are opposite corners; the first is repeated to
            // close the outline.
            poly << xf.map(fx[0]) << xf.map(cur.x, fx[0].y) << xf.map(cur) << xf.map(fx[0].x, cur.y)
                 << xf.map(fx[0]);
        } else if (kind == 8) {
            for (const Pt& q : fx) poly << xf.map(q);
            poly << xf.map(cur);
        } else if (kind == 5) {
            if (fx.size() >= 2) {
                // the arc from point 1 through point 2 to the cursor
                const Pt a = fx[0], b = fx[1], c = cur;
                // d is four times the signed area of the triangle: zero when the points are in
                // line, positive when they run counter-clockwise. For (1, 0), (0, 1), (-1, 0) it
                // is 4, the centre comes out at (0, 0) and the angles are 0 and 180.
                const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
                if (std::abs(d) > 1e-12) {
                    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
                    const Pt o{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                               (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
                    const double r = std::hypot(a.x - o.x, a.y - o.y);
                    double sa = std::atan2(a.y - o.y, a.x - o.x) * 180 / kPi;
                    double ea = std::atan2(c.y - o.y, c.x - o.x) * 180 / kPi;
                    const bool ccw = d > 0;  // a, b, c counter-clockwise
                    // Swapping the ends keeps the sweep counter-clockwise through the middle
                    // point. With (0, -1) in the middle, 0 and 180 become 180 and 0, and the arc
                    // passes 270 degrees.
                    if (!ccw) std::swap(sa, ea);
                    std::vector<Pt> pts = arcPoints(o.x, o.y, r, sa, ea, 2);
                    poly = mapPts(xf, pts);
                } else {
                    // Points in line have no finite circle, so a straight segment to the cursor is
                    // shown.
                    poly << xf.map(a) << xf.map(c);
                }
            } else {
                poly << xf.map(fx[0]) << xf.map(cur);
            }
        }
        polyBounds(poly);
        if (p) {
            p->setPen(rubberPen);
            p->drawPolyline(poly);
        }
    }
    // an armed rotation grip: a line from the centre to the cursor
    if (const std::optional<Pt> c = ctl_.armedGripCentre()) {
        QPolygonF poly;
        poly << xf.map(*c) << xf.map(cur);
        polyBounds(poly);
        if (p) {
            p->setPen(rubberPen);
            p->drawPolyline(poly);
        }
    }
    // drags
    if (ctl_.dragActive()) {
        const std::vector<ElementRecord>& recs = ctl_.dragPreview();
        for (const ElementRecord& r : recs) {
            QRectF e = xf.mapRect(RenderIndex::extentOf(ctl_, r));
            // The preview is drawn in the record's own look, so its pen width is the one to allow
            // for in the region.
            const int w = int(std::ceil(penPx(r.lineWidth)));
            note(e.adjusted(-w, -w, w, w));
            if (p) drawRecord(*p, r);
        }
    }
    if (ctl_.gripDragActive()) {
        for (const ElementRecord& r : ctl_.gripDragPreview()) {
            note(xf.mapRect(RenderIndex::extentOf(ctl_, r)).adjusted(-3, -3, 3, 3));
            if (p) drawRecord(*p, r);
        }
    }
    // grips
    const QColor gripColor = paletteColor(ctl_.SelectColorNo());
    for (const auto& [set, g] : ctl_.grips()) {
        for (size_t i = 0; i < g.points.size(); ++i) {
            const QPointF c = xf.map(g.points[i]);
            // Grips are 8 device pixels square at any zoom, and come last so that previews do not
            // cover them.
            const QRectF r(c.x() - 4, c.y() - 4, 8, 8);
            note(r);
            if (p) {
                p->setPen(gripColor);
                // Index 4 of a set of kind 2 is drawn as an open circle to set it apart from the
                // filled squares.
                if (g.kind == 2 && i == 4) {
                    p->setBrush(Qt::NoBrush);
                    p->drawEllipse(r);
                } else {
                    p->setBrush(gripColor);
                    p->drawRect(r);
                }
                p->setBrush(Qt::NoBrush);
            }
        }
    }

}

}  // namespace qdmx::cad
