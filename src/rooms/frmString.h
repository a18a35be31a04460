#pragma once
// The comment dialog "文字列配置" of the three comment commands: in set mode
// the text and its attributes for a new comment, in edit mode the changed
// text, a size factor and whether to move it afterwards.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qdmx {

// What the dialog hands back.
struct StringFormResult {
  bool bOK = false;
  int nColor = 0;      // palette number 0 to 15
  int nPosition = 0;   // anchor position 0 to 8
  int nFrame = 0;      // 文字枠 0 / 1
  int nLeader = 0;     // 引き出し線 0 / 1
  int nHeight = 100;   // text height and width in the program's text units
  int nWidth = 100;
  QString cText;
  QString cFont;       // empty: keep the current font
  bool bMove = true;   // edit mode: move the comment afterwards
  double dScale = 1;   // edit mode: size factor
};

class frmString : public QDialog {
  Q_OBJECT
 public:
  explicit frmString(QWidget* parent = nullptr);
  ~frmString() override;

  // Set mode shows "設定" and hides "編集"; edit mode puts the text in with
  // the caret at its end and shows "編集" instead.
  void setData(bool bSetMode, const QString& cText);
  // The font shown in the list (added to it when the screen lacks it).
  void SetFont(const QString& cFontName);
  // Filled when the dialog closed; bOK false after キャンセル.
  void GetData(StringFormResult& out) const;

  // The checks of OK; true when the input is accepted (a message otherwise).
  bool checkInput();

  QPlainTextEdit* txtStr = nullptr;
  QGroupBox* fraPut = nullptr;
  QComboBox* cmbFont = nullptr;
  QLineEdit* txtSize[2] = {};
  QComboBox* imcColor = nullptr;
  QCheckBox* chkSet[2] = {};
  QRadioButton* optPos[9] = {};
  QGroupBox* fraEdit = nullptr;
  QLineEdit* txtScale = nullptr;
  QRadioButton* optMove[2] = {};
  QPushButton* cmdRet[2] = {};

 protected:
  void reject() override;

 private:
  bool bSetMode_ = true;
  bool bOK_ = false;
};

}  // namespace qdmx
