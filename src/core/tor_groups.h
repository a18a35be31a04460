#pragma once
// Group names of rooms and their items, the fixed layer table, and the
// hatch scale from the drawing scale.
#include <QString>

#include "data/io_system_area.h"

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx {

// Kinds of group names: rooms "_R" n, "_O" n, "_C" n; children of a room
// append "_A" n, "_L" n, "_P" n, "_F" n or "_D" n to its name.
enum GroupKind : short {
  kGroupRoomIn = 1,
  kGroupRoomOut = 2,
  kGroupRoomCoarse = 3,
  kGroupArea = 4,
  kGroupLength = 5,
  kGroupCount = 6,
  kGroupFits = 7,
  kGroupDepth = 8,
};

// The letter of a kind ('\0' for none).
char GroupKindLetter(short nKind);

// The next name of a kind from the program context's counter, which takes
// the new number. cParent is used by the child kinds only. An unknown kind
// leaves cName untouched and gives True; a counter at its limit gives False.
bool Tor_GetNewGroupName(cad::CadControl* view, short nKind, const QString& cParent,
                         int nReserved, QString& cName);

// Raises the counters to the numbers used by the drawing's groups: the last
// "_" part of each group name, a kind letter and only digits.
bool Tor_GetGroupMaxValue(cad::CadDocument& plan);

// Layer table: 0 "Read", 1 "Rc1", 2 "Rc2", 3 "Rc3", 100 "Room", 101 "Area",
// 102 "Leng", 103 "Part", 104 "Fits", 105 "Depth", 106 "String"; empty for
// every other number.
QString LayerTable(int nLayer);

// Applies the layer table to the drawing; a stored name that differs from
// the table's gives one warning per call.
bool Tor_InitLayer(cad::CadDocument& plan);

// The hatch scale for a hatch density setting: (1 / drawing scale) x 0.5
// for density 0, x 0.1 for density 2, x 0.3 otherwise; 0 (with a trace
// line) when the drawing scale is below 1e-5.
double Tor_GetHatchScale(const cad::CadDocument& plan, short nDensity);

// The same on the plan view of the program context (False / 0 without one).
bool Tor_GetGroupMaxValue();
bool Tor_InitLayer();
double Tor_GetHatchScale(short nDensity);

// Replaces the room-name text of a group on the plan view: the first String
// member whose user-area integer at offset 0 is 0. False (with a trace line)
// when there is none or it already reads cRoomName.
bool Tor_ChgRoomName(const QString& cGroupName, const QString& cRoomName);

}  // namespace qdmx
