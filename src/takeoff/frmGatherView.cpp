/*
 * Lists the take-off items of one room, lets memo and formula be edited in the grid, and keeps the
 * chosen item highlighted in the drawing. setData() stores the room and calls fill(), which is
 * also used to rebuild the list after a change. Clicks and arrow keys go through selectItem(),
 * which keeps the current row, the item's group and the highlight; edits reach Gather_CommitCell()
 * from Enter, from a move to another editable cell or from the loss of focus. A change of finish
 * is carried out here, while placing a formula and deleting only close the dialog with a result
 * code, which the caller gets with the group from GetData().
 */
#include "takeoff/frmGatherView.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"
#include "takeoff/frmGatherChange.h"
#include "takeoff/gather_spread.h"
#include "widgets/number_box.h"
#include "widgets/spread_grid.h"
#include "widgets/text_box.h"

namespace qdmx {

namespace {
// Converts twips to pixels at 15 to a pixel (96 dpi), dropping the remainder: 2500 becomes 166.
constexpr int tw(int twips) { return twips / 15; }
}  // namespace

frmGatherView::frmGatherView(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmGatherView"));
  setWindowTitle(QStringLiteral("拾い一覧"));
  setMinimumSize(tw(2500), tw(2500));

  auto label = [this](const QString& text, int x, int w) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, 10, w, 24);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  };
  label(QStringLiteral("階"), 4, 30);
  imtStair = new TextBox(QStringLiteral("imtStair"), this);
  imtStair->setGeometry(40, 10, 60, 24);
  label(QStringLiteral("部屋№"), 104, 56);
  imnRoomNo = new NumberBox(QStringLiteral("imnRoomNo"), this);
  imnRoomNo->setIntegerOnly(true);
  imnRoomNo->setRange(-32768, 32767);
  imnRoomNo->setGeometry(166, 10, 70, 24);
  label(QStringLiteral("部屋名称"), 240, 70);
  imtRoomName = new TextBox(QStringLiteral("imtRoomName"), this);
  imtRoomName->setGeometry(316, 10, 260, 24);
  for (QLineEdit* e : {static_cast<QLineEdit*>(imtStair), static_cast<QLineEdit*>(imnRoomNo),
                       static_cast<QLineEdit*>(imtRoomName)}) {
    e->setReadOnly(true);
    // Together with read-only this keeps the room's fields out of the tab order, and a click on
    // them does not take the focus from the grid.
    e->setFocusPolicy(Qt::NoFocus);
  }

  spGather = new SpreadGrid(QStringLiteral("spGather"), this);
  spGather->setSelectionMode(QAbstractItemView::MultiSelection);
  connect(spGather, &SpreadGrid::clicked, this, [this](int c, int r) { spGather_Click(c, r); });
  connect(spGather, &SpreadGrid::leaveCell, this,
          [this](int c, int r, int nc, int nr) { spGather_LeaveCell(c, r, nc, nr); });
  connect(spGather, &SpreadGrid::editChange, this, [this](int c, int r) { spGather_EditChange(c, r); });
  // When the text is refused, the editor is kept open so that the user can correct it.
  connect(spGather, &SpreadGrid::enterPressed, this, [this](int c, int r) {
    if (!spGather_Enter(c, r)) spGather->keepEditing();
  });
  connect(spGather, &SpreadGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers) { spGather_KeyDown(key); });
  connect(spGather, &SpreadGrid::focusLost, this, [this] { spGather_LostFocus(); });

  const QString caps[5] = {QStringLiteral("変更"), QStringLiteral("計算式配置"), QStringLiteral("削　　除"),
                           QStringLiteral("図面確認"), QStringLiteral("閉じる")};
  for (int i = 0; i < 5; ++i) {
    cmdRet[i] = new QPushButton(caps[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    cmdRet[i]->setAutoDefault(false);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
  }
  // The hidden button still exists, so the loops over all five need no null check; cmdRet_Click()
  // does nothing for its index.
  cmdRet[3]->hide();
  resize(tw(14130), tw(8895));
}

// The highlight lives in the drawing, not in this window, so it has to be removed when the list
// goes.
frmGatherView::~frmGatherView() { Com_ClearHighLight(); }

void frmGatherView::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int top = 42;
  spGather->setGeometry(4, top, std::max(10, width() - tw(255)), std::max(10, height() - tw(1290) - top + 40));
  // Distances of the buttons' left edges from the right edge of the window. They are 1440 twips or
  // 96 pixels apart, which leaves 7 pixels between buttons 89 wide.
  const int offsets[5] = {7230, 5790, 4350, 2910, 1470};
  for (int i = 0; i < 5; ++i) cmdRet[i]->setGeometry(width() - tw(offsets[i]), height() - tw(585), tw(1335), tw(435));
}

// The title bar's close button and Esc (through reject()) must both record kClose, so that an
// earlier result is not reported.
void frmGatherView::closeEvent(QCloseEvent* e) {
  nResult_ = kClose;
  e->accept();
  done(QDialog::Rejected);
}

void frmGatherView::reject() {
  nResult_ = kClose;
  QDialog::reject();
}

bool frmGatherView::setData(VertViewIf* Form, const QString& cRoomGroup, const QString& cStair, int nRoomNo,
                            const QString& cRoomName, int nCurRow) {
  form_ = Form;
  cRoomGroup_ = cRoomGroup;
  imtStair->setText(cStair);
  imnRoomNo->setValue(nRoomNo);
  imtRoomName->setText(cRoomName);
  nCurRow_ = nCurRow;
  return fill();
}

// Fills the grid and puts the current row back (row 1 with the room
// highlighted when it is gone).
bool frmGatherView::fill() {
  if (!Gather_InitSpreadView(form_, *spGather)) return false;
  // Every column shown: wider than the usual size where the font's characters are.
  int need = tw(255) + spGather->verticalHeader()->width() + 24;
  for (int c = 0; c < kGvPartsCode; ++c) need += spGather->columnWidth(c);
  if (width() < need) resize(need, height());
  if (!Gather_SetSpreadView(form_, *spGather, cRoomGroup_)) return false;
  const int rows = spGather->maxRows();
  setButtonsEnabled(rows > 0);
  // A room without items is no failure; the list just opens with the item buttons disabled.
  if (rows <= 0) return true;
  if (nCurRow_ > 0 && nCurRow_ <= rows) {
    clickRow(nCurRow_);
  } else {
    clickRow(1);
    // clickRow(1) may have highlighted the group of that row; here the whole room is to be shown
    // instead.
    Com_ClearHighLight();
    Com_GroupHighLight(cRoomGroup_);
    nCurRow_ = 1;
  }
  return true;
}

void frmGatherView::clickRow(int row) {
  spGather->setActiveCell(1, row);
  spGather_Click(1, row);
}

void frmGatherView::setButtonsEnabled(bool on) {
  // Button 4, close, is left out so that an empty list can still be closed.
  for (int i = 0; i < 4; ++i) cmdRet[i]->setEnabled(on);
}

// A row counts as an item when its part column is not blank; other rows cannot be edited.
bool frmGatherView::isItemRow(int row) const {
  return row >= 1 && row <= spGather->maxRows() && !spGather->text(kGvPart, row).trimmed().isEmpty();
}

// Makes the row current and highlights its item. If the row cannot be read nothing changes, and a
// row without a group moves only nCurRow_, so cGatherGroup_ and the highlight stay with the last
// item.
void frmGatherView::selectItem(int row) {
  int index = 0, order = 0;
  QString text, group;
  if (!Gather_SelGather(*spGather, spGather->activeCol(), row, index, text, order, group)) return;
  nCurRow_ = row;
  if (group.isEmpty()) return;
  cGatherGroup_ = group;
  Com_ClearHighLight();
  Com_GroupHighLight(group);
}

void frmGatherView::enterCell(int col, int row) {
  if (col != kGvMemo && col != kGvFormula) return;
  if (isItemRow(row)) {
    // The cell is unlocked before editing starts. On rows that are no items the branch below ends
    // editing and locks the cell again.
    spGather->setLocked(col, row, false);
    spGather->setActiveCell(col, row);
    spGather->setEditMode(true);
  } else {
    spGather->setEditMode(false);
    spGather->setLocked(col, row, true);
  }
}

void frmGatherView::spGather_Click(int col, int row) {
  if (row <= 0 || col < 0) return;
  selectItem(row);
  enterCell(col, row);
}

void frmGatherView::spGather_KeyDown(int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return;
  // The signal carries only the key, so the row is taken from the grid.
  selectItem(spGather->activeRow());
}

// Moving to a column other than memo or formula only updates nCurRow_. Moving into one of these
// two first commits the cell being left and then opens the new one; enterCell() moves the active
// cell, so the commit has to come first.
void frmGatherView::spGather_LeaveCell(int col, int row, int newCol, int newRow) {
  if (newRow <= 0) return;
  if (newCol != kGvMemo && newCol != kGvFormula) {
    nCurRow_ = newRow;
    return;
  }
  if ((col == kGvMemo || col == kGvFormula) && isItemRow(row)) Gather_CommitCell(*spGather, col, row);
  enterCell(newCol, newRow);
}

void frmGatherView::spGather_EditChange(int col, int row) {
  if (col == kGvFormula) {
    Gather_ShowFormulaValue(*spGather, row);
    Cmd_SetMessage(QStringLiteral("Enter：計算式確定"));
  } else if (col == kGvMemo) {
    const QString text = spGather->text(col, row);
    const QString cut = cp932Left(text, 20);
    // The memo is limited to 20 bytes of CP932, which is ten kanji or 20 ASCII letters. The editor
    // is written to only when something was cut, so normal typing is not disturbed.
    if (cut != text && spGather->editor()) spGather->editor()->setText(cut);
    Cmd_SetMessage(QStringLiteral("Enter：メモ確定"));
  }
}

bool frmGatherView::spGather_Enter(int col, int row) {
  if (col != kGvMemo && col != kGvFormula) return true;
  return Gather_CommitCell(*spGather, col, row);
}

// Also called directly before the dialog closes or the grid is refilled, so that an edit still
// open is committed. The check of the edit mode keeps cells that are merely active from being
// committed.
void frmGatherView::spGather_LostFocus() {
  const int col = spGather->activeCol();
  const int row = spGather->activeRow();
  if ((col == kGvMemo || col == kGvFormula) && isItemRow(row) && spGather->editMode())
    Gather_CommitCell(*spGather, col, row);
}

void frmGatherView::cmdRet_Click(int index) {
  switch (index) {
    case 0:
      change();
      return;
    case 1:
    case 2:
    case 4:
      // The button indexes 1, 2 and 4 equal kFormula, kDelete and kClose, so the order of the
      // buttons and the Result values must be changed together.
      nResult_ = static_cast<short>(index);
      if (spGather->editMode()) spGather_LostFocus();
      done(index == 4 ? QDialog::Rejected : QDialog::Accepted);
      return;
    default:
      return;
  }
}

// Reads the complete room and item records, replaces the fields the dialog returns and writes both
// back, so their other fields survive. If the plan or either record cannot be read, it returns
// without opening the dialog.
void frmGatherView::change() {
  if (spGather->editMode()) spGather_LostFocus();
  // fill() at the end uses this to return to the same row.
  nCurRow_ = spGather->activeRow();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return;
  int32_t nRoom = 0, nItem = 0;
  RoomData room;
  GatherData item;
  QString cGroup;
  if (!Com_GetGroupElm(*plan, cRoomGroup_, nRoom) || !IO_GetRoomData(*plan, nRoom, room)) return;
  if (!Gather_GetRowGroup(*spGather, kGvPart, nCurRow_, cGroup) || !Com_GetGroupElm(*plan, cGroup, nItem) ||
      !IO_GetGatherData(*plan, nItem, item))
    return;
  {
    frmGatherChange dlg(this);
    if (dlg.setData(room.cStair, room.nRoomNo, room.cRoomName, room.nPartCount, room.dCeilingHeight,
                    room.dWoodsHeight, Tor_GetViewMode(), room.nRoomType, item.cPartsCode,
                    item.cFinishCode)) {
      ShowModal(&dlg);
      QString stair, name, parts, finish;
      double ceiling = 0, wood = 0;
      if (dlg.GetData(stair, name, ceiling, wood, parts, finish) == 1) {
        room.cStair = stair;
        room.cRoomName = name;
        room.dCeilingHeight = ceiling;
        room.dWoodsHeight = wood;
        item.cPartsCode = parts;
        item.cFinishCode = finish;
        // The two writes are independent: if the room cannot be saved, this is traced and the item
        // is still written.
        if (!IO_SetRoomData(*plan, nRoom, room))
          Com_TraceError(QStringLiteral("frmGatherView cmdRet_Click IO_SetRoomData FuncFail"));
        if (!IO_SetGatherData(*plan, nItem, item))
          Com_TraceError(QStringLiteral("frmGatherView cmdRet_Click IO_SetGatherData FuncFail"));
        imtStair->setText(stair);
        imtRoomName->setText(name);
      }
    }
  }
  // Runs after Cancel too, which rebuilds the rows and brings back the current row with its
  // highlight.
  if (!fill()) Com_TraceError(QStringLiteral("frmGatherView cmdRet_Click SetSpreadView FuncFail"));
}

short frmGatherView::GetData(QString& cGatherGroup, int& nCurRow) const {
  cGatherGroup = cGatherGroup_;
  nCurRow = nCurRow_;
  // A dialog that has recorded no result counts as closed, so the caller never sees kNone.
  return nResult_ == kNone ? static_cast<short>(kClose) : nResult_;
}

}  // namespace qdmx
