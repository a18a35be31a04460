/*
 * Deletes a picked fitting after a question, in the view clicked and, in view mode -1, in the
 * other view as well. Eventaction fixes the view at the first button press and sends later events
 * to handle, which both views share. handle keeps the pick and any candidate choice between
 * events, and deleteStep runs once one element is settled. reset gives up the chosen view, so the
 * next press chooses again.
 */
#include "elevation/commands/clsCmdFitsDelete.h"

#include <QStringList>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_services.h"
#include "elevation/fits_edit.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

constexpr int kTypeGroup = 16;

void trace(const char* what) {
  Com_TraceError(QStringLiteral("clsCmdFitsDelete Eventaction ") + QString::fromLatin1(what) +
                 QStringLiteral(" FuncFail"));
}

}  // namespace

clsCmdFitsDelete::clsCmdFitsDelete() {
  bInterrupt = false;
  bContinue = true;
}

clsCmdFitsDelete::~clsCmdFitsDelete() { Cmd_SetMouseEvent(0); }

// No view is chosen yet; the first button press sets nView_.
bool clsCmdFitsDelete::Execute(VertViewIf*) {
  Cmd_SetMessage(QStringLiteral("削除する建具を選択して下さい"));
  Cmd_SetMouseEvent(1);
  nView_ = 0;
  return false;
}

// Names are compared part by part, so cGroup must start with "_". For "_A_B_C" the group
// "_A_B_C_D" matches on its first three parts, while "_A_B_CX" does not, though a plain prefix
// test would take it.
bool clsCmdFitsDelete::DeleteFamilyExact(cad::CadControl& view, const QString& cGroup) {
  const QStringList parts = cGroup.split(u'_');
  // Names are gathered first, because deleting inside the loop would change the elements being
  // walked.
  QStringList doomed;
  const cad::ElementList all = view.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    if (all.Item(i).Type() != kTypeGroup) continue;
    const QString own = view.GetGroupData(all.ElmNo(i));
    const QStringList p = own.split(u'_');
    if (p.size() < parts.size()) continue;
    if (QStringLiteral("_") + p.mid(1, parts.size() - 1).join(u'_') == cGroup) doomed << own;
  }
  // The first failure stops the loop; groups deleted before it stay deleted.
  for (const QString& g : doomed)
    if (!Com_DeleteGroup(view, g)) return false;
  return true;
}

// The element and candidate list may keep old values, since the next pick clears them before use.
void clsCmdFitsDelete::reset() {
  nView_ = 0;
  bMulti_ = false;
}

bool clsCmdFitsDelete::deleteIn(cad::CadControl& view, bool bMain, const QString& cGroup) {
  const bool family = bMain ? Com_GroupDelete(cGroup) : Com_GroupDeleteElev(cGroup);
  // The exact pass runs only after the view's own group deletion has succeeded, and both must
  // succeed.
  if (!family || !DeleteFamilyExact(view, cGroup)) {
    trace(bMain ? "Com_GroupDelete" : "Com_GroupDeleteElev");
    view.ClearSelect();
    return false;
  }
  return true;
}

// Nothing is deleted before the user answers OK. The view that was clicked goes first, so a
// failure there leaves the other view untouched.
bool clsCmdFitsDelete::deleteStep(cad::CadControl& view, bool bMain) {
  cad::CadControl* plan = ctx().CBView;
  cad::CadControl* elev = ctx().CB;
  const QString g = view.GetGroup(nElm_);
  // Only a fitting or an opening is deleted here; a room's text or a
  // take-off figure under the click is not.
  if (!FitsEdit_IsFittingGroup(g)) {
    Beep();
    view.ClearSelect();
    reset();
    return false;
  }
  if (!Com_GroupHighLight(g)) {
    trace("Com_GroupHighLight");
    view.ClearSelect();
    reset();
    return false;
  }
  const int answer = MsgBox(QStringLiteral("削除してもよろしいですか？"), vbOKCancel, QStringLiteral("確認メッセージ"));
  // Focus and highlight are restored before the answer is examined, so OK and Cancel both leave
  // the views in order.
  Com_SetFocusView();
  Com_ClearHighLight();
  if (answer != vbOK) {
    if (plan) plan->ClearSelect();
    if (elev) elev->ClearSelect();
    reset();
    return false;
  }

  cad::CadControl* other = bMain ? elev : plan;
  if (!deleteIn(view, bMain, g)) {
    reset();
    return false;
  }
  // The plan is redrawn further down in either case, so only the development view needs it here.
  if (!bMain) view.ReDraw();
  if (Tor_GetViewMode() == -1 && other) {
    // The flag is inverted because deleteIn chooses the deletion call by view.
    if (!deleteIn(*other, !bMain, g)) {
      reset();
      return false;
    }
    other->ReDraw();
  }

  MsgBox(QStringLiteral("巾木壁計算式からは建具記号は自動削除されません。増減式を変更してください。"), vbOKOnly,
         QStringLiteral("減算式修正"));
  Com_SetFocusView();
  if (plan) {
    plan->ReDraw();
    plan->ClearSelect();
  }
  // Reached only when each deletion that was called for has succeeded.
  cmdEndChange();
  reset();
  return true;
}

bool clsCmdFitsDelete::handle(cad::CadControl& view, bool bMain, short nEvtID, const QString& cValue,
                              short nButton, double dX, double dY) {
  cad::CadControl* plan = ctx().CBView;
  switch (nEvtID) {
    case kEvtButtonDown: {
      if (nButton != 1) return false;
      // While several candidates lie under the click, a further press moves to another one instead
      // of picking anew.
      if (bMulti_) {
        Sel_SelRotate(view, nElm_, nList_, nCount_);
        return false;
      }
      view.PushAttr();
      Com_InitLayerState(view);
      Com_SetLayer(view, QStringLiteral("Fits"));
      nElm_ = 0;
      nList_.clear();
      nCount_ = 0;
      bMulti_ = Sel_SelPoint(view, dX, dY, 0, nElm_, nList_, nCount_, 1);
      view.PopAttr();
      if (bMulti_) return false;
      // A miss also gives up the view, so the next click may be in the other one.
      if (nElm_ == 0) {
        Beep();
        reset();
        return false;
      }
      return deleteStep(view, bMain);
    }
    case kEvtKey:
      // Enter has a meaning only during a candidate choice; it settles the current candidate and
      // goes on to the question.
      if (!bMulti_ || cValue != QStringLiteral("\r")) return false;
      Sel_SelEnter(view, nElm_, nList_, nCount_);
      bMulti_ = false;
      return deleteStep(view, bMain);
    case kEvtStepBack:
      if (!bMulti_) {
        Beep();
        return false;
      }
      // Element 0 closes the candidate choice without taking any of them.
      Sel_SelEnter(view, 0, nList_, nCount_);
      if (plan) {
        plan->ClearSelect();
        plan->ReDraw();
      }
      view.ClearSelect();
      reset();
      return false;
    case kEvtCancel:
      if (bMulti_) Sel_SelEnter(view, 0, nList_, nCount_);
      bMulti_ = false;
      if (plan) plan->ReDraw();
      Cmd_SetMouseEvent(0);
      if (plan) plan->ClearSelect();
      view.ClearSelect();
      return true;
    default:
      return false;
  }
}

bool clsCmdFitsDelete::CBView_EventAction(VertViewIf*, short nEvtID, const QString& cValue, short nButton,
                                          double dX, double dY) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  return handle(*plan, true, nEvtID, cValue, nButton, dX, dY);
}

bool clsCmdFitsDelete::CB_EventAction(VertViewIf*, short nEvtID, const QString& cValue, short nButton, double dX,
                                      double dY) {
  cad::CadControl* elev = ctx().CB;
  if (!elev) return true;
  return handle(*elev, false, nEvtID, cValue, nButton, dX, dY);
}

bool clsCmdFitsDelete::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                   short nButton, double dX, double dY) {
  // Before a view is chosen, any event other than a button press returns true at once, Esc
  // included. Without a Form the plan is taken.
  if (nView_ == 0) {
    if (nEvtID != kEvtButtonDown) return true;
    nView_ = Form && Form->GetActiveCB() != 0 ? 2 : 1;
  }
  return nView_ == 1 ? CBView_EventAction(Form, nEvtID, cValue, nButton, dX, dY)
                     : CB_EventAction(Form, nEvtID, cValue, nButton, dX, dY);
}

}  // namespace qdmx
