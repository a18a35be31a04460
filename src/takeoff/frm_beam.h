#pragma once
// The beam dialog "梁型計測": width, height and count (箇所) of a beam, whether
// it runs along a wall (壁付き), its part (部位) and finish from the finish
// master. The inputs are remembered in Formdata.ini, section "frmBeam".
#include <QDialog>
#include <QList>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qdmx {

class GatherGrid;
class NumberBox;

class frmBeam : public QDialog {
  Q_OBJECT
 public:
  explicit frmBeam(QWidget* parent = nullptr);

  // False unless OK closed the dialog. Then width (index 0) and height
  // (index 1) in mm, the count, the part and finish codes and the wall flag.
  bool GetBeamInfo(std::vector<double>& dSize, short& nCount, QString& cPartsCode, QString& cFinishCode,
                   bool& bWall) const;

  // ---- the user's actions (also what the signals call) ----
  void cmbPos_Click(int index);
  void vaSpread1_Click(int col, int row);
  void cmdRet_Click(int index);

  // ---- state, for tests ----
  QString partsCode() const { return cPartsCode_; }
  QString finishCode() const { return cFinishCode_; }
  const QList<int>& runStarts() const { return runStarts_; }
  int finishRows() const { return nRows_; }

  bool pb_Ok = false;

  QGroupBox* Frame1 = nullptr;
  NumberBox* imnSet[3] = {};
  QLabel* lblCount = nullptr;
  QCheckBox* chkWall = nullptr;
  QLabel* lblPos = nullptr;
  QComboBox* cmbPos = nullptr;
  GatherGrid* vaSpread1 = nullptr;
  QPushButton* cmdRet[2] = {};

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void setUpGrid(int nRows);
  void restoreInputs();
  void saveInputs();

  QStringList partCodes_;
  QString cPartsCode_;
  QList<int> runStarts_;
  int nRows_ = 0;
  // The chosen run's first row.
  QString cPlace_, cMaterial_, cStandard_, cUnit_, cFinishCode_;
};

}  // namespace qdmx
