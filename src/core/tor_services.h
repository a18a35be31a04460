#pragma once
// Small services of the elevation side that the shell and the other
// subsystems call from the start.
#include <QString>

#include "data/io_system_area.h"

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// 1 for an elevation-mode drawing, else -1 while the development view is
// shown, else 0.
short Tor_GetViewMode();

// Toolbar buttons and mode label of the main window for the drawing mode and
// the development display (nFlg 1); returns 0.
short Tor_SetModeCaption(short nFlg);

// Brings to the front, in this order: the paints of layer "Room", the other
// elements of "Room", then every element of "Area", "Leng" and "Fits".
void Tor_RestackLayers(cad::CadControl& view);

// The first String member of the group; False with -1 when there is none.
bool Tor_GetGroupTextElm(cad::CadControl& view, const QString& cGroupName, int32_t& nElm);

// Centre of the combined bounding box of the listed elements.
bool Tor_GetElmsCenter(cad::CadControl& view, const std::vector<int32_t>& nElms, int nCount,
                       double& dX, double& dY);

// The wall of a development view's wall table holding dX (dWall(i-1) <= dX
// < dWall(i), i from 1 to nWallCnt): its number and its strip from height 0
// to dHeight as five closed points (arrays of 5). False when none holds dX.
bool Tor_FindWallArea(const std::vector<double>& dWall, short nWallCnt, double dHeight, double dX, short& nArea,
                      double* dAreaX, double* dAreaY);

}  // namespace qdmx
