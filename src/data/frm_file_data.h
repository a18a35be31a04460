#pragma once
// The base data dialog "基本情報": drawing mode, construction name, drawing
// name, floor height and memo of the current drawing. A drawing without
// take-off data counts as new: the dialog then cannot be left without OK.
#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qdmx {

class VertViewIf;
class NumberBox;
class TextBox;

class frmFileData : public QDialog {
  Q_OBJECT
 public:
  explicit frmFileData(QWidget* parent = nullptr);

  // Fills the controls from the plan drawing (run by the constructor).
  void LoadData();
  // True when the inputs may be saved; otherwise the message and the focus.
  bool CheckData();
  // Writes the inputs into the drawing and the names; false keeps the dialog open.
  bool SaveData();
  // True when the plan view holds take-off figures (lines, polylines or arcs
  // on "Area", "Leng" or "Part").
  static bool IsGatherExist();
  bool GetDlgRet() const { return bRet_; }
  bool isNewDrawing() const { return bNew_; }

  QRadioButton* optDrwMode[2] = {nullptr, nullptr};
  QLabel* imtConstruction = nullptr;
  TextBox* imtDraw = nullptr;
  NumberBox* imnRoomHeight = nullptr;
  TextBox* imtMemo = nullptr;
  QPushButton* cmdRet[2] = {nullptr, nullptr};

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void onOk();
  bool bRet_ = false;
  bool bNew_ = false;
};

inline const QString kNewDrawingNameMessage =
    QStringLiteral("新規作成時は図面名称を入力し、OKﾎﾞﾀﾝを押してください。");

// Shows the dialog modally for the current drawing; its result.
bool frmFileData_Show(VertViewIf* Form);
// The dialog for a drawing that has no name yet and is about to be saved;
// true when it was confirmed and g_cFileName is set.
bool frmFileData_AskForSave(VertViewIf* Form);

// A drawing name as the user may type it: a plain file name without
// characters a file name cannot hold.
bool IO_IsValidDrawingName(const QString& name);

}  // namespace qdmx
