/*
 * Hosts the drawing control and passes its input on. Left clicks and characters go to the command
 * manager, while panning, zooming and scrolling are applied to the control directly. The wheel is
 * turned into key codes and so shares the path of PageUp and PageDown. A right-button drag is kept
 * in dPanX_ and dPanY_ from button down to button up.
 */
#include "measure/frm_cad_view.h"

#include <QLabel>
#include <QResizeEvent>

#include <cmath>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/twips.h"
#include "measure/cmd_manager.h"
#include "measure/measure_pdf.h"
#include "measure/measure_state.h"

namespace qdmx::measure {

frmCADView::frmCADView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCADView"));
  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setFrameShape(QFrame::Box);
  lblMessage->setFont(programFont(11.25, true));
  lblMessage->setStyleSheet(QStringLiteral("QLabel { color: #008000; }"));
  lblMessage->setText(QStringLiteral("コマンドを選択してください。"));
  // The width of 400 lasts only until LayoutControls runs at the end of the constructor. The label
  // ends at 10 + 315 = 325 twips, above the drawing's top at 360.
  lblMessage->setGeometry(twipsToPx(10), twipsToPx(10), 400, twipsToPx(315));

  picClip = new QLabel(this);
  picClip->setObjectName(QStringLiteral("picClip"));
  picClip->hide();

  Drafmo = new cad::CadControl(this);
  Drafmo->setObjectName(QStringLiteral("Drafmo"));
  DrafmoView = new cad::CadView(Drafmo, this);
  DrafmoView->setObjectName(QStringLiteral("DrafmoView"));
  DrafmoView->move(twipsToPx(120), twipsToPx(360));
  // The control keeps the focus: each key reaches the window's handlers once,
  // through the control's key events.
  DrafmoView->setFocusPolicy(Qt::StrongFocus);

  connect(Drafmo, &cad::CadControl::OnButtonDown, this,
          [this](int b, double x, double y, int s) { Drafmo_OnButtonDown(b, x, y, s); });
  connect(Drafmo, &cad::CadControl::OnButtonUp, this,
          [this](int b, double x, double y, int s) { Drafmo_OnButtonUp(b, x, y, s); });
  connect(Drafmo, &cad::CadControl::OnMouseMove, this, [](double x, double y, int) { Gen_DispCoord(x, y); });
  connect(Drafmo, &cad::CadControl::OnKeyDown, this, [this](int k, int s) { Form_KeyDown(k, s); });
  connect(Drafmo, &cad::CadControl::OnKeyPress, this, [this](int a) { Form_KeyPress(a); });
  connect(Drafmo, &cad::CadControl::OnMouseWheel, this, [this](int d, int, double, double) { Drafmo_OnMouseWheel(d); });
  // cancel is set to 0 whatever the status display returns in c, so this handler never asks the
  // control to stop.
  connect(Drafmo, &cad::CadControl::OnProgress, this, [](int percent, int& cancel) {
    short c = 0;
    frmStatus_UpDateStatus(static_cast<short>(percent), c);
    cancel = 0;
  });
  LayoutControls();
}

frmCADView::~frmCADView() = default;

void frmCADView::FocusDrafmo() {
  if (DrafmoView) DrafmoView->setFocus(Qt::OtherFocusReason);
}

void Com_FocusView() {
  if (frmCADView* v = Measure_Run().view) v->FocusDrafmo();
}

void frmCADView::Drafmo_OnButtonDown(int Button, double X, double Y, int Shift) {
  FocusDrafmo();
  if (Button == 1) {
    double px = X, py = Y;
    if (Shift == 2) {
      // Ctrl: the end point of a drawn line near the pointer.
      double sx = X, sy = Y;
      // Without a hit px and py keep the pointer's own position, so a Ctrl click still gives a
      // point.
      if (Drafmo->GetSnapPoint(true, X, Y, sx, sy)) {
        px = sx;
        py = sy;
      }
    } else if (Shift != 0) {
      // A click with another modifier value, 3 for example, gives no point.
      return;
    }
    Cmd_EventAction(kEvtPoint, QStringLiteral("0"), 0, 1, px, py);
  } else if (Button == 2) {
    dPanX_ = X;
    dPanY_ = Y;
  }
}

void frmCADView::Drafmo_OnButtonUp(int Button, double X, double Y, int) {
  if (Button != 2) return;
  // A right click that barely moves is no pan. From (10, 10) to (10.4, 10.5) the sum is 0.9 and
  // nothing happens; to (12, 10) it is 2 and the view moves.
  if (std::fabs(dPanX_ - X) + std::fabs(dPanY_ - Y) > 1) Com_MoveView(*Drafmo, dPanX_, dPanY_, X, Y);
}

void frmCADView::Drafmo_OnMouseWheel(int Delta) {
  // Bit 15 set: turned towards the user.
  Form_KeyDown((Delta & 0x8000) ? 34 : 33, 0);
}

void frmCADView::Form_KeyDown(int KeyCode, int Shift) { PDFIO_ViewKeyDown(*Drafmo, KeyCode, Shift); }

void frmCADView::Form_KeyPress(int KeyAscii) {
  // The code must fit one 16-bit character; 0 and negative values are dropped.
  if (KeyAscii <= 0 || KeyAscii > 0xFFFF) return;
  Cmd_OnKeyPress(KeyAscii);
}

// Changes sizes only; the positions stay as the constructor set them. A window smaller than the
// offsets gives size 0, never a negative one, and 50 twips stay free below the drawing.
void frmCADView::LayoutControls() {
  const int lblLeft = lblMessage->x();
  lblMessage->resize(std::max(0, width() - lblLeft), lblMessage->height());
  DrafmoView->resize(std::max(0, width() - DrafmoView->x()),
                     std::max(0, height() - DrafmoView->y() - twipsToPx(50)));
}

void frmCADView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutControls();
}

}  // namespace qdmx::measure
