/*
 * Transforms element geometry and answers the calls made through element handles and lists.
 * transformRecord visits a record's geometry: points go straight through the Affine, while arcs,
 * ellipses, boundary edges and texts go through the helpers in the unnamed namespace, which work
 * out new radii and angles. Stored angles are degrees and become radians only around the
 * trigonometric calls. An Element holds just a document pointer and a number, so its calls go to
 * the document and fall back to a default when there is none. An ElementList holds a shared list
 * of numbers and makes handles from it on demand.
 */
#include "cad/document/element.h"

#include "cad/document/cad_document.h"
#include "cad/document/tolerance.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <cmath>

namespace qdmx::cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

// Direction of a vector in degrees, [0, 360).
double dirOf(double x, double y) {
    // A zero vector arises when a map collapses the drawing. Returning early gives 0 even for
    // negative zeros, for which atan2 could report 180 degrees.
    if (x == 0 && y == 0) return 0;
    double a = deg(std::atan2(y, x));
    if (a < 0) a += 360;
    // A tiny negative angle such as -1e-20 rounds to exactly 360 when 360 is added, so the upper
    // end has to be folded back to 0.
    if (a >= 360) a -= 360;
    return a;
}

// (0, 360]; 0 only for an empty arc (sa == ea exactly)
double sweepOf(double sa, double ea) {
    if (sa == ea) return 0;
    // fmod keeps the sign of its first operand, so 350 to 10 gives -340, then 20. A full circle 0
    // to 360 leaves 0, which the next line turns into 360.
    double s = std::fmod(ea - sa, 360.0);
    if (s <= 0) s += 360;
    return s;
}

// Row-major 2x2 matrix [a b; c d], laid out like the linear part of Affine.
struct Linear {
    double a, b, c, d;
};

// M = R(phi) * diag(sx, sy) * R(theta); sy < 0 when M mirrors.
struct Svd2 {
    // Angles are in degrees. sx is never negative and never smaller than the magnitude of sy, so
    // the phi axis is always the longer one.
    double phi, sx, sy, theta;
};

// Closed form of the decomposition. (e, h) is the part of M that acts as a scaled rotation and (f,
// g) the part that acts as a scaled reflection. Their lengths q and r add up along one axis and
// oppose each other along the other, and q*q - r*r equals the determinant, which is why q - r is
// negative exactly for a mirror.
Svd2 svd(const Linear& m) {
    const double e = (m.a + m.d) / 2, f = (m.a - m.d) / 2;
    const double g = (m.c + m.b) / 2, h = (m.c - m.b) / 2;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    return {deg((a2 + a1) / 2), q + r, q - r, deg((a2 - a1) / 2)};
}

// True when the map keeps circles round; mirrors count as well. Both tests are relative to the
// larger squared column length, so the answer does not depend on how strongly the map scales. A
// map that flattens everything to a point is rejected.
bool isSimilarity(const Affine& m) {
    // columns orthogonal and of equal length
    const double l1 = m.a * m.a + m.c * m.c, l2 = m.b * m.b + m.d * m.d;
    const double dot = m.a * m.b + m.c * m.d;
    const double scale = std::max(l1, l2);
    if (scale == 0) return false;
    // equal lengths and a right angle, to the parallelism tolerance
    return std::abs(l1 - l2) <= tol::kParallelSine * scale && std::abs(dot) <= tol::kParallelSine * scale;
}

// Ellipse (c + A (cos t, sin t)) for A = L * R(angle) * diag(rx, ry), as an
// elliptic arc over [sa, ea] (parametric, counter-clockwise).
EllipseArcGeom mapEllipse(const Affine& m, Pt c, double rx, double ry, double angle, double sa,
                          double ea) {
    // The ellipse is the unit circle sent through one matrix that combines the map, the ellipse's
    // own rotation and its semi-axes. Decomposing that matrix gives the new axes directly, even
    // under shear or unequal scales.
    const double ca = std::cos(rad(angle)), sn = std::sin(rad(angle));
    // A = L * [ca -sn; sn ca] * diag(rx, ry)
    Linear a{(m.a * ca + m.b * sn) * rx, (-m.a * sn + m.b * ca) * ry,
             (m.c * ca + m.d * sn) * rx, (-m.c * sn + m.d * ca) * ry};
    // The result has rx as the longer semi-axis, whatever the input had. An ellipse with rx 1, ry
    // 2 and angle 0 that is only moved comes back as rx 2, ry 1, angle 90, with theta -90 shifting
    // the parametric angles to match.
    const Svd2 s = svd(a);
    const Pt nc = m.map(c);
    EllipseArcGeom out;
    out.cx = nc.x;
    out.cy = nc.y;
    out.angle = s.phi;
    out.rx = s.sx;
    // The sweep is taken from the input before the angles shift and is added back to the new
    // start, so an arc whose end lies below its start keeps its length. The resulting angles are
    // not normalised.
    const double sw = sweepOf(sa, ea);
    if (s.sy >= 0) {
        out.ry = s.sy;
        out.sa = sa + s.theta;
        out.ea = out.sa + sw;
    } else {
        out.ry = -s.sy;
        // Making ry positive negates the parametric angle, which reverses the arc, so the old end
        // becomes the new start. With theta 0, an arc from 350 to 10 becomes -10 to 10, still 20
        // degrees counter-clockwise.
        out.sa = -(ea + s.theta);
        out.ea = out.sa + sw;
    }
    return out;
}

// Maps an arc under a similarity; keeps the sweep, swaps ends under a mirror.
ArcGeom mapArcSimilar(const Affine& m, const ArcGeom& g) {
    const double sw = sweepOf(g.sa, g.ea);
    const Pt c = m.map({g.cx, g.cy});
    // The determinant is the area factor, so its root is the length factor: doubling both axes
    // gives 4, and the radius grows by 2.
    const double s = std::sqrt(std::abs(m.det()));
    ArcGeom out{c.x, c.y, g.r * s, 0, 0};
    const bool mirrored = m.det() < 0;
    // Arcs are stored counter-clockwise, so under a mirror the image of the old end must become
    // the start. Mirroring x on an arc from 0 to 90 gives 90 to 180.
    const double from = mirrored ? g.ea : g.sa;
    const Pt v = m.mapVector({std::cos(rad(from)), std::sin(rad(from))});
    double na = dirOf(v.x, v.y);
    if (!mirrored) {
        // keep the caller's turn unnormalised so that a pure move keeps the angles
        const double expected = g.sa + m.rotation;
        // The sum is preferred to the atan2 result because it carries no trigonometric rounding.
        // It is used only when it agrees with the measured direction modulo 360: with both scales
        // negative the map turns by 180 degrees although m.rotation does not say so, and then the
        // measured angle stands.
        if (std::abs(std::remainder(expected - na, 360.0)) < tol::kAngleDeg) na = expected;
    }
    // stored angles stay in [0, 360) like those of new arcs; a full circle keeps its sweep
    auto norm = [](double a) {
        a = std::fmod(a, 360.0);
        if (a < 0) a += 360;
        return a >= 360 ? a - 360 : a;
    };
    out.sa = norm(na);
    // The end may land below the start, as in 350 to 10. Normalising the end of a full circle
    // would put it on the start, and sweepOf would then read the arc as empty.
    out.ea = sw >= 360 ? out.sa + 360 : norm(na + sw);
    return out;
}

void mapPts(const Affine& m, std::vector<Pt>& pts) {
    for (auto& p : pts) p = m.map(p);
}

// Polygonal stand-in for an arc that a non-similar map would turn into an ellipse.
void arcToLines(const ArcGeom& a, std::vector<Edge>& out) {
    const double sw = sweepOf(a.sa, a.ea);
    // One chord for each started 10 degrees, and at least 4: a 90 degree arc gives 9 chords, a 5
    // degree arc gives 4.
    const int n = std::max(4, static_cast<int>(std::ceil(sw / 10.0)));
    Pt prev{a.cx + a.r * std::cos(rad(a.sa)), a.cy + a.r * std::sin(rad(a.sa))};
    for (int i = 1; i <= n; ++i) {
        // Each angle is computed from the start instead of by adding steps, so rounding does not
        // build up along the arc.
        const double t = a.sa + sw * i / n;
        Pt p{a.cx + a.r * std::cos(rad(t)), a.cy + a.r * std::sin(rad(t))};
        Edge e;
        e.line = {prev.x, prev.y, p.x, p.y};
        out.push_back(e);
        prev = p;
    }
}

// Maps one boundary loop. The result is collected in a new vector because under a map that is not
// a similarity a single arc is replaced by several lines.
void mapEdges(const Affine& m, std::vector<Edge>& edges) {
    const bool similar = isSimilarity(m);
    std::vector<Edge> out;
    out.reserve(edges.size());
    for (const Edge& e : edges) {
        if (!e.isArc) {
            Edge n = e;
            const Pt p1 = m.map({e.line.x1, e.line.y1}), p2 = m.map({e.line.x2, e.line.y2});
            n.line = {p1.x, p1.y, p2.x, p2.y};
            out.push_back(n);
        } else if (similar) {
            Edge n = e;
            n.arc = mapArcSimilar(m, e.arc);
            // mapArcSimilar has already swapped the ends. An unreversed edge from 0 to 90,
            // mirrored in x, is stored as 90 to 180 and marked reversed, so the boundary still
            // starts at 180, the image of the old start.
            if (m.det() < 0) n.reversed = !n.reversed;  // a mirror turns the running direction
            out.push_back(n);
        } else {
            std::vector<Edge> pieces;
            arcToLines(e.arc, pieces);
            for (Edge& p : pieces) {
                const Pt p1 = m.map({p.line.x1, p.line.y1}), p2 = m.map({p.line.x2, p.line.y2});
                p.line = {p1.x, p1.y, p2.x, p2.y};
                out.push_back(p);
            }
        }
    }
    edges = std::move(out);
}

// Returns the new angle without folding it into [0, 360), so that a text keeps the turns it has
// accumulated.
double textAngleAfter(const Affine& m, double angle) {
    if (m.det() >= 0) {
        const Pt v = m.mapVector({std::cos(rad(angle)), std::sin(rad(angle))});
        const double got = dirOf(v.x, v.y);
        const double expected = angle + m.rotation;
        // An angle of 350 turned by 20 is measured as 10; the sum 370 differs from that by a whole
        // turn, so 370 is returned.
        if (std::abs(std::remainder(expected - got, 360.0)) < tol::kAngleDeg) return expected;
        // When the requested rotation does not explain the measured direction, the angle moves to
        // the nearest equivalent of that direction, at most 180 degrees from where it was.
        return angle + std::remainder(got - angle, 360.0);
    }
    const Pt v = m.mapVector({std::cos(rad(angle)), std::sin(rad(angle))});
    // a mirrored text stays readable: it keeps the direction its base line now runs
    const double got = dirOf(-v.x, -v.y);
    return angle + std::remainder(got - angle, 360.0);
}

void mapText(const Affine& m, TextAttr& t) {
    // The lengths of the mapped unit axes are the stretch factors in x and y. Rotation and
    // mirroring do not change them, so for a map from editMove they are the magnitudes of sx and
    // sy.
    const Pt ux = m.mapVector({1, 0}), uy = m.mapVector({0, 1});
    t.width *= std::hypot(ux.x, ux.y);
    t.height *= std::hypot(uy.x, uy.y);
    t.angle = textAngleAfter(m, t.angle);
}

}  // namespace

ElmType typeOf(const Geometry& g) {
    // The table is indexed by the variant's alternative, so its order must match the Geometry
    // declaration. An alternative added or moved there without the same change here would give
    // elements the wrong type code.
    static constexpr ElmType kTypes[] = {
        ElmType::Point, ElmType::Line, ElmType::Circle, ElmType::Arc, ElmType::Poly,
        ElmType::Ellipse, ElmType::EllipseArc, ElmType::Bezier, ElmType::Dimension,
        ElmType::Text, ElmType::String, ElmType::Part, ElmType::PartDef, ElmType::Bitmap,
        ElmType::Hatch, ElmType::Group, ElmType::Paint, ElmType::Spline, ElmType::Meta};
    return kTypes[g.index()];
}

// The inverse of typeOf: each code must create the alternative that typeOf maps back to it. An
// unknown code leaves out untouched.
bool defaultGeometry(int typeCode, Geometry& out) {
    switch (typeCode) {
    case 1: out = PointGeom{}; return true;
    case 2: out = LineGeom{}; return true;
    case 3: out = CircleGeom{}; return true;
    case 4: out = ArcGeom{}; return true;
    case 5: out = PolyGeom{}; return true;
    case 6: out = EllipseGeom{}; return true;
    case 7: out = EllipseArcGeom{}; return true;
    case 8: out = BezierGeom{}; return true;
    case 9: out = DimensionGeom{}; return true;
    case 10: out = TextGeom{}; return true;
    case 11: out = StringGeom{}; return true;
    case 12: out = PartGeom{}; return true;
    case 13: out = PartDefGeom{}; return true;
    case 14: out = BitmapGeom{}; return true;
    case 15: out = HatchGeom{}; return true;
    case 16: out = GroupGeom{}; return true;
    case 17: out = PaintGeom{}; return true;
    case 18: out = SplineGeom{}; return true;
    case 19: out = MetaGeom{}; return true;
    default: return false;
    }
}

Affine Affine::editMove(double bx, double by, double angleDeg, double sx, double sy, bool mirror,
                        double tx, double ty) {
    const double c = std::cos(rad(angleDeg)), s = std::sin(rad(angleDeg));
    // The mirror acts first, about the base point, then the scales, then the rotation. It negates
    // only the first column of the matrix, the one that multiplies x.
    const double mx = mirror ? -1.0 : 1.0;
    // L = R * diag(sx, sy) * diag(mx, 1)
    Affine m;
    m.a = c * sx * mx;
    m.b = -s * sy;
    m.c = s * sx * mx;
    m.d = c * sy;
    // The shift is chosen so that the base point lands exactly on (tx, ty). For base (10, 0), a 90
    // degree turn and target (0, 0), the matrix sends the base to (0, 10), so the shift is (0,
    // -10).
    m.tx = tx - (m.a * bx + m.b * by);
    m.ty = ty - (m.c * bx + m.d * by);
    m.rotation = angleDeg;
    return m;
}

void transformRecord(ElementRecord& rec, const Affine& m) {
    const bool similar = isSimilarity(m);
    // The geometric mean of the two stretches, used where a single size factor is needed: scales 4
    // and 1 give 2.
    const double uniform = std::sqrt(std::abs(m.det()));
    std::visit(
        [&](auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) {
                const Pt p = m.map({g.x, g.y});
                g.x = p.x;
                g.y = p.y;
            } else if constexpr (std::is_same_v<T, LineGeom>) {
                const Pt p1 = m.map({g.x1, g.y1}), p2 = m.map({g.x2, g.y2});
                g = {p1.x, p1.y, p2.x, p2.y};
            } else if constexpr (std::is_same_v<T, CircleGeom>) {
                if (similar) {
                    const Pt c = m.map({g.cx, g.cy});
                    g = {c.x, c.y, g.r * uniform};
                } else {
                    const EllipseArcGeom e = mapEllipse(m, {g.cx, g.cy}, g.r, g.r, 0, 0, 360);
                    // This replaces the active alternative and destroys the object g refers to, so
                    // g must not be used after it. It also changes the record's type code from 3
                    // to 6.
                    rec.geom = EllipseGeom{e.cx, e.cy, e.rx, e.ry, e.angle};
                }
            } else if constexpr (std::is_same_v<T, ArcGeom>) {
                if (similar) {
                    g = mapArcSimilar(m, g);
                } else {
                    // The new value is computed completely before the assignment destroys g. The
                    // record's type code changes from 4 to 7.
                    rec.geom = mapEllipse(m, {g.cx, g.cy}, g.r, g.r, 0, g.sa, g.ea);
                }
            } else if constexpr (std::is_same_v<T, PolyGeom> || std::is_same_v<T, BezierGeom> ||
                                 std::is_same_v<T, SplineGeom>) {
                mapPts(m, g.pts);
            } else if constexpr (std::is_same_v<T, EllipseGeom>) {
                // The range 0 to 360 only stands for the whole ellipse; the arc angles that come
                // back are dropped.
                const EllipseArcGeom e = mapEllipse(m, {g.cx, g.cy}, g.rx, g.ry, g.angle, 0, 360);
                g = {e.cx, e.cy, e.rx, e.ry, e.angle};
            } else if constexpr (std::is_same_v<T, EllipseArcGeom>) {
                g = mapEllipse(m, {g.cx, g.cy}, g.rx, g.ry, g.angle, g.sa, g.ea);
            } else if constexpr (std::is_same_v<T, DimensionGeom>) {
                mapPts(m, g.ptsA);
                mapPts(m, g.ptsB);
                g.textWidth *= uniform;
                g.textHeight *= uniform;
            } else if constexpr (std::is_same_v<T, TextGeom>) {
                const Pt p = m.map({g.x, g.y});
                g.x = p.x;
                g.y = p.y;
                mapText(m, g.attr);
            } else if constexpr (std::is_same_v<T, StringGeom>) {
                mapPts(m, g.pts);
                mapText(m, g.attr);
            } else if constexpr (std::is_same_v<T, PartGeom>) {
                const Pt p = m.map({g.x, g.y});
                g.x = p.x;
                g.y = p.y;
                const Pt ux = m.mapVector({1, 0}), uy = m.mapVector({0, 1});
                // Under a mirror textAngleAfter returns the direction opposite to the mapped x
                // axis. The negative scaleX turns it round again, so angle and scale must be
                // updated as a pair.
                g.scaleX *= std::hypot(ux.x, ux.y) * (m.det() < 0 ? -1 : 1);
                g.scaleY *= std::hypot(uy.x, uy.y);
                g.angle = textAngleAfter(m, g.angle);
            } else if constexpr (std::is_same_v<T, BitmapGeom>) {
                const Pt o = m.map({g.ox, g.oy});
                // The edges are directions, not positions, so they go through mapVector, which
                // leaves out the shift. They can express mirror and shear, so the image data
                // itself stays unchanged.
                const Pt u = m.mapVector({g.ux, g.uy}), v = m.mapVector({g.vx, g.vy});
                g.ox = o.x;
                g.oy = o.y;
                g.ux = u.x;
                g.uy = u.y;
                g.vx = v.x;
                g.vy = v.y;
            } else if constexpr (std::is_same_v<T, HatchGeom>) {
                for (Loop& l : g.loops) mapEdges(m, l);
                const Pt r = m.map({g.refX, g.refY});
                g.refX = r.x;
                g.refY = r.y;
                g.setting.angle += m.rotation;
            } else if constexpr (std::is_same_v<T, PaintGeom>) {
                for (Loop& l : g.loops) mapEdges(m, l);
            } else if constexpr (std::is_same_v<T, MetaGeom>) {
                // The box stays parallel to the axes, so it becomes the box around all four mapped
                // corners. Two opposite corners are not enough: a unit square turned by 45 degrees
                // about the origin has (0, 0) and (1, 1) both landing on x = 0. The corners are
                // mapped before the fields are overwritten.
                const Pt p[4] = {m.map({g.x1, g.y1}), m.map({g.x2, g.y1}), m.map({g.x2, g.y2}),
                                 m.map({g.x1, g.y2})};
                g.x1 = g.x2 = p[0].x;
                g.y1 = g.y2 = p[0].y;
                for (const Pt& q : p) {
                    g.x1 = std::min(g.x1, q.x);
                    g.x2 = std::max(g.x2, q.x);
                    g.y1 = std::min(g.y1, q.y);
                    g.y2 = std::max(g.y2, q.y);
                }
            }
            // group elements and part definitions have no placement
        },
        rec.geom);
}

// ---- Element handle ---------------------------------------------------------

bool Element::isNothing() const { return !doc_ || !doc_->record(no_); }

// The record is looked up again on each call and nothing is cached in the handle, so an element
// that disappears is noticed at the next read.
const ElementRecord* Element::record() const { return doc_ ? doc_->record(no_) : nullptr; }

// 0 is not an element type, so here it clearly means that there is no element. For Layer and Color
// 0 is also a valid value, and callers must test the handle to tell the two apart.
int Element::Type() const {
    const ElementRecord* r = record();
    return r ? r->typeCode() : 0;
}
int Element::Layer() const {
    const ElementRecord* r = record();
    return r ? r->layer : 0;
}
int Element::Color() const {
    const ElementRecord* r = record();
    return r ? r->color : 0;
}
int Element::LineType() const {
    const ElementRecord* r = record();
    return r ? r->lineType : 0;
}
int Element::LineWidth() const {
    const ElementRecord* r = record();
    return r ? r->lineWidth : 0;
}
bool Element::Visible() const {
    const ElementRecord* r = record();
    return r && r->visible;
}
void Element::SetVisible(bool v) {
    if (doc_) doc_->SetVisible(no_, v);
}
bool Element::ElmFlag1() const {
    const ElementRecord* r = record();
    return r && r->elmFlag1;
}
void Element::SetElmFlag1(bool v) {
    if (doc_) doc_->SetElmFlag1(no_, v);
}
void Element::SetZOrder(int z) {
    if (doc_) doc_->SetZOrder(no_, z);
}
double Element::GetDrawOrder() const { return doc_ ? doc_->GetDrawOrder(no_) : 0; }

QString Element::GetGroup() const { return doc_ ? doc_->GetGroup(no_) : QString(); }
QString Element::GetGroupData() const { return doc_ ? doc_->GetGroupData(no_) : QString(); }
bool Element::GetGroupData(QString& name) const {
    if (!doc_) {
        name.clear();
        return false;
    }
    return doc_->GetGroupData(no_, name);
}

// Succeeds only for a point element. On failure x and y keep what the caller had in them.
bool Element::GetPointData(double& x, double& y) const {
    const ElementRecord* r = record();
    if (!r) return false;
    if (const auto* g = std::get_if<PointGeom>(&r->geom)) {
        x = g->x;
        y = g->y;
        return true;
    }
    return false;
}
bool Element::GetLineData(double& x1, double& y1, double& x2, double& y2) const {
    return doc_ && doc_->GetLineData(no_, x1, y1, x2, y2);
}
// A circle that transformRecord has turned into an ellipse is no longer read here, and the call
// returns false with the outputs untouched.
bool Element::GetCircleData(double& cx, double& cy, double& r) const {
    const ElementRecord* rec = record();
    if (!rec) return false;
    if (const auto* g = std::get_if<CircleGeom>(&rec->geom)) {
        cx = g->cx;
        cy = g->cy;
        r = g->r;
        return true;
    }
    return false;
}
bool Element::GetArcData(double& cx, double& cy, double& r, double& sa, double& ea) const {
    return doc_ && doc_->GetArcData(no_, cx, cy, r, sa, ea);
}
// Without a document only n is reset; X and Y keep their old contents, so the return value has to
// be checked before they are used.
bool Element::GetPolyData(int& n, int capacity, std::vector<double>& X, std::vector<double>& Y) const {
    if (!doc_) {
        n = 0;
        return false;
    }
    return doc_->GetPolyData(no_, n, capacity, X, Y);
}
bool Element::GetTextStringData(int& n, int capacity, std::vector<double>& X, std::vector<double>& Y,
                                QString& text) const {
    if (!doc_) {
        n = 0;
        return false;
    }
    return doc_->GetTextStringData(no_, n, capacity, X, Y, text);
}
bool Element::GetArea(double& x1, double& y1, double& x2, double& y2) const {
    return doc_ && doc_->GetArea(no_, x1, y1, x2, y2);
}
void Element::GetAttr(int& color, int& lineType, int& lineWidth, double& real, int& layer) const {
    if (doc_) {
        doc_->GetAttr(no_, color, lineType, lineWidth, real, layer);
    } else {
        // There is no return value to signal failure, so the outputs are zeroed to keep callers
        // from reading uninitialised variables.
        color = lineType = lineWidth = layer = 0;
        real = 0;
    }
}
void Element::SetAttr(int color, int lineType, int lineWidth, double real, int layer) {
    if (doc_) doc_->SetAttr(no_, color, lineType, lineWidth, real, layer);
}
void Element::SetCurrentAttr() {
    if (doc_) doc_->SetElmAttr(no_);
}
bool Element::GetDimKind(int& kind) const { return doc_ && doc_->GetDimKind(no_, kind); }
bool Element::GetDimData(int& kind, int& na, int capA, std::vector<double>& Xa, std::vector<double>& Ya,
                         int& nb, int capB, std::vector<double>& Xb, std::vector<double>& Yb,
                         QString& text) const {
    return doc_ && doc_->GetDimData(no_, kind, na, capA, Xa, Ya, nb, capB, Xb, Yb, text);
}
// 0 is also the colour black, so the result alone does not show whether a paint element was read.
uint32_t Element::GetPaintColor() const { return doc_ ? doc_->GetPaintColor(no_) : 0; }
bool Element::SetPaintColor(uint32_t rgb) { return doc_ && doc_->SetPaintColor(no_, rgb); }

int16_t Element::GetUserAreaInt(int offset) const { return doc_ ? doc_->GetElmUserAreaInt(no_, offset) : 0; }
bool Element::SetUserAreaInt(int offset, int16_t v) { return doc_ && doc_->SetElmUserAreaInt(no_, offset, v); }
int32_t Element::GetUserAreaLong(int offset) const { return doc_ ? doc_->GetElmUserAreaLong(no_, offset) : 0; }
bool Element::SetUserAreaLong(int offset, int32_t v) { return doc_ && doc_->SetElmUserAreaLong(no_, offset, v); }
double Element::GetUserAreaDouble(int offset) const {
    return doc_ ? doc_->GetElmUserAreaDouble(no_, offset) : 0.0;
}
bool Element::SetUserAreaDouble(int offset, double v) {
    return doc_ && doc_->SetElmUserAreaDouble(no_, offset, v);
}
QString Element::GetUserAreaStr(int offset) const {
    return doc_ ? doc_->GetElmUserAreaStr(no_, offset) : QString();
}
bool Element::SetUserAreaStr(int offset, const QString& s) {
    return doc_ && doc_->SetElmUserAreaStr(no_, offset, s);
}
int Element::GetUserAreaSize() const { return doc_ ? doc_->GetElmUserAreaSize(no_) : 0; }

// ---- ElementList ------------------------------------------------------------

Element ElementList::Item(int i) const {
    // A valid index can still yield a handle that tests false, because the list keeps numbers and
    // the element may have gone since it was built.
    if (!nos_ || i < 0 || i >= static_cast<int>(nos_->size())) return {};
    return Element(doc_, (*nos_)[static_cast<size_t>(i)]);
}

int32_t ElementList::ElmNo(int i) const {
    if (!nos_ || i < 0 || i >= static_cast<int>(nos_->size())) return 0;
    return (*nos_)[static_cast<size_t>(i)];
}

const std::vector<int32_t>& ElementList::numbers() const {
    // The function returns a reference, so a Nothing list needs an empty vector that outlives the
    // call.
    static const std::vector<int32_t> kEmpty;
    return nos_ ? *nos_ : kEmpty;
}

ElementList ElementList::GroupItems(const QString& name) const {
    std::vector<int32_t> out;
    if (doc_ && nos_) {
        for (int32_t no : *nos_) {
            // Elements that have gone are dropped. The group element carries its own group's name
            // in the same field as the members do, so it has to be excluded by type.
            const ElementRecord* r = doc_->record(no);
            if (r && r->type() != ElmType::Group && r->group == name) out.push_back(no);
        }
    }
    // The result always owns a vector, so a group without matches, or a call on a Nothing list,
    // gives an empty list that still tests true.
    return ElementList(doc_, std::move(out));
}

QString patternFileBaseName(const QString& path) {
    // Slashes are converted first because QFileInfo does not treat a backslash as a separator on
    // every platform and would then return the whole path as the name.
    return path.isEmpty() ? path : QFileInfo(toNativeSlashes(path)).fileName();
}

}  // namespace qdmx::cad
