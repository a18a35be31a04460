#pragma once
// Saving while the development view is shown: the file gets the plan as it
// is outside the development view (no wall-number labels, the elements the
// entry hid visible again), and the shown view stays as it is.
#include <QString>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

// Writes a cleaned copy of the plan to path (through the safe write); the
// plan itself is not touched. False, with a trace, when the copy cannot be
// made or written.
bool Tor_SaveDevViewDrawing(cad::CadDocument& plan, const QString& path);

}  // namespace qdmx
