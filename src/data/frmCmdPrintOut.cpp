/*
 * Asks how the plan is to be printed and answers through PrintMode and GetPrintOption once the
 * dialog has closed. The colour mode is fixed in nColorMode_ when the print button succeeds, and
 * is -1 after a cancel; the area, scale and options are read from the controls at the time of the
 * call. ScaleIsValid is the common test behind both the print button and the scale that PrintMode
 * returns.
 */
#include "data/frmCmdPrintOut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "platform/vb_number.h"

namespace qdmx {

frmCmdPrintOut::frmCmdPrintOut(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdPrintOut"));
  setWindowTitle(QStringLiteral("印刷モード選択"));
  auto* lay = new QVBoxLayout(this);

  auto* area = new QGroupBox(QStringLiteral("印刷領域"), this);
  auto* al = new QVBoxLayout(area);
  const char* areaCaptions[2] = {"縮尺指定", "表示領域"};
  for (int i = 0; i < 2; ++i) {
    optArea[i] = new QRadioButton(QString::fromUtf8(areaCaptions[i]), area);
    optArea[i]->setObjectName(QStringLiteral("optArea_%1").arg(i));
  }
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(optArea[0]);
  scaleRow->addSpacing(12);
  scaleRow->addWidget(new QLabel(QStringLiteral("縮尺"), area));
  scaleRow->addWidget(new QLabel(QStringLiteral("1/"), area));
  cmbScale = new QComboBox(area);
  cmbScale->setObjectName(QStringLiteral("cmbScale"));
  cmbScale->setEditable(true);
  // A typed scale such as 75 is used from the edit text but does not join the list.
  cmbScale->setInsertPolicy(QComboBox::NoInsert);
  cmbScale->addItems(kPrintScales);
  cmbScale->setEditText(QStringLiteral("50"));
  cmbScale->setMinimumContentsLength(5);
  // The focus event goes to the line edit inside the combo, not to the combo, so the filter has to
  // sit there.
  cmbScale->lineEdit()->installEventFilter(this);
  scaleRow->addWidget(cmbScale);
  scaleRow->addStretch();
  al->addLayout(scaleRow);
  al->addWidget(optArea[1]);
  optArea[0]->setChecked(true);
  // One connection is enough: the two area buttons exclude each other, so choosing the second
  // switches the first off and disables the scale. The combo starts enabled, which fits the first
  // button being checked.
  connect(optArea[0], &QRadioButton::toggled, this, [this](bool on) { cmbScale->setEnabled(on); });
  lay->addWidget(area);

  auto* mode = new QGroupBox(QStringLiteral("色モード"), this);
  auto* ml = new QHBoxLayout(mode);
  const char* modeCaptions[2] = {"モノクロ", "カラー"};
  for (int i = 0; i < 2; ++i) {
    OptMode[i] = new QRadioButton(QString::fromUtf8(modeCaptions[i]), mode);
    OptMode[i]->setObjectName(QStringLiteral("OptMode_%1").arg(i));
    ml->addWidget(OptMode[i]);
  }
  OptMode[0]->setChecked(true);
  ml->addStretch();
  lay->addWidget(mode);

  auto* opt = fraOption = new QGroupBox(QStringLiteral("オプション"), this);
  auto* ol = new QHBoxLayout(opt);
  chkRoomPaint = new QCheckBox(QStringLiteral("部屋色"), opt);
  chkRoomPaint->setObjectName(QStringLiteral("chkRoomPaint"));
  chkRoomList = new QCheckBox(QStringLiteral("部屋一覧"), opt);
  chkRoomList->setObjectName(QStringLiteral("chkRoomList"));
  ol->addWidget(chkRoomPaint);
  ol->addWidget(chkRoomList);
  ol->addStretch();
  lay->addWidget(opt);

  auto* buttons = new QHBoxLayout;
  btnPrint = new QPushButton(QStringLiteral("印刷"), this);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Keeps Return in the scale field from pressing a button, as auto-default dialog buttons would
  // allow.
  for (QPushButton* b : {btnPrint, btnCancel}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnCancel);
  lay->addLayout(buttons);
  connect(btnPrint, &QPushButton::clicked, this, &frmCmdPrintOut::print);
  connect(btnCancel, &QPushButton::clicked, this, &frmCmdPrintOut::cancel);
}

// Tests the edit text, so typed scales count as well as list entries. The text must be numeric
// before it is converted, and an infinite value is refused separately because it would pass v > 0.
bool frmCmdPrintOut::ScaleIsValid() const {
  const QString t = cmbScale->currentText();
  if (!vbIsNumeric(t)) return false;
  const double v = vbVal(t);
  return std::isfinite(v) && v > 0;
}

void frmCmdPrintOut::PrintMode(short& nColorMode, bool& bScaleMode, double& dScale) const {
  // Taken from the stored value, not from the buttons, so it reads -1 until the print button has
  // been accepted.
  nColorMode = nColorMode_;
  bScaleMode = optArea[0]->isChecked();
  // The fallback 1.0 keeps the result above 0 for a caller that divides by it: "50" gives 50,
  // "abc" gives 1.
  dScale = ScaleIsValid() ? vbVal(cmbScale->currentText()) : 1.0;
}

void frmCmdPrintOut::GetPrintOption(bool& bRoomPaint, bool& bRoomList) const {
  bRoomPaint = chkRoomPaint->isChecked();
  bRoomList = chkRoomList->isChecked();
}

void frmCmdPrintOut::print() {
  // A scale of 0, below 0 or beyond the numbers would print nothing sensible.
  if (!ScaleIsValid()) return;
  nColorMode_ = OptMode[1]->isChecked() ? 1 : 0;
  g_bDiaRet = true;
  hide();
  done(QDialog::Accepted);
}

void frmCmdPrintOut::cancel() {
  // Needed when the same object is shown again, since an earlier print would have left 0 or 1
  // here.
  nColorMode_ = -1;
  g_bDiaRet = false;
  hide();
  done(QDialog::Rejected);
}

void frmCmdPrintOut::reject() {
  nColorMode_ = -1;
  g_bDiaRet = false;
  QDialog::reject();
}

// The selection waits for a zero timer because a mouse click places the cursor just after the
// focus event and would undo a selection made at once. The event is passed on, so the field still
// gets its focus.
bool frmCmdPrintOut::eventFilter(QObject* watched, QEvent* event) {
  // Focus on the scale selects all of it, so a typed scale replaces it.
  if (watched == cmbScale->lineEdit() && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, cmbScale->lineEdit(), &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}

}  // namespace qdmx
