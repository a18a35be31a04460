#pragma once
// The room list "部屋一覧": every room, outer area and misc area of the plan
// in one grid, in drawing order. A row click highlights the room; its colour
// and 済み flag are changed in place and stored at once. The buttons close
// the list with their index as the result; the room list command acts on it
// (edit, take-off list, delete) and shows the list again. 印刷 starts the
// report through the slot of rooms/room_list_report_link.h.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

#include "data/io_records.h"

class QCheckBox;
class QPushButton;

namespace qdmx {

class SpreadGrid;
class VertViewIf;

class frmRoomList : public QDialog {
  Q_OBJECT
 public:
  // Results (the index of the button that closed the list).
  enum Result : short {
    kEdit = 0,      // 定義情報修正
    kDevelop = 1,   // 部屋拾い
    kDelete = 2,    // 削　　除
    kClose = 4,     // 閉じる (also Esc and the close box)
    kGather = 5,    // 拾い一覧
    kPrint = 7,     // 印刷
  };
  // Grid columns.
  enum Col : int {
    kColClass = 1, kColStair, kColNo, kColColor, kColName, kColArea, kColAreaFormula,
    kColLength, kColLengthFormula, kColFixed
  };

  explicit frmRoomList(QWidget* parent = nullptr);
  ~frmRoomList() override;  // clears the highlight

  // Fills the list from the plan and selects the row after nSelRow (0-based
  // selection of the last showing), row 1 when that row is gone. True.
  bool setData(VertViewIf* Form, short nSelRow);
  // Lays the grid out: headers, widths, cell kinds and colours. True.
  bool InitSpreadView();
  // The result, the selected room's group name and its 0-based row.
  short GetRes(QString& cGroupName, short& nSelRow) const;
  // Rewrites the selected row from its record (after it was edited).
  void RoomList_RefreshRow();

  // ---- the user's actions (also what the signals call) ----
  void spView_Click(int col, int row);
  void spView_CheckToggled(int col, int row, bool checked);
  void spView_KeyDown(int key);
  void cmdRet_Click(int index);
  void reject() override;  // Esc and the close box: 閉じる

  int selectedRow() const { return nSelRow_; }  // grid row, -2 for none
  bool colorChanged() const { return bColorChanged_; }
  int rowCount() const { return static_cast<int>(groups_.size()); }
  const QStringList& groups() const { return groups_; }

  SpreadGrid* spView = nullptr;
  QPushButton* cmdRet[8] = {};
  QCheckBox* ChkRoomColorDisp = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void writeRow(int row, const RoomData& d, bool all);
  void selectRow(int row);
  void highlightRow(int row);
  bool readRecord(int row, int32_t& nElm, RoomData& d) const;
  void fitWidth();
  void closeList();

  VertViewIf* form_ = nullptr;
  QStringList groups_;  // one per grid row, in drawing order
  int nSelRow_ = -2;
  short nResult_ = kClose;
  bool bColorChanged_ = false;
};

}  // namespace qdmx
