/*
 * Turns drawing elements into plain point lists and answers picking questions about them. Curves
 * are sampled into points, and outlineOf gathers these per element as polylines to measure against
 * and regions to be inside of. distanceTo and touchesBox then work on that outline alone, without
 * knowing the element's kind. Text and dimension layouts are computed in drawing units, and the
 * ViewXf methods carry rectangles and text frames between the drawing, where y runs up, and the
 * device, where y runs down. The functions keep no state between calls.
 */
#include "cad/view/view_geometry.h"

#include "cad/document/cad_document.h"
#include "cad/document/element_shape.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qdmx::cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

// Projects p onto the line through a and b and clamps the foot to the segment, so a point beyond
// an end is measured to that end. A segment of no length takes t = 0 and gives the distance to a.
double segDist(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd test with a ray towards greater x: each edge crossed flips the answer. The polygon is
// passed open, as the edge from the last point back to the first is covered by j starting at n -
// 1.
bool inPolygon(Pt p, const std::vector<Pt>& poly) {
    bool in = false;
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        // Comparing with > on both ends counts a vertex on the ray for one of its two edges or for
        // both or neither consistently. It also means a.y and b.y differ, so the division cannot
        // be by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool segHitsBox(Pt a, Pt b, const QRectF& r) {
    // clipLine moves the points it is given, so it works on copies here.
    QPointF qa(a.x, a.y), qb(b.x, b.y);
    return clipLine(qa, qb, r);
}

void addPolygon(Outline& o, std::vector<Pt> pts, bool region) {
    if (pts.empty()) return;
    if (region) {
        // The region is stored open and the polyline closed: the first point is repeated only
        // after the region has taken its copy. Without the repeat the last side could not be
        // picked.
        o.regions.push_back(pts);
        pts.push_back(pts.front());
    }
    o.lines.push_back(std::move(pts));
}

}  // namespace

QRectF ViewXf::unmapRect(const QRectF& d) const {
    // The y flip turns the device's top edge into the greater y, so the corners are sorted again
    // to keep width and height positive. k must not be 0, because unmap divides by it.
    const Pt a = unmap(d.topLeft()), b = unmap(d.bottomRight());
    return QRectF(QPointF(std::min(a.x, b.x), std::min(a.y, b.y)), QPointF(std::max(a.x, b.x), std::max(a.y, b.y)));
}

QRectF ViewXf::mapRect(const QRectF& r) const {
    const QPointF a = map(r.left(), r.top()), b = map(r.right(), r.bottom());
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QTransform ViewXf::frame(Pt o, double angleDeg) const {
    const double c = std::cos(rad(angleDeg)), s = std::sin(rad(angleDeg));
    // The axes are found by mapping points one unit away from o and subtracting the mapped origin,
    // which leaves scale and flip but no offset.
    const QPointF d0 = map(o);
    // u = (c, s), v = (-s, c) in the drawing; device y runs down, and the
    // returned frame's second axis is -v so that Qt's text stands upright.
    const QPointF U = map(o.x + c, o.y + s) - d0;
    const QPointF V = map(o.x - s, o.y + c) - d0;
    // QTransform takes the images of the x axis, the y axis and the origin in that order. With k =
    // 2 and angle 0, U is (2, 0) and V is (0, -2), so the matrix is a plain scale by 2 with y
    // down.
    return QTransform(U.x(), U.y(), -V.x(), -V.y(), d0.x(), d0.y());
}

double arcSweep(double sa, double ea) {
    // fmod keeps the sign of the difference, so an arc over the zero direction comes out negative
    // and gets a turn added: 350 to 10 gives -340, then 20. Equal angles give 0 and so become a
    // full circle.
    double sw = std::fmod(ea - sa, 360.0);
    if (sw <= 1e-12) sw += 360.0;
    // A span of a turn or more is a full circle, though fmod has cut it down: 0 to 400 leaves 40
    // above and is set to 360 here.
    if (std::abs(ea - sa) >= 360.0 - 1e-9) sw = 360.0;
    return sw;
}

std::vector<Pt> arcPoints(double cx, double cy, double r, double sa, double ea, double maxStepDeg) {
    const double sw = arcSweep(sa, ea);
    // Rounding up keeps each step within maxStepDeg: a sweep of 90 at 5 degrees gives 18 steps and
    // 19 points. The floor of 0.1 degree bounds the count at 3600 steps and covers a step of zero
    // or less.
    const int n = std::max(2, int(std::ceil(sw / std::max(0.1, maxStepDeg))));
    std::vector<Pt> pts;
    pts.reserve(n + 1);
    // Both ends are included, so a full circle's last point falls on its first and the polyline is
    // closed.
    for (int i = 0; i <= n; ++i) {
        const double a = rad(sa + sw * i / n);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

std::vector<Pt> ellipsePoints(double cx, double cy, double rx, double ry, double angle, double sa,
                              double ea, bool full) {
    const double sw = full ? 360.0 : arcSweep(sa, ea);
    const double start = full ? 0.0 : sa;
    // Steps are at most 4 degrees, with 8 as the least number for short arcs.
    const int n = std::max(8, int(std::ceil(sw / 4)));
    const double c = std::cos(rad(angle)), s = std::sin(rad(angle));
    std::vector<Pt> pts;
    for (int i = 0; i <= n; ++i) {
        // t is the ellipse's parameter, not the direction seen from the centre; the two agree only
        // on the axes unless rx equals ry. The point is found in the ellipse's own axes first and
        // then turned by angle.
        const double t = rad(start + sw * i / n);
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        pts.push_back({cx + c * x - s * y, cy + s * x + c * y});
    }
    return pts;
}

std::vector<Pt> bezierPoints(const std::vector<Pt>& c) {
    std::vector<Pt> pts;
    if (c.empty()) return pts;
    pts.push_back(c[0]);
    // Cubic pieces share their end points, so i advances by 3. Seven control points give two
    // pieces and 1 + 2 * 24 = 49 points; k starts at 1 because the joint is already in the list.
    for (size_t i = 0; i + 3 < c.size() + 0 && i + 3 <= c.size() - 1; i += 3) {
        const Pt p0 = c[i], p1 = c[i + 1], p2 = c[i + 2], p3 = c[i + 3];
        for (int k = 1; k <= 24; ++k) {
            const double t = k / 24.0, u = 1 - t;
            const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
            pts.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                           b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
        }
    }
    if (pts.size() == 1)  // too few control points for a curve: the polygon
        return c;
    return pts;
}

std::vector<Pt> splinePoints(const std::vector<Pt>& c, int degree) {
    const int n = int(c.size());
    if (n < 2) return c;
    // A degree needs at least one more control point than its value, so it is lowered for short
    // lists: two points always give a straight line.
    const int p = std::clamp(degree, 1, n - 1);
    // clamped uniform knots
    std::vector<double> knots;
    // The end knots are repeated p + 1 times so that the curve starts at the first control point
    // and runs to the last. Five points of degree 3 give 0 0 0 0 1 2 2 2 2, with t going from 0 to
    // 2 in 32 steps.
    for (int i = 0; i <= p; ++i) knots.push_back(0);
    for (int i = 1; i < n - p; ++i) knots.push_back(i);
    for (int i = 0; i <= p; ++i) knots.push_back(n - p);
    const double tmax = n - p;
    const int samples = std::max(16, 16 * (n - p));
    std::vector<Pt> pts;
    for (int s = 0; s <= samples; ++s) {
        double t = tmax * s / samples;
        // Knot spans are half open, so the last sample stays just below tmax. The curve therefore
        // ends a hair before the last control point.
        if (s == samples) t = tmax - 1e-9;
        int span = p;
        while (span < n - 1 && knots[span + 1] <= t) ++span;
        // De Boor's scheme: only the p + 1 control points that act on this span are copied, and
        // repeated blending leaves the curve point in d[p].
        std::vector<Pt> d(c.begin() + (span - p), c.begin() + span + 1);
        for (int r = 1; r <= p; ++r)
            for (int j = p; j >= r; --j) {
                // j runs downwards because d[j] needs d[j - 1] from the previous round, which an
                // upward loop would have overwritten.
                const int i = span - p + j;
                const double den = knots[i + p - r + 1] - knots[i];
                const double a = den > 0 ? (t - knots[i]) / den : 0;
                d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y};
            }
        pts.push_back(d[p]);
    }
    return pts;
}

std::vector<Pt> edgePoints(const Edge& e, double maxStepDeg) {
    // Arc points follow the counter-clockwise sense, whatever way the edge is passed in a loop;
    // loopPoints reverses them where needed.
    if (e.isArc) return arcPoints(e.arc.cx, e.arc.cy, e.arc.r, e.arc.sa, e.arc.ea, maxStepDeg);
    return std::vector<Pt>{{e.line.x1, e.line.y1}, {e.line.x2, e.line.y2}};
}

std::vector<Pt> loopPoints(const Loop& loop) {
    std::vector<Pt> out;
    auto piecePts = [](const Edge& e) { return edgePoints(e, 3); };
    for (size_t i = 0; i < loop.size(); ++i) {
        std::vector<Pt> pts = piecePts(loop[i]);
        if (pts.empty()) continue;
        if (out.empty()) {
            // orient the first piece towards the second
            if (loop.size() > 1) {
                const std::vector<Pt> next = piecePts(loop[1]);
                auto d = [](Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); };
                // Whichever end of the first piece lies nearer to the second must come last. With
                // (10,0)-(0,0) followed by (10,0)-(10,5), the start is nearer, so the first piece
                // is reversed. On a tie, as when two pieces touch at both ends, the stored order
                // stays.
                const double endNear = std::min(d(pts.back(), next.front()), d(pts.back(), next.back()));
                const double startNear = std::min(d(pts.front(), next.front()), d(pts.front(), next.back()));
                if (startNear < endNear) std::reverse(pts.begin(), pts.end());
            }
            out = pts;
            continue;
        }
        const Pt last = out.back();
        const double df = std::hypot(pts.front().x - last.x, pts.front().y - last.y);
        const double db = std::hypot(pts.back().x - last.x, pts.back().y - last.y);
        if (db < df) std::reverse(pts.begin(), pts.end());
        // The piece's first point is the joint already in out, so it is left out.
        out.insert(out.end(), pts.begin() + 1, pts.end());
    }
    // Drops the repeated closing point, as callers expect an open list and addPolygon closes it
    // itself.
    if (out.size() > 1 && std::hypot(out.front().x - out.back().x, out.front().y - out.back().y) < 1e-9)
        out.pop_back();
    return out;
}

int textCells(const QString& line) {
    int cells = 0;
    for (QChar ch : line) {
        const char16_t u = ch.unicode();
        // A character outside the basic plane is two code units; only its high surrogate is
        // counted, giving it 2 cells rather than 4.
        if (QChar::isLowSurrogate(u)) continue;
        // ASCII and the half-width forms from U+FF61 to U+FF9F take one cell, anything else two.
        const bool half = u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F);
        cells += half ? 1 : 2;
    }
    return cells;
}

TextLayout layoutText(const QString& text, const TextAttr& attr) {
    TextLayout L;
    QStringList lines = text.split(QLatin1Char('\n'));
    int maxCells = 0;
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        maxCells = std::max(maxCells, textCells(l));
    }
    const double half = attr.width / 2.0;
    const double h = attr.height;
    L.boxW = half * maxCells;
    L.boxH = h * std::max<qsizetype>(1, lines.size());
    // The position is a 3 by 3 grid: the remainder gives left, centre or right, the quotient
    // bottom, middle or top of the box at the anchor. Position 4 puts the box's centre there,
    // position 1 the middle of its bottom edge.
    const int p = std::clamp(attr.position, 0, 8);
    const int col = p % 3;
    L.boxU = -col * L.boxW / 2.0;
    L.boxV = -(p / 3) * L.boxH / 2.0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TextLine t;
        t.text = lines[i];
        t.width = half * textCells(lines[i]);
        // Shorter lines follow the same column inside the box: flush left, centred or flush right.
        t.u = L.boxU + (L.boxW - t.width) * col / 2.0;
        // v grows upwards while lines read downwards, so the first line gets the highest v. Two
        // lines of height 3 at position 0 lie at v = 3 and v = 0.
        t.v = L.boxV + L.boxH - h * double(i + 1);
        L.lines.push_back(t);
    }
    return L;
}

DimensionLayout layoutDimension(const DimensionGeom& g) {
    DimensionLayout L;
    // Without a dimension line ok stays false, and callers must test it before using the points.
    if (!dimensionLine(g, L.d0, L.d1)) return L;
    L.a0 = g.ptsA[0];
    L.a1 = g.ptsA[1];
    double dirx = L.d1.x - L.d0.x, diry = L.d1.y - L.d0.y;
    if (std::hypot(dirx, diry) <= 0) {  // both points on one foot: the kind's direction
        dirx = g.kind == 2 ? 0 : 1;
        diry = g.kind == 2 ? 1 : 0;
    }
    // The angle is brought into the range above -90 up to 90: 180 becomes 0, 135 becomes -45 and
    // -90 becomes 90. The small tolerance keeps rounding from flipping a vertical text.
    double ang = std::atan2(diry, dirx) * 180.0 / kPi;
    if (ang > 90.0 + 1e-9) ang -= 180.0;  // never upside down
    if (ang <= -90.0 + 1e-9) ang += 180.0;
    L.angle = ang;
    // The anchor is the middle of the line, moved a fifth of the text height along the text's
    // upward normal, so that the text clears the line.
    L.textAt = {(L.d0.x + L.d1.x) / 2 - std::sin(rad(ang)) * g.textHeight * 0.2,
                (L.d0.y + L.d1.y) / 2 + std::cos(rad(ang)) * g.textHeight * 0.2};
    L.ok = true;
    return L;
}

const PartDefGeom* partDefinition(const CadDocument& doc, const QString& name) {
    const auto& defs = doc.partDefinitions();
    auto it = defs.find(name);
    // The pointer leads into the document's own table, so it is of use only while that entry stays
    // there.
    return it == defs.end() ? nullptr : &it->second;
}

Affine partTransform(const PartGeom& g) {
    // turned and scaled about the definition's base point, which lands at x, y
    return Affine::editMove(0, 0, g.angle, g.scaleX, g.scaleY, false, g.x, g.y);
}

Outline outlineOf(const CadDocument& doc, const ElementRecord& rec) {
    // A kind without a branch below leaves the outline empty, which distanceTo reports as
    // infinitely far and touchesBox as not touched.
    Outline o;
    auto textBox = [&](Pt anchor, const QString& text, const TextAttr& a) {
        addPolygon(o, textCorners(anchor, text, a), true);
    };
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) {
                o.lines.push_back({{g.x, g.y}});
            } else if constexpr (std::is_same_v<T, LineGeom>) {
                o.lines.push_back({{g.x1, g.y1}, {g.x2, g.y2}});
            } else if constexpr (std::is_same_v<T, CircleGeom>) {
                o.lines.push_back(arcPoints(g.cx, g.cy, g.r, 0, 360, 2));
            } else if constexpr (std::is_same_v<T, ArcGeom>) {
                o.lines.push_back(arcPoints(g.cx, g.cy, g.r, g.sa, g.ea, 2));
            } else if constexpr (std::is_same_v<T, PolyGeom>) {
                o.lines.push_back(g.pts);
            } else if constexpr (std::is_same_v<T, EllipseGeom>) {
                o.lines.push_back(ellipsePoints(g.cx, g.cy, g.rx, g.ry, g.angle, 0, 360, true));
            } else if constexpr (std::is_same_v<T, EllipseArcGeom>) {
                o.lines.push_back(ellipsePoints(g.cx, g.cy, g.rx, g.ry, g.angle, g.sa, g.ea, false));
            } else if constexpr (std::is_same_v<T, BezierGeom>) {
                o.lines.push_back(bezierPoints(g.pts));
            } else if constexpr (std::is_same_v<T, SplineGeom>) {
                o.lines.push_back(splinePoints(g.pts, g.degree));
            } else if constexpr (std::is_same_v<T, TextGeom>) {
                textBox({g.x, g.y}, g.text, g.attr);
            } else if constexpr (std::is_same_v<T, StringGeom>) {
                if (!g.pts.empty()) {
                    // The text sits at the last point; the polyline is added only when there are
                    // at least two points.
                    textBox(g.pts.back(), g.text, g.attr);
                    if (g.pts.size() > 1) o.lines.push_back(g.pts);
                }
            } else if constexpr (std::is_same_v<T, DimensionGeom>) {
                const DimensionLayout L = layoutDimension(g);
                if (L.ok) {
                    o.lines.push_back({L.d0, L.d1});
                    o.lines.push_back({L.a0, L.d0});
                    o.lines.push_back({L.a1, L.d1});
                    TextAttr a;
                    a.height = g.textHeight;
                    a.width = g.textWidth;
                    a.angle = L.angle;
                    // Position 1 sets the text box centred above the anchor, matching the offset
                    // layoutDimension has applied.
                    a.position = 1;
                    textBox(L.textAt, g.text, a);
                }
            } else if constexpr (std::is_same_v<T, PartGeom>) {
                const PartDefGeom* def = partDefinition(doc, g.name);
                const Affine m = partTransform(g);
                if (def) {
                    for (const Edge& e : def->shapes) {
                        std::vector<Pt> pts = edgePoints(e, 5);
                        for (Pt& p : pts) p = m.map(p);
                        o.lines.push_back(std::move(pts));
                    }
                } else {
                    // A part with no definition is kept as a single point, so it can still be
                    // picked at its insertion point.
                    o.lines.push_back({{g.x, g.y}});
                }
            } else if constexpr (std::is_same_v<T, BitmapGeom>) {
                addPolygon(o,
                           {{g.ox, g.oy},
                            {g.ox + g.ux, g.oy + g.uy},
                            {g.ox + g.ux + g.vx, g.oy + g.uy + g.vy},
                            {g.ox + g.vx, g.oy + g.vy}},
                           true);
            } else if constexpr (std::is_same_v<T, HatchGeom> || std::is_same_v<T, PaintGeom>) {
                // Each loop becomes a region of its own, and distanceTo sorts out islands by
                // counting how many contain the point.
                for (const Loop& l : g.loops) addPolygon(o, loopPoints(l), true);
            } else if constexpr (std::is_same_v<T, MetaGeom>) {
                addPolygon(o, {{g.x1, g.y1}, {g.x2, g.y1}, {g.x2, g.y2}, {g.x1, g.y2}}, true);
            }
        },
        rec.geom);
    return o;
}

double distanceTo(const Outline& o, Pt p) {
    // regions count with the even-odd rule, so that islands are holes
    if (!o.regions.empty()) {
        int inside = 0;
        for (const auto& r : o.regions)
            if (r.size() >= 3 && inPolygon(p, r)) ++inside;
        // Inside the outer loop the count is 1 and the distance 0; inside an island it is 2, so
        // the nearest edge is measured instead.
        if (inside % 2 == 1) return 0;
    }
    double best = std::numeric_limits<double>::infinity();
    for (const auto& l : o.lines) {
        // A one-point polyline has no segment for the loop below, so it is measured directly.
        if (l.size() == 1) best = std::min(best, std::hypot(p.x - l[0].x, p.y - l[0].y));
        for (size_t i = 1; i < l.size(); ++i) best = std::min(best, segDist(p, l[i - 1], l[i]));
    }
    return best;
}

bool touchesBox(const Outline& o, const QRectF& box) {
    for (const auto& l : o.lines) {
        if (l.size() == 1 && segHitsBox(l[0], l[0], box)) return true;
        for (size_t i = 1; i < l.size(); ++i)
            if (segHitsBox(l[i - 1], l[i], box)) return true;
    }
    // a window wholly inside a region
    const Pt c{box.center().x(), box.center().y()};
    for (const auto& r : o.regions)
        if (r.size() >= 3 && inPolygon(c, r)) return true;
    return false;
}

bool clipLine(QPointF& a, QPointF& b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Each side is a condition t * p <= q on the segment's parameter. Negative p moves the entry
    // t0 up, positive p moves the exit t1 down. From (-5,5) to (15,5) in a box from 0 to 10, t0 =
    // 0.25 and t1 = 0.75, giving (0,5) and (10,5).
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // The segment runs parallel to this side, or has no length, so it is either outside
            // for its whole extent or not limited by the side. This makes a single point a valid
            // input.
            if (q[i] < 0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
            if (t0 > t1) return false;
        }
    }
    // Both new ends are measured from the old a, so it is saved before a changes. The points are
    // untouched when the result is false.
    const QPointF a0 = a;
    a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

}  // namespace qdmx::cad
