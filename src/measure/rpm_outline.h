#pragma once
// Services on the elements of a measured figure that the measuring commands
// and their add/subtract steps share. In a figure element's user area the
// 16-bit integer at offset 0 is the figure number, at 999 the element's
// position along the outline, at 236 a rectangle line's corner number.
#include <cstdint>
#include <vector>

namespace qdmx::measure {

inline constexpr int kFigureNumberOffset = 0;
inline constexpr int kOutlinePositionOffset = 999;
inline constexpr int kCornerNumberOffset = 236;

// Saves the view's attributes (PushAttr), resets the layer table and makes
// the named layer working, shown and pickable, so that new elements go to
// it and picks reach it alone. The caller pops once on every path.
void RPM_SetCurrentLayer(const char* layerName);
// A figure without a number (first element's number below 1) gets one more
// than the largest figure number on layer "Room", on every listed element.
void RPM_NumberOutline(const std::vector<int32_t>& elms, int count);
// The four lines of a rectangle figure get the number 1 to 4 of the first
// corner (xmin ymin, xmax ymin, xmax ymax, xmin ymax) that one of their end
// points equals exactly; a line on no corner gets none.
void RPM_SortOutline(const std::vector<int32_t>& elms);

}  // namespace qdmx::measure
