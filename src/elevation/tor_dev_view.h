#pragma once
// The development view of one room: its walls unrolled side by side in the
// elevation view CB, the plan narrowed to that room and labelled with its
// wall numbers, and the way back to the plan. The room list's 部屋拾い and
// the view-mode command (code 4) enter it; the drawing window's close with
// save takes the labels and the hidden state out again.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

class VertViewIf;

// User-area string of a plan wall-number label.
inline const QString kWallNumMark = QStringLiteral("&WALLNUM&");

// The plan elements' visibility at the entry, in element-list order.
struct DevVisibleSave {
  int32_t nCount = 0;
  std::vector<int32_t> nElm;   // nCount + 1 cells
  std::vector<bool> bVisible;  // nCount + 1 cells
};
DevVisibleSave& Tor_VisibleSave();

// Enters the development view for a room group such as _R12 (the room
// list's path). False for a name of fewer than two "_" parts, while the
// development view is shown, and when a step fails; a failed entry leaves
// the plan as it was (the caller puts the menus back to state 1).
bool Tor_ModeChange(const QString& cGroup);

// Which of the two entries runs: they differ in the hiding rule, the trace
// lines and the pane buttons and menus the command sets itself.
enum class DevEntry { RoomList, Command };
bool Tor_EnterDevView(VertViewIf* Form, const QString& cGroup, DevEntry path);

// True when a plan element of that group is hidden while cGroup is developed.
// RoomList: the name begins with "_" and its second part differs (exact).
// Command: names of more than four parts keep it when the second or the
// fourth part names the room, others when the second does (case ignored).
bool Tor_HidesGroup(const QString& cElmGroup, const QString& cGroup, DevEntry path);

// Plan wall numbers, wall table and strip of the outline elements nElm
// (n of them, in outline order).
bool Tor_ConvPlaneToElevRoomLine(VertViewIf* Form, const std::vector<int32_t>& nElm, short n);

bool Tor_InitVisibleSave(int32_t nCount);
bool Tor_SetVisibleSave(int32_t nIndex, int32_t nElm, bool bVisible);
// Puts the saved visibility back (parts definitions, groups, metafiles and
// elements gone since are skipped).
bool Tor_SetRoomVisible();
// Deletes the plan wall-number labels of the room in the wall table; False
// (with a trace) when there is none.
bool Tor_DeleteWallNum();
// The same for a named room group, without a trace.
bool Tor_DeleteWallNumOf(const QString& cGroup);
// The same on any drawing (a copy of the plan).
bool Tor_DeleteWallNumIn(cad::CadDocument& view, const QString& cGroup);

// The way back to the plan (the view-mode command in the development view).
bool Tor_ReturnToPlan(VertViewIf* Form);

}  // namespace qdmx
