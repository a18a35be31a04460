/*
 * Shows a measured length and asks for the length it should have. The caller passes the first with
 * setData, runs the dialog and reads GetData; the buttons all go through press, which keeps the
 * button index in nRet_ before it closes.
 */
#include "data/dlg_scale.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui_seam.h"
#include "widgets/number_box.h"

namespace qdmx {

dlgScale::dlgScale(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("dlgScale"));
  setWindowTitle(QStringLiteral("縮尺補正"));
  auto* lay = new QVBoxLayout(this);
  const char* captions[2] = {"実寸法", "補正後の寸法"};
  for (int i = 0; i < 2; ++i) {
    auto* frame = new QGroupBox(QString::fromUtf8(captions[i]), this);
    auto* fl = new QHBoxLayout(frame);
    imnValue[i] = new NumberBox(QStringLiteral("imnValue%1").arg(i), frame);
    imnValue[i]->setAllowEmpty(true);
    imnValue[i]->setRange(-1e12, 1e12);
    imnValue[i]->setDecimals(3);
    fl->addWidget(imnValue[i]);
    fl->addWidget(new QLabel(QStringLiteral("㎜"), frame));
    lay->addWidget(frame);
  }
  imnValue[0]->setReadOnly(true);
  imnValue[1]->setEmpty();
  auto* buttons = new QHBoxLayout;
  const char* names[3] = {"OK", "キャンセル", "やり直し"};
  for (int i = 0; i < 3; ++i) {
    cmdRet[i] = new QPushButton(QString::fromUtf8(names[i]), this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet%1").arg(i));
    // Qt makes dialog buttons auto-default, and Return in the number box would then press one.
    cmdRet[i]->setAutoDefault(false);
    buttons->addWidget(cmdRet[i]);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { press(i); });
  }
  lay->addLayout(buttons);
}

void dlgScale::setData(double dValue) { imnValue[0]->setValue(dValue); }

int dlgScale::GetData(double& dValue) const {
  // For 1 and 2 dValue stays as the caller had it, so the result must be tested first.
  if (nRet_ == 0) dValue = imnValue[1]->value();
  return nRet_;
}

// The form !(value > 0) refuses NaN as well, which a test for value <= 0 would let pass.
bool dlgScale::CheckValue() {
  // A length of 0 or below has no ratio.
  if (imnValue[1]->isEmpty() || !(imnValue[1]->value() > 0)) {
    MsgBox(kScaleValueMessage);
    imnValue[1]->setFocus();
    return false;
  }
  return true;
}

void dlgScale::press(int index) {
  if (index == 0 && !CheckValue()) return;
  // Index 2 closes with Rejected just like index 1, so only nRet_ tells the two apart.
  nRet_ = index;
  hide();
  done(index == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void dlgScale::reject() {
  nRet_ = 1;
  QDialog::reject();
}

}  // namespace qdmx
