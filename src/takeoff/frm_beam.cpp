/*
 * Collects a beam's size, count, wall flag, part and finish, and hands them out through
 * GetBeamInfo once OK has accepted them. The constructor fills the part list and restores the
 * remembered inputs; choosing a part loads its "B" rows into the grid, and a click there selects
 * the whole run of rows sharing one code and keeps that finish. OK then checks the choice and the
 * boxes, saves the inputs and sets pb_Ok. Grid rows count from 1: runStarts_ holds the first row
 * of each run and nRows_ the last filled row, and both are valid only for the part loaded last.
 */
#include "takeoff/frm_beam.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/program_context.h"
#include "data/io_dialog_state.h"
#include "data/io_master.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "takeoff/frm_gather_msr.h"
#include "widgets/number_box.h"

namespace qdmx {

namespace {

// The cross-section: the ceiling line, the beam hanging from it and the two
// dimension lines whose values the boxes beside them give.
class BeamPicture : public QWidget {
 public:
  // The size is fixed because paintEvent draws at fixed coordinates: the lowest stroke ends at y =
  // 90 + 20 = 110, inside the 120, and the beam's right side is at x = 140, inside the 180.
  explicit BeamPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picBeam"));
    setFixedSize(180, 120);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    const int left = 40, right = 140, top = 20, bottom = 90;
    p.drawLine(0, top, width(), top);                 // ceiling
    p.drawRect(left, top, right - left, bottom - top);  // beam
    // Height: a vertical dimension left of the beam.
    p.drawLine(20, top, 20, bottom);
    p.drawLine(15, top, 25, top);
    p.drawLine(15, bottom, 25, bottom);
    // Width: a horizontal dimension under it.
    p.drawLine(left, bottom + 15, right, bottom + 15);
    p.drawLine(left, bottom + 10, left, bottom + 20);
    p.drawLine(right, bottom + 10, right, bottom + 20);
  }
};

// Makes one input box. Empty is allowed, so a box may hold no number at all; that is why
// cmdRet_Click and GetBeamInfo test the text and not a value. A size has one decimal and ends at
// 99999, the count is whole and ends at 32767, the largest value of the short that GetBeamInfo
// returns.
NumberBox* sizeBox(int index, QWidget* parent, bool integer) {
  auto* b = new NumberBox(QStringLiteral("imnSet_%1").arg(index), parent);
  b->setAllowEmpty(true);
  if (integer) {
    b->setRange(0, 32767);
    b->setIntegerOnly(true);
  } else {
    b->setRange(0, 99999);
    b->setDecimals(1);
  }
  b->setAlignment(Qt::AlignRight);
  b->setFixedWidth(70);
  return b;
}

}  // namespace

frmBeam::frmBeam(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmBeam"));
  setWindowTitle(QStringLiteral("梁型計測"));

  Frame1 = new QGroupBox(QStringLiteral("梁型の計測"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* picture = new BeamPicture(Frame1);
  // The index is a contract: 0 is the width and 1 the height, as in dSize of GetBeamInfo, and 2 is
  // the count. The stored form values use the same order.
  imnSet[0] = sizeBox(0, Frame1, false);
  imnSet[1] = sizeBox(1, Frame1, false);
  imnSet[2] = sizeBox(2, Frame1, true);
  lblCount = new QLabel(QStringLiteral("箇所"), Frame1);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  chkWall = new QCheckBox(QStringLiteral("壁付き"), Frame1);
  chkWall->setObjectName(QStringLiteral("chkWall"));
  auto* f1 = new QGridLayout(Frame1);
  // The height box goes left of the picture and the width box under it, next to the dimension line
  // that each one belongs to.
  f1->addWidget(imnSet[1], 0, 0, Qt::AlignVCenter);
  f1->addWidget(picture, 0, 1, 1, 2);
  f1->addWidget(imnSet[0], 1, 1, 1, 2, Qt::AlignHCenter);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(lblCount);
  countRow->addWidget(imnSet[2]);
  countRow->addSpacing(20);
  countRow->addWidget(chkWall);
  countRow->addStretch(1);
  f1->addLayout(countRow, 2, 0, 1, 3);

  lblPos = new QLabel(QStringLiteral("部位"), this);
  lblPos->setObjectName(QStringLiteral("lblPos"));
  cmbPos = new QComboBox(this);
  cmbPos->setObjectName(QStringLiteral("cmbPos"));
  cmbPos->setMinimumWidth(160);
  vaSpread1 = new GatherGrid(QStringLiteral("vaSpread1"), this);
  vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
  vaSpread1->setSelectionMode(QAbstractItemView::MultiSelection);
  vaSpread1->setMinimumSize(620, 220);
  for (int i = 0; i < 2; ++i) {
    cmdRet[i] = new QPushButton(i == 0 ? QStringLiteral("OK") : QStringLiteral("キャンセル"), this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    // A QDialog presses an auto-default button on Enter; with this off, Enter in a number box does
    // not end the dialog.
    cmdRet[i]->setAutoDefault(false);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
  }
  // activated comes from the user's choice only, so filling the list and setCurrentIndex below do
  // not load the grid.
  connect(cmbPos, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbPos_Click(i); });
  connect(vaSpread1, &SpreadGrid::clicked, this, [this](int c, int r) { vaSpread1_Click(c, r); });
  for (NumberBox* b : imnSet) b->installEventFilter(this);

  auto* partRow = new QHBoxLayout;
  partRow->addWidget(lblPos);
  partRow->addWidget(cmbPos);
  partRow->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdRet[0]);
  buttons->addWidget(cmdRet[1]);
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  upper->addWidget(Frame1);
  upper->addStretch(1);
  top->addLayout(upper);
  top->addLayout(partRow);
  top->addWidget(vaSpread1, 1);
  top->addLayout(buttons);

  // Parts: every "A" row of more than two fields, its name shown, its code kept.
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() <= 2 || f[0] != QLatin1String("A")) continue;
    // The two lists must grow together: cmbPos_Click uses the combo index as the index into
    // partCodes_.
    cmbPos->addItem(f[2]);
    partCodes_ << f[1];
  }
  // The first item added to an empty combo becomes current by itself. Index -1 undoes that, so the
  // list shows no part while cPartsCode_ is still empty.
  cmbPos->setCurrentIndex(-1);
  setUpGrid(0);
  restoreInputs();
  // Comes last because sizeHint() is worked out from the finished layout.
  setFixedSize(sizeHint());
}

void frmBeam::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool frmBeam::eventFilter(QObject* o, QEvent* e) {
  // The selection waits for the next turn of the event loop, because the mouse press that gives
  // the focus would otherwise set the cursor afterwards and drop it. With the box as context
  // object, the call is dropped if the box is gone by then. The event itself is passed on, not
  // consumed.
  if (e->type() == QEvent::FocusIn)
    if (auto* edit = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  return QDialog::eventFilter(o, e);
}

// Sizes the grid, empties columns 1 to 7 and forgets the runs of the part before. It has to run
// before rows are written, since Gather_SetFinishGridRow appends to runStarts_; nRows_ stays 0
// until cmbPos_Click has filled the rows.
void frmBeam::setUpGrid(int nRows) {
  Gather_SetFinishGridHeader(*vaSpread1, nRows, 8, 7);
  // Replaces the width of 23.5 that the shared header function gives this column.
  vaSpread1->setColWidth(4, 25);
  runStarts_.clear();
  nRows_ = 0;
}

// Reads the values in the order width, height, count, wall flag. A missing or blank value leaves
// its box as built, while text that is no number becomes 0: stored "450" and "abc" give 450 and 0.
// The wall box is ticked only by a value equal to 1.
void frmBeam::restoreInputs() {
  const QStringList v = IO_GetFormValues(QString::fromLatin1(kFormBeam), 4);
  for (int i = 0; i < 3; ++i) {
    const QString t = v.value(i).trimmed();
    if (t.isEmpty()) continue;
    imnSet[i]->setValue(vbIsNumeric(t) ? vbVal(t) : 0);
  }
  const QString t = v.value(3).trimmed();
  if (!t.isEmpty()) chkWall->setChecked(vbIsNumeric(t) && vbVal(t) == 1);
}

// Writes the four values in the order restoreInputs reads them. A box without a number passes on
// its stored value, so the positions of the later values do not shift.
void frmBeam::saveInputs() {
  const QStringList stored = IO_GetFormValues(QString::fromLatin1(kFormBeam), 4);
  QStringList values;
  for (int i = 0; i < 3; ++i) {
    const QString t = imnSet[i]->text().trimmed();
    values << (vbIsNumeric(t) ? t : stored.value(i));
  }
  values << (chkWall->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  IO_PutFormValues(QString::fromLatin1(kFormBeam), values);
}

// Can be called directly as well as by the signal, so it checks the index and moves the combo
// itself. setCurrentIndex does not emit activated, hence no second call.
void frmBeam::cmbPos_Click(int index) {
  if (index < 0 || index >= partCodes_.size()) return;
  if (cmbPos->currentIndex() != index) cmbPos->setCurrentIndex(index);
  cPartsCode_ = partCodes_[index];
  // The kept finish belongs to the part before. Emptying it makes OK refuse until a row of the new
  // part is clicked.
  cPlace_.clear();
  cMaterial_.clear();
  cStandard_.clear();
  cUnit_.clear();
  cFinishCode_.clear();
  std::vector<QStringList> rows;
  for (const QString& line : ctx().FinishMaster) {
    // Eight fields are asked for because Gather_SetFinishGridRow reads up to f[7].
    const QStringList f = IO_MasterFields(line, 8);
    if (f[0] == QLatin1String("B") && f[1].trimmed() == cPartsCode_.trimmed()) rows.push_back(f);
  }
  // The rows are collected first, since the grid needs their number before a cell can be written.
  setUpGrid(static_cast<int>(rows.size()));
  QString previous;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const int row = i + 1;
    // Row 1 starts a run whatever its code, so runStarts_ is not empty when its last entry is read
    // next.
    Gather_SetFinishGridRow(*vaSpread1, row, rows[static_cast<size_t>(i)], previous, runStarts_);
    // The list code stands on the first row of a run only.
    if (runStarts_.last() != row) vaSpread1->setText(1, row, QString());
  }
  nRows_ = static_cast<int>(rows.size());
  vaSpread1->viewport()->update();
}

// Widens a click to the whole run around it. With runs starting at 1, 4 and 6 and 8 rows filled, a
// click on row 5 gives start 4 and end 6 - 1 = 5; a click on row 7 gives 6 to 8, as the last run
// ends at nRows_. Clicks on the header or before a part is chosen only clear the selection.
void frmBeam::vaSpread1_Click(int, int row) {
  if (row <= 0 || row > nRows_ || cPartsCode_.isEmpty() || runStarts_.isEmpty()) {
    vaSpread1->clearSelection();
    return;
  }
  int start = runStarts_.first();
  int end = nRows_;
  for (int k = 0; k < runStarts_.size(); ++k) {
    if (runStarts_[k] > row) break;
    start = runStarts_[k];
    end = k + 1 < runStarts_.size() ? runStarts_[k + 1] - 1 : nRows_;
  }
  // The grid is in multi-selection mode, where a new selection adds to the old one, so the old run
  // has to be cleared first.
  vaSpread1->clearSelection();
  vaSpread1->selectRows(start, end);
  // The first row speaks for the run. Column 6 is hidden and holds the finish code without the
  // part code in front.
  cPlace_ = vaSpread1->text(2, start);
  cMaterial_ = vaSpread1->text(3, start);
  cStandard_ = vaSpread1->text(4, start);
  cUnit_ = vaSpread1->text(5, start);
  cFinishCode_ = vaSpread1->text(6, start);
}

void frmBeam::cmdRet_Click(int index) {
  if (index != 0) {
    pb_Ok = false;
    reject();
    return;
  }
  // A finish whose code is empty still passes if its row has a unit; only when both are empty does
  // it count as not chosen.
  if (cPartsCode_.isEmpty() || (cFinishCode_.isEmpty() && cUnit_.isEmpty())) {
    Beep();
    return;
  }
  // A beam is measured only from numbers the user can see in the boxes.
  for (NumberBox* b : imnSet) {
    if (!vbIsNumeric(b->text().trimmed())) {
      MsgBox(QStringLiteral("数値を入力して下さい"), vbOKOnly, QStringLiteral("Check"));
      // Taking the focus also makes the event filter select the box's text, ready to be typed
      // over.
      b->setFocus();
      return;
    }
  }
  // Saved only after all checks have passed, so a cancelled or refused dialog leaves the
  // remembered inputs alone.
  saveInputs();
  pb_Ok = true;
  accept();
}

// Reads the boxes as they stand now, not a copy made at OK. The outputs count only when it returns
// true, because dSize may already be changed when a later box turns out to hold no number. dSize
// is grown to two entries but never shortened, and the count is clamped before the cast so that it
// cannot overflow the short.
bool frmBeam::GetBeamInfo(std::vector<double>& dSize, short& nCount, QString& cPartsCode, QString& cFinishCode,
                          bool& bWall) const {
  if (!pb_Ok) return false;
  if (dSize.size() < 2) dSize.resize(2);
  for (int i = 0; i < 3; ++i) {
    const QString t = imnSet[i]->text().trimmed();
    if (!vbIsNumeric(t)) return false;
    if (i < 2) dSize[static_cast<size_t>(i)] = vbVal(t);
    else nCount = static_cast<short>(std::clamp(vbVal(t), -32768.0, 32767.0));
  }
  cPartsCode = cPartsCode_;
  cFinishCode = cFinishCode_;
  bWall = chkWall->isChecked();
  return true;
}

}  // namespace qdmx
