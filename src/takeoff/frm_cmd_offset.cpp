/*
 * Offers one field for the offset length and turns two keys pressed in it into command events. The
 * event filter on the field hands Esc and F8 to Cmd_EventAction and swallows them, while other
 * keys go on to the field. The window refuses to close until Unload has set bUnloading_.
 */
#include "takeoff/frm_cmd_offset.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/cmd_manager.h"

namespace qdmx {

frmCmdOffset::frmCmdOffset(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmCmdOffset"));
  setWindowTitle(QStringLiteral("オフセット"));
  auto* row = new QHBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("オフセット量"), this);
  label->setObjectName(QStringLiteral("Label1"));
  txtOffset = new QLineEdit(this);
  txtOffset->setObjectName(QStringLiteral("txtOffset"));
  txtOffset->setAlignment(Qt::AlignRight);
  txtOffset->setMinimumWidth(90);
  auto* unit = new QLabel(QStringLiteral("mm"), this);
  unit->setObjectName(QStringLiteral("Label2"));
  row->addWidget(label);
  row->addWidget(txtOffset, 1);
  row->addWidget(unit);
  txtOffset->installEventFilter(this);
  setFixedSize(sizeHint());
}

// The flag must be set before close(), or closeEvent would refuse. deleteLater() leaves the object
// alive until control is back in the event loop, so Unload may even run from inside this window's
// own key handling; the pointer must not be used after that.
void frmCmdOffset::Unload() {
  bUnloading_ = true;
  close();
  deleteLater();
}

void frmCmdOffset::closeEvent(QCloseEvent* e) {
  if (bUnloading_) e->accept();
  else e->ignore();
}

bool frmCmdOffset::handleKey(int key) {
  if (key == Qt::Key_Escape) {
    Cmd_EventAction(999, QString(), 0, 0, 0, 0, 0);
    return true;
  }
  if (key == Qt::Key_F8) {
    Cmd_EventAction(3, QString(QChar(119)), 0, 0, 0, 0, 0);
    return true;
  }
  return false;
}

bool frmCmdOffset::eventFilter(QObject* watched, QEvent* e) {
  // Returning true keeps the key from the field. The filter sits on txtOffset alone, so the keys
  // work only while that field has the focus.
  if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e)->key())) return true;
  return QWidget::eventFilter(watched, e);
}

}  // namespace qdmx
