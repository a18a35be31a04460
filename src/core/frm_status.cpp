/*
 * Shows the progress of a long load or save in one shared window and passes the user's cancel
 * request back. The window is loaded first, updated from the working code and unloaded at the end;
 * updates without a window are harmless. Cancelling is cooperative: the button only sets a flag,
 * which the next update hands to the caller.
 */
#include "core/frm_status.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "core/twips.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {
// A QPointer becomes null by itself when the widget is destroyed elsewhere, so the null tests
// below stay valid.
QPointer<frmStatus>& instance() {
  static QPointer<frmStatus> w;
  return w;
}
}  // namespace

frmStatus::frmStatus(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmStatus"));
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(twipsToPx(4680), twipsToPx(1560));
  auto* layout = new QVBoxLayout(this);
  lblStatus = new QLabel(QStringLiteral("データ取り込み中です。"), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setFont(programFont(12));
  Progress = new QProgressBar(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setRange(0, 100);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setFont(programFont(9));
  // The flag is not reset within a window's life; a new load starts clean because unloading
  // deletes the window.
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    cancelled_ = true;
    cmdCancel->setEnabled(false);  // the load stops at its next report
  });
  layout->addWidget(lblStatus);
  layout->addWidget(Progress);
  layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
}

void frmStatus::UpDateStatus(short nStatus, short& nCancel) {
  lblStatus->setText(QStringLiteral("( %1% )").arg(nStatus));
  // Only the bar is clamped: a status of 120 fills it while the label reads "( 120% )".
  Progress->setValue(std::clamp<int>(nStatus, 0, 100));
  // the window is modal: of the user's input only its own button gets through
  QApplication::processEvents();
  ProgressShown(this, nStatus);
  // Read after the events have run, so a click handled during this update already counts.
  nCancel = cancelled_ ? 1 : 0;
}

frmStatus* frmStatus_Load() {
  QPointer<frmStatus>& w = instance();
  // A second load without an unload reuses the window together with its cancel flag.
  if (!w) w = new frmStatus();
  if (QScreen* s = QApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
  w->show();
  // Lets the window paint before the caller starts its long work.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return w;
}

void frmStatus_Unload() {
  QPointer<frmStatus>& w = instance();
  if (!w) return;
  w->hide();
  delete w.data();
  w = nullptr;
}

void frmStatus_UpDateStatus(short nStatus, short& nCancel) {
  // Cleared first, so that an old value of the caller's is not taken for a cancel.
  nCancel = 0;
  if (frmStatus* w = instance()) w->UpDateStatus(nStatus, nCancel);
}

frmStatus* frmStatus_Instance() { return instance(); }

}  // namespace qdmx
