/*
 * Deletes comments picked by one click or by a window of two. With nStep_ at 0 a click first tries
 * the point itself; a miss makes it the first corner and sets nStep_ to 1, and the next click
 * selects between the two corners. Both ways go through askAndDelete, which works on the selection
 * held by the view, so that selection must be made before the call.
 */
#include "rooms/commands/clsCmdStringDel.h"

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "platform/ui_seam.h"
#include "rooms/commands/comment_commands.h"

namespace qdmx {

namespace {

const QString kPrompt = QStringLiteral("削除を行なうコメントを選択します");
const QString kTitle = QStringLiteral("削除確認");
// The comments that may be deleted: notes and take-off labels, never room names.
const QStringList kMaskLayers = {QStringLiteral("String"), QStringLiteral("Area"), QStringLiteral("Leng"),
                                 QStringLiteral("Part")};

}  // namespace

clsCmdStringDel::clsCmdStringDel() {
  bInterrupt = false;
  bContinue = true;
}

bool clsCmdStringDel::Execute(VertViewIf*) {
  nStep_ = 0;
  Cmd_SetMessage(kPrompt);
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdStringDel::askAndDelete(const QString& cQuestion) {
  cad::CadControl& view = *ctx().CBView;
  const int answer = MsgBox(cQuestion, vbOKCancel | vbQuestion, kTitle);
  Com_SetFocusView();
  if (answer != vbOK) {
    view.ClearSelect();
    return false;
  }
  // The element numbers are copied out before ClearSelect, because the deletion needs them after
  // the selection is gone.
  const std::vector<int32_t> list = Comment_Selection(view);
  view.ClearSelect();
  view.Delete(static_cast<int>(list.size()), list);
  view.ReDraw();
  cmdEndChange();  // closes the undo step and offers 元に戻す
  return true;
}

bool clsCmdStringDel::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short, double dX,
                                  double dY) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  cad::CadControl& view = *plan;
  if (nEvtID == kEvtCancel) {
    if (nStep_ == 1) view.ResetRubber();
    view.ClearSelect();
    Cmd_SetMouseEvent(0);
    return true;
  }
  if (nEvtID != kEvtButtonDown) return false;

  if (nStep_ == 0) {
    view.PushAttr();
    Comment_LayersOn(view, {QStringLiteral("String"), QStringLiteral("Room"), QStringLiteral("Fits"),
                            QStringLiteral("Area"), QStringLiteral("Leng"), QStringLiteral("Part")});
    view.ClearSelect();
    // The mask is narrower than the layers switched on above: "Room" and "Fits" are not in it, so
    // a click that finds just a room name counts as a miss and opens the window.
    Comment_SetMask(view, kMaskLayers);
    view.SetSelectMode(0);
    const int hits = view.MaskedSelect(false, dX, dY, dX, dY);
    view.ClearElementMask();
    view.PopAttr();
    if (hits > 0) {
      if (askAndDelete(QStringLiteral("選択されたコメントを消去しますか？"))) {
        Cmd_SetMouseEvent(0);
        return true;
      }
      // nStep_ is still 0 after a refusal, so the next click picks afresh.
      view.ReDraw();
      return false;
    }
    dX1_ = dX;
    dY1_ = dY;
    view.SetFixedPoint(1, dX, dY);
    view.SetRubber(7);
    nStep_ = 1;
    view.ReDraw();
    return false;
  }

  view.ResetRubber();
  view.PushAttr();
  Comment_LayersOn(view, kMaskLayers);
  view.ClearSelect();
  Comment_SetMask(view, kMaskLayers);
  view.SetSelectMode(0);
  const int hits = view.MaskedSelect(false, dX1_, dY1_, dX, dY);
  view.ClearElementMask();
  view.PopAttr();
  if (hits <= 0) {
    // An empty window is dropped, and the next click is a first click again.
    nStep_ = 0;
    view.ReDraw();
    return false;
  }
  // After a refusal nStep_ stays 1 and the first corner is kept, so the next click sets another
  // opposite corner.
  if (askAndDelete(QStringLiteral("選択されたコメントを削除しても良いですか？"))) {
    Cmd_SetMouseEvent(0);
    return true;
  }
  // The window stays open from the same first corner.
  view.SetFixedPoint(1, dX1_, dY1_);
  view.SetRubber(7);
  view.ReDraw();
  return false;
}

}  // namespace qdmx
