/*
 * Lists the rooms of the plan drawing in a grid and reports which room and which button the user
 * chose. setData collects the room groups and fills the rows; grid row r belongs to groups_[r -
 * 1], and later reads go from that group name back to the record in the drawing. Colour and 済み
 * changes are written to the drawing at once, while the other actions only close the dialog with
 * the button's index in nResult_. The caller then fetches that index and the selected room with
 * GetRes. nSelRow_, the row last clicked, is what the buttons act on.
 */
#include "rooms/frmRoomList.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "platform/ui_seam.h"
#include "rooms/com_room_paint.h"
#include "rooms/room_list_report_link.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"
#include "core/twips.h"
#include "widgets/spread_grid.h"

namespace qdmx {

namespace {

// Null when no plan view is set, so the result is tested before use; a successful readRecord also
// proves it is there.
cad::CadControl* plan() { return ctx().CBView; }

// Room colours are stored as 0x00BBGGRR.
QColor roomColor(int32_t bgr) {
  // Unsigned, so the shifts bring in no sign bits. 0x000000FF gives pure red and 0x00FF0000 pure
  // blue.
  const auto v = static_cast<uint32_t>(bgr);
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
int32_t storedColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

const QColor kLocked(0xFF, 0xFF, 0xC0);

}  // namespace

frmRoomList::frmRoomList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmRoomList"));
  setWindowTitle(QStringLiteral("部屋一覧"));
  setMinimumSize(twipsToPx(1500), twipsToPx(1500));

  spView = new SpreadGrid(QStringLiteral("spView"), this);
  spView->setSelectionBehavior(QAbstractItemView::SelectRows);
  spView->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(spView, &SpreadGrid::clicked, this, [this](int c, int r) { spView_Click(c, r); });
  connect(spView, &SpreadGrid::checkToggled, this,
          [this](int c, int r, bool on) { spView_CheckToggled(c, r, on); });
  connect(spView, &SpreadGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers) { spView_KeyDown(key); });

  const QString caps[8] = {QStringLiteral("定義情報修正"), QStringLiteral("部屋拾い"), QStringLiteral("削　　除"),
                           QStringLiteral("図面確認"),     QStringLiteral("閉じる"),   QStringLiteral("拾い一覧"),
                           QStringLiteral("階上げコピー"), QStringLiteral("印刷")};
  // The position in caps is the index passed to cmdRet_Click and returned by GetRes, so the order
  // must not change. The hidden buttons keep their places for the same reason.
  for (int i = 0; i < 8; ++i) {
    cmdRet[i] = new QPushButton(caps[i], this);
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet_%1").arg(i));
    cmdRet[i]->setAutoDefault(false);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
  }
  cmdRet[3]->hide();
  cmdRet[6]->hide();
  ChkRoomColorDisp = new QCheckBox(QStringLiteral("部屋色で表示"), this);
  ChkRoomColorDisp->setObjectName(QStringLiteral("ChkRoomColorDisp"));

  InitSpreadView();
  resize(twipsToPx(12000), twipsToPx(7000));
}

// Whatever way the dialog goes, no room stays highlighted in the drawing.
frmRoomList::~frmRoomList() { Com_ClearHighLight(); }

// Run by the constructor and again by setData, since the decimal places come from the drawing,
// with 2 as the fallback. Both tables are indexed by column, entry 0 being the row number column,
// and need an entry for each column up to kColFixed.
bool frmRoomList::InitSpreadView() {
  SpreadGrid& g = *spView;
  g.clearData();
  g.setMaxCols(kColFixed);
  const char* const heads[] = {"",       "仕上区分", "階",   "部屋番号",   "色", "部屋名",
                               "面積",   "面積計算式", "周長", "周長計算式", "済み"};
  const double widths[] = {3, 7, 6, 7, 5, 14, 6, 28, 6, 28, 5};
  g.setColWidth(0, widths[0]);
  for (int c = 1; c <= kColFixed; ++c) {
    g.setText(c, 0, QString::fromUtf8(heads[c]));
    g.setColWidth(c, widths[c]);
  }
  for (int c = 1; c <= 8; ++c) g.setColBackColor(c, kLocked);
  g.setColCellType(kColColor, SpreadGrid::ButtonCell);
  const cad::CadControl* pv = plan();
  g.setColCellType(kColArea, SpreadGrid::NumberCell, pv ? Com_GetDecimals(*pv, VMP_SYSTEM_DEC_AREA) : 2);
  g.setColCellType(kColLength, SpreadGrid::NumberCell, pv ? Com_GetDecimals(*pv, VMP_SYSTEM_DEC_LENG) : 2);
  g.setColCellType(kColFixed, SpreadGrid::CheckCell);
  // Only the 済み box takes input in the grid.
  for (int c = 1; c < kColFixed; ++c) g.setColLocked(c, true);
  return true;
}

bool frmRoomList::setData(VertViewIf* Form, short nSelRow) {
  form_ = Form;
  groups_.clear();
  // Stands for no selection; an empty list keeps it, and the buttons that need a room then only
  // beep.
  nSelRow_ = -2;
  InitSpreadView();
  cad::CadControl* pv = plan();
  std::vector<RoomData> records;
  if (pv) {
    cad::CadControl& view = *pv;
    // The element mask is state of the view itself: it is cleared before the filters are set, and
    // again once the list is taken, so that no later query is narrowed by it.
    view.ClearElementMask();
    view.SetElementMask(1, 1, 16);
    view.SetElementMask(2, 1, Com_GetLayerNo(view, QStringLiteral("Room")));
    const cad::ElementList list = view.MaskedElements();
    view.ClearElementMask();
    for (int i = 0; i < list.Count(); ++i) {
      const QString name = view.GetGroupData(list.ElmNo(i));
      if (name.isEmpty()) continue;
      int32_t nElm = 0;
      RoomData d;
      // Groups without a readable room record are left out. Name and record are appended together,
      // which keeps their indexes equal.
      if (!Com_GetGroupElm(view, name, nElm) || !IO_GetRoomData(view, nElm, d)) continue;
      groups_ << name;
      records.push_back(d);
    }
  }
  spView->setMaxRows(static_cast<int>(groups_.size()));
  for (int r = 1; r <= rowCount(); ++r) {
    writeRow(r, records[static_cast<size_t>(r - 1)], true);
    spView->setText(0, r, QString::number(r));
  }
  if (rowCount() > 0) {
    // nSelRow counts from 0 and grid rows from 1, so 3 selects row 4. A negative value or one past
    // the end selects the first row.
    int row = nSelRow + 1;
    if (nSelRow < 0 || row > rowCount()) row = 1;
    spView->setActiveCell(kColClass, row);
    // Goes through the click handler to select and highlight; the class column is passed because
    // the colour column would open the colour dialog.
    spView_Click(kColClass, row);
  }
  const bool elevationDrawing = pv && pv->GetUserAreaInt(VMP_SYSTEM_MODE) == 1;
  cmdRet[kDevelop]->setVisible(!elevationDrawing);
  ChkRoomColorDisp->setChecked(pv && pv->GetUserAreaInt(VMP_SYSTEM_PAINT) != 0);
  fitWidth();
  return true;
}

// With all false the colour and 済み cells are left alone; the click and check handlers already keep
// those in step with the record.
void frmRoomList::writeRow(int row, const RoomData& d, bool all) {
  SpreadGrid& g = *spView;
  g.setText(kColClass, row, QString());
  g.setText(kColStair, row, d.cStair);
  g.setText(kColNo, row, QString::number(d.nRoomNo));
  g.setText(kColName, row, d.cRoomName);
  const cad::CadControl* pv = plan();
  g.setText(kColArea, row, pv ? Com_FormatByPrecision(*pv, d.dFloorArea, VMP_SYSTEM_DEC_AREA)
                              : QString::number(d.dFloorArea));
  g.setText(kColAreaFormula, row, d.cFormulaArea);
  g.setText(kColLength, row, pv ? Com_FormatByPrecision(*pv, d.dRoomLength, VMP_SYSTEM_DEC_LENG)
                                : QString::number(d.dRoomLength));
  g.setText(kColLengthFormula, row, d.cFormulaLength);
  if (!all) return;
  g.setBackColor(kColColor, row, roomColor(d.nRoomColor));
  g.setChecked(kColFixed, row, d.bRoomFixed);
}

// Every column shown: the window grows to what the grid's font needs.
void frmRoomList::fitWidth() {
  // Adds up the row header, the shown columns, the frame and room for the scroll bar even when it
  // is not showing. The window is only ever widened here, so a larger size set by the user stays.
  int need = spView->verticalHeader()->isVisible() ? spView->verticalHeader()->width() : 0;
  for (int c = 0; c < spView->columnCount(); ++c)
    if (!spView->isColumnHidden(c)) need += spView->columnWidth(c);
  need += 2 * spView->frameWidth() + spView->verticalScrollBar()->sizeHint().width() + 4;
  // The same strip that resizeEvent leaves free to the right of the grid.
  need += twipsToPx(255);
  need = std::max(need, twipsToPx(11550) + 8);  // the leftmost button stays inside
  if (width() < need) resize(need, height());
}

void frmRoomList::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  fitWidth();  // the font the window shows with decides
}

void frmRoomList::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int w = width(), h = height();
  spView->setGeometry(0, 0, std::max(10, w - twipsToPx(255)), std::max(10, h - twipsToPx(705)));
  // Distance in twips from the window's right edge to each button's left edge, by button index.
  // The places lie 1440 apart and a button is 1335 wide, which leaves gaps of 105. The largest
  // offset also sets the minimum width in fitWidth.
  const int offsets[8] = {5790, 8670, 4350, 2910, 1470, 7230, 10110, 11550};
  const int top = h - twipsToPx(480);
  for (int i = 0; i < 8; ++i) cmdRet[i]->setGeometry(w - twipsToPx(offsets[i]), top, twipsToPx(1335), twipsToPx(375));
  ChkRoomColorDisp->setGeometry(twipsToPx(120), top, std::max(10, w - twipsToPx(11550) - twipsToPx(240)),
                                twipsToPx(375));
}

// row counts from 1. The element number is looked up by group name on each call rather than
// remembered, and on success it is the one to write the record back to. On false, nElm and d must
// not be used.
bool frmRoomList::readRecord(int row, int32_t& nElm, RoomData& d) const {
  cad::CadControl* pv = plan();
  if (!pv || row < 1 || row > rowCount()) return false;
  return Com_GetGroupElm(*pv, groups_[row - 1], nElm) && IO_GetRoomData(*pv, nElm, d);
}

void frmRoomList::selectRow(int row) {
  nSelRow_ = row;
  spView->selectRows(row, row);
}

// The old highlight goes first, so at most one room of the list is lit; a row outside the list
// just clears it.
void frmRoomList::highlightRow(int row) {
  Com_ClearHighLight();
  if (row >= 1 && row <= rowCount()) Com_GroupHighLight(groups_[row - 1]);
}

void frmRoomList::spView_Click(int col, int row) {
  // Row 0 is the heading and has no room behind it.
  if (row <= 0 || row > rowCount()) return;
  selectRow(row);
  if (col == kColColor) {
    // Stored at once; the record is read afresh so nothing else is undone.
    int32_t nElm = 0;
    RoomData d;
    if (readRecord(row, nElm, d)) {
      QColor c = roomColor(d.nRoomColor);
      if (ShowColorDialog(c)) {
        d.nRoomColor = storedColor(c);
        spView->setBackColor(kColColor, row, c);
        // Remembered for closeList, which renews the paints in the drawing.
        bColorChanged_ = true;
        IO_SetRoomData(*plan(), nElm, d);
      }
    }
  }
  highlightRow(row);
}

void frmRoomList::spView_CheckToggled(int col, int row, bool checked) {
  if (col != kColFixed) return;
  int32_t nElm = 0;
  RoomData d;
  // Reads the whole record before changing one field, because IO_SetRoomData writes all of it
  // back.
  if (!readRecord(row, nElm, d)) return;
  d.bRoomFixed = checked;
  IO_SetRoomData(*plan(), nElm, d);
}

void frmRoomList::spView_KeyDown(int key) {
  // The arrow moves the active row; the buttons keep acting on the clicked one.
  const int active = spView->activeRow();
  // The active row is taken as it was before the key moves it: with row 4 of 9 active, Down
  // highlights row 5. On the last row Down stays there.
  if (key == Qt::Key_Up) highlightRow(active - 1);
  else if (key == Qt::Key_Down) highlightRow(std::min(active + 1, rowCount()));
}

// Shows the selected room again after its record has changed. With no row selected readRecord
// fails and nothing happens.
void frmRoomList::RoomList_RefreshRow() {
  int32_t nElm = 0;
  RoomData d;
  if (!readRecord(nSelRow_, nElm, d)) return;
  writeRow(nSelRow_, d, false);
  spView->viewport()->update();
}

void frmRoomList::closeList() {
  // 閉じる: the room-colour display as ticked; the paints follow a change of
  // it or of a room colour.
  cad::CadControl* pv = plan();
  if (!pv) return;
  const int16_t paint = ChkRoomColorDisp->isChecked() ? 1 : 0;
  // Compared before the new value is stored, otherwise a change could not be seen.
  const bool changed = pv->GetUserAreaInt(VMP_SYSTEM_PAINT) != paint;
  pv->SetUserAreaInt(VMP_SYSTEM_PAINT, paint);
  if (changed || bColorChanged_) {
    // Sets the current paint mode again to renew the paints, then restores the layer order and
    // redraws, so the drawing is shown once in its final state.
    Com_SetPaintMode(form_, Com_GetPaintMode(form_));
    Tor_RestackLayers(*pv);
    pv->ReDraw();
  }
}

// Does the button's own work, then closes with the index as result. Only kClose goes through
// closeList. An index without a case leaves the list open and nResult_ as it was.
void frmRoomList::cmdRet_Click(int index) {
  if (!plan()) return;
  // 閉じる and 印刷 need no room: an empty list can still be closed and printed.
  if (nSelRow_ < 1 && index != kClose && index != kPrint) {
    Beep();
    return;
  }
  switch (index) {
    case kDevelop:
      // The development view's menus; the command develops the room once the list is closed.
      if (MainWindowIf* m = ctx().frmMain) m->SetMenuVisible(2);
      break;
    case kClose:
      closeList();
      break;
    case kPrint:
      RoomList_StartReport(form_);
      break;
    // Nothing is done here for these three; the index and the group name from GetRes tell the
    // caller what to do.
    case kEdit:
    case kDelete:
    case kGather:
      break;
    default:
      return;
  }
  // Set before done, so the result is in place when the caller gets control back.
  nResult_ = static_cast<short>(index);
  done(QDialog::Accepted);
}

// Escape and the title bar's close box arrive here and count as 閉じる, so the colour display is
// stored too and the dialog ends as accepted. Without a plan view cmdRet_Click would return at
// once and the window could not be closed, hence the separate way out.
void frmRoomList::reject() {
  if (plan()) {
    cmdRet_Click(kClose);
    return;
  }
  nResult_ = kClose;
  done(QDialog::Rejected);
}

// nSelRow counts from 0 as in setData, so it can be handed back to select the same room again.
// With nothing selected the name is empty and -2 becomes -3, which setData turns into the first
// row.
short frmRoomList::GetRes(QString& cGroupName, short& nSelRow) const {
  cGroupName = nSelRow_ >= 1 && nSelRow_ <= rowCount() ? groups_[nSelRow_ - 1] : QString();
  nSelRow = static_cast<short>(nSelRow_ - 1);
  return nResult_;
}

}  // namespace qdmx
