/*
 * Finds, measures and orders elements of the program's drawing view. A pick runs with SelectMode 0
 * and leaves its result in the view's selection, where Dev_FindKindInPick looks for the wanted
 * type. The functions fetch the view anew at each call and do nothing, or give -1 or 0, when there
 * is none.
 */
#include "measure/measure_pick.h"

#include <QString>

#include <algorithm>
#include <utility>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "measure/measure_settings.h"

namespace qdmx::measure {

namespace {

// A single slot in the program context: a second save before the restore would overwrite the kept
// mode with the 0 set by the first.
struct SavedSelectMode {
  int g_nSavedSelectMode = 0;
};

}  // namespace

void Dev_SaveSelectMode() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  ctx().part<SavedSelectMode>().g_nSavedSelectMode = view->SelectMode();
  view->SetSelectMode(0);
}

void Dev_RestoreSelectMode() {
  if (cad::CadControl* view = Measure_DrawingView())
    view->SetSelectMode(ctx().part<SavedSelectMode>().g_nSavedSelectMode);
}

int32_t Dev_PickElement(int kind, double x, double y) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return -1;
  Dev_SaveSelectMode();
  // Both corners are the same point, so this is a pick at a point and not a window.
  const int n = view->Select(false, x, y, x, y);
  Dev_RestoreSelectMode();
  if (n <= 0) return -1;
  const int i = Dev_FindKindInPick(kind);
  if (i < 0) {
    // Something was hit, but nothing of the wanted type; the caller must not find it selected.
    view->ClearSelect();
    return -1;
  }
  return view->SelectElements().ElmNo(i);
}

int Dev_FindKindInPick(int kind) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return -1;
  const cad::SelectList picked = view->SelectElements();
  for (int i = 0; i < picked.Count(); ++i)
    if (picked.Item(i).Type() == kind) return i;
  return -1;
}

double Dev_LineLength(int32_t nElm) {
  cad::CadControl* view = Measure_DrawingView();
  double x1, y1, x2, y2;
  if (!view || !view->GetLineData(nElm, x1, y1, x2, y2)) return 0;
  return view->Get2PDist(x1, y1, x2, y2);
}

void Dev_ChainLines(int n, std::vector<int32_t>& list) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  // Keeps a count larger than the list from reading past its end.
  n = std::min<int>(n, static_cast<int>(list.size()));
  for (int i = 0; i + 1 < n; ++i) {
    double a[4];
    if (!view->GetLineData(list[i], a[0], a[1], a[2], a[3])) continue;
    for (int j = i + 1; j < n; ++j) {
      double b[4];
      if (!view->GetLineData(list[j], b[0], b[1], b[2], b[3])) continue;
      bool shared = false;
      for (int p = 0; p < 4 && !shared; p += 2)
        for (int q = 0; q < 4 && !shared; q += 2) shared = a[p] == b[q] && a[p + 1] == b[q + 1];
      if (shared) {
        std::swap(list[j], list[i + 1]);
        break;
      }
    }
  }
}

void Dev_SetDeletableLayers() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  static const char* const kUnderlay[] = {"Read", "Rc1", "Rc2", "Rc3"};
  for (int n = 0; n < 4; ++n) view->SetLayerNoInfo(n, QString::fromLatin1(kUnderlay[n]), false, true, false);
  for (int n = 4; n <= 99; ++n) view->SetLayerNoInfo(n, QString(), false, false, false);
  // Starts at 107 because 104 to 106 keep their state.
  for (int n = 107; n <= 255; ++n) view->SetLayerNoInfo(n, QString(), false, false, false);
  static const char* const kMeasured[] = {"Room", "Area", "Leng", "Part"};
  for (int i = 0; i < 4; ++i) view->SetLayerNoInfo(100 + i, QString::fromLatin1(kMeasured[i]), false, true, true);
}

}  // namespace qdmx::measure
