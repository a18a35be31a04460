/*
 * Counts places by clicks: a point event adds a mark and raises the count, and a carriage return
 * puts the count into the modal result dialog. Execute and a declined result both bring the
 * command back to no marks and the start prompt. EventAction returns true only when the command is
 * over, and both ways there pass through end(), which unloads the dialog and stops the dragged
 * preview.
 */
#include "measure/commands/clsCmdPart.h"

#include <QLineEdit>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/frm_main.h"
#include "measure/measure_settings.h"
#include "measure/measure_shared.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

namespace {

const QString kStart =
    QStringLiteral("個所をｸﾘｯｸしてください。　ENTERで決定します。　ESCでコマンドを終了します");
const QString kCheckPart = QStringLiteral("Check");

}  // namespace

// A system scale of 0.02 gives 50, so the part is drawn 50 times larger in drawing units and keeps
// its size on paper.
double clsCmdPart::markScale() {
  cad::CadControl* view = Measure_DrawingView();
  const double s = view ? view->GetUserAreaDouble(VMP_SYSTEM_SCALE) : 0;
  // A drawing without scale shows the mark at its own size.
  return std::isfinite(s) && s != 0 ? 1 / s : 1;
}

bool clsCmdPart::Execute(frmCADView*) {
  count_ = 0;
  marks_.clear();
  Gen_SetPrompt(kStart);
  if (cad::CadControl* view = Measure_DrawingView()) view->SetPartDrag(kCheckPart, 0, 0, markScale(), false);
  return false;
}

bool clsCmdPart::EventAction(frmCADView*, short EvtID, const QString& str, double, short, double X, double Y) {
  cad::CadControl* view = Measure_DrawingView();
  const double scale = markScale();
  // Handled before the null check on the view, so the command can end even when no drawing is
  // there.
  if (EvtID == kEvtCancel) {
    if (view) view->ResetRubber();
    return end();
  }
  if (!view) return false;
  if (EvtID == kEvtPoint) {
    Gen_SetPrompt(QStringLiteral("個所計測終了時はEnterを押してください。"));
    // The push and pop enclose the layer change, so "Part" is current just for this mark.
    view->PushAttr();
    Com_InitLayers(*view);
    view->SetLayerNameInfo(QStringLiteral("Part"), true, true, true);
    ++count_;
    // A mark the control refuses still counts.
    marks_.push_back(view->AddPart(kCheckPart, X, Y, 0, 0, scale, false));
    view->ReDraw();
    view->PopAttr();
    return false;
  }
  if (EvtID != kEvtText) return false;
  view->ResetRubber();
  if (str != QStringLiteral("\r")) return false;
  frmCmdMeasureResult* dlg = dialogs_.result();
  dlg->setStepsEnabled(false, false);
  dlg->SetData(count_, vbStr(count_), QStringLiteral("か所"));
  Gen_SetPrompt(QStringLiteral("計測結果を確認してください"));
  {
    ArrowPointer arrow;
    ShowModal(dlg);
  }
  if (dlg->pb_bOK == 1) {
    view->ReDraw();
    // The formula is copied before end() because that unloads the dialog holding the text field.
    // count_ can still be passed on afterwards, since end() leaves it alone.
    const QString formula = dlg->txtFormula->text();
    end();
    Com_FinishMeasurement(count_, formula);
    return true;
  }
  Measure_DeleteEach(*view, marks_);
  count_ = 0;
  marks_.clear();
  Gen_SetPrompt(kStart);
  view->ReDraw();
  return false;
}

bool clsCmdPart::end() {
  dialogs_.unload();
  if (cad::CadControl* view = Measure_DrawingView()) view->ResetDrag();
  return true;
}

}  // namespace qdmx::measure
