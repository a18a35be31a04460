#pragma once
// The fittings of the developed room drawn in the strip of the development
// view: the polygon of the room's side, a background fill hiding what lies
// beneath, its outline and its label.
#include <QString>

namespace qdmx {

struct FitsData;

// Every fitting of the room (names compared ignoring case; openings under an
// area take-off skipped): copy 0 when the room is the first of the name,
// else copy 1. True.
bool Tor_ConvPlaneToElevFitsLine(const QString& cGroup);
// One fitting with its polygon copy p (0 or 1); False only for an empty name.
bool Tor_DrawFitsElev(const QString& cGroup, short p);
// The drawn label: "W…*H…" in mm for an opening whose label holds a "*",
// else the label itself.
QString Tor_FitsDrawnLabel(const FitsData& data);

}  // namespace qdmx
