#pragma once
// A room with its take-off, fitting and depth groups is one unit: the room
// group _R5 with every group whose name continues it (_R5_A1, _R5_L2,
// _R5_L2_F1 ...). What the room delete, copy, paste, move and rotate
// commands and the room list share: the pick of a room on layer "Room", the
// members of a unit, the delete question and the deletion itself.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
class CadDocument;
}

namespace qdmx {

struct RoomData;

enum class RoomPick {
  Nothing,  // no hit: beeped, the command waits
  Ended,    // candidates but no element: beeped, selection cleared, the command ends
  One,      // nElm is the picked element
  Several,  // nElm is the first of the candidates in nList; the choice is shown
};

// Picks one element per group on layer "Room" (working, shown, pickable; the
// other layers' flags reset and restored afterwards) at (x, y).
RoomPick Room_Pick(cad::CadControl& view, double x, double y, int32_t& nElm,
                   std::vector<int32_t>& nList);
// Ends a candidate choice without taking any: normal display, the prompt of
// before the choice, an empty selection.
void Room_DropCandidates(cad::CadControl& view, std::vector<int32_t>& nList);

// Whether the element lies on layer "Room" (the name's case ignored).
bool Room_OnRoomLayer(cad::CadDocument& doc, int32_t nElm);

// The room of a picked element: its group, group element and record.
bool Room_Read(cad::CadControl& view, int32_t nElm, QString& cGroup, int32_t& nGroupElm,
               RoomData& data);

// The member numbers (group elements left out) of every group of the room's
// unit on the plan view, group by group in drawing order.
std::vector<int32_t> Room_UnitMembers(cad::CadControl& view, const QString& cRoomGroup);

// The room pick of move and rotate: one room at the point (several: the
// click is dropped) whose record has a name; its unit's members are then
// selected. False leaves nothing selected; bEnd tells whether the command
// ends (candidates without an element, or a room without a name).
bool Room_PickUnit(cad::CadControl& view, double dX, double dY, std::vector<int32_t>& nList,
                   QString& cGroup, std::vector<int32_t>& nMembers, bool& bEnd);

// "部屋名" (inner room), "外部名" (outer area) or "雑領域名" (misc area).
QString Room_KindWord(int16_t nRoomType);
// Asks kind word + "「name」を削除しても良いですか？" (OK/Cancel, "確認メッセージ")
// and gives the keyboard focus back to the view. True on OK.
bool Room_AskDelete(const RoomData& data);

// Deletes the room unit from the plan view with one repaint: the room group
// and its family (Com_GroupDelete), then any group left whose second "_"
// part names the room (Com_DeleteGroup). The change is closed as one undo
// step offered by 元に戻す, and the 90° rotation menu items follow whether a
// room remains. A failed deletion stops there (what went stays gone) with
// the selection cleared and gives False. DrawLock is as before on return.
bool Room_DeleteUnit(const QString& cRoomGroup);

}  // namespace qdmx
