/*
 * Deletes figures of layer "Read" by one click on a text or by a frame of two clicks. In state 0 a
 * click that hits a text deletes it and ends the command; a miss becomes the first corner of a
 * frame and leads to state 1. The second click deletes what the frame selects, or returns to state
 * 0 if that is nothing.
 */
#include "data/commands/clsCmdImportFileDel.h"

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/commands/file_command_helpers.h"

namespace qdmx {

using namespace file_cmd;

bool clsCmdImportFileDel::Execute(VertViewIf* Form) {
  (void)Form;
  nState_ = 0;
  Cmd_SetMessage(QStringLiteral("削除を行なう図形を選択します"));
  Cmd_SetMouseEvent(1);
  return false;
}

// Its true result becomes the return value of Eventaction and so ends the command. The caller must
// have made sure that there is a plan.
bool clsCmdImportFileDel::deleteAndEnd(const std::vector<int32_t>& nos) {
  cad::CadControl* view = plan();
  view->Delete(static_cast<int>(nos.size()), nos);
  if (ctx().frmMain) ctx().frmMain->setUndoMenuEnabled(true);
  view->BeginCmd();
  return true;
}

bool clsCmdImportFileDel::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                      int nValue, short nButton, double dX, double dY) {
  (void)Form;
  (void)cValue;
  (void)dValue;
  (void)nValue;
  (void)nButton;
  cad::CadControl* view = plan();
  if (!view) return true;
  if (nEvtID == kEvtCancel) {
    // A rubber band exists only in state 1, after the first corner has been set.
    if (nState_ == 1) view->ResetRubber();
    return true;
  }
  if (nEvtID != kEvtButtonDown) return false;
  const short readNo = Com_GetLayerNo(*view, QStringLiteral("Read"));
  auto pick = [&](double x1, double y1, double x2, double y2, bool textsOnly) {
    std::vector<int32_t> nos;
    int n;
    bool w, s, p;
    bool oldW = false, oldS = false, oldP = false;
    view->GetLayerNameInfo(QStringLiteral("Read"), n, oldW, oldS, oldP);
    // The layer is opened for the selection and gets its old flags back below, so a hidden or
    // locked layer stays as it was.
    view->SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
    view->ClearSelect();
    view->ClearElementMask();
    if (textsOnly) view->SetElementMask(1, 1, int(cad::ElmType::String));
    // Always set, so elements outside layer "Read" cannot get into the list to be deleted.
    view->SetElementMask(2, 1, readNo);
    if (view->MaskedSelect(false, x1, y1, x2, y2) > 0) {
      const cad::SelectList sel = view->SelectElements();
      for (int i = 0; i < sel.Count(); ++i) nos.push_back(sel.ElmNo(i));
    }
    // Selection and masks are cleared again so that they do not affect later selections.
    view->ClearSelect();
    view->ClearElementMask();
    view->SetLayerNameInfo(QStringLiteral("Read"), oldW, oldS, oldP);
    (void)w;
    (void)s;
    (void)p;
    return nos;
  };
  const bool wasLocked = view->DrawLock();
  view->SetDrawLock(true);
  bool ended = false;
  if (nState_ == 0) {
    // Both corners are the same point, and only texts count; lines or bitmaps under the click
    // start a frame instead.
    const std::vector<int32_t> nos = pick(dX, dY, dX, dY, true);
    if (!nos.empty()) {
      // Where several texts overlap, one click deletes just the first one selected.
      ended = deleteAndEnd({nos.front()});
    } else {
      dX1_ = dX;
      dY1_ = dY;
      view->SetFixedPoint(1, dX, dY);
      view->SetRubber(7);
      nState_ = 1;
    }
  } else {
    view->ResetRubber();
    // Without the text mask, the frame takes elements of every type on the layer.
    const std::vector<int32_t> nos = pick(dX1_, dY1_, dX, dY, false);
    nState_ = 0;
    if (!nos.empty()) ended = deleteAndEnd(nos);
  }
  view->SetDrawLock(wasLocked);
  view->ReDraw();
  return ended;
}

}  // namespace qdmx
