/*
 * Asks for one number and leaves the answer in two public fields. OK goes through okClicked, which
 * keeps the dialog open when the text is not numeric; cancel clears pb_bOk and leaves pb_dDepth
 * alone, so the depth may be read only when pb_bOk is true.
 */
#include "takeoff/frm_cmd_add_depth.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx {

frmCmdAddDepth::frmCmdAddDepth(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCmdAddDepth"));
  setWindowTitle(QStringLiteral("奥行き値設定"));
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral("奥行きの値"), this);
  label->setObjectName(QStringLiteral("Label1"));
  txtDepth = new QLineEdit(QStringLiteral("0"), this);
  txtDepth->setObjectName(QStringLiteral("txtDepth"));
  txtDepth->setAlignment(Qt::AlignRight);
  txtDepth->setMinimumWidth(100);
  auto* unit = new QLabel(QStringLiteral("mm"), this);
  unit->setObjectName(QStringLiteral("Label2"));
  grid->addWidget(label, 0, 0);
  grid->addWidget(txtDepth, 0, 1);
  grid->addWidget(unit, 0, 2);
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Enter in the text field therefore acts as OK.
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  grid->addLayout(buttons, 1, 0, 1, 3);
  connect(cmdOK, &QPushButton::clicked, this, &frmCmdAddDepth::okClicked);
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    pb_bOk = false;
    reject();
  });
  setFixedSize(sizeHint());
}

void frmCmdAddDepth::okClicked() {
  // Blanks around the number are ignored. Only the form of the text is checked, not a range, so
  // the 0 the field starts with is accepted.
  const QString text = txtDepth->text().trimmed();
  if (!vbIsNumeric(text)) {
    MsgBox(QStringLiteral("数値を入力して下さい"), vbOKOnly, QStringLiteral("Check"));
    return;
  }
  // Both fields are set before accept(), which ends the modal call and lets the caller read them.
  pb_dDepth = vbVal(text);
  pb_bOk = true;
  accept();
}

}  // namespace qdmx
