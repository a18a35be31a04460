#pragma once
// What the three comment commands share: layers switched fully on, the
// comment mask and the selection as element numbers.
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Each layer working, shown and pickable (the last one named stays working).
void Comment_LayersOn(cad::CadControl& view, const QStringList& layers);
// Element mask: String elements on the named layers.
void Comment_SetMask(cad::CadControl& view, const QStringList& layers);
// The selection's element numbers, in selection order.
std::vector<int32_t> Comment_Selection(cad::CadControl& view);

}  // namespace qdmx
