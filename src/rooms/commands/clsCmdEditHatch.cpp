/*
 * Replaces the hatch of one item on the plan view with a new pattern, angle, scale and frame
 * width. Eventaction lets pick find the hatch under a click; if several lie there they wait in
 * nList_, with bPending_ set, until Enter settles on nSelElm_. finishEdit then runs
 * EditHatch_Edit, which reads the item's record, shows the dialog with the current settings,
 * builds the new hatch on the same boundary and only then deletes the old one.
 */
#include "rooms/commands/clsCmdEditHatch.h"

#include <algorithm>
#include <variant>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_draw.h"
#include "rooms/area_outline.h"
#include "rooms/frmCmdEditHatch.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

const QString kPickPrompt = QStringLiteral("変更するハッチングを選択して下さい。");
constexpr int kHatchType = static_cast<int>(cad::ElmType::Hatch);

// The boundary of the item's new hatch: the first Poly of the group for a
// beam drawn from points, else the outline in order.
std::vector<int32_t> boundaryOf(cad::CadControl& view, const QString& group, bool fromPoints) {
  std::vector<int32_t> out;
  if (fromPoints) {
    const cad::ElementList members = view.GroupElements(group);
    for (int i = 0; i < members.Count(); ++i)
      if (members.Item(i).Type() == static_cast<int>(cad::ElmType::Poly)) {
        out.push_back(members.ElmNo(i));
        break;
      }
    return out;
  }
  short n = 0;
  Area_GetLineElm(view, group, out, n);
  // The count comes back separately from the list, and a negative one is taken as none. An empty
  // result makes EditHatch_Edit give up.
  out.resize(static_cast<size_t>(std::max<short>(n, 0)));
  return out;
}

}  // namespace

bool clsCmdEditHatch::Execute(VertViewIf*) {
  Cmd_SetMouseEvent(1);
  Cmd_SetMessage(kPickPrompt);
  bPending_ = false;
  nList_.clear();
  return false;
}

bool clsCmdEditHatch::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                  short, double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case kEvtButtonDown: {
      // While candidates wait, a click goes to Sel_SelRotate instead of starting a new pick, and
      // its position does not matter.
      if (bPending_) {
        Sel_SelRotate(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        return false;
      }
      if (!pick(view, dX, dY)) {
        if (bPending_) Cmd_SetMessage(kPickPrompt);
        else view.ClearSelect();
        return false;
      }
      return finishEdit(Form, view, nSelElm_);
    }
    case kEvtKey:
      if (cValue == QLatin1String("\r") && bPending_) {
        Sel_SelEnter(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        bPending_ = false;
        return finishEdit(Form, view, nSelElm_);
      }
      return false;
    case kEvtStepBack:
      dropCandidates(view);
      return false;
    case kEvtCancel:
      dropCandidates(view);
      Cmd_SetMouseEvent(0);
      return true;
    default:
      return false;
  }
}

// True when exactly one hatch lies at the point (nSelElm_); several make
// candidates (bPending_).
bool clsCmdEditHatch::pick(cad::CadControl& view, double dX, double dY) {
  const QString area = QStringLiteral("Area");
  int nLayer = 0;
  bool bWork = false, bShow = false, bPick = false;
  // Layer "Area" is made pickable for this one pick and gets its own flag back below; the mask
  // limits the pick to hatches.
  const bool known = view.GetLayerNameInfo(area, nLayer, bWork, bShow, bPick);
  view.PushAttr();
  if (known) view.SetLayerNameInfo(area, bWork, bShow, true);
  view.ClearElementMask();
  view.SetElementMask(1, 1, kHatchType);
  Sel_SetMode(view, 0, dX, dY, dX, dY);
  int32_t nElm = 0;
  int nCount = 0;
  nList_.clear();
  const bool several = Sel_SelPoint(view, dX, dY, 1, nElm, nList_, nCount, 0);
  Sel_RestoreMode(view);
  view.ClearElementMask();
  view.PopAttr();
  if (known) view.SetLayerNameInfo(area, bWork, bShow, bPick);
  // Cuts the list to the reported count without ever lengthening it: 8 entries with a count of 3
  // leave 3, and a negative count leaves none.
  nList_.resize(static_cast<size_t>(std::max(0, std::min<int>(nCount, static_cast<int>(nList_.size())))));
  // False here does not mean that nothing was hit; the caller has to look at bPending_ to tell the
  // two cases apart.
  if (several) {
    nSelElm_ = nElm;
    bPending_ = true;
    return false;
  }
  if (nElm < 1) return false;
  nSelElm_ = nElm;
  return true;
}

void clsCmdEditHatch::dropCandidates(cad::CadControl& view) {
  // Element 0 closes the pending selection without choosing a candidate.
  if (bPending_) Sel_SelEnter(view, 0, nList_, static_cast<int>(nList_.size()));
  bPending_ = false;
  nList_.clear();
  view.ClearSelect();
  Cmd_SetMessage(kPickPrompt);
}

bool clsCmdEditHatch::finishEdit(VertViewIf* Form, cad::CadControl& view, int32_t nElm) {
  view.ClearSelect();
  // A cancelled dialog or a failure ends the command just as a finished edit does; only a real
  // change goes through cmdEndChange.
  if (EditHatch_Edit(Form, nElm)) cmdEndChange();
  else view.BeginCmd();
  view.ClearSelect();
  Cmd_SetMouseEvent(0);
  return true;
}

bool EditHatch_Edit(VertViewIf* Form, int32_t nHatch) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return false;
  cad::CadControl& view = *pv;
  const QString group = view.GetGroup(nHatch);
  const int32_t nGroupElm = group.isEmpty() ? 0 : view.groupElementNo(group);
  GatherData data;
  const cad::ElementRecord* groupRec = nGroupElm > 0 ? view.record(nGroupElm) : nullptr;
  if (!groupRec || groupRec->userArea.isEmpty() || !IO_GetGatherData(view, nGroupElm, data)) {
    Com_TraceError(QStringLiteral("EditHatch_Edit IO_GetGatherData FuncFail"));
    return false;
  }
  // Points in the record count only in system mode 0. The item is then treated as a beam whatever
  // its parts code says, and its boundary is a Poly instead of the outline.
  const bool fromPoints = data.nPCnt > 0 && SystemArea(view).mode() == 0;
  const short nCategory = fromPoints ? short(kPartBeam) : Gather_GetPartCategory(data.cPartsCode);

  view.PushAttr();
  const QString savedGroup = view.GetCurrentGroup();
  // Puts the current group and the attributes back on every return below, so no exit has to do it
  // by hand.
  struct Restore {
    cad::CadControl& v;
    QString group;
    ~Restore() {
      v.SetCurrentGroup(group);
      v.PopAttr();
    }
  } restore{view, savedGroup};

  if (!Com_SetHatchAttr(view, nCategory)) {
    Com_TraceError(QStringLiteral("EditHatch_Edit Com_SetHatchAttr FuncFail"));
    return false;
  }
  const QString file = appFilePath(QStringLiteral("Hatch.ini"));
  QString cName;
  double dAngle = 0, dScale = 0;
  view.GetHatchInfo(file, cName, dAngle, dScale);
  // The hatch's line width must be read before Com_SetElmAttr replaces the attributes to obtain
  // the frame width. It is set again after the dialog, so that the new hatch is not drawn with the
  // frame's width.
  const int nLineWidth = view.LineWidth();
  Com_SetElmAttr(view, nCategory);
  const int nFrame = view.LineWidth();

  QString cNewName;
  int32_t nColor = -1;
  double dNewAngle = 0, dNewScale = 0;
  int nNewFrame = 0;
  {
    frmCmdEditHatch dlg(Form ? Form->widget() : nullptr);
    dlg.SetHatchInfo(cName, 0, dAngle, dScale, nFrame, nCategory);
    ShowModal(&dlg);
    if (!dlg.IsOK()) return false;
    dlg.GetHatchInfo(cNewName, nColor, dNewAngle, dNewScale, nNewFrame);
  }
  view.SetLineWidth(nLineWidth);
  view.SetHatchInfo(file, cNewName, dNewAngle, dNewScale);

  const std::vector<int32_t> boundary = boundaryOf(view, group, fromPoints);
  // No element has been added or deleted yet, so leaving here keeps the old hatch.
  if (boundary.empty()) {
    Com_TraceError(QStringLiteral("EditHatch_Edit boundary NotFound"));
    return false;
  }
  double refX = 0, refY = 0;
  // The new hatch keeps the old one's reference point; 0,0 serves when the record holds no hatch
  // geometry.
  if (const cad::ElementRecord* r = view.record(nHatch))
    if (const auto* g = std::get_if<cad::HatchGeom>(&r->geom)) {
      refX = g->refX;
      refY = g->refY;
    }
  view.SetElmAttr(nHatch);  // the old hatch's colour, layer and group
  // The new hatch first: a hatch the drawing refuses leaves the old one.
  int32_t nNew = view.AddHatchElm(refX, refY, static_cast<int>(boundary.size()), boundary);
  if (nNew <= 0) {
    Com_TraceError(QStringLiteral("EditHatch_Edit AddHatchElm ReturnZero"));
    return false;
  }
  view.Delete(1, nHatch);
  Area_ApplyHatchSetting(view, nNew);
  // The hatch has to be in the item's group, and moving it there may give it another number.
  if (view.GetGroup(nNew) != group) {
    const int32_t moved = view.SetGroup(nNew, group);
    if (moved > 0) nNew = moved;
  }
  for (int32_t e : boundary) {
    if (!view.DrawElement(e)) continue;
    int c = 0, t = 0, w = 0, l = 0;
    double real = 0;
    view.GetAttr(e, c, t, w, real, l);
    // Only the width changes; colour, line type and layer go back as read. The change may renumber
    // the element, so the drawing order is set on the returned number.
    const int32_t renumbered = view.AttrDirectChange(e, c, t, nNewFrame, l);
    if (renumbered > 0) view.SetZOrder(renumbered, 1);
  }
  view.ReDraw();
  return true;
}

}  // namespace qdmx
