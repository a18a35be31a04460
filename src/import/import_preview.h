#pragma once
// The preview of the import dialogs: the keys that move and zoom it, the
// cursor read-out, the progress of a load shown in the status window and
// the detected areas read back from it.
#include <QString>

#include <cstdint>
#include <vector>

class QKeyEvent;
class QObject;

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

inline constexpr int kVkEsc = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkAdd = 107,
                     kVkSubtract = 109;

// The virtual key of a Qt key event: Esc, the arrows, keypad + and -; 0 for
// keys the dialogs leave alone.
int Import_VirtualKey(const QKeyEvent* e);
// Arrows move the visible window by a tenth of its size, keypad + and -
// keep its centre and make it 0.8 and 1.2 times as large; then the preview
// is redrawn. False for any other key (nothing changes).
bool Import_PreviewKey(cad::CadControl& view, int vk);
// The key a wheel turn stands for: below 1 keypad -, else keypad +.
inline int Import_WheelKey(int delta) { return delta < 1 ? kVkSubtract : kVkAdd; }
// "X=" x " Y=" y, each as "#.0".
QString Import_CoordText(double x, double y);
// The control's load progress goes to the status window while it is shown;
// the control is never told to cancel.
void Import_ShowPreviewProgress(cad::CadControl* view, QObject* receiver);

// The points of area nIndex of the list (a polyline of the preview, closed:
// first = last); False outside the list or when its polyline is gone.
bool Import_GetAreaData(const cad::CadControl& view, const std::vector<int32_t>& areas, int nIndex, int& nPCnt,
                        std::vector<double>& dPolyX, std::vector<double>& dPolyY);

}  // namespace qdmx
