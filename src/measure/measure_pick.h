#pragma once
// Picking helpers on the drawing view of the measuring program: one element
// of a kind at a point, the length of a line, lines put in walking order,
// and the layer states under which only measured figures can be picked.
#include <cstdint>
#include <vector>

namespace qdmx::measure {

// The view's SelectMode kept and set to 0 / put back.
void Dev_SaveSelectMode();
void Dev_RestoreSelectMode();
// The element of the element type kind picked at (x, y); it stays selected.
// -1, and no selection, when nothing of that kind is there.
int32_t Dev_PickElement(int kind, double x, double y);
// The 0-based position of the first element of the type in the view's
// selection; -1 when none.
int Dev_FindKindInPick(int kind);
// Distance between the end points of a line element (mm).
double Dev_LineLength(int32_t nElm);
// Reorders the lines so that each one that shares an end point exactly
// with the one before follows it.
void Dev_ChainLines(int n, std::vector<int32_t>& list);
// "Read" and "Rc1".."Rc3" shown only, "Room", "Area", "Leng" and "Part"
// shown and pickable, the unnamed layers off; "Fits", "Depth" and "String"
// as they were.
void Dev_SetDeletableLayers();

}  // namespace qdmx::measure
