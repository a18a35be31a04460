/*
 * Offers the rectangle or point sequence method and the arc switch, and sends the user's choices
 * to the active command as events. Program code steers the window through current(): setMethod,
 * SetEnable and SetDisable move the buttons silently, while setArcChecked does send an event when
 * the value changes. A change of method also sets whether the arc switch can be used, which is so
 * for the point sequence.
 */
#include "rooms/dlg_room_type.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPointer>

#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {

namespace {
// The newest open window, per program context.
struct CurrentdlgRoomType {
  QPointer<dlgRoomType> w;
};
QPointer<dlgRoomType>& currentWindow() { return ctx().part<CurrentdlgRoomType>().w; }
constexpr int kTwipsPerPixel = 15;
}  // namespace

dlgRoomType::dlgRoomType(QWidget* parent) : dlgToolWindow(parent, Qt::Tool) {
  setObjectName(QStringLiteral("dlgRoomType"));
  setWindowTitle(QStringLiteral("入力方法指定"));
  auto* frame = new QGroupBox(QStringLiteral("入力の方法"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* row = new QHBoxLayout(frame);
  const QString captions[2] = {QStringLiteral("矩形"), QStringLiteral("点列")};
  for (int i = 0; i < 2; ++i) {
    optRect_[i] = new QRadioButton(captions[i], frame);
    optRect_[i]->setObjectName(QStringLiteral("optRect_%1").arg(i));
    row->addWidget(optRect_[i]);
    connect(optRect_[i], &QRadioButton::clicked, this, [this, i] { optionClicked(i); });
    optRect_[i]->installEventFilter(this);
  }
  chkArc_ = new QPushButton(QStringLiteral("円　弧"), frame);
  chkArc_->setObjectName(QStringLiteral("chkArc"));
  chkArc_->setCheckable(true);
  chkArc_->installEventFilter(this);
  row->addWidget(chkArc_);
  // Bound to toggled, which also fires for setArcChecked. The event has the same values for on and
  // off, so the receiver has to ask arcChecked.
  connect(chkArc_, &QPushButton::toggled, this,
          [] { Cmd_EventAction(3, QStringLiteral("_arc_ck_"), 0, 0, 0, 0, 0); });
  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  currentWindow() = this;
}

dlgRoomType::~dlgRoomType() {
  if (currentWindow() == this) currentWindow() = nullptr;
}

dlgRoomType* dlgRoomType::current() { return currentWindow(); }

void dlgRoomType::SetEnable() {
  for (QRadioButton* o : optRect_) o->setEnabled(true);
}

void dlgRoomType::SetDisable() {
  for (QRadioButton* o : optRect_) o->setEnabled(false);
}

// Until a click or setMethod neither option is checked, and that reads as 0.
int dlgRoomType::method() const { return optRect_[1]->isChecked() ? 1 : 0; }

void dlgRoomType::setMethod(int index) {
  optRect_[index == 1 ? 1 : 0]->setChecked(true);
  chkArc_->setEnabled(index == 1);
}

bool dlgRoomType::arcChecked() const { return chkArc_->isChecked(); }
void dlgRoomType::setArcChecked(bool on) { chkArc_->setChecked(on); }
void dlgRoomType::setArcEnabled(bool on) { chkArc_->setEnabled(on); }
bool dlgRoomType::arcEnabled() const { return chkArc_->isEnabled(); }

void dlgRoomType::placeBelow(const QWidget* mainWindow, int toolbarHeightPx) {
  if (!mainWindow) return;
  // At 15 twips to the pixel the offsets are 6 and 52 pixels: a main window at 100, 50 with a 40
  // pixel toolbar puts this one at 106, 142.
  move(mainWindow->x() + 90 / kTwipsPerPixel,
       mainWindow->y() + toolbarHeightPx + 780 / kTwipsPerPixel);
}

void dlgRoomType::optionClicked(int index) {
  Cmd_EventAction(3, QStringLiteral("d"), 0, 0, static_cast<short>(index), 0, 0);
  // Read from the button after the event, not from index, so a method the command changed
  // meanwhile counts.
  chkArc_->setEnabled(optRect_[1]->isChecked());
}



}  // namespace qdmx
