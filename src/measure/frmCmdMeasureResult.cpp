/*
 * Shows a measured value with its unit and an editable formula, and records how the dialog was
 * ended. SetData fills the fields and setStepsEnabled locks parts of them. The four buttons close
 * through choose, Esc and the window box through reject, and pb_bOK then holds 1 for OK, 3 for
 * plus, 4 for minus or 0 for cancel. Editing the formula does not change the value shown.
 */
#include "measure/frmCmdMeasureResult.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/twips.h"
#include "measure/measure_shared.h"

namespace qdmx::measure {

frmCmdMeasureResult::frmCmdMeasureResult(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdMeasureResult"));
  setWindowTitle(QStringLiteral("計測結果確認表示"));
  setModal(true);
  setFont(programFont(9));
  auto* lblValue = new QLabel(QStringLiteral("計測結果"), this);
  lblValue->setObjectName(QStringLiteral("lblValue"));
  auto* lblFormula = new QLabel(QStringLiteral("計算式"), this);
  lblFormula->setObjectName(QStringLiteral("lblFormula"));
  txtValue = new QLineEdit(this);
  txtValue->setObjectName(QStringLiteral("txtValue"));
  txtValue->setReadOnly(true);
  txtValue->setAlignment(Qt::AlignRight);
  txtValue->setMinimumWidth(twipsToPx(2400));
  lblUnit = new QLabel(QStringLiteral("㎡"), this);
  lblUnit->setObjectName(QStringLiteral("lblUnit"));
  lblUnit->setMinimumWidth(twipsToPx(400));
  txtFormula = new QLineEdit(this);
  txtFormula->setObjectName(QStringLiteral("txtFormula"));
  txtFormula->setMinimumWidth(twipsToPx(5200));
  cmdMinus = new QPushButton(QStringLiteral("減算処理"), this);
  cmdMinus->setObjectName(QStringLiteral("cmdMinus"));
  cmdPlus = new QPushButton(QStringLiteral("加算処理"), this);
  cmdPlus->setObjectName(QStringLiteral("cmdPlus"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Enter in the formula field therefore presses OK and gives code 1.
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* grid = new QGridLayout;
  grid->addWidget(lblValue, 0, 0);
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(txtValue);
  valueRow->addWidget(lblUnit);
  valueRow->addStretch(1);
  grid->addLayout(valueRow, 0, 1);
  grid->addWidget(lblFormula, 1, 0);
  grid->addWidget(txtFormula, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdMinus);
  buttons->addWidget(cmdPlus);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] { choose(1); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { choose(0); });
  connect(cmdPlus, &QPushButton::clicked, this, [this] { choose(3); });
  connect(cmdMinus, &QPushButton::clicked, this, [this] { choose(4); });

  pb_bPlusMinus = false;
  setStepsEnabled(true, true);
  txtValue->setEnabled(true);
  // Until a button is pressed the dialog counts as cancelled.
  pb_bOK = 0;
}

// The unit given here replaces the ㎡ set by the constructor.
void frmCmdMeasureResult::SetData(double value, const QString& formula, const QString& unit) {
  txtValue->setText(Com_ValueText(value));
  txtFormula->setText(formula);
  lblUnit->setText(unit);
}

// The two flags are independent: (false, true) locks the formula but leaves plus and minus usable.
// OK and cancel are not affected.
void frmCmdMeasureResult::setStepsEnabled(bool formula, bool steps) {
  txtFormula->setEnabled(formula);
  cmdMinus->setEnabled(steps);
  cmdPlus->setEnabled(steps);
}

// Plus and minus close as Accepted just like OK, so the dialog result cannot tell them apart;
// pb_bOK has to be read for that.
void frmCmdMeasureResult::choose(short code) {
  pb_bOK = code;
  done(code == 0 ? QDialog::Rejected : QDialog::Accepted);
}

// choose(0) closes through done() and does not come here, so both ways set the code themselves.
void frmCmdMeasureResult::reject() {
  // The window box and Esc: as ｷｬﾝｾﾙ.
  pb_bOK = 0;
  QDialog::reject();
}

}  // namespace qdmx::measure
