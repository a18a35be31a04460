#pragma once
// "奥行き値設定": the depth of a recess or projection drawn on a wall (mm).
// OK takes a numeric value (else "数値を入力して下さい"); the caller shows the
// dialog modally and reads pb_bOk and pb_dDepth.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qdmx {

class frmCmdAddDepth : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdAddDepth(QWidget* parent = nullptr);

  QLineEdit* txtDepth = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  bool pb_bOk = false;
  double pb_dDepth = 0;  // mm

 private:
  void okClicked();
};

}  // namespace qdmx
