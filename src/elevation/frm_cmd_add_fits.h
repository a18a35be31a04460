#pragma once
// "建具選択・開口設定": the fitting dialog of every placement. The user picks a
// fitting row of the finish master ("F" rows) or types the size of an
// opening; the command reads the answer from the public values after the
// modal dialog closed (an empty gcMark: cancelled or closed).
#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace qdmx {

class NumberBox;
class SpreadGrid;

class frmCmdAddFits : public QDialog {
  Q_OBJECT
 public:
  // Fills the grid from the finish master of the program context.
  explicit frmCmdAddFits(QWidget* parent = nullptr);

  // The count input (lblFitsNum, txtFitsNum, udRoom), hidden unless a command shows it.
  void ShowCount(bool bShow);

  QRadioButton* optSel[2] = {nullptr, nullptr};
  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  NumberBox* imnSize[2] = {nullptr, nullptr};
  SpreadGrid* vaSpread = nullptr;
  QLabel* lblFitsNum = nullptr;
  QLineEdit* txtFitsNum = nullptr;
  QWidget* udRoom = nullptr;
  QToolButton* udRoomUp = nullptr;
  QToolButton* udRoomDown = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The answer.
  QString gcMark;
  QString gcType;
  double gdW = 0, gdH = 0, gdC = 0, gdD = 0;
  short gnHaba = 0;
  short gnFitCount = 1;

  // The finish-master line of a grid row (1-based); empty outside the rows.
  QString masterLine(int row) const;
  // The type code of the chosen fitting: field 7 of its own master row, blanks
  // trimmed (an earlier line that merely contains the mark does not decide).
  QString FitsForm_GetTypeCode() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void cmdOK_Click();
  void udRoom_Change(int nStep);
  // The count text as a whole number 1..32767; false otherwise.
  bool readCount(short& nCount) const;

  QStringList rows_;  // master lines of the grid rows, in row order
};

}  // namespace qdmx
