/*
 * Adds a depth figure to a wall item through view events handled in three states: 0 picks the
 * wall, 1 takes figure points, 2 waits for a rectangle's second corner. Execute opens the method
 * dialog and Eventaction then drives every step, returning true when the command is over. Both
 * drawing methods end in finishFigure, which draws the closed outline, asks for the depth and
 * hands the record to store. The wall group chosen in state 0 is shared by all later steps: it
 * bounds the clicks, names the new group and receives the formula term. Drawing is in millimetres,
 * records and formulas in metres.
 */
#include "takeoff/commands/clsCmdAddDepth.h"

#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_outline.h"
#include "rooms/dlg_room_type.h"
#include "takeoff/frm_cmd_add_depth.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr short kDepthAttr = 11;
constexpr const char* kRoutine = "clsCmdAddDepth";

void trace(const char* step) {
  Com_TraceError(QString::fromLatin1(kRoutine) + QLatin1Char(' ') + QString::fromLatin1(step) +
                 QStringLiteral(" FuncFail"));
}

// Takes millimetres and gives metres as formula text: 1234 becomes "1.23".
QString metres(double mm) { return vbFormat(mm / 1000.0, QStringLiteral("0.00")); }
// A value "0.00" and read back.
double round2(double v) { return vbVal(vbFormat(v, QStringLiteral("0.00"))); }

cad::CadControl* plan() { return ctx().CBView; }

}  // namespace

QString Depth_Term(const DepthData& d) {
  const QString depth = vbFormat(d.dDepth, QStringLiteral("0.00"));
  if (d.bRect != 0) return QStringLiteral("+(") + d.cFormula + QStringLiteral(")*") + depth;
  return QStringLiteral("+") + vbFormat(d.dLeng, QStringLiteral("0.00")) + QStringLiteral("*") + depth;
}

// Cuts at the last underscore, so "W_1_D2" gives "W_1". A name with no underscore, or with its
// only one in front, gives an empty string.
QString Depth_WallGroup(const QString& cDepthGroup) {
  const int at = cDepthGroup.lastIndexOf(QLatin1Char('_'));
  return at > 0 ? cDepthGroup.left(at) : QString();
}

clsCmdAddDepth::clsCmdAddDepth() {
  bInterrupt = false;
  bContinue = true;
}

// roomType_ is a QPointer, so it reads null if the parent window has already destroyed the dialog.
// deleteLater leaves the deletion to the event loop, hence the test for a living application.
clsCmdAddDepth::~clsCmdAddDepth() {
  Cmd_SetMouseEvent(0);
  if (roomType_ && QCoreApplication::instance()) {
    roomType_->hide();
    roomType_->deleteLater();
  }
}

bool clsCmdAddDepth::Execute(VertViewIf*) {
  nState_ = 0;
  cand_.clear();
  bPending_ = false;
  Cmd_SetMessage(QStringLiteral("凹凸面積を設定する壁を選択してください"));
  // The cast gives null when the main form is missing or is no widget, and the dialog then has no
  // parent. It is opened with show, so clicks in the plan keep arriving while it is up.
  roomType_ = new dlgRoomType(dynamic_cast<QWidget*>(ctx().frmMain));
  roomType_->setMethod(0);
  // A depth has straight sides only.
  if (auto* arc = roomType_->findChild<QPushButton*>(QStringLiteral("chkArc"))) arc->hide();
  roomType_->show();
  Cmd_SetMouseEvent(1);
  return false;
}

// Selects with a window of zero size at the click and keeps one element for each wall group found.
// A single group is taken at once; several become candidates that further clicks rotate through
// and Enter accepts. Returns true just when a wall was taken here.
bool clsCmdAddDepth::pickWall(cad::CadControl& view, double dX, double dY) {
  view.ClearSelect();
  // The pushed attributes bracket the switch to the "Area" layer, so the pick leaves the user's
  // own layer state as it was.
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Area"));
  Sel_SetMode(view, 0, dX, dY, dX, dY);
  Sel_SelectArea(view, 0, false, dX, dY, dX, dY);
  Sel_RestoreMode(view);
  view.PopAttr();
  std::vector<int32_t> walls;
  QStringList groups;
  const cad::SelectList sel = view.SelectElements();
  for (int i = 0; i < sel.Count(); ++i) {
    const int32_t e = sel.ElmNo(i);
    const QString g = view.GetGroup(e);
    int32_t nGroupElm = 0;
    GatherData d;
    // One item can be hit through several of its elements, so a group already listed is skipped.
    // Without that, a single wall could look like a choice between candidates. Items without a
    // readable record or of another kind than E drop out as well.
    if (g.isEmpty() || groups.contains(g) || !Com_GetGroupElm(view, g, nGroupElm) ||
        !IO_GetGatherData(view, nGroupElm, d) || !Gather_IsPartKindE(d.cPartsCode))
      continue;
    groups << g;
    walls.push_back(e);
  }
  if (walls.empty()) {
    view.ResetDrag();
    view.ClearSelect();
    return false;
  }
  if (walls.size() == 1) {
    takeWall(view, walls.front());
    return true;
  }
  view.ClearSelect();
  cand_ = walls;
  nCand_ = walls.front();
  bPending_ = true;
  Sel_SelMulti(view, nCand_, cand_, static_cast<int>(cand_.size()));
  return false;
}

// Fixes the wall for the rest of the command and opens the drawing state. The detail number is
// kept for the depth record that finishFigure builds later.
void clsCmdAddDepth::takeWall(cad::CadControl& view, int32_t nElm) {
  cWallGroup_ = view.GetGroup(nElm);
  int32_t nGroupElm = 0;
  GatherData d;
  if (Com_GetGroupElm(view, cWallGroup_, nGroupElm) && IO_GetGatherData(view, nGroupElm, d))
    nWallDetailNum_ = d.nDetailNum;
  Cmd_SetMessage(QStringLiteral("矩形指定・点列指定を選択して、奥行きを表す線分を描画してください。Enterで終了します。"));
  view.ClearSelect();
  nState_ = 1;
}

// Tests the point against the outline elements of the wall's group. An outline that yields no
// elements counts as outside, so the click is refused with the message.
bool clsCmdAddDepth::insideWall(cad::CadControl& view, double dX, double dY) {
  std::vector<int32_t> elms;
  short n = 0;
  Area_GetLineElm(view, cWallGroup_, elms, n);
  if (n > 0 && view.PointInElm(dX, dY, n, elms)) return true;
  MsgBox(QStringLiteral("壁の上に奥行線を配置してください。"));
  Com_SetFocusView();
  return false;
}

// Hands all the points to the view again, since its fixed points are numbered from 1 while X_ and
// Y_ count from 0. Used after adding a point and after taking one back.
void clsCmdAddDepth::restartPolyRubber(cad::CadControl& view) {
  for (size_t i = 0; i < X_.size(); ++i) view.SetFixedPoint(static_cast<int>(i) + 1, X_[i], Y_[i]);
  view.SetRubber(8);
}

// Method 0 stores the first corner and moves to state 2. Otherwise, also when the dialog no longer
// exists, the point joins the sequence and the state stays 1 until Enter.
void clsCmdAddDepth::drawPoint(cad::CadControl& view, double dX, double dY) {
  if (roomType_ && roomType_->method() == 0) {
    x0_ = dX;
    y0_ = dY;
    view.SetFixedPoint(1, dX, dY);
    view.SetRubber(7);
    Cmd_SetMessage(QStringLiteral("矩形の第二点を入力して下さい。"));
    nState_ = 2;
    if (roomType_) roomType_->SetDisable();
    return;
  }
  X_.push_back(dX);
  Y_.push_back(dY);
  if (X_.size() > 1) view.ResetRubber();
  restartPolyRubber(view);
  if (roomType_) roomType_->SetDisable();
  // Switched on with the first point alone; endPointSequence, or stepping back to no points,
  // switches it off again.
  if (X_.size() == 1) Cmd_AngleOn();
  Cmd_SetMessage(QStringLiteral("点列選択終了時はEnterを押してください。"));
  if (ctx().frmMain) ctx().frmMain->SetDistCoord(dX, dY);
}

// Works on a copy of the wall's record and writes that copy last. A failure at an earlier step
// therefore leaves the stored formula and area untouched, and the caller just has to delete the
// figure.
bool clsCmdAddDepth::store(cad::CadControl& view, const DepthData& d) {
  // The wall's new formula is checked before anything is written.
  int32_t nWallElm = 0;
  GatherData wall;
  if (!Com_GetGroupElm(view, cWallGroup_, nWallElm) || !IO_GetGatherData(view, nWallElm, wall)) {
    trace("IO_GetGatherData");
    return false;
  }
  // Appending "+4.00*0.15" to "3.00*2.40" raises the evaluated area from 7.20 to 7.80.
  wall.cAreaFormula += Depth_Term(d);
  if (!Gather_CheckRecordRoom(wall)) return false;
  wall.dArea = Gather_Evaluate(wall.cAreaFormula);
  int32_t nDepthElm = 0;
  if (!Com_GetGroupElm(view, cDepthGroup_, nDepthElm)) {
    trace("Com_GetGroupElm");
    return false;
  }
  if (!IO_SetDepthData(view, nDepthElm, d)) {
    trace("IO_SetDepthData");
    return false;
  }
  if (!IO_SetGatherData(view, nWallElm, wall)) {
    trace("IO_SetGatherData");
    return false;
  }
  return true;
}

// Expects X and Y to be closed already, the first point standing again at the end. A cancelled
// dialog, a failed outline or a failed store each delete the new group, so no figure stays without
// its record.
void clsCmdAddDepth::finishFigure(VertViewIf* Form, cad::CadControl& view, std::vector<double> X,
                                  std::vector<double> Y, bool bRect, const QString& cFormula) {
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Depth"));
  Com_SetElmAttr(view, kDepthAttr);
  if (!Tor_GetNewGroupName(&view, kGroupDepth, cWallGroup_, 0, cDepthGroup_)) {
    trace("Tor_GetNewGroupName");
    view.PopAttr();
    return;
  }
  view.SetCurrentGroup(cDepthGroup_);
  // Drawn before the dialog opens, so the figure is visible while its depth is entered; cancelling
  // must therefore remove it.
  const int32_t poly = view.AddPoly(static_cast<int>(X.size()), X, Y);
  view.SetCurrentGroup(QString());
  view.ReDraw();
  Cmd_SetMessage(QStringLiteral("奥行きの値を設定してください"));
  frmCmdAddDepth dlg(Form ? Form->widget() : nullptr);
  ShowModal(&dlg);
  if (!dlg.pb_bOk || poly <= 0) {
    if (poly <= 0) trace("AddPoly");
    Com_DeleteGroup(view, cDepthGroup_);
  } else {
    DepthData d;
    d.nDepthFlag = 1;
    d.nWallDetailNum = nWallDetailNum_;
    // Rounded to the two decimals that Depth_Term prints, so record and formula agree: 154 mm is
    // stored as 0.15.
    d.dDepth = round2(dlg.pb_dDepth / 1000.0);
    d.bRect = bRect ? 1 : 0;
    if (bRect) {
      d.cFormula = cFormula;
      d.dLeng = round2(Gather_Evaluate(cFormula));
    } else {
      double len = 0;
      // The list is closed, so the closing side is measured too. Points (0,0), (1000,0),
      // (1000,500) and back give about 2618 mm, stored as 2.62. Writing i + 1 on the left avoids
      // the unsigned wrap that size() - 1 would have on an empty list.
      for (size_t i = 0; i + 1 < X.size(); ++i) len += view.Get2PDist(X[i], Y[i], X[i + 1], Y[i + 1]);
      d.dLeng = round2(len / 1000.0);
    }
    // A step that fails leaves the wall as it was and takes the figure away.
    if (!store(view, d)) Com_DeleteGroup(view, cDepthGroup_);
  }
  view.PopAttr();
  view.ReDraw();
  cmdEndChange();
}

void clsCmdAddDepth::endPointSequence(cad::CadControl& view) {
  view.ClearSelect();
  Cmd_AngleOff();
  if (ctx().frmMain) ctx().frmMain->ResetDist();
}

bool clsCmdAddDepth::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int, short nButton,
                                 double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) return true;
  cad::CadControl& view = *pv;
  const bool enter = nEvtID == kEvtKey && cValue == QStringLiteral("\r");

  // Handled ahead of the states, so cancelling works at any step. A pending choice is closed with
  // element 0 in place of a candidate.
  if (nEvtID == kEvtCancel) {
    view.ResetRubber();
    view.SetAngleMode(false);
    view.ResetDrag();
    view.ClearSelect();
    if (bPending_) Sel_SelEnter(view, 0, cand_, static_cast<int>(cand_.size()));
    if (ctx().frmMain) ctx().frmMain->ResetDist();
    return true;
  }

  if (nState_ == 0) {
    if (nEvtID == kEvtButtonDown && nButton == 1) {
      // While candidates wait, a click moves to another one instead of starting a new pick.
      if (bPending_) {
        Sel_SelRotate(view, nCand_, cand_, static_cast<int>(cand_.size()));
        return false;
      }
      pickWall(view, dX, dY);
      return false;
    }
    if (enter && bPending_) {
      Sel_SelEnter(view, nCand_, cand_, static_cast<int>(cand_.size()));
      bPending_ = false;
      takeWall(view, nCand_);
      return false;
    }
    if (nEvtID == kEvtStepBack) Beep();
    return false;
  }

  if (nState_ == 1) {
    if (nEvtID == kEvtButtonDown && nButton == 1) {
      if (insideWall(view, dX, dY)) drawPoint(view, dX, dY);
      return false;
    }
    if (enter) {
      // With fewer than two points Enter ends the command without drawing anything.
      if (X_.size() >= 2) {
        view.ResetRubber();
        std::vector<double> X = X_, Y = Y_;
        // Closed unless the last point already lies within 1 of the first.
        if (std::abs(X.back() - X.front()) + std::abs(Y.back() - Y.front()) > 1.0) {
          // The gap is measured as |dx| + |dy|: 0.6 by 0.6 counts as 1.2 and gets a closing point,
          // 0.4 by 0.4 does not.
          X.push_back(X.front());
          Y.push_back(Y.front());
        }
        finishFigure(Form, view, X, Y, false, QString());
      }
      endPointSequence(view);
      return true;
    }
    if (nEvtID == kEvtStepBack) {
      view.ClearSelect();
      if (X_.empty()) {
        Beep();
      } else if (X_.size() == 1) {
        Cmd_AngleOff();
        X_.clear();
        Y_.clear();
        view.ResetRubber();
      } else {
        view.ResetRubber();
        X_.pop_back();
        Y_.pop_back();
        restartPolyRubber(view);
      }
      view.ReDraw();
    }
    return false;
  }

  // State 2: the rectangle's second corner.
  if (nEvtID == kEvtButtonDown && nButton == 1) {
    // A refused corner leaves the state and the rubber band as they are, so the user can click
    // again.
    if (!insideWall(view, dX, dY)) return false;
    view.ResetRubber();
    view.ReDraw();
    // Runs round from the first corner and back to it: (0,0) and (1200,800) give (0,0), (0,800),
    // (1200,800), (1200,0), (0,0).
    const std::vector<double> X = {x0_, x0_, dX, dX, x0_}, Y = {y0_, dY, dY, y0_, y0_};
    // Half the perimeter in brackets, times two: the same corners give "(0.80+1.20)*2", which is
    // 4.00. The absolute values let the second corner lie on any side of the first.
    const QString formula = QStringLiteral("(") + metres(std::abs(dY - y0_)) + QStringLiteral("+") +
                            metres(std::abs(dX - x0_)) + QStringLiteral(")*2");
    finishFigure(Form, view, X, Y, true, formula);
    return true;
  }
  if (nEvtID == kEvtStepBack) {
    view.ResetRubber();
    if (roomType_) roomType_->SetEnable();
    view.ReDraw();
  }
  return false;
}

}  // namespace qdmx
