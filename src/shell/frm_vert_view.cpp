/*
 * Builds the drawing form with a plan view, an elevation view and a finish grid in three panes,
 * and sends their mouse, key and grid events on to the command layer. In plan display the plan
 * view covers the whole form; in development display Form_Resize and SizeControls share the area
 * among the panes, and two bars can be dragged to change the split. nViewMode_ and nActiveCB_
 * decide which view gets focus and what a click means. SetWallData must have stored the wall
 * borders and room group before the wall lookup, wall zoom or grid filling can use them.
 * UpdateElmInfo takes a snapshot of the plan, and QueryUnload compares against it to decide
 * whether to offer a save before closing.
 */
#include "shell/frm_vert_view.h"

#include <QCryptographicHash>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/calc_formula.h"
#include "core/cmd_keys.h"
#include "core/cmd_manager.h"
#include "core/cmd_snap.h"
#include "core/com_precision.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "shell/frm_main.h"
#include "core/frm_status.h"
#include "core/sel_select.h"
#include "core/shell_links.h"
#include "core/tor_services.h"
#include "core/twips.h"
#include "widgets/spread_grid.h"

namespace qdmx {

namespace {

// Both bars have this thickness, and SizeControls starts the next frame right behind it, so panes
// and bars never overlap.
constexpr int kSplitterTwips = 105;
constexpr int kFrameTopTwips = 60;    // design top (and left) of the development frames
constexpr int kViewTopTwips = 250;    // room for the frame caption above a view
constexpr int kPaneButtonWidthTwips = 1200;
constexpr int kPaneButtonHeightTwips = 360;
const QColor kActiveFrame(0xFF, 0xFF, 0xC0);  // &HC0FFFF, light yellow

int pxW(const QWidget* w) { return static_cast<int>(pxToTwips(w->width())); }
int pxH(const QWidget* w) { return static_cast<int>(pxToTwips(w->height())); }

// Sizes below zero become zero, so a form too small for its margins gives empty panes rather than
// invalid geometry.
void placeTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twipsToPx(left), twipsToPx(top), std::max(0, twipsToPx(width)),
                 std::max(0, twipsToPx(height)));
}

QFrame* makeBar(QWidget* parent, const char* name, Qt::CursorShape cursor) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setFrameShape(QFrame::NoFrame);
  f->setCursor(cursor);
  return f;
}

QFrame* makeDragImage(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));  // &H00808080&
  f->setPalette(p);
  f->hide();
  return f;
}

// An invalid colour means "back to normal": the parent's window colour is copied in. onGotFocus
// uses this to clear the highlight of the pane that lost its turn.
void setFrameBack(QGroupBox* box, const QColor& c) {
  QPalette p = box->palette();
  p.setColor(QPalette::Window, c.isValid() ? c : box->parentWidget()->palette().color(QPalette::Window));
  box->setPalette(p);
  box->setAutoFillBackground(true);
}

}  // namespace

void Gen_ImeOff(QWidget* window) {
  if (!window) return;
  window->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// Builds everything in dependency order: the controls first, then the frames, then the views that
// need both. The widgets are Qt children of the form or of a frame, so Qt deletes them with it.
// main may be null; the mouse handlers test for that.
frmVertView::frmVertView(frmMain* main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmVertView"));
  setWindowTitle(QStringLiteral("立面表示モード"));

  CBView = new cad::CadControl(this);
  CBView->setObjectName(QStringLiteral("CBView"));
  CB = new cad::CadControl(this);
  CB->setObjectName(QStringLiteral("CB"));
  // A take-off writes into both views: one undo step spans the two.
  CB->shareUndoHistory(*CBView);

  fraPlan = new QGroupBox(QStringLiteral("平面図"), this);
  fraPlan->setObjectName(QStringLiteral("fraPlan"));
  fraVert = new QGroupBox(QStringLiteral("立面展開図"), this);
  fraVert->setObjectName(QStringLiteral("fraVert"));
  fraGather = new QGroupBox(QStringLiteral("仕上表"), this);
  fraGather->setObjectName(QStringLiteral("fraGather"));

  // The views and the grid are children of their frames, so SizeControls gives their positions
  // relative to the frame, not to the form.
  CBViewWidget = new cad::CadView(CBView, fraPlan);
  CBViewWidget->setObjectName(QStringLiteral("CBView"));
  CBWidget = new cad::CadView(CB, fraVert);
  CBWidget->setObjectName(QStringLiteral("CB"));
  spGather = new SpreadGrid(QStringLiteral("spGather"), fraGather);

  imgSplitter = makeBar(this, "imgSplitter", Qt::SizeHorCursor);
  ImgSplitter2 = makeBar(this, "ImgSplitter2", Qt::SizeVerCursor);
  picSplitter = makeDragImage(this, "picSplitter");
  picSplitter2 = makeDragImage(this, "picSplitter2");
  // The bars are plain frames without mouse handling of their own; eventFilter does the dragging
  // for both.
  imgSplitter->installEventFilter(this);
  ImgSplitter2->installEventFilter(this);

  const char* const captions[4] = {"拾い設定", "建具", "拾い立面", "建具立面"};
  for (int i = 0; i < 4; ++i) {
    cmdButton[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    cmdButton[i]->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
    // Without a focus policy a click on a pane button leaves the keyboard focus, and with it the
    // active view, where it was.
    cmdButton[i]->setFocusPolicy(Qt::NoFocus);
    cmdButton[i]->hide();
    connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
  }

  ProgramContext& c = ctx();
  // The context only borrows these pointers. The destructor takes them out again, so nothing can
  // reach the form through them after it is gone.
  c.CBView = CBView;
  c.CB = CB;
  c.VertView = this;
  c.VertView = this;

  connectPlanView();
  connectElevView();
  // Qt reports row before column, counted from 0, with -1 for no cell; the handler wants column
  // before row, counted from 1. Qt's row 2, column 4 arrives as column 5, row 3, and "no cell"
  // arrives as 0.
  connect(spGather, &QTableWidget::currentCellChanged, this,
          [this](int cr, int cc, int pr, int pc) { onCurrentCellChanged(cc + 1, cr + 1, pc + 1, pr + 1); });
  connect(spGather, &SpreadGrid::editChange, this, &frmVertView::spGather_EditChange);
  // Enter stores a memo or formula cell. If the store is refused, the editor stays open so that
  // the typed text can be corrected.
  connect(spGather, &SpreadGrid::enterPressed, this, [this](int col, int row) {
    if ((col == kColMemo || col == kColFormula) && IsItemRow(row) && !spGather_Commit(col, row))
      spGather->keepEditing();
  });
  connect(spGather, &SpreadGrid::focusLost, this, [this] {
    const int col = spGather->activeCol(), row = spGather->activeRow();
    if ((col == kColMemo || col == kColFormula) && IsItemRow(row)) spGather_Commit(col, row);
  });

  // Comes after all widgets exist, because it ends in a layout pass that touches the frames and
  // views.
  SetDevControlsVisible(false);
  UpdateElmInfo();
}

// Each pointer is cleared only if it still belongs to this form, so destroying an old form cannot
// wipe the entries of a newer one.
frmVertView::~frmVertView() {
  ProgramContext& c = ctx();
  if (c.VertView == this) {
    c.VertView = nullptr;
    c.VertView = nullptr;
  }
  if (c.CBView == CBView) c.CBView = nullptr;
  if (c.CB == CB) c.CB = nullptr;
}

void frmVertView::Form_Load() {
  CB->Clear();
  // The snapshot stands at zero elements until the load succeeds. If it fails, a plan view that
  // holds elements counts as changed.
  snapshotCount_ = 0;
  snapshotLast_ = 0;
  snapshotDigest_ = contentDigest();
  // A failed set-up of the elevation view is only traced; the plan view is loaded all the same.
  if (!Com_InitCB(*CB)) Com_TraceError(QStringLiteral("Form_Load Com_InitCB FuncFail"));
  bool ok = false;
  if (shellLinks().IO_InitFileLoad) {
    ok = shellLinks().IO_InitFileLoad(0);
  } else {
    // Until the drawing lifecycle is linked in: an empty, set-up plan view.
    CBView->Clear();
    ok = Com_InitCB(*CBView);
  }
  // Taken after the load, so a drawing just opened counts as unchanged.
  if (ok)
    UpdateElmInfo();
  else
    Com_TraceError(QStringLiteral("Form_Load IO_InitFileLoad FuncFail"));
}

// ---- VertViewIf ---------------------------------------------------------------------------

void frmVertView::CBEnable() {
  // Input mode 2 is the one the event handlers treat as refusing input; mode 1 lets both views
  // take clicks and keys again.
  for (cad::CadControl* v : {CBView, CB}) {
    v->SetInputMode(1);
    v->SetCursorColorNo(2);
  }
}

// In plan display the answer is 0 whatever nActiveCB_ holds, since the elevation view is hidden
// then.
short frmVertView::GetActiveCB() const { return nViewMode_ == 1 ? nActiveCB_ : 0; }

void frmVertView::SetFocus() {
  if (GetActiveCB() == 1)
    FocusElevView();
  else
    FocusPlanView();
}

void frmVertView::FocusPlanView() {
  // A hidden view gets no focus, but nActiveCB_ is set regardless. The frame colours follow only
  // when the view reports the focus through onGotFocus.
  if (CBViewWidget->isVisible()) CBViewWidget->setFocus(Qt::OtherFocusReason);
  nActiveCB_ = 0;
}

void frmVertView::FocusElevView() {
  if (CBWidget->isVisible()) CBWidget->setFocus(Qt::OtherFocusReason);
  nActiveCB_ = 1;
}

// ---- layout ------------------------------------------------------------------------------------

void frmVertView::SetDevControlsVisible(bool bVisible) {
  for (QWidget* w : {static_cast<QWidget*>(CBWidget), static_cast<QWidget*>(fraVert),
                     static_cast<QWidget*>(fraGather), static_cast<QWidget*>(spGather),
                     static_cast<QWidget*>(imgSplitter), static_cast<QWidget*>(ImgSplitter2)})
    w->setVisible(bVisible);
  picSplitter->hide();
  picSplitter2->hide();
  // The layout depends on nViewMode_, so the mode must be set before this call, as ShowDevDisplay
  // does.
  Form_Resize();
}

void frmVertView::ShowDevDisplay(bool bDev) {
  nViewMode_ = bDev ? 1 : 0;
  if (!bDev) nActiveCB_ = 0;
  SetDevControlsVisible(bDev);
}

void frmVertView::SetPaneButtonsVisible(bool bVisible) {
  // SizeControls reserves the button row by looking at the first button's visibility, so the
  // layout has to run after the change.
  for (QPushButton* b : cmdButton) b->setVisible(bVisible);
  Form_Resize();
}

void frmVertView::cmdButton_Click(int index) {
  const ShellLinks& l = shellLinks();
  switch (index) {
    case 0:
    case 2:
      // Buttons 0 and 2 start the same command 21 and differ only in this mode, 0 or 1, so it must
      // be set before the command runs.
      if (l.Gather_SetElvMode) l.Gather_SetElvMode(index == 2 ? 1 : 0);
      Cmd_Execute(21);
      break;
    case 1:
      Cmd_Execute(29);
      break;
    case 3:
      Cmd_Execute(30);
      break;
    default:
      break;
  }
}

void frmVertView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form_Resize();
}

void frmVertView::Form_Resize() {
  // In development display each resize puts the bars back to one third of the width and two thirds
  // of the height, dropping a dragged position. A form of 12000 by 9000 twips gives splits at 4000
  // and 6000.
  const int W = pxW(this), H = pxH(this);
  if (nViewMode_ == 0) {
    // The plan view fills the window; the frame's border and caption lie outside.
    placeTwips(fraPlan, -200, -200, W + 400, H + 400);
    // The frame starts at -200 and the view at 200 inside it, so the view lands at 0,0 of the form
    // and fills it exactly.
    placeTwips(CBViewWidget, 200, 200, W, H);
    return;
  }
  SizeControls(static_cast<int>(std::lround(W / 3.0)), static_cast<int>(std::lround(H * 2.0 / 3.0)));
}

// Lays out the development display from two split positions in twips and keeps them, so that
// dragging one bar can reuse the other's value.
void frmVertView::SizeControls(int nSplitX, int nSplitY) {
  const int W = pxW(this), H = pxH(this);
  splitX_ = nSplitX;
  splitY_ = nSplitY;
  const int left = kFrameTopTwips;
  int top = kFrameTopTwips;
  // isVisibleTo answers for the button relative to the form, so the row is counted even while the
  // form itself is not yet on screen.
  if (cmdButton[0]->isVisibleTo(this)) {
    // The pane buttons stand in one row above the frames.
    for (int i = 0; i < 4; ++i)
      placeTwips(cmdButton[i], left + i * kPaneButtonWidthTwips, kFrameTopTwips, kPaneButtonWidthTwips,
                 kPaneButtonHeightTwips);
    // With the buttons shown, the frames start at 60 + 360 + 60 = 480. The horizontal split is
    // then held at 880 or more, leaving the upper frames at least 400 high, and the corrected
    // value is the one kept.
    top = kFrameTopTwips + kPaneButtonHeightTwips + kFrameTopTwips;
    nSplitY = std::max(nSplitY, top + 400);
    splitY_ = nSplitY;
  }
  placeTwips(fraPlan, left, top, nSplitX - left, nSplitY - top);
  placeTwips(imgSplitter, nSplitX, top, kSplitterTwips, nSplitY - top);
  placeTwips(ImgSplitter2, left, nSplitY, W - left, kSplitterTwips);
  const int vertLeft = nSplitX + kSplitterTwips;
  placeTwips(fraVert, vertLeft, top, W - vertLeft, nSplitY - top);
  const int gatherTop = nSplitY + kSplitterTwips;
  // Leaves the same 60 margin below as on the left. With H 9000 and a split at 6000, the frame
  // runs from 6105 for 2835 twips and ends at 8940.
  placeTwips(fraGather, left, gatherTop, W - left, H - (nSplitY + kSplitterTwips + left));
  // The frames must be placed first, because the size of each view is read back from its frame: 50
  // free on the left, right and bottom, and the caption height on top.
  for (auto [view, frame] : {std::pair<QWidget*, QWidget*>{CBViewWidget, fraPlan},
                             std::pair<QWidget*, QWidget*>{CBWidget, fraVert}})
    placeTwips(view, 50, kViewTopTwips, pxW(frame) - 100, pxH(frame) - kViewTopTwips - 50);
  placeTwips(spGather, 50, 250, pxW(fraGather) - 100, pxH(fraGather) - 300);
  // The drag images are put back on their bars, since a release reads the new split from the
  // image's position even if the mouse never moved.
  picSplitter->setGeometry(imgSplitter->geometry());
  picSplitter2->setGeometry(ImgSplitter2->geometry());
}

// Drags either bar: a press shows the grey image, moves shift only that image, and the release
// lays out the panes once. "vertical" means the upright bar, which moves sideways. Events of other
// objects go to the base class.
bool frmVertView::eventFilter(QObject* watched, QEvent* e) {
  const bool vertical = watched == imgSplitter;
  if (!vertical && watched != ImgSplitter2) return QWidget::eventFilter(watched, e);
  QFrame* bar = vertical ? imgSplitter : ImgSplitter2;
  QFrame* image = vertical ? picSplitter : picSplitter2;
  bool& dragging = vertical ? bSplitDrag_ : bSplitDrag2_;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Where the bar was gripped; subtracting it on each move stops the image from jumping to the
      // pointer.
      dragOffset_ = vertical ? m->position().toPoint().x() : m->position().toPoint().y();
      const QRect g = bar->geometry();
      if (vertical)
        image->setGeometry(g.x(), g.y(), std::max(1, g.width() / 2), std::max(1, g.height() - 1));
      else
        image->setGeometry(g.x(), g.y(), std::max(1, g.width() - 1), std::max(1, g.height() / 2));
      image->show();
      // The image is a sibling of the frames and would otherwise disappear behind them.
      image->raise();
      dragging = true;
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging) return true;
      auto* m = static_cast<QMouseEvent*>(e);
      // The mouse position is relative to the bar, which stays in place during the drag, so it is
      // mapped to the form's coordinates first.
      const QPoint p = bar->mapToParent(m->position().toPoint());
      if (vertical) {
        const int x = p.x() - dragOffset_;
        // Keeps the bar 500 twips from either side. In a form too narrow for both margins hi would
        // fall below lo, which std::clamp does not allow, so it is raised to lo.
        const int lo = twipsToPx(500), hi = std::max(lo, width() - twipsToPx(500));
        image->move(std::clamp(x, lo, hi), image->y());
      } else {
        const int y = p.y() - dragOffset_;
        const int lo = twipsToPx(400), hi = std::max(lo, height() - twipsToPx(400));
        image->move(image->x(), std::clamp(y, lo, hi));
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!dragging) return true;
      dragging = false;
      // Only the dragged direction is read from its image; the other split keeps its stored value.
      const int x = vertical ? static_cast<int>(pxToTwips(picSplitter->x())) : splitX_;
      const int y = vertical ? splitY_ : static_cast<int>(pxToTwips(picSplitter2->y()));
      SizeControls(x, y);
      image->hide();
      return true;
    }
    default:
      return QWidget::eventFilter(watched, e);
  }
}

// ---- event routing -------------------------------------------------------------------------------

void frmVertView::connectPlanView() {
  cad::CadControl* v = CBView;
  connect(v, &cad::CadControl::OnButtonDown, this,
          [this, v](int b, double x, double y, int s) { onButtonDown(v, b, x, y, s); });
  connect(v, &cad::CadControl::OnButtonUp, this,
          [this, v](int b, double x, double y, int s) { onButtonUp(v, b, x, y, s); });
  // Only the plan view feeds the distance and rectangle read-outs; the elevation view updates the
  // plain coordinates alone.
  connect(v, &cad::CadControl::OnMouseMove, this, [this](double x, double y, int) {
    if (!main_) return;
    main_->DispCoord(x, y);
    main_->DispDist(x, y);
    main_->DispRect(x, y);
  });
  connect(v, &cad::CadControl::OnKeyDown, this, [this, v](int k, int s) { onKeyDown(v, k, s); });
  connect(v, &cad::CadControl::OnKeyPress, this, [this, v](int a) { onKeyPress(v, a); });
  // The plan view ignores the wheel while it refuses input, unlike the elevation view.
  connect(v, &cad::CadControl::OnMouseWheel, this, [v](int delta, int, double, double) {
    if (v->InputMode() != 2) Cmd_OnWheel(v, delta);
  });
  // cancel is passed by reference and goes back to the control that sent the signal. The status
  // window works with a short, hence the local variable in between.
  connect(v, &cad::CadControl::OnProgress, this, [](int percent, int& cancel) {
    short c = 0;
    frmStatus_UpDateStatus(static_cast<short>(percent), c);
    cancel = c;
  });
  connect(v, &cad::CadControl::OnGotFocus, this, [this] { onGotFocus(0); });
}

void frmVertView::connectElevView() {
  cad::CadControl* v = CB;
  connect(v, &cad::CadControl::OnButtonDown, this,
          [this, v](int b, double x, double y, int s) { onButtonDown(v, b, x, y, s); });
  connect(v, &cad::CadControl::OnButtonUp, this,
          [this, v](int b, double x, double y, int s) { onButtonUp(v, b, x, y, s); });
  connect(v, &cad::CadControl::OnMouseMove, this, [this](double x, double y, int) {
    if (main_) main_->DispCoord(x, y);
  });
  connect(v, &cad::CadControl::OnKeyDown, this, [this, v](int k, int s) { onKeyDown(v, k, s); });
  connect(v, &cad::CadControl::OnKeyPress, this, [this, v](int a) { onKeyPress(v, a); });
  // The elevation view takes the wheel whether or not it accepts input.
  connect(v, &cad::CadControl::OnMouseWheel, this,
          [v](int delta, int, double, double) { Cmd_OnWheel(v, delta); });
  connect(v, &cad::CadControl::OnProgress, this, [](int percent, int& cancel) {
    short c = 0;
    frmStatus_UpDateStatus(static_cast<short>(percent), c);
    cancel = c;
  });
  connect(v, &cad::CadControl::OnGotFocus, this, [this] { onGotFocus(1); });
}

// Shared by both views. Shift state 0 sends the raw point to the active command, state 2 sends a
// snapped one, and other states send nothing.
void frmVertView::onButtonDown(cad::CadControl* view, int button, double x, double y, int shift) {
  const bool plan = view == CBView;
  auto send = [&] {
    if (shift == 0) {
      Cmd_OnButtonDown(static_cast<short>(button), x, y);
    } else if (shift == 2) {
      // The snapped point starts as the raw one, so the click still has a position if the snap
      // leaves the values alone.
      double sx = x, sy = y;
      Cmd_SnapPoint(this, x, y, sx, sy);
      Cmd_OnButtonDown(static_cast<short>(button), sx, sy);
    }
  };
  if (view->InputMode() == 2) {
    // A view that refuses input hands the focus to the other one.
    if (plan) {
      if (nViewMode_ == 1 && Cmd_IsActive()) FocusElevView();
    } else {
      FocusPlanView();
    }
  } else if (plan && nViewMode_ == 1 && !Cmd_IsActive()) {
    // In development display with no command running, a click with button 1 in the plan picks a
    // wall and zooms the elevation view to it, and no command sees the click.
    if (button == 1) MoveSelectPosition(x, y);
  } else {
    send();
  }
  // The start point of a pan is kept even when the view refuses input, so the drawing can be moved
  // at any time.
  if (button == 2) {
    dPanX_ = x;
    dPanY_ = y;
  }
}

void frmVertView::onButtonUp(cad::CadControl* view, int button, double x, double y, int shift) {
  if (shift == 0 && view->InputMode() != 2) Cmd_OnButtonUp(static_cast<short>(button), x, y);
  // A pan needs a total movement above 1 drawing unit on both axes together. From (100, 50) to
  // (100.4, 50.3) is 0.7 and counts as a plain click. Shift state and input mode play no part
  // here.
  if (button == 2 && std::abs(x - dPanX_) + std::abs(y - dPanY_) > 1) {
    if (!Com_MoveView(*view, dPanX_, dPanY_, x, y))
      Com_TraceError(QStringLiteral("ButtonUp Com_MoveView FuncFail"));
  }
}

void frmVertView::onKeyDown(cad::CadControl* view, int key, int shift) {
  // The window sees the key first: F9 and F10 also reach the typed entry, which ignores them.
  if (key == kVkF9 || key == kVkF10) Cmd_OnKeyPress(static_cast<short>(key));
  // The angle mode changes even when the view refuses input; only the key handling of the next
  // line depends on that.
  if (shift == 1 || shift == 3) Cmd_ChangeAngleMode();
  if (view->InputMode() != 2) Cmd_OnKeyDown(view, static_cast<short>(key), static_cast<short>(shift));
}

void frmVertView::onKeyPress(cad::CadControl* view, int ascii) {
  // Return is kept from the general key handler and goes only to the per-view ones below. The plan
  // handler is called even when the view refuses input and is told so; the elevation handler is
  // called only when input is accepted.
  if (ascii != kVkReturn) Cmd_OnKeyPress(static_cast<short>(ascii));
  const bool accepts = view->InputMode() != 2;
  if (view == CBView)
    Cmd_PlanKeyPress(static_cast<short>(ascii), accepts);
  else if (accepts)
    Cmd_ElevKeyPress(static_cast<short>(ascii));
}

// The one place that moves the highlight: the focused pane's frame turns yellow and the other
// returns to the normal colour.
void frmVertView::onGotFocus(short nActive) {
  nActiveCB_ = nActive;
  setFrameBack(nActive == 0 ? fraPlan : fraVert, kActiveFrame);
  setFrameBack(nActive == 0 ? fraVert : fraPlan, QColor());
}

// ---- the developed room ----------------------------------------------------------------------------

bool frmVertView::SetRoomData(const RoomData& data) {
  room_ = data;
  // The fixed flag and the colour are not kept with the stored room; GetRoomData leaves the
  // caller's own values of these two in place.
  room_.bRoomFixed = false;
  room_.nRoomColor = 0;
  return true;
}

bool frmVertView::GetRoomData(RoomData& data) const {
  // Both values are saved first because the assignment below overwrites the whole structure.
  const bool fixed = data.bRoomFixed;
  const int32_t colour = data.nRoomColor;
  data = room_;
  data.bRoomFixed = fixed;
  data.nRoomColor = colour;
  return true;
}

// dWall holds the borders between the walls along the development, so wall n runs from dWall[n -
// 1] to dWall[n] and nWallCnt walls need nWallCnt + 1 entries. cGroup is the group by which the
// room's outline is recognised in the plan.
void frmVertView::SetWallData(const std::vector<int32_t>& nRoom, short nCnt,
                              const std::vector<double>& dWall, short nWallCnt, double dWallHeight,
                              const QString& cGroup) {
  nRoom_ = nRoom;
  nCnt_ = nCnt;
  dWall_ = dWall;
  nWallCnt_ = nWallCnt;
  dWallHeight_ = dWallHeight;
  cGroup_ = cGroup;
}

// The second coordinate is unused: a wall is found from dX alone, with the stored height passed
// along.
bool frmVertView::GetWallArea(double dX, double, short& nArea, double* dAreaX, double* dAreaY) const {
  return Tor_FindWallArea(dWall_, nWallCnt_, dWallHeight_, dX, nArea, dAreaX, dAreaY);
}

void frmVertView::SetSpreadData() {
  const ShellLinks& l = shellLinks();
  // A missing link is treated like a failed one: it is traced, and the second step is still tried.
  if (!l.Gather_InitSpreadView || !l.Gather_InitSpreadView(this, *spGather))
    Com_TraceError(QStringLiteral("SetSpreadData Gather_InitSpreadView FuncFail"));
  if (!l.Gather_SetSpreadView || !l.Gather_SetSpreadView(this, *spGather, cGroup_))
    Com_TraceError(QStringLiteral("SetSpreadData Gather_SetSpreadView FuncFail"));
}

// ---- change snapshot ------------------------------------------------------------------------------------

QByteArray frmVertView::contentDigest() const {
  // Records and settings live in user areas, which change no element count:
  // take them into the snapshot too. Visibility and drawing order are left
  // out, the development view changes them and puts them back.
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(CBView->systemArea());
  CBView->forEachRecord([&h](const cad::ElementRecord& r) {
    // Fixed-width fields give each record the same layout in the hash. The zero byte after the
    // group and the length before the user area mark where one part ends, so bytes moving from one
    // part to the next cannot yield the same digest input.
    const int32_t head[5] = {r.elmNo, r.layer, r.color, r.lineType, r.lineWidth};
    h.addData(QByteArrayView(reinterpret_cast<const char*>(head), sizeof head));
    h.addData(r.group.toUtf8());
    h.addData(QByteArrayView("\0", 1));
    const int32_t size = static_cast<int32_t>(r.userArea.size());
    h.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    h.addData(r.userArea);
  });
  return h.result();
}

void frmVertView::UpdateElmInfo() {
  snapshotCount_ = CBView->elementCount();
  snapshotLast_ = CBView->lastElmNo();
  snapshotDigest_ = contentDigest();
}

bool frmVertView::IsUpdated() const {
  // The two cheap comparisons come first; the digest has to walk through all records and is
  // computed only when they match.
  if (CBView->elementCount() != snapshotCount_ || CBView->lastElmNo() != snapshotLast_) return true;
  return contentDigest() != snapshotDigest_;
}

// ---- closing ------------------------------------------------------------------------------------------------

bool frmVertView::QueryUnload() {
  // Returns true if the window may close. "No" closes without saving, while Cancel, a missing name
  // or a failed write keeps the window open.
  if (!IsUpdated()) return true;
  const int answer = MsgBox(QStringLiteral("現在の図面を保存しますか?"), vbYesNoCancel | vbQuestion,
                            QStringLiteral("確認メッセージ"));
  SetFocus();
  if (answer == vbCancel) return false;
  if (answer != vbYes) return true;

  ProgramContext& c = ctx();
  const ShellLinks& l = shellLinks();
  if (c.g_cFileName.isEmpty()) {
    // A new drawing gets its name from the base data, as the save command asks them.
    if (!l.IO_AskBaseDataForSave) {
      MsgBox(QStringLiteral("図面の基本情報が設定されていない為、保存できません。"), vbExclamation,
             QStringLiteral("Check"));
      return false;
    }
    // Success of the dialog alone is not enough; a file name must really have been set.
    if (!l.IO_AskBaseDataForSave(this) || c.g_cFileName.isEmpty()) return false;
  }

  if (nViewMode_ == 1) {
    // The development display alters the plan view, so it is put back before the file is written.
    // The lock keeps these steps off the screen, and a failure in them is traced without stopping
    // the save.
    CBView->SetDrawLock(true);
    CBView->ClearSelect();
    if (!l.Tor_DeleteWallNum || !l.Tor_DeleteWallNum())
      Com_TraceError(QStringLiteral("Form_QueryUnload Tor_DeleteWallNum FuncFail"));
    if (!l.Tor_SetRoomVisible || !l.Tor_SetRoomVisible())
      Com_TraceError(QStringLiteral("Form_QueryUnload Tor_SetRoomVisible FuncFail"));
  }
  bool saved = false;
  {
    // The inner block ends the status window's scope before any of the message boxes below appear.
    StatusWindowScope status;
    // The parts are simply joined, so the data folder must already end with a separator.
    saved = CBView->SaveFile(c.g_cDataFolder + c.g_cFileName);
  }
  // Whatever happened, the plan view draws again (the window may stay open).
  CBView->SetDrawLock(false);
  if (!saved) {
    Com_TraceError(QStringLiteral("Form_QueryUnload SaveFile MethodFail"));
    MsgBox(QStringLiteral("図面の保存に失敗しました。\n") + c.g_cDataFolder + c.g_cFileName,
           vbExclamation, QStringLiteral("Check"));
    return false;
  }
  // The host's take-off data follow the saved drawing only.
  if (l.Gather_CalcFileOut && !l.Gather_CalcFileOut(this, *CBView)) {
    Com_TraceError(QStringLiteral("Form_QueryUnload Gather_CalcFileOut FuncFail"));
    MsgBox(QStringLiteral("拾いデータファイルの書き込みに失敗しました。"), vbExclamation,
           QStringLiteral("Check"));
    // The drawing itself is already on disk at this point; the result only keeps the window open.
    return false;
  }
  return true;
}

// ---- wall zoom ----------------------------------------------------------------------------------------------

void frmVertView::MoveSelectPosition(double x, double y) {
  cad::CadControl& plan = *CBView;
  int32_t nElm = 0;
  std::vector<int32_t> list;
  int count = 0;
  // The search is limited to the "Room" layer, and the push and pop pair gives the plan view its
  // own attributes back.
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("Room"));
  const bool several = Sel_SelPoint(plan, x, y, 0, nElm, list, count, 0);
  plan.PopAttr();
  if (several) {
    // count says how many entries are valid, so a longer list is cut to it. When the search
    // returns false, a single hit is in nElm, with 0 for none.
    if (count >= 0 && static_cast<size_t>(count) < list.size()) list.resize(static_cast<size_t>(count));
  } else {
    list.clear();
    if (nElm != 0) list.push_back(nElm);
  }

  // Only the developed room's own outline lines and arcs name a wall.
  std::vector<int32_t> walls;
  for (int32_t e : list) {
    const cad::ElementRecord* r = plan.record(e);
    if (!r || (r->type() != cad::ElmType::Line && r->type() != cad::ElmType::Arc)) continue;
    // With no room group set, nothing matches and the click only clears the selection.
    if (cGroup_.isEmpty() || r->group.compare(cGroup_, Qt::CaseInsensitive) != 0) continue;
    walls.push_back(e);
  }
  if (walls.empty()) {
    plan.ClearSelect();
    return;
  }
  int32_t pick = walls.front();
  if (walls.size() > 1) {
    Sel_SelMostNearElm(plan, x, y, walls, static_cast<int>(walls.size()), pick);
    showPrompt(kIdlePromptEnded);
  }
  // The first integer in the outline element's user area is the wall's number, counted from 1; 0
  // means none was stored.
  const int n = plan.GetElmUserAreaInt(pick, 0);
  if (n == 0) {
    Com_TraceError(QStringLiteral("MoveSelectPosition nAreaNum ReturnZero"));
    plan.ClearSelect();
    return;
  }
  // Both dWall_[n - 1] and dWall_[n] are read below, so n must be an index within the list as well
  // as a valid wall number. With 4 walls and 5 borders, n = 4 reads entries 3 and 4.
  if (n < 1 || n > nWallCnt_ || n >= static_cast<int>(dWall_.size())) {
    Com_TraceError(QStringLiteral("MoveSelectPosition nAreaNum ArgFail"));
    plan.ClearSelect();
    return;
  }

  double x1 = dWall_[n - 1], x2 = dWall_[n], y1 = 0, y2 = dWallHeight_;
  const double w = x2 - x1, h = y2 - y1;
  double vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  CB->GetViewArea(vx1, vy1, vx2, vy2);
  const double vw = std::abs(vx2 - vx1), vh = std::abs(vy2 - vy1);
  // Widens the wall's rectangle to the view's height-to-width ratio, keeping it centred. For a
  // wall of 4000 by 2400, a ratio of 0.75 adds 300 above and below (3000 / 4000), and a ratio of
  // 0.5 adds 400 left and right (2400 / 4800). The test also prevents dividing by zero.
  if (w > 0 && h > 0 && vw > 0 && vh > 0) {
    const double c = vh / vw;
    if (c > h / w) {
      const double d = (w * c - h) / 2;
      y1 -= d;
      y2 += d;
    } else {
      const double d = (h / c - w) / 2;
      x1 -= d;
      x2 += d;
    }
  }
  CB->SetViewArea(x1 - 200, y1 - 200, x2 + 200, y2 + 200);
  CB->ReDraw();
  plan.ClearSelect();
}

// ---- finish grid ----------------------------------------------------------------------------------------------

void frmVertView::showPrompt(const QString& text) {
  if (MainWindowIf* w = ctx().frmMain) w->setPrompt(text);
}

// A row counts as an item when its part column has text; other rows cannot be edited or committed.
bool frmVertView::IsItemRow(int row) const {
  return row >= 1 && row <= spGather->maxRows() && !spGather->text(kColPart, row).isEmpty();
}

void frmVertView::onCurrentCellChanged(int newCol, int newRow, int oldCol, int oldRow) {
  // Stores the old cell when the cursor goes from one memo or formula cell to another. It runs
  // before the new cell is entered, because that step changes the edit state.
  if (oldCol >= 1 && oldRow >= 1 && (newCol == kColMemo || newCol == kColFormula) && newRow > 0 &&
      (oldCol == kColMemo || oldCol == kColFormula) && IsItemRow(oldRow) &&
      !(oldCol == newCol && oldRow == newRow))
    spGather_Commit(oldCol, oldRow);
  if (newCol >= 1 && newRow >= 1) spGather_EnterCell(newCol, newRow);
}

void frmVertView::spGather_EnterCell(int col, int row) {
  if (col == kColMemo || col == kColFormula) {
    if (IsItemRow(row)) {
      // The cell is unlocked before editing starts, and the input method is switched off
      // afterwards, once edit mode has been set and the editor can be asked for. Rows without an
      // item go the other way: editing ends, then the cell is locked.
      spGather->setLocked(col, row, false);
      spGather->setEditMode(true);
      if (col == kColFormula) Gen_ImeOff(spGather->editor());
    } else {
      spGather->setEditMode(false);
      spGather->setLocked(col, row, true);
    }
    return;
  }
  spGather->setEditMode(false);
}

// Goes from the row to its group name, from there to the element in the plan view, and on to its
// take-off data. It stops at the first failure, so the outputs count only when it returns true.
bool frmVertView::findItem(int row, QString& cGroup, int32_t& nElm, GatherData& data) const {
  const ShellLinks& l = shellLinks();
  if (!l.Gather_GetRowGroup || !l.Gather_GetRowGroup(*spGather, kColPart, row, cGroup)) return false;
  if (!Com_GetGroupElm(*CBView, cGroup, nElm)) return false;
  return IO_GetGatherData(*CBView, nElm, data);
}

void frmVertView::spGather_EditChange(int col, int row) {
  if (col == kColMemo) {
    QLineEdit* ed = spGather->editor();
    const QString text = spGather->text(col, row);
    // The limit is in CP932 bytes, where a kanji takes two, so the number of characters alone does
    // not tell whether a memo fits. The editor is rewritten only if something was cut.
    const QString cut = cp932Left(text, kMemoBytes);
    if (ed && cut != text) ed->setText(cut);
    showPrompt(QStringLiteral("Enter：メモ確定"));
    return;
  }
  if (col != kColFormula) return;
  QString cGroup;
  int32_t nElm = 0;
  GatherData data;
  if (!findItem(row, cGroup, nElm, data)) return;
  const ShellLinks& l = shellLinks();
  const short mode = l.Gather_IsPartKindG && l.Gather_IsPartKindG(data.cPartsCode) ? 1 : 0;
  double v = 0;
  // The formula is worked out on each edit and shown in the value column as a preview, with "err"
  // while it cannot be evaluated. Storing it is left to spGather_Commit.
  const bool ok = Calc_GetCalcValue(CBView, spGather->text(col, row), 0, mode, v);
  spGather->setText(kColValue, row,
                    ok ? Com_FormatByPrecision(*CBView, v, VMP_SYSTEM_DEC_AREA_CALC) : QStringLiteral("err"));
  spGather->viewport()->update();
  showPrompt(QStringLiteral("Enter：計算式確定"));
}

// False means that the link refused the cell, which makes the Enter handler keep the editor open.
bool frmVertView::spGather_Commit(int col, int row) {
  // One commit rule for this grid and the take-off list.
  const ShellLinks& l = shellLinks();
  if (!l.Gather_CommitCell) return true;  // nothing to store it with
  return l.Gather_CommitCell(*spGather, col, row);
}

}  // namespace qdmx
