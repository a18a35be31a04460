#include "cad/document/spatial_index.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cmath>
#include <unordered_map>

namespace qdmx::cad {

namespace {
bool usable(const geom::Bbox& b) {
    return !b.empty() && std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) &&
           std::isfinite(b.y2);
}
}  // namespace

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Value = std::pair<BBox, int32_t>;

struct SpatialIndex::Impl {
    bgi::rtree<Value, bgi::quadratic<16>> tree;
    std::unordered_map<int32_t, BBox> boxes;
};

SpatialIndex::SpatialIndex() : d(std::make_unique<Impl>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::insert(int32_t no, const geom::Bbox& b) {
    remove(no);
    if (!usable(b)) return;
    BBox box(BPoint(b.x1, b.y1), BPoint(b.x2, b.y2));
    d->tree.insert({box, no});
    d->boxes.emplace(no, box);
}

void SpatialIndex::remove(int32_t no) {
    auto it = d->boxes.find(no);
    if (it == d->boxes.end()) return;
    d->tree.remove(Value{it->second, no});
    d->boxes.erase(it);
}

void SpatialIndex::clear() {
    d->tree.clear();
    d->boxes.clear();
}

void SpatialIndex::rebuild(std::vector<std::pair<int32_t, geom::Bbox>> boxes) {
    std::vector<Value> values;
    values.reserve(boxes.size());
    d->boxes.clear();
    for (const auto& [no, b] : boxes) {
        if (!usable(b)) continue;
        BBox box(BPoint(b.x1, b.y1), BPoint(b.x2, b.y2));
        values.emplace_back(box, no);
        d->boxes.emplace(no, box);
    }
    d->tree = decltype(d->tree)(values.begin(), values.end());
}

std::vector<int32_t> SpatialIndex::query(const geom::Bbox& b) const {
    std::vector<int32_t> out;
    if (!usable(b)) return out;
    BBox box(BPoint(b.x1, b.y1), BPoint(b.x2, b.y2));
    std::vector<Value> hits;
    d->tree.query(bgi::intersects(box), std::back_inserter(hits));
    out.reserve(hits.size());
    for (const Value& v : hits) out.push_back(v.second);
    return out;
}

size_t SpatialIndex::size() const { return d->boxes.size(); }

}  // namespace qdmx::cad
