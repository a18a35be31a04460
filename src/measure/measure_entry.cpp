/*
 * Turns clicked points into a chain of line or arc segments. A click may finish a segment, then
 * redraws the preview from segs and sets the rubber band by the number of points left over;
 * arcMode decides how many points a segment takes.
 */
#include "measure/measure_entry.h"

#include <QPushButton>

#include "cad/view/cad_control.h"
#include "measure/frmCmdRoomDataSet.h"

namespace qdmx::measure {

void MeasurePointEntry::click(cad::CadControl& view, frmCmdRoomDataSet* dlg, double x, double y) {
  X.push_back(x);
  Y.push_back(y);
  const size_t full = arcMode ? 3 : 2;
  if (X.size() >= full) {
    MeasureSegment s;
    s.kind = arcMode ? -1 : 0;
    for (size_t i = 0; i < full; ++i) {
      // Counted from the end of the lists, so the newest points form the segment.
      s.X[i] = X[X.size() - full + i];
      s.Y[i] = Y[Y.size() - full + i];
    }
    segs.push_back(s);
    // The end point opens the next segment: lines clicked at A, B and C give A-B and B-C.
    X.assign(1, x);
    Y.assign(1, y);
  }
  Area_DrawTempPoint(view, segs, marks, true);
  view.ResetRubber();
  if (arcMode && X.size() == 1) {
    view.SetFixedPoint(1, x, y);
    view.SetRubber(1);
    if (!segs.empty() && dlg) dlg->clearArc();
  } else if (arcMode && X.size() == 2) {
    view.SetFixedPoint(1, X[0], Y[0]);
    view.SetFixedPoint(2, X[1], Y[1]);
    view.SetRubber(5);
  } else {
    view.SetFixedPoint(1, x, y);
    view.SetRubber(1);
    if (X.size() == 1 && dlg) dlg->SetDisable();
  }
  view.SetDistCoord(x, y);
}

void MeasurePointEntry::toggleArc(cad::CadControl& view, frmCmdRoomDataSet* dlg) {
  arcMode = arcMode ? 0 : 1;
  if (dlg) dlg->chkArc->setEnabled(true);
  if (!arcMode && X.size() > 1) {
    X.assign(1, X.back());
    Y.assign(1, Y.back());
    view.ResetRubber();
    view.SetFixedPoint(1, X[0], Y[0]);
    view.SetRubber(1);
    view.SetDistCoord(X[0], Y[0]);
  }
}

void MeasurePointEntry::clear() {
  X.clear();
  Y.clear();
  segs.clear();
  marks.clear();
  arcMode = 0;
}

}  // namespace qdmx::measure
