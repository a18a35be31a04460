/*
 * Makes the underlay true to size in three steps kept in nStep_. The first click fixes the start
 * and picks a picture, the second draws the reference line and opens the modal dialog, and the
 * dialog's button comes back through Cmd_EventAction as the event for the last step. The typed
 * length over the measured one is the ratio r: geometry grows by r while the drawing's scale is
 * divided by r. Scale_Apply does the same with a given ratio and no dialog, and finish uses it
 * when the command is cancelled on a drawing without scale.
 */
#include "measure/commands/clsCmdScaleCom.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

#include "cad/document/element.h"
#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/frmScaleCom.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_pick.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

namespace {

constexpr int kImageType = int(cad::ElmType::Bitmap);

// The form's own control comes first, then the current drawing view. The result can be null, so
// callers test it.
cad::CadControl* drawing(frmCADView* Form) { return Form && Form->Drafmo ? Form->Drafmo : Measure_DrawingView(); }

// The elements of layer "Read"; empty when the layer is not there.
std::vector<int32_t> readElements(cad::CadControl& view) {
  std::vector<int32_t> out;
  int n = 0;
  bool w, s, p;
  if (!view.GetLayerNameInfo(QStringLiteral("Read"), n, w, s, p)) return out;
  const cad::ElementList list = view.LayerElements(n);
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.ElmNo(i));
  return out;
}

// The elements scaled by r about (bx, by), each then drawn behind the rest.
void scaleBehind(cad::CadControl& view, const std::vector<int32_t>& elms, double bx, double by, double r) {
  if (elms.empty()) return;
  view.EditMove(static_cast<int>(elms.size()), elms, bx, by, 0, r, false, bx, by);
  // The move renumbers: the new numbers of the pairs.
  std::vector<int32_t> oldNos, newNos;
  // The first call yields the number of pairs and the second fetches that many. The numbers in
  // elms are stale from here on, so the z-order is set through the new ones.
  const int pairs = view.GetUpdatedElmNo(0, oldNos, newNos);
  view.GetUpdatedElmNo(pairs, oldNos, newNos);
  for (int32_t no : newNos) view.SetZOrder(no, 2);
}

// The drawing's scale, and the one of the drawing area when it has none.
double currentScale(cad::CadControl& view, double eps) {
  // A scale below eps counts as none, and GetDrawArea then overwrites s with its own. That value
  // can be zero too, so both callers check the result again before dividing by it.
  double s = SystemArea(view).scale();
  if (!std::isfinite(s) || std::fabs(s) < eps) {
    double x1, y1, x2, y2;
    view.GetDrawArea(x1, y1, x2, y2, s);
  }
  return s;
}

}  // namespace

void Scale_SetReadLayer(frmCADView* Form) {
  cad::CadControl* view = drawing(Form);
  if (!view) return;
  int n = 0;
  bool w = false, s, p;
  if (view->GetLayerNameInfo(QStringLiteral("Read"), n, w, s, p))
    view->SetLayerNameInfo(QStringLiteral("Read"), w, true, true);
}

bool Scale_Apply(frmCADView* Form, double r) {
  cad::CadControl* view = drawing(Form);
  // Written as a negation so that NaN is refused along with zero and negative ratios.
  if (!view || !(r > 0)) return false;
  const std::vector<int32_t> read = readElements(*view);
  if (read.empty()) {
    // No underlay: the drawing keeps its area and scale.
    view->SetDrawLock(false);
    view->ReDraw();
    return false;
  }
  int nRead = 0;
  bool w, s0, p;
  view->GetLayerNameInfo(QStringLiteral("Read"), nRead, w, s0, p);
  // The two masks together leave the pictures on layer "Read", and the first one found is used, or
  // -1 when there is none. The mask is cleared again so that it does not narrow later selections.
  view->ClearElementMask();
  view->SetElementMask(2, 1, nRead);
  view->SetElementMask(1, 1, kImageType);
  const cad::ElementList images = view->MaskedElements();
  const int32_t image = images.Count() > 0 ? images.ElmNo(0) : -1;
  view->ClearElementMask();

  double x1, y1, x2, y2, as;
  view->GetDrawArea(x1, y1, x2, y2, as);
  // The same rule as the OK of the dialog: the scale divided by the ratio.
  const double s = currentScale(*view, 0.0001);
  // With a scale of 0.02 and r = 2 the new scale is 0.01. With no scale, 1 stands in, so a ratio
  // of 165 gives 1/165, about 0.006.
  const double t = (std::isfinite(s) && s != 0 ? s : 1.0) / r;
  view->SetDrawArea(x1, y1, x2, y2, t);
  SystemArea(*view).setScale(t);
  // Without a picture the whole layer is scaled about the origin. With one, that picture alone is
  // scaled, about the first corner of the drawing area read above.
  if (image < 0) {
    scaleBehind(*view, read, 0, 0, r);
    view->BeginCmd();
    view->MarkClear();
    view->SetDrawLock(false);
  } else {
    scaleBehind(*view, {image}, x1, y1, r);
  }
  Com_ApplyDrawSettings();
  view->ZoomFit();
  view->ReDraw();
  return true;
}

// The prompt comes with Execute, once the command has its own slot.
clsCmdScaleCom::clsCmdScaleCom() : dlg_(new frmScaleCom(Measure_Run().main)) {}

// The pointer is null if the main window has already destroyed the dialog, and deleting null does
// nothing.
clsCmdScaleCom::~clsCmdScaleCom() { delete dlg_.data(); }

frmScaleCom* clsCmdScaleCom::dialog() const { return dlg_.data(); }

bool clsCmdScaleCom::Execute(frmCADView* Form) {
  Gen_SetPrompt(kScalePromptFirst);
  if (Form) Form->FocusDrafmo();
  QCoreApplication::processEvents();
  return false;
}

// Zero means there is no line, so a second call does nothing.
void clsCmdScaleCom::dropReferenceLine() {
  cad::CadControl* view = Measure_DrawingView();
  if (view && nRefLine_ > 0) view->Delete(1, nRefLine_);
  nRefLine_ = 0;
}

bool clsCmdScaleCom::finish(frmCADView* Form, bool bProvisional) {
  cad::CadControl* view = drawing(Form);
  // Scale_Apply stands last in the condition because it changes the drawing: it must run only for
  // a cancelled command on a drawing whose scale is exactly 0. The message appears only if an
  // underlay was really scaled.
  if (bProvisional && view && SystemArea(*view).scale() == 0 && Scale_Apply(Form, kProvisionalRatio)) {
    MsgBox(kScaleSkipped, vbOKOnly, QStringLiteral("chkeck"));
    if (Form) Form->FocusDrafmo();
    view->BeginCmd();
  }
  if (view) {
    view->ClearSelect();
    view->ReDraw();
  }
  return true;
}

bool clsCmdScaleCom::applyOK() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return true;
  view->ResetRubber();
  std::vector<int32_t> all = readElements(*view);
  // The reference line may itself lie on layer "Read". It is taken out before the test for
  // emptiness, or it would pass for an underlay.
  std::erase(all, nRefLine_);
  // Without an underlay nothing changes: no area, no scale.
  if (all.empty()) {
    dropReferenceLine();
    return true;
  }
  double x1, y1, x2, y2;
  view->GetViewArea(x1, y1, x2, y2);
  // Centre and half size of the view, taken before the drawing area is changed below.
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, hw = (x2 - x1) / 2, hh = (y2 - y1) / 2;
  double s = currentScale(*view, 0.00001);
  s = std::isfinite(s) && s != 0 ? 1 / s : 1;
  // A line measured as 50 and typed as 5000 gives r = 100. With an old scale of 1, s becomes 100,
  // the area 40000 by 28000 and the new scale 0.01. EventAction lets no dLength_ under 0.1 get
  // this far, so the division is sound.
  const double r = vbVal(dlg_->txtInput->text()) / dLength_;
  s = r * s;
  view->SetDrawArea(0, 0, 400 * s, 280 * s, 1 / s);
  SystemArea(*view).setScale(1 / s);
  // The line has to go before the layer is read again, or it would be scaled with the underlay.
  dropReferenceLine();
  if (nImage_ < 0) {
    scaleBehind(*view, readElements(*view), 0, 0, r);
    view->ClearSelect();
    view->ZoomFit();
  } else {
    // Picture and view grow about the same centre: with r = 2, a view from 0 to 200 becomes -100
    // to 300.
    scaleBehind(*view, {nImage_}, cx, cy, r);
    // The picture keeps its place on the screen.
    view->SetViewArea(cx - r * hw, cy - r * hh, cx + r * hw, cy + r * hh);
  }
  Com_ApplyDrawSettings();
  view->ReDraw();
  return true;
}

bool clsCmdScaleCom::EventAction(frmCADView* Form, short EvtID, const QString& str, double, short, double X,
                                 double Y) {
  cad::CadControl* view = drawing(Form);
  if (!view) return true;
  if (EvtID == kEvtCancel) {
    if (nStep_ == 2) dropReferenceLine();
    view->ResetRubber();
    return finish(Form, true);
  }
  if (nStep_ == 0 && EvtID == kEvtPoint) {
    // The layer must be pickable before the pick runs. A negative nImage_ later makes applyOK
    // scale the whole layer instead of one picture.
    view->PushAttr();
    Scale_SetReadLayer(Form);
    nImage_ = Dev_PickElement(kImageType, X, Y);
    view->PopAttr();
    dX0_ = X;
    dY0_ = Y;
    view->SetFixedPoint(1, X, Y);
    view->SetRubber(8);
    Gen_SetPrompt(kScalePromptSecond);
    nStep_ = 1;
    return false;
  }
  if (nStep_ == 1 && EvtID == kEvtPoint && dlg_) {
    dX1_ = X;
    dY1_ = Y;
    view->ResetRubber();
    // The dialog shows this length and applyOK divides by it, so it must stay unchanged until the
    // command is done.
    dLength_ = view->Get2PDist(dX0_, dY0_, dX1_, dY1_);
    // Two points on one spot give no length to correct.
    if (!(dLength_ >= 0.1)) {
      Beep();
      view->ClearSelect();
      Gen_SetPrompt(kScalePromptFirst);
      nStep_ = 0;
      return false;
    }
    view->PushAttr();
    view->SetLineType(0);
    view->SetLineWidth(1);
    view->SetLineColor(12);
    nRefLine_ = view->AddLine(dX0_, dY0_, dX1_, dY1_);
    view->PopAttr();
    dlg_->txtSelect->setText(vbStr(dLength_));
    dlg_->txtInput->clear();
    Gen_SetPrompt(kScalePromptLength);
    // Set before the dialog opens, because the event sent after it closes is meant for step 2.
    nStep_ = 2;
    if (qApp) QApplication::setOverrideCursor(Qt::ArrowCursor);
    dlg_->g_nPram = 0;
    // Preset to cancel, so a dialog closed without setting an event ends the command like Esc,
    // with the provisional scale if none is set.
    dlg_->nEvent = kEvtCancel;
    ShowModal(dlg_.data());
    if (qApp) QApplication::restoreOverrideCursor();
    // The dialog can be destroyed while its modal loop runs, which the QPointer shows as null. The
    // event sent next can end the command, so no member is used after it.
    if (!dlg_) return false;
    // The button that closed the dialog speaks to the command on top.
    Cmd_EventAction(dlg_->nEvent, dlg_->nEvent == kEvtText ? QStringLiteral("\r") : QString(), 0, 0, 0, 0);
    return false;
  }
  if (nStep_ == 2 && EvtID == kEvtText && str == QStringLiteral("\r") && dlg_) {
    // The dialog's choice: 3 applies the length, 4 drops the line and starts again at the first
    // point, and 0 leaves. Neither 3 nor 0 asks finish for the provisional scale.
    switch (dlg_->g_nPram) {
      case 3:
        applyOK();
        return finish(Form, false);
      case 4:
        view->ResetRubber();
        dropReferenceLine();
        view->ClearSelect();
        Gen_SetPrompt(kScalePromptFirst);
        nStep_ = 0;
        return false;
      case 0:
        view->ResetRubber();
        dropReferenceLine();
        return finish(Form, false);
      default:
        return false;
    }
  }
  return false;
}

}  // namespace qdmx::measure
