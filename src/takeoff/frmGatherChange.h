#pragma once
// The finish change dialog "仕上変更": gives an existing take-off item another
// part and finish from the finish master, and lets the room's floor, name,
// ceiling height and skirting height be corrected on the way.
#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace qdmx {

class GatherGrid;
class NumberBox;
class TextBox;

class frmGatherChange : public QDialog {
  Q_OBJECT
 public:
  explicit frmGatherChange(QWidget* parent = nullptr);

  // cFinishCode: the item's finish now (a change to another quantity class is asked first).
  bool setData(const QString& cStair, int nRoomNo, const QString& cRoomName, int nCount, double dCeiling,
               double dWood, short nViewMode, short nRoomType, const QString& cPartsCode,
               const QString& cFinishCode = QString());
  // 1 OK (the out values set), 2 back.
  short GetData(QString& cStair, QString& cRoomName, double& dCeiling, double& dWood, QString& cPartsCode,
                QString& cFinishCode) const;

  // ---- steps and the user's actions ----
  bool InitSp(bool bRebuild);
  bool SetSpData();
  void SetSpHeader();
  bool CheckInput();
  bool GetSetting();
  void cmbGather_Click(int index);
  void spGather_Click(int col, int row);
  void cmdRet_Click(int index);

  QString partsCode() const { return cPartsCode_; }
  int chosenRow() const { return nSelectRow_; }
  const QList<int>& groupStarts() const { return groupStarts_; }
  int finishRows() const { return nRows_; }

  QLabel* lblStair = nullptr;
  TextBox* imtStair = nullptr;
  QLabel* lblNum = nullptr;
  NumberBox* imnRoomNo = nullptr;
  QLabel* lblName = nullptr;
  TextBox* imtRoom = nullptr;
  NumberBox* imnCeiling = nullptr;
  NumberBox* imnWood = nullptr;
  NumberBox* imnCount = nullptr;
  QLabel* lblGather = nullptr;
  QComboBox* cmbGather = nullptr;
  GatherGrid* spGather = nullptr;
  QPushButton* cmdRet[3] = {};

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void shareColumns();
  void showKind();

  QString cKind_;  // kind letter of the master row that matched the item's part
  QString cPartsCode_;
  QString cOldFinish_;
  QString cOldParts_;
  QStringList partCodes_;
  QList<int> groupStarts_;
  int nSelectRow_ = 0;
  int nRows_ = 0;
  short nRoomType_ = 0;
  short nViewMode_ = 0;
  QString cFinishCode_;
  short nResult_ = 2;
};

}  // namespace qdmx
