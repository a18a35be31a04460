#pragma once

// A small sample plan for trying the view out before the program's own
// windows exist: two rooms with names, a hatch, a paint, a dimension, a
// comment with a leader and a count mark.

#include <QString>

namespace qdmx::cad {

class CadControl;

// Fills the control (which is cleared first) and fits the view to it.
// `hatchFile` is the HATCH.INI to take the hatch pattern from.
void buildDemoDrawing(CadControl& c, const QString& hatchFile);

}  // namespace qdmx::cad
