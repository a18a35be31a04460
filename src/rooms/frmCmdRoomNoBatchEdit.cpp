/*
 * Lists the numbered rooms of the drawings in the data folder together with those of the open
 * drawing, lets the user sort and renumber them, and writes the changes back. The constructor
 * collects the rows, and from then on rows_ is the master copy: row i of the grid shows rows_[i -
 * 1], and edits and numbering go into nNewNo. Nothing reaches a drawing until the update button,
 * which compares nNewNo with nOldNo, reloads and saves the other files one by one, then handles
 * the open drawing last. The filling_ flag separates the program's own cell writes from the
 * user's.
 */
#include "rooms/frmCmdRoomNoBatchEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/commands/wait_cursor.h"
#include "core/program_context.h"
#include "core/twips.h"
#include "data/io_handover.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "takeoff/commands/clsCmdAutoGather.h"
#include "takeoff/gather_file.h"
#include "widgets/spread_grid.h"

namespace qdmx {

namespace {

// Grid columns count from 1 and column 0 is the row header, so loops over 0 to kCols - 1 pass c +
// 1 to the grid.
constexpr int kCols = 7;
constexpr int kMaxRoomNo = 9999;
// Indexed by the result of RoomNoBatch_Kind.
const QString kKindText[3] = {QStringLiteral("内"), QStringLiteral("外"), QStringLiteral("雑")};

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Rounds to the nearest whole number and then limits it: 12.5 gives 13, 10003 gives 9999 and -3
// gives 0, so the cast to 16 bits cannot overflow.
int16_t clampNo(double v) {
  return static_cast<int16_t>(std::clamp(std::lround(v), 0L, static_cast<long>(kMaxRoomNo)));
}

// Orders of the exchange sort: true when row a belongs before row b.
// The group elements on layer "Room" of a view, in number order.
std::vector<int32_t> roomGroupElements(cad::CadDocument& view) {
  std::vector<int32_t> out;
  const short layer = Com_GetLayerNo(view, QStringLiteral("Room"));
  if (layer <= 0) return out;  // 0 is "Read": a drawing without the layer has no rooms
  view.ClearElementMask();
  view.SetElementMask(1, 1, static_cast<int>(cad::ElmType::Group));
  view.SetElementMask(2, 1, layer);
  const cad::ElementList groups = view.MaskedElements();
  // The list is already taken, so the mask is removed before anyone else uses the view.
  view.ClearElementMask();
  for (int i = 0; i < groups.Count(); ++i) out.push_back(groups.ElmNo(i));
  return out;
}

// Sorts by kind first, then number, then floor: room 5, room 7, then outer area 1. The floor only
// decides between equal numbers of the same kind.
bool beforeInitial(const RoomNoBatchRow& a, const RoomNoBatchRow& b) {
  const int ka = RoomNoBatch_Kind(a.cStair), kb = RoomNoBatch_Kind(b.cStair);
  if (ka != kb) return ka < kb;
  if (a.nNewNo != b.nNewNo) return a.nNewNo < b.nNewNo;
  return a.cStair.compare(b.cStair) < 0;
}

}  // namespace

// Decides by the floor code: "GG" is an outer area, "ZZ" a misc area, and whatever else, an empty
// code included, an ordinary room.
int RoomNoBatch_Kind(const QString& cStair) {
  if (cStair == QLatin1String("GG")) return 1;
  if (cStair == QLatin1String("ZZ")) return 2;
  return 0;
}

frmCmdRoomNoBatchEdit::frmCmdRoomNoBatchEdit(VertViewIf* Form, QWidget* parent)
    : QDialog(parent), Form_(Form) {
  setObjectName(QStringLiteral("frmCmdRoomNoBatchEdit"));
  setWindowTitle(QStringLiteral("部屋No.一括編集"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  auto makeButton = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter, which also ends the editing of a cell, from pressing a button.
    b->setAutoDefault(false);
    return b;
  };
  cmdNameSort = makeButton("cmdNameSort", QStringLiteral("部屋名ソート"));
  cmdNoSort = makeButton("cmdNoSort", QStringLiteral("部屋No.ソート"));
  cmdNumberAll = makeButton("cmdNumberAll", QStringLiteral("一括採番"));
  cmdNumberRange = makeButton("cmdNumberRange", QStringLiteral("範囲採番"));
  cmdUpdate = makeButton("cmdUpdate", QStringLiteral("更新"));
  cmdCancel = makeButton("cmdCancel", QStringLiteral("ｷｬﾝｾﾙ"));

  vaSpread = new SpreadGrid(QStringLiteral("vaSpread"), this);
  setupGrid();

  auto* top = new QHBoxLayout;
  for (QPushButton* b : {cmdNameSort, cmdNoSort, cmdNumberAll, cmdNumberRange}) top->addWidget(b);
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(cmdUpdate);
  bottom->addWidget(cmdCancel);
  auto* box = new QVBoxLayout(this);
  box->addLayout(top);
  box->addWidget(vaSpread, 1);
  box->addLayout(bottom);

  // Key 1 sorts by room name, key 0 by the new number.
  connect(cmdNameSort, &QPushButton::clicked, this, [this] { sortButton(1); });
  connect(cmdNoSort, &QPushButton::clicked, this, [this] { sortButton(0); });
  connect(cmdNumberAll, &QPushButton::clicked, this, [this] { RoomNoBatch_NumberAll(); });
  connect(cmdNumberRange, &QPushButton::clicked, this, [this] { RoomNoBatch_NumberRange(); });
  connect(cmdUpdate, &QPushButton::clicked, this, [this] { update(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(vaSpread, &SpreadGrid::clicked, this, [this](int col, int row) { onClicked(col, row); });
  connect(vaSpread, &SpreadGrid::changed, this, [this](int col, int row) { onChanged(col, row); });
  connect(vaSpread, &SpreadGrid::leaveCell, this, [this](int, int row, int, int newRow) {
    if (newRow != row) highlightRow(newRow);  // the arrow keys move the row
  });

  {
    // The collection loads the drawings of the whole folder before the window appears, hence the
    // wait cursor.
    WaitCursor wait;
    RoomNoBatch_Collect();
    // Equal numbers mark a row as unchanged, and RoomNoBatch_Update leaves such rows alone.
    for (RoomNoBatchRow& r : rows_) r.nNewNo = r.nOldNo;
    RoomNoBatch_Sort(-1);
    fillGrid();
  }
  // Centred on the screen, wide enough for every column.
  int width = vaSpread->verticalHeader()->isVisible() ? vaSpread->verticalHeader()->width() : 0;
  for (int c = 0; c < kCols; ++c) width += vaSpread->columnWidth(c);
  resize(width + 60, 420);
}

frmCmdRoomNoBatchEdit::~frmCmdRoomNoBatchEdit() = default;

void frmCmdRoomNoBatchEdit::setupGrid() {
  SpreadGrid* g = vaSpread;
  g->setFont(programFont(9));
  g->setMaxCols(kCols);
  g->setMaxRows(0);
  const QString heads[kCols] = {QStringLiteral("部屋No."), QStringLiteral("内外"), QStringLiteral("仕上区分"),
                                QStringLiteral("部屋名称"), QStringLiteral("階"), QStringLiteral("個所"),
                                QStringLiteral("ファイル名")};
  const int twips[kCols] = {800, 800, 1300, 4000, 600, 600, 2250};
  // Widths are set in characters, so pixels are divided by the width of a zero: 53 pixels with a 7
  // pixel zero give (53 - 6) / 7, about 6.7. The lower bound of 1 rules out a division by zero.
  const int zero = std::max(1, g->fontMetrics().horizontalAdvance(QLatin1Char('0')));
  for (int c = 0; c < kCols; ++c) {
    g->setText(c + 1, 0, heads[c]);
    // SpreadGrid adds 6 pixels of margin to a width in characters.
    g->setColWidth(c + 1, std::max(1.0, (twipsToPx(twips[c]) - 6) / static_cast<double>(zero)));
    g->setColCellType(c + 1, c == 0 || c == 5 ? SpreadGrid::NumberCell : SpreadGrid::TextCell, 0);
    // The number column is the one the user can edit; the others are locked and shown in another
    // colour.
    g->setColLocked(c + 1, c != 0);
    if (c > 0) g->setColBackColor(c + 1, QColor(255, 255, 192));
    if (QTableWidgetItem* h = g->horizontalHeaderItem(c)) h->setTextAlignment(Qt::AlignCenter);
  }
  g->setColWidth(0, 0);
  g->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192); }"));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected together, which the range numbering relies on.
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QStringList frmCmdRoomNoBatchEdit::RoomNoBatch_ListFiles(const QString& cFolder) {
  QStringList out;
  // QDir takes an empty path as the current directory, so without this check its drawings would be
  // listed.
  if (cFolder.isEmpty()) return out;
  QDir dir(cFolder);
  const QFileInfoList entries =
      dir.entryInfoList({QStringLiteral("*.VMP")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System,
                        QDir::NoSort);
  for (const QFileInfo& fi : entries) {
    // Only plain files: a name that only looks like a drawing is never loaded.
    if (fi.isSymLink() || !fi.isFile()) continue;
    if (!fi.fileName().endsWith(QLatin1String(".vmp"), Qt::CaseInsensitive)) continue;
    out << fi.absoluteFilePath();
  }
  return out;
}

// The caller owns the control. A failed load is traced and gives nullptr: the collection then
// skips the file, while the update lists it as failed.
std::unique_ptr<cad::CadControl> frmCmdRoomNoBatchEdit::loadHidden(const QString& cPath) {
  // A fresh control for every load: a load numbers the elements after those
  // the control has ever held, and the rows keep the numbers of the first load.
  auto view = std::make_unique<cad::CadControl>();
  if (!view->LoadFile(cPath)) {
    Com_TraceError(QStringLiteral("frmCmdRoomNoBatchEdit LoadFile MethodFail ") + view->LastFileError());
    return nullptr;
  }
  return view;
}

void frmCmdRoomNoBatchEdit::RoomNoBatch_Collect() {
  ProgramContext& c = ctx();
  const QString folder = IO_NormaliseDataFolder(c.g_cDataFolder);
  for (const QString& path : RoomNoBatch_ListFiles(folder)) {
    // The open drawing is left out here because its rooms are taken from the live view below,
    // which can differ from the file on disk.
    if (!c.g_cFileName.isEmpty() && samePath(QFileInfo(path).fileName(), c.g_cFileName)) continue;
    std::unique_ptr<cad::CadControl> view = loadHidden(path);
    if (view) RoomNoBatch_CollectFile(*view, path, false);
  }
  if (c.CBView) {
    const QString open = folder + SystemArea(*c.CBView).fileName() + QStringLiteral(".VMP");
    // bOpen is true for these rows; it is what later sends their numbers to the live view instead
    // of a reloaded file.
    RoomNoBatch_CollectFile(*c.CBView, open, true);
  }
}

void frmCmdRoomNoBatchEdit::RoomNoBatch_CollectFile(cad::CadDocument& view, const QString& cPath, bool bOpen) {
  // Several group elements can carry the same name; the list lets a name through once, so a room
  // does not get two rows.
  QStringList seen;
  for (const int32_t group : roomGroupElements(view)) {
    QString name;
    if (!view.GetGroupData(group, name) || name.isEmpty() || seen.contains(name)) continue;
    seen << name;
    int32_t nElm = 0;
    RoomData d;
    if (!Com_GetGroupElm(view, name, nElm) || !IO_GetRoomData2(view, nElm, d)) continue;
    // Records without a positive number are not listed and so cannot be renumbered here.
    if (d.nRoomNo <= 0) continue;
    RoomNoBatchRow r;
    r.cFilePath = cPath;
    r.bOpen = bOpen;
    r.nRoomType = d.nRoomType;
    r.nOldNo = r.nNewNo = d.nRoomNo;
    r.nFinishClassCode = d.nFinishClassCode;
    r.cRoomName = d.cRoomName;
    r.cStair = d.cStair;
    r.nPartCount = d.nPartCount;
    // Together with the file path this identifies the room when the numbers are written, so it has
    // to be the element number in this very load.
    r.nElm = nElm;
    r.cGroupName = name;
    rows_.push_back(r);
  }
}

// A plain exchange sort: 3, 1, 2 becomes 1, 3, 2 in the first pass and 1, 2, 3 in the second. Rows
// that compare equal can change places, so a name sort does not keep an earlier number order. The
// key -1 asks for the opening order, which ignores the direction.
void frmCmdRoomNoBatchEdit::RoomNoBatch_Sort(int nKey) {
  const bool desc = nSortDir_ != 0;
  auto before = [&](const RoomNoBatchRow& a, const RoomNoBatchRow& b) {
    if (nKey < 0) return beforeInitial(a, b);
    if (nKey == 1) {
      const int cmp = a.cRoomName.compare(b.cRoomName);
      return desc ? cmp > 0 : cmp < 0;
    }
    return desc ? a.nNewNo > b.nNewNo : a.nNewNo < b.nNewNo;
  };
  const size_t n = rows_.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (before(rows_[j], rows_[i])) std::swap(rows_[i], rows_[j]);
  // The opening order counts as an ascending number sort, so the first press of the number button
  // turns it to descending.
  if (nKey < 0) {
    nSortKey_ = 0;
    nSortDir_ = 0;
  }
}

void frmCmdRoomNoBatchEdit::sortButton(int nKey) {
  // Selection belongs to grid positions, and after sorting these hold other rooms.
  vaSpread->clearSelection();
  // The same key again flips the direction, a new key starts ascending. From the opening state,
  // number gives descending, number again ascending, and then name gives ascending names.
  nSortDir_ = nKey == nSortKey_ ? 1 - nSortDir_ : 0;
  nSortKey_ = nKey;
  RoomNoBatch_Sort(nKey);
  fillGrid();
}

void frmCmdRoomNoBatchEdit::fillGrid() {
  // Without the flag, the writes below would come back through onChanged as if the user had typed
  // them.
  filling_ = true;
  SpreadGrid* g = vaSpread;
  g->setMaxRows(static_cast<int>(rows_.size()));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const RoomNoBatchRow& r = rows_[static_cast<size_t>(i)];
    const int row = i + 1;
    g->setValue(1, row, r.nNewNo);
    g->setText(2, row, kKindText[RoomNoBatch_Kind(r.cStair)]);
    g->setText(3, row, QString());
    g->setText(4, row, r.cRoomName);
    g->setText(5, row, r.cStair);
    g->setValue(6, row, r.nPartCount);
    g->setText(7, row, QFileInfo(r.cFilePath).completeBaseName());
    const Qt::Alignment align[kCols] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft,
                                        Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};
    for (int c = 0; c < kCols; ++c)
      if (QTableWidgetItem* it = g->item(i, c)) it->setTextAlignment(align[c] | Qt::AlignVCenter);
  }
  filling_ = false;
}

// Changes the row and its cell together so that the two cannot drift apart; the row counts from 1,
// and one outside the list is ignored.
void frmCmdRoomNoBatchEdit::setRowNumber(int row, int16_t n) {
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  rows_[static_cast<size_t>(row - 1)].nNewNo = n;
  filling_ = true;
  vaSpread->setValue(1, row, n);
  filling_ = false;
}

// Numbers follow the order shown, so the sorting beforehand decides who gets which: the third row
// gets 3. Rows past 9999 are given 9999 again.
void frmCmdRoomNoBatchEdit::RoomNoBatch_NumberAll() {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) setRowNumber(i + 1, clampNo(i + 1));
}

void frmCmdRoomNoBatchEdit::RoomNoBatch_NumberRange() {
  const QList<int> selected = vaSpread->selectedRows();
  if (selected.isEmpty()) return;
  const QString first = vaSpread->text(1, selected.first());
  // The number shown in the first selected row is the start; if the cell holds no number, the
  // row's stored one is used.
  const double n = vbIsNumeric(first) ? vbVal(first) : rows_[static_cast<size_t>(selected.first() - 1)].nNewNo;
  const long base = std::lround(n);
  // Counts along the selection, not the row positions: rows 4, 6 and 7 starting from 20 get 20, 21
  // and 22.
  for (int k = 0; k < selected.size(); ++k) setRowNumber(selected[k], clampNo(static_cast<double>(base + k)));
}

void frmCmdRoomNoBatchEdit::onChanged(int col, int row) {
  if (filling_ || col != 1 || row < 1 || row > static_cast<int>(rows_.size())) return;
  const QString text = vaSpread->text(1, row).trimmed();
  RoomNoBatchRow& r = rows_[static_cast<size_t>(row - 1)];
  // The comparison with 0 and kMaxRoomNo comes before clampNo, so an entry such as 12000 is
  // refused instead of being cut to 9999.
  if (vbIsNumeric(text) && vbVal(text) >= 0 && vbVal(text) <= kMaxRoomNo) {
    r.nNewNo = clampNo(vbVal(text));
    // Text already in plain form needs no rewriting; "012" is stored as 12 but differs as text, so
    // it goes on to the refresh below.
    if (QString::number(r.nNewNo) == text) return;
  } else {
    Beep();  // the cell takes 0 to 9999 only
  }
  // The cell shows the row's number again once its editor has closed.
  QTimer::singleShot(0, this, [this, row] {
    // Runs after the current event, so it reads the stored number again: a refused entry returns
    // to the old value, an accepted one to its plain form. With this as context, Qt drops the call
    // if the dialog is gone.
    if (row <= static_cast<int>(rows_.size())) setRowNumber(row, rows_[static_cast<size_t>(row - 1)].nNewNo);
  });
}

void frmCmdRoomNoBatchEdit::onClicked(int col, int row) {
  // Row 0 is the heading.
  if (row < 1) return;
  // A click on a number starts typing at once and drops the selection; clicks on the other columns
  // leave the selection in place for range numbering.
  if (col == 1) {
    vaSpread->clearSelection();
    vaSpread->setActiveCell(1, row);
    vaSpread->setEditMode(true);
  }
  highlightRow(row);
}

void frmCmdRoomNoBatchEdit::highlightRow(int row) {
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  Com_ClearHighLight();
  // Recorded even for a row of another file, where nothing is lit, so that done clears the display
  // in either case.
  nHighlightRow_ = row;
  const RoomNoBatchRow& r = rows_[static_cast<size_t>(row - 1)];
  // Rooms of other files are not in the view on screen; for them the old highlight has merely been
  // removed.
  if (r.bOpen) Com_GroupHighLight(r.cGroupName);
}

// Both accept and reject end here, so the highlight in the drawing is cleared however the dialog
// closes.
void frmCmdRoomNoBatchEdit::done(int r) {
  if (nHighlightRow_ > 0) Com_ClearHighLight();
  nHighlightRow_ = 0;
  QDialog::done(r);
}

// Finds rooms by element, not by old number, so two rooms can exchange numbers in one pass: 5
// becomes 6 and 6 becomes 5 without a clash. Returns how many numbers were written.
int frmCmdRoomNoBatchEdit::RoomNoBatch_WriteNumbers(cad::CadDocument& view, bool bOpen, const QString& cPath) {
  int written = 0;
  for (const int32_t nElm : roomGroupElements(view)) {
    for (const RoomNoBatchRow& r : rows_) {
      // Rows of the open drawing are told by their flag, so cPath may be empty for it; rows of
      // other files have to match the path as well.
      if (r.bOpen != bOpen || (!bOpen && !samePath(r.cFilePath, cPath))) continue;
      if (r.nNewNo == r.nOldNo || r.nElm != nElm) continue;
      // The number alone: the rest of the record stays byte for byte.
      if (view.SetElmUserAreaInt(nElm, 7, r.nNewNo)) ++written;
    }
  }
  return written;
}

// Returns one message for each drawing that failed, empty when everything went through. A failing
// file does not stop the ones after it.
QStringList frmCmdRoomNoBatchEdit::RoomNoBatch_Update() {
  QStringList failed;
  QStringList files;
  bool openChanged = false;
  for (const RoomNoBatchRow& r : rows_) {
    if (r.bOpen) {
      openChanged = openChanged || r.nNewNo != r.nOldNo;
      continue;
    }
    if (r.nNewNo == r.nOldNo) continue;
    bool listed = false;
    // Each file is listed once, so its changed rooms are written in a single load and save.
    for (const QString& f : files) listed = listed || samePath(f, r.cFilePath);
    if (!listed) files << r.cFilePath;
  }
  const QString folder = IO_NormaliseDataFolder(ctx().g_cDataFolder);
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName();
    std::unique_ptr<cad::CadControl> view = loadHidden(path);
    if (!view) {
      failed << name + QStringLiteral("（読み込みに失敗しました）");
      continue;
    }
    // No element matched the changed rows, so the file is reported and left unsaved.
    if (RoomNoBatch_WriteNumbers(*view, false, path) == 0) {
      failed << name + QStringLiteral("（部屋が見つかりません）");
      continue;
    }
    // The take-off file below is written only after the save succeeded, so it does not run ahead
    // of the drawing on disk.
    if (!view->SaveFile(path)) {
      Com_TraceError(QStringLiteral("RoomNoBatch_Update SaveFile MethodFail ") + view->LastFileError());
      failed << name + QStringLiteral("（保存に失敗しました）");
      continue;
    }
    // The host's take-off file follows the saved drawing, under its own name.
    if (!Gather_CalcFileOut(Form_, *view, name)) failed << name + QStringLiteral("（拾いデータファイルの書き込みに失敗しました）");
  }
  cad::CadControl* plan = ctx().CBView;
  if (openChanged && plan) {
    const QString name = ctx().g_cFileName;
    if (name.isEmpty() || folder.isEmpty()) {
      // Nothing is written that could not be saved.
      failed << QStringLiteral("現在の図面（ファイル名が決まっていないため保存できません）");
    } else {
      RoomNoBatch_WriteNumbers(*plan, true, QString());
      cmdEndChange();
      QString why;
      if (!IO_SaveDrawing(Form_, true, &why)) {
        // The reason can span several lines; the first is kept so that each drawing stays on one
        // line of the final message.
        failed << name + QStringLiteral("（") + why.section(QStringLiteral("\r\n"), 0, 0) + QStringLiteral("）");
      } else {
        // The gather runs on the plan once it has been saved with its new numbers.
        clsCmdAutoGather gather;
        gather.Execute(Form_);
      }
    }
  }
  return failed;
}

// The name hides QWidget::update inside this class, so a repaint has to be asked for as
// QWidget::update().
void frmCmdRoomNoBatchEdit::update() {
  vaSpread->setEditMode(false);  // a number still being typed counts
  QStringList failed;
  {
    // The scope ends the wait cursor before the message box appears.
    WaitCursor wait;
    failed = RoomNoBatch_Update();
  }
  if (failed.isEmpty()) {
    MsgBox(QStringLiteral("部屋番号の更新が完了しました。"), vbOKOnly, QStringLiteral("更新"));
  } else {
    MsgBox(QStringLiteral("次の図面の部屋番号を更新できませんでした。\r\n\r\n") + failed.join(QStringLiteral("\r\n")),
           vbOKOnly | vbExclamation, QStringLiteral("更新"));
  }
  // Closes the dialog even when some drawings failed; the rows would otherwise keep old numbers
  // that no longer fit the files already saved.
  accept();
}

}  // namespace qdmx
