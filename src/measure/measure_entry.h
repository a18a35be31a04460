#pragma once
// Point-sequence entry of the measuring commands: clicks become line
// segments, or in arc mode three-point arc segments; the entered segments
// show as preview marks, a rubber band follows the cursor from the last
// point and the distance read-out measures from it.
#include <vector>

#include "measure/measure_shared.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::measure {

class frmCmdRoomDataSet;

struct MeasurePointEntry {
  std::vector<double> X, Y;             // points of the segment being entered (0 to 2)
  std::vector<MeasureSegment> segs;     // finished segments in entry order
  short arcMode = 0;
  std::vector<int> marks;               // preview marks

  // A point: a segment when the list is full, the preview, the rubber band
  // (a finished arc clears the arc toggle, which ends arc mode), the method
  // locked after the first point of a line.
  void click(cad::CadControl& view, frmCmdRoomDataSet* dlg, double x, double y);
  // The arc toggle changed: arc mode flips and the toggle is enabled. An
  // arc left half entered restarts the list from its last point (a line
  // rubber band from there), so that later clicks still form segments.
  void toggleArc(cad::CadControl& view, frmCmdRoomDataSet* dlg);
  // Empties points and segments (the caller removes the marks).
  void clear();
};

}  // namespace qdmx::measure
