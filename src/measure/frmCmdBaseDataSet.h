#pragma once
// The base data dialog "基本情報" of the measuring program: construction
// name, drawing name, floor height, memo and the drawing mode. A named
// drawing keeps its name and mode; the mode is fixed once something has
// been measured on layer "Room".
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qdmx {
class TextBox;
}

namespace qdmx::measure {

inline const QString kBaseDataNameMissing = QStringLiteral("図面名の入力は必須です");
inline const QString kBaseDataNameRefused = QStringLiteral("図面名称に使用できない文字が含まれています。");
inline const QString kBaseDataHeightMissing = QStringLiteral("階高の入力は必須です");
inline const QString kBaseDataHeightNotNumber = QStringLiteral("階高は数値で入力して下さい");
inline const QString kBaseDataMemoTooLong = QStringLiteral("備考が長すぎます。");

class frmCmdBaseDataSet : public QDialog {
  Q_OBJECT
 public:
  // Loading: the fields from the drawing and the run state.
  explicit frmCmdBaseDataSet(QWidget* parent = nullptr);

  bool pb_bOK = false;
  short pb_nDrawingMode = 0;  // 0 plan, 1 elevation

  QLineEdit* txtConstructionName = nullptr;
  TextBox* txtDrawName = nullptr;
  QLineEdit* txtHeight = nullptr;
  QPlainTextEdit* txtMemo = nullptr;
  QGroupBox* fraDrawing = nullptr;
  QRadioButton* optPlane = nullptr;
  QRadioButton* optElevational = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The memo as it is stored (CR LF between lines).
  QString memoText() const;

 public slots:
  void reject() override;  // the window box counts as ｷｬﾝｾﾙ

 private:
  void Form_Load();
  void CmdOK_Click();
};

}  // namespace qdmx::measure
