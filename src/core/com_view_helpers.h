#pragma once
// Helpers that drive the drawing views: layers, group families, panning,
// bounding boxes and user-area copies.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx {

// ---- layers ----------------------------------------------------------------
// The layer table on one view: named layers shown, none working or pickable;
// every other layer nameless and off.
bool Com_InitLayer(cad::CadDocument& view);
// Every layer shown, none working, only "String" pickable.
void Com_InitLayerState(cad::CadDocument& view);
// The named layer becomes working, shown and pickable.
bool Com_SetLayer(cad::CadDocument& view, const QString& cLayerName);
// The number of the named layer, 0 when no layer has the name.
short Com_GetLayerNo(cad::CadDocument& view, const QString& cLayerName);
// Keyboard focus to the active view of the drawing window.
void Com_SetFocusView();

// ---- groups ----------------------------------------------------------------
// The family key of a group name: "_" and every part after the first
// ("X_R1" gives "_R1").
QString Com_GroupFamilyKey(const QString& cName);
// True when cGroup belongs to the family of cName: the group itself and every
// group that continues its name with further "_" parts, case ignored.
bool Com_IsInGroupFamily(const QString& cGroup, const QString& cName);

bool Com_GetGroupElm(cad::CadDocument& view, const QString& cGroupName, int32_t& nElm);
// Deletes one group: its group element and members in one call.
bool Com_DeleteGroup(cad::CadControl& view, const QString& cGroupName);
// Deletes a group and its family on the plan view / on the elevation view.
bool Com_GroupDelete(const QString& cGroupName);
bool Com_GroupDeleteElev(const QString& cGroupName);
// The family of a name on the plan view, in drawing order.
bool Com_GetRelatedGroups(const QString& cGroupName, int& nCount, QStringList& cNames);

// Highlights the lines, arcs, polylines, strings, parts, hatches and paints
// of a group's family, on the plan view and then on the elevation view.
bool Com_GroupHighLight(const QString& cGroupName);
// Normal display for every element of both views.
void Com_ClearHighLight();

// ---- views and elements ----------------------------------------------------
// Pans the view by the drag from (x1, y1) to (x2, y2).
bool Com_MoveView(cad::CadControl& view, double x1, double y1, double x2, double y2);
// Bounding box (min x, min y, max x, max y) of all lines and arcs; the box
// is left as passed when there are none.
bool Com_GetElmArea(cad::CadDocument& view, double dBox[4]);
// The same over a group's lines, arcs and strings.
void Com_GetGroupArea(cad::CadDocument& view, const QString& cGroupName, double dBox[4]);

// Deletes the plan view's strings whose text height or width is 0.
bool Com_DeleteBadString();

// ---- user areas ------------------------------------------------------------
// Copies every 2-byte word of the source's user area to the target.
bool Com_CopyUserAreaInt(cad::CadDocument& view, int32_t nSrc, int32_t nDst);
// On the plan view: the source's user area, word by word, to the target.
bool Com_CopyStringUserArea(int32_t nDst, int32_t nSrc);

// Where a lock on the drawing file would be taken and released.
bool Com_LockPush(const QString& cFileName);
bool Com_LockPop();

}  // namespace qdmx
