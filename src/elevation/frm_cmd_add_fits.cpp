/*
 * Offers either a fitting from the master list or a free opening with typed sizes, and copies the
 * choice into public values on OK. The constructor keeps the master's fitting lines in rows_ and
 * shows one grid row for each, so the active row number leads back to its line for the type code,
 * which has no column. Both branches of the OK handler finish their checks before assigning any
 * answer value. As gcMark is cleared at construction, it stays empty after a cancel, even one that
 * follows a refusal, and callers can test it.
 */
#include "elevation/frm_cmd_add_fits.h"

#include <QScrollBar>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/program_context.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "platform/cp932.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "widgets/number_box.h"
#include "widgets/spread_grid.h"

namespace qdmx {

namespace {

const QString kTitle = QStringLiteral("check");

// Columns count from 1, as row and column 0 of the grid hold the headings, and kCols follows the
// last column by itself. The heading and width arrays in the constructor must keep this order.
enum Col { kColInOut = 1, kColMark, kColW, kColH, kColC, kColD, kColHaba, kCols = kColHaba };

void refuse(const QString& text) { MsgBox(text, vbOKOnly, kTitle); }

// A mark the formulas can carry as one term and the record can hold.
bool usableMark(const QString& mark) {
  // The length is measured in cp932, not in QChars, so a mark of Japanese characters can reach the
  // limit sooner than its character count suggests.
  if (mark.isEmpty() || cp932Length(mark) > FitsData::kMarkRoom) return false;
  // An operator or bracket inside a mark would split it when the formula is evaluated: "A-1" would
  // read as A minus 1.
  for (const QChar ch : mark)
    if (ch.isSpace() || QStringLiteral("+-*/()").contains(ch)) return false;
  return true;
}

}  // namespace

frmCmdAddFits::frmCmdAddFits(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCmdAddFits"));
  setWindowTitle(QStringLiteral("建具選択・開口設定"));

  const QString captions[2] = {QStringLiteral("建具配置"), QStringLiteral("開口部配置")};
  for (int i = 0; i < 2; ++i) {
    // Both buttons have the dialog as parent, which makes them exclusive without a button group.
    optSel[i] = new QRadioButton(captions[i], this);
    optSel[i]->setObjectName(QStringLiteral("optSel_%1").arg(i));
  }
  optSel[0]->setChecked(true);

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* sizes = new QGridLayout(Frame1);
  Label1 = new QLabel(QStringLiteral("横寸法"), Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("縦寸法"), Frame1);
  Label2->setObjectName(QStringLiteral("Label2"));
  for (int i = 0; i < 2; ++i) {
    imnSize[i] = new NumberBox(QStringLiteral("imnSize_%1").arg(i), Frame1);
    imnSize[i]->setRange(0, 99999);
    imnSize[i]->setIntegerOnly(true);
    // A blank box can be told apart from a typed number; the OK handler refuses blank as well as
    // 0, but only for an opening.
    imnSize[i]->setAllowEmpty(true);
    imnSize[i]->setEmpty();
    imnSize[i]->setAlignment(Qt::AlignRight);
    imnSize[i]->setFixedWidth(100);
  }
  sizes->addWidget(Label1, 0, 0);
  sizes->addWidget(imnSize[0], 0, 1);
  sizes->addWidget(new QLabel(QStringLiteral("mm"), Frame1), 0, 2);
  sizes->addWidget(Label2, 1, 0);
  sizes->addWidget(imnSize[1], 1, 1);
  sizes->addWidget(new QLabel(QStringLiteral("mm"), Frame1), 1, 2);
  sizes->setColumnStretch(3, 1);

  vaSpread = new SpreadGrid(QStringLiteral("vaSpread"), this);
  vaSpread->setMaxCols(kCols);
  const char* const heads[kCols] = {"区分", "記号", "W", "H", "C", "D", "巾木"};
  const double widths[kCols] = {6, 10, 6, 6, 6, 6, 6};
  for (int c = 1; c <= kCols; ++c) {
    vaSpread->setText(c, 0, QString::fromUtf8(heads[c - 1]));
    vaSpread->setColWidth(c, widths[c - 1]);
  }
  vaSpread->setColWidth(0, 4);
  vaSpread->setSelectionBehavior(QAbstractItemView::SelectRows);
  // OK takes the sizes and type from one active row, so one whole row is selected at a time.
  vaSpread->setSelectionMode(QAbstractItemView::SingleSelection);

  lblFitsNum = new QLabel(QStringLiteral("建具・開口の個数"), this);
  lblFitsNum->setObjectName(QStringLiteral("lblFitsNum"));
  txtFitsNum = new QLineEdit(QStringLiteral("1"), this);
  txtFitsNum->setObjectName(QStringLiteral("txtFitsNum"));
  txtFitsNum->setAlignment(Qt::AlignRight);
  txtFitsNum->setMaximumWidth(70);
  udRoom = new QWidget(this);
  udRoom->setObjectName(QStringLiteral("udRoom"));
  auto* ud = new QVBoxLayout(udRoom);
  ud->setContentsMargins(0, 0, 0, 0);
  ud->setSpacing(0);
  udRoomUp = new QToolButton(udRoom);
  udRoomUp->setObjectName(QStringLiteral("udRoom_up"));
  udRoomUp->setArrowType(Qt::UpArrow);
  udRoomDown = new QToolButton(udRoom);
  udRoomDown->setObjectName(QStringLiteral("udRoom_down"));
  udRoomDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {udRoomUp, udRoomDown}) {
    b->setFixedSize(18, 11);
    ud->addWidget(b);
  }
  // Both arrows share one handler and differ only in the sign of the step.
  connect(udRoomUp, &QToolButton::clicked, this, [this] { udRoom_Change(1); });
  connect(udRoomDown, &QToolButton::clicked, this, [this] { udRoom_Change(-1); });

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdOK, &QPushButton::clicked, this, &frmCmdAddFits::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* choice = new QHBoxLayout;
  choice->addWidget(optSel[0]);
  choice->addWidget(optSel[1]);
  choice->addStretch(1);
  auto* count = new QHBoxLayout;
  count->addWidget(lblFitsNum);
  count->addWidget(txtFitsNum);
  count->addWidget(udRoom);
  count->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addLayout(count, 1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(choice);
  top->addWidget(Frame1);
  top->addWidget(vaSpread, 1);
  top->addLayout(buttons);
  // The count is hidden unless ShowCount(true) is called. Its text stays "1" and is still read at
  // OK, so a hidden count yields 1.
  ShowCount(false);

  // One grid row for each fitting row of the master, in file order.
  for (const QString& line : IO_MasterLines())
    if (line.startsWith(u'F')) rows_ << line;
  vaSpread->setMaxRows(static_cast<int>(rows_.size()));
  // Grid row r shows rows_[r - 1]. The grid must keep this order, because masterLine uses the row
  // number to find the line again.
  for (int r = 1; r <= rows_.size(); ++r) {
    // Ten fields are requested because the highest index read below is 9, the D size.
    const QStringList f = IO_MasterFields(rows_[r - 1], 10);
    // Only the text "0" counts as 内部; anything else, a blank field included, shows as 外部.
    vaSpread->setText(kColInOut, r, f[5] == QLatin1String("0") ? QStringLiteral("内部") : QStringLiteral("外部"));
    vaSpread->setText(kColMark, r, f[1]);
    vaSpread->setText(kColW, r, f[3]);
    vaSpread->setText(kColH, r, f[4]);
    vaSpread->setText(kColC, r, f[8]);
    vaSpread->setText(kColD, r, f[9]);
    // This cell text is also data: the OK handler compares it with あり to set gnHaba, so both
    // places must use the same word.
    vaSpread->setText(kColHaba, r, f[6] == QLatin1String("1") ? QStringLiteral("あり") : QString());
  }
  vaSpread->setGridLocked(true);
  // Makes the first fitting the active row, so OK has a valid one without a click; an empty master
  // leaves nothing to activate.
  if (!rows_.isEmpty()) vaSpread->setActiveCell(kColMark, 1);
  gcMark.clear();
  gdW = gdH = 0;

  // Every column shows: the grid is as wide as its columns, its row numbers and a scroll bar.
  vaSpread->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll bar's width is reserved from its size hint whether or not it is showing, since the
  // horizontal bar is switched off and a covered column could not be scrolled into view.
  int width = vaSpread->verticalHeader()->minimumWidth() + vaSpread->verticalScrollBar()->sizeHint().width() +
              2 * vaSpread->frameWidth() + 4;
  // columnWidth is Qt's own call and counts from 0, unlike the grid's setText and setColWidth,
  // hence c - 1.
  for (int c = 1; c <= kCols; ++c) width += vaSpread->columnWidth(c - 1);
  vaSpread->setMinimumSize(width, 220);
  setFixedSize(sizeHint());
}

void frmCmdAddFits::ShowCount(bool bShow) {
  // The label, the box and the arrows switch together. The constructor fixes the window size while
  // they are hidden.
  lblFitsNum->setVisible(bShow);
  txtFitsNum->setVisible(bShow);
  udRoom->setVisible(bShow);
}

QString frmCmdAddFits::masterLine(int row) const {
  // A row outside 1..rows_.size(), such as the heading row 0, gives an empty line instead of an
  // index error.
  return row >= 1 && row <= rows_.size() ? rows_[row - 1] : QString();
}

QString frmCmdAddFits::FitsForm_GetTypeCode() const {
  // Read from the master line because the grid does not show the type code. The result is text,
  // and FitsAdd_TypeCode turns it into a number for the commands.
  return IO_MasterField(masterLine(vaSpread->activeRow()), 7).trimmed();
}

void frmCmdAddFits::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Placed in the middle of the usable screen area each time it is shown, once the base class has
  // handled the event.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool frmCmdAddFits::readCount(short& nCount) const {
  const QString t = txtFitsNum->text().trimmed();
  // Accepts whole numbers from 1 to 32767, the largest short, so the cast below cannot overflow:
  // "3" passes, while "2.5", "0" and "40000" fail. On failure nCount is left untouched.
  if (!vbIsNumeric(t)) return false;
  const double v = vbVal(t);
  if (v != std::floor(v) || v < 1 || v > 32767) return false;
  nCount = static_cast<short>(v);
  return true;
}

void frmCmdAddFits::cmdOK_Click() {
  short count = 1;
  // An opening takes its sizes from the boxes and ignores the grid. It has no C or D size and no
  // skirting flag, and its type code is the fixed text "0".
  if (optSel[1]->isChecked()) {
    if (imnSize[0]->isEmpty() || imnSize[0]->value() == 0) return refuse(QStringLiteral("横寸法を設定して下さい。"));
    if (imnSize[1]->isEmpty() || imnSize[1]->value() == 0) return refuse(QStringLiteral("縦寸法を設定して下さい。"));
    if (!readCount(count)) return refuse(QStringLiteral("個数を設定して下さい"));
    // This must equal kFitsOpenMark, as FitsChoice::isOpening compares the mark with that constant
    // to tell an opening from a fitting.
    gcMark = QStringLiteral("&OPENMARK&");
    gdW = imnSize[0]->value();
    gdH = imnSize[1]->value();
    gdC = gdD = 0;
    gnHaba = 0;
    gcType = QStringLiteral("0");
    gnFitCount = count;
    accept();
    return;
  }
  if (!readCount(count)) return refuse(QStringLiteral("個数を設定して下さい"));
  const int row = vaSpread->activeRow();
  // The row is checked first, so with an empty master the mark becomes an empty string, which
  // usableMark refuses with the same message as a bad mark.
  const QString mark = row >= 1 && row <= rows_.size() ? vaSpread->text(kColMark, row).trimmed() : QString();
  if (!usableMark(mark)) return refuse(QStringLiteral("設置する建具が正しく選択されていません。"));
  gnFitCount = count;
  gcMark = mark;
  gdW = vbVal(vaSpread->text(kColW, row));
  gdH = vbVal(vaSpread->text(kColH, row));
  // Blank C and D cells are filled with "0" in the grid itself, so the user sees the value that is
  // read back just below.
  for (int c : {kColC, kColD})
    if (vaSpread->text(c, row).isEmpty()) vaSpread->setText(c, row, QStringLiteral("0"));
  gdC = vbVal(vaSpread->text(kColC, row));
  gdD = vbVal(vaSpread->text(kColD, row));
  gnHaba = vaSpread->text(kColHaba, row) == QStringLiteral("あり") ? 1 : 0;
  gcType = FitsForm_GetTypeCode();
  accept();
}

void frmCmdAddFits::udRoom_Change(int nStep) {
  const QString t = txtFitsNum->text().trimmed();
  // Text that is no number is left as typed, so stepping never overwrites it.
  if (!vbIsNumeric(t)) return;
  const double v = vbVal(t);
  // A fraction is floored before the step: "2.5" goes up to 3 and down to 1. The upper test stops
  // the count at 32767, and the lower step never goes below 0.
  if (nStep > 0 && v < 32767) txtFitsNum->setText(QString::number(static_cast<long long>(std::floor(v)) + 1));
  if (nStep < 0 && v > 0)
    txtFitsNum->setText(QString::number(std::max<long long>(0, static_cast<long long>(std::floor(v)) - 1)));
}

}  // namespace qdmx
