#pragma once
// Room-line value correction: a straight outline line gets a length other
// than the drawn one (a dimension written on the plan). The length is kept
// on the line (user-area Double at offset 2, mm) and on its twin (the first
// other line of the room parallel to it and of equal length), and replaces
// the line's terms in the room's area and perimeter formulas, each written
// with the decimals of its own formula. Esc takes back the formula changes
// and the lengths written during the visit.
#include <QString>

#include <cstdint>

#include "data/io_records.h"

namespace qdmx {

class VertViewIf;

bool VE_Start(const RoomData& data, const QString& cGroupName, int32_t nGroupElm, short nReserved);
bool VE_Reset();
bool VE_GetRoomRecord(RoomData& data);
// One view event; True when value correction ends (Enter with no pending
// pick, or 999). nEvtID becomes 999 when a pending pick cannot be confirmed.
bool VE_Eventaction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                    int nValue, short nButton, double dX, double dY);
// Asks the new length of one line and changes the working record; True
// when a new length was stored.
bool VE_EditLineValue(VertViewIf* Form, int32_t nElm);
// The twin line of the room, 0 when there is none.
int32_t VE_FindTwinLine(VertViewIf* Form, int32_t nElm);
// Copies the corrected length of one line to another.
bool VE_CopyLineValue(VertViewIf* Form, int32_t nFrom, int32_t nTo);

}  // namespace qdmx
