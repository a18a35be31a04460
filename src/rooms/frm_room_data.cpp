/*
 * Runs the definition dialog for inner rooms, outer areas and misc areas, and remembers the last
 * room's values as defaults for the next one. Tor_ShowRoomDataForm derives the kind from the group
 * name, lets setData fill the controls, shows the dialog and collects the entries through GetData.
 * A button other than cancel closes the dialog only when RoomData_CheckInput accepts the input.
 * The LastRoom part of the program context is shared by the Tor_ functions: it feeds the proposed
 * number, floor, finish class and skirting height. The finish classes and floors come from the
 * master lines, rows "D" and "C".
 */
#include "rooms/frm_room_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/commands/room_definition.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx {

namespace {

// The zero and empty defaults stand until a first room is stored; Tor_GetRoomNumber then proposes
// 1 for a plan without rooms.
struct LastRoom {
  int16_t nRoomNo = 0;
  QString cStair;
  int16_t nFinClass = 0;
  double dWood = 0;
};
// The last confirmed room's values, offered for the next one; kept by the program context.
LastRoom& last() { return ctx().part<LastRoom>(); }

const QString kCheckTitle = QStringLiteral("Check");

// Room_CheckRecordText refuses these characters; the tab is also what separates the fields of a
// master line.
bool hasLineControls(const QString& s) {
  return s.contains(QLatin1Char('\t')) || s.contains(QLatin1Char('\r')) ||
         s.contains(QLatin1Char('\n'));
}

// Trimmed field i of a master line.
QString field(const QString& line, int i) { return IO_MasterField(line, i).trimmed(); }

// The first tab field names the kind of row. A line without any tab has one field and is no row of
// any kind.
bool isMasterRow(const QString& line, QChar kind) {
  const QStringList f = line.split(QLatin1Char('\t'));
  return f.size() >= 2 && f[0].trimmed() == QString(kind);
}

// The limit counts bytes, not characters. Callers pass the room of the record member the text ends
// up in, the same limit that RoomData_CheckInput tests again.
TextBox* makeText(const QString& name, int bytes, QWidget* parent) {
  auto* t = new TextBox(name, parent);
  t->setMaxBytes(bytes);
  t->setRefuseTabAndLineBreaks(true);
  t->setCp932Only(true);
  return t;
}

// An empty box is allowed so that RoomData_CheckInput can tell a missing entry from a zero and
// give its own message.
NumberBox* makeNumber(const QString& name, double lo, double hi, int decimals, QWidget* parent) {
  auto* n = new NumberBox(name, parent);
  n->setAllowEmpty(true);
  n->setRange(lo, hi);
  n->setDecimals(decimals);
  return n;
}

}  // namespace

// ---- fields ----------------------------------------------------------------------

RoomFormFields RoomFormFields::fromRecord(const RoomData& d) {
  RoomFormFields f;
  f.nFinClass = d.nFinishClassCode;
  f.cStair = d.cStair;
  f.nRoomNo = d.nRoomNo;
  f.cRoomName = d.cRoomName;
  f.nCount = d.nPartCount;
  f.cPlace = d.cPlaceName;
  f.dCeiling = d.dCeilingHeight;
  f.dWood = d.dWoodsHeight;
  f.dArea = d.dFloorArea;
  f.dLeng = d.dRoomLength;
  f.cAreaFormula = d.cFormulaArea;
  f.cLengFormula = d.cFormulaLength;
  return f;
}

// Writes only the members the form knows; everything else in d stays as it was. A member added to
// the form has to be added here and in fromRecord.
void RoomFormFields::toRecord(RoomData& d) const {
  d.nFinishClassCode = nFinClass;
  d.cStair = cStair;
  d.nRoomNo = nRoomNo;
  d.cRoomName = cRoomName;
  d.nPartCount = nCount;
  d.cPlaceName = cPlace;
  d.dCeilingHeight = dCeiling;
  d.dWoodsHeight = dWood;
  d.dFloorArea = dArea;
  d.dRoomLength = dLeng;
  d.cFormulaArea = cAreaFormula;
  d.cFormulaLength = cLengFormula;
}

// ---- the dialog --------------------------------------------------------------------

frmRoomData::frmRoomData(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRoomData"));
  setWindowTitle(QStringLiteral("内部部屋定義"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* grid = new QGridLayout;
  int row = 0;
  // row is captured by reference, so each call moves on one line; the formula fields below advance
  // the same counter themselves.
  auto addRow = [&](QLabel* label, QWidget* w, const QString& unit = QString()) {
    grid->addWidget(label, row, 0);
    grid->addWidget(w, row, 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 2);
    ++row;
  };

  cmbFinClass = new QComboBox(this);
  cmbFinClass->setObjectName(QStringLiteral("cmbFinClass"));
  addRow(new QLabel(QStringLiteral("仕上区分"), this), cmbFinClass);

  cmbStair = new QComboBox(this);
  cmbStair->setObjectName(QStringLiteral("cmbStair"));
  cmbStair->setEditable(true);
  // Typed text is used as it stands but never becomes an entry of the list.
  cmbStair->setInsertPolicy(QComboBox::NoInsert);
  cmbStairEdit = makeText(QStringLiteral("cmbStairEdit"), RoomData::kStairRoom, cmbStair);
  // The combo box gets a line edit of its own kind so that the byte limit and character rules also
  // hold for a typed floor.
  cmbStair->setLineEdit(cmbStairEdit);
  addRow(new QLabel(QStringLiteral("階"), this), cmbStair);

  imnRoomNo = makeNumber(QStringLiteral("imnRoomNo"), 1, kRoomNoMax, 0, this);
  lblNumber = new QLabel(QStringLiteral("部屋番号"), this);
  lblNumber->setObjectName(QStringLiteral("lblNumber"));
  addRow(lblNumber, imnRoomNo);

  cmbRoomName = makeText(QStringLiteral("cmbRoomName"), RoomData::kRoomNameRoom, this);
  lblName = new QLabel(QStringLiteral("部屋名称"), this);
  lblName->setObjectName(QStringLiteral("lblName"));
  addRow(lblName, cmbRoomName);

  imnCount = makeNumber(QStringLiteral("imnCount"), 1, kRoomCountMax, 0, this);
  addRow(new QLabel(QStringLiteral("個所"), this), imnCount);

  imtPlace = makeText(QStringLiteral("imtPlace"), RoomData::kPlaceNameRoom, this);
  addRow(new QLabel(QStringLiteral("場所名称"), this), imtPlace);

  imnCeiling = makeNumber(QStringLiteral("imnCeiling"), 0, 1e7, 2, this);
  addRow(new QLabel(QStringLiteral("天井高"), this), imnCeiling, QStringLiteral("㎜"));
  imnWood = makeNumber(QStringLiteral("imnWood"), 0, 1e7, 2, this);
  addRow(new QLabel(QStringLiteral("巾木高さ"), this), imnWood, QStringLiteral("㎜"));

  // The range reaches below zero so that a negative area gets as far as the handler below, which
  // turns it positive.
  imnArea = makeNumber(QStringLiteral("imnArea"), -1e12, 1e12, 6, this);
  addRow(new QLabel(QStringLiteral("床面積"), this), imnArea, QStringLiteral("㎡"));
  imtAreaFormula = makeText(QStringLiteral("imtAreaFormula"), RoomData::kFormulaAreaRoom, this);
  grid->addWidget(imtAreaFormula, row++, 0, 1, 3);

  imnLeng = makeNumber(QStringLiteral("imnLeng"), -1e12, 1e12, 6, this);
  addRow(new QLabel(QStringLiteral("周長"), this), imnLeng, QStringLiteral("ｍ"));
  imtLengFormula = makeText(QStringLiteral("imtLengFormula"), RoomData::kFormulaLengthRoom, this);
  grid->addWidget(imtLengFormula, row++, 0, 1, 3);

  // A negative area is taken as its size.
  connect(imnArea, &QLineEdit::textChanged, this, [this] {
    // Setting the value raises textChanged again, but the second pass finds a positive value and
    // stops: -12.5 becomes 12.5 after one round.
    if (!imnArea->isEmpty() && imnArea->value() < 0) imnArea->setValue(std::fabs(imnArea->value()));
  });

  chkPlusMinus = new QCheckBox(QStringLiteral("部屋増減"), this);
  chkPlusMinus->setObjectName(QStringLiteral("chkPlusMinus"));
  auto* frame = new QGroupBox(QStringLiteral("方法"), this);
  auto* fl = new QHBoxLayout(frame);
  const QString pmCaption[2] = {QStringLiteral("加算"), QStringLiteral("減算")};
  for (int i = 0; i < 2; ++i) {
    optPlusMinus[i] = new QRadioButton(pmCaption[i], frame);
    optPlusMinus[i]->setObjectName(QStringLiteral("optPlusMinus_%1").arg(i));
    fl->addWidget(optPlusMinus[i]);
  }
  optPlusMinus[0]->setChecked(true);

  const QString captions[5] = {QStringLiteral("加算・減算"), QStringLiteral("仕上拾い"),
                               QStringLiteral("OK"), QStringLiteral("キャンセル"),
                               QStringLiteral("値の修正")};
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    cmdRet[i] = new QPushButton(captions[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    cmdRet[i]->setAutoDefault(false);
    buttons->addWidget(cmdRet[i]);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { onRet(i); });
  }
  // The caption of the first button follows the choice for the user's sake only; onRet reads the
  // radio buttons, not the caption.
  for (int i = 0; i < 2; ++i)
    connect(optPlusMinus[i], &QRadioButton::clicked, this,
            [this, i] { cmdRet[0]->setText(i == 0 ? QStringLiteral("加算") : QStringLiteral("減算")); });
  connect(chkPlusMinus, &QCheckBox::toggled, this, &frmRoomData::onPlusMinusToggled);
  // toggled is not raised for the initial unchecked state, so the first enabling is done by hand.
  onPlusMinusToggled(false);

  auto* pm = new QHBoxLayout;
  pm->addWidget(chkPlusMinus);
  pm->addWidget(frame);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(pm);
  top->addLayout(buttons);
}

frmRoomData::~frmRoomData() = default;

void frmRoomData::onPlusMinusToggled(bool on) {
  cmdRet[0]->setEnabled(on);
  optPlusMinus[0]->setEnabled(on);
  optPlusMinus[1]->setEnabled(on);
}

// Esc and the close box come here; nRet_ has to be set because GetData goes by it and not by the
// dialog's own result.
void frmRoomData::reject() {
  nRet_ = kRoomFormCancel;
  done(kRoomFormCancel);
}

// Turns the button into a result code. Cancel leaves at once without any check; for the others a
// failed check returns early, the dialog stays open and nRet_ keeps its old value.
void frmRoomData::onRet(int index) {
  short ret = kRoomFormCancel;
  switch (index) {
    case 0:
      ret = optPlusMinus[0]->isChecked() ? kRoomFormAdd : kRoomFormSubtract;
      break;
    case 1:
      // without a take-off engine the button does nothing
      if (!Tor_RoomGatherAvailable()) return;
      ret = kRoomFormGather;
      break;
    case 2:
      ret = kRoomFormOK;
      break;
    case 3:
      nRet_ = kRoomFormCancel;
      done(kRoomFormCancel);
      return;
    default:
      ret = kRoomFormValueEdit;
      break;
  }
  if (!RoomData_CheckInput()) return;
  nRet_ = ret;
  done(ret);
}

// Fills the dialog in two passes: first the defaults for a new area, then, if f already carries a
// room name, the values of f over them. The lists are filled in between, because the finish class
// can only be selected once its entries exist.
bool frmRoomData::setData(VertViewIf* Form, const RoomFormFields& f, short nKind) {
  nKind_ = nKind;
  double dWood = 0;
  double dCeiling = f.dCeiling;
  // Only inner rooms take a ceiling and skirting height as default; the other kinds start with 0
  // for both.
  if (nKind == kRoomInner) {
    Tor_GetLastWoods(dWood);
  } else {
    dCeiling = 0;
  }
  imnWood->setValue(dWood);
  imnArea->setValue(f.dArea);
  imnLeng->setValue(f.dLeng);
  imtAreaFormula->setText(f.cAreaFormula);
  imtLengFormula->setText(f.cLengFormula);
  imnCeiling->setValue(dCeiling);

  int16_t nNo = 1;
  // A failure is only traced and the number stays at 1, so the dialog still opens and the user can
  // type another.
  if (!Tor_GetRoomNumber(Form, nNo))
    Com_TraceError(QStringLiteral("frmRoomData setData Tor_GetRoomNumber FuncFail"));
  imnRoomNo->setValue(nNo);
  imnCount->setValue(1);

  if (nKind == kRoomInner) {
    QString cStair;
    Tor_GetLastStair(cStair);
    cmbStair->setEditText(cStair);
  } else {
    const bool outer = nKind == kRoomOuter;
    setWindowTitle(outer ? QStringLiteral("外部領域定義") : QStringLiteral("雑領域定義"));
    lblName->setText(outer ? QStringLiteral("外部名称") : QStringLiteral("雑名称"));
    lblNumber->setText(outer ? QStringLiteral("外部番号") : QStringLiteral("雑番号"));
    // only shown: the record takes "GG" or "ZZ"
    cmbStairEdit->setMaxBytes(0);
    cmbStair->setEditText(outer ? QStringLiteral("外部") : QStringLiteral("雑領域"));
    cmbStair->setEnabled(false);
  }

  // finish classes and floors of the master
  cmbFinClass->clear();
  // The empty first entry stands for no finish class and is what shows when the remembered code
  // has no row in the master.
  cmbFinClass->addItem(QString());
  // Clearing an editable combo box also empties its edit text, and the first item added takes its
  // place. The text is therefore saved here and put back after the loop.
  const QString stairText = cmbStair->currentText();
  cmbStair->clear();
  for (const QString& line : IO_MasterLines()) {
    if (isMasterRow(line, QLatin1Char('D')))
      cmbFinClass->addItem(field(line, 2));
    else if (isMasterRow(line, QLatin1Char('C')))
      cmbStair->addItem(IO_MasterField(line, 1));
  }
  cmbStair->setEditText(stairText);

  // Goes from the remembered code to the name and from the name to the list entry. The entries
  // were added trimmed, so the name is trimmed before the search. The selection stays as it is
  // when either step finds nothing.
  auto selectFinClass = [this] {
    QString cName;
    bool found = false;
    for (const QString& line : IO_MasterLines()) {
      if (!isMasterRow(line, QLatin1Char('D'))) continue;
      const QString code = field(line, 1);
      if (!code.isEmpty() && vbIsNumeric(code) && int(vbVal(code)) == last().nFinClass) {
        cName = IO_MasterField(line, 2);
        found = true;
        break;
      }
    }
    if (!found) return;
    const int idx = cmbFinClass->findText(cName.trimmed());
    if (idx >= 0) cmbFinClass->setCurrentIndex(idx);
  };
  selectFinClass();

  if (!f.cRoomName.isEmpty()) {
    // shown again after a follow-up: the record is the default now
    cmbRoomName->setText(f.cRoomName);
    // Stored before selectFinClass runs again, since that reads the class from last(). This
    // happens on showing, so the defaults change even if the dialog is then cancelled.
    Tor_SetLastRoomData(f.nRoomNo, f.nFinClass, f.cStair, f.dWood);
    selectFinClass();
    if (nKind == kRoomInner) cmbStair->setEditText(f.cStair);
    imnRoomNo->setValue(f.nRoomNo);
    imnCount->setValue(f.nCount);
    imtPlace->setText(f.cPlace);
    imnCeiling->setValue(f.dCeiling);
    imnWood->setValue(f.dWood);
  }
  return true;
}

// With limits 1 and 9999, "12" passes while "0", "12.5" and "10000" fail.
bool Room_IsWholeIn(const QString& text, double lo, double hi) {
  if (!vbIsNumeric(text)) return false;
  const double v = vbVal(text);
  return v >= lo && v <= hi && v == std::floor(v);
}

// Characters are checked before the length, because the length is counted in CP932 bytes and means
// something only for text that can be encoded. A kanji takes two bytes, so 居間 needs a room of 4.
bool Room_CheckRecordText(const QString& text, int room, const QString& label, const QString& title) {
  if (hasLineControls(text) || !isCp932Encodable(text)) {
    MsgBox(label + QStringLiteral("に使用できない文字が含まれています"), vbOKOnly, title);
    return false;
  }
  if (cp932Length(text) > room) {
    MsgBox(QStringLiteral("%1は%2バイト以内で入力して下さい").arg(label).arg(room), vbOKOnly, title);
    return false;
  }
  return true;
}

bool frmRoomData::checkText(const QString& text, int room, const QString& label) {
  return Room_CheckRecordText(text, room, label, kCheckTitle);
}

// Checks from top to bottom and stops at the first failure with one message. Number, name,
// ceiling, area and perimeter must be filled in, whereas count and skirting height are corrected
// without a message. The wording of several messages depends on the kind of area.
bool frmRoomData::RoomData_CheckInput() {
  const bool inner = nKind_ == kRoomInner;
  auto fail = [](const QString& text) {
    MsgBox(text, vbOKOnly, kCheckTitle);
    return false;
  };
  const QString no = imnRoomNo->text().trimmed();
  if (no.isEmpty())
    return fail(inner ? QStringLiteral("部屋番号が入力されていません") : QStringLiteral("番号が入力されていません"));
  if (!vbIsNumeric(no))
    return fail(inner ? QStringLiteral("部屋番号には数値を入力して下さい")
                      : QStringLiteral("番号には数値を入力して下さい"));
  if (!Room_IsWholeIn(no, 1, kRoomNoMax))
    return fail(inner ? QStringLiteral("部屋番号には1から9999までの整数を入力して下さい")
                      : QStringLiteral("番号には1から9999までの整数を入力して下さい"));
  if (cmbRoomName->text().isEmpty())
    return fail(inner ? QStringLiteral("部屋名称が入力されていません")
                      : nKind_ == kRoomOuter ? QStringLiteral("外部名称が入力されていません")
                                             : QStringLiteral("雑領域名称が入力されていません"));
  const QString cnt = imnCount->text().trimmed();
  // An empty, non-numeric or out-of-range count is replaced in the box itself, so GetData later
  // reads the 1.
  if (cnt.isEmpty() || !vbIsNumeric(cnt) || vbVal(cnt) < 1 || vbVal(cnt) > kRoomCountMax)
    imnCount->setText(QStringLiteral("1"));
  const QString ceil = imnCeiling->text().trimmed();
  if (ceil.isEmpty()) return fail(QStringLiteral("天井高さが入力されていません"));
  if (!vbIsNumeric(ceil)) return fail(QStringLiteral("天井高さには数値を入力して下さい"));
  const QString wood = imnWood->text().trimmed();
  if (wood.isEmpty() || !vbIsNumeric(wood)) imnWood->setText(QStringLiteral("0.0"));
  const QString area = imnArea->text().trimmed();
  if (area.isEmpty())
    return fail(inner ? QStringLiteral("床面積が入力されていません") : QStringLiteral("面積が入力されていません"));
  if (!vbIsNumeric(area))
    return fail(inner ? QStringLiteral("床面積には数値を入力して下さい")
                      : QStringLiteral("面積には数値を入力して下さい"));
  const QString leng = imnLeng->text().trimmed();
  if (leng.isEmpty())
    return fail(inner ? QStringLiteral("部屋周長が入力されていません") : QStringLiteral("周長が入力されていません"));
  if (!vbIsNumeric(leng))
    return fail(inner ? QStringLiteral("部屋周長には数値を入力して下さい")
                      : QStringLiteral("周長には数値を入力して下さい"));
  // what the record and the host's files can hold
  if (inner && !checkText(cmbStair->currentText(), RoomData::kStairRoom, QStringLiteral("階")))
    return false;
  // The label on screen is used, so the message names the field as setData captioned it for this
  // kind.
  if (!checkText(cmbRoomName->text(), RoomData::kRoomNameRoom, lblName->text())) return false;
  if (!checkText(imtPlace->text(), RoomData::kPlaceNameRoom, QStringLiteral("場所名称"))) return false;
  if (!checkText(imtAreaFormula->text(), RoomData::kFormulaAreaRoom, QStringLiteral("面積計算式")))
    return false;
  if (!checkText(imtLengFormula->text(), RoomData::kFormulaLengthRoom, QStringLiteral("周長計算式")))
    return false;
  return true;
}

// After a cancel f is left untouched. Otherwise the entries replace those in f and become the
// defaults for the next room, so call it once the dialog has closed.
short frmRoomData::GetData(RoomFormFields& f) {
  if (nRet_ == kRoomFormCancel) return nRet_;
  Tor_GetFinClassCode(cmbFinClass->currentText(), f.nFinClass);
  // Outer and misc areas have no floor; the fixed marks go into the floor member instead of the
  // caption shown in the disabled box.
  if (nKind_ == kRoomOuter)
    f.cStair = QStringLiteral("GG");
  else if (nKind_ == kRoomMisc)
    f.cStair = QStringLiteral("ZZ");
  else
    f.cStair = cmbStair->currentText();
  // The clamp keeps the value within what the cast to 16 bits can hold, whatever the text gives.
  f.nRoomNo = static_cast<int16_t>(std::clamp<double>(vbVal(imnRoomNo->text()), 1, kRoomNoMax));
  f.nCount = static_cast<int16_t>(std::clamp<double>(vbVal(imnCount->text()), 1, kRoomCountMax));
  f.dCeiling = vbVal(imnCeiling->text());
  f.dWood = vbVal(imnWood->text());
  f.dArea = vbVal(imnArea->text());
  f.dLeng = vbVal(imnLeng->text());
  f.cRoomName = cmbRoomName->text();
  f.cPlace = imtPlace->text();
  f.cAreaFormula = imtAreaFormula->text();
  f.cLengFormula = imtLengFormula->text();
  Tor_SetLastRoomData(f.nRoomNo, f.nFinClass, f.cStair, f.dWood);
  return nRet_;
}

// ---- module functions --------------------------------------------------------------

short Tor_ShowRoomDataForm(VertViewIf* Form, const QString& cGroupName, RoomFormFields& fields) {
  short nKind = kRoomMisc;
  if (cGroupName.startsWith(QStringLiteral("_R"))) {
    nKind = kRoomInner;
    if (ctx().CBView) fields.dCeiling = ctx().CBView->GetUserAreaDouble(VMP_SYSTEM_ROOMHEIGHT);
  } else if (cGroupName.startsWith(QStringLiteral("_O"))) {
    nKind = kRoomOuter;
  }
  frmRoomData dlg;
  dlg.setData(Form, fields, nKind);
  ShowModal(&dlg);
  return dlg.GetData(fields);
}

// Gives the mean of the corner points, not the centre of gravity of the surface. The result is 0,
// 0 when no point is left to average.
bool Tor_RoomNameCoord(const std::vector<double>& dX, const std::vector<double>& dY, int nCount,
                       double& dOutX, double& dOutY) {
  // The last of the nCount points is left out: in a closed outline it repeats the first and would
  // count that corner twice. For (0,0) (4,0) (4,2) (0,2) (0,0), n is 4 and the result is 2, 1. The
  // vector sizes cap n as well, so a large nCount cannot read past the end.
  const int n = std::min<int>({nCount - 1, int(dX.size()), int(dY.size())});
  double sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    sx += dX[i];
    sy += dY[i];
  }
  dOutX = n > 0 ? sx / n : 0;
  dOutY = n > 0 ? sy / n : 0;
  return true;
}

void Tor_SetLastRoomData(int16_t nRoomNo, int16_t nFinClass, const QString& cStair, double dWood) {
  last().nRoomNo = nRoomNo;
  last().nFinClass = nFinClass;
  // "GG" and "ZZ" mark areas without a floor, so an empty text is kept and they are never offered
  // as the floor of an inner room.
  last().cStair = (cStair == QLatin1String("GG") || cStair == QLatin1String("ZZ")) ? QString() : cStair;
  last().dWood = dWood;
}
void Tor_GetLastStair(QString& cStair) { cStair = last().cStair; }
void Tor_GetLastWoods(double& dWood) { dWood = last().dWood; }
int16_t Tor_GetLastRoomNo() { return last().nRoomNo; }
int16_t Tor_GetLastFinClass() { return last().nFinClass; }

// Proposes one more than the highest number found in the plan or remembered from the last room. On
// a failed read it returns false and leaves nRoomNo as the caller set it.
bool Tor_GetRoomNumber(VertViewIf* Form, int16_t& nRoomNo) {
  (void)Form;
  cad::CadControl* view = ctx().CBView;
  int nMax = 0;
  bool ok = true;
  if (view) {
    // The mask is state of the view: it is cleared first so that no earlier condition narrows the
    // search, and cleared again once the list is fetched so that later searches are not limited to
    // the room layer.
    view->ClearElementMask();
    view->SetElementMask(1, 1, 16);
    view->SetElementMask(2, 1, Com_GetLayerNo(*view, QStringLiteral("Room")));
    const cad::ElementList list = view->MaskedElements();
    view->ClearElementMask();
    for (int i = 0; i < list.Count(); ++i) {
      int16_t no = 0;
      if (!IO_GetRoomNumber(*view, list.ElmNo(i), no)) {
        Com_TraceError(QStringLiteral("Tor_GetRoomNumber IO_GetRoomData FuncFail"));
        ok = false;
        break;
      }
      nMax = std::max<int>(nMax, no);
    }
  }
  if (!ok) return false;
  // Both branches give the larger number plus one: highest 7 and last 5 give 8, highest 3 and last
  // 9 give 10. Without a view nMax is 0, so only the last number counts.
  int n = (nMax < last().nRoomNo) ? last().nRoomNo + 1 : nMax + 1;
  // At the upper limit the proposal stays at kRoomNoMax, which may already be in use.
  if (n > kRoomNoMax) n = kRoomNoMax;
  if (n < 1) n = 1;
  nRoomNo = static_cast<int16_t>(n);
  return true;
}

// Finds the name for the remembered class code. True is returned in either case; without a
// matching row cName keeps its content, so set it beforehand.
bool Tor_GetFinClassStr(QString& cName) {
  for (const QString& line : IO_MasterLines()) {
    if (!isMasterRow(line, QLatin1Char('D'))) continue;
    const QString code = field(line, 1);
    if (!code.isEmpty() && vbIsNumeric(code) && int(vbVal(code)) == last().nFinClass) {
      cName = IO_MasterField(line, 2);
      return true;
    }
  }
  return true;
}

// The reverse lookup, by trimmed name; of several rows with the same name the first with a numeric
// code wins. Without a match nCode keeps the caller's value, and the result is true all the same.
bool Tor_GetFinClassCode(const QString& cName, int16_t& nCode) {
  for (const QString& line : IO_MasterLines()) {
    if (!isMasterRow(line, QLatin1Char('D'))) continue;
    const QString code = field(line, 1);
    if (!code.isEmpty() && vbIsNumeric(code) && field(line, 2) == cName.trimmed()) {
      nCode = static_cast<int16_t>(vbVal(code));
      return true;
    }
  }
  return true;
}

}  // namespace qdmx
