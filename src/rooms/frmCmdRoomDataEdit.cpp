/*
 * Shows the record of one room, outer area or misc area for editing and hands the values back.
 * setData fills the controls and remembers the room type and the original number; the OK button
 * runs RoomEdit_CheckInput, which uses both, and closes the dialog only when it passes. GetData
 * then reads the controls, and gives nothing unless pb_bOk was set. RoomEdit_ShowDialog runs this
 * whole sequence on a RoomData, and RoomEdit_HasGather answers from the groups of the open view
 * whether the heights should be locked.
 */
#include "rooms/frmCmdRoomDataEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/frm_room_data.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx {

namespace {

const QString kCheckTitle = QStringLiteral("check");

// The first character of a master line tells its kind; setData takes finish classes from the 'D'
// rows and floors from the 'C' rows.
bool isMasterRow(const QString& line, QChar kind) { return line.startsWith(kind); }

// A byte count of 0 leaves the limit of the widget alone, as for the read-only formula boxes,
// whose text does not go back into the record.
TextBox* makeText(const QString& name, int bytes, QWidget* parent) {
  auto* t = new TextBox(name, parent);
  if (bytes > 0) t->setMaxBytes(bytes);
  t->setRefuseTabAndLineBreaks(true);
  t->setCp932Only(true);
  return t;
}

NumberBox* makeNumber(const QString& name, int decimals, QWidget* parent) {
  auto* n = new NumberBox(name, parent);
  // An empty box has to stay empty so that RoomEdit_CheckInput can tell a missing value from a 0.
  n->setAllowEmpty(true);
  n->setRange(-1e12, 1e12);
  n->setDecimals(decimals);
  return n;
}

// "A_12_B" gives "12"; a name without an underscore gives an empty string.
QString secondPart(const QString& name) {
  const QStringList parts = name.split(QLatin1Char('_'));
  return parts.size() > 1 ? parts[1] : QString();
}

}  // namespace

frmCmdRoomDataEdit::frmCmdRoomDataEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdRoomDataEdit"));
  setWindowTitle(QStringLiteral("部屋情報編集"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* grid = new QGridLayout;
  int row = 0;
  // Captures the row counter by reference, so calls have to come in the order the rows appear; the
  // formula boxes, placed without it, advance the same counter themselves.
  auto addRow = [&](const QString& label, QWidget* w, const QString& unit = QString()) {
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(w, row, 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 2);
    ++row;
  };

  cmbKubun = new QComboBox(this);
  cmbKubun->setObjectName(QStringLiteral("cmbKubun"));
  addRow(QStringLiteral("仕上区分"), cmbKubun);

  cmbStair = new QComboBox(this);
  cmbStair->setObjectName(QStringLiteral("cmbStair"));
  cmbStair->setEditable(true);
  // A floor typed by hand is used as it is and does not join the list.
  cmbStair->setInsertPolicy(QComboBox::NoInsert);
  // Replaces the combo's own line edit so that a typed floor obeys the same byte, TAB and CP932
  // limits as the other texts; the combo takes ownership of it.
  cmbStairEdit = makeText(QStringLiteral("cmbStairEdit"), RoomData::kStairRoom, cmbStair);
  cmbStair->setLineEdit(cmbStairEdit);
  addRow(QStringLiteral("階"), cmbStair);

  txtRoomNo = makeNumber(QStringLiteral("txtRoomNo"), 0, this);
  addRow(QStringLiteral("部屋NO"), txtRoomNo);
  txtRoomName = makeText(QStringLiteral("txtRoomName"), RoomData::kRoomNameRoom, this);
  addRow(QStringLiteral("部屋名称"), txtRoomName);
  txtPart = makeNumber(QStringLiteral("txtPart"), 0, this);
  addRow(QStringLiteral("個所"), txtPart);
  txtPlaceName = makeText(QStringLiteral("txtPlaceName"), RoomData::kPlaceNameRoom, this);
  addRow(QStringLiteral("場所名称"), txtPlaceName);
  txtCeilingHeight = makeNumber(QStringLiteral("txtCeilingHeight"), 2, this);
  addRow(QStringLiteral("天井高"), txtCeilingHeight, QStringLiteral("mm"));
  txtWoodHeight = makeNumber(QStringLiteral("txtWoodHeight"), 2, this);
  addRow(QStringLiteral("巾木高さ"), txtWoodHeight, QStringLiteral("mm"));

  // shown for reference only
  txtFloorArea = makeNumber(QStringLiteral("txtFloorArea"), 6, this);
  txtFloorArea->setReadOnly(true);
  addRow(QStringLiteral("床面積"), txtFloorArea, QStringLiteral("㎡"));
  txtCulFloor = makeText(QStringLiteral("txtCulFloor"), 0, this);
  txtCulFloor->setReadOnly(true);
  // Takes a row of its own across the three columns, under the value the formula belongs to.
  grid->addWidget(txtCulFloor, row++, 0, 1, 3);
  txtAllLength = makeNumber(QStringLiteral("txtAllLength"), 6, this);
  txtAllLength->setReadOnly(true);
  addRow(QStringLiteral("周長"), txtAllLength, QStringLiteral("m"));
  txtCulLength = makeText(QStringLiteral("txtCulLength"), 0, this);
  txtCulLength->setReadOnly(true);
  grid->addWidget(txtCulLength, row++, 0, 1, 3);

  auto* frame = new QGroupBox(QStringLiteral("仕掛状況"), this);
  auto* fl = new QHBoxLayout(frame);
  const QString captions[3] = {QStringLiteral("基本"), QStringLiteral("仕掛"), QStringLiteral("完了")};
  for (int i = 0; i < 3; ++i) {
    optColor[i] = new QRadioButton(captions[i], frame);
    optColor[i]->setObjectName(QStringLiteral("optColor_%1").arg(i));
    fl->addWidget(optColor[i]);
  }
  optColor[0]->setChecked(true);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // With auto-default off on both buttons, Enter in a field does not press OK or cancel.
  cmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // A refused input leaves the dialog open with the entries as they are.
    if (!RoomEdit_CheckInput()) return;
    pb_bOk = true;
    done(QDialog::Accepted);
  });
  connect(cmdCancel, &QPushButton::clicked, this, &frmCmdRoomDataEdit::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(frame);
  top->addLayout(buttons);
}

frmCmdRoomDataEdit::~frmCmdRoomDataEdit() = default;

void frmCmdRoomDataEdit::reject() {
  // Clears the flag as well as closing, so that GetData gives nothing even if an earlier showing
  // of the same dialog ended with OK.
  pb_bOk = false;
  done(QDialog::Rejected);
}

bool frmCmdRoomDataEdit::setData(double dArea, double dLeng, const QString& cAreaFormula,
                                 const QString& cLengFormula, double dCeiling, double dWood,
                                 int16_t nCount, const QString& cStair, int16_t nRoomType,
                                 int16_t nRoomNo, const QString& cFinClassName,
                                 const QString& cRoomName, bool bHasGather, const QString& cPlace,
                                 int nColor) {
  // Kept for later: the type decides which checks run and which floor code GetData returns, and
  // the number lets the duplicate check leave out the room's own.
  nRoomType_ = nRoomType;
  nRoomNo_ = nRoomNo;
  txtWoodHeight->setValue(dWood);
  txtFloorArea->setValue(dArea);
  txtAllLength->setValue(dLeng);
  txtCeilingHeight->setValue(dCeiling);
  txtCulFloor->setText(cAreaFormula);
  txtCulLength->setText(cLengFormula);
  txtPlaceName->setText(cPlace);
  txtRoomName->setText(cRoomName);
  txtRoomNo->setText(QString::number(nRoomNo));
  txtPart->setText(QString::number(nCount));

  QString cLastStair;
  Tor_GetLastStair(cLastStair);
  cmbKubun->clear();
  // The blank first entry becomes the current one, so a finish class that is not found in the list
  // shows as blank.
  cmbKubun->addItem(QString());
  cmbStair->clear();
  for (const QString& line : IO_MasterLines()) {
    if (isMasterRow(line, QLatin1Char('D')))
      cmbKubun->addItem(IO_MasterField(line, 2).trimmed());
    else if (isMasterRow(line, QLatin1Char('C')))
      cmbStair->addItem(IO_MasterField(line, 1));
  }
  // Has to follow the filling of the list, because adding the first item to an empty editable
  // combo puts that item's text in the edit.
  cmbStair->setEditText(cLastStair);

  bool ok = true;
  QString cName = cFinClassName;
  // The name passed in wins; the remembered finish class is asked only when there is none.
  if (cName.isEmpty()) Tor_GetFinClassStr(cName);
  // An empty name is an error only if a finish class is remembered; code 0 stands for no class and
  // passes.
  if (cName.isEmpty() && Tor_GetLastFinClass() != 0) {
    Com_TraceError(QStringLiteral("frmCmdRoomDataEdit setData Tor_GetFinClassStr FuncFail"));
    ok = false;
  }
  // The list entries were trimmed when added, so the name is trimmed to match them.
  const int idx = cmbKubun->findText(cName.trimmed());
  if (idx >= 0) cmbKubun->setCurrentIndex(idx);

  switch (nColor) {
    case kRoomStatusWorking: optColor[1]->setChecked(true); break;
    case kRoomStatusDone: optColor[2]->setChecked(true); break;
    // A colour that is neither of the two other status colours counts as basic.
    default: optColor[0]->setChecked(true); break;
  }

  // The display is chosen by the floor code here, but GetData and the checks go by nRoomType, so
  // the caller has to pass a matching pair: type 1 with "GG", type 2 with "ZZ", type 0 with an
  // ordinary floor.
  const bool outer = cStair == QLatin1String("GG");
  const bool misc = cStair == QLatin1String("ZZ");
  if (outer || misc) {
    cmbStairEdit->setMaxBytes(0);  // only shown: the record takes "GG" or "ZZ"
    cmbStair->setEditText(outer ? QStringLiteral("外部") : QStringLiteral("雑領域"));
    cmbStair->setEnabled(false);
    txtCeilingHeight->setEnabled(false);
    txtWoodHeight->setEnabled(false);
  } else {
    cmbStair->setEnabled(true);
    // Both heights are locked once the caller reports that the room has further groups; GetData
    // still returns the values shown.
    txtCeilingHeight->setEnabled(!bHasGather);
    txtWoodHeight->setEnabled(!bHasGather);
  }
  return ok;
}

bool frmCmdRoomDataEdit::GetData(int16_t& nFinClass, QString& cStair, int16_t& nRoomNo,
                                 QString& cRoomName, int16_t& nCount, QString& cPlace,
                                 double& dCeiling, double& dWood, int& nColor) {
  if (!pb_bOk) return false;
  // The combo holds names, so the choice is turned back into the code that the record stores.
  Tor_GetFinClassCode(cmbKubun->currentText(), nFinClass);
  // For outer and misc areas the combo shows a caption, not the floor code, so the code is
  // restored from the type instead of being read from the control.
  if (nRoomType_ == 1)
    cStair = QStringLiteral("GG");
  else if (nRoomType_ == 2)
    cStair = QStringLiteral("ZZ");
  else
    cStair = cmbStair->currentText();
  // The cast fits because OK was refused for a number outside 1 to kRoomNoMax; the count below is
  // bounded in the same way.
  nRoomNo = static_cast<int16_t>(vbVal(txtRoomNo->text()));
  cRoomName = txtRoomName->text();
  nCount = static_cast<int16_t>(vbVal(txtPart->text()));
  cPlace = txtPlaceName->text();
  dCeiling = vbVal(txtCeilingHeight->text());
  dWood = vbVal(txtWoodHeight->text());
  nColor = optColor[0]->isChecked()   ? kRoomStatusBasic
           : optColor[1]->isChecked() ? kRoomStatusWorking
                                      : kRoomStatusDone;
  return true;
}

bool frmCmdRoomDataEdit::checkText(const QString& text, int room, const QString& label) {
  return Room_CheckRecordText(text, room, label, kCheckTitle);
}

bool frmCmdRoomDataEdit::RoomEdit_CheckInput() {
  bool ok = true;
  // Reports one failure and lets the checks go on. With several failures the messages come one
  // after another, and the focus ends where the last of them put it.
  auto fail = [&](const QString& text, QWidget* focus) {
    MsgBox(text, vbOKOnly, kCheckTitle);
    if (focus) focus->setFocus();
    ok = false;
  };
  const QString no = txtRoomNo->text().trimmed();
  if (no.isEmpty())
    fail(QStringLiteral("部屋番号が入力されていません"), txtRoomNo);
  else if (!Room_IsWholeIn(no, 1, kRoomNoMax))
    fail(QStringLiteral("部屋番号には数値を入力して下さい"), txtRoomNo);
  if (txtRoomName->text().isEmpty()) fail(QStringLiteral("部屋名称が入力されていません"), txtRoomNo);
  const QString cnt = txtPart->text().trimmed();
  if (!Room_IsWholeIn(cnt, 1, kRoomCountMax))
    fail(QStringLiteral("個所には数値を入力して下さい"), txtPart);
  // Outer and misc areas have both height boxes disabled, so the heights are checked for ordinary
  // rooms alone.
  if (nRoomType_ == 0) {
    const QString ceil = txtCeilingHeight->text().trimmed();
    if (ceil.isEmpty())
      fail(QStringLiteral("天井高が入力されていません"), txtCeilingHeight);
    else if (!vbIsNumeric(ceil))
      fail(QStringLiteral("天井高には数値を入力して下さい"), txtCeilingHeight);
    const QString wood = txtWoodHeight->text().trimmed();
    // Unlike the ceiling height, a blank or non-numeric skirting height is not refused but
    // silently becomes 0.
    if (wood.isEmpty() || !vbIsNumeric(wood)) txtWoodHeight->setValue(0);
  }
  // one number range for rooms, outer and misc areas; the room's own number is kept
  if (Room_IsWholeIn(no, 1, kRoomNoMax) && int(vbVal(no)) != nRoomNo_ && ctx().CBView) {
    // Reached only for a valid number that differs from the one given to setData. Changing 12 to
    // 15 looks for another 15; with 12 kept, the search would find the room itself.
    cad::CadControl& view = *ctx().CBView;
    view.ClearElementMask();
    view.SetElementMask(1, 1, 16);
    view.SetElementMask(2, 1, Com_GetLayerNo(view, QStringLiteral("Room")));
    const cad::ElementList list = view.MaskedElements();
    // The mask is state of the shared view, so it is cleared again as soon as the list has been
    // taken.
    view.ClearElementMask();
    for (int i = 0; i < list.Count(); ++i) {
      RoomData d;
      // Masked elements without a readable room record are passed over.
      if (IO_GetRoomData(view, list.ElmNo(i), d) && d.nRoomNo == int(vbVal(no))) {
        fail(QStringLiteral("部屋番号が重複しています"), txtRoomNo);
        // One match is enough; going on would repeat the message for each further one.
        break;
      }
    }
  }
  // The floor text of outer and misc areas is a caption that does not reach the record, so its
  // length does not matter.
  if (nRoomType_ == 0 && !checkText(cmbStair->currentText(), RoomData::kStairRoom, QStringLiteral("階")))
    ok = false;
  if (!checkText(txtRoomName->text(), RoomData::kRoomNameRoom, QStringLiteral("部屋名称"))) ok = false;
  if (!checkText(txtPlaceName->text(), RoomData::kPlaceNameRoom, QStringLiteral("場所名称"))) ok = false;
  // The area box is read-only, so an empty one cannot be corrected here and the input is refused
  // outright.
  if (txtFloorArea->text().trimmed().isEmpty()) {
    fail(QStringLiteral("床面積が入力されていません"), txtFloorArea);
    return false;
  }
  return ok;
}

bool RoomEdit_HasGather(const QString& cGroupName) {
  cad::CadControl* view = ctx().CBView;
  if (!view) return false;
  // Groups of one room share the second part of their names: for "A_12" a group "B_12" counts as a
  // match, "B_13" does not.
  const QString key = secondPart(cGroupName);
  view->ClearElementMask();
  view->SetElementMask(1, 1, 16);
  const cad::ElementList groups = view->MaskedElements();
  view->ClearElementMask();
  for (int i = 0; i < groups.Count(); ++i) {
    const QString name = view->GetGroupData(groups.ElmNo(i));
    // The room's own group would match itself, and an unnamed group has no part to compare.
    if (name.isEmpty() || name == cGroupName) continue;
    if (secondPart(name).compare(key, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool RoomEdit_ShowDialog(RoomData& data, bool bHasGather) {
  // Has to come before setData and the name lookup below, since both read the remembered values.
  Tor_SetLastRoomData(data.nRoomNo, data.nFinishClassCode, data.cStair, data.dWoodsHeight);
  QString cName;
  Tor_GetFinClassStr(cName);
  frmCmdRoomDataEdit dlg;
  dlg.setData(data.dFloorArea, data.dRoomLength, data.cFormulaArea, data.cFormulaLength,
              data.dCeilingHeight, data.dWoodsHeight, data.nPartCount, data.cStair, data.nRoomType,
              data.nRoomNo, cName, data.cRoomName, bHasGather, data.cPlaceName, kRoomStatusBasic);
  ShowModal(&dlg);
  // Receives the status only because GetData needs somewhere to put it; the dialog opens with the
  // basic status and the choice is dropped here.
  int nColor = 0;
  // The fields are passed by reference and GetData returns before touching them unless OK was
  // pressed, so a cancel leaves the record as it was.
  return dlg.GetData(data.nFinishClassCode, data.cStair, data.nRoomNo, data.cRoomName,
                     data.nPartCount, data.cPlaceName, data.dCeilingHeight, data.dWoodsHeight, nColor);
}

}  // namespace qdmx
