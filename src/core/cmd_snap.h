#pragma once
// The Ctrl-click snap: a characteristic point near the click, else the
// nearest point on a line near it (along the angle constraint when it is on).
#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;

// Snaps a click on the active view.
void Cmd_SnapPoint(VertViewIf* Form, double x, double y, double& dX, double& dY);

// The nearest point on a line, arc or polyline near (x, y). nLayer 0 looks on
// "Read", "Room", "Area" and "Leng", 1 on "Room" only.
bool Cmd_GetOnLinePoint(cad::CadControl& view, double x, double y, double& dX, double& dY,
                        short nLayer);

// One pick aperture in drawing millimetres.
double Cmd_GetPickSize(cad::CadControl& view);
// Picks at (x, y) on the layers of nLayer; the number picked.
int Cmd_SelectNear(cad::CadControl& view, double x, double y, short nLayer);
// True when (px, py) lies within half a pick size of (cx, cy) in x and in y.
bool Cmd_SelectAround(cad::CadControl& view, double cx, double cy, double px, double py);
// The foot nearest to (x, y) on the picked lines, arcs and polylines.
bool ComOnLinePt(cad::CadControl& view, double x, double y, double& dX, double& dY);
// The crossing nearest to (x, y) of the constraint line through the base
// point and (x, y) with the picked lines, arcs and polylines.
bool CmdAngleOnlinePt(cad::CadControl& view, double x, double y, double& dX, double& dY);
// Geometry of an element: a line as kind 2 (x1, y1, x2, y2); an arc as kind 4
// (cx, cy, unused, r, start, end); a polyline as the line of its segment
// under (px, py), else its first segment.
bool CmdGetObjectData(cad::CadControl& view, int32_t nElm, std::vector<double>& dValues,
                      int& nKind, double px, double py);
// The polyline segment whose own foot of (x, y) lies on it and on the
// polyline's foot.
bool CmdFoundPolySegment(cad::CadControl& view, int32_t nElm, double x, double y, int& nIndex);

}  // namespace qdmx
