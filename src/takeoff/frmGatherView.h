#pragma once
// The take-off list "拾い一覧": one room's take-off items in a grid, where the
// memo and the formula are edited in place; the buttons change an item's
// finish, place its formula as a text, delete it or close the list.
#include <QDialog>
#include <QString>

namespace qdmx {

class NumberBox;
class SpreadGrid;
class TextBox;
class VertViewIf;

class frmGatherView : public QDialog {
  Q_OBJECT
 public:
  // Results of GetData.
  enum Result : short { kNone = 0, kFormula = 1, kDelete = 2, kClose = 4 };

  explicit frmGatherView(QWidget* parent = nullptr);
  ~frmGatherView() override;

  bool setData(VertViewIf* Form, const QString& cRoomGroup, const QString& cStair, int nRoomNo,
               const QString& cRoomName, int nCurRow);
  short GetData(QString& cGatherGroup, int& nCurRow) const;

  // ---- the user's actions (also what the signals call) ----
  void spGather_Click(int col, int row);
  void spGather_LeaveCell(int col, int row, int newCol, int newRow);
  void spGather_EditChange(int col, int row);
  // False when the text was refused (the editor stays).
  bool spGather_Enter(int col, int row);
  void spGather_KeyDown(int key);
  void spGather_LostFocus();
  void cmdRet_Click(int index);

  int curRow() const { return nCurRow_; }
  QString gatherGroup() const { return cGatherGroup_; }

  TextBox* imtStair = nullptr;
  NumberBox* imnRoomNo = nullptr;
  TextBox* imtRoomName = nullptr;
  SpreadGrid* spGather = nullptr;
  class QPushButton* cmdRet[5] = {};

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  bool fill();
  void clickRow(int row);
  void enterCell(int col, int row);
  bool isItemRow(int row) const;
  void selectItem(int row);
  void setButtonsEnabled(bool on);
  void change();

  VertViewIf* form_ = nullptr;
  QString cRoomGroup_;
  QString cGatherGroup_;
  int nCurRow_ = 0;
  short nResult_ = kNone;
};

}  // namespace qdmx
