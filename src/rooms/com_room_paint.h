#pragma once
// Room paint and room-name text. A room can show its room colour as one Paint
// element of its group (the room paint) instead of the hatches of its
// take-off groups; the switch VMP_SYSTEM_PAINT of the drawing says which.
// All of these work on the plan view ctx().CBView.
//
// A Hatch or Paint element is a room's own when its group is the room group,
// and belongs to a child when its group name starts with the room group's
// name and "_" (take-off, fitting and depth groups: _R12_A3 of _R12, never
// of _R1).
#include <QString>

#include <cstdint>
#include <functional>

namespace qdmx {

class VertViewIf;
struct RoomData;

// True when VMP_SYSTEM_PAINT of the plan drawing is non-zero.
bool Com_GetPaintMode(VertViewIf* Form);

// Adds the room's paint: bounded by its outline elements 1 .. RoomData.nElmNum
// in order, filled with RoomData.nRoomColor, with the first outline
// element's attributes; shown when paint mode is on, else hidden; then the
// plan view is re-stacked. False (nothing changed) when there is no group of
// that name or its record does not read; a paint the control refuses is
// skipped and the result is still True.
bool Com_AddRoomPaint(VertViewIf* Form, const QString& cGroupName);

// Shows the room paints (True) or the take-off hatches (False) of every room
// ("_R", "_O" or "_C" and a number). Showing creates a paint for a room that
// has no own paint or hatch; switching never deletes one. Always True; the
// element mask is clear afterwards.
bool Com_SetPaintMode(VertViewIf* Form, bool bPaint);

// Re-creates a text after a paste, move or rotate: a text of layer "Room" is
// made horizontal, any text between 91 and 269 degrees is turned by 180 with
// its anchor mirrored (p -> 8 - p) so it reads upright. With bEditRoom the
// room dialog is shown first (see Com_SetRoomEditDialog): Cancel deletes the
// room group with its children and gives False; OK stores the record on
// nGroupElm, adds a room paint and writes the new room name. True when
// finished (also when nothing had to change).
bool Com_UpdateRoomString(int32_t nTextElm, int32_t nGroupElm, const QString& cGroupName,
                          RoomData& data, bool bEditRoom);

// The room dialog that Com_UpdateRoomString opens for an edited room
// (frmCmdRoomDataEdit, with the finish-class name and the remembered
// defaults): given the record and whether the room already has take-off
// groups, it returns True on OK with the dialog's values copied into the
// record, False on Cancel. The room-edit module installs it; with none
// installed the record is kept as it is.
using RoomEditDialogFn = std::function<bool(RoomData& data, bool bHasGather)>;
void Com_SetRoomEditDialog(RoomEditDialogFn fn);

}  // namespace qdmx
