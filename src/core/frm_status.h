#pragma once
// The progress window of long loads and saves: a label "( n% )" above a
// progress bar. It can never be cancelled.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace qdmx {

class frmStatus : public QWidget {
  Q_OBJECT
 public:
  explicit frmStatus(QWidget* parent = nullptr);

  // Label and bar to nStatus percent, lets pending events through; nCancel 0.
  void UpDateStatus(short nStatus, short& nCancel);

  QLabel* lblStatus = nullptr;
  QProgressBar* Progress = nullptr;
};

// The one progress window of the program: loaded and shown before a long
// Drafmo load or save, unloaded after it.
frmStatus* frmStatus_Load();
void frmStatus_Unload();
// The views' progress events; does nothing while the window is not loaded.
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
