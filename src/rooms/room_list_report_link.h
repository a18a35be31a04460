#pragma once
// The slot through which 印刷 of the room list starts the room list report.
// The report module installs its start at start-up (Rooms_RegisterCommands);
// while the slot is empty, starting the report does nothing. The slot lives
// in the program context, so a test's fresh context starts empty.
#include <functional>

namespace qdmx {

class VertViewIf;

// Starts the report of the drawing window Form: the hourglass, the report
// given the window, shown in its modal preview.
using RoomListReportFn = std::function<void(VertViewIf* Form)>;

// Installs the start (an empty function empties the slot).
void RoomList_SetReportStart(RoomListReportFn fn);
// Runs the installed start; False (and nothing happens) while the slot is empty.
bool RoomList_StartReport(VertViewIf* Form);

}  // namespace qdmx
