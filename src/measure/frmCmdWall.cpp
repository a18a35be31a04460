/*
 * Asks for one height in mm and keeps a single dialog for the whole run. The constructor takes the
 * wording from the drawing mode and the first value from the drawing's user area; OK checks the
 * text and stores the number in pb_dWallHeight. Measure_WallDialog hands out the dialog held in
 * the program context and makes a new one if the former was destroyed.
 */
#include "measure/frmCmdWall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "core/twips.h"
#include "data/io_system_area.h"
#include "measure/frm_main.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

namespace {

// The main window, when there is one, owns the dialog as its child and deletes it; the QPointer
// then turns null, so nothing is deleted twice. Copying is off because two copies would delete the
// same parentless dialog.
struct WallDialogPart {
  QPointer<frmCmdWall> dlg;
  WallDialogPart() = default;
  WallDialogPart(const WallDialogPart&) = delete;
  WallDialogPart& operator=(const WallDialogPart&) = delete;
  ~WallDialogPart() {
    if (dlg && !dlg->parent()) delete dlg.data();  // a run without a main window
  }
};

}  // namespace

frmCmdWall::frmCmdWall(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdWall"));
  setModal(true);
  setFont(programFont(9));
  word_ = Com_GetDrawMode() == 1 ? QStringLiteral("奥行") : QStringLiteral("壁高");
  setWindowTitle(word_ + QStringLiteral("入力"));
  lblWallHeight = new QLabel(word_ + QStringLiteral("を入力して下さい"), this);
  lblWallHeight->setObjectName(QStringLiteral("lblWallHeight"));
  txtWallHeight = new QLineEdit(this);
  txtWallHeight->setObjectName(QStringLiteral("txtWallHeight"));
  txtWallHeight->setAlignment(Qt::AlignRight);
  txtWallHeight->setMinimumWidth(twipsToPx(1500));
  lblMm = new QLabel(QStringLiteral("mm"), this);
  lblMm->setObjectName(QStringLiteral("lblMm"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(txtWallHeight);
  row->addWidget(lblMm);
  row->addWidget(cmdOK);
  auto* top = new QVBoxLayout(this);
  top->addWidget(lblWallHeight);
  top->addLayout(row);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  double h = 0;
  // Without a drawing view h stays 0: the box shows 0, which OK refuses until a height is typed.
  if (cad::CadControl* view = Measure_DrawingView()) h = view->GetUserAreaDouble(VMP_SYSTEM_ROOMHEIGHT);
  txtWallHeight->setText(vbStr(h));
  pb_dWallHeight = h;
}

void frmCmdWall::cmdOK_Click() {
  const QString text = txtWallHeight->text();
  const double h = vbIsNumeric(text) ? vbVal(text) : 0;
  // Written as !(h > 0) so that NaN is refused as well. "abc" gives 0 and is refused, "-5"
  // likewise, "2400" goes through. A refusal leaves pb_dWallHeight at its former value.
  if (!(h > 0) || !std::isfinite(h)) {
    MsgBox(word_ + kWallHeightRefused, vbExclamation, QStringLiteral("Check"));
    txtWallHeight->setFocus();
    txtWallHeight->selectAll();
    return;
  }
  pb_dWallHeight = h;
  accept();
}

frmCmdWall* Measure_WallDialog() {
  QPointer<frmCmdWall>& d = ctx().part<WallDialogPart>().dlg;
  if (!d) d = new frmCmdWall(Measure_Run().main);
  return d;
}

}  // namespace qdmx::measure
