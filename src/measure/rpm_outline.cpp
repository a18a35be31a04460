/*
 * Prepares the drawing for measured outlines: it makes a named layer current and writes figure and
 * corner numbers into the user area of outline elements. The functions act on the view from
 * Measure_DrawingView and do nothing without one. The attributes pushed when the layer is set are
 * left for the caller to pop.
 */
#include "measure/rpm_outline.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/view/cad_control.h"
#include "measure/measure_settings.h"

namespace qdmx::measure {

void RPM_SetCurrentLayer(const char* layerName) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  view->PushAttr();
  Com_InitLayers(*view);
  view->SetLayerNameInfo(QString::fromLatin1(layerName), true, true, true);
}

void RPM_NumberOutline(const std::vector<int32_t>& elms, int count) {
  cad::CadControl* view = Measure_DrawingView();
  count = std::min<int>(count, static_cast<int>(elms.size()));
  if (!view || count <= 0) return;
  // The first element speaks for the figure: if it has a number, none is changed.
  if (view->GetElmUserAreaInt(elms[0], kFigureNumberOffset) >= 1) return;
  int layer = 0;
  bool w, s, p;
  int16_t top = 0;
  if (view->GetLayerNameInfo(QStringLiteral("Room"), layer, w, s, p)) {
    const cad::ElementList all = view->LayerElements(layer);
    for (int i = 0; i < all.Count(); ++i)
      top = std::max<int16_t>(top, view->GetElmUserAreaInt(all.ElmNo(i), kFigureNumberOffset));
  }
  // One above the highest number on the layer: 1, 2 and 5 in use give 6, an empty or absent layer
  // gives 1.
  const auto number = static_cast<int16_t>(top + 1);
  for (int i = 0; i < count; ++i) view->SetElmUserAreaInt(elms[i], kFigureNumberOffset, number);
}

void RPM_SortOutline(const std::vector<int32_t>& elms) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view || elms.empty()) return;
  std::vector<std::array<double, 4>> lines;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool first = true;
  for (int32_t e : elms) {
    std::array<double, 4> l{};
    if (!view->GetLineData(e, l[0], l[1], l[2], l[3])) {
      // Keeps lines parallel to elms; NaN equals nothing, so such an element matches no corner.
      lines.push_back({NAN, NAN, NAN, NAN});
      continue;
    }
    lines.push_back(l);
    for (int k = 0; k < 4; k += 2) {
      if (first) {
        // The first end point seeds the box; starting from 0 would pull the origin into it.
        xmin = xmax = l[k];
        ymin = ymax = l[k + 1];
        first = false;
      }
      xmin = std::min(xmin, l[k]);
      xmax = std::max(xmax, l[k]);
      ymin = std::min(ymin, l[k + 1]);
      ymax = std::max(ymax, l[k + 1]);
    }
  }
  const double cx[4] = {xmin, xmax, xmax, xmin};
  const double cy[4] = {ymin, ymin, ymax, ymax};
  for (size_t i = 0; i < elms.size(); ++i) {
    const std::array<double, 4>& l = lines[i];
    for (int c = 0; c < 4; ++c) {
      // Exact comparison works because the box limits are copies of these coordinates. The lowest
      // corner wins: in a box from (0, 0) to (4, 3), the line (0, 0) to (4, 0) gets 1, not 2. An
      // element touching no corner keeps its old value.
      if ((l[0] == cx[c] && l[1] == cy[c]) || (l[2] == cx[c] && l[3] == cy[c])) {
        view->SetElmUserAreaInt(elms[i], kCornerNumberOffset, static_cast<int16_t>(c + 1));
        break;
      }
    }
  }
}

}  // namespace qdmx::measure
