#pragma once

// The view's spatial index: every element's drawn extent in an R-tree, so
// that a redraw visits what is visible and a pick what is near, never the
// whole drawing. Kept in step with the document by its change signals.

#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qdmx::cad {

class CadDocument;
struct ElementRecord;

class RenderIndex {
public:
    RenderIndex();
    ~RenderIndex();

    // Drops everything and indexes every element of the document at once.
    void rebuild(const CadDocument& doc);
    // (Re)indexes one element from its current record; removes it when gone.
    // Returns the element's old extent (none when it was not indexed).
    std::optional<QRectF> update(const CadDocument& doc, int32_t elmNo);
    std::optional<QRectF> remove(int32_t elmNo);
    // The indexed extent of one element (none when absent).
    std::optional<QRectF> extent(int32_t elmNo) const;

    // Numbers whose extent meets the box (drawing coordinates).
    std::vector<int32_t> query(const QRectF& box) const;
    // The union of all extents (none when empty).
    std::optional<QRectF> bounds() const;
    std::size_t size() const;

    // The drawn extent of a record: its box widened for arrows, frames and
    // the like. Empty for elements that are never drawn.
    static QRectF extentOf(const CadDocument& doc, const ElementRecord& rec);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace qdmx::cad
