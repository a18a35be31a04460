#pragma once
// The dialog of value correction: the line's current length and the
// corrected length, both in metres.
#include <QDialog>

class QPushButton;

namespace qdmx {

class TextBox;

class frmLineEdit : public QDialog {
  Q_OBJECT
 public:
  explicit frmLineEdit(QWidget* parent = nullptr);

  // The length in mm; shown in m with the length-term decimals.
  bool setData(double dData);
  // True on OK with a numeric corrected length; dData in mm.
  bool GetData(double& dData) const;

  TextBox* txtValue[2] = {};
  QPushButton* cmdRet[2] = {};

 protected:
  void reject() override;

 private:
  void onRet(int index);
  double dValue_ = 0;  // m
  bool bOK_ = false;
};

}  // namespace qdmx
