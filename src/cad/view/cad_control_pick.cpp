// Picks, the angle constraint and snapping. Every search goes through the
// spatial index: a pick looks at the elements near the point or window only.

#include "cad/view/cad_control.h"

#include "cad/document/element_shape.h"
#include "cad/view/render_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qdmx::cad {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Judges an element by its flags alone, without looking at its shape, so it costs less than the
// outline tests that follow it. The layer number is clamped before it indexes the table: a record
// with layer 300 is judged by layer 255 instead of reading past the end.
bool CadControl::pickable(const ElementRecord& rec, bool masked) const {
    if (!rec.visible) return false;
    const ElmType t = rec.type();
    if (t == ElmType::Group || t == ElmType::PartDef) return false;
    const LayerInfo& l = layers()[size_t(std::clamp(rec.layer, 0, 255))];
    if (!l.shown || !l.pickable) return false;
    if (masked && !passesMask(rec.elmNo)) return false;
    return true;
}

// Equal corners mean a point pick, sorted nearest first; otherwise it is a window pick, sorted by
// element number. Non-finite coordinates give an empty list. The selection is left alone here;
// pick() is what changes it.
std::vector<int32_t> CadControl::pickElements(bool masked, double x1, double y1, double x2, double y2) const {
    std::vector<int32_t> result;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return result;
    // Both coordinates must match, so a window of no width such as (5,0)-(5,10) still goes through
    // the window branch.
    if (x1 == x2 && y1 == y2) {
        const double r = pickRadiusMm();
        const Pt p{x1, y1};
        std::vector<std::pair<double, int32_t>> hits;
        // The square only narrows the search. Its corners lie about 1.41 r from the point, so the
        // distance is still measured for each candidate below.
        const std::vector<int32_t> near = index_->query(QRectF(x1 - r, y1 - r, 2 * r, 2 * r));
        // every candidate's record asked for at once: in a large drawing
        // each one misses the cache, and together they wait only once
        for (int32_t n : near)
            if (const auto* rec = record(n)) {
                const char* bytes = reinterpret_cast<const char*>(rec);
                for (size_t off = 0; off < sizeof(ElementRecord); off += 64) __builtin_prefetch(bytes + off);
                // A record need not start on a cache line boundary. With 64-byte lines, 100 bytes
                // starting at offset 60 touch three lines, and the steps at 0 and 64 reach only
                // the first two.
                __builtin_prefetch(bytes + sizeof(ElementRecord) - 1);
            }
        for (int32_t n : near) {
            const ElementRecord* rec = record(n);
            if (!rec || !pickable(*rec, masked)) continue;
            const double d = distanceTo(outlineOf(*this, *rec), p);
            if (d <= r) hits.emplace_back(d, n);
        }
        // Pairs compare by distance first and then by number, so elements at equal distance come
        // out in a repeatable order.
        std::sort(hits.begin(), hits.end());
        for (const auto& h : hits) result.push_back(h.second);
    } else {
        // The corners may come in any order: (10,2)-(4,8) becomes the box from (4,2) to (10,8).
        const QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
        for (int32_t n : index_->query(box)) {
            const ElementRecord* rec = record(n);
            if (!rec || !pickable(*rec, masked)) continue;
            if (touchesBox(outlineOf(*this, *rec), box)) result.push_back(n);
        }
        std::sort(result.begin(), result.end());
    }
    return result;
}

// Applies the window test of pickElements to one known element without an index query. The two
// must stay in step, or a single check would disagree with the full pick. A window of no size is
// refused, because point picks go by distance instead.
bool CadControl::windowTakes(int32_t elm, bool masked, double x1, double y1, double x2, double y2) const {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    if (x1 == x2 && y1 == y2) return false;
    const ElementRecord* rec = record(elm);
    if (!rec || !pickable(*rec, masked)) return false;
    const QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    return touchesBox(outlineOf(*this, *rec), box);
}

// The result replaces the selection even when it is empty, so a pick that hits nothing is also
// passed on to setSelection.
int CadControl::pick(bool masked, double x1, double y1, double x2, double y2) {
    const std::vector<int32_t> result = pickElements(masked, x1, y1, x2, y2);
    // candidate marks stay until ClearSelect or the normal display
    setSelection(result);
    return int(result.size());
}

int CadControl::Select(bool, double x1, double y1, double x2, double y2) { return pick(false, x1, y1, x2, y2); }

int CadControl::MaskedSelect(bool, double x1, double y1, double x2, double y2) {
    return pick(true, x1, y1, x2, y2);
}

// ---- angle constraint -----------------------------------------------------------

void CadControl::SetAngleInfo(double bx, double by, double startAngle, double step) {
    // One bad value rejects the whole call, so the base, start angle and step stay a matching set.
    if (!std::isfinite(bx) || !std::isfinite(by) || !std::isfinite(startAngle) || !std::isfinite(step)) return;
    angleBx_ = bx;
    angleBy_ = by;
    angleStart_ = startAngle;
    angleStep_ = step;
    angleInfoSet_ = true;
    feedback();
}

bool CadControl::GetAngleInfo(double& bx, double& by, double& startAngle, double& step) const {
    bx = angleBx_;
    by = angleBy_;
    startAngle = angleStart_;
    step = angleStep_;
    return true;
}

void CadControl::SetAngleMode(bool on) {
    angleMode_ = on;
    feedback();
}

// Moves p onto the nearest ray from the base point, the rays lying at the start angle plus whole
// steps, in degrees. With base (0,0), start 0 and step 45, the point (10,8) lies at 38.7 degrees,
// k rounds to 1, t is 12.73 and the result is (9,9).
Pt CadControl::constrain(Pt p) const {
    if (!angleMode_ || !(std::abs(angleStep_) > 1e-9)) return p;
    const double dx = p.x - angleBx_, dy = p.y - angleBy_;
    // At the base itself there is no direction to round.
    if (std::hypot(dx, dy) < 1e-12) return p;
    const double a = std::atan2(dy, dx) * 180.0 / kPi;
    const double step = std::abs(angleStep_);
    const double k = std::round((a - angleStart_) / step);
    const double ray = (angleStart_ + k * step) * kPi / 180.0;
    const double ux = std::cos(ray), uy = std::sin(ray);
    // With steps over 180 degrees the nearest ray can point away from p. The projection is then
    // negative, and the clamp returns the base rather than a point behind it.
    const double t = std::max(0.0, dx * ux + dy * uy);
    return {angleBx_ + t * ux, angleBy_ + t * uy};
}

// The constraint is applied on reading and cursor_ is not changed, so a new mode or step takes
// effect without a mouse move.
bool CadControl::GetCurPos(double& x, double& y) const {
    const Pt c = constrain(cursor_);
    x = c.x;
    y = c.y;
    return true;
}

// ---- snapping ------------------------------------------------------------------

bool CadControl::GetSnapPoint(bool limit, double x, double y, double& sx, double& sy) {
    // The outputs start as the input point, so a caller that gets false still holds usable
    // coordinates.
    sx = x;
    sy = y;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const auto& ls = layers();
    double r = pickRadiusMm();
    const std::optional<QRectF> all = index_->bounds();
    if (!all) return false;
    // No point of the index bounds is farther from (x, y) than this: half the diagonal would do,
    // the whole one leaves room. Bounds of 30 by 40 around the origin and a point at (100,0) give
    // 50 + 100 = 150. Starting from r = 5, the squares tried are 5, 20, 80 and 320, and the last
    // ends the search.
    const double reach = std::hypot(all->width(), all->height()) +
                         std::hypot(x - all->center().x(), y - all->center().y());
    for (;;) {
        const QRectF box(x - r, y - r, 2 * r, 2 * r);
        std::vector<Pt> cands;
        std::vector<geom::Shape> shapes;
        for (int32_t n : index_->query(box)) {
            const ElementRecord* rec = record(n);
            // Snapping asks only for visible elements on shown layers. Neither the layer's
            // pickable flag nor the mask is checked, so elements that cannot be picked can still
            // be snapped to.
            if (!rec || !rec->visible || !ls[size_t(std::clamp(rec->layer, 0, 255))].shown) continue;
            std::visit(
                [&](const auto& g) {
                    using T = std::decay_t<decltype(g)>;
                    if constexpr (std::is_same_v<T, PointGeom>) {
                        cands.push_back({g.x, g.y});
                    } else if constexpr (std::is_same_v<T, LineGeom>) {
                        cands.push_back({g.x1, g.y1});
                        cands.push_back({g.x2, g.y2});
                    } else if constexpr (std::is_same_v<T, ArcGeom>) {
                        const geom::Arc a{{g.cx, g.cy}, g.r, g.sa, g.ea};
                        const geom::Pt s = geom::arcStart(a), e = geom::arcEnd(a);
                        cands.push_back({s.x, s.y});
                        cands.push_back({e.x, e.y});
                    } else if constexpr (std::is_same_v<T, PolyGeom>) {
                        cands.insert(cands.end(), g.pts.begin(), g.pts.end());
                    }
                },
                rec->geom);
            const ElmType t = rec->type();
            // The cap of 64 shapes holds the pair loop below to 2016 intersections per round.
            // Shapes beyond it still give their end points.
            if (t == ElmType::Line || t == ElmType::Arc || t == ElmType::Poly || t == ElmType::Circle)
                if (auto s = shapeOf(*rec); s && shapes.size() < 64) shapes.push_back(*s);
        }
        for (size_t i = 0; i < shapes.size(); ++i)
            for (size_t j = i + 1; j < shapes.size(); ++j)
                for (const geom::Pt& q : geom::intersect(shapes[i], shapes[j]).onBoth) cands.push_back({q.x, q.y});
        double best = std::numeric_limits<double>::infinity();
        Pt bestPt{x, y};
        for (const Pt& c : cands) {
            const double d = std::hypot(c.x - x, c.y - y);
            if (d < best) best = d, bestPt = c;
        }
        // inside the box a point within r is surely the nearest one
        if (best <= r) {
            sx = bestPt.x;
            sy = bestPt.y;
            return true;
        }
        // A candidate in a corner of the square, such as (4,4) away with r = 5, is 5.66 off and
        // not accepted yet, since a nearer one may lie just outside the square. With limit the
        // search ends here; otherwise the next round decides.
        if (limit) return false;
        if (r > reach) {
            // The square now covers all the indexed elements, so growing it finds nothing new. An
            // infinite best means there was no candidate at all.
            if (std::isfinite(best)) {
                sx = bestPt.x;
                sy = bestPt.y;
                return true;
            }
            return false;
        }
        r *= 4;
    }
}

}  // namespace qdmx::cad
