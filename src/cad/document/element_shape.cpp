/*
 * Turns stored element records into the shapes and boxes that the plane geometry code works on.
 * Most of the work is a compile-time dispatch over the geometry variant of a record, once to test
 * for finite numbers, once to build a shape and once to grow a box. Boxes of simple elements are
 * taken straight from their numbers, while outlines go edge by edge through the geometry code and
 * placed parts are first transformed as a temporary record. Dimension lines are worked out by
 * projecting the measured points, and the box code reuses that result. No state is kept between
 * calls.
 */
#include "cad/document/element_shape.h"

#include "cad/document/tolerance.h"
#include "platform/cp932.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qdmx::cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

// Stores one vertex per edge, the point where the edge starts in running order. An edge's end is
// not stored, since the next vertex stands for it, so the edges must follow each other head to
// tail and the last must lead back to the first.
geom::Polyline loopPolyline(const Loop& loop) {
    // Arcs become bulged pieces so that inside tests see them as arcs.
    geom::Polyline pl;
    pl.closed = true;
    // The bulge list is either empty or as long as the point list. A loop with an arc anywhere
    // needs a 0 for each straight edge too, or later bulges would slide onto the wrong piece.
    bool anyArc = false;
    for (const Edge& e : loop) anyArc = anyArc || e.isArc;
    for (const Edge& e : loop) {
        if (!e.isArc) {
            pl.pts.push_back({e.line.x1, e.line.y1});
            if (anyArc) pl.bulge.push_back(0);
        } else {
            const geom::Arc a{{e.arc.cx, e.arc.cy}, e.arc.r, e.arc.sa, e.arc.ea};
            // A bulge is the tangent of a quarter of the sweep: a 90 degree arc gives tan(22.5°),
            // about 0.414, and a half turn gives 1.
            const double t = std::tan(rad(geom::sweep(a)) / 4);
            pl.pts.push_back(e.reversed ? geom::arcEnd(a) : geom::arcStart(a));
            // Arcs are stored counter-clockwise, so a reversed edge starts at the arc's end and
            // takes a negative bulge to run clockwise.
            pl.bulge.push_back(e.reversed ? -t : t);
        }
    }
    return pl;
}

void addPts(geom::Bbox& b, const std::vector<Pt>& pts) {
    for (const Pt& p : pts) b.add(p);
}

// Samples the curve instead of solving for its extremes. A full turn is cut into 5 degree steps,
// so a rotated ellipse's box can fall short of the true extreme by up to about 0.1% of the larger
// radius.
void addEllipse(geom::Bbox& b, double cx, double cy, double rx, double ry, double angle, double sa,
                double sweep) {
    const int n = 72;
    const double c = std::cos(rad(angle)), s = std::sin(rad(angle));
    // Running to n inclusive takes in both ends of an elliptic arc.
    for (int i = 0; i <= n; ++i) {
        const double t = rad(sa + sweep * i / n);
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        b.add({cx + c * x - s * y, cy + s * x + c * y});
    }
}

// Goes through geom::bbox because an arc can reach past its two ends; that function also adds the
// quarter points within the sweep.
void addLoops(geom::Bbox& b, const std::vector<Loop>& loops) {
    for (const Loop& l : loops)
        for (const Edge& e : l) b.add(geom::bbox(e.isArc ? geom::Shape(geom::Arc{{e.arc.cx, e.arc.cy}, e.arc.r, e.arc.sa, e.arc.ea})
                                                          : geom::Shape(geom::Segment{{e.line.x1, e.line.y1}, {e.line.x2, e.line.y2}})));
}

bool fin(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}
bool fin(const std::vector<Pt>& pts) {
    for (const Pt& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}
bool fin(const Edge& e) {
    // Tests the line and the arc numbers whatever isArc says, so a non-finite value in the half
    // not in use also fails the record.
    return fin({e.line.x1, e.line.y1, e.line.x2, e.line.y2, e.arc.cx, e.arc.cy, e.arc.r, e.arc.sa, e.arc.ea});
}
bool fin(const std::vector<Loop>& loops) {
    for (const Loop& l : loops)
        for (const Edge& e : l)
            if (!fin(e)) return false;
    return true;
}
bool fin(const TextAttr& t) { return fin({t.height, t.width, t.angle}); }

}  // namespace

bool geometryFinite(const ElementRecord& rec) {
    // This attribute is tested for each record, even for types without coordinates that fall
    // through to true below.
    if (!std::isfinite(rec.attrReal)) return false;
    return std::visit(
        [](const auto& g) -> bool {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) return fin({g.x, g.y});
            else if constexpr (std::is_same_v<T, LineGeom>) return fin({g.x1, g.y1, g.x2, g.y2});
            else if constexpr (std::is_same_v<T, CircleGeom>) return fin({g.cx, g.cy, g.r});
            else if constexpr (std::is_same_v<T, ArcGeom>) return fin({g.cx, g.cy, g.r, g.sa, g.ea});
            else if constexpr (std::is_same_v<T, PolyGeom> || std::is_same_v<T, BezierGeom> ||
                               std::is_same_v<T, SplineGeom>) return fin(g.pts);
            else if constexpr (std::is_same_v<T, EllipseGeom>) return fin({g.cx, g.cy, g.rx, g.ry, g.angle});
            else if constexpr (std::is_same_v<T, EllipseArcGeom>)
                return fin({g.cx, g.cy, g.rx, g.ry, g.angle, g.sa, g.ea});
            else if constexpr (std::is_same_v<T, DimensionGeom>)
                return fin(g.ptsA) && fin(g.ptsB) && fin({g.textWidth, g.textHeight});
            else if constexpr (std::is_same_v<T, TextGeom>) return fin({g.x, g.y}) && fin(g.attr);
            else if constexpr (std::is_same_v<T, StringGeom>) return fin(g.pts) && fin(g.attr);
            else if constexpr (std::is_same_v<T, PartGeom>)
                return fin({g.x, g.y, g.angle, g.param, g.scaleX, g.scaleY});
            else if constexpr (std::is_same_v<T, PartDefGeom>) {
                for (const Edge& e : g.shapes)
                    if (!fin(e)) return false;
                return true;
            } else if constexpr (std::is_same_v<T, BitmapGeom>)
                return fin({g.ox, g.oy, g.ux, g.uy, g.vx, g.vy});
            else if constexpr (std::is_same_v<T, HatchGeom>)
                return fin(g.loops) && fin({g.refX, g.refY, g.setting.angle, g.setting.scale});
            else if constexpr (std::is_same_v<T, PaintGeom>) return fin(g.loops);
            else if constexpr (std::is_same_v<T, MetaGeom>) return fin({g.x1, g.y1, g.x2, g.y2});
            else return true;
        },
        rec.geom);
}

// The reversed flag has no place in a piece: an arc comes out counter-clockwise whichever way the
// loop runs it. A caller that needs the running direction must keep it separately.
geom::Piece pieceOf(const Edge& e) {
    if (e.isArc) return geom::Arc{{e.arc.cx, e.arc.cy}, e.arc.r, e.arc.sa, e.arc.ea};
    return geom::Segment{{e.line.x1, e.line.y1}, {e.line.x2, e.line.y2}};
}

Edge edgeOf(const geom::Piece& p) {
    Edge e;
    if (const auto* a = std::get_if<geom::Arc>(&p)) {
        e.isArc = true;
        e.arc = {a->c.x, a->c.y, a->r, a->sa, a->ea};
    } else {
        const auto& s = std::get<geom::Segment>(p);
        e.line = {s.a.x, s.a.y, s.b.x, s.b.y};
    }
    return e;
}

std::optional<geom::Shape> shapeOf(const ElementRecord& rec) {
    return std::visit(
        [](const auto& g) -> std::optional<geom::Shape> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) {
                return geom::Pt{g.x, g.y};
            } else if constexpr (std::is_same_v<T, LineGeom>) {
                return geom::Segment{{g.x1, g.y1}, {g.x2, g.y2}};
            } else if constexpr (std::is_same_v<T, CircleGeom>) {
                return geom::Circle{{g.cx, g.cy}, g.r};
            } else if constexpr (std::is_same_v<T, ArcGeom>) {
                return geom::Arc{{g.cx, g.cy}, g.r, g.sa, g.ea};
            } else if constexpr (std::is_same_v<T, PolyGeom>) {
                geom::Polyline pl;
                // Only the points are set. The geometry code still takes the polyline as closed
                // when it has more than two points and the last coincides with the first.
                pl.pts = g.pts;
                return pl;
            } else if constexpr (std::is_same_v<T, HatchGeom> || std::is_same_v<T, PaintGeom>) {
                // Only the first loop serves as the outline. If it has no edges there is no shape,
                // even when later loops have some.
                if (g.loops.empty() || g.loops.front().empty()) return std::nullopt;
                return loopPolyline(g.loops.front());
            } else {
                return std::nullopt;
            }
        },
        rec.geom);
}

namespace {

// The corners of a text's box, into an array: boxes are taken of every text
// a load brings, without a list each.
void textCornersInto(Pt anchor, const QString& text, const TextAttr& attr, Pt (&out)[4]) {
    int maxLen = 0;
    // An empty text still counts as one line, so its box has a height but no width. A trailing
    // line break adds an empty line to the height.
    qsizetype lineCount = 1;
    if (!text.contains(QLatin1Char('\n'))) {
        maxLen = cp932Length(text);  // the common case, without a list of lines
    } else {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& l : lines) maxLen = std::max(maxLen, cp932Length(l));
        lineCount = lines.size();
    }
    // the width setting is that of a full-width character
    const double w = attr.width * maxLen / 2.0;
    const double h = attr.height * lineCount;
    // Positions form a 3 by 3 grid: the remainder by 3 picks left, centre or right, the quotient
    // picks bottom, middle or top. Values out of range go to the nearest end.
    const int p = std::clamp(attr.position, 0, 8);
    // The anchor is the origin here. Position 5 gives 5 % 3 = 2 and 5 / 3 = 1, so x0 = -w and y0 =
    // -h / 2: the anchor sits on the right edge at half height. The divisions by 3 must stay
    // integer ones.
    const double x0 = -(p % 3) * w / 2.0, y0 = -(p / 3) * h / 2.0;
    const double c = std::cos(rad(attr.angle)), s = std::sin(rad(attr.angle));
    const Pt local[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    // Because the local corners are relative to the anchor, the turn is about the anchor and not
    // about the box's centre.
    for (int i = 0; i < 4; ++i)
        out[i] = {anchor.x + c * local[i].x - s * local[i].y, anchor.y + s * local[i].x + c * local[i].y};
}

void addText(geom::Bbox& b, Pt anchor, const QString& text, const TextAttr& attr) {
    Pt corners[4];
    textCornersInto(anchor, text, attr, corners);
    for (const Pt& p : corners) b.add(p);
}

}  // namespace

std::vector<Pt> textCorners(Pt anchor, const QString& text, const TextAttr& attr) {
    Pt corners[4];
    textCornersInto(anchor, text, attr, corners);
    return {corners[0], corners[1], corners[2], corners[3]};
}

geom::Bbox bboxOf(const ElementRecord& rec, const std::map<QString, PartDefGeom>* parts) {
    geom::Bbox b;
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            // points, lines and polylines (straight pieces only) span their
            // points: no shape is built for the commonest elements
            if constexpr (std::is_same_v<T, PointGeom>) {
                b.add({g.x, g.y});
            } else if constexpr (std::is_same_v<T, LineGeom>) {
                b = geom::Bbox::of({g.x1, g.y1}, {g.x2, g.y2});
            } else if constexpr (std::is_same_v<T, PolyGeom>) {
                // as its straight pieces: edges shorter than kMinLength count not
                for (size_t i = 1; i < g.pts.size(); ++i) {
                    const double dx = g.pts[i].x - g.pts[i - 1].x, dy = g.pts[i].y - g.pts[i - 1].y;
                    // The same test by which the geometry code drops short pieces, so this box
                    // agrees with geom::bbox. It looks at neighbouring points only.
                    if (dx * dx + dy * dy < tol::kMinLength * tol::kMinLength) continue;
                    b.add(g.pts[i - 1]);
                    b.add(g.pts[i]);
                }
                // When no edge was long enough, the polyline counts as a dot at its first point;
                // without points the box stays empty.
                if (b.empty() && !g.pts.empty()) b.add(g.pts.front());
            } else if constexpr (std::is_same_v<T, CircleGeom>) {
                b = geom::circleBox(geom::Circle{{g.cx, g.cy}, g.r});
            } else if constexpr (std::is_same_v<T, ArcGeom>) {
                b = geom::arcBox(geom::Arc{{g.cx, g.cy}, g.r, g.sa, g.ea});
            } else if constexpr (std::is_same_v<T, EllipseGeom>) {
                addEllipse(b, g.cx, g.cy, g.rx, g.ry, g.angle, 0, 360);
            } else if constexpr (std::is_same_v<T, EllipseArcGeom>) {
                // From 350 to 10 degrees the remainder is -340, which becomes a sweep of 20. Equal
                // angles give 0 and so a full ellipse, unlike geom::sweep, which takes them as an
                // empty arc.
                double sw = std::fmod(g.ea - g.sa, 360.0);
                if (sw <= 0) sw += 360;
                addEllipse(b, g.cx, g.cy, g.rx, g.ry, g.angle, g.sa, sw);
            } else if constexpr (std::is_same_v<T, BezierGeom> || std::is_same_v<T, SplineGeom>) {
                addPts(b, g.pts);  // the control polygon holds the curve
            } else if constexpr (std::is_same_v<T, DimensionGeom>) {
                addPts(b, g.ptsA);
                addPts(b, g.ptsB);
                Pt d0, d1;
                // The feet can lie well away from the measured points. When there is no dimension
                // line, d0 and d1 are not set and must not be added.
                if (dimensionLine(g, d0, d1)) {
                    b.add(d0);
                    b.add(d1);
                }
            } else if constexpr (std::is_same_v<T, TextGeom>) {
                addText(b, {g.x, g.y}, g.text, g.attr);
            } else if constexpr (std::is_same_v<T, StringGeom>) {
                addPts(b, g.pts);
                // The text hangs on the last point of the list, so an empty list leaves both text
                // and box out.
                if (!g.pts.empty()) addText(b, g.pts.back(), g.text, g.attr);
            } else if constexpr (std::is_same_v<T, PartGeom>) {
                // Added before the lookup, so a part whose definition is not known still has a
                // box, of one point.
                b.add({g.x, g.y});
                if (parts) {
                    auto it = parts->find(g.name);
                    if (it != parts->end()) {
                        ElementRecord tmp;
                        const double c = std::cos(rad(g.angle)), s = std::sin(rad(g.angle));
                        Affine m;
                        // Scaling comes before rotation, along the part's own axes. An angle of 90
                        // with scaleX 2 and scaleY 1 gives a = 0, b = -1, c = 2, d = 0, apart from
                        // rounding.
                        m.a = c * g.scaleX;
                        m.b = -s * g.scaleY;
                        m.c = s * g.scaleX;
                        m.d = c * g.scaleY;
                        m.tx = g.x;
                        m.ty = g.y;
                        m.rotation = g.angle;
                        // The definition's edges are copied into a temporary paint record as a
                        // single loop, because transformRecord works on records. The shared
                        // definition stays unchanged.
                        PaintGeom pg;
                        pg.loops.push_back(it->second.shapes);
                        tmp.geom = pg;
                        transformRecord(tmp, m);
                        addLoops(b, std::get<PaintGeom>(tmp.geom).loops);
                    }
                }
            } else if constexpr (std::is_same_v<T, BitmapGeom>) {
                b.add({g.ox, g.oy});
                b.add({g.ox + g.ux, g.oy + g.uy});
                b.add({g.ox + g.vx, g.oy + g.vy});
                // The u and v vectors are the edges from the origin corner, so the fourth corner
                // is their sum. Taking all four covers turned and skewed bitmaps.
                b.add({g.ox + g.ux + g.vx, g.oy + g.uy + g.vy});
            } else if constexpr (std::is_same_v<T, HatchGeom> || std::is_same_v<T, PaintGeom>) {
                addLoops(b, g.loops);
            } else if constexpr (std::is_same_v<T, MetaGeom>) {
                b.add({g.x1, g.y1});
                b.add({g.x2, g.y2});
            }
            // group elements and part definitions have no box
        },
        rec.geom);
    return b;
}

// Finds a unit direction and a point on the line, then drops both measured points onto it at right
// angles. On false, d0 and d1 are left as they were.
bool dimensionLine(const DimensionGeom& g, Pt& d0, Pt& d1) {
    if (g.ptsA.size() < 2) return false;
    const Pt a0 = g.ptsA[0], a1 = g.ptsA[1];
    // Without a second list the line runs through the first measured point, which is then its own
    // foot.
    Pt through = g.ptsB.empty() ? a0 : g.ptsB[0];
    double dirx = 1, diry = 0;  // kind 0 and unknown kinds: horizontal
    const double lb = g.ptsB.size() >= 2 ? std::hypot(g.ptsB[1].x - g.ptsB[0].x, g.ptsB[1].y - g.ptsB[0].y) : 0;
    // Two line ends that practically coincide give no usable direction, so the kind decides as if
    // only one point were given.
    if (lb > tol::kMinLength) {
        dirx = (g.ptsB[1].x - g.ptsB[0].x) / lb;
        diry = (g.ptsB[1].y - g.ptsB[0].y) / lb;
    } else if (g.kind == 2) {
        dirx = 0;
        diry = 1;
    } else if (g.kind == 1) {
        const double l = std::hypot(a1.x - a0.x, a1.y - a0.y);
        // Coinciding measured points keep the horizontal default, which also avoids dividing by
        // zero.
        if (l > 0) {
            dirx = (a1.x - a0.x) / l;
            diry = (a1.y - a0.y) / l;
        }
    }
    auto foot = [&](Pt a) {
        // This is a length along the line only because the direction has length 1. With kind 0,
        // measured points (0,0) and (3,4) and a line through (0,10), the feet are (0,10) and
        // (3,10).
        const double t = (a.x - through.x) * dirx + (a.y - through.y) * diry;
        return Pt{through.x + t * dirx, through.y + t * diry};
    };
    d0 = foot(a0);
    d1 = foot(a1);
    return true;
}

int dimensionKindOf(Pt d0, Pt d1) {
    const double dx = d1.x - d0.x, dy = d1.y - d0.y;
    const double l = std::hypot(dx, dy);
    // Too short to have a direction, hence the default kind.
    if (l <= tol::kMinLength) return 0;
    if (std::abs(dy) <= 1e-9 * l) return 0;
    if (std::abs(dx) <= 1e-9 * l) return 2;
    return 1;
}

}  // namespace qdmx::cad
