// Element readers and the geometry services of the document.

#include "cad/document/cad_document.h"
#include "cad/document/element_shape.h"
#include "cad/document/spatial_index.h"
#include "cad/document/tolerance.h"

#include <cmath>

namespace qdmx::cad {

namespace {

// Both lists are resized to the points written, so old contents don't remain. A negative capacity
// counts as 0. The full number of points isn't reported here; callers that need it set it
// themselves.
void fillPoints(const std::vector<Pt>& pts, int capacity, std::vector<double>& X, std::vector<double>& Y) {
    const size_t n = std::min(static_cast<size_t>(std::max(0, capacity)), pts.size());
    X.resize(n);
    Y.resize(n);
    for (size_t i = 0; i < n; ++i) {
        X[i] = pts[i].x;
        Y[i] = pts[i].y;
    }
}

// Unlike fillPoints this also sets `n`, to the number written. With 3 points and a max of 2, n is
// 2, so the caller can't see that one was cut off.
void fillList(const std::vector<geom::Pt>& pts, int& n, int max, std::vector<double>& X, std::vector<double>& Y) {
    const size_t k = std::min(static_cast<size_t>(std::max(0, max)), pts.size());
    n = static_cast<int>(k);
    X.resize(k);
    Y.resize(k);
    for (size_t i = 0; i < k; ++i) {
        X[i] = pts[i].x;
        Y[i] = pts[i].y;
    }
}

// The shortest of n and the two lists decides, so a count that is too high can't read past either
// end.
std::vector<Pt> pointList(int n, const std::vector<double>& X, const std::vector<double>& Y) {
    std::vector<Pt> out;
    if (n <= 0) return out;
    const size_t k = std::min({static_cast<size_t>(n), X.size(), Y.size()});
    out.reserve(k);
    for (size_t i = 0; i < k; ++i) out.push_back({X[i], Y[i]});
    return out;
}

}  // namespace

// ---- readers ------------------------------------------------------------------

bool CadDocument::GetLineData(int32_t elm, double& x1, double& y1, double& x2, double& y2) const {
    const ElementRecord* r = record(elm);
    // The readers for lines and arcs leave their outputs untouched when the element is missing or
    // of another type.
    if (!r) return false;
    const auto* g = std::get_if<LineGeom>(&r->geom);
    if (!g) return false;
    x1 = g->x1;
    y1 = g->y1;
    x2 = g->x2;
    y2 = g->y2;
    return true;
}

bool CadDocument::GetArcData(int32_t elm, double& cx, double& cy, double& r, double& sa, double& ea) const {
    const ElementRecord* rec = record(elm);
    if (!rec) return false;
    const auto* g = std::get_if<ArcGeom>(&rec->geom);
    if (!g) return false;
    cx = g->cx;
    cy = g->cy;
    r = g->r;
    sa = g->sa;
    ea = g->ea;
    return true;
}

bool CadDocument::GetPolyData(int32_t elm, int& n, int capacity, std::vector<double>& X, std::vector<double>& Y) const {
    n = 0;
    const ElementRecord* r = record(elm);
    if (!r) return false;
    const auto* g = std::get_if<PolyGeom>(&r->geom);
    if (!g) return false;
    // `n` is the full number of points, however few fit. A polygon of 6 points read with capacity
    // 4 gives n = 6 and lists of 4, so a caller can ask again with more room.
    n = static_cast<int>(g->pts.size());
    fillPoints(g->pts, capacity, X, Y);
    return true;
}

bool CadDocument::GetTextStringData(int32_t elm, int& n, int capacity, std::vector<double>& X,
                                    std::vector<double>& Y, QString& text) const {
    n = 0;
    const ElementRecord* r = record(elm);
    if (!r) return false;
    // Two element types answer here. A string element gives all its points, with n as their full
    // number, while a text element gives its position as a single point. On any other type n is 0
    // and the text is left alone.
    if (const auto* g = std::get_if<StringGeom>(&r->geom)) {
        n = static_cast<int>(g->pts.size());
        fillPoints(g->pts, capacity, X, Y);
        text = g->text;
        return true;
    }
    if (const auto* t = std::get_if<TextGeom>(&r->geom)) {
        n = 1;
        fillPoints({Pt{t->x, t->y}}, capacity, X, Y);
        text = t->text;
        return true;
    }
    return false;
}

bool CadDocument::GetArea(int32_t elm, double& x1, double& y1, double& x2, double& y2) const {
    const ElementRecord* r = record(elm);
    if (!r) return false;
    // The part definitions are passed along for elements whose extent depends on them. An empty
    // box is reported as failure instead of handing out meaningless corners.
    const geom::Bbox b = bboxOf(*r, &partDefs_);
    if (b.empty()) return false;
    x1 = b.x1;
    y1 = b.y1;
    x2 = b.x2;
    y2 = b.y2;
    return true;
}

bool CadDocument::GetDimKind(int32_t elm, int& kind) const {
    const ElementRecord* r = record(elm);
    if (!r) return false;
    const auto* g = std::get_if<DimensionGeom>(&r->geom);
    if (!g) return false;
    kind = g->kind;
    return true;
}

bool CadDocument::GetDimData(int32_t elm, int& kind, int& na, int capA, std::vector<double>& Xa,
                             std::vector<double>& Ya, int& nb, int capB, std::vector<double>& Xb,
                             std::vector<double>& Yb, QString& text) const {
    na = nb = 0;
    const ElementRecord* r = record(elm);
    if (!r) return false;
    const auto* g = std::get_if<DimensionGeom>(&r->geom);
    if (!g) return false;
    kind = g->kind;
    // Here na and nb are the numbers written, unlike n in GetPolyData. With 4 points and a capA of
    // 2, na is 2. The limit is the same one fillPoints applies, so the counts match the list
    // sizes.
    na = static_cast<int>(std::min(g->ptsA.size(), static_cast<size_t>(std::max(0, capA))));
    nb = static_cast<int>(std::min(g->ptsB.size(), static_cast<size_t>(std::max(0, capB))));
    fillPoints(g->ptsA, capA, Xa, Ya);
    fillPoints(g->ptsB, capB, Xb, Yb);
    text = g->text;
    return true;
}

// ---- geometry services ----------------------------------------------------------

double CadDocument::Get2PDist(double x1, double y1, double x2, double y2) const {
    return geom::distance({x1, y1}, {x2, y2});
}

double CadDocument::GetVectAngle(double dx, double dy) const { return geom::vectAngle(dx, dy); }

double CadDocument::GetVectAngle2(double dx1, double dy1, double dx2, double dy2) const {
    return geom::turnAngle(dx1, dy1, dx2, dy2);
}

void CadDocument::GetAngPos(double x, double y, double angle, double dist, double& ox, double& oy) const {
    const geom::Pt p = geom::angPos({x, y}, angle, dist);
    ox = p.x;
    oy = p.y;
}

int CadDocument::GetOnPoint(double x1, double y1, double x2, double y2, double px, double py, double& fx,
                            double& fy) const {
    // The status tells how the foot lies to the segment, and the foot is written whatever the
    // status is.
    const geom::Foot f = geom::footOnSegment({{x1, y1}, {x2, y2}}, {px, py});
    fx = f.pt.x;
    fy = f.pt.y;
    return f.status;
}

int CadDocument::GetOnPointElm(int32_t elm, double x, double y, double& fx, double& fy) const {
    const ElementRecord* r = record(elm);
    if (!r) return geom::kFootNone;
    const auto shape = shapeOf(*r);
    // Hatches and paints are turned away even where they have a shape, so no foot is given on
    // them.
    if (!shape || r->type() == ElmType::Hatch || r->type() == ElmType::Paint) return geom::kFootNone;
    const geom::Foot f = geom::footOn(*shape, {x, y});
    // Without a foot, fx and fy keep what the caller had in them, so the status must be read
    // first.
    if (f.status == geom::kFootNone) return f.status;
    fx = f.pt.x;
    fy = f.pt.y;
    return f.status;
}

bool CadDocument::GetIntersectPoint(int32_t e1, int32_t e2, int& n1, int max1, std::vector<double>& X1,
                                    std::vector<double>& Y1, int& n2, int max2, std::vector<double>& X2,
                                    std::vector<double>& Y2) const {
    n1 = n2 = 0;
    const ElementRecord* a = record(e1);
    const ElementRecord* b = record(e2);
    if (!a || !b) return false;
    // Both elements need a shape, otherwise the call fails with both counts at 0 and the lists
    // untouched. True doesn't mean that they meet: two elements apart also give true, with no
    // points.
    const auto sa = shapeOf(*a), sb = shapeOf(*b);
    if (!sa || !sb) return false;
    // collinear overlaps report their end points (door gaps close on them)
    const geom::Intersections r = geom::intersect(*sa, *sb, geom::IntersectOptions{true});
    // Points lying on both elements go to the first lists, and those reached by extending an
    // element go to the second. Each has its own limit.
    fillList(r.onBoth, n1, max1, X1, Y1);
    fillList(r.onExtensions, n2, max2, X2, Y2);
    return true;
}

bool CadDocument::GetIntersectPoint2(int kind1, const std::vector<double>& d1, int kind2,
                                     const std::vector<double>& d2, int& n1, int max1, std::vector<double>& X1,
                                     std::vector<double>& Y1, int& n2, int max2, std::vector<double>& X2,
                                     std::vector<double>& Y2) const {
    n1 = n2 = 0;
    // The shapes are built from a kind and its numbers, with no element stored. Data that makes no
    // shape fails like a missing element above.
    const auto sa = geom::shapeFromKindData(kind1, d1), sb = geom::shapeFromKindData(kind2, d2);
    if (!sa || !sb) return false;
    // unstored geometry: parallel and collinear pieces give no point
    const geom::Intersections r = geom::intersect(*sa, *sb, geom::IntersectOptions{false});
    fillList(r.onBoth, n1, max1, X1, Y1);
    fillList(r.onExtensions, n2, max2, X2, Y2);
    return true;
}

namespace {
// The listed elements as one chain of shapes; false when the list is empty or
// an element is missing or has no shape.
bool shapeChainOf(const CadDocument& doc, int count, const std::vector<int32_t>& list,
                    std::vector<geom::Shape>& chain) {
    if (count <= 0) return false;
    // The order and any repeats in the list are kept, because a chain depends on how its pieces
    // follow each other. This differs from the lists used for editing, where repeats are dropped.
    const size_t n = std::min(static_cast<size_t>(count), list.size());
    for (size_t i = 0; i < n; ++i) {
        const ElementRecord* r = doc.record(list[i]);
        if (!r) return false;
        auto s = shapeOf(*r);
        if (!s) return false;
        // Shapes are appended, so `chain` must come in empty. After a failure it may hold the
        // shapes read so far and isn't to be used.
        chain.push_back(*s);
    }
    return true;
}
}  // namespace

bool CadDocument::PointInElm(double x, double y, int count, const std::vector<int32_t>& list) const {
    std::vector<geom::Shape> chain;
    // False stands both for a point outside and for a list that gives no chain.
    if (!shapeChainOf(*this, count, list, chain)) return false;
    return geom::pointInChain({x, y}, chain);
}

bool CadDocument::PointInPoly(double x, double y, int n, const std::vector<double>& X,
                              const std::vector<double>& Y) const {
    const std::vector<Pt> pts = pointList(n, X, Y);
    // Fewer than 3 points enclose nothing. The count is taken after cutting to the lists, so n = 4
    // with 2 coordinates ends here as well.
    if (pts.size() < 3) return false;
    return geom::pointInPoly({x, y}, pts);
}

void CadDocument::GetAreaSizePoly(int n, const std::vector<double>& X, const std::vector<double>& Y,
                                  double& area, double& perimeter) const {
    const std::vector<Pt> pts = pointList(n, X, Y);
    const geom::AreaResult r = geom::areaOfPoly(pts);
    area = r.area;
    perimeter = r.perimeter;
}

bool CadDocument::GetAreaSizeElm(int count, const std::vector<int32_t>& list, double& area,
                                 double& perimeter) const {
    // The outputs are zeroed first, so each failure below leaves 0 in both. A chain that
    // areaOfChain can't measure is one of them.
    area = perimeter = 0;
    std::vector<geom::Shape> chain;
    if (!shapeChainOf(*this, count, list, chain)) return false;
    const auto res = geom::areaOfChain(chain);
    if (!res) return false;
    area = res->area;
    perimeter = res->perimeter;
    return true;
}

std::vector<int32_t> CadDocument::elementsInBox(double x1, double y1, double x2, double y2) const {
    // The box is made from two corner points, and the index is built on demand if a large deletion
    // has dropped it.
    return spatial().query(geom::Bbox::of({x1, y1}, {x2, y2}));
}

std::vector<int32_t> CadDocument::crossingElements(int32_t elm) const {
    std::vector<int32_t> out;
    const ElementRecord* r = record(elm);
    if (!r) return out;
    const auto shape = shapeOf(*r);
    if (!shape) return out;
    // Candidates are found in two steps: the box index narrows them down cheaply, then the exact
    // test on the shapes decides.
    geom::Bbox box = bboxOf(*r, &partDefs_);
    if (box.empty()) return out;
    // The box grows by the coincidence tolerance on each side. Without that, an element that just
    // touches, off by a rounding error, could be missed before the exact test sees it.
    box.x1 -= tol::kCoincident;
    box.y1 -= tol::kCoincident;
    box.x2 += tol::kCoincident;
    box.y2 += tol::kCoincident;
    std::vector<int32_t> cand = spatial().query(box);
    // Sorting gives the result in ascending number order, whatever order the index returns.
    std::sort(cand.begin(), cand.end());
    for (int32_t no : cand) {
        // The element lies in its own box, so it comes up as a candidate and has to be left out.
        if (no == elm) continue;
        const ElementRecord* o = record(no);
        // Hidden elements, hatches and paints are passed over. These tests apply to the
        // candidates; `elm` itself may be hidden.
        if (!o || !o->visible || o->type() == ElmType::Hatch || o->type() == ElmType::Paint) continue;
        const LayerInfo& l = layers_[static_cast<size_t>(o->layer)];
        // The layer must be both shown and pickable, so the result holds elements a user could
        // pick.
        if (!l.shown || !l.pickable) continue;
        const auto os = shapeOf(*o);
        if (!os) continue;
        if (geom::crosses(*shape, *os)) out.push_back(no);
    }
    return out;
}

int CadDocument::SelectCrossElm(bool flag, int32_t elm) {
    (void)flag;
    // The old selection is replaced, not added to. If `elm` is missing or has no shape, the list
    // is empty. The count is read back from selection_, so it tells what is really selected.
    setSelection(crossingElements(elm));
    return static_cast<int>(selection_.size());
}

}  // namespace qdmx::cad
