/*
 * Shows a measured length and takes a corrected one. Callers pass and receive millimetres, while
 * the fields and dValue_ hold metres. setData fills both fields, onRet takes over the second one
 * on OK, and GetData converts back and tells whether the correction was confirmed.
 */
#include "rooms/frm_line_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/vb_number.h"
#include "core/com_precision.h"
#include "widgets/text_box.h"

namespace qdmx {

frmLineEdit::frmLineEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLineEdit"));
  setWindowTitle(QStringLiteral("値の修正"));
  setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* grid = new QGridLayout;
  const QString labels[2] = {QStringLiteral("選択した線の計測"), QStringLiteral("修正値")};
  for (int i = 0; i < 2; ++i) {
    txtValue[i] = new TextBox(QStringLiteral("txtValue_%1").arg(i), this);
    txtValue[i]->setRefuseTabAndLineBreaks(true);
    txtValue[i]->setMaxBytes(32);
    grid->addWidget(new QLabel(labels[i], this), i, 0);
    grid->addWidget(txtValue[i], i, 1);
  }
  txtValue[0]->setStyleSheet(QStringLiteral("background: palette(window);"));
  auto* buttons = new QHBoxLayout;
  const QString captions[2] = {QStringLiteral("OK"), QStringLiteral("キャンセル")};
  for (int i = 0; i < 2; ++i) {
    cmdRet[i] = new QPushButton(captions[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    cmdRet[i]->setAutoDefault(i == 0);
    buttons->addWidget(cmdRet[i]);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { onRet(i); });
  }
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
}

bool frmLineEdit::setData(double dData) {
  // Formatting and parsing again makes dValue_ the very number shown, so 2500 mm is held as 2.5
  // and GetData returns it at that precision.
  dValue_ = vbVal(Com_FormatByPrecision(dData / 1000.0, VMP_SYSTEM_DEC_LENG_CALC));
  txtValue[0]->setText(vbStr(dValue_));
  txtValue[1]->setText(vbStr(dValue_));
  return false;
}

bool frmLineEdit::GetData(double& dData) const {
  dData = dValue_ * 1000.0;
  return bOK_;
}

// Both buttons close the dialog. OK with unusable text ends as Rejected and leaves dValue_ as
// setData stored it; "3.2" makes GetData return 3200.
void frmLineEdit::onRet(int index) {
  const QString t = txtValue[1]->text().trimmed();
  // a length of zero or below would break the formulas it goes into
  bOK_ = index == 0 && !t.isEmpty() && vbIsNumeric(t) && vbVal(t) > 0;
  if (bOK_) dValue_ = vbVal(t);
  done(bOK_ ? Accepted : Rejected);
}

// Esc and the close box come here, not to onRet, so the flag of an earlier OK is cleared here.
void frmLineEdit::reject() {
  bOK_ = false;
  QDialog::reject();
}

}  // namespace qdmx
