#pragma once
// The commands of the drawing import and preparation: tilt correction (10),
// the quarter turns right (59) and left (60) and the CAD import (48).

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Registers clsCmdImageRotate, clsCmdBaseRRotate, clsCmdBaseLRotate and
// clsCmdImportCADFile with the command manager. The program calls it once
// at start.
void Import_RegisterUnderlayCommands();

// SendReadToBack: every element of layer "Read" goes behind all others
// (found through the element mask, which is cleared afterwards); redraws
// when asked.
void Import_SendReadToBack(cad::CadControl& view, bool bRedraw);

}  // namespace qdmx
