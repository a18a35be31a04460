/*
 * Lets the user pick a part and a finish for measuring a room or area, and works out the measuring
 * mode that follows. setData fills the room fields and the part list; choosing a part runs
 * setSpData, which shows the height or depth controls it needs and loads its finish rows, and a
 * click selects a whole run of them. OK derives the mode from the chosen run and sets bOK_,
 * without which GetData returns false. The two grid functions at the top split rows into runs of
 * equal codes and also serve the beam dialog.
 */
#include "takeoff/frm_gather_msr.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx {

// Writes one finish row and finds where runs begin. Call it for rows 1, 2, 3 and so on, with the
// same previous and starts throughout and at least eight fields in f. Codes X, X, Y on rows 1 to 3
// give starts 1 and 3, and a line is drawn under row 2 to part the runs.
void Gather_SetFinishGridRow(SpreadGrid& grid, int row, const QStringList& f, QString& previous,
                             QList<int>& starts) {
  const QString code = f[1] + f[2];
  grid.setText(1, row, code);
  for (int k = 0; k < 4; ++k) grid.setText(2 + k, row, f[3 + k]);
  // Columns 6 and 7 are hidden stores: the finish code alone, and the field the measuring mode is
  // derived from. The click and OK handlers read them back from the grid.
  grid.setText(6, row, f[2]);
  grid.setText(7, row, f[7]);
  // The test for row 1 matters when the first code is empty: it would equal the empty previous, no
  // run would start, and starts would stay without an entry for row 1.
  if (row == 1 || code != previous) {
    starts << row;
    if (row > 1)
      for (int c = 1; c <= 5; ++c) grid.setBorderBottom(c, row - 1, true);
  }
  previous = code;
}

// Prepares the grid for a new set of rows; it must run before Gather_SetFinishGridRow. clearCols
// says how many columns lose their text: the beam dialog clears 7, this one 6.
void Gather_SetFinishGridHeader(SpreadGrid& grid, int nRows, double codeWidth, int clearCols) {
  grid.clearSelection();
  grid.setMaxCols(7);
  grid.setMaxRows(nRows);
  grid.clearRange(1, 1, clearCols, nRows);
  // Clearing text does not take off the lines between runs, and a line from the part before would
  // cut through a run of the new one.
  for (int row = 1; row <= nRows; ++row)
    for (int c = 1; c <= 5; ++c) grid.setBorderBottom(c, row, false);
  const QString heads[5] = {QStringLiteral("ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所"), QStringLiteral("材料"),
                            QStringLiteral("規格"), QStringLiteral("単位")};
  // The widths of columns 3 and 4 fix the share used in shareColumns: 25 / (25 + 23.5) = 0.51546.
  const double widths[5] = {codeWidth, 5, 25, 23.5, 5};
  for (int c = 0; c < 5; ++c) {
    grid.setText(c + 1, 0, heads[c]);
    grid.setColWidth(c + 1, widths[c]);
  }
  grid.setColWidth(0, 0);
  grid.setColHidden(6, true);
  grid.setColHidden(7, true);
  grid.setGridLocked(true);
}

namespace {
constexpr int kSysMode = 1704;  // 0 plan drawing, 1 elevation drawing
// The grid keeps this many rows whatever the part; nRows_ tells how many are filled, and setSpData
// stops reading at this limit.
constexpr int kGridRows = 1000;
// Integer division, giving 296 pixels.
constexpr int kMinHeightPx = 4440 / 15;

// Makes a number box. Whole numbers cover the range of a 16-bit integer; the others start at 0 and
// have two decimals.
NumberBox* numberBox(const char* name, QWidget* parent, bool integer) {
  auto* b = new NumberBox(QString::fromLatin1(name), parent);
  b->setRange(integer ? -32768 : 0, integer ? 32767 : 99999999);
  if (integer) b->setIntegerOnly(true);
  else b->setDecimals(2);
  return b;
}
}  // namespace

// Acts as a mouse click on the cell and ignores the text. The active cell is set before the
// signal, because cmdRet_Click later compares activeRow() with the selection. Row or column 0, the
// headers, and cells beyond the grid give false.
bool GatherGrid::scriptSetCell(int row, int col, const QString& /*text*/) {
  if (row < 1 || col < 1 || row > maxRows() || col > maxCols()) return false;
  setFocus(Qt::MouseFocusReason);
  setActiveCell(col, row);
  emit clicked(col, row);
  return true;
}

frmGatherMsr::frmGatherMsr(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmGatherMsr"));
  setWindowTitle(QStringLiteral("仕上拾い"));
  setMinimumHeight(kMinHeightPx);

  Frame1 = new QGroupBox(QStringLiteral("部屋情報"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* f1 = new QGridLayout(Frame1);
  lblStair = new QLabel(QStringLiteral("階"), Frame1);
  lblStair->setObjectName(QStringLiteral("lblStair"));
  imtStair = new TextBox(QStringLiteral("imtStair"), Frame1);
  // The room's texts are limited in bytes, by the room of their RoomData fields, so fewer
  // full-width characters fit than half-width ones.
  imtStair->setMaxBytes(RoomData::kStairRoom);
  imtStair->setRefuseTabAndLineBreaks(true);
  imtStair->setCp932Only(true);
  lblNum = new QLabel(QStringLiteral("部屋№"), Frame1);
  lblNum->setObjectName(QStringLiteral("lblNum"));
  imnRoomNo = numberBox("imnRoomNo", Frame1, true);
  imnRoomNo->setReadOnly(true);
  lblName = new QLabel(QStringLiteral("部屋名称"), Frame1);
  lblName->setObjectName(QStringLiteral("lblName"));
  imtRoom = new TextBox(QStringLiteral("imtRoom"), Frame1);
  imtRoom->setMaxBytes(RoomData::kRoomNameRoom);
  imtRoom->setRefuseTabAndLineBreaks(true);
  imtRoom->setCp932Only(true);
  imnCeiling = numberBox("imnCeiling", Frame1, false);
  imnWood = numberBox("imnWood", Frame1, false);
  imnCount = numberBox("imnCount", Frame1, true);
  imnCount->setReadOnly(true);
  int r = 0;
  f1->addWidget(lblStair, r, 0);
  f1->addWidget(imtStair, r, 1);
  f1->addWidget(lblNum, r, 2);
  f1->addWidget(imnRoomNo, r, 3);
  f1->addWidget(lblName, ++r, 0);
  f1->addWidget(imtRoom, r, 1, 1, 3);
  f1->addWidget(new QLabel(QStringLiteral("階高"), Frame1), ++r, 0);
  f1->addWidget(imnCeiling, r, 1);
  f1->addWidget(new QLabel(QStringLiteral("巾木高さ"), Frame1), r, 2);
  f1->addWidget(imnWood, r, 3);
  f1->addWidget(new QLabel(QStringLiteral("個所"), Frame1), ++r, 0);
  f1->addWidget(imnCount, r, 1);

  Frame2 = new QGroupBox(QStringLiteral("計測方法"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* f2 = new QHBoxLayout(Frame2);
  const QString refs[2] = {QStringLiteral("参照計測"), QStringLiteral("範囲計測")};
  for (int i = 0; i < 2; ++i) {
    optRef[i] = new QRadioButton(refs[i], Frame2);
    optRef[i]->setObjectName(QStringLiteral("optRef_%1").arg(i));
    f2->addWidget(optRef[i]);
  }
  optRef[0]->setChecked(true);

  lblGather = new QLabel(QStringLiteral("部　位"), this);
  lblGather->setObjectName(QStringLiteral("lblGather"));
  cmbGather = new QComboBox(this);
  cmbGather->setObjectName(QStringLiteral("cmbGather"));
  // activated comes only from the user, so refilling the list in initSpread does not start
  // cmbGather_Click.
  connect(cmbGather, &QComboBox::activated, this, [this](int i) { cmbGather_Click(i); });

  lblDepth = new QLabel(QStringLiteral("奥行き"), this);
  lblDepth->setObjectName(QStringLiteral("lblDepth"));
  imnDepth = numberBox("imnDepth", this, false);
  lblDpmm = new QLabel(QStringLiteral("㎜"), this);
  lblDpmm->setObjectName(QStringLiteral("lblDpmm"));

  fraWallHeigh = new QGroupBox(QStringLiteral("壁高"), this);
  fraWallHeigh->setObjectName(QStringLiteral("fraWallHeigh"));
  auto* fw = new QHBoxLayout(fraWallHeigh);
  const QString walls[3] = {QStringLiteral("壁高 - 巾木高さ"), QStringLiteral("壁高"), QStringLiteral("任意")};
  for (int i = 0; i < 3; ++i) {
    optWallHeigh[i] = new QRadioButton(walls[i], fraWallHeigh);
    optWallHeigh[i]->setObjectName(QStringLiteral("optWallHeigh_%1").arg(i));
    fw->addWidget(optWallHeigh[i]);
    connect(optWallHeigh[i], &QRadioButton::clicked, this, [this, i] { optWallHeigh_Click(i); });
  }
  lblWallHeigh = new QLabel(QStringLiteral("壁高"), this);
  lblWallHeigh->setObjectName(QStringLiteral("lblWallHeigh"));
  imnWallHeigh = numberBox("imnWallHeigh", this, false);
  lblWhmm = new QLabel(QStringLiteral("㎜"), this);
  lblWhmm->setObjectName(QStringLiteral("lblWhmm"));
  lblFormula = new QLabel(this);
  lblFormula->setObjectName(QStringLiteral("lblFormula"));

  Frame3 = new QGroupBox(this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  Label7 = new QLabel(QStringLiteral("仕上表"), Frame3);
  Label7->setObjectName(QStringLiteral("Label7"));
  spGather = new GatherGrid(QStringLiteral("spGather"), Frame3);
  spGather->setSelectionBehavior(QAbstractItemView::SelectRows);
  spGather->setSelectionMode(QAbstractItemView::MultiSelection);
  connect(spGather, &SpreadGrid::clicked, this, [this](int c, int row) { spGather_Click(c, row); });
  auto* f3 = new QVBoxLayout(Frame3);
  f3->addWidget(Label7);
  f3->addWidget(spGather, 1);

  const QString rets[2] = {QStringLiteral("OK"), QStringLiteral("キャンセル")};
  for (int i = 0; i < 2; ++i) {
    cmdRet[i] = new QPushButton(rets[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    cmdRet[i]->setAutoDefault(false);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
  }

  auto* partRow = new QHBoxLayout;
  partRow->addWidget(lblGather);
  partRow->addWidget(cmbGather, 1);
  partRow->addWidget(lblDepth);
  partRow->addWidget(imnDepth);
  partRow->addWidget(lblDpmm);
  auto* wallRow = new QHBoxLayout;
  wallRow->addWidget(fraWallHeigh);
  wallRow->addWidget(lblWallHeigh);
  wallRow->addWidget(imnWallHeigh);
  wallRow->addWidget(lblWhmm);
  wallRow->addWidget(lblFormula);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdRet[0]);
  buttons->addWidget(cmdRet[1]);
  auto* head = new QHBoxLayout;
  head->addWidget(Frame1, 1);
  head->addWidget(Frame2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(head);
  top->addLayout(partRow);
  top->addLayout(wallRow);
  top->addWidget(Frame3, 1);
  top->addLayout(buttons);
  resize(760, 520);

  // Both groups stay hidden until setSpData finds that the chosen part needs them.
  showWallControls(false);
  showDepthControls(false);
}

void frmGatherMsr::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  shareColumns();
}

// Columns 1, 2 and 5 keep their widths; 材料 and 規格 share the rest of the
// grid's width, as it grows with the dialog.
void frmGatherMsr::shareColumns() { spGather->setFillColumns(3, 4, 0.51546, 8); }

void frmGatherMsr::showWallControls(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(fraWallHeigh), static_cast<QWidget*>(lblWallHeigh),
                     static_cast<QWidget*>(imnWallHeigh), static_cast<QWidget*>(lblWhmm),
                     static_cast<QWidget*>(lblFormula)})
    w->setVisible(on);
}

void frmGatherMsr::showDepthControls(bool on) {
  lblDepth->setVisible(on);
  imnDepth->setVisible(on);
  lblDpmm->setVisible(on);
}

// Without a view the drawing counts as a plan.
bool frmGatherMsr::planDrawing() const {
  return ctx().CBView == nullptr || ctx().CBView->GetUserAreaInt(kSysMode) == 0;
}

short frmGatherMsr::partCategory() const { return Gather_GetPartCategory(cPartsCode_); }

// Fills the dialog before it is shown. The order matters: nUseMode_ is read by initSpread when it
// builds the part list, nAreaCode_ and nDrawingMode_ by setSpData, and the ceiling and skirting
// heights by optWallHeigh_Click at the end. On false the dialog is only partly filled.
bool frmGatherMsr::setData(const QString& cStair, int nRoomNo, const QString& cName, int nCount,
                           double dCeiling, double dWood, short nDrawingMode, short nAreaCode,
                           short nUseMode) {
  nUseMode_ = nUseMode;
  if (!initSpread(true)) {
    Com_TraceError(QStringLiteral("frmGatherMsr Form_load InitSp FuncFail"));
    hide();
    return false;
  }
  imtStair->setText(cStair);
  imnRoomNo->setValue(nRoomNo);
  imtRoom->setText(cName);
  // A count of 0 is shown as 1.
  imnCount->setValue(nCount == 0 ? 1 : nCount);
  imnCeiling->setValue(dCeiling);
  imnWood->setValue(dWood);
  nAreaCode_ = nAreaCode;
  // -1 means that the caller leaves the mode to Gather_GetElvMode.
  nDrawingMode_ = nDrawingMode == -1 ? Gather_GetElvMode() : nDrawingMode;
  // Area code 2 has no part to choose, so its finishes are loaded at once. The other areas wait
  // for cmbGather_Click.
  if (nAreaCode_ == 2 && !setSpData()) {
    Com_TraceError(QStringLiteral("frmGatherMsr SetData SetSpData FuncFail"));
    return false;
  }
  optWallHeigh[0]->setChecked(true);
  // setChecked does not emit clicked, so the handler is called by hand to fill in the wall height
  // and its formula.
  optWallHeigh_Click(0);
  return true;
}

// Empties the grid, and with bClearCombo builds the part list anew. setSpData passes false, as it
// runs in answer to a choice in that list and must not lose it.
bool frmGatherMsr::initSpread(bool bClearCombo) {
  if (bClearCombo) {
    cmbGather->clear();
    partCodes_.clear();
  }
  Gather_SetFinishGridHeader(*spGather, kGridRows, 12, 6);
  shareColumns();
  nRows_ = 0;
  if (bClearCombo) {
    for (const QString& line : ctx().FinishMaster) {
      const QStringList f = line.split(QLatin1Char('\t'));
      if (f.size() < 3 || f[0] != QLatin1String("A")) continue;
      if (nUseMode_ == 1) {
        // Only wall parts on an elevation: once per "E" row of the code.
        for (const QString& other : ctx().FinishMaster) {
          const QStringList e = IO_MasterFields(other, 2);
          if (e[0] == QLatin1String("E") && e[1] == f[1]) {
            // Each name added here needs its code in partCodes_ at the same position, for the
            // combo index serves both.
            cmbGather->addItem(f[2]);
            partCodes_ << f[1];
          }
        }
      } else {
        cmbGather->addItem(f[2]);
        partCodes_ << f[1];
      }
    }
    // An empty combo selects its first item as it is filled; -1 takes that back so that the user
    // has to choose.
    cmbGather->setCurrentIndex(-1);
  }
  return true;
}

// Does by hand what a choice in the list does, so it also moves the combo when called directly. An
// index outside the list changes nothing.
bool frmGatherMsr::cmbGather_Click(int index) {
  if (index < 0 || index >= partCodes_.size()) return false;
  if (cmbGather->currentIndex() != index) cmbGather->setCurrentIndex(index);
  if (!setSpData()) {
    Com_TraceError(QStringLiteral("frmGatherMsr cmbGather_Click SetSpData FuncFail"));
    return false;
  }
  return true;
}

// Loads the finishes of the current part and sets labels and controls to match the area and the
// part. It drops the earlier finish, so after it OK does nothing until a row is clicked.
bool frmGatherMsr::setSpData() {
  const bool misc = nAreaCode_ == 2;
  if (misc) {
    // With an empty part code the loop below takes the "B" rows whose part field is blank, which
    // are the finishes of this kind of area.
    cPartsCode_.clear();
    cmbGather->hide();
    lblGather->hide();
    lblName->setText(QStringLiteral("雑領域名称"));
    lblNum->setText(QStringLiteral("№"));
    lblStair->hide();
    imtStair->hide();
  } else {
    const int i = cmbGather->currentIndex();
    cPartsCode_ = (i >= 0 && i < partCodes_.size()) ? partCodes_[i] : QString();
    cmbGather->show();
    lblGather->show();
    lblName->setText(nAreaCode_ == 0 ? QStringLiteral("部屋名称") : QStringLiteral("外部名称"));
    lblNum->setText(nAreaCode_ == 0 ? QStringLiteral("部屋№") : QStringLiteral("№"));
    lblStair->setVisible(nAreaCode_ == 0);
    imtStair->setVisible(nAreaCode_ == 0);
    // Hidden first, because the loop over the category rows only ever shows them; those of the
    // part before would otherwise remain.
    showWallControls(false);
    showDepthControls(false);
  }
  cFinishCode_.clear();
  nSelectBlock_ = 0;

  // The category rows of the part decide which height the part needs.
  const bool plan = planDrawing();
  bool matched = false;
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = IO_MasterFields(line, 2);
    // "A" and "B" rows are the parts and finishes themselves. Any other row with this part's code
    // is a category row and counts as a match, even if it shows no control.
    if (f[0] == QLatin1String("A") || f[0] == QLatin1String("B")) continue;
    if (f[1] != cPartsCode_) continue;
    matched = true;
    // An "E" part needs a wall height on a plan, where the height cannot be drawn. An "I" or "J"
    // part needs a depth on an elevation, and so does a part without a category row, which the
    // test after the loop handles.
    if (f[0] == QLatin1String("E") && plan) showWallControls(true);
    if ((f[0] == QLatin1String("I") || f[0] == QLatin1String("J")) && !plan) showDepthControls(true);
  }
  if (!matched && !plan) showDepthControls(true);

  // Emptied before the rows are written, since Gather_SetFinishGridRow only appends.
  blockStarts_.clear();
  if (!initSpread(false)) {
    Com_TraceError(QStringLiteral("frmGatherMsr SetSpData spInit FuncFail"));
    return false;
  }
  int row = 0;
  QString previous;
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = IO_MasterFields(line, 8);
    if (f[0] != QLatin1String("B") || f[1].trimmed() != cPartsCode_) continue;
    if (row >= kGridRows) break;
    ++row;
    // The first finish gives a provisional mode, with 2 when its field is empty; cmdRet_Click
    // works it out again for the run really chosen. roundHalfEven takes a half to the even number,
    // so 2.5 gives 2 and 3.5 gives 4.
    if (row == 1) {
      if (!f[7].isEmpty()) Gather_GetMsrMode(static_cast<int>(roundHalfEven(vbVal(f[7]))),
                                             nDrawingMode_ == 1 ? 1 : 0, nMode_, bDepth_);
      else nMode_ = 2;
    }
    Gather_SetFinishGridRow(*spGather, row, f, previous, blockStarts_);
  }
  nRows_ = row;
  spGather->viewport()->update();
  return true;
}

// Selects the run around the clicked row. With starts 1 and 4 and 6 filled rows, a click on row 2
// selects 1 to 3 and a click on row 5 selects 4 to 6. Rows past nRows_ are blank and only clear
// the selection, as does a click before a part is chosen, except in area code 2, which has none.
void frmGatherMsr::spGather_Click(int /*col*/, int row) {
  if (row <= 0 || row > nRows_ || (nAreaCode_ != 2 && cPartsCode_.isEmpty()) || blockStarts_.isEmpty()) {
    spGather->clearSelection();
    return;
  }
  int start = blockStarts_.first();
  int end = nRows_;
  for (int k = 0; k < blockStarts_.size(); ++k) {
    if (blockStarts_[k] > row) break;
    start = blockStarts_[k];
    end = k + 1 < blockStarts_.size() ? blockStarts_[k + 1] - 1 : nRows_;
  }
  // In multi-selection mode the run chosen before would stay marked next to the new one.
  spGather->clearSelection();
  spGather->selectRows(start, end);
  // Remembers the run by its first row, where cmdRet_Click reads the codes again; 0 means that
  // nothing is chosen.
  nSelectBlock_ = start;
  cFinishCode_ = spGather->text(6, start);

  GatherData codes;
  codes.cPartsCode = cPartsCode_;
  codes.cFinishCode = cFinishCode_;
  QString f;
  double v = 0;
  int n = 0;
  const short qty = Gather_GetQtyText(codes, f, v, n);
  // In a use mode other than 0 only area finishes can be taken. The choice made just above is
  // undone in full, so OK has nothing to accept.
  if (nUseMode_ != 0) {
    if (qty == kQtyLength || qty == kQtyCount) {
      MsgBox(QStringLiteral("長さ・個所拾いは立面展開図では操作できません。"), vbOKOnly);
      Com_SetFocusView();
      spGather->clearSelection();
      nSelectBlock_ = 0;
      cFinishCode_.clear();
    }
    return;
  }
  // A count finish greys out both measuring methods. The checked one stays checked, so GetData
  // still reports it.
  const bool refs = qty != kQtyCount;
  optRef[0]->setEnabled(refs);
  optRef[1]->setEnabled(refs);
}

// Derives the wall height from the two room heights: with 2700 and 100, index 0 gives 2600 and the
// other two give 2700. For index 2 that is just a starting value the user can type over. The label
// shows the numbers the value was made from.
void frmGatherMsr::optWallHeigh_Click(int index) {
  const double ceiling = imnCeiling->value();
  const double wood = imnWood->value();
  if (index == 0) {
    imnWallHeigh->setValue(ceiling - wood);
    lblFormula->setText(QStringLiteral("(") + vbStr(ceiling) + QStringLiteral("-") + vbStr(wood) +
                        QStringLiteral(")"));
  } else {
    imnWallHeigh->setValue(ceiling);
    lblFormula->setText(QStringLiteral("(") + vbStr(ceiling) + QStringLiteral(")"));
  }
}

void frmGatherMsr::cmdRet_Click(int index) {
  if (index == 1) {
    bOK_ = false;
    done(QDialog::Rejected);
    return;
  }
  // The active row must lie in the selected run; after a refused or cleared click OK does nothing
  // at all.
  const int row = spGather->activeRow();
  if (nSelectBlock_ <= 0 || !spGather->selectedRows().contains(row)) return;
  auto refuse = [] { Com_TraceError(QStringLiteral("frmGatherMsr cmdRet_Click GetSetting FuncFail")); };
  // In this grid each row of a run carries its list code, so an empty cell means a row without
  // part and finish codes.
  if (spGather->text(1, row).isEmpty()) {
    MsgBox(QStringLiteral("仕上げを選択してください"), vbOKOnly);
    refuse();
    return;
  }
  // A wall height of 0 is refused only where GetData will use it on a plan, for category 5.
  if (planDrawing() && partCategory() == 5 && imnWallHeigh->value() == 0) {
    MsgBox(QStringLiteral("壁高さを入力してください"), vbOKOnly);
    refuse();
    return;
  }
  // The finish and its kind come from the run's first row, not from the row the cursor is on.
  cFinishCode_ = spGather->text(6, nSelectBlock_);
  const int kind = static_cast<int>(roundHalfEven(vbVal(spGather->text(7, nSelectBlock_))));
  // Reset first because the coarse variant has no depth output, and setSpData may have left a true
  // here from the first finish.
  bDepth_ = false;
  if (nAreaCode_ == 2) Gather_GetMsrModeCoarse(kind, nMode_);
  else Gather_GetMsrMode(kind, nDrawingMode_ == 1 ? 1 : 0, nMode_, bDepth_);
  bOK_ = true;
  done(QDialog::Accepted);
}

// Hands out the accepted inputs, and false with the outputs untouched if OK was not pressed.
// dWallHeigh and dWallWidth are written only for part categories 5 and 4, so the caller has to
// give them values beforehand.
bool frmGatherMsr::GetData(QString& cStair, QString& cName, double& dCeiling, double& dWood, short& nRef,
                           short& nMode, double& dWallHeigh, double& dWallWidth, double& dDepth,
                           QString& cPartsCode, QString& cFinishCode, bool& bDepth) const {
  if (!bOK_) return false;
  cStair = imtStair->text();
  cName = imtRoom->text();
  dCeiling = imnCeiling->value();
  dWood = imnWood->value();
  // 1 stands for 参照計測 and 2 for 範囲計測.
  nRef = optRef[0]->isChecked() ? 1 : 2;
  nMode = nMode_;
  const short category = partCategory();
  if (category == 5) {
    // The height from the box becomes dWallWidth, and dWallHeigh is what remains up to the
    // ceiling: 2700 and 2600 give 100. A ceiling below 1 counts as 3000 in this step only, so 0
    // and 2600 give 400 while dCeiling is still returned as 0.
    dWallWidth = imnWallHeigh->value();
    dWallHeigh = (dCeiling < 1 ? 3000.0 : dCeiling) - dWallWidth;
  } else if (category == 4) {
    // Here the default does reach the caller: with a skirting height of 0, both dWood and
    // dWallWidth come back as 100.
    if (dWood == 0) dWood = 100;
    dWallWidth = dWood;
    dWallHeigh = 0;
  }
  dDepth = imnDepth->value();
  cPartsCode = cPartsCode_;
  cFinishCode = cFinishCode_;
  bDepth = bDepth_;
  return true;
}

}  // namespace qdmx
