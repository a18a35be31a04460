#pragma once
// The small window "オフセット" of the offset length: the offset of the element
// picked last (txtOffset, mm). It stays on top, keeps out of the task bar and
// refuses its close box (the take-off closes it). Esc cancels the running
// command; F8 passes event 3 with the character of code 119.
#include <QWidget>

class QLineEdit;

namespace qdmx {

class frmCmdOffset : public QWidget {
  Q_OBJECT
 public:
  explicit frmCmdOffset(QWidget* parent = nullptr);

  // Closes the window for good (the close box does not).
  void Unload();

  QLineEdit* txtOffset = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool handleKey(int key);
  bool bUnloading_ = false;
};

}  // namespace qdmx
