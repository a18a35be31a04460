#pragma once
// The measuring result dialog "計測結果確認": the room, the measured finish's
// master rows, the value and its formula. The value follows every edit of
// the formula; the button pressed is the answer (pb_nEventID): 0 終了,
// 1 次の仕上, 2 連続拾い, 3 ｷｬﾝｾﾙ. The three storing buttons refuse a formula
// that does not evaluate, a count outside 0 .. 32766, and a formula longer
// than the take-off record can hold.
#include <QDialog>

class QLabel;
class QPushButton;

namespace qdmx {

class NumberBox;
class SpreadGrid;
class TextBox;

class frmCmdGather_3 : public QDialog {
  Q_OBJECT
 public:
  enum Answer : short { kEnd = 0, kNext = 1, kContinue = 2, kCancel = 3 };
  // Longest formula a take-off item keeps, in characters.
  static constexpr int kFormulaMaxChars = 1024;

  explicit frmCmdGather_3(QWidget* parent = nullptr);

  void setData(const QString& cPotionCode, const QString& cFinishCode, const QString& cStair,
               int nRoomNumber, const QString& cRoomName, double dVale, const QString& cFormula);

  short pb_nEventID = kCancel;

  // The quantity class of the shown finish (0 area, 1 length, 2 count).
  short qtyClass() const { return nQtyClass_; }
  QString valueText() const;
  QString formulaText() const;

  TextBox* imtStair = nullptr;
  NumberBox* imnRoomNo = nullptr;
  TextBox* imtRoomName = nullptr;
  QLabel* lblPotion = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblNo = nullptr;
  QLabel* lblStair = nullptr;
  SpreadGrid* vaSpread = nullptr;
  TextBox* txtCulValue = nullptr;
  TextBox* txtCulFormula = nullptr;
  QPushButton* cmdContinues = nullptr;
  QPushButton* cmdNext = nullptr;
  QPushButton* cmdEnd = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  void recompute();
  void store(short answer);
  bool bCount_ = false;
  short nQtyClass_ = 0;
};

}  // namespace qdmx
