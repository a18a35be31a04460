/*
 * Builds a command's two dialogs on first request, and takes a cancelled figure out of the drawing
 * together with its holes. The dialogs sit in QPointers, which turn null once Qt has destroyed the
 * dialog, so a deletion by the parent main window leaves no stale pointer behind the null checks.
 */
#include "measure/measure_dialogs.h"

#include "cad/view/cad_control.h"
#include "measure/frm_main.h"
#include "measure/measure_shared.h"
#include "measure/measure_state.h"

namespace qdmx::measure {

MeasureDialogs::~MeasureDialogs() {
  if (input_) input_->deleteLater();
  if (result_) result_->deleteLater();
}

frmCmdRoomDataSet* MeasureDialogs::input() {
  if (!input_) input_ = new frmCmdRoomDataSet(Measure_Run().main);
  return input_;
}

frmCmdMeasureResult* MeasureDialogs::result() {
  if (!result_) result_ = new frmCmdMeasureResult(Measure_Run().main);
  return result_;
}

void MeasureDialogs::unload() {
  if (input_) {
    input_->hide();
    input_->deleteLater();
  }
  if (result_) {
    result_->hide();
    result_->deleteLater();
  }
}

void Measure_DeleteEach(cad::CadControl& view, const std::vector<int32_t>& elms, size_t upTo) {
  // Numbers of 0 or below are skipped but still count towards upTo.
  for (size_t i = 0; i < elms.size() && i < upTo; ++i)
    if (elms[i] > 0) view.Delete(1, elms[i]);
}

void Measure_DiscardFigure(cad::CadControl& view, std::vector<int32_t>& figElm, size_t upTo) {
  MeasureState& s = Measure_State();
  Measure_DeleteEach(view, figElm, upTo);
  Measure_DeleteEach(view, s.g_nHoleElm);
  // The hole list is shared state: emptied here, so that its numbers are not deleted again with a
  // later figure.
  s.g_nHoleElm.clear();
  figElm.clear();
  // A step put the figure into its group; an empty group goes with it.
  const QString group = QStringLiteral("TMPGROUP");
  if (view.groupExists(group) && view.GroupElements(group).Count() == 0)
    view.Delete(1, view.groupElementNo(group));
  view.ResetRubber();
  view.ReDraw();
}

}  // namespace qdmx::measure
