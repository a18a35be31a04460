/*
 * Prints the plan view on one page. Execute collects the options and the printer, then either
 * prints at once with the visible window fitted to the paper, or drags a frame of the paper's size
 * and leaves the origin to Eventaction. Both ways go through printAndReport to printAt, which puts
 * the black palette, the room colours and the white boxes on a copy of the drawing. Scale and
 * paper size stay in members between Execute and the later events, so an origin means something
 * only after Execute has run.
 */
#include "data/commands/clscmdPrintOut.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/commands/wait_cursor.h"
#include "core/program_context.h"
#include "data/frmCmdPrintOut.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/com_room_paint.h"
#include "rooms/rptRoomList.h"

namespace qdmx {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The room paint helpers work on the context's plan view: for the time of
// one switch they see the copy instead.
class PlanViewSwap {
 public:
  // Only the pointer is swapped; the destructor puts it back on every way out of the block, so the
  // context is not left pointing at a copy that is gone.
  explicit PlanViewSwap(cad::CadControl& copy) : saved_(ctx().CBView) { ctx().CBView = &copy; }
  ~PlanViewSwap() { ctx().CBView = saved_; }
  PlanViewSwap(const PlanViewSwap&) = delete;
  PlanViewSwap& operator=(const PlanViewSwap&) = delete;

 private:
  cad::CadControl* saved_;
};

}  // namespace

void Print_CopyDrawing(const cad::CadControl& from, cad::CadControl& to) {
  to.setUndoRecording(false);
  cad::CadDocument::BulkLoad load(to);
  for (int i = 0; i < cad::kLayerCount; ++i) to.setLayer(i, from.layer(i));
  for (int i = 0; i < cad::kPaletteSize; ++i) to.SetColorPallet(i, from.ColorPallet(i));
  const cad::DrawArea& d = from.drawArea();
  to.SetDrawArea(d.x1, d.y1, d.x2, d.y2, d.scale);
  to.setSystemArea(from.systemArea());
  for (const auto& def : from.partDefinitions()) to.setPartDefinition(def.second);
  // Comes after the part definitions, so that a record that uses a part finds it already there.
  from.forEachRecord([&to](const cad::ElementRecord& r) { to.insertRecord(r); });
  to.setCurrentAttr(from.currentAttr());
  for (int i = 0; i < 256; ++i) to.SetLineWidthSize(i, from.LineWidthSize(i));
  load.commit();
}

clscmdPrintOut::clscmdPrintOut() = default;
// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// delete it.
clscmdPrintOut::~clscmdPrintOut() = default;

bool clscmdPrintOut::Execute(VertViewIf* Form) {
  Cmd_SetMessage(kPrintPromptSetup);
  {
    frmCmdPrintOut dlg(Form ? Form->widget() : nullptr);
    ShowModal(&dlg);
    if (!dlg.g_bDiaRet) return true;
    dlg.PrintMode(nColorMode_, bScaleMode_, dScale_);
    dlg.GetPrintOption(bRoomPaint_, bRoomList_);
  }

  // Made anew on each run, also when a step back runs Execute again.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!ShowPrinterDialog(printer_.get(), kPrintDialogTitle)) return true;
  if (!DeviceInfo(dPaperW_, dPaperH_)) {
    Com_TraceError(QStringLiteral("clscmdPrintOut DeviceInfo FuncFail"));
    return true;
  }
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("clscmdPrintOut CBView IsNothing"));
    return true;
  }

  if (!bScaleMode_) {
    // The visible window fitted to the paper, centred across the other way.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    plan->GetViewArea(x1, y1, x2, y2);
    const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    x1 = std::min(x1, x2);
    y1 = std::min(y1, y2);
    // Written as a negation so that NaN is refused along with an empty window; either would spoil
    // the divisions below.
    if (!(w > 0) || !(h > 0)) return true;
    // The tighter side sets the scale. Paper 400 x 200 and a window of 12000 x 4000: 2 < 3, so the
    // scale is 12000 / 400 = 30; the paper then covers 6000 in height, and the origin moves down
    // by (6000 - 4000) / 2 = 1000.
    if (dPaperW_ / dPaperH_ < w / h) {
      dScale_ = w / dPaperW_;
      y1 -= (dPaperH_ * dScale_ - h) / 2;
    } else {
      dScale_ = h / dPaperH_;
      x1 -= (dPaperW_ * dScale_ - w) / 2;
    }
    printAndReport(Form, x1, y1);
    return true;
  }

  Cmd_SetMessage(kPrintPromptOrigin);
  // The frame is the paper in drawing units: 400 x 200 mm at 1/50 drags 20000 x 10000. Returning
  // false below keeps the command open for the origin.
  plan->SetAreaDrag(dPaperW_ * dScale_, dPaperH_ * dScale_);
  Cmd_SetMouseEvent(1);
  return false;
}

bool clscmdPrintOut::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                 int nValue, short nButton, double dX, double dY) {
  (void)dValue;
  (void)nValue;
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  switch (nEvtID) {
    case kEvtCancel:
      plan->ResetDrag();
      return true;
    case kEvtButtonDown:
      if (nButton != 1) return false;
      plan->ResetDrag();
      printAndReport(Form, dX, dY);
      return true;
    case kEvtKey:
      // Enter prints from the drawing's own origin; other keys are ignored and the frame stays.
      if (cValue != QStringLiteral("\r")) return false;
      plan->ResetDrag();
      printAndReport(Form, 0, 0);
      return true;
    // Back to the settings dialog; the new run decides whether the command goes on.
    case kEvtStepBack:
      plan->ResetDrag();
      return Execute(Form);
    default:
      return false;
  }
}

bool clscmdPrintOut::DeviceInfo(double& dWidth, double& dHeight) const {
  return DeviceInfo(printer_.get(), dWidth, dHeight);
}

bool clscmdPrintOut::DeviceInfo(const QPrinter* printer, double& dWidth, double& dHeight) {
  if (!printer) return false;
  const QRectF r = printer->pageRect(QPrinter::Millimeter);
  dWidth = r.width();
  dHeight = r.height();
  // The fit divides by both sides, so a page without width or height counts as a failure.
  return dWidth > 0 && dHeight > 0;
}

bool clscmdPrintOut::funcColorChange(cad::CadControl& view) {
  for (int i = 0; i < cad::kPaletteSize; ++i) {
    // A second call without funcColorReset in between would store black over the saved colours.
    // The index runs to kPaletteSize, which must not exceed the 32 places of savedColors_.
    savedColors_[static_cast<size_t>(i)] = view.ColorPallet(i);
    view.SetColorPallet(i, 0);
  }
  return true;
}

bool clscmdPrintOut::funcColorReset(cad::CadControl& view) {
  for (int i = 0; i < cad::kPaletteSize; ++i) view.SetColorPallet(i, savedColors_[static_cast<size_t>(i)]);
  view.ReDraw();
  return true;
}

bool clscmdPrintOut::SetRoomNamePaint(cad::CadControl& view) {
  whitePaints_.clear();
  int room = 0;
  bool working = false, shown = false, pickable = false;
  // Without a "Room" layer there are no names to back, which is a success with an empty list.
  if (!view.GetLayerNameInfo(QStringLiteral("Room"), room, working, shown, pickable)) return true;
  view.ClearElementMask();
  view.SetElementMask(1, 1, static_cast<int>(cad::ElmType::String));
  view.SetElementMask(2, 1, room);
  const std::vector<int32_t> texts = view.MaskedElements().numbers();
  view.ClearElementMask();
  whitePaints_.assign(texts.size(), 0);
  // On the texts' own layer and in no group, so the box prints wherever the
  // texts print and joins no room.
  view.PushAttr();
  cad::CurrentAttr a = view.currentAttr();
  a.layer = room;
  a.currentGroup.clear();
  view.setCurrentAttr(a);
  for (size_t i = 0; i < texts.size(); ++i) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A text without an area gets no box and keeps its 0, which ResetRoomNamePaint skips.
    if (!view.GetArea(texts[i], x1, y1, x2, y2)) continue;
    // Five points for four corners: the first is repeated to close the outline.
    const std::vector<double> X = {x1, x2, x2, x1, x1};
    const std::vector<double> Y = {y1, y1, y2, y2, y1};
    whitePaints_[i] = view.AddPaintPoly(5, X, Y, kWhite);
  }
  view.PopAttr();
  // The boxes were added after the texts and would cover them, so the texts are raised last.
  for (int32_t t : texts) view.SetZOrder(t, 1);
  return true;
}

bool clscmdPrintOut::ResetRoomNamePaint(cad::CadControl& view) {
  for (int32_t& no : whitePaints_) {
    if (no > 0) view.Delete(1, no);
    no = 0;
  }
  whitePaints_.clear();
  return true;
}

bool clscmdPrintOut::printAt(VertViewIf* Form, double dX, double dY) {
  cad::CadControl* plan = ctx().CBView;
  // The scale is used as 1 / dScale_, so zero, negative, infinite and NaN values are refused here.
  if (!plan || !printer_ || !(dScale_ > 0) || !std::isfinite(dScale_)) return false;
  bool printed = false;
  {
    cad::CadControl copy;
    Print_CopyDrawing(*plan, copy);
    if (nColorMode_ == 0) funcColorChange(copy);
    // The copy starts out with the plan's present room colours, so it is switched only when the
    // print wants the other mode.
    if (bRoomPaint_ != Com_GetPaintMode(Form)) {
      PlanViewSwap swap(copy);
      Com_SetPaintMode(Form, bRoomPaint_);
    }
    SetRoomNamePaint(copy);
    QPainter painter;
    if (painter.begin(printer_.get())) {
      printed = copy.PrintOut(&painter, dX, dY, 1.0 / dScale_);
      // end() stands first so that it runs even after PrintOut failed; the print counts only when
      // both succeed.
      printed = painter.end() && printed;
    }
    // The copy goes with everything done to it; these only keep the pairs.
    ResetRoomNamePaint(copy);
    if (nColorMode_ == 0) funcColorReset(copy);
  }
  plan->ReDraw();
  if (!printed) Com_TraceError(QStringLiteral("clscmdPrintOut PrintOut MethodFail"));
  return printed;
}

void clscmdPrintOut::printAndReport(VertViewIf* Form, double dX, double dY) {
  bool printed = false;
  {
    WaitCursor wait;
    printed = printAt(Form, dX, dY);
  }
  if (!printed) {
    MsgBox(kPrintFailedMessage, vbExclamation);
    return;
  }
  // The report's preview has its own pointer.
  if (bRoomList_) rptRoomList_Show(Form);
}

}  // namespace qdmx
