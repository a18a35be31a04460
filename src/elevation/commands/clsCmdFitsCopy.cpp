/*
 * Places a copy of the picked fitting at the click and carries its deduction into the walls
 * beneath. The inherited cGroup_, nElms_ and base point must describe the picked fitting before
 * place runs. place copies the figures, moves them into a newly named group, gives that group the
 * picked record and measures the copied figures. wallsInBox turns the resulting box into wall
 * groups, whose formulas are then extended, evaluated and stored in that order.
 */
#include "elevation/commands/clsCmdFitsCopy.h"

#include <algorithm>
#include <vector>

#include "cad/view/cad_control.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "data/io_records.h"
#include "elevation/attr_scope.h"
#include "elevation/fits_add.h"
#include "elevation/fits_edit.h"
#include "platform/trace.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

// Element type codes compared with Type() and put in the masks. Lines and arcs count as a face's
// outline; text and paint are left out when a copy is measured.
constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypeString = 11;
constexpr int kTypeHatch = 15;
constexpr int kTypePaint = 17;

void trace(const char* what) {
  Com_TraceError(QStringLiteral("clsCmdFitsCopy Eventaction ") + QString::fromLatin1(what) +
                 QStringLiteral(" FuncFail"));
}

}  // namespace

clsCmdFitsCopy::clsCmdFitsCopy()
    : FitsDragCommand(QStringLiteral("コピーする建具を選択して下さい"), QStringLiteral("コピー配置する場所を入力して下さい")) {}

// Only a lone carriage return passes; an empty string or other text does not.
bool clsCmdFitsCopy::confirms(const QString& cValue) const { return cValue == QStringLiteral("\r"); }

// Works in two passes, figures selected inside the box and then outlines around its centre, before
// the element numbers are reduced to group names. The view's selection is empty afterwards.
QStringList clsCmdFitsCopy::wallsInBox(cad::CadControl& view, double x1, double y1, double x2, double y2) {
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Area"));
  view.ClearElementMask();
  view.SetElementMask(1, 3, {kTypeLine, kTypeHatch, kTypePaint});
  view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Area")))});
  Sel_SetMode(view, 0, x1, y1, x2, y2);
  Sel_SelectArea(view, 1, false, x1, y1, x2, y2);
  Sel_RestoreMode(view);
  view.ClearElementMask();
  view.PopAttr();

  // The numbers are copied out so that they outlast the ClearSelect below.
  std::vector<int32_t> picked;
  {
    const cad::SelectList sel = view.SelectElements();
    for (int i = 0; i < sel.Count(); ++i) picked.push_back(sel.ElmNo(i));
  }
  view.ClearSelect();
  // A face that holds the whole box has none of its figures in the window:
  // its outline around the box's centre takes it too.
  const short nArea = Com_GetLayerNo(view, QStringLiteral("Area"));
  // A box from (0, 0) to (800, 2000) is tested at (400, 1000).
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const cad::ElementList onArea = view.LayerElements(nArea);
  for (int i = 0; i < onArea.Count(); ++i) {
    const cad::Element e = onArea.Item(i);
    if (e.Type() != kTypeLine && e.Type() != kTypeArc) continue;
    const QString g = e.GetGroup();
    // Once an outline is added to picked, its remaining edges are skipped here, so a face that was
    // found is not tested again through them.
    if (g.isEmpty() || std::find(picked.begin(), picked.end(), e.ElmNo()) != picked.end()) continue;
    std::vector<int32_t> outline;
    const cad::ElementList m = view.GroupElements(g);
    for (int k = 0; k < m.Count(); ++k)
      if (m.Item(k).Type() == kTypeLine || m.Item(k).Type() == kTypeArc) outline.push_back(m.ElmNo(k));
    if (view.PointInElm(cx, cy, static_cast<int>(outline.size()), outline))
      picked.insert(picked.end(), outline.begin(), outline.end());
  }

  // seen also keeps refused groups, so a group's record is read once however many of its elements
  // were picked.
  QStringList seen, walls;
  for (const int32_t e : picked) {
    const QString g = view.GetGroup(e);
    if (g.isEmpty() || seen.contains(g)) continue;
    seen << g;
    int32_t ge = 0;
    GatherData d;
    if (FitsAdd_ReadItem(view, g, ge, d) && Gather_IsPartKindE(d.cPartsCode)) walls << g;
  }
  return walls;
}

// A failed step is traced and the later steps still run as far as they can; the result is true in
// either case.
bool clsCmdFitsCopy::place(VertViewIf* Form, cad::CadControl& view, double x, double y) {
  view.ResetDrag();
  // The copies are made with no current group; SetGroup below moves them into the new one.
  view.SetCurrentGroup(QString());
  if (!view.EditCopy(static_cast<int>(nElms_.size()), nElms_, dBaseX_, dBaseY_, 0, 1, false, x, y))
    trace("EditCopy");

  FitsData rec;
  int32_t nPickedElm = 0;
  if (!Com_GetGroupElm(view, cGroup_, nPickedElm) || !IO_GetFitsData(view, nPickedElm, rec)) trace("IO_GetFitsData");

  const QString cParent = FitsEdit_ParentName(cGroup_);
  cNew_.clear();
  if (!Tor_GetNewGroupName(&view, kGroupFits, cParent, 0, cNew_) || cNew_.isEmpty()) {
    trace("Tor_GetNewGroupName");
  } else {
    AttrScope attr(view);
    Com_InitLayerState(view);
    Com_SetLayer(view, QStringLiteral("Fits"));
    view.SetCurrentGroup(cNew_);
  }

  std::vector<int32_t> oldNos, copies;
  // The first call, with 0, gives the count; the second fetches that many old and new element
  // numbers.
  const int n = view.GetUpdatedElmNo(0, oldNos, copies);
  view.GetUpdatedElmNo(n, oldNos, copies);
  bool boxed = false;
  double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  // Taken by reference because SetGroup returns the number to use from then on, and the calls
  // below need that number.
  for (int32_t& e : copies) {
    if (!cNew_.isEmpty()) e = view.SetGroup(e, cNew_);
    const cad::Element elm = view.DrawElement(e);
    // Text and paint do not widen the box, so a label reaching past the figure cannot bring in a
    // neighbouring wall.
    if (elm.isNothing() || elm.Type() == kTypeString || elm.Type() == kTypePaint) continue;
    double ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;
    if (!view.GetArea(e, ex1, ey1, ex2, ey2)) continue;
    // The first figure sets the box outright; starting from the zeros would stretch it to the
    // origin. Spans in x of 500 to 1300 and 450 to 900 give 450 to 1300.
    if (!boxed) {
      bx1 = ex1, by1 = ey1, bx2 = ex2, by2 = ey2;
      boxed = true;
    } else {
      bx1 = std::min(bx1, ex1), by1 = std::min(by1, ey1);
      bx2 = std::max(bx2, ex2), by2 = std::max(by2, ey2);
    }
  }

  if (!cNew_.isEmpty()) {
    int32_t nNewElm = 0;
    // The record is written unchanged, so the copy has the same mark, label and area as the picked
    // fitting.
    if (!Com_GetGroupElm(view, cNew_, nNewElm) || !IO_SetFitsData(view, nNewElm, rec)) trace("IO_SetFitsData");
    // The copy carries the picked fitting's deduction term into each wall under it.
    if (boxed && !rec.cLabel.isEmpty()) {
      std::vector<FitsRunWall> walls;
      for (const QString& w : wallsInBox(view, bx1, by1, bx2, by2)) {
        FitsRunWall r;
        r.cGroup = w;
        if (FitsAdd_ReadItem(view, w, r.nElm, r.data)) walls.push_back(r);
      }
      // As a placement of one fitting: every wall or none.
      if (!walls.empty() && FitsAdd_ExtendWalls(view, walls, 1, rec.cLabel, QStringList()) &&
          FitsAdd_EvaluateWalls(view, walls, rec.cMark))
        FitsAdd_StoreWalls(view, walls);
      if (Form) Form->SetSpreadData();
    }
  }

  view.ClearSelect();
  view.ReDraw();
  cmdEndChange();
  return true;
}

}  // namespace qdmx
