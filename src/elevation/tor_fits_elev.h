#pragma once
// The fittings of the developed room drawn in the strip of the development
// view: the polygon of the room's side, a background fill hiding what lies
// beneath, its outline and its label.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qdmx {

struct FitsData;

// Every fitting of the room (names compared ignoring case; openings under an
// area take-off skipped): copy 0 when the room is the first of the name,
// else copy 1. True.
bool Tor_ConvPlaneToElevFitsLine(const QString& cGroup);
// One fitting with its polygon copy p (0 or 1); False only for an empty name.
bool Tor_DrawFitsElev(const QString& cGroup, short p);
// Fittings placed in the strip given their plan symbol and record: for each
// name, the record from CB, its wall by the middle x of polygon copy 0, the
// plan point there (Tor_ConvElevToPlanePos) and the symbol
// (Tor_AddFitsPlane). A name whose strip x lies in no wall, or whose wall
// has no plan element, is passed over. True.
bool Tor_ConvElevToPlaneFitsLine(const QStringList& cNames, int nCount);
// The plan point of strip x dX on wall nWall of the fitting's room: the
// wall lengths of the strip before it taken off, the rest measured along
// the wall from the end the outline enters it at (lines from their start,
// arcs from the shared end, clockwise ones included), as the plan
// placement's strip x is measured. Out: the point, the wall direction
// (along the outline) and the arc element (0 for a line). False for an
// empty name and a wall the room's outline does not have.
bool Tor_ConvElevToPlanePos(const QString& cGroup, double dX, short nWall, double& dPX, double& dPY,
                            double& dAngle, int32_t& nArcElm);
// The plan symbol of the record at (x, y) on the plan wall: the rectangle W
// by 100 along dAngle (180 less when above 90 and at most 270), or the band
// on the arc nArcElm; the label half a text height outside the long side;
// the record stored on the plan group. True.
bool Tor_AddFitsPlane(const FitsData& data, const QString& cGroup, double dX, double dY, double dAngle,
                      int32_t nArcElm);
// W in mm of a record: field 3 of the first "F" row whose trimmed field 1
// is the mark (0 without a row); for an opening the label's first number
// times 1000.
double Tor_FitsPlanWidth(const FitsData& data);
// The drawn label: "W…*H…" in mm for an opening whose label holds a "*",
// else the label itself.
QString Tor_FitsDrawnLabel(const FitsData& data);

}  // namespace qdmx
