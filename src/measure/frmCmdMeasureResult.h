#pragma once
// Result dialog "計測結果確認表示" of the measuring commands: the value with
// its unit and the formula (which the user may edit), and the choice
// 減算処理, 加算処理, OK or ｷｬﾝｾﾙ (pb_bOK 4, 3, 1, 0). Shown modal each
// time; it stays loaded until the command ends, so pb_bPlusMinus (a step
// has been applied to the figure) lasts between the steps. Closing it by
// its window box counts as ｷｬﾝｾﾙ.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qdmx::measure {

class frmCmdMeasureResult : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdMeasureResult(QWidget* parent = nullptr);

  short pb_bOK = 0;
  bool pb_bPlusMinus = false;

  QLineEdit* txtValue = nullptr;
  QLabel* lblUnit = nullptr;
  QLineEdit* txtFormula = nullptr;
  QPushButton* cmdMinus = nullptr;
  QPushButton* cmdPlus = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The value as its shortest text, the formula and the unit.
  void SetData(double value, const QString& formula, const QString& unit);
  // Formula box and both step buttons on or off.
  void setStepsEnabled(bool formula, bool steps);

  void reject() override;

 private:
  void choose(short code);
};

}  // namespace qdmx::measure
