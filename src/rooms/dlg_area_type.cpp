/*
 * Lets the user choose between a placed figure and a measured area and reports the choice to the
 * active command at once through Cmd_EventAction. The window keeps no separate result: areaMethod
 * and rectMethod read the buttons. The 矩形 option follows 計測, in areaClicked on a click and in
 * SetEnable when the window is unlocked after SetDisable. The window opened last in a program
 * context is the one current() returns.
 */
#include "rooms/dlg_area_type.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPointer>

#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {

namespace {
// The newest open window, per program context.
struct CurrentdlgAreaType {
  QPointer<dlgAreaType> w;
};
QPointer<dlgAreaType>& currentWindow() { return ctx().part<CurrentdlgAreaType>().w; }
}

dlgAreaType::dlgAreaType(QWidget* parent) : dlgToolWindow(parent, Qt::Tool) {
  setObjectName(QStringLiteral("dlgAreaType"));
  setWindowTitle(QStringLiteral("入力方法指定"));
  auto* frame = new QGroupBox(QStringLiteral("入力の方法"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* areaRow = new QHBoxLayout(frame);
  auto* areaGroup = new QButtonGroup(this);
  const QString areaCaptions[2] = {QStringLiteral("面配置"), QStringLiteral("計測")};
  for (int i = 0; i < 2; ++i) {
    optArea_[i] = new QRadioButton(areaCaptions[i], frame);
    optArea_[i]->setObjectName(QStringLiteral("optArea_%1").arg(i));
    areaGroup->addButton(optArea_[i], i);
    areaRow->addWidget(optArea_[i]);
    // A focused button receives the key press itself, so each button passes its events through
    // this window for Esc to be seen there.
    optArea_[i]->installEventFilter(this);
    connect(optArea_[i], &QRadioButton::clicked, this, [this, i] { areaClicked(i); });
  }
  // setChecked emits no clicked signal, so the start choice sends nothing to the command.
  optArea_[0]->setChecked(true);

  // The method pair sits in a borderless frame out of sight below.
  auto* hidden = new QFrame(this);
  hidden->setObjectName(QStringLiteral("Frame2"));
  hidden->setFrameShape(QFrame::NoFrame);
  auto* rectRow = new QHBoxLayout(hidden);
  auto* rectGroup = new QButtonGroup(this);
  const QString rectCaptions[2] = {QStringLiteral("矩形"), QStringLiteral("点列")};
  for (int i = 0; i < 2; ++i) {
    optRect_[i] = new QRadioButton(rectCaptions[i], hidden);
    optRect_[i]->setObjectName(QStringLiteral("optRect_%1").arg(i));
    optRect_[i]->setEnabled(false);
    rectGroup->addButton(optRect_[i], i);
    rectRow->addWidget(optRect_[i]);
    optRect_[i]->installEventFilter(this);
    connect(optRect_[i], &QRadioButton::clicked, this, [i] {
      Cmd_EventAction(3, QStringLiteral("d"), 0, 0, static_cast<short>(i), 0, 0);
    });
  }
  optRect_[0]->setChecked(true);
  hidden->setVisible(false);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addWidget(hidden);
  currentWindow() = this;
}

dlgAreaType::~dlgAreaType() {
  // An older window that closes after a newer one was opened must not wipe out the newer one's
  // entry.
  if (currentWindow() == this) currentWindow() = nullptr;
}

dlgAreaType* dlgAreaType::current() { return currentWindow(); }

void dlgAreaType::SetDisable() {
  for (QRadioButton* o : optArea_) o->setEnabled(false);
  for (QRadioButton* o : optRect_) o->setEnabled(false);
}

void dlgAreaType::SetEnable() {
  for (QRadioButton* o : optArea_) o->setEnabled(true);
  // With 計測 checked 矩形 comes back on, with 面配置 it is off; turning on all four would undo what
  // areaClicked set.
  optRect_[0]->setEnabled(optArea_[1]->isChecked());
  optRect_[1]->setEnabled(false);
}

int dlgAreaType::areaMethod() const { return optArea_[1]->isChecked() ? 1 : 0; }
int dlgAreaType::rectMethod() const { return optRect_[1]->isChecked() ? 1 : 0; }

void dlgAreaType::areaClicked(int index) {
  if (index == 0) {
    optRect_[0]->setEnabled(false);
    optRect_[1]->setEnabled(false);
  } else {
    optRect_[0]->setEnabled(true);
  }
  // Sent after the options are set, so a command that calls SetDisable while handling it is not
  // overruled.
  Cmd_EventAction(3, QStringLiteral("a"), 0, 0, static_cast<short>(index), 0, 0);
}

bool dlgAreaType::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate)
    Cmd_EventAction(3, QStringLiteral("a"), 0, 0, 0, 0, 0);
  return dlgToolWindow::event(e);
}



}  // namespace qdmx
