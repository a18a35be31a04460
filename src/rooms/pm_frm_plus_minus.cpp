/*
 * Shows a room's number, name, area, perimeter and both formulas, and turns the button pressed
 * into a sign. The caller fills the fields with setData, runs the dialog and then asks GetData for
 * the choice. Both ways out, onRet for the buttons and reject for Esc and the close box, store the
 * choice in pb_nAreaPlusMinus before the dialog closes, so GetData has only that member to read.
 */
#include "rooms/pm_frm_plus_minus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui_seam.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx {

frmPlusMinus::frmPlusMinus(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPlusMinus"));
  setWindowTitle(QStringLiteral("部屋増減"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The number boxes may be left empty, which is why onRet tests area and perimeter before it
  // accepts a choice.
  auto number = [this](const QString& name, int decimals) {
    auto* n = new NumberBox(name, this);
    n->setAllowEmpty(true);
    n->setDecimals(decimals);
    return n;
  };
  imnNumber = number(QStringLiteral("imnNumber"), 0);
  imtName = new TextBox(QStringLiteral("imtName"), this);
  imnArea = number(QStringLiteral("imnArea"), 6);
  imtAreaFormula = new TextBox(QStringLiteral("imtAreaFormula"), this);
  imnLeng = number(QStringLiteral("imnLeng"), 6);
  imtLengFormula = new TextBox(QStringLiteral("imtLengFormula"), this);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("№"), this), 0, 0);
  grid->addWidget(imnNumber, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("名称"), this), 0, 2);
  grid->addWidget(imtName, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("床面積"), this), 1, 0);
  grid->addWidget(imnArea, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("㎡"), this), 1, 2);
  grid->addWidget(imtAreaFormula, 2, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("周長"), this), 3, 0);
  grid->addWidget(imnLeng, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("ｍ"), this), 3, 2);
  grid->addWidget(imtLengFormula, 4, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  const QString captions[3] = {QStringLiteral("加算"), QStringLiteral("減算"), QStringLiteral("終了")};
  for (int i = 0; i < 3; ++i) {
    cmdRet[i] = new QPushButton(captions[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    // Buttons in a Qt dialog are auto-default unless told otherwise; turning that off keeps Enter
    // in a field from pressing 加算.
    cmdRet[i]->setAutoDefault(false);
    buttons->addWidget(cmdRet[i]);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { onRet(i); });
  }
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
}

bool frmPlusMinus::setData(double dArea, double dLeng, const QString& cAreaFormula,
                           const QString& cLengFormula, int nRoomNo, const QString& cRoomName) {
  imnArea->setValue(dArea);
  imnLeng->setValue(dLeng);
  imtAreaFormula->setText(cAreaFormula);
  imtLengFormula->setText(cLengFormula);
  imnNumber->setText(QString::number(nRoomNo));
  imtName->setText(cRoomName);
  return true;
}

short frmPlusMinus::GetData(bool& bArc) const {
  bArc = false;
  return pb_nAreaPlusMinus;
}

void frmPlusMinus::onRet(int index) {
  // 加算 and 減算 (index 0 and 1) need both values; 終了 (index 2) closes even when a box is empty.
  if (index < 2 && (imnArea->isEmpty() || imnLeng->isEmpty())) {
    MsgBox(QStringLiteral("面積・周長の値を確認して下さい"), vbOKOnly, QStringLiteral("入力値エラー"));
    return;
  }
  // Index 0 gives 1, index 1 gives -1 and index 2 gives 0. The three buttons close with Accepted
  // alike, so the dialog's return code can't tell 終了 from 加算; the caller must read GetData.
  pb_nAreaPlusMinus = index == 0 ? 1 : index == 1 ? -1 : 0;
  done(Accepted);
}

void frmPlusMinus::reject() {
  // the close box ends like 終了
  pb_nAreaPlusMinus = 0;
  QDialog::reject();
}

}  // namespace qdmx
