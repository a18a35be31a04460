#pragma once
// What the measuring commands share around their dialogs: the
// input-method window and the result dialog (the count uses only the
// latter), loaded on first use and unloaded when the command ends, and the
// removal of a figure whose result was cancelled.
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "measure/frmCmdMeasureResult.h"
#include "measure/frmCmdRoomDataSet.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::measure {

class MeasureDialogs {
 public:
  MeasureDialogs() = default;
  // Later: the command may end inside a handler of its own tool window.
  ~MeasureDialogs();
  MeasureDialogs(const MeasureDialogs&) = delete;
  MeasureDialogs& operator=(const MeasureDialogs&) = delete;

  // Loaded when missing (children of the main window).
  frmCmdRoomDataSet* input();
  frmCmdMeasureResult* result();
  // The loaded ones, or null.
  frmCmdRoomDataSet* loadedInput() const { return input_; }
  frmCmdMeasureResult* loadedResult() const { return result_; }
  // Both hidden and deleted once control returns to the event loop.
  void unload();

 private:
  QPointer<frmCmdRoomDataSet> input_;
  QPointer<frmCmdMeasureResult> result_;
};

// Each listed element (up to upTo of them) deleted on its own.
void Measure_DeleteEach(cad::CadControl& view, const std::vector<int32_t>& elms, size_t upTo = SIZE_MAX);
// A cancelled result: the figure's elements up to upTo and every hole
// polyline deleted and forgotten ("TMPGROUP" too when nothing is left in
// it), the rubber band off, the view redrawn.
void Measure_DiscardFigure(cad::CadControl& view, std::vector<int32_t>& figElm, size_t upTo);

}  // namespace qdmx::measure
