#pragma once
// The commands of the drawing import and preparation: tilt correction (10),
// the quarter turns right (59) and left (60), the CAD import (48) and the RC
// import (47).

#include <cstdint>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Registers clsCmdImageRotate, clsCmdBaseRRotate, clsCmdBaseLRotate,
// clsCmdImportCADFile and clsCmdImportRCFile with the command manager. The program calls it once
// at start.
void Import_RegisterUnderlayCommands();

// SendReadToBack: every element of layer "Read" goes behind all others
// (found through the element mask, which is cleared afterwards); redraws
// when asked.
void Import_SendReadToBack(cad::CadControl& view, bool bRedraw);

// Turns the underlay by the angle (degrees) about the centre of its box:
// every element of layer "Read" but groups and part definitions whose box
// can be read. The number of elements turned; 0 when there were none (or
// no layer "Read"), and then nothing changed. Both programs turn so.
int Import_TurnUnderlay(cad::CadControl& view, double angle);

// The first raster image at the point, on whatever layer it lies: layers
// that cannot be picked are opened for the pick and closed again, the pick
// mode and the element mask are put back. 0 when there is none.
int32_t Import_PickImage(cad::CadControl& view, double x, double y);

}  // namespace qdmx
