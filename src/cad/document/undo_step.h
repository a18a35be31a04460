#pragma once

// One undo step of one document: the state before and after of everything it
// touched; and the history that documents share, whose every step holds the
// part of each document that changed in it.

#include "cad/document/element.h"

#include <QByteArray>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qdmx::cad {

class CadDocument;

struct UndoStep {
    // nullopt = the element did not exist
    std::map<int32_t, std::optional<ElementRecord>> before;
    std::map<int32_t, std::optional<ElementRecord>> after;
    // the draw order of elements that changed in nothing else: a restack
    // moves many elements and must not copy them whole
    std::map<int32_t, int64_t> orderBefore;
    std::map<int32_t, int64_t> orderAfter;
    std::optional<QByteArray> systemBefore, systemAfter;
    std::optional<std::array<LayerInfo, kLayerCount>> layersBefore, layersAfter;

    bool empty() const {
        return before.empty() && orderBefore.empty() && !systemBefore && !layersBefore;
    }
    // A rough count of the bytes this step holds.
    size_t bytes() const;
};

// The history of one document, or of several that change together (the two
// views of one drawing window): a step reverts and reapplies on all of them.
struct UndoHistory {
    struct Part {
        CadDocument* doc = nullptr;
        std::unique_ptr<UndoStep> step;
    };
    using Step = std::vector<Part>;

    std::vector<CadDocument*> members;
    std::deque<Step> undo;
    std::deque<Step> redo;

    // Drops what `doc` holds in the steps (its content was replaced);
    // steps left empty go.
    void forget(const CadDocument* doc);
};

}  // namespace qdmx::cad
