#pragma once
// Tool window "入力方法指定" of the measuring commands: the input method
// 矩形 or 点列 (pb_nOptCode 0 / 1) and the toggle 円　弧, which hands the
// text event "_arc_ck_" to the active command whenever it changes, by the
// user or by the command's own code. It stays beside the drawing, on top,
// without blocking; Esc on it ends the active command as Esc on the
// drawing does. Closing it by its window box unloads it.
#include <QDialog>

class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qdmx::measure {

class frmCmdRoomDataSet : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdRoomDataSet(QWidget* parent = nullptr);

  short pb_nOptCode = 0;  // 0 矩形, 1 点列

  QGroupBox* Frame1 = nullptr;
  QRadioButton* optKukei = nullptr;
  QRadioButton* optTenRetsu = nullptr;
  QFrame* Line1 = nullptr;
  QPushButton* chkArc = nullptr;

  // Both option buttons on / off.
  void SetEnable();
  void SetDisable();
  // What a click on the option does: the method, the arc toggle's state
  // and the focus back to the drawing.
  void optKukei_Click();
  void optTenRetsu_Click();
  // Selects the option and runs its click.
  void selectKukei();
  void selectTenRetsu();
  // Clears the arc toggle (the text event follows when it was set).
  void clearArc();
  // After a first result: the window without the arc toggle.
  void Shorten();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace qdmx::measure
