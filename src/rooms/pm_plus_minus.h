#pragma once
// Room plus/minus: a partial figure entered on the plan (a rectangle whose
// first corner lies on the room's outline, or a point sequence that starts
// and ends on it) is added to or taken from the room. The outline is
// rebuilt around the result, the figure's area term is appended to the area
// formula with "+" or "-" and the perimeter is measured again.
//
// The new outline and record are made first; the old outline is removed and
// the record replaced only when every step succeeded, so a failure leaves
// the room, its outline and its record as they were.
#include <QString>

#include <cstdint>
#include <vector>

#include "data/io_records.h"

namespace qdmx {

class VertViewIf;

// Clears the module: no input, rectangle entry, mode 1, no room.
bool PM_Init();
// Starts a region input for the room (nMode 1 adds, -1 subtracts) and
// shows the method window without its arc switch.
bool PM_Start(const RoomData& data, const QString& cGroupName, int32_t nGroupElm, short nMode);
// One view event. True when the input ended: a figure was applied or the
// user cancelled (999); cValue then holds the room group name. A failure
// sets nEvtID to 999 (False when the outline split failed, True for a later
// step) and leaves the room unchanged. nPoint receives the entry's count.
bool PM_Eventaction(VertViewIf* Form, short& nEvtID, QString& cValue, double dValue,
                    short& nPoint, short nButton, double dX, double dY,
                    std::vector<int32_t>& nElm, int& nCount);
// The room record with the new area, perimeter and formulas.
bool PM_GetRoomData(RoomData& data);
// True when the room has take-off items (groups on "Area", "Leng" or "Part"
// whose second name part is the room's).
bool PlusMinus_HasFinish(const QString& cGroupName);

// For the commands and tests: 0 no input, 1 region input running.
short PM_GetInputState();
bool PM_IsRectMethod();

}  // namespace qdmx
