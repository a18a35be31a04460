/*
 * Prints the drawing on one page set up through two dialogs. Execute asks for mode, area and
 * scale, then for the printer, and either prints the displayed area at once or hangs a page-sized
 * frame on the cursor and waits. EventAction turns a click or Enter into the origin, and both
 * paths end in printAt. The printer, page size and dScale stay in members between the calls, so
 * EventAction relies on Execute having run.
 */
#include "measure/commands/clscmdPrintOut.h"

#include <QGroupBox>
#include <QPainter>
#include <QPrinter>

#include <array>
#include <cmath>

#include "cad/view/cad_control.h"
#include "data/frmCmdPrintOut.h"
#include "measure/frm_cad_view.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/rptRoomList.h"

namespace qdmx::measure {

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
clscmdPrintOut::clscmdPrintOut() = default;
clscmdPrintOut::~clscmdPrintOut() = default;

bool clscmdPrintOut::Execute(frmCADView* Form) {
  Gen_SetPrompt(kPrintPromptSetup);
  Cmd_State().g_nInputFlags = 1;
  {
    frmCmdPrintOut dlg(Form ? Form->window() : nullptr);
    dlg.fraOption->hide();
    dlg.adjustSize();
    ShowModal(&dlg);
    if (!dlg.g_bDiaRet) return true;
    dlg.PrintMode(nPMode, bPArea, dScale);
  }
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;

  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Without a printer there is nothing to wait for.
  if (!ShowPrinterDialog(printer_.get(), kPrintDialogTitle)) return true;
  if (!qdmx::clscmdPrintOut::DeviceInfo(printer_.get(), dSizeX, dSizeY)) {
    Com_TraceError(QStringLiteral("clscmdPrintOut DeviceInfo FuncFail"));
    return true;
  }

  if (!bPArea) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!view->GetViewArea(x1, y1, x2, y2)) return true;
    const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    x1 = std::min(x1, x2);
    y1 = std::min(y1, y2);
    // Written as a negated test so that NaN is refused along with zero.
    if (!(w > 0) || !(h > 0)) return true;
    // The tighter direction sets the scale and the spare paper is split evenly. On 200 x 100 mm a
    // view of 4000 x 1000 has ratio 4 against 2, so dScale is 20, the page covers 2000 in height
    // and y1 drops by 500.
    if (dSizeX / dSizeY < w / h) {
      dScale = w / dSizeX;
      y1 -= (dSizeY * dScale - h) / 2;
    } else {
      dScale = h / dSizeY;
      x1 -= (dSizeX * dScale - w) / 2;
    }
    printAt(*view, x1, y1);
    return true;
  }

  Gen_SetPrompt(kPrintPromptOrigin);
  // The frame is the printable page in drawing units: 200 mm of paper at dScale 50 is 10000 wide.
  view->SetAreaDrag(0, 0, dSizeX * dScale, dSizeY * dScale, 0, 0, 0);
  return false;
}

bool clscmdPrintOut::EventAction(frmCADView* Form, short EvtID, const QString& str, double, short Button,
                                 double X, double Y) {
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;
  double x = 0, y = 0;
  switch (EvtID) {
    case kEvtCancel:
      view->ResetDrag();
      return true;
    case kEvtPoint:
      // A typed point would print from wherever the numbers say, unseen: only a click counts.
      if (Button != 1) return false;
      x = X;
      y = Y;
      break;
    case kEvtText:
      if (str != QStringLiteral("\r")) return false;
      break;
    default:
      return false;
  }
  view->ResetDrag();
  printAt(*view, x, y);
  return true;
}

void clscmdPrintOut::printAt(cad::CadControl& view, double dX, double dY) {
  dOriginX = dX;
  dOriginY = dY;
  if (!printer_ || !(dScale > 0) || !std::isfinite(dScale)) return;
  std::array<int, 256> widths{};
  for (int i = 0; i < 256; ++i) widths[static_cast<size_t>(i)] = view.LineWidthSize(i);
  bool printed = false;
  {
    // The palette goes black on a copy of the drawing, so the drawing
    // itself is never changed by a print.
    cad::CadControl copy;
    Print_CopyDrawing(view, copy);
    if (nPMode == 0) palette_.funcColorChange(copy);
    QPainter painter;
    if (painter.begin(printer_.get())) {
      // PrintOut takes the inverse of dScale: 50 becomes 0.02.
      printed = copy.PrintOut(&painter, dX, dY, 1.0 / dScale);
      // end() stands first so that it runs even after a failed PrintOut.
      printed = painter.end() && printed;
    }
    if (nPMode == 0) palette_.funcColorReset(copy);
  }
  for (int i = 0; i < 256; ++i) view.SetLineWidthSize(i, widths[static_cast<size_t>(i)]);
  view.ReDraw();
  if (!printed) {
    Com_TraceError(QStringLiteral("clscmdPrintOut PrintOut MethodFail"));
    MsgBox(kPrintFailedMessage, vbExclamation);
  }
}

}  // namespace qdmx::measure
