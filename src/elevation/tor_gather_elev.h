#pragma once
// Take-off items in the development view: the strips of a room's items
// drawn in CB (hatched rectangles in strip coordinates), and the plan twin
// of an item measured in CB, the wall pieces under its rectangles, so that
// the plan, the finish grid and the take-off data file see it.
#include <QString>

namespace qdmx {

class VertViewIf;

// Every take-off item of the room (second name part equal, exact) on the
// plan's layers "Leng" and "Area" whose record holds rectangles, drawn in
// CB: four numbered lines and a hatch per rectangle, the record copied onto
// the CB group element. Area items ("_A…") take the beam look, the others
// their part's. The plan's element mask is cleared again on every path.
bool Tor_ConvPlaneToElevGatherLine(const QString& cGroup);

// One plan item's rectangles drawn in CB with the look nKind, replacing what
// CB showed of it before. False (nothing left of it in CB) when the item has
// no rectangles or a step fails; the attributes and the current group of CB
// are restored on every path.
bool Tor_DrawElevGatherHatch(const QString& cGroup, short nKind);

// The plan twin of an item stored in CB: per rectangle the pieces of the
// room's walls under its x range, on "Leng" in a plan group of the item's
// name (made afresh) whose group element gets the CB record's bytes. A
// failure leaves no plan group of that name.
bool Tor_AddGatherPrev(VertViewIf* Form, const QString& cGroup, const QString& cRoomGroup);

// Installs the two take-off hooks.
void Tor_InstallGatherHooks();

}  // namespace qdmx
