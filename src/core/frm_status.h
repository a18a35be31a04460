#pragma once
// The progress window of long loads and saves: a label "( n% )" above a
// progress bar and a cancel button. A press of the button is answered at the
// next update, and the load that asked stops and leaves the drawing as it was.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qdmx {

class frmStatus : public QWidget {
  Q_OBJECT
 public:
  explicit frmStatus(QWidget* parent = nullptr);

  // Label and bar to nStatus percent, lets pending events through (the
  // cancel button's click among them); nCancel 1 once cancel was pressed.
  void UpDateStatus(short nStatus, short& nCancel);
  bool cancelled() const { return cancelled_; }

  QLabel* lblStatus = nullptr;
  QProgressBar* Progress = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  bool cancelled_ = false;
};

// The one progress window of the program: loaded and shown before a long
// Drafmo load or save, unloaded after it.
frmStatus* frmStatus_Load();
void frmStatus_Unload();
// The views' progress events; does nothing (nCancel 0) while the window is not loaded.
void frmStatus_UpDateStatus(short nStatus, short& nCancel);
// The loaded window, nullptr when none.
frmStatus* frmStatus_Instance();

// Shows the progress window for its lifetime.
class StatusWindowScope {
 public:
  StatusWindowScope() { frmStatus_Load(); }
  ~StatusWindowScope() { frmStatus_Unload(); }
  StatusWindowScope(const StatusWindowScope&) = delete;
  StatusWindowScope& operator=(const StatusWindowScope&) = delete;
};

}  // namespace qdmx
