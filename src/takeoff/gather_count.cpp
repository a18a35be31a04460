// Count items: every left click places the part "Check" as a mark, F8 takes
// the last one back, Enter confirms the number of marks.
#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "takeoff/frm_cmd_gather_3.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"

namespace qdmx {

namespace {
constexpr int kSysScale = 1432;
constexpr double kMinScale = 1e-5;
}  // namespace

// The factor is the reciprocal of the drawing's stored value, so 0.01 gives marks enlarged 100
// times and 50 gives 0.02. Without a plan view the value counts as 1.0. The negated comparison
// below also catches NaN, which a plain "less than" would let through.
double Gather_CountScale() {
  const double scale = ctx().CBView ? ctx().CBView->GetUserAreaDouble(kSysScale) : 1.0;
  // A drawing without a usable scale keeps the mark at its own size.
  if (!(scale >= kMinScale)) return 1.0;
  return 1.0 / scale;
}

bool Gather_CountEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double /*dValue*/,
                             short& /*nValue*/, short nButton, double dX, double dY) {
  GatherState& s = Gather_State();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  cad::CadControl& view = *plan;

  if (nEvtID == 1 && nButton == 1) {
    view.PushAttr();
    Com_InitLayerState(view);
    Com_SetLayer(view, QStringLiteral("Part"));
    const int32_t e = view.AddPart(QStringLiteral("Check"), dX, dY, 0, 0, Gather_CountScale(), false);
    if (e > 0) {
      // SetGroup may hand back another element number. The list must hold the number that is valid
      // afterwards, because F8 and cancel delete marks by it; without a positive answer the number
      // from AddPart stays in use.
      const int32_t moved = view.SetGroup(e, s.cItemGroup);
      s.countElms.push_back(moved > 0 ? moved : e);
    } else {
      Com_TraceError(QStringLiteral("Gather_CountEventAction AddPart MethodFail"));
    }
    view.PopAttr();
    view.ReDraw();
    Cmd_SetMessage(QStringLiteral("拾いの計測を行います。     F8:一つ前に戻る  ESC:キャンセル"));
    return false;
  }

  // Enter without marks is ignored and the item stays open. Otherwise the number of marks goes
  // into the record first, since Gather_ShowResult fills its dialog from there and may write a
  // corrected count back.
  if (nEvtID == 3 && cValue == QStringLiteral("\r")) {
    if (s.countElms.empty()) return false;
    view.ResetDrag();
    s.data.nCount = static_cast<int16_t>(s.countElms.size());
    const short answer = Gather_ShowResult(Form, false);
    if (answer == frmCmdGather_3::kCancel) {
      Com_DeleteGroup(view, s.cItemGroup);
      return true;
    }
    // The "end" answer still stores the item below; 999 only tells the caller not to go on to
    // another finish.
    if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
    int32_t nGroupElm = 0;
    // The record is attached to the group's own element, not to a mark. If that element is not
    // found or the record can't be written, the group is deleted, so no marks stay behind without
    // a record.
    if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm)) {
      Com_TraceError(QStringLiteral("Gather_CountEventAction Com_GetGroupElm FuncFail"));
      Com_DeleteGroup(view, s.cItemGroup);
      nEvtID = 999;
      return true;
    }
    if (!IO_SetGatherData(view, nGroupElm, s.data)) {
      Com_TraceError(QStringLiteral("Gather_CountEventAction IO_SetGatherData FuncFail"));
      Com_DeleteGroup(view, s.cItemGroup);
      nEvtID = 999;
      return true;
    }
    cmdEndChange();
    return true;
  }

  // Takes back only the newest mark; the list and the drawing shrink together, so the count
  // confirmed later matches what is visible.
  if (nEvtID == 6) {
    if (s.countElms.empty()) {
      Beep();
      return false;
    }
    view.Delete(1, s.countElms.back());
    s.countElms.pop_back();
    return false;
  }

  if (nEvtID == 999) {
    view.ResetDrag();
    if (!s.countElms.empty()) view.Delete(static_cast<int>(s.countElms.size()), s.countElms);
    // The item's group goes with its marks.
    Com_DeleteGroup(view, s.cItemGroup);
    s.countElms.clear();
    return true;
  }
  return false;
}

}  // namespace qdmx
