#include "cad/view/render_index.h"

#include "cad/document/cad_document.h"
#include "cad/document/element_shape.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <unordered_map>

namespace qdmx::cad {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Value = std::pair<BBox, int32_t>;

BBox toBox(const QRectF& r) {
    return BBox(BPoint(r.left(), r.top()), BPoint(r.right(), r.bottom()));
}
QRectF toRect(const BBox& b) {
    return QRectF(QPointF(b.min_corner().get<0>(), b.min_corner().get<1>()),
                  QPointF(b.max_corner().get<0>(), b.max_corner().get<1>()));
}
}  // namespace

struct RenderIndex::Impl {
    bgi::rtree<Value, bgi::rstar<16>> tree;
    std::unordered_map<int32_t, BBox> boxes;
};

RenderIndex::RenderIndex() : d_(std::make_unique<Impl>()) {}
RenderIndex::~RenderIndex() = default;

namespace {
// The drawn extent, or false for elements that are never drawn. One pass, so
// that a rebuild works each box out once.
bool drawnExtent(const CadDocument& doc, const ElementRecord& rec, QRectF& out) {
    const ElmType t = rec.type();
    if (t == ElmType::Group || t == ElmType::PartDef) return false;
    const geom::Bbox b = bboxOf(rec, &doc.partDefinitions());
    if (b.empty()) return false;
    double pad = 0;
    if (const auto* d = std::get_if<DimensionGeom>(&rec.geom)) {
        // text and arrows stand beside the dimension line
        double len = d->textWidth * std::max<qsizetype>(4, d->text.size()) + d->textHeight * 2;
        pad = std::max(pad, len);
    } else if (const auto* s = std::get_if<StringGeom>(&rec.geom)) {
        pad = std::max(s->attr.height, s->attr.width) * 0.5;  // frames and arrows
    } else if (const auto* tx = std::get_if<TextGeom>(&rec.geom)) {
        pad = std::max(tx->attr.height, tx->attr.width) * 0.5;
    }
    out = QRectF(QPointF(b.x1 - pad, b.y1 - pad), QPointF(b.x2 + pad, b.y2 + pad));
    return true;
}
}  // namespace

QRectF RenderIndex::extentOf(const CadDocument& doc, const ElementRecord& rec) {
    QRectF r;
    return drawnExtent(doc, rec, r) ? r : QRectF();
}

void RenderIndex::rebuild(const CadDocument& doc) {
    d_->boxes.clear();
    const std::size_t n = static_cast<std::size_t>(std::max(0, doc.elementCount()));
    if (n == 0) {
        // a cleared document: nothing to walk or pack
        d_->tree.clear();
        return;
    }
    std::vector<Value> values;
    values.reserve(n);
    d_->boxes.reserve(n);
    doc.forEachRecord([&](const ElementRecord& rec) {
        QRectF e;
        if (!drawnExtent(doc, rec, e)) return;
        values.emplace_back(toBox(e), rec.elmNo);
    });
    for (const Value& v : values) d_->boxes.emplace(v.second, v.first);
    // the range constructor packs the tree in one go
    d_->tree = bgi::rtree<Value, bgi::rstar<16>>(values.begin(), values.end());
}

std::optional<QRectF> RenderIndex::remove(int32_t elmNo) {
    auto it = d_->boxes.find(elmNo);
    if (it == d_->boxes.end()) return std::nullopt;
    const BBox b = it->second;
    d_->tree.remove(Value(b, elmNo));
    d_->boxes.erase(it);
    return toRect(b);
}

std::optional<QRectF> RenderIndex::update(const CadDocument& doc, int32_t elmNo) {
    const ElementRecord* rec = doc.record(elmNo);
    QRectF now;
    if (!rec || !drawnExtent(doc, *rec, now)) return remove(elmNo);
    auto it = d_->boxes.find(elmNo);
    if (it != d_->boxes.end()) {
        const QRectF old = toRect(it->second);
        if (old == now) return old;  // a change that kept the place (visibility, colour ...)
        remove(elmNo);
        const BBox b = toBox(now);
        d_->tree.insert(Value(b, elmNo));
        d_->boxes.emplace(elmNo, b);
        return old;
    }
    const BBox b = toBox(now);
    d_->tree.insert(Value(b, elmNo));
    d_->boxes.emplace(elmNo, b);
    return std::nullopt;
}

std::optional<QRectF> RenderIndex::extent(int32_t elmNo) const {
    auto it = d_->boxes.find(elmNo);
    if (it == d_->boxes.end()) return std::nullopt;
    return toRect(it->second);
}

std::vector<int32_t> RenderIndex::query(const QRectF& box) const {
    std::vector<Value> hits;
    d_->tree.query(bgi::intersects(toBox(box.normalized())), std::back_inserter(hits));
    std::vector<int32_t> out;
    out.reserve(hits.size());
    for (const Value& v : hits) out.push_back(v.second);
    return out;
}

std::optional<QRectF> RenderIndex::bounds() const {
    if (d_->tree.empty()) return std::nullopt;
    return toRect(d_->tree.bounds());
}

std::size_t RenderIndex::size() const { return d_->tree.size(); }

}  // namespace qdmx::cad
