#pragma once
// Picking elements in a drawing view: point picks with several hits (the
// first selected, the others candidates, each further click moves on, Enter
// confirms), the candidate nearest to a point, whole groups, and the room
// line of one room nearest to a click.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Saves the view's pick mode; a point (|dx| + |dy| < 0.1) picks with mode 0
// at the pick size, a window with nMode and a pick size of 1.
bool Sel_SetMode(cad::CadControl& view, short nMode, double x1, double y1, double x2, double y2);
bool Sel_RestoreMode(cad::CadControl& view);

// Picks hidden elements too (paints aside); picked paints become candidates
// and are not counted. nKind 0 picks all, else through the element mask.
int32_t Sel_SelectArea(cad::CadControl& view, short nKind, bool bFlag, double x1, double y1,
                       double x2, double y2);

// A point pick. True when several elements were hit: nElm is the first,
// nList / nCount hold all of them and the choice starts. False for no hit
// (nElm unchanged) or one hit (nElm that element). With nOnePerGroup, later
// hits of a group already hit do not count.
bool Sel_SelPoint(cad::CadControl& view, double x, double y, short nKind, int32_t& nElm,
                  std::vector<int32_t>& nList, int& nCount, short nOnePerGroup);
bool Sel_SelMulti(cad::CadControl& view, int32_t nElm, const std::vector<int32_t>& nList,
                  int nCount);
bool Sel_SelRotate(cad::CadControl& view, int32_t& nElm, const std::vector<int32_t>& nList,
                   int nCount);
bool Sel_SelEnter(cad::CadControl& view, int32_t nElm, const std::vector<int32_t>& nList,
                  int nCount);
// The candidate whose foot is nearest to (x, y), distances rounded to whole
// millimetres, the first listed winning ties.
bool Sel_SelMostNearElm(cad::CadControl& view, double x, double y,
                        const std::vector<int32_t>& nList, int nCount, int32_t& nElm);
// Selects the group element and every member of a group.
bool Sel_SelGroup(cad::CadControl& view, const QString& cGroupName);
// The line or arc of the named room on layer "Room" nearest to a click.
bool Sel_SelGroupLine(cad::CadControl& view, const QString& cGroupName, double x, double y,
                      int32_t& nElm);

// The options of the length-reference dialog that the reference-line picks
// follow. The take-off installs the dialog's reader; without one, room lines
// of the own room are taken.
struct RefSelectOption {
  bool bSketch = false;      // lines of the underlay ("Read")
  bool bRoomLine = true;     // room outlines
  bool bGatherLine = false;  // take-off figures ("Leng", "Area")
  bool bOwnRoom = true;      // of the given room, else of the other rooms
};
using RefSelectOptionQuery = RefSelectOption (*)();
void Sel_SetRefSelectOptionQuery(RefSelectOptionQuery query);

// One click of the reference-line pick: toggles the acceptable lines at the
// click in the view's selection (the toggle list) and returns the list. A
// click on nothing starts a window (unless underlay lines are taken).
bool Sel_SelRoomLine(cad::CadControl& view, const QString& cRoomName, double x, double y,
                     std::vector<int32_t>& nList, int& nCount, bool& bWindow);
// The second click of a window: toggles every acceptable line inside, area
// take-off lines and lines lying on another taken line left out.
bool Sel_SelRoomLineEx(cad::CadControl& view, const QString& cRoomName, double x, double y,
                       std::vector<int32_t>& nList, int& nCount);

}  // namespace qdmx
