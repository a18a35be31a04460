#pragma once
// The main window of the measuring program: the toolbar strip of coloured
// command buttons, the menus, the drawing window frmCADView as its one child
// and the status bar sbStatusBar (panel 2: the pointer's coordinates). Its
// handlers pass command codes to the command manager, ending the active
// commands first where the button or item says so.
#include <QList>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;

namespace qdmx {
class CommandButton;
}

namespace qdmx::measure {

class frmCADView;

class frmMain : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kButtonCount = 13;
  static constexpr int kModeButton = 12;

  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // The load event: the drawing window set up, system.ini into the empty
  // drawing, the layer table, the command line's drawing (else command 25),
  // the count mark.
  void Form_Load();

  frmCADView* CADView() const { return view_; }

  // Toolbar buttons by index (0 図面保存 ... 12 the mode button).
  void cmdButton_Click(int index);
  QList<CommandButton*> cmdButtons() const { return buttons_; }
  // A menu item or menu by object name (mnuFileNew ...); nullptr when none.
  QAction* menuItem(const QString& name) const;

  // The mode button: "立面モード" for an elevation drawing, else "平面モード".
  void SetModeCaption(bool bElevation);
  // 右90°回転 and 左90°回転 together.
  void setRotateMenusEnabled(bool enabled);
  void SetStatusPanel(int n, const QString& text);
  QString panelText(int n) const;

  // The save question of 新規作成, 開く and クリップボード読込: false when
  // the user cancelled (nothing else happens then).
  bool SaveQuestion();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildToolBar();
  void buildMenus();
  void buildStatusBar();
  void Form_Resize();
  // 新規作成 and クリップボード読込: the requests of the new drawing after its command.
  void startNewDrawingCodes();

  QWidget* central_ = nullptr;
  QWidget* picToolbar_ = nullptr;
  frmCADView* view_ = nullptr;
  QList<CommandButton*> buttons_;
  QList<QLabel*> panels_;
  QList<QAction*> items_;
};

}  // namespace qdmx::measure
