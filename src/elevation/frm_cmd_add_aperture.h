#pragma once
// "開口設定": how an opening in a floor or ceiling is given. 計測 lets the
// user draw it (矩形: two corners, 点列: a point list); 数値入力 takes its
// width and height and places a rectangle of that size at each click. The
// command reads the answer from the public values after the modal dialog
// closed (gbOK false: cancelled or closed).
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qdmx {

class NumberBox;

class frmCmdAddAperture : public QDialog {
  Q_OBJECT
 public:
  enum OpeMode : short { kNumeric = 0, kRect = 1, kPoints = 2 };

  explicit frmCmdAddAperture(QWidget* parent = nullptr);

  QRadioButton* OptSizeMode[2] = {nullptr, nullptr};       // 計測, 数値入力
  QGroupBox* Frame1 = nullptr;
  QRadioButton* OptOparationMode[2] = {nullptr, nullptr};  // 矩形, 点列
  QLabel* lblSize[2] = {nullptr, nullptr};                 // 横寸法, 縦寸法
  NumberBox* imnSize[2] = {nullptr, nullptr};              // mm
  QLabel* lblNum = nullptr;                                // 個数, hidden
  QLineEdit* txtNum = nullptr;                             // "1", hidden
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The answer.
  bool gbOK = false;
  QString gcMark;
  double gdW = 0, gdH = 0;  // mm
  short gnCount = 1;
  short gnOpeMode = kRect;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void OptSizeMode_Click();
  void cmdOK_Click();
};

}  // namespace qdmx
