/*
 * Lets the user enter a comment's text with its attributes, or change an existing text and give it
 * a size factor. The constructor builds both groups of controls once and ends in set mode; setData
 * then shows one group, hides the other and stores the mode, which picks the checks of checkInput.
 * OK closes the dialog only after those checks pass, while cancel, Esc and the close box go
 * through reject. GetData reads the controls themselves, so the dialog object has to outlive that
 * call.
 */
#include "rooms/frmString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx {

namespace {

// A swatch of one palette colour (the palette holds 0x00BBGGRR).
QIcon swatch(uint32_t bgr) {
  QPixmap pm(28, 14);
  // The low byte is red: 0x000000FF fills the swatch red, 0x00FF0000 fills it blue.
  pm.fill(QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                 static_cast<int>((bgr >> 16) & 0xFF)));
  QPainter p(&pm);
  p.setPen(Qt::gray);
  // The outline covers one pixel more than the size given, hence the minus 1. The grey frame keeps
  // a colour close to the list's background visible.
  p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
  return QIcon(pm);
}

// A size the control can take: a whole number of at least 1.
bool isSize(const QString& text) {
  if (!vbIsNumeric(text)) return false;
  // Rounded before the range test, as GetData rounds too: 0.5 becomes 1 and is accepted, 0.4
  // becomes 0 and is refused.
  const double v = std::round(vbVal(text));
  return v >= 1 && v <= 32767;
}

}  // namespace

frmString::frmString(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmString"));
  setWindowTitle(QStringLiteral("文字列配置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  txtStr = new QPlainTextEdit(this);
  txtStr->setObjectName(QStringLiteral("txtStr"));
  txtStr->setTabChangesFocus(true);
  txtStr->setFixedHeight(fontMetrics().height() * 4 + 12);

  // ---- set mode ----
  fraPut = new QGroupBox(QStringLiteral("設定"), this);
  fraPut->setObjectName(QStringLiteral("fraPut"));
  auto* put = new QGridLayout(fraPut);
  cmbFont = new QComboBox(fraPut);
  cmbFont->setObjectName(QStringLiteral("cmbFont"));
  cmbFont->addItems(QFontDatabase::families());
  cmbFont->setMaxVisibleItems(20);
  put->addWidget(new QLabel(QStringLiteral("フォント"), fraPut), 0, 0);
  put->addWidget(cmbFont, 0, 1, 1, 3);
  const QString sizeNames[2] = {QStringLiteral("文字高さ"), QStringLiteral("文字巾")};
  for (int i = 0; i < 2; ++i) {
    txtSize[i] = new QLineEdit(QStringLiteral("100"), fraPut);
    txtSize[i]->setObjectName(QStringLiteral("txtSize_%1").arg(i));
    txtSize[i]->setMaxLength(10);
    put->addWidget(new QLabel(sizeNames[i], fraPut), 1, i * 2);
    put->addWidget(txtSize[i], 1, i * 2 + 1);
  }
  imcColor = new QComboBox(fraPut);
  imcColor->setObjectName(QStringLiteral("imcColor"));
  cad::CadControl* plan = ctx().CBView;
  for (int i = 0; i < 16; ++i) {
    // The list index is the palette number GetData returns, while the entry's text is one higher:
    // palette 0 reads "1". Without a plan the 16 entries are still there, with black swatches.
    const uint32_t bgr = plan ? plan->ColorPallet(i) : 0;
    imcColor->addItem(swatch(bgr), QString::number(i + 1));
  }
  imcColor->setCurrentIndex(0);
  put->addWidget(new QLabel(QStringLiteral("文字色"), fraPut), 2, 0);
  put->addWidget(imcColor, 2, 1);
  const QString checks[2] = {QStringLiteral("文字枠"), QStringLiteral("引き出し線")};
  for (int i = 0; i < 2; ++i) {
    chkSet[i] = new QCheckBox(checks[i], fraPut);
    chkSet[i]->setObjectName(QStringLiteral("chkSet_%1").arg(i));
    put->addWidget(chkSet[i], 2, 2 + i);
  }
  auto* fraPos = new QGroupBox(QStringLiteral("配置基準"), fraPut);
  fraPos->setObjectName(QStringLiteral("fraPos"));
  auto* pos = new QGridLayout(fraPos);
  // Position 7, for example, goes to row 2 - 7 / 3 = 0 and column 7 % 3 = 1, the middle of the top
  // row.
  for (int i = 0; i < 9; ++i) {
    optPos[i] = new QRadioButton(fraPos);
    optPos[i]->setObjectName(QStringLiteral("optPos_%1").arg(i));
    // 0 1 2 along the bottom, 3 4 5 in the middle, 6 7 8 along the top
    pos->addWidget(optPos[i], 2 - i / 3, i % 3, Qt::AlignCenter);
  }
  optPos[0]->setChecked(true);
  put->addWidget(fraPos, 3, 0, 1, 4);

  // ---- edit mode ----
  fraEdit = new QGroupBox(QStringLiteral("編集"), this);
  fraEdit->setObjectName(QStringLiteral("fraEdit"));
  auto* edit = new QHBoxLayout(fraEdit);
  auto* fraScale = new QGroupBox(QStringLiteral("変更後の倍率"), fraEdit);
  auto* scaleBox = new QHBoxLayout(fraScale);
  txtScale = new QLineEdit(QStringLiteral("1"), fraScale);
  txtScale->setObjectName(QStringLiteral("txtScale"));
  txtScale->setMaxLength(10);
  scaleBox->addWidget(txtScale);
  auto* fraMove = new QGroupBox(QStringLiteral("変更後に場所移動を"), fraEdit);
  auto* moveBox = new QHBoxLayout(fraMove);
  const QString moves[2] = {QStringLiteral("する"), QStringLiteral("しない")};
  for (int i = 0; i < 2; ++i) {
    optMove[i] = new QRadioButton(moves[i], fraMove);
    optMove[i]->setObjectName(QStringLiteral("optMove_%1").arg(i));
    moveBox->addWidget(optMove[i]);
  }
  optMove[0]->setChecked(true);
  edit->addWidget(fraScale);
  edit->addWidget(fraMove);

  // ---- buttons ----
  const QString rets[2] = {QStringLiteral("OK"), QStringLiteral("キャンセル")};
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (int i = 0; i < 2; ++i) {
    cmdRet[i] = new QPushButton(rets[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    // Neither button becomes the default one, so Enter in a line edit does not close the dialog.
    cmdRet[i]->setAutoDefault(false);
    buttons->addWidget(cmdRet[i]);
  }
  // bOK_ is set only once the checks pass; refused input leaves the dialog open with what was
  // typed.
  connect(cmdRet[0], &QPushButton::clicked, this, [this] {
    if (!checkInput()) return;
    bOK_ = true;
    done(QDialog::Accepted);
  });
  connect(cmdRet[1], &QPushButton::clicked, this, &frmString::reject);

  auto* box = new QVBoxLayout(this);
  box->addWidget(txtStr);
  box->addWidget(fraPut);
  box->addWidget(fraEdit);
  box->addLayout(buttons);
  // The dialog keeps to the layout's size hint, so it is resized when setData swaps the two
  // groups.
  box->setSizeConstraint(QLayout::SetFixedSize);
  setData(true, QString());
}

frmString::~frmString() = default;

void frmString::reject() {
  bOK_ = false;
  done(QDialog::Rejected);
}

// In set mode cText is not used and the text box keeps its content.
void frmString::setData(bool bSetMode, const QString& cText) {
  bSetMode_ = bSetMode;
  fraPut->setVisible(bSetMode);
  fraEdit->setVisible(!bSetMode);
  if (!bSetMode) {
    txtStr->setPlainText(cText);
    txtStr->moveCursor(QTextCursor::End);
  }
  txtStr->setFocus();
}

// An empty name leaves the selection alone. A name added here is found by findText on the next
// call, so it is not inserted twice.
void frmString::SetFont(const QString& cFontName) {
  if (cFontName.isEmpty()) return;
  int idx = cmbFont->findText(cFontName);
  if (idx < 0) {
    // The drawing's font is kept even where this screen lacks it.
    cmbFont->insertItem(0, cFontName);
    idx = 0;
  }
  cmbFont->setCurrentIndex(idx);
}

// Only the controls of the current mode are checked, one at a time, and the first failure gives
// the message.
bool frmString::checkInput() {
  if (bSetMode_) {
    if (txtStr->toPlainText().isEmpty()) {
      MsgBox(QStringLiteral("文字列を入力して下さい"));
      return false;
    }
    if (!isSize(txtSize[0]->text())) {
      MsgBox(QStringLiteral("文字高さに数値を入力して下さい"));
      return false;
    }
    if (!isSize(txtSize[1]->text())) {
      MsgBox(QStringLiteral("文字巾に数値を入力して下さい"));
      return false;
    }
    return true;
  }
  const QString scale = txtScale->text().trimmed();
  if (scale.isEmpty() || !vbIsNumeric(scale)) {
    MsgBox(QStringLiteral("倍率に数値を入力して下さい"));
    return false;
  }
  const double v = vbVal(scale);
  // Written as !(v > 0) so that NaN is refused along with 0 and negative factors; isfinite refuses
  // infinity.
  if (!(v > 0) || !std::isfinite(v)) {
    MsgBox(QStringLiteral("倍率に有効な数値を入力して下さい"));
    return false;
  }
  return true;
}

// Look at bOK first: the other members are filled after a cancel as well.
void frmString::GetData(StringFormResult& out) const {
  out.bOK = bOK_;
  // currentIndex is -1 when nothing is selected; that becomes palette 0.
  out.nColor = std::max(0, imcColor->currentIndex());
  out.nPosition = 1;  // none selected
  for (int i = 0; i < 9; ++i) {
    if (optPos[i]->isChecked()) {
      out.nPosition = i;
      break;
    }
  }
  out.nFrame = chkSet[0]->isChecked() ? 1 : 0;
  out.nLeader = chkSet[1]->isChecked() ? 1 : 0;
  // checkInput skips the sizes in edit mode, so text that is no size gives 100 here and never
  // reaches the cast.
  out.nHeight = isSize(txtSize[0]->text()) ? static_cast<int>(std::round(vbVal(txtSize[0]->text()))) : 100;
  out.nWidth = isSize(txtSize[1]->text()) ? static_cast<int>(std::round(vbVal(txtSize[1]->text()))) : 100;
  out.cText = txtStr->toPlainText();
  out.cFont = cmbFont->currentText();
  out.bMove = optMove[0]->isChecked();
  out.dScale = vbIsNumeric(txtScale->text()) ? vbVal(txtScale->text()) : 1;
}

}  // namespace qdmx
