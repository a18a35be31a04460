/*
 * Shows a measured quantity with its formula and finish, and returns the user's next step. setData
 * finds the quantity class first, then fills the room, the formula and the finish rows. Each
 * change of the formula runs recompute, which writes either the formatted value or "err" into the
 * value box, and store reads that text to decide whether a storing button may close the dialog.
 * The caller takes the answer from pb_nEventID and the texts from valueText and formulaText.
 */
#include "takeoff/frm_cmd_gather_3.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/io_master.h"
#include "data/io_records.h"
#include "platform/cp932.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "core/calc_formula.h"
#include "core/com_precision.h"
#include "core/program_context.h"
#include "takeoff/gather_master.h"
#include "widgets/number_box.h"
#include "widgets/spread_grid.h"
#include "widgets/text_box.h"

namespace qdmx {

// The title bar has no close button, so the dialog is left by its buttons or by Esc, which rejects
// in a QDialog without going through the cancel button. pb_nEventID starts out as kCancel.
frmCmdGather_3::frmCmdGather_3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmCmdGather_3"));
  setWindowTitle(QStringLiteral("計測結果確認"));

  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* fl = new QGridLayout(frame);
  lblStair = new QLabel(QStringLiteral("階"), frame);
  lblStair->setObjectName(QStringLiteral("lblStair"));
  imtStair = new TextBox(QStringLiteral("imtStair"), frame);
  imtStair->setReadOnly(true);
  lblNo = new QLabel(QStringLiteral("部屋NO"), frame);
  lblNo->setObjectName(QStringLiteral("lblNo"));
  imnRoomNo = new NumberBox(QStringLiteral("imnRoomNo"), frame);
  imnRoomNo->setIntegerOnly(true);
  imnRoomNo->setReadOnly(true);
  lblName = new QLabel(QStringLiteral("部屋名称"), frame);
  lblName->setObjectName(QStringLiteral("lblName"));
  imtRoomName = new TextBox(QStringLiteral("imtRoomName"), frame);
  imtRoomName->setReadOnly(true);
  fl->addWidget(lblStair, 0, 0);
  fl->addWidget(imtStair, 0, 1);
  fl->addWidget(lblNo, 0, 2);
  fl->addWidget(imnRoomNo, 0, 3);
  fl->addWidget(lblName, 0, 4);
  fl->addWidget(imtRoomName, 0, 5);

  lblPotion = new QLabel(QStringLiteral("仕上"), this);
  lblPotion->setObjectName(QStringLiteral("lblPotion"));
  lblPotion->setAutoFillBackground(true);
  lblPotion->setStyleSheet(QStringLiteral("color: white; background-color: #006400;"));

  vaSpread = new SpreadGrid(QStringLiteral("vaSpread"), this);
  vaSpread->setMaxCols(6);
  vaSpread->setMaxRows(0);

  auto* label4 = new QLabel(QStringLiteral("計測結果"), this);
  label4->setObjectName(QStringLiteral("Label4"));
  txtCulValue = new TextBox(QStringLiteral("txtCulValue"), this);
  // The value is the formula's: it is never typed.
  txtCulValue->setReadOnly(true);
  auto* label5 = new QLabel(QStringLiteral("計算式"), this);
  label5->setObjectName(QStringLiteral("Label5"));
  txtCulFormula = new TextBox(QStringLiteral("txtCulFormula"), this);
  txtCulFormula->setRefuseTabAndLineBreaks(true);
  // textChanged, unlike textEdited, also fires on setText, so setData gets the value computed just
  // by putting in a different formula.
  connect(txtCulFormula, &QLineEdit::textChanged, this, [this] { recompute(); });

  cmdContinues = new QPushButton(QStringLiteral("連続拾い"), this);
  cmdContinues->setObjectName(QStringLiteral("cmdContinues"));
  cmdContinues->setToolTip(QStringLiteral("同じ仕上を続けて計測"));
  cmdNext = new QPushButton(QStringLiteral("次の仕上"), this);
  cmdNext->setObjectName(QStringLiteral("cmdNext"));
  cmdNext->setToolTip(QStringLiteral("別の部位や異なる仕上を計測"));
  cmdEnd = new QPushButton(QStringLiteral("終了"), this);
  cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Enter in the formula field must not press a button, since each of them ends the dialog with a
  // different answer.
  for (QPushButton* b : {cmdContinues, cmdNext, cmdEnd, cmdCancel}) b->setAutoDefault(false);
  connect(cmdEnd, &QPushButton::clicked, this, [this] { store(kEnd); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { store(kNext); });
  connect(cmdContinues, &QPushButton::clicked, this, [this] { store(kContinue); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    pb_nEventID = kCancel;
    done(QDialog::Rejected);
  });

  auto* values = new QGridLayout;
  values->addWidget(label4, 0, 0);
  values->addWidget(txtCulValue, 0, 1);
  values->addWidget(label5, 1, 0);
  values->addWidget(txtCulFormula, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdContinues, cmdNext, cmdEnd, cmdCancel}) buttons->addWidget(b);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addWidget(lblPotion);
  top->addWidget(vaSpread);
  top->addLayout(values);
  top->addLayout(buttons);
  resize(640, 360);
}

void frmCmdGather_3::setData(const QString& cPotionCode, const QString& cFinishCode,
                             const QString& cStair, int nRoomNumber, const QString& cRoomName,
                             double dVale, const QString& cFormula) {
  GatherData codes;
  codes.cPartsCode = cPotionCode;
  codes.cFinishCode = cFinishCode;
  QString f;
  double v = 0;
  int n = 0;
  // Only the returned class is used here; f, v and n merely receive the other outputs. This has to
  // come before the formula is set, because recompute reads bCount_.
  nQtyClass_ = Gather_GetQtyText(codes, f, v, n);
  bCount_ = nQtyClass_ == kQtyCount;

  imtStair->setText(cStair);
  imnRoomNo->setValue(nRoomNumber);
  imtRoomName->setText(cRoomName);
  // This text does not last: both branches below lead to recompute, which replaces it with the
  // formula's own value.
  txtCulValue->setText(vbStr(dVale));
  // Setting the same text again must still recompute the value.
  if (txtCulFormula->text() == cFormula) recompute();
  else txtCulFormula->setText(cFormula);

  // The finish's master rows; the list code only on the first of a run.
  vaSpread->setMaxCols(6);
  // An earlier call left five columns, so the sixth is brought back first. Old list codes must go
  // because the loop below writes that column only where the code changes, and a leftover would
  // show on the other rows.
  vaSpread->clearRange(1, 1, 6, vaSpread->maxRows());
  const QString heads[5] = {QStringLiteral("ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所"), QStringLiteral("材料"),
                            QStringLiteral("規格"), QStringLiteral("単位")};
  // Columns 3 and 4 share the free width in the ratio of these numbers: 24.25 / (24.25 + 23) gives
  // column 3 about 0.513 of it.
  const double widths[5] = {12, 5.125, 24.25, 23, 4};
  int rows = 0;
  QString previous;
  QStringList block;
  for (const QString& line : ctx().FinishMaster) {
    const QStringList c = IO_MasterFields(line, 8);
    if (c[0] != QLatin1String("B")) continue;
    // The part code is trimmed on the master's side only, so cPotionCode has to arrive without
    // blanks; the finish code must match exactly.
    if (c[1].trimmed() != cPotionCode || c[2] != cFinishCode) continue;
    block << line;
  }
  // The lines were gathered first because the number of rows must be set before their cells are
  // written.
  vaSpread->setMaxRows(static_cast<int>(block.size()));
  for (const QString& line : block) {
    const QStringList c = IO_MasterFields(line, 8);
    ++rows;
    // The filter lets through one part and one finish, so code is the same on each row here and
    // appears on row 1 only. Part "01" with finish "002" gives "01002".
    const QString code = c[1].trimmed() + c[2];
    if (code != previous) vaSpread->setText(1, rows, code);
    previous = code;
    // Fields 3 to 6 of the master line go to columns 2 to 5, under the headings from 場所 to 単位.
    for (int k = 0; k < 4; ++k) vaSpread->setText(2 + k, rows, c[3 + k]);
    vaSpread->setText(6, rows, c[2]);
  }
  // Cuts the table back to the five headed columns, so the finish code written to column 6 is not
  // shown.
  vaSpread->setMaxCols(5);
  for (int k = 0; k < 5; ++k) {
    vaSpread->setText(k + 1, 0, heads[k]);
    vaSpread->setColWidth(k + 1, widths[k]);
  }
  vaSpread->setColWidth(0, 0);
  // 材料 and 規格 take what the other columns leave, so all five show.
  vaSpread->setFillColumns(3, 4, widths[2] / (widths[2] + widths[3]), 8);
  vaSpread->setGridLocked(true);
  vaSpread->setSelectionMode(QAbstractItemView::NoSelection);

  lblName->setText(QStringLiteral("部屋名称"));
  lblNo->setText(QStringLiteral("部屋NO"));
  lblStair->show();
  imtStair->show();
}

QString frmCmdGather_3::valueText() const { return txtCulValue->text(); }
QString frmCmdGather_3::formulaText() const { return txtCulFormula->text(); }

// Evaluates the formula and reports failure through the value box alone: "err" is not numeric,
// which is what makes store refuse. Counts are limited as well, so a count of 32766 is shown but
// 32767 gives "err", while an area or length of 32767 passes. The area precision is used for each
// class.
void frmCmdGather_3::recompute() {
  double v = 0;
  const bool ok = Calc_GetCalcValue(ctx().CBView, txtCulFormula->text(), 0, kCalcArea, v);
  // A count is kept in 16 bits and is never negative.
  const bool fits = !bCount_ || (v >= 0 && v < 32767);
  txtCulValue->setText(ok && fits ? Com_FormatByPrecision(v, VMP_SYSTEM_DEC_AREA_CALC)
                                  : QStringLiteral("err"));
}

// Shared by the three storing buttons, which differ only in the answer. A refusal shows a message
// and leaves the dialog open with pb_nEventID unchanged.
void frmCmdGather_3::store(short answer) {
  const QString value = txtCulValue->text();
  if (value.isEmpty() || !vbIsNumeric(value)) {
    MsgBox(QStringLiteral("計算式を再設定して下さい"), vbOKOnly, QStringLiteral("Chkeck"));
    return;
  }
  // The length limits apply to area and length formulas; a count skips them.
  if (!bCount_) {
    const QString formula = txtCulFormula->text();
    const int room = nQtyClass_ == kQtyLength ? GatherData::kLengFormulaRoom : GatherData::kAreaFormulaRoom;
    // Two limits hold together, one in characters and one in CP932 bytes, where a full-width
    // character takes two. A formula of 600 full-width characters is within the 1024 characters
    // but needs 1200 bytes. The byte room depends on whether the quantity is a length or an area.
    if (formula.size() > kFormulaMaxChars || cp932Length(formula) > room) {
      MsgBox(QStringLiteral("計算式の文字数が上限を超えています。\n\n   現在の文字数 %1\n   上限の文字数 %2")
                 .arg(formula.size())
                 .arg(kFormulaMaxChars),
             vbOKOnly, QStringLiteral("Check"));
      return;
    }
  }
  // Set before done(), since the caller reads it as soon as the modal call returns.
  pb_nEventID = answer;
  done(QDialog::Accepted);
}

}  // namespace qdmx
