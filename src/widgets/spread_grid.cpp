#include "widgets/spread_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace qdmx {

namespace {

constexpr int TypeRole = Qt::UserRole + 100;
constexpr int DecimalsRole = Qt::UserRole + 101;
constexpr int LockedRole = Qt::UserRole + 102;
constexpr int BorderRole = Qt::UserRole + 103;

bool truthy(const QString& s) {
  return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
         s == QLatin1String("-1");
}

}  // namespace

// Makes a line editor for the cell and reports it to the grid; draws the bottom borders.
class SpreadDelegate : public QStyledItemDelegate {
 public:
  explicit SpreadDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    if (index.data(TypeRole).toInt() == SpreadGrid::NumberCell) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (grid_->cols_.value(index.column()).imeOff) {
      e->setAttribute(Qt::WA_InputMethodEnabled, false);
      e->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    }
    grid_->editorOpened(e, index.column() + 1, index.row() + 1);
    return e;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Only the first fill: a later change of the cell's look must not undo the typing.
    if (editor->property("qdmxFilled").toBool()) return;
    editor->setProperty("qdmxFilled", true);
    ++grid_->quiet_;
    QStyledItemDelegate::setEditorData(editor, index);
    --grid_->quiet_;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(BorderRole).toBool()) {
      painter->save();
      painter->setPen(QPen(Qt::black, 1));
      painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
      painter->restore();
    }
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && object == grid_->editor_) {
      auto* k = static_cast<QKeyEvent*>(event);
      emit grid_->keyDown(k->key(), k->modifiers());
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        grid_->pressEnter();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  SpreadGrid* grid_;
};

namespace {
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

struct Quiet {
  explicit Quiet(int& n) : n_(n) { ++n_; }
  ~Quiet() { --n_; }
  int& n_;
};
}  // namespace

SpreadGrid::SpreadGrid(QWidget* parent) : QTableWidget(parent) { init(); }

SpreadGrid::SpreadGrid(const QString& objectName, QWidget* parent) : QTableWidget(parent) {
  setObjectName(objectName);
  init();
}

void SpreadGrid::init() {
  setItemDelegate(new SpreadDelegate(this));
  setEditTriggers(kEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

  connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) {
    emit clicked(c + 1, r + 1);
    if (cellType(c + 1, r + 1) == ButtonCell) emit buttonClicked(c + 1, r + 1);
  });
  connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { emit dblClicked(c + 1, r + 1); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit clicked(c + 1, 0); });
  connect(this, &QTableWidget::currentCellChanged, this, [this](int cr, int cc, int pr, int pc) {
    if (pr >= 0 && pc >= 0) emit leaveCell(pc + 1, pr + 1, cc + 1, cr + 1);
  });
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (quiet_) return;
    const int col = item->column() + 1, row = item->row() + 1;
    if (item->data(TypeRole).toInt() == CheckCell)
      emit checkToggled(col, row, item->checkState() == Qt::Checked);
    else
      emit changed(col, row);
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    // Another control of the same window; a message box over it does not count.
    if (wasIn && !isIn && now && now->window() == window()) emit focusLost();
  });
}

int SpreadGrid::charWidth() const {
  const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  return w > 0 ? w : 8;
}

bool SpreadGrid::inCells(int col, int row) const {
  return col >= 1 && row >= 1 && col <= columnCount() && row <= rowCount();
}

void SpreadGrid::setMaxRows(int rows) {
  if (editor_ && editRow_ > rows) closeEditor(editor_, QAbstractItemDelegate::NoHint);
  const int old = rowCount();
  {
    Quiet q(quiet_);
    setRowCount(rows < 0 ? 0 : rows);
  }
  if (rowCount() > old) {
    for (int c = 1; c <= columnCount(); ++c) {
      if (needsItems(c)) styleRows(c, old + 1);
    }
  }
}

void SpreadGrid::setMaxCols(int cols) {
  if (editor_ && editCol_ > cols) closeEditor(editor_, QAbstractItemDelegate::NoHint);
  Quiet q(quiet_);
  setColumnCount(cols < 0 ? 0 : cols);
  while (cols_.size() < columnCount()) cols_.append(ColStyle{});
  while (cols_.size() > columnCount()) cols_.removeLast();
}

void SpreadGrid::setColWidth(int col, double units) {
  const int px = units <= 0 ? 0 : int(std::lround(units * charWidth())) + 6;
  if (col == 0) {
    verticalHeader()->setVisible(px > 0);
    if (px > 0) verticalHeader()->setFixedWidth(px);
    return;
  }
  if (col < 1 || col > columnCount()) return;
  setColumnWidth(col - 1, px);
}

void SpreadGrid::setFillColumns(int a, int b, double shareA, double minUnits) {
  fillA_ = a;
  fillB_ = b;
  fillShare_ = std::clamp(shareA, 0.0, 1.0);
  fillMin_ = minUnits;
  fillColumns();
}

void SpreadGrid::fillColumns() {
  if (fillA_ < 1 || fillB_ < 1 || fillA_ > columnCount() || fillB_ > columnCount()) return;
  int others = 0;
  for (int c = 1; c <= columnCount(); ++c)
    if (c != fillA_ && c != fillB_ && !isColumnHidden(c - 1)) others += columnWidth(c - 1);
  const int minPx = int(std::lround(fillMin_ * charWidth())) + 6;
  const int rest = std::max(2 * minPx, viewport()->width() - others);
  const int a = std::max(minPx, int(rest * fillShare_));
  setColumnWidth(fillA_ - 1, a);
  setColumnWidth(fillB_ - 1, std::max(minPx, rest - a));
}

void SpreadGrid::resizeEvent(QResizeEvent* e) {
  QTableWidget::resizeEvent(e);
  fillColumns();
}

void SpreadGrid::showEvent(QShowEvent* e) {
  QTableWidget::showEvent(e);
  fillColumns();
}

double SpreadGrid::colWidth(int col) const {
  const int px = col == 0 ? (verticalHeader()->isVisible() ? verticalHeader()->width() : 0)
                          : (col <= columnCount() ? columnWidth(col - 1) : 0);
  return px <= 6 ? 0.0 : double(px - 6) / charWidth();
}

void SpreadGrid::setColHidden(int col, bool hidden) {
  if (col == 0)
    verticalHeader()->setVisible(!hidden);
  else if (col >= 1 && col <= columnCount())
    setColumnHidden(col - 1, hidden);
}

bool SpreadGrid::isColHidden(int col) const {
  if (col == 0) return !verticalHeader()->isVisible();
  return col >= 1 && col <= columnCount() && isColumnHidden(col - 1);
}

bool SpreadGrid::needsItems(int col) const {
  // a locked grid needs no items of its own: it takes no edits at all (setGridLocked)
  const ColStyle& s = cols_[col - 1];
  return s.locked || s.type != TextCell || s.back.isValid();
}

void SpreadGrid::applyFlags(QTableWidgetItem* item) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const bool locked = gridLocked_ || item->data(LockedRole).toBool();
  switch (CellType(item->data(TypeRole).toInt())) {
    case TextCell:
    case NumberCell:
      if (!locked) f |= Qt::ItemIsEditable;
      break;
    case CheckCell:
      if (!locked) f |= Qt::ItemIsUserCheckable;
      break;
    case ButtonCell: break;
  }
  item->setFlags(f);
}

void SpreadGrid::applyStyle(QTableWidgetItem* item, int col) const {
  const ColStyle& s = cols_[col - 1];
  item->setData(TypeRole, int(s.type));
  item->setData(DecimalsRole, s.decimals);
  item->setData(LockedRole, s.locked);
  if (s.back.isValid()) item->setBackground(s.back);
  switch (s.type) {
    case NumberCell: item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
    case ButtonCell: item->setTextAlignment(Qt::AlignCenter); break;
    case CheckCell:
      item->setTextAlignment(Qt::AlignCenter);
      if (!item->data(Qt::CheckStateRole).isValid()) item->setCheckState(Qt::Unchecked);
      break;
    case TextCell: item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
  }
  applyFlags(item);
}

QTableWidgetItem* SpreadGrid::cell(int col, int row, bool create) const {
  if (!inCells(col, row)) return nullptr;
  QTableWidgetItem* it = item(row - 1, col - 1);
  if (!it && create) {
    auto* self = const_cast<SpreadGrid*>(this);
    Quiet q(self->quiet_);
    it = new QTableWidgetItem;
    applyStyle(it, col);
    self->setItem(row - 1, col - 1, it);
  }
  return it;
}

void SpreadGrid::styleRows(int col, int fromRow) {
  for (int r = fromRow; r <= rowCount(); ++r) cell(col, r, true);
}

QString SpreadGrid::text(int col, int row) const {
  if (row == 0 && col >= 1 && col <= columnCount()) {
    const QTableWidgetItem* h = horizontalHeaderItem(col - 1);
    return h ? h->text() : QString();
  }
  if (col == 0 && row >= 1 && row <= rowCount()) {
    const QTableWidgetItem* h = verticalHeaderItem(row - 1);
    return h ? h->text() : QString();
  }
  if (editor_ && col == editCol_ && row == editRow_) return editor_->text();
  const QTableWidgetItem* it = cell(col, row, false);
  if (!it) return QString();
  if (it->data(TypeRole).toInt() == CheckCell) return it->checkState() == Qt::Checked ? "1" : "0";
  return it->text();
}

void SpreadGrid::setText(int col, int row, const QString& text) {
  Quiet q(quiet_);
  if (row == 0 && col >= 1 && col <= columnCount()) {
    QTableWidgetItem* h = horizontalHeaderItem(col - 1);
    if (!h) setHorizontalHeaderItem(col - 1, h = new QTableWidgetItem);
    h->setText(text);
    return;
  }
  if (col == 0 && row >= 1 && row <= rowCount()) {
    QTableWidgetItem* h = verticalHeaderItem(row - 1);
    if (!h) setVerticalHeaderItem(row - 1, h = new QTableWidgetItem);
    h->setText(text);
    return;
  }
  if (editor_ && col == editCol_ && row == editRow_) {
    editor_->setText(text);
    return;
  }
  QTableWidgetItem* it = cell(col, row, true);
  if (!it) return;
  if (it->data(TypeRole).toInt() == CheckCell)
    it->setCheckState(truthy(text) ? Qt::Checked : Qt::Unchecked);
  else
    it->setText(text);
}

double SpreadGrid::value(int col, int row) const {
  bool ok = false;
  const double v = text(col, row).trimmed().toDouble(&ok);
  return ok ? v : 0.0;
}

void SpreadGrid::setValue(int col, int row, double value) {
  const QTableWidgetItem* it = cell(col, row, false);
  const int decimals = it ? it->data(DecimalsRole).toInt() : (inCells(col, row) ? cols_[col - 1].decimals : 0);
  setText(col, row, QString::number(value, 'f', decimals));
}

bool SpreadGrid::isChecked(int col, int row) const { return text(col, row) == QLatin1String("1"); }

void SpreadGrid::setChecked(int col, int row, bool checked) {
  setText(col, row, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void SpreadGrid::clearRange(int col1, int row1, int col2, int row2) {
  if (editor_ && editCol_ >= col1 && editCol_ <= col2 && editRow_ >= row1 && editRow_ <= row2)
    closeEditor(editor_, QAbstractItemDelegate::NoHint);
  Quiet q(quiet_);
  for (int r = std::max(1, row1); r <= std::min(row2, rowCount()); ++r) {
    for (int c = std::max(1, col1); c <= std::min(col2, columnCount()); ++c) {
      QTableWidgetItem* it = cell(c, r, false);
      if (!it) continue;
      it->setText(QString());
      if (it->data(TypeRole).toInt() == CheckCell) it->setCheckState(Qt::Unchecked);
    }
  }
}

void SpreadGrid::setCellType(int col, int row, CellType type, int decimals) {
  QTableWidgetItem* it = cell(col, row, true);
  if (!it) return;
  Quiet q(quiet_);
  it->setData(TypeRole, int(type));
  it->setData(DecimalsRole, decimals);
  if (type == CheckCell && !it->data(Qt::CheckStateRole).isValid()) it->setCheckState(Qt::Unchecked);
  if (type != CheckCell) it->setData(Qt::CheckStateRole, QVariant());
  it->setTextAlignment(type == NumberCell   ? (Qt::AlignRight | Qt::AlignVCenter)
                       : type == TextCell ? (Qt::AlignLeft | Qt::AlignVCenter)
                                          : Qt::AlignCenter);
  applyFlags(it);
}

void SpreadGrid::setColCellType(int col, CellType type, int decimals) {
  if (col < 1 || col > columnCount()) return;
  cols_[col - 1].type = type;
  cols_[col - 1].decimals = decimals;
  for (int r = 1; r <= rowCount(); ++r) setCellType(col, r, type, decimals);
}

SpreadGrid::CellType SpreadGrid::cellType(int col, int row) const {
  if (const QTableWidgetItem* it = cell(col, row, false)) return CellType(it->data(TypeRole).toInt());
  return inCells(col, row) ? cols_[col - 1].type : TextCell;
}

void SpreadGrid::setLocked(int col, int row, bool locked) {
  QTableWidgetItem* it = cell(col, row, true);
  if (!it) return;
  Quiet q(quiet_);
  it->setData(LockedRole, locked);
  applyFlags(it);
}

void SpreadGrid::setColLocked(int col, bool locked) {
  if (col < 1 || col > columnCount()) return;
  cols_[col - 1].locked = locked;
  for (int r = 1; r <= rowCount(); ++r) setLocked(col, r, locked);
}

bool SpreadGrid::isLocked(int col, int row) const {
  if (gridLocked_) return true;
  if (const QTableWidgetItem* it = cell(col, row, false)) return it->data(LockedRole).toBool();
  return inCells(col, row) && cols_[col - 1].locked;
}

void SpreadGrid::setGridLocked(bool locked) {
  gridLocked_ = locked;
  // empty cells stay without items: a locked grid opens no editor anywhere
  setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : kEditTriggers);
  Quiet q(quiet_);
  for (int c = 1; c <= columnCount(); ++c)
    for (int r = 1; r <= rowCount(); ++r)
      if (QTableWidgetItem* it = cell(c, r, false)) applyFlags(it);
}

void SpreadGrid::setBackColor(int col, int row, const QColor& color) {
  QTableWidgetItem* it = cell(col, row, true);
  if (!it) return;
  Quiet q(quiet_);
  it->setBackground(color.isValid() ? QBrush(color) : QBrush());
}

void SpreadGrid::setColBackColor(int col, const QColor& color) {
  if (col < 1 || col > columnCount()) return;
  cols_[col - 1].back = color;
  for (int r = 1; r <= rowCount(); ++r) setBackColor(col, r, color);
}

QColor SpreadGrid::backColor(int col, int row) const {
  const QTableWidgetItem* it = cell(col, row, false);
  if (it && it->background().style() != Qt::NoBrush) return it->background().color();
  return inCells(col, row) ? cols_[col - 1].back : QColor();
}

void SpreadGrid::setForeColor(int col, int row, const QColor& color) {
  QTableWidgetItem* it = cell(col, row, true);
  if (!it) return;
  Quiet q(quiet_);
  it->setForeground(color.isValid() ? QBrush(color) : QBrush());
}

QColor SpreadGrid::foreColor(int col, int row) const {
  const QTableWidgetItem* it = cell(col, row, false);
  return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}

void SpreadGrid::setColInputMethod(int col, bool enabled) {
  if (col >= 1 && col <= columnCount()) cols_[col - 1].imeOff = !enabled;
}

void SpreadGrid::setBorderBottom(int col, int row, bool on) {
  QTableWidgetItem* it = cell(col, row, on);  // a cell without an item has no border
  if (!it) return;
  Quiet q(quiet_);
  it->setData(BorderRole, on);
}

bool SpreadGrid::hasBorderBottom(int col, int row) const {
  const QTableWidgetItem* it = cell(col, row, false);
  return it && it->data(BorderRole).toBool();
}

void SpreadGrid::setActiveCell(int col, int row) {
  if (!inCells(col, row)) return;
  setCurrentCell(row - 1, col - 1, QItemSelectionModel::NoUpdate);
}

bool SpreadGrid::editMode() const { return editor_ != nullptr; }

void SpreadGrid::setEditMode(bool on) {
  if (!on) {
    if (editor_) commitAndClose();
    return;
  }
  if (editor_) return;
  const int col = activeCol(), row = activeRow();
  QTableWidgetItem* it = cell(col, row, true);
  if (!it || !(it->flags() & Qt::ItemIsEditable)) return;
  editItem(it);
}

void SpreadGrid::editorOpened(QLineEdit* editor, int col, int row) {
  editor_ = editor;
  editCol_ = col;
  editRow_ = row;
  keepEditing_ = false;
  connect(editor, &QLineEdit::textChanged, this, [this, col, row] {
    if (!quiet_) emit editChange(col, row);
  });
  emit editModeChanged(col, row, true);
}

void SpreadGrid::commitAndClose() {
  QLineEdit* e = editor_;
  if (!e) return;
  commitData(e);
  closeEditor(e, QAbstractItemDelegate::NoHint);
}

void SpreadGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool ours = editor && editor == editor_;
  const int col = editCol_, row = editRow_;
  if (ours) editor_ = nullptr;
  QTableWidget::closeEditor(editor, hint);
  if (ours) emit editModeChanged(col, row, false);
}

void SpreadGrid::pressEnter() {
  keepEditing_ = false;
  emit enterPressed(editCol_, editRow_);
  if (!keepEditing_ && editor_) commitAndClose();
  keepEditing_ = false;
}

void SpreadGrid::keyPressEvent(QKeyEvent* e) {
  // A key the editor passed on was reported by the editor already.
  if (!(editor_ && editor_->hasFocus())) emit keyDown(e->key(), e->modifiers());
  if (!editor_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    emit enterPressed(activeCol(), activeRow());
    e->accept();
    return;
  }
  QTableWidget::keyPressEvent(e);
}

void SpreadGrid::selectRows(int row1, int row2) {
  clearSelection();
  if (row1 > row2) std::swap(row1, row2);
  row1 = std::max(row1, 1);
  row2 = std::min(row2, rowCount());
  if (row1 > row2 || columnCount() == 0) return;
  setRangeSelected(QTableWidgetSelectionRange(row1 - 1, 0, row2 - 1, columnCount() - 1), true);
}

QList<int> SpreadGrid::selectedRows() const {
  QList<int> rows;
  for (const QTableWidgetSelectionRange& r : selectedRanges()) {
    for (int i = r.topRow(); i <= r.bottomRow(); ++i) {
      if (!rows.contains(i + 1)) rows << i + 1;
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool SpreadGrid::scriptSelectRows(const QString& rows) {
  QList<int> list;
  for (const QString& part : rows.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList ends = part.trimmed().split(QLatin1Char('-'));
    bool ok1 = false, ok2 = false;
    const int a = ends.value(0).trimmed().toInt(&ok1);
    const int b = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : a;
    if (!ok1 || (ends.size() == 2 && !ok2) || ends.size() > 2 || a < 1 || b < a || b > rowCount()) return false;
    for (int r = a; r <= b; ++r) list << r;
  }
  if (list.isEmpty() || columnCount() == 0) return false;
  setFocus(Qt::MouseFocusReason);
  if (editor_) commitAndClose();
  clearSelection();
  for (int r : list) {
    // The press selects, the release reports the click, as with the mouse.
    setCurrentCell(r - 1, std::max(currentColumn(), 0), QItemSelectionModel::NoUpdate);
    setRangeSelected(QTableWidgetSelectionRange(r - 1, 0, r - 1, columnCount() - 1), true);
    emit clicked(0, r);
  }
  return true;
}

bool SpreadGrid::scriptSetCell(int row, int col, const QString& text) {
  if (!inCells(col, row) || isLocked(col, row) || cellType(col, row) == ButtonCell) return false;
  setFocus(Qt::MouseFocusReason);
  setActiveCell(col, row);
  emit clicked(col, row);
  if (cellType(col, row) == CheckCell) {
    QTableWidgetItem* it = cell(col, row, true);
    const Qt::CheckState want = truthy(text) ? Qt::Checked : Qt::Unchecked;
    if (it->checkState() != want) it->setCheckState(want);  // not quiet: as the user's click
    return true;
  }
  if (isLocked(col, row)) return false;  // the click handler may have locked it
  if (!editor_) setEditMode(true);
  if (!editor_ || editCol_ != col || editRow_ != row) return false;
  editor_->selectAll();
  editor_->insert(text);
  pressEnter();
  return true;
}

bool SpreadGrid::scriptClickCell(int row, int col) {
  if (!inCells(col, row)) return false;
  setFocus(Qt::MouseFocusReason);
  setCurrentCell(row - 1, col - 1);
  emit clicked(col, row);
  if (cellType(col, row) == ButtonCell) emit buttonClicked(col, row);
  return true;
}

}  // namespace qdmx
