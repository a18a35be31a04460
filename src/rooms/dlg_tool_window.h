#pragma once
// The outline-method tool windows see every key first: Esc on any of their
// controls cancels the running command (event 999).
#include <QDialog>

class QKeyEvent;

namespace qdmx {

class dlgToolWindow : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qdmx
