#include "cad/document/spatial_index.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <cmath>
#include <unordered_map>
#include <vector>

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

// Boxes inserted one after another wait in `pending` until the index is
// next asked: a few then go into the tree one by one, many (a network
// added at once) make the tree be built again, packed, which is several
// times quicker than as many single inserts.
struct SpatialIndex::Impl {
    bgi::rtree<Value, bgi::quadratic<16>> tree;
    std::unordered_map<int32_t, BBox> boxes;  // every box, in the tree or pending
    std::vector<int32_t> pending;

    void flush() {
        if (pending.empty()) return;
        if (pending.size() >= 1024 && pending.size() * 4 >= boxes.size()) {
            std::vector<Value> values;
            values.reserve(boxes.size());
            for (const auto& [no, box] : boxes) values.emplace_back(box, no);
            tree = decltype(tree)(values.begin(), values.end());
        } else {
            for (int32_t no : pending) tree.insert({boxes.at(no), no});
        }
        pending.clear();
    }
};

SpatialIndex::SpatialIndex() : d(std::make_unique<Impl>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::insert(int32_t no, const geom::Bbox& b) {
    remove(no);
    if (!usable(b)) return;
    BBox box(BPoint(b.x1, b.y1), BPoint(b.x2, b.y2));
    d->boxes.emplace(no, box);
    d->pending.push_back(no);
}

void SpatialIndex::remove(int32_t no) {
    auto it = d->boxes.find(no);
    if (it == d->boxes.end()) return;
    d->flush();
    d->tree.remove(Value{it->second, no});
    d->boxes.erase(it);
}

void SpatialIndex::clear() {
    d->tree.clear();
    d->boxes.clear();
    d->pending.clear();
}

void SpatialIndex::rebuild(std::vector<std::pair<int32_t, geom::Bbox>> boxes) {
    std::vector<Value> values;
    values.reserve(boxes.size());
    d->boxes.clear();
    d->pending.clear();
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
    d->flush();
    // the numbers straight out, without a list of the values first
    d->tree.query(bgi::intersects(box), boost::make_function_output_iterator([&out](const Value& v) { out.push_back(v.second); }));
    return out;
}

size_t SpatialIndex::size() const { return d->boxes.size(); }

}  // namespace qdmx::cad
