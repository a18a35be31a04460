#pragma once
// View set-up and the helpers that read room records.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;

// Sets a view up for the program: settings, layer table, pick size, drawing
// area (A1 landscape at scale 1), background, part file. False (with a trace
// line) when the settings or the layer table cannot be applied.
bool Com_InitCB(cad::CadControl& view);

// The plan view's room groups (group elements on layer "Room" whose room
// record reads), in drawing order; always True. The element mask is left set.
bool Com_GetRoomGroupList(VertViewIf* Form, int& nCount, QStringList& cNames);

// On the plan view: two strings get the whole user area copied; otherwise the
// room record fields are copied, the target keeping its room colour. A
// target of 0 shows "要素の選択が誤っています" and copies nothing.
void Com_CopyElmUserArea(int32_t nDst, int32_t nSrc);

}  // namespace qdmx
