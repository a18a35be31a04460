/*
 * Execute only shows the prompt and arms the mouse; the work is driven by the events that follow.
 * A click picks on the depth layer: a single hit goes straight to confirmDelete, while several are
 * held in cand_ and nCand_ until further clicks and Enter settle on one. confirmDelete asks,
 * deletes the group and then stores the shortened wall formula. A false return keeps the command
 * waiting for events, and true ends the run.
 */
#include "takeoff/commands/clsCmdDeleteDepth.h"

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "takeoff/commands/clsCmdAddDepth.h"
#include "takeoff/gather_internal.h"

namespace qdmx {

namespace {

void trace(const QString& step) { Com_TraceError(QStringLiteral("clsCmdDeleteDepth ") + step + QStringLiteral(" FuncFail")); }

// The depth's wall item with the depth's term taken out of its area formula
// and evaluated again; False (traced) when there is nothing to change.
bool wallWithoutTerm(cad::CadControl& view, const QString& cDepthGroup, int32_t& nWallElm, GatherData& wall) {
  int32_t nDepthElm = 0;
  DepthData depth;
  const QString cWall = Depth_WallGroup(cDepthGroup);
  if (!Com_GetGroupElm(view, cDepthGroup, nDepthElm) || !IO_GetDepthData(view, nDepthElm, depth)) {
    trace(QStringLiteral("IO_GetDepthData"));
    return false;
  }
  // nWallElm is also a result: confirmDelete writes the changed record back to that element.
  if (cWall.isEmpty() || !Com_GetGroupElm(view, cWall, nWallElm) || !IO_GetGatherData(view, nWallElm, wall)) {
    trace(QStringLiteral("IO_GetGatherData"));
    return false;
  }
  const QString term = Depth_Term(depth);
  // The term is found by its text alone, and one occurrence goes, the last. If the term were
  // "+2*3", "10*5+2*3+2*3" matches at index 8 and becomes "10*5+2*3", so an equal term of another
  // depth stays.
  const int at = wall.cAreaFormula.lastIndexOf(term);
  if (at < 0) {
    Com_TraceError(QStringLiteral("clsCmdDeleteDepth Depth_Term NotFound ") + term);
    return false;
  }
  wall.cAreaFormula.remove(at, term.size());
  wall.dArea = Gather_Evaluate(wall.cAreaFormula);
  return true;
}

}  // namespace

clsCmdDeleteDepth::clsCmdDeleteDepth() {
  bInterrupt = false;
  bContinue = true;
}

bool clsCmdDeleteDepth::Execute(VertViewIf*) {
  Cmd_SetMessage(QStringLiteral("削除する奥行きを選択して下さい"));
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdDeleteDepth::confirmDelete(cad::CadControl& view, int32_t nElm) {
  const QString group = view.GetGroup(nElm);
  if (group.isEmpty() || !Com_GroupHighLight(group)) {
    trace(QStringLiteral("Com_GroupHighLight"));
    view.ClearSelect();
    return false;
  }
  const int answer = MsgBox(QStringLiteral("削除してもよろしいですか？"), vbOKCancel | vbQuestion,
                            QStringLiteral("確認メッセージ"));
  // Focus and highlight are restored before the answer is tested, so both answers leave the view
  // the same way.
  Com_SetFocusView();
  Com_ClearHighLight();
  if (answer != vbOK) {
    view.ClearSelect();
    return false;
  }
  int32_t nWallElm = 0;
  GatherData wall;
  // This must come before the deletion, because the term is built from the depth's own record. A
  // false result doesn't stop the deletion; the wall item is then left as it was.
  const bool change = wallWithoutTerm(view, group, nWallElm, wall);
  // On failure the wall is still unchanged, since its new formula exists only in the local record.
  if (!Com_GroupDelete(group)) {
    trace(QStringLiteral("Com_GroupDelete"));
    view.ClearSelect();
    return false;
  }
  if (change && !IO_SetGatherData(view, nWallElm, wall)) trace(QStringLiteral("IO_SetGatherData"));
  cmdEndChange();  // closes the undo step and offers 元に戻す
  view.ReDraw();
  view.ClearSelect();
  Cmd_SetMouseEvent(0);
  return true;
}

bool clsCmdDeleteDepth::Eventaction(VertViewIf*, short nEvtID, const QString& cValue, double, int, short nButton,
                                    double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  if (nEvtID == kEvtCancel) {
    if (bPending_) Sel_SelEnter(view, 0, cand_, static_cast<int>(cand_.size()));
    bPending_ = false;
    Cmd_SetMouseEvent(0);
    view.ClearSelect();
    return true;
  }
  if (nEvtID == kEvtStepBack) {
    Beep();
    return false;
  }
  if (nEvtID == kEvtKey && cValue == QStringLiteral("\r") && bPending_) {
    Sel_SelEnter(view, nCand_, cand_, static_cast<int>(cand_.size()));
    bPending_ = false;
    return confirmDelete(view, nCand_);
  }
  if (nEvtID != kEvtButtonDown || nButton != 1) return false;
  // While candidates are pending, a click moves on to another one and its position is ignored.
  if (bPending_) {
    Sel_SelRotate(view, nCand_, cand_, static_cast<int>(cand_.size()));
    return false;
  }
  // The pushed attributes confine the layer change to this pick; they are popped before any of the
  // returns below.
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Depth"));
  int32_t nElm = 0;
  std::vector<int32_t> list;
  int count = 0;
  const bool several = Sel_SelPoint(view, dX, dY, 0, nElm, list, count, 1);
  view.PopAttr();
  if (nElm <= 0) {
    Beep();
    return false;
  }
  if (several) {
    cand_ = list;
    nCand_ = nElm;
    bPending_ = true;
    return false;
  }
  return confirmDelete(view, nElm);
}

}  // namespace qdmx
