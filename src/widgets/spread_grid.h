#pragma once
// The grid of the program's lists and dialogs. Addressed as the program's
// code has always addressed it: (column, row), both from 1; row 0 holds the
// column headers and column 0 the row headers. Cells have a type (text,
// number, check box, button), can be locked, coloured and given a bottom
// border; column settings apply to every row, also rows added later.
// User actions arrive as signals in the same (column, row) terms.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QTableWidget>

#include <QLineEdit>

namespace qdmx {

class SpreadGrid : public QTableWidget {
  Q_OBJECT
 public:
  enum CellType { TextCell, NumberCell, CheckCell, ButtonCell };

  explicit SpreadGrid(QWidget* parent = nullptr);
  explicit SpreadGrid(const QString& objectName, QWidget* parent = nullptr);

  // --- size ---
  int maxRows() const { return rowCount(); }
  void setMaxRows(int rows);
  int maxCols() const { return columnCount(); }
  void setMaxCols(int cols);
  // Widths in character units (the width of "0" in the grid's font); column 0
  // is the row-header column, 0 hides it.
  void setColWidth(int col, double units);
  double colWidth(int col) const;
  void setColHidden(int col, bool hidden);
  bool isColHidden(int col) const;
  // Columns a and b share what the other shown columns leave of the visible
  // width, a taking the part shareA (0..1), each at least minUnits wide;
  // kept so whenever the grid changes size. 0 for a stops it.
  void setFillColumns(int a, int b, double shareA, double minUnits = 6);
  // Applies that share now (the program calls it after setting widths).
  void fillColumns();

  // --- content ---
  // Row 0 / column 0 address the headers. While a cell is being edited its
  // text is the editor's.
  QString text(int col, int row) const;
  void setText(int col, int row, const QString& text);
  // Number cells: the value, written with the cell's decimals.
  double value(int col, int row) const;
  void setValue(int col, int row, double value);
  // Check cells: text "1" / "0".
  bool isChecked(int col, int row) const;
  void setChecked(int col, int row, bool checked);
  // Empties the texts (and checks) of the block; types, locks and colours stay.
  void clearRange(int col1, int row1, int col2, int row2);
  void clearData() { clearRange(1, 1, maxCols(), maxRows()); }

  // --- cell settings (col 0 / row 0 are not cells) ---
  void setCellType(int col, int row, CellType type, int decimals = 0);
  void setColCellType(int col, CellType type, int decimals = 0);
  CellType cellType(int col, int row) const;
  void setLocked(int col, int row, bool locked);
  void setColLocked(int col, bool locked);
  bool isLocked(int col, int row) const;
  // Locks every cell, now and for rows added later.
  void setGridLocked(bool locked);
  void setBackColor(int col, int row, const QColor& color);
  void setColBackColor(int col, const QColor& color);
  QColor backColor(int col, int row) const;
  void setForeColor(int col, int row, const QColor& color);
  QColor foreColor(int col, int row) const;
  // Formula columns: the input method stays off in their editor.
  void setColInputMethod(int col, bool enabled);
  void setBorderBottom(int col, int row, bool on);
  bool hasBorderBottom(int col, int row) const;

  // --- active cell, editing, selection ---
  int activeCol() const { return currentColumn() + 1; }
  int activeRow() const { return currentRow() + 1; }
  void setActiveCell(int col, int row);
  bool editMode() const;
  // On: opens the editor on the active cell (not for locked cells). Off:
  // commits the editor's text and closes it.
  void setEditMode(bool on);
  QLineEdit* editor() const { return editor_; }
  // From an enterPressed handler: keep the editor open (input refused).
  void keepEditing() { keepEditing_ = true; }
  void selectRows(int row1, int row2);
  QList<int> selectedRows() const;

  // The session driver's and tests' "grid[row,col]=text": acts as a user
  // who clicks the cell, types the text and presses Enter (check cells: clicks
  // the box to the state 0/1). False for a locked cell or one outside the grid.
  Q_INVOKABLE bool scriptSetCell(int row, int col, const QString& text);
  // The driver's and tests' "grid[rows]=2,3" (or "2-4"): acts as a user who
  // clicks the row header of the first row and Ctrl-clicks the others. False
  // for a list that is not rows of the grid.
  Q_INVOKABLE bool scriptSelectRows(const QString& rows);
  // The driver's "click grid[row,col]": a user's click on the cell, locked
  // or not (a button cell reports its button). False outside the grid.
  Q_INVOKABLE bool scriptClickCell(int row, int col);

 signals:
  void clicked(int col, int row);  // row 0: a column header
  void dblClicked(int col, int row);
  void leaveCell(int col, int row, int newCol, int newRow);
  void editModeChanged(int col, int row, bool editing);
  void editChange(int col, int row);  // the editor's text changed
  void changed(int col, int row);     // an edit by the user changed the cell
  void enterPressed(int col, int row);
  void keyDown(int key, Qt::KeyboardModifiers modifiers);
  void buttonClicked(int col, int row);
  void checkToggled(int col, int row, bool checked);
  void focusLost();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class SpreadDelegate;
  struct ColStyle {
    CellType type = TextCell;
    int decimals = 0;
    bool locked = false;
    QColor back;
    bool imeOff = false;
  };
  void init();
  bool inCells(int col, int row) const;
  QTableWidgetItem* cell(int col, int row, bool create) const;
  void applyStyle(QTableWidgetItem* item, int col) const;
  void applyFlags(QTableWidgetItem* item) const;
  void styleRows(int col, int fromRow);
  bool needsItems(int col) const;
  void editorOpened(QLineEdit* editor, int col, int row);
  void commitAndClose();
  void pressEnter();
  int charWidth() const;

  QList<ColStyle> cols_;
  bool gridLocked_ = false;
  int quiet_ = 0;  // > 0 while the program itself changes cells
  QPointer<QLineEdit> editor_;
  int editCol_ = 0;
  int editRow_ = 0;
  bool keepEditing_ = false;
  int fillA_ = 0, fillB_ = 0;
  double fillShare_ = 0.5, fillMin_ = 6;
};

}  // namespace qdmx
