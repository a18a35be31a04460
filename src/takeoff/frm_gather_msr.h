#pragma once
// The take-off settings dialog "仕上拾い": the room's floor, name, heights
// and count, the part (部位) and its finishes from the finish master, the
// measuring method (参照計測 / 範囲計測), a wall strip height or a depth.
// The engine fills it with setData, shows it modally and reads GetData.
#include <QDialog>
#include <QList>
#include <QLineEdit>
#include <QStringList>

#include "widgets/spread_grid.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qdmx {

class NumberBox;
class SpreadGrid;
class TextBox;

// Lays out the finish grid of the take-off settings and finish change dialogs:
// five headed columns (the list code codeWidth wide), the two hidden data
// columns, nRows rows cleared from column 1 to clearCols, no borders, locked.
void Gather_SetFinishGridHeader(SpreadGrid& grid, int nRows, double codeWidth, int clearCols);

// Writes one master "B" row f (fields 0..7) into row `row` of that grid and,
// where a new list code starts, notes the row in starts and draws the top
// border (the bottom border of the row above). previous carries the code.
void Gather_SetFinishGridRow(SpreadGrid& grid, int row, const QStringList& f, QString& previous,
                             QList<int>& starts);

// The finish table: locked like the other lists, but a scripted click on a
// cell ("spGather[row,col]") acts as the user's click on that row.
class GatherGrid : public SpreadGrid {
  Q_OBJECT
 public:
  using SpreadGrid::SpreadGrid;
  Q_INVOKABLE bool scriptSetCell(int row, int col, const QString& text);
};

class frmGatherMsr : public QDialog {
  Q_OBJECT
 public:
  explicit frmGatherMsr(QWidget* parent = nullptr);

  bool setData(const QString& cStair, int nRoomNo, const QString& cName, int nCount, double dCeiling,
               double dWood, short nDrawingMode, short nAreaCode, short nUseMode);
  bool GetData(QString& cStair, QString& cName, double& dCeiling, double& dWood, short& nRef,
               short& nMode, double& dWallHeigh, double& dWallWidth, double& dDepth,
               QString& cPartsCode, QString& cFinishCode, bool& bDepth) const;

  // ---- the user's actions (also what the signals call) ----
  bool cmbGather_Click(int index);
  void spGather_Click(int col, int row);
  void optWallHeigh_Click(int index);
  void cmdRet_Click(int index);

  // ---- state, for the engine and tests ----
  short drawingMode() const { return nDrawingMode_; }
  QString partsCode() const { return cPartsCode_; }
  QString finishCode() const { return cFinishCode_; }
  int selectedBlock() const { return nSelectBlock_; }
  const QList<int>& blockStarts() const { return blockStarts_; }
  int finishRows() const { return nRows_; }

  // ---- controls ----
  QGroupBox* Frame1 = nullptr;
  QLabel* lblStair = nullptr;
  TextBox* imtStair = nullptr;
  QLabel* lblNum = nullptr;
  NumberBox* imnRoomNo = nullptr;
  QLabel* lblName = nullptr;
  TextBox* imtRoom = nullptr;
  NumberBox* imnCeiling = nullptr;
  NumberBox* imnWood = nullptr;
  NumberBox* imnCount = nullptr;
  QGroupBox* Frame2 = nullptr;
  QRadioButton* optRef[2] = {};
  QLabel* lblGather = nullptr;
  QComboBox* cmbGather = nullptr;
  QLabel* lblDepth = nullptr;
  NumberBox* imnDepth = nullptr;
  QLabel* lblDpmm = nullptr;
  QGroupBox* fraWallHeigh = nullptr;
  QRadioButton* optWallHeigh[3] = {};
  QLabel* lblWallHeigh = nullptr;
  NumberBox* imnWallHeigh = nullptr;
  QLabel* lblWhmm = nullptr;
  QLabel* lblFormula = nullptr;
  QGroupBox* Frame3 = nullptr;
  QLabel* Label7 = nullptr;
  GatherGrid* spGather = nullptr;
  QPushButton* cmdRet[2] = {};

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void shareColumns();
  bool initSpread(bool bClearCombo);
  bool setSpData();
  void showWallControls(bool on);
  void showDepthControls(bool on);
  short partCategory() const;
  bool planDrawing() const;

  short nAreaCode_ = 0;
  short nUseMode_ = 0;
  short nDrawingMode_ = 0;
  QStringList partCodes_;
  QString cPartsCode_;
  QString cFinishCode_;
  QList<int> blockStarts_;
  int nSelectBlock_ = 0;
  int nRows_ = 0;
  short nMode_ = 0;
  bool bDepth_ = false;
  bool bOK_ = false;
};

}  // namespace qdmx
