#pragma once

// One undo step: the state before and after of everything it touched.

#include "cad/document/element.h"

#include <QByteArray>

#include <array>
#include <map>
#include <optional>

namespace qdmx::cad {

struct UndoStep {
    // nullopt = the element did not exist
    std::map<int32_t, std::optional<ElementRecord>> before;
    std::map<int32_t, std::optional<ElementRecord>> after;
    std::optional<QByteArray> systemBefore, systemAfter;
    std::optional<std::array<LayerInfo, kLayerCount>> layersBefore, layersAfter;

    bool empty() const {
        return before.empty() && !systemBefore && !layersBefore;
    }
};

}  // namespace qdmx::cad
