/*
 * Asks how the overlap check should compare and holds the answer as a number until the caller
 * fetches it with GetRet. The index of the checked optMode button is that number.
 */
#include "rooms/dlg_overlap.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qdmx {

dlgOverlap::dlgOverlap(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("dlgOverlap"));
  setWindowTitle(QStringLiteral("重複確認設定"));
  auto* frame = new QGroupBox(QStringLiteral("確認の設定"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QVBoxLayout(frame);
  const QString captions[3] = {QStringLiteral("図形単位　完全重複"), QStringLiteral("図形単位　一部重複"),
                               QStringLiteral("部屋単位")};
  // shown rooms first, as the user reads the choices
  for (int i : {2, 0, 1}) {
    // The index stays the result value while the loop order sets the row: the top row is optMode
    // 2, so choosing it returns 2.
    optMode[i] = new QRadioButton(captions[i], frame);
    optMode[i]->setObjectName(QStringLiteral("optMode_%1").arg(i));
    options->addWidget(optMode[i]);
  }
  optMode[2]->setChecked(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  const QString texts[2] = {QStringLiteral("OK"), QStringLiteral("キャンセル")};
  for (int i = 0; i < 2; ++i) {
    cmdRet[i] = new QPushButton(texts[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    // Only OK is an auto-default button, so Enter does not land on キャンセル.
    cmdRet[i]->setAutoDefault(i == 0);
    buttons->addWidget(cmdRet[i]);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRetClicked(i); });
  }
  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
}

void dlgOverlap::cmdRetClicked(int index) {
  // The result is settled before accept or reject closes the dialog, so a slot run on closing
  // already reads the new value.
  nRet_ = -1;
  if (index == 0)
    for (short i = 0; i < 3; ++i)
      if (optMode[i]->isChecked()) nRet_ = i;
  if (index == 0)
    accept();
  else
    reject();
}

}  // namespace qdmx
