/*
 * Builds the opening dialog in code, lets the first pair of radio buttons decide which inputs are
 * enabled, and turns the OK click into the public answer values. Drawing by measurement returns
 * only a mode (rectangle or point list), while numeric input must pass its checks before width,
 * height and count are filled in. A refused check shows a message and leaves the dialog open. gbOK
 * is set last, just before accept, so it alone tells the caller whether the other values form an
 * answer.
 */
#include "elevation/frm_cmd_add_aperture.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "elevation/fits_add.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "widgets/number_box.h"

namespace qdmx {

namespace {

const QString kTitle = QStringLiteral("check");

void refuse(const QString& text) { MsgBox(text, vbOKOnly, kTitle); }

}  // namespace

frmCmdAddAperture::frmCmdAddAperture(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCmdAddAperture"));
  setWindowTitle(QStringLiteral("開口設定"));

  const QString sizeCaptions[2] = {QStringLiteral("計測"), QStringLiteral("数値入力")};
  for (int i = 0; i < 2; ++i) {
    // Qt makes radio buttons with the same parent exclusive. These belong to the dialog and the
    // next pair to Frame1, so the two choices stay independent.
    OptSizeMode[i] = new QRadioButton(sizeCaptions[i], this);
    OptSizeMode[i]->setObjectName(QStringLiteral("OptSizeMode_%1").arg(i));
    // clicked fires on user action but not on setChecked, which is why the constructor calls the
    // handler itself after checking the defaults.
    connect(OptSizeMode[i], &QRadioButton::clicked, this, &frmCmdAddAperture::OptSizeMode_Click);
  }

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* ope = new QHBoxLayout(Frame1);
  const QString opeCaptions[2] = {QStringLiteral("矩形"), QStringLiteral("点列")};
  for (int i = 0; i < 2; ++i) {
    OptOparationMode[i] = new QRadioButton(opeCaptions[i], Frame1);
    OptOparationMode[i]->setObjectName(QStringLiteral("OptOparationMode_%1").arg(i));
    ope->addWidget(OptOparationMode[i]);
  }
  ope->addStretch(1);

  auto* sizes = new QGridLayout;
  const QString sizeLabels[2] = {QStringLiteral("横寸法"), QStringLiteral("縦寸法")};
  for (int i = 0; i < 2; ++i) {
    lblSize[i] = new QLabel(sizeLabels[i], this);
    lblSize[i]->setObjectName(QStringLiteral("lblSize_%1").arg(i));
    imnSize[i] = new NumberBox(QStringLiteral("imnSize_%1").arg(i), this);
    imnSize[i]->setRange(0, 99999);
    imnSize[i]->setIntegerOnly(true);
    imnSize[i]->setAllowEmpty(true);
    // The sizes start blank rather than 0, and the OK check refuses both, so a size must really be
    // typed.
    imnSize[i]->setEmpty();
    imnSize[i]->setAlignment(Qt::AlignRight);
    imnSize[i]->setFixedWidth(100);
    sizes->addWidget(lblSize[i], i, 0);
    sizes->addWidget(imnSize[i], i, 1);
    sizes->addWidget(new QLabel(QStringLiteral("mm"), this), i, 2);
  }
  sizes->setColumnStretch(3, 1);

  lblNum = new QLabel(QStringLiteral("個数"), this);
  lblNum->setObjectName(QStringLiteral("lblNum"));
  txtNum = new QLineEdit(QStringLiteral("1"), this);
  txtNum->setObjectName(QStringLiteral("txtNum"));
  txtNum->setAlignment(Qt::AlignRight);
  txtNum->setMaximumWidth(70);
  // Hidden widgets take no room in the layout, but the text "1" is still read when OK is pressed
  // in numeric mode.
  lblNum->setVisible(false);
  txtNum->setVisible(false);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdOK, &QPushButton::clicked, this, &frmCmdAddAperture::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* sizeMode = new QHBoxLayout;
  sizeMode->addWidget(OptSizeMode[0]);
  sizeMode->addWidget(OptSizeMode[1]);
  sizeMode->addStretch(1);
  auto* count = new QHBoxLayout;
  count->addWidget(lblNum);
  count->addWidget(txtNum);
  count->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addLayout(count, 1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(sizeMode);
  top->addWidget(Frame1);
  top->addLayout(sizes);
  top->addLayout(buttons);

  // Cancelling or closing the window changes none of these, so the caller then finds gbOK still
  // false.
  gbOK = false;
  gcMark.clear();
  gdW = gdH = 0;
  OptSizeMode[0]->setChecked(true);
  OptOparationMode[0]->setChecked(true);
  OptSizeMode_Click();
  // The size is fixed last, once the layouts hold their widgets and the count is hidden, because
  // sizeHint depends on both.
  setFixedSize(sizeHint());
}

void frmCmdAddAperture::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centres on the part of the screen not taken by the taskbar, at each showing; without a screen
  // the window stays where it is.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void frmCmdAddAperture::OptSizeMode_Click() {
  // The two groups are enabled in opposition: the drawing modes while measuring, the sizes while
  // typing numbers.
  const bool measure = OptSizeMode[0]->isChecked();
  for (int i = 0; i < 2; ++i) {
    OptOparationMode[i]->setEnabled(measure);
    lblSize[i]->setEnabled(!measure);
    imnSize[i]->setEnabled(!measure);
  }
}

void frmCmdAddAperture::cmdOK_Click() {
  gcMark = kFitsOpenMark;
  if (OptSizeMode[1]->isChecked()) {
    if (imnSize[0]->isEmpty() || imnSize[0]->value() == 0) return refuse(QStringLiteral("横寸法を設定して下さい。"));
    if (imnSize[1]->isEmpty() || imnSize[1]->value() == 0) return refuse(QStringLiteral("縦寸法を設定して下さい。"));
    // The count stays hidden at "1"; a record count is a whole number 1..32767.
    const QString t = txtNum->text().trimmed();
    // Text that is no number becomes 0 and so fails the n < 1 test below; "2.5" fails the floor
    // test. The cast to short is in range only because of these checks.
    const double n = vbIsNumeric(t) ? vbVal(t) : 0;
    if (n != std::floor(n) || n < 1 || n > 32767) return refuse(QStringLiteral("個数を設定して下さい"));
    gdW = imnSize[0]->value();
    gdH = imnSize[1]->value();
    gnCount = static_cast<short>(n);
    gnOpeMode = kNumeric;
  } else {
    // When measuring, gdW and gdH keep 0 and gnCount keeps 1, since the size comes from what the
    // user draws.
    gnOpeMode = OptOparationMode[0]->isChecked() ? kRect : kPoints;
  }
  gbOK = true;
  accept();
}

}  // namespace qdmx
