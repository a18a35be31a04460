#pragma once
// The drawing window of the measuring program: the drawing control Drafmo
// and the prompt line lblMessage. It turns the control's clicks, keys and
// wheel into the command manager's events, pans by a right-button drag and
// zooms and scrolls with PageUp, PageDown and the arrow keys.
#include <QWidget>

class QLabel;

namespace qdmx::cad {
class CadControl;
class CadView;
}  // namespace qdmx::cad

namespace qdmx::measure {

class frmCADView : public QWidget {
  Q_OBJECT
 public:
  explicit frmCADView(QWidget* parent = nullptr);
  ~frmCADView() override;

  // The drawing control and the widget that shows it.
  cad::CadControl* Drafmo = nullptr;
  cad::CadView* DrafmoView = nullptr;
  QLabel* lblMessage = nullptr;
  // Hidden: holds the clipboard's picture while it becomes the underlay.
  QLabel* picClip = nullptr;

  // Keyboard focus to this window's drawing control.
  void FocusDrafmo();
  // The window's key-down handling: PageUp/PageDown zoom, arrows scroll.
  void Form_KeyDown(int KeyCode, int Shift);
  // The window's key-press handling: every character to the command manager.
  void Form_KeyPress(int KeyAscii);
  // Lays out the prompt line and the control for the window's size.
  void LayoutControls();

  // The control's events, as the control raises them.
  void Drafmo_OnButtonDown(int Button, double X, double Y, int Shift);
  void Drafmo_OnButtonUp(int Button, double X, double Y, int Shift);
  void Drafmo_OnMouseWheel(int Delta);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  double dPanX_ = 0, dPanY_ = 0;  // start of a right-button drag
};

// Keyboard focus to the drawing control of the drawing window; a failure
// (no window) is ignored.
void Com_FocusView();

}  // namespace qdmx::measure
