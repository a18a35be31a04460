#pragma once

// Boxes of the elements for window and crossing searches.

#include "cad/document/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qdmx::cad {

class SpatialIndex {
public:
    SpatialIndex();
    ~SpatialIndex();
    void insert(int32_t no, const geom::Bbox& box);  // empty boxes are not kept
    void remove(int32_t no);
    void clear();
    // Replaces the whole index at once (packed, faster than one by one).
    void rebuild(std::vector<std::pair<int32_t, geom::Bbox>> boxes);
    // Numbers whose boxes meet the box (edges included), in no particular order.
    std::vector<int32_t> query(const geom::Bbox& box) const;
    size_t size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qdmx::cad
