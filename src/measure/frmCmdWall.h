#pragma once
// Height dialog of the wall measurement: "壁高入力" / "壁高を入力して下さい",
// or "奥行入力" / "奥行を入力して下さい" in an elevation drawing, with the
// text box txtWallHeight in mm and OK. Made once per run (Measure_WallDialog),
// so its captions and default (the drawing's room height) are set once and
// later measurements show the height entered last. OK takes a number above
// 0 only; anything else is refused with a message and the dialog stays.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qdmx::measure {

inline const QString kWallHeightRefused = QStringLiteral("は0より大きい数値で入力して下さい。");

class frmCmdWall : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdWall(QWidget* parent = nullptr);

  double pb_dWallHeight = 0;  // mm

  QLabel* lblWallHeight = nullptr;
  QLineEdit* txtWallHeight = nullptr;
  QLabel* lblMm = nullptr;
  QPushButton* cmdOK = nullptr;

  void cmdOK_Click();

 private:
  QString word_;
};

// The run's height dialog, made on first use.
frmCmdWall* Measure_WallDialog();

}  // namespace qdmx::measure
