/*
 * Lets the user pick another part and finish from the finish master and hands the codes back
 * together with the edited room fields. setData() has to run before the dialog is shown: it finds
 * the kind of the item's part, fills the part list and lists the finishes of the first part.
 * Choosing a part refills the grid through SetSpData(), and a click in the grid marks a whole
 * group and keeps its first row in nSelectRow_. OK runs CheckInput() and then GetSetting(), which
 * reads the codes from that row, and GetData() delivers them after the dialog has closed. The
 * grid, groupStarts_, nRows_ and nSelectRow_ describe the same listing and must be renewed
 * together.
 */
#include "takeoff/frmGatherChange.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/io_master.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "core/program_context.h"
#include "takeoff/frm_gather_msr.h"
#include "takeoff/gather_master.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx {

namespace {
// Upper limit of the listing: the header is set up for this many rows, and SetSpData() stops
// reading the master once they are filled.
constexpr int kGridRows = 1000;

NumberBox* numberBox(const char* name, QWidget* parent, bool integer) {
  auto* b = new NumberBox(QString::fromLatin1(name), parent);
  // Whole numbers get the range of a signed 16-bit integer; the heights cannot be negative and
  // take two decimals.
  b->setRange(integer ? -32768 : 0, integer ? 32767 : 99999999);
  if (integer) b->setIntegerOnly(true);
  else b->setDecimals(2);
  return b;
}

TextBox* textBox(const char* name, QWidget* parent, int bytes) {
  // The same checks as the room dialog: CP932 only, no TAB or line break, the record's room.
  auto* t = new TextBox(QString::fromLatin1(name), parent);
  t->setMaxBytes(bytes);
  t->setRefuseTabAndLineBreaks(true);
  t->setCp932Only(true);
  return t;
}
}  // namespace

frmGatherChange::frmGatherChange(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmGatherChange"));
  setWindowTitle(QStringLiteral("仕上変更"));

  auto* frame = new QGroupBox(QStringLiteral("部屋情報"), this);
  auto* f1 = new QGridLayout(frame);
  lblStair = new QLabel(QStringLiteral("階"), frame);
  lblStair->setObjectName(QStringLiteral("lblStair"));
  imtStair = textBox("imtStair", frame, RoomData::kStairRoom);
  lblNum = new QLabel(QStringLiteral("部屋№"), frame);
  lblNum->setObjectName(QStringLiteral("lblNum"));
  imnRoomNo = numberBox("imnRoomNo", frame, true);
  imnRoomNo->setReadOnly(true);
  lblName = new QLabel(QStringLiteral("部屋名"), frame);
  lblName->setObjectName(QStringLiteral("lblName"));
  imtRoom = textBox("imtRoom", frame, RoomData::kRoomNameRoom);
  imnCeiling = numberBox("imnCeiling", frame, false);
  imnWood = numberBox("imnWood", frame, false);
  imnCount = numberBox("imnCount", frame, true);
  imnCount->setReadOnly(true);
  f1->addWidget(lblStair, 0, 0);
  f1->addWidget(imtStair, 0, 1);
  f1->addWidget(lblNum, 0, 2);
  f1->addWidget(imnRoomNo, 0, 3);
  f1->addWidget(lblName, 1, 0);
  f1->addWidget(imtRoom, 1, 1, 1, 3);
  f1->addWidget(new QLabel(QStringLiteral("階高"), frame), 2, 0);
  f1->addWidget(imnCeiling, 2, 1);
  f1->addWidget(new QLabel(QStringLiteral("巾木高さ"), frame), 2, 2);
  f1->addWidget(imnWood, 2, 3);
  f1->addWidget(new QLabel(QStringLiteral("個所"), frame), 3, 0);
  f1->addWidget(imnCount, 3, 1);

  lblGather = new QLabel(QStringLiteral("部　位"), this);
  lblGather->setObjectName(QStringLiteral("lblGather"));
  cmbGather = new QComboBox(this);
  cmbGather->setObjectName(QStringLiteral("cmbGather"));
  cmbGather->setMinimumWidth(160);
  // activated() comes only from the user's choice, not from setCurrentIndex(). InitSp() can
  // therefore rebuild the list, and cmbGather_Click() can set the index, without calling the
  // handler again.
  connect(cmbGather, &QComboBox::activated, this, [this](int i) { cmbGather_Click(i); });

  auto* label = new QLabel(QStringLiteral("仕上表"), this);
  spGather = new GatherGrid(QStringLiteral("spGather"), this);
  spGather->setSelectionBehavior(QAbstractItemView::SelectRows);
  spGather->setSelectionMode(QAbstractItemView::MultiSelection);
  connect(spGather, &SpreadGrid::clicked, this, [this](int c, int r) { spGather_Click(c, r); });

  const QString caps[3] = {QStringLiteral("OK"), QString(), QStringLiteral("戻る")};
  // Only buttons 0 and 2 exist; cmdRet[1] stays null, so a loop over the whole array would have to
  // skip it.
  for (int i : {0, 2}) {
    cmdRet[i] = new QPushButton(caps[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    // Without this, Enter in one of the text fields would press a button of the dialog.
    cmdRet[i]->setAutoDefault(false);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
  }

  for (QWidget* w : {static_cast<QWidget*>(cmbGather), static_cast<QWidget*>(imnCount),
                     static_cast<QWidget*>(imnRoomNo), static_cast<QWidget*>(imtRoom)})
    w->installEventFilter(this);

  auto* partRow = new QHBoxLayout;
  partRow->addWidget(lblGather);
  partRow->addWidget(cmbGather);
  partRow->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdRet[0]);
  buttons->addWidget(cmdRet[2]);
  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(partRow);
  top->addWidget(label);
  top->addWidget(spGather, 1);
  top->addLayout(buttons);
  resize(700, 520);
  SetSpHeader();
}

bool frmGatherChange::eventFilter(QObject* o, QEvent* e) {
  // The zero timer lets the mouse press finish first, as it would place the cursor and drop the
  // selection. The edit is also the timer's context object, so the call is dropped if the edit is
  // destroyed before it runs.
  if (e->type() == QEvent::FocusIn) {
    // Getting the focus selects the whole text (after the click that gave it).
    if (auto* edit = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    else if (o == cmbGather && cmbGather->lineEdit()) cmbGather->lineEdit()->selectAll();
  }
  return QDialog::eventFilter(o, e);
}

void frmGatherChange::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  shareColumns();
}

// Columns 1, 2 and 5 keep their widths; 材料 and 規格 share what the window gives beyond theirs.
void frmGatherChange::shareColumns() {
  // Column widths are counted in characters, so the pixel width of the viewport is divided by the
  // width of one digit.
  const int unit = spGather->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  if (unit <= 0) return;
  const double fixed = 10 + 5 + 5;
  const double rest = static_cast<double>(spGather->viewport()->width()) / unit - fixed;
  // 25 and 23.5 are the least widths, and wider windows split the rest in that ratio. With a
  // viewport of 700 pixels and digits of 8, 87.5 - 20 leaves 67.5 characters, which become about
  // 34.8 and 32.7.
  if (rest <= 25 + 23.5) {
    spGather->setColWidth(3, 25);
    spGather->setColWidth(4, 23.5);
    return;
  }
  spGather->setColWidth(3, rest * 25 / 48.5);
  spGather->setColWidth(4, rest * 23.5 / 48.5);
}

void frmGatherChange::SetSpHeader() {
  Gather_SetFinishGridHeader(*spGather, kGridRows, 10, 7);
  shareColumns();
}

// Takes over the item's present values and fills the dialog. The first "A" or "B" master row with
// the item's part decides the kind.
bool frmGatherChange::setData(const QString& cStair, int nRoomNo, const QString& cRoomName, int nCount,
                              double dCeiling, double dWood, short nViewMode, short nRoomType,
                              const QString& cPartsCode, const QString& cFinishCode) {
  cOldParts_ = cPartsCode;
  cOldFinish_ = cFinishCode;
  cKind_.clear();
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = IO_MasterFields(line, 2);
    if ((f[0] == QLatin1String("A") || f[0] == QLatin1String("B")) && f[1] == cPartsCode) {
      cKind_ = f[0];
      break;
    }
  }
  // An empty cPartsCode_ tells InitSp() to offer every part of the kind found. A part that the
  // master does not know keeps its code, which then works as a filter in InitSp() and leaves the
  // grid empty in SetSpData().
  cPartsCode_ = cKind_.isEmpty() ? cPartsCode : QString();
  nRoomType_ = nRoomType;
  nViewMode_ = nViewMode;
  if (!InitSp(true)) {
    Com_TraceError(QStringLiteral("frmGatherChange setData InitSp FuncFail"));
    hide();
    return false;
  }
  // Choosing the first part also fills the grid and sets the captions. With no part to choose,
  // only the captions are set here.
  if (cmbGather->count() > 0) cmbGather_Click(0);
  else showKind();
  imtStair->setText(cStair);
  imnRoomNo->setText(QString::number(nRoomNo));
  imtRoom->setText(cRoomName);
  // A count of 0 is shown as 1.
  imnCount->setText(QString::number(nCount == 0 ? 1 : nCount));
  imnCeiling->setText(vbStr(dCeiling));
  imnWood->setText(vbStr(dWood));
  // A misc area has no part to choose, so its finishes are listed by this direct call.
  if (nRoomType_ == 2) SetSpData();
  return true;
}

// With false only the grid is reset, as SetSpData() needs before each listing; with true the part
// list is rebuilt as well.
bool frmGatherChange::InitSp(bool bRebuild) {
  if (!bRebuild) {
    SetSpHeader();
    return true;
  }
  cmbGather->clear();
  partCodes_.clear();
  SetSpHeader();
  for (const QString& line : ctx().FinishMaster) {
    const QStringList a = line.split(QLatin1Char('\t'));
    if (a.size() < 3 || a[0] != QLatin1String("A")) continue;
    if (!cPartsCode_.isEmpty()) {
      if (a[1] == cPartsCode_) {
        cmbGather->addItem(a[2]);
        partCodes_ << a[1];
      }
      continue;
    }
    // Looks up the rows of kind cKind_ that share this "A" row's code and shows their third field.
    // The code is appended along with each item, so an index in partCodes_ is the same as the
    // index in the combo box.
    for (const QString& other : ctx().FinishMaster) {
      const QStringList f = IO_MasterFields(other, 3);
      if ((f[0] == QLatin1String("A") || f[0] == QLatin1String("B")) && f[0] == cKind_ && f[1] == a[1]) {
        cmbGather->addItem(f[2]);
        partCodes_ << a[1];
      }
    }
  }
  // Qt selects the first item added to an empty combo box by itself; this leaves the choice to the
  // caller.
  cmbGather->setCurrentIndex(-1);
  return true;
}

void frmGatherChange::cmbGather_Click(int index) {
  if (index < 0 || index >= partCodes_.size()) return;
  // setData() calls this with an index that is not current yet, and SetSpData() reads the part
  // from the current index, so it has to be set first.
  if (cmbGather->currentIndex() != index) cmbGather->setCurrentIndex(index);
  if (!SetSpData()) Com_TraceError(QStringLiteral("frmGatherChange cmbGather_Click SetSpData FuncFail"));
  nSelectRow_ = 0;
}

// Room type 0 is a room and 2 a misc area; any other value gets the captions for the outside (外部).
// Only a room shows its floor, and a misc area hides the part choice.
void frmGatherChange::showKind() {
  const bool misc = nRoomType_ == 2;
  lblGather->setVisible(!misc);
  cmbGather->setVisible(!misc);
  lblName->setText(nRoomType_ == 0 ? QStringLiteral("部屋名称")
                                   : misc ? QStringLiteral("雑領域名称") : QStringLiteral("外部名称"));
  lblNum->setText(nRoomType_ == 0 ? QStringLiteral("部屋№") : QStringLiteral("№"));
  lblStair->setVisible(nRoomType_ == 0);
  imtStair->setVisible(nRoomType_ == 0);
}

// Lists the "B" rows of the current part and drops the earlier choice. For a misc area the part
// code is cleared first, so the rows listed are those whose part field is empty.
bool frmGatherChange::SetSpData() {
  if (nRoomType_ == 2) {
    cPartsCode_.clear();
  } else if (!cKind_.isEmpty()) {
    const int i = cmbGather->currentIndex();
    cPartsCode_ = (i >= 0 && i < partCodes_.size()) ? partCodes_[i] : QString();
  }
  showKind();
  groupStarts_.clear();
  nSelectRow_ = 0;
  if (!InitSp(false)) return false;
  // A part code that is not in the master lists nothing.
  const bool listable = nRoomType_ == 2 || !cKind_.isEmpty();
  int row = 0;
  QString previous;
  for (const QString& line : ctx().FinishMaster) {
    if (!listable) break;
    // A short "B" row reads its missing columns as empty.
    const QStringList f = IO_MasterFields(line, 8);
    if (f[0] != QLatin1String("B") || f[1] != cPartsCode_) continue;
    if (row >= kGridRows) break;
    ++row;
    // previous and groupStarts_ live across the loop because groups span several rows;
    // spGather_Click() later depends on the starts gathered here.
    Gather_SetFinishGridRow(*spGather, row, f, previous, groupStarts_);
  }
  nRows_ = row;
  // Cuts the grid from the kGridRows of the header setup down to the rows listed.
  spGather->setMaxRows(std::max(row, 0));
  spGather->viewport()->update();
  return true;
}

// Widens a click to the whole group around the row. With starts 1, 4, 6 and 8 rows, a click on row
// 5 selects 4 to 5 and a click on row 7 selects 6 to 8. The starts must ascend, since the search
// ends at the first one beyond the row.
void frmGatherChange::spGather_Click(int, int row) {
  if (nRoomType_ != 2 && cPartsCode_.isEmpty()) return;
  if (row <= 0 || row > nRows_ || groupStarts_.isEmpty()) {
    spGather->clearSelection();
    return;
  }
  int start = groupStarts_.first();
  int end = nRows_;
  for (int k = 0; k < groupStarts_.size(); ++k) {
    if (groupStarts_[k] > row) break;
    start = groupStarts_[k];
    end = k + 1 < groupStarts_.size() ? groupStarts_[k + 1] - 1 : nRows_;
  }
  // In multi-selection mode new rows add to the old ones, and the click itself has already toggled
  // one.
  spGather->clearSelection();
  spGather->selectRows(start, end);
  nSelectRow_ = start;
}

// True when a finish is chosen and a part of category 4 has a skirting height above 0. Only the
// missing height is reported to the user; the other refusals just leave the dialog open.
bool frmGatherChange::CheckInput() {
  // A misc area's finishes have no part code.
  if (cPartsCode_.isEmpty() && nRoomType_ != 2) return false;
  if (!cPartsCode_.isEmpty() && Gather_GetPartCategory(cPartsCode_) == 4 && imnWood->value() <= 0) {
    MsgBox(QStringLiteral("巾木の巾を入力して下さい"), vbOKOnly);
    return false;
  }
  return nSelectRow_ > 0;
}

// Must follow CheckInput(), which makes sure that nSelectRow_ is a real row. Column 6 holds the
// finish code and column 7 its kind number.
bool frmGatherChange::GetSetting() {
  cFinishCode_ = spGather->text(6, nSelectRow_);
  // Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
  const int kind = static_cast<int>(roundHalfEven(vbVal(spGather->text(7, nSelectRow_))));
  short mode = 0;
  bool depth = false;
  // mode and depth are not used afterwards; the call only proves that the kind has a measuring
  // mode. Without one, the finish code is emptied and OK is refused.
  const bool ok = nRoomType_ == 2 ? Gather_GetMsrModeCoarse(kind, mode)
                                  : Gather_GetMsrMode(kind, nViewMode_ == 1 ? 1 : 0, mode, depth);
  if (!ok) {
    Com_TraceError(QStringLiteral("frmGatherChange GetSetting Gather_GetMsrMode FuncFail"));
    cFinishCode_.clear();
  }
  return !cFinishCode_.isEmpty();
}

void frmGatherChange::cmdRet_Click(int index) {
  if (index == 2) {
    nResult_ = 2;
    done(QDialog::Rejected);
    return;
  }
  // The order matters: GetSetting() reads the row that CheckInput() has just verified. Any refusal
  // keeps the dialog open.
  if (index != 0 || !CheckInput() || !GetSetting()) return;
  // The formula stays as it is, so a finish counted in another kind of quantity needs the user's
  // consent. On Cancel the dialog stays open and nResult_ is not touched.
  if (Gather_GetQtyKind(cOldParts_, cOldFinish_) != Gather_GetQtyKind(cPartsCode_, cFinishCode_)) {
    const int answer = MsgBox(QStringLiteral("数量の種類が異なる仕上げに変更します。計算式は変更されません。"
                                             "よろしいですか？"),
                              vbOKCancel | vbQuestion, QStringLiteral("確認メッセージ"));
    if (answer != vbOK) return;
  }
  nResult_ = 1;
  done(QDialog::Accepted);
}

short frmGatherChange::GetData(QString& cStair, QString& cRoomName, double& dCeiling, double& dWood,
                               QString& cPartsCode, QString& cFinishCode) const {
  // Unless OK was pressed, the out values keep whatever the caller had in them.
  if (nResult_ != 1) return nResult_;
  cStair = imtStair->text();
  cRoomName = imtRoom->text();
  dCeiling = imnCeiling->value();
  dWood = imnWood->value();
  cPartsCode = cPartsCode_;
  cFinishCode = cFinishCode_;
  return 1;
}

}  // namespace qdmx
