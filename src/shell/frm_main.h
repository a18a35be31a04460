#pragma once
// The main window of QDMX31: the toolbar strip of coloured command buttons
// with the prompt line and the mode label, the menus, the drawing window as
// its only child, and the status bar with the coordinate read-outs.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

#include "core/program_context.h"
#include "widgets/command_button.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;

namespace qdmx {

class frmVertView;

class frmMain : public QMainWindow, public MainWindowIf {
  Q_OBJECT
 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // MDIForm_Load: the drawing window in plan display, the screen's size,
  // no active command, the system start-up, the distance read-out off.
  void Form_Load();

  // ---- MainWindowIf -------------------------------------------------------------
  void setPrompt(const QString& text) override;
  QString prompt() const override;
  void setRotateMenusEnabled(bool enabled) override;
  void setUndoMenuEnabled(bool enabled) override;
  void setToolButtonVisible(int index, bool visible) override;
  void setModeLabel(const QString& text) override;

  // ---- menus and buttons -------------------------------------------------------
  // 0 no drawing, 1 plan drawing, 2 development view, 3 elevation-mode drawing.
  void SetMenuVisible(short nFlg) override;
  // A menu item (or menu, or named separator) by its object name.
  QAction* menuItem(const QString& name) const;
  // The toolbar button of an index (nullptr for none).
  CommandButton* cmdButton(int index) const;
  // Whether the drawing's state shows the button, and whether it then waits
  // in the overflow menu because the window is too narrow for the row.
  bool toolButtonShown(int index) const { return buttonShown_.value(index); }
  bool toolButtonOverflowed(int index) const { return overflowed_.contains(index) && toolButtonShown(index); }
  // Every toolbar button, left to right.
  QList<CommandButton*> cmdButtons() const;
  void setToolButtonCaption(int index, const QString& caption) override;
  // Clicks the button / runs the menu item as the user would.
  void cmdButton_Click(int index);

  // ---- status bar read-outs ----------------------------------------------------
  void DispCoord(double dX, double dY);
  void SetDistCoord(double dX, double dY) override;
  void ResetDist() override;
  void DispDist(double dX, double dY);
  void SetRectCoord(double dX, double dY) override;
  void ResetRect() override;
  void DispRect(double dX, double dY);
  // Panel 1 to 3 of the status bar: text and width in twips.
  QString panelText(int panel) const;
  int panelWidthTwips(int panel) const;

  frmVertView* VertView() const { return vertView_; }
  QLineEdit* txtMsg = nullptr;
  QLabel* Label1 = nullptr;
  QWidget* picToolBar = nullptr;
  // The buttons that do not fit a narrow window, in their order, as a menu.
  QToolButton* cmdOverflow = nullptr;
  QStatusBar* sbStatusBar = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildToolBar();
  void buildMenus();
  void buildStatusBar();
  QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                   std::function<void()> action = {});
  QAction* addSeparator(QMenu* menu, const QString& name);
  QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
  void focusPlanView();
  void setPanelWidthTwips(int panel, int twips);
  void layoutToolBar();

  frmVertView* vertView_ = nullptr;
  QHash<int, CommandButton*> buttons_;
  QHash<int, bool> buttonShown_;  // as the drawing's state wants, fitting or not
  QList<int> overflowed_;         // the buttons in the overflow menu, in order
  QHash<QString, QAction*> items_;
  QLabel* panels_[3] = {nullptr, nullptr, nullptr};
  int panelTwips_[3] = {0, 700, 3000};

  bool bDist_ = false;
  double dDistX_ = 0, dDistY_ = 0;
  bool bRect_ = false;
  double dRectX_ = 0, dRectY_ = 0;
};

}  // namespace qdmx
