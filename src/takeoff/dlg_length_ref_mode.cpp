/*
 * Shows a tool window with four main radio buttons and three groups of sub-options, and turns what
 * is checked into the flags that the reference-line picks follow. The constructor records the
 * window in a slot of the program context, and the destructor clears that slot.
 * Gather_RefSelectOption() reads the choice through the slot, so its callers need no pointer to
 * the window. Nothing is cached: the flags are worked out from the buttons at each call.
 */
#include "takeoff/dlg_length_ref_mode.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPointer>

#include "core/cmd_manager.h"
#include "core/sel_select.h"
#include "takeoff/gather_engine.h"
#include "core/program_context.h"

namespace qdmx {

namespace {
// The newest open window, per program context.
struct CurrentdlgLengthRefMode {
  // A QPointer turns null by itself when the widget is destroyed, so the slot cannot keep a
  // dangling window.
  QPointer<dlgLengthRefMode> w;
};
QPointer<dlgLengthRefMode>& currentWindow() { return ctx().part<CurrentdlgLengthRefMode>().w; }

QRadioButton* radio(const QString& caption, const char* name, QWidget* parent) {
  auto* r = new QRadioButton(caption, parent);
  r->setObjectName(QString::fromLatin1(name));
  return r;
}
}  // namespace

dlgLengthRefMode::dlgLengthRefMode(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("dlgLengthRefMode"));
  setWindowTitle(QStringLiteral("対象図形指定"));
  auto* main = new QWidget(this);
  auto* grid = new QGridLayout(main);
  OptSketchLine = radio(QStringLiteral("下絵"), "OptSketchLine", main);
  OptRoomLine = radio(QStringLiteral("境界線"), "OptRoomLine", main);
  OptGatherLine = radio(QStringLiteral("拾いの線分"), "OptGatherLine", main);
  optOffset = radio(QStringLiteral("オフセット"), "optOffset", main);

  // Radio buttons exclude each other among the children of one parent. Giving each set of
  // sub-options its own group box keeps them independent of the four main buttons, so each box
  // remembers its choice while another main button is checked.
  auto* fraB = new QGroupBox(main);
  fraB->setObjectName(QStringLiteral("fraRoomLine"));
  auto* lb = new QVBoxLayout(fraB);
  optBOwnRoom = radio(QStringLiteral("自分の部屋"), "optBOwnRoom", fraB);
  optBOtherRoom = radio(QStringLiteral("他の部屋"), "optBOtherRoom", fraB);
  lb->addWidget(optBOwnRoom);
  lb->addWidget(optBOtherRoom);
  auto* fraG = new QGroupBox(main);
  fraG->setObjectName(QStringLiteral("fraGatherLine"));
  auto* lg = new QVBoxLayout(fraG);
  optGOwnRoom = radio(QStringLiteral("自分の部屋"), "optGOwnRoom", fraG);
  optGOtherRoom = radio(QStringLiteral("他の部屋"), "optGOtherRoom", fraG);
  lg->addWidget(optGOwnRoom);
  lg->addWidget(optGOtherRoom);
  auto* fraO = new QGroupBox(main);
  fraO->setObjectName(QStringLiteral("fraOffset"));
  auto* lo = new QVBoxLayout(fraO);
  optRoomAreaLine = radio(QStringLiteral("部屋領域線"), "optRoomAreaLine", fraO);
  optGatherAreaLine = radio(QStringLiteral("拾い領域線"), "optGatherAreaLine", fraO);
  optBaseLine = radio(QStringLiteral("下図線"), "optBaseLine", fraO);
  lo->addWidget(optRoomAreaLine);
  lo->addWidget(optGatherAreaLine);
  lo->addWidget(optBaseLine);

  grid->addWidget(OptSketchLine, 0, 0);
  grid->addWidget(OptRoomLine, 1, 0);
  grid->addWidget(fraB, 1, 1);
  grid->addWidget(OptGatherLine, 2, 0);
  grid->addWidget(fraG, 2, 1);
  grid->addWidget(optOffset, 3, 0);
  grid->addWidget(fraO, 3, 1);
  auto* top = new QVBoxLayout(this);
  top->addWidget(main);

  // setChecked() does not emit clicked(), so these defaults never run mainClicked() or reset the
  // offset. For the same reason enableSubOptions() has to be called by hand below.
  OptRoomLine->setChecked(true);
  optBOwnRoom->setChecked(true);
  optGOwnRoom->setChecked(true);
  optRoomAreaLine->setChecked(true);
  QRadioButton* mains[4] = {OptSketchLine, OptRoomLine, OptGatherLine, optOffset};
  for (int i = 0; i < 4; ++i) connect(mains[i], &QRadioButton::clicked, this, [this, i] { mainClicked(i); });
  enableSubOptions();
  currentWindow() = this;
}

dlgLengthRefMode::~dlgLengthRefMode() {
  // A newer window may have taken the slot since; it must stay registered when this older one
  // goes.
  if (currentWindow() == this) currentWindow() = nullptr;
}

dlgLengthRefMode* dlgLengthRefMode::current() { return currentWindow(); }

void dlgLengthRefMode::enableSubOptions() {
  const bool b = OptRoomLine->isChecked(), g = OptGatherLine->isChecked(), o = optOffset->isChecked();
  optBOwnRoom->setEnabled(b);
  optBOtherRoom->setEnabled(b);
  optGOwnRoom->setEnabled(g);
  optGOtherRoom->setEnabled(g);
  optRoomAreaLine->setEnabled(o);
  optGatherAreaLine->setEnabled(o);
  optBaseLine->setEnabled(o);
}

void dlgLengthRefMode::mainClicked(int index) {
  enableSubOptions();
  // Indexes follow the mains array: 0 to 2 are the line kinds and 3 is the offset, the one choice
  // that leaves the offset state alone.
  if (index < 3) Gather_ResetOffset();
}

void dlgLengthRefMode::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // The key is not passed on, because QDialog would answer Esc by rejecting and hiding the
    // window.
    Cmd_EventAction(999, QString(), 0, 0, 0, 0, 0);
    return;
  }
  QDialog::keyPressEvent(e);
}

bool dlgLengthRefMode::offsetChosen() const { return optOffset->isChecked(); }

// The main buttons exclude each other, so with the offset checked the three line flags start out
// false and the last block sets them from its sub-option. 部屋領域線 gives room line and own room,
// 拾い領域線 gives the gather line without own room, and 下図線 leaves all four flags false;
// offsetChosen() tells that case from the others.
void dlgLengthRefMode::GetSelectOption(bool& bSketch, bool& bRoomLine, bool& bGatherLine, bool& bOwnRoom) const {
  bOwnRoom = false;
  bSketch = OptSketchLine->isChecked();
  bRoomLine = OptRoomLine->isChecked();
  if (bRoomLine && optBOwnRoom->isChecked()) bOwnRoom = true;
  bGatherLine = OptGatherLine->isChecked();
  if (bGatherLine && optGOwnRoom->isChecked()) bOwnRoom = true;
  if (optOffset->isChecked()) {
    bOwnRoom = false;
    bGatherLine = false;
    if (optRoomAreaLine->isChecked()) {
      bRoomLine = true;
      bOwnRoom = true;
    }
    if (optGatherAreaLine->isChecked()) {
      bGatherLine = true;
      bOwnRoom = false;
    }
  }
}

RefSelectOption Gather_RefSelectOption() {
  RefSelectOption o;
  if (dlgLengthRefMode* w = dlgLengthRefMode::current())
    w->GetSelectOption(o.bSketch, o.bRoomLine, o.bGatherLine, o.bOwnRoom);
  return o;
}

}  // namespace qdmx
