/*
 * Turns Qt key events into virtual key codes, applies them to a preview's visible window, and
 * passes load progress and detected outlines between the control and its dialog. A key goes
 * through Import_VirtualKey first; the 0 it gives for unhandled keys makes Import_PreviewKey
 * return false. No state is kept here: the visible area is read from the control and written back
 * to it.
 */
#include "import/import_preview.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/frm_status.h"
#include "platform/vb_number.h"

namespace qdmx {

int Import_VirtualKey(const QKeyEvent* e) {
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  switch (e->key()) {
    case Qt::Key_Escape: return kVkEsc;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Plus: return keypad ? kVkAdd : 0;
    case Qt::Key_Minus: return keypad ? kVkSubtract : 0;
    default: return 0;
  }
}

bool Import_PreviewKey(cad::CadControl& v, int vk) {
  if (vk != kVkLeft && vk != kVkUp && vk != kVkRight && vk != kVkDown && vk != kVkAdd && vk != kVkSubtract)
    return false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!v.GetViewArea(x1, y1, x2, y2)) return false;
  const double w = std::abs(x2 - x1), h = std::abs(y2 - y1);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // Ordering the corners makes the shifts below work whichever opposite corners GetViewArea
  // returns.
  double nx1 = std::min(x1, x2), ny1 = std::min(y1, y2), nx2 = std::max(x1, x2), ny2 = std::max(y1, y2);
  switch (vk) {
    case kVkLeft: nx1 -= w / 10; nx2 -= w / 10; break;
    case kVkUp: ny1 += h / 10; ny2 += h / 10; break;
    case kVkRight: nx1 += w / 10; nx2 += w / 10; break;
    case kVkDown: ny1 -= h / 10; ny2 -= h / 10; break;
    default: {
      // A smaller window shows the drawing larger. A width of 100 around 50 becomes 10 to 90 with
      // plus and -10 to 110 with minus.
      const double f = vk == kVkAdd ? 0.8 : 1.2;
      nx1 = cx - w * f / 2;
      nx2 = cx + w * f / 2;
      ny1 = cy - h * f / 2;
      ny2 = cy + h * f / 2;
      break;
    }
  }
  v.SetViewArea(nx1, ny1, nx2, ny2);
  v.ReDraw();
  return true;
}

QString Import_CoordText(double x, double y) {
  return QStringLiteral("X=") + vbFormat(x, QStringLiteral("#.0")) + QStringLiteral(" Y=") +
         vbFormat(y, QStringLiteral("#.0"));
}

void Import_ShowPreviewProgress(cad::CadControl* view, QObject* receiver) {
  // The receiver is the connection's context, so the link ends when either object is destroyed.
  QObject::connect(view, &cad::CadControl::OnProgress, receiver, [](int percent, int& cancel) {
    if (frmStatus_Instance()) {
      short nCancel = 0;
      frmStatus_UpDateStatus(static_cast<short>(std::clamp(percent, 0, 100)), nCancel);
    }
    cancel = 0;
  });
}

bool Import_GetAreaData(const cad::CadControl& view, const std::vector<int32_t>& areas, int nIndex, int& nPCnt,
                        std::vector<double>& dPolyX, std::vector<double>& dPolyY) {
  if (nIndex < 0 || nIndex >= static_cast<int>(areas.size())) return false;
  const int32_t no = areas[static_cast<size_t>(nIndex)];
  if (!view.record(no)) return false;
  int n = 0;
  std::vector<double> X, Y;
  // The first call, with room for 0 points, only learns the count; the second fetches that many.
  // The caller's arrays change only after both succeed.
  if (!view.GetPolyData(no, n, 0, X, Y) || !view.GetPolyData(no, n, n, X, Y)) return false;
  nPCnt = n;
  dPolyX = std::move(X);
  dPolyY = std::move(Y);
  return true;
}

}  // namespace qdmx
