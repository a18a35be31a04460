/*
 * Takes a comment's text and look from a dialog, creates the text above the drawing and attaches
 * it to a drag until a click places it. StringAdd_Start covers the dialog and the creation,
 * Eventaction the final move or the removal. nElm_ links the two and is positive while an unplaced
 * text exists; dX0_ and dY0_ hold its creation point, the base for both the drag and the move.
 */
#include "rooms/commands/clsCmdStringAdd.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/program_context.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/commands/comment_commands.h"
#include "rooms/frmString.h"

namespace qdmx {

namespace {

// Top and bottom of the drawing's extent: the boxes of all elements whose box
// is not degenerate.
void drawingTopBottom(cad::CadControl& view, double& top, double& bottom) {
  bool any = false;
  top = bottom = 0;
  const cad::ElementList all = view.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!view.GetArea(all.ElmNo(i), x1, y1, x2, y2)) continue;
    if (std::abs(x1) + std::abs(y1) + std::abs(x2) + std::abs(y2) <= 1) continue;
    const double lo = std::min(y1, y2), hi = std::max(y1, y2);
    // The first box sets both values instead of being compared with 0. A single box from 100 to
    // 200 gives top 200 and bottom 100; compared with 0, the bottom would stay at 0.
    top = any ? std::max(top, hi) : hi;
    bottom = any ? std::min(bottom, lo) : lo;
    any = true;
  }
}

}  // namespace

clsCmdStringAdd::clsCmdStringAdd() {
  bInterrupt = false;
  bContinue = true;
}

clsCmdStringAdd::~clsCmdStringAdd() = default;

bool clsCmdStringAdd::Execute(VertViewIf*) {
  bContinue = true;
  return StringAdd_Start();
}

bool clsCmdStringAdd::StringAdd_Start() {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  cad::CadControl& view = *plan;
  Cmd_SetMessage(QStringLiteral("コメントと設定の入力を行ないます"));
  StringFormResult r;
  {
    frmString dlg;
    dlg.setData(true, QString());
    dlg.SetFont(SystemArea(view).systemFont());
    ShowModal(&dlg);
    dlg.GetData(r);
  }
  if (!r.bOK) return true;

  double top = 0, bottom = 0;
  drawingTopBottom(view, top, bottom);
  // Made outside the drawing first, then dragged to its place.
  dX0_ = 0;
  // With top 200 and bottom 100 this gives 500, three drawing heights above the top; an empty
  // drawing gives 0.
  dY0_ = top + 3 * (top - bottom);

  // The settings up to PopAttr are for the new text alone. PopAttr stands before the failure check
  // so that both outcomes restore the attributes.
  view.PushAttr();
  view.SetTextColor(r.nColor);
  view.SetTextFrameColor(r.nColor);
  view.SetTextPosition(r.nPosition);
  view.SetTextFrameType(r.nFrame);
  Com_SetTextSize(view, r.nHeight, r.nWidth);
  if (!r.cFont.isEmpty()) view.SetTextFont(r.cFont);
  Comment_LayersOn(view, {QStringLiteral("String")});
  view.SetCurrentGroup(QString());
  nElm_ = view.AddString(1, dX0_, dY0_, r.cText);
  if (nElm_ > 0) view.SetDrag(1, {nElm_}, dX0_, dY0_, 0, 1, false);
  view.PopAttr();
  if (nElm_ <= 0) {
    Com_TraceError(QStringLiteral("StringAdd_Start AddString MethodFail"));
    return true;
  }
  Cmd_SetMessage(QStringLiteral("コメントを配置して下さい"));
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdStringAdd::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short, double dX,
                                  double dY) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  cad::CadControl& view = *plan;
  if (nEvtID == kEvtButtonDown) {
    view.ResetDrag();
    if (nElm_ > 0) view.EditMove(1, {nElm_}, dX0_, dY0_, 0, 1, false, dX, dY);
    // The text is placed now, so it no longer counts as one that a cancel would delete.
    nElm_ = 0;
    cmdEndChange();
    Cmd_SetMouseEvent(0);
    return true;
  }
  if (nEvtID == kEvtCancel) {
    view.ResetDrag();
    if (nElm_ > 0) view.Delete(1, nElm_);
    nElm_ = 0;
    view.ReDraw();
    Cmd_SetMouseEvent(0);
    return true;
  }
  return false;
}

}  // namespace qdmx
