/*
 * Builds the small input method window and keeps three things in step: the checked option,
 * pb_nOptCode and whether the arc toggle can be used. User clicks and the select methods end in
 * the same two click handlers, which set the code and hand the focus back to the drawing. The arc
 * toggle and Esc go out as events to the command manager, while the chosen option is only stored
 * here for reading.
 */
#include "measure/frmCmdRoomDataSet.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/twips.h"
#include "measure/cmd_manager.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_state.h"

namespace qdmx::measure {

namespace {
constexpr int kMainToolBarTwips = 540;
}

frmCmdRoomDataSet::frmCmdRoomDataSet(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmCmdRoomDataSet"));
  setWindowTitle(QStringLiteral("入力方法指定"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setFont(programFont(9));
  Frame1 = new QGroupBox(QStringLiteral("入力の方法"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  optKukei = new QRadioButton(QStringLiteral("矩形"), Frame1);
  optKukei->setObjectName(QStringLiteral("optKukei"));
  optTenRetsu = new QRadioButton(QStringLiteral("点列"), Frame1);
  optTenRetsu->setObjectName(QStringLiteral("optTenRetsu"));
  Line1 = new QFrame(Frame1);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  chkArc = new QPushButton(QStringLiteral("円　弧"), Frame1);
  chkArc->setObjectName(QStringLiteral("chkArc"));
  chkArc->setCheckable(true);
  auto* options = new QHBoxLayout;
  options->addWidget(optKukei);
  options->addWidget(optTenRetsu);
  auto* inFrame = new QVBoxLayout(Frame1);
  inFrame->addLayout(options);
  inFrame->addWidget(Line1);
  inFrame->addWidget(chkArc);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Frame1);
  top->setSizeConstraint(QLayout::SetFixedSize);

  connect(optKukei, &QRadioButton::clicked, this, [this] { optKukei_Click(); });
  connect(optTenRetsu, &QRadioButton::clicked, this, [this] { optTenRetsu_Click(); });
  // Bound to toggled, not clicked: setChecked in clearArc raises it too, while a call that leaves
  // the state as it was raises nothing.
  connect(chkArc, &QPushButton::toggled, this,
          [] { Cmd_EventAction(kEvtText, QStringLiteral("_arc_ck_"), 0, 0, 0, 0); });

  // Below the main window's toolbar.
  if (frmMain* m = Measure_Run().main)
    move(m->x() + twipsToPx(90), m->y() + twipsToPx(kMainToolBarTwips) + twipsToPx(780));
  // This 0 lasts only until the next line: selectTenRetsu sets 1, so the window opens with 点列
  // chosen and the arc toggle usable.
  pb_nOptCode = 0;
  selectTenRetsu();
}

void frmCmdRoomDataSet::SetEnable() {
  optKukei->setEnabled(true);
  optTenRetsu->setEnabled(true);
}

void frmCmdRoomDataSet::SetDisable() {
  optKukei->setEnabled(false);
  optTenRetsu->setEnabled(false);
}

void frmCmdRoomDataSet::optKukei_Click() {
  pb_nOptCode = 0;
  chkArc->setEnabled(false);
  Com_FocusView();
}

void frmCmdRoomDataSet::optTenRetsu_Click() {
  pb_nOptCode = 1;
  chkArc->setEnabled(true);
  Com_FocusView();
}

void frmCmdRoomDataSet::selectKukei() {
  // setChecked does not emit clicked, so the handler is run by hand; without it pb_nOptCode would
  // keep the former method.
  optKukei->setChecked(true);
  optKukei_Click();
}

void frmCmdRoomDataSet::selectTenRetsu() {
  optTenRetsu->setChecked(true);
  optTenRetsu_Click();
}

void frmCmdRoomDataSet::clearArc() { chkArc->setChecked(false); }

void frmCmdRoomDataSet::Shorten() {
  Line1->hide();
  chkArc->hide();
  // Hidden widgets drop out of the layout, so the window shrinks to the two options that are left.
  adjustSize();
}

void frmCmdRoomDataSet::keyPressEvent(QKeyEvent* e) {
  // Esc would hide the window: it ends the command instead, as on the drawing.
  if (e->key() == Qt::Key_Escape) {
    Cmd_EventAction(kEvtCancel, QString(), 0, 0, 0, 0);
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace qdmx::measure
