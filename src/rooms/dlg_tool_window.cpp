/*
 * Sends event 999 on Esc, either from the window's own key handler or from an event filter on
 * watched objects, and leaves other events to QDialog.
 */
#include "rooms/dlg_tool_window.h"

#include <QKeyEvent>

#include "core/cmd_manager.h"

namespace qdmx {

void dlgToolWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Cmd_EventAction(999, QString(), 0, 0, 0, 0, 0);
    // Returning here keeps QDialog's own Esc handling, which rejects the dialog, from running as
    // well.
    return;
  }
  QDialog::keyPressEvent(event);
}

bool dlgToolWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Cmd_EventAction(999, QString(), 0, 0, 0, 0, 0);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qdmx
