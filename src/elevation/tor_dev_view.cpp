/*
 * Unrolls the walls of one room side by side in the strip view CB, narrows the plan to that room,
 * and undoes both on the way back. Tor_EnterDevView records the visibility of the plan elements,
 * hides those of other rooms, then converts walls, gathers and fittings in that order; a failed
 * conversion is rolled back by undoEntry. The record lives in the program context and the shown
 * state in the development view flag, so entry and return need no object between them. The
 * visibility must be recorded before anything is hidden, and not again until Tor_ReturnToPlan has
 * run.
 */
#include "elevation/tor_dev_view.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "core/com_precision.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "elevation/attr_scope.h"
#include "elevation/tor_fits_elev.h"
#include "elevation/tor_gather_elev.h"
#include "platform/trace.h"
#include "rooms/area_outline.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypeString = 11;
constexpr int kTypePartDef = 13;
constexpr int kTypeGroup = 16;
constexpr int kTypeMeta = 19;
constexpr double kDefaultWallHeight = 3000;

bool fail(const QString& line) {
  Com_TraceError(line);
  return false;
}

// An index past the end gives an empty string, so short group names can be compared without a size
// check.
QString part(const QStringList& parts, int i) { return i < parts.size() ? parts[i] : QString(); }

// A decimal text without a trailing fraction of binary noise (460, not 460.00000000000006).
QString decimalText(double v) {
  // Six decimals are kept. The zero test turns a negative zero into a plain one, which would
  // otherwise print as "-0".
  const double r = std::round(v * 1e6) / 1e6;
  return QString::number(r == 0 ? 0.0 : r, 'g', 15);
}

// The box is left, bottom, right, top, and the margin is added on all four sides in drawing units.
void setViewToBox(cad::CadControl& v, const double box[4], double margin) {
  v.SetViewArea(box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin);
}

}  // namespace

// One record per program context: entry, return and the save to file all work on this same one.
DevVisibleSave& Tor_VisibleSave() { return ctx().part<DevVisibleSave>(); }

// Drops the previous record completely. The spare cell past nCount stays unused by the readers,
// which stop at nCount; a negative count becomes an empty record.
bool Tor_InitVisibleSave(int32_t nCount) {
  DevVisibleSave& s = Tor_VisibleSave();
  s.nCount = std::max<int32_t>(0, nCount);
  s.nElm.assign(static_cast<size_t>(s.nCount) + 1, 0);
  s.bVisible.assign(static_cast<size_t>(s.nCount) + 1, false);
  return true;
}

bool Tor_SetVisibleSave(int32_t nIndex, int32_t nElm, bool bVisible) {
  DevVisibleSave& s = Tor_VisibleSave();
  // A position outside the cells is ignored and still counts as success.
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= s.nElm.size()) return true;
  s.nElm[static_cast<size_t>(nIndex)] = nElm;
  s.bVisible[static_cast<size_t>(nIndex)] = bVisible;
  return true;
}

// Elements are found by their number and not by their place in the list, so additions and
// deletions since the entry do not shift the result. Elements added later, such as wall labels,
// are not in the record and keep their state.
bool Tor_SetRoomVisible() {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  const DevVisibleSave& s = Tor_VisibleSave();
  for (int32_t i = 0; i < s.nCount && static_cast<size_t>(i) < s.nElm.size(); ++i) {
    const cad::Element e = plan->DrawElement(s.nElm[static_cast<size_t>(i)]);
    if (e.isNothing()) continue;
    const int t = e.Type();
    if (t == kTypePartDef || t == kTypeGroup || t == kTypeMeta) continue;
    plan->SetVisible(e.ElmNo(), s.bVisible[static_cast<size_t>(i)]);
  }
  return true;
}

// A label is told from other text in the group by its type and the mark at user-area offset 2. The
// numbers are collected first and deleted in one call, so the member list is not walked while it
// changes. False for an empty name or when no label is found.
bool Tor_DeleteWallNumIn(cad::CadDocument& view, const QString& cGroup) {
  if (cGroup.isEmpty()) return false;
  const cad::ElementList members = view.GroupElements(cGroup);
  std::vector<int32_t> labels;
  for (int i = 0; i < members.Count(); ++i) {
    const int32_t e = members.ElmNo(i);
    if (members.Item(i).Type() == kTypeString && view.GetElmUserAreaStr(e, 2) == kWallNumMark)
      labels.push_back(e);
  }
  if (labels.empty()) return false;
  return view.Delete(static_cast<int>(labels.size()), labels);
}

bool Tor_DeleteWallNumOf(const QString& cGroup) {
  cad::CadControl* plan = ctx().CBView;
  return plan && Tor_DeleteWallNumIn(*plan, cGroup);
}

bool Tor_DeleteWallNum() {
  VertViewIf* form = ctx().VertView;
  if (!Tor_DeleteWallNumOf(form ? form->GetRoomGroup() : QString()))
    return fail(QStringLiteral("Tor_DeleteWallNum NotDeleted"));
  return true;
}

// For the room _R12, r is "R12". An element group _R3_1_R12_1 is hidden on the RoomList path,
// because its second part is R3, but stays on the Command path, where its five parts let the
// fourth part match too. A name without "_" belongs to no room and stays visible.
bool Tor_HidesGroup(const QString& cElmGroup, const QString& cGroup, DevEntry path) {
  if (cElmGroup.isEmpty() || !cElmGroup.contains(u'_')) return false;
  const QStringList room = cGroup.split(u'_');
  const QStringList parts = cElmGroup.split(u'_');
  const QString r = part(room, 1);
  if (path == DevEntry::RoomList) {
    if (!cElmGroup.startsWith(u'_')) return false;
    return part(parts, 1) != r;
  }
  auto same = [&r](const QString& s) { return s.compare(r, Qt::CaseInsensitive) == 0; };
  if (parts.size() > 4) return !same(part(parts, 1)) && !same(part(parts, 3));
  return !same(part(parts, 1));
}

// Works in three passes: label the plan walls and measure them into L, sum L up to the wall limits
// dWall, then draw the strip from dWall. A failure returns at once and leaves what was drawn so
// far; Tor_EnterDevView cleans that up through undoEntry.
bool Tor_ConvPlaneToElevRoomLine(VertViewIf* Form, const std::vector<int32_t>& nElm, short n) {
  const QString me = QStringLiteral("Tor_ConvPlaneToElevRoomLine ");
  ProgramContext& c = ctx();
  if (!Form || !c.CBView || !c.CB) return fail(me + QStringLiteral("Form ArgFail"));
  cad::CadControl& plan = *c.CBView;
  cad::CadControl& cb = *c.CB;
  // Limited by both n and the vector size, so the loops below can index nElm freely; a negative n
  // ends as 0 and is refused.
  const int count = std::clamp<int>(n, 0, static_cast<int>(nElm.size()));
  if (count < 1 || nElm[0] < 1) return fail(me + QStringLiteral("nElm(0) ArgFail"));
  if (plan.DrawElement(nElm[0]).isNothing()) return fail(me + QStringLiteral("elmLine Is Nothing"));
  // The group of the first outline element stands for the whole room: labels, strip lines and the
  // room record all go under it.
  const QString G = plan.GetGroup(nElm[0]);
  if (G.isEmpty()) return fail(me + QStringLiteral("GetGroup MethodFail"));

  // Plan: a wall-number label outside the room beside every wall.
  std::vector<int32_t> nRoom;
  // L has a cell for every outline element, zero for one that is no wall, while nRoom lists the
  // walls alone. Their indexes therefore drift apart after the first element that is no wall.
  std::vector<double> L(static_cast<size_t>(count), 0.0);
  {
    AttrScope attr(plan);
    plan.SetCurrentGroup(G);
    if (!Com_SetLayer(plan, QStringLiteral("Room"))) return fail(me + QStringLiteral("Com_SetLayer FuncFail"));
    if (!Com_SetElmAttr(plan, kPartRoom)) return fail(me + QStringLiteral("Com_SetElmAttr FuncFail"));
    Com_SetTextSize(plan, 60, 60);
    double s = SystemArea(plan).scale();
    if (!(s >= 1e-5)) s = 1;  // an unset scale would put the labels at infinity
    // The label distance grows as the scale shrinks: a scale of 0.01 gives 700 drawing units.
    const double d = 7 / s;
    const std::vector<int32_t> outline(nElm.begin(), nElm.begin() + count);
    for (int i = 0; i < count; ++i) {
      const int32_t e = nElm[static_cast<size_t>(i)];
      if (e < 1) return fail(me + QStringLiteral("nElm(%1) ArgFail").arg(i));
      const cad::Element elm = plan.DrawElement(e);
      if (elm.isNothing()) return fail(me + QStringLiteral("elmLine Is Nothing"));
      const int type = elm.Type();
      if (type != kTypeLine && type != kTypeArc) continue;
      // The plan label shows this stored order number. Zero means that the outline element carries
      // none, and the entry fails.
      const int k = plan.GetElmUserAreaInt(e, kOutlineOrderOffset);
      if (k == 0) return fail(me + QStringLiteral("GetUserAreaInt ReturnZero"));
      nRoom.push_back(e);
      double px = 0, py = 0;
      if (type == kTypeLine) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        plan.GetLineData(e, x1, y1, x2, y2);
        L[static_cast<size_t>(i)] = plan.Get2PDist(x1, y1, x2, y2);
        const double a = plan.GetVectAngle(x2 - x1, y2 - y1);
        const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        // The left side is tried first; if that point lies inside the outline, the label goes to
        // the right. This keeps it outside the room whichever way the line was drawn.
        plan.GetAngPos(mx, my, a + 90, d, px, py);
        if (plan.PointInElm(px, py, count, outline)) plan.GetAngPos(mx, my, a - 90, d, px, py);
      } else {
        double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
        plan.GetArcData(e, cx, cy, r, sa, ea);
        // An arc across zero degrees, say from 350 to 10, becomes 350 to 370: the sweep is 20 and
        // the middle 360. Without this the length and the label position would come from a
        // negative sweep.
        if (ea < sa) ea += 360;
        double len = 0;
        if (!Com_GetArcDist(r, ea - sa, len)) return fail(me + QStringLiteral("Com_GetArcDist FuncFail"));
        L[static_cast<size_t>(i)] = std::abs(len);
        const double mid = sa + std::abs(ea - sa) / 2;
        plan.GetAngPos(cx, cy, mid, r + d, px, py);
        // An arc bulging into the room has its outer side inside the outline, so its label moves
        // towards the centre.
        if (plan.PointInElm(px, py, count, outline)) plan.GetAngPos(cx, cy, mid, r - d, px, py);
      }
      const int32_t label = plan.AddString(1, px, py, QString::number(k));
      if (label > 0) {
        // Offset 0 holds the wall's 1-based place in nRoom, offset 2 the mark by which
        // Tor_DeleteWallNumIn finds the label again. A label that could not be added is passed
        // over without failing the entry.
        plan.SetElmUserAreaInt(label, 0, static_cast<int16_t>(nRoom.size()));
        plan.SetElmUserAreaStr(label, 2, kWallNumMark);
      }
    }
  }
  double box[4] = {0, 0, 0, 0};
  Com_GetGroupArea(plan, G, box);
  setViewToBox(plan, box, 1000);
  plan.ReDraw();

  // Wall table.
  std::vector<double> dWall(static_cast<size_t>(count) + 1, 0.0);
  // Running sums of the lengths: walls of 4000 and 3000 give 0, 4000, 7000, and wall i, counted
  // from 1, spans dWall[i-1] to dWall[i].
  for (int i = 0; i < count; ++i) dWall[static_cast<size_t>(i) + 1] = dWall[static_cast<size_t>(i)] + L[static_cast<size_t>(i)];
  RoomData room;
  Form->GetRoomData(room);
  // A height below 1 counts as unset. The value used is written back to the room data, so the
  // form, the drawn strip and the record stored below agree.
  const double H = room.dCeilingHeight < 1 ? kDefaultWallHeight : room.dCeilingHeight;
  room.dCeilingHeight = H;
  // The two counts differ when the outline holds elements that are no walls: nRoom counts walls,
  // dWall outline elements.
  Form->SetWallData(nRoom, static_cast<short>(nRoom.size()), dWall, static_cast<short>(count), H, G);

  // Strip.
  if (!Com_InitCB(cb)) return fail(me + QStringLiteral("Com_InitCB FuncFail"));
  {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, sc = 1;
    if (plan.GetDrawArea(x1, y1, x2, y2, sc)) cb.SetDrawArea(x1, y1, x2, y2, sc);
  }
  {
    AttrScope attr(cb);
    cb.SetCurrentGroup(G);
    if (!Com_SetLayer(cb, QStringLiteral("Room"))) return fail(me + QStringLiteral("Com_SetLayer FuncFail"));
    if (!Com_SetElmAttr(cb, kPartRoom)) return fail(me + QStringLiteral("Com_SetElmAttr FuncFail"));
    auto line = [&cb](double ax, double ay, double bx, double by) { return cb.AddLine(ax, ay, bx, by) > 0; };
    // The left edge is drawn once here; each wall then adds its floor, ceiling and right edge, so
    // neighbours share one line.
    if (!line(0, 0, 0, H)) return fail(me + QStringLiteral("AddLine ReturnZero"));
    for (int i = 1; i <= count; ++i) {
      const double x0 = dWall[static_cast<size_t>(i) - 1], x1 = dWall[static_cast<size_t>(i)];
      // An element that is no wall has no width in the strip: nothing to draw.
      if (x1 - x0 <= 0) continue;
      if (!line(x0, 0, x1, 0) || !line(x0, H, x1, H) || !line(x1, 0, x1, H))
        return fail(me + QStringLiteral("AddLine ReturnZero"));
      Com_SetTextSize(cb, 150, 150);
      cb.AddString(1, (x0 + x1) / 2, H + 1000, QString::number(i));
      cb.SetDimTextWidth(Com_TextSize(cb, 100));
      cb.SetDimTextHeight(Com_TextSize(cb, 100));
      cb.SetDimTextColor(cb.LineColor());
      cb.SetDimSlineColor(cb.LineColor());
      cb.SetDimArrowColor(cb.LineColor());
      // The width is rounded in thousands and multiplied back, which can bring binary noise in
      // again; decimalText takes it off.
      const QString text =
          decimalText(1000 * Com_RoundByPrecision(plan, (x1 - x0) / 1000, VMP_SYSTEM_DEC_LENG));
      cb.AddLenDim(1, 2, {x0, x1}, {0, 0}, 1, {(x0 + x1) / 2}, {-1500}, text);
    }
  }
  // The room record hangs on the strip's group element, so it is looked up after the lines of
  // group G are drawn.
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(cb, G, nGroupElm)) return fail(me + QStringLiteral("Com_GetGroupElm FuncFail"));
  if (!IO_SetRoomData(cb, nGroupElm, room)) return fail(me + QStringLiteral("IO_SetRoomData FuncFail"));
  Com_GetGroupArea(cb, G, box);
  setViewToBox(cb, box, 1000);
  cb.ReDraw();
  return true;
}

namespace {

// One trace line for each step that can fail; the two tables let both entries share one sequence
// and still report under their own names.
struct EntryTraces {
  const char* groupElm;
  const char* roomData;
  const char* lineElm;
  const char* roomLine;
  const char* gatherLine;
  const char* fitsLine;
};

constexpr EntryTraces kRoomListTraces = {
    "Tor_ModeChange Com_GetGroupElm FuncFail",
    "Tor_ModeChange IO_GetRoomData FuncFail",
    "Tor_ModeChange Area_getLineelm FuncFail",
    "Tor_ModeChange Tor_ConvPlaneToElevRoomLine FuncFail",
    "Tor_modeChange Tor_ConvPlaneToElevGatherLine FuncFail",
    "Tor_ModeChange Tor_ConvPlaneToElevFitsLine FuncFail",
};
constexpr EntryTraces kCommandTraces = {
    "clsCmdModeChange Eventaction Com_GetGroupElm FuncFail",
    "clsCmdModeChange Eventaction IO_GetRoomData FuncFail",
    "clsCmdModeChange Eventaction Area_GetLineElm FuncFail",
    "clsCmdModeChange Eventaction Tor_ConvPlaneToElevRoomLine FuncFail",
    "clsCmdModeChange Eventaction Tor_ConvPlaneToElevGatherLine FuncFail",
    "clsCmdModeChange Eventaction Tor_ConvPlaneToElevFitsLine FuncFail",
};

// A failed entry takes back what it did: labels, hidden elements, the strip
// and the plan window.
void undoEntry(const QString& cGroup, bool bVisibilitySaved) {
  ProgramContext& c = ctx();
  Tor_DeleteWallNumOf(cGroup);
  // Without a record from this entry, an older one would be applied to the plan, so a failure
  // before the recording skips this.
  if (bVisibilitySaved) Tor_SetRoomVisible();
  if (c.CB) {
    c.CB->Clear();
    Com_InitCB(*c.CB);
  }
  SetDevViewFlag(0);
  if (c.CBView) {
    double r[4] = {0, 0, 0, 0};
    if (Area_GetPlanViewRect(r)) c.CBView->SetViewArea(r[0], r[1], r[2], r[3]);
    c.CBView->ReDraw();
  }
}

}  // namespace

// Up to the clearing of the strip a failure can simply return, as neither view has changed yet.
// After it, each failure goes through undoEntry.
bool Tor_EnterDevView(VertViewIf* Form, const QString& cGroup, DevEntry path) {
  ProgramContext& c = ctx();
  const EntryTraces& t = path == DevEntry::RoomList ? kRoomListTraces : kCommandTraces;
  auto failT = [](const char* line) { return fail(QString::fromLatin1(line)); };
  if (!Form || !c.CBView || !c.CB) return false;
  cad::CadControl& plan = *c.CBView;
  cad::CadControl& cb = *c.CB;

  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(plan, cGroup, nGroupElm)) return failT(t.groupElm);
  RoomData room;
  if (!IO_GetRoomData(Form, nGroupElm, room)) return failT(t.roomData);
  Form->SetRoomData(room);
  cb.Clear();
  std::vector<int32_t> nElm;
  short n = 0;
  if (!Area_GetLineElm(plan, cGroup, nElm, n)) {
    undoEntry(cGroup, false);
    return failT(t.lineElm);
  }

  const cad::ElementList all = plan.DrawElements();
  Tor_InitVisibleSave(all.Count());
  for (int i = 0; i < all.Count(); ++i) {
    const cad::Element e = all.Item(i);
    // The state is read before the element is hidden. An element already hidden is recorded as
    // such and stays hidden after the return. The list was taken before the labels are added, so
    // they are not in it.
    Tor_SetVisibleSave(i, e.ElmNo(), e.Visible());
    if (Tor_HidesGroup(e.GetGroup(), cGroup, path)) plan.SetVisible(e.ElmNo(), false);
  }

  const char* failed = nullptr;
  // The walls come first because this step prepares the strip and hands the wall table to the
  // form; the chain stops at the first failure.
  if (!Tor_ConvPlaneToElevRoomLine(Form, nElm, n))
    failed = t.roomLine;
  else if (!Tor_ConvPlaneToElevGatherLine(cGroup))
    failed = t.gatherLine;
  else if (!Tor_ConvPlaneToElevFitsLine(cGroup))
    failed = t.fitsLine;
  if (failed) {
    Com_TraceError(QString::fromLatin1(failed));
    undoEntry(cGroup, true);
    return false;
  }

  // Set once all conversions succeeded, so a failed entry does not block the next Tor_ModeChange.
  SetDevViewFlag(1);
  Form->SetSpreadData();
  Tor_SetModeCaption(1);
  Form->ShowDevDisplay(true);
  // The command shows the pane buttons itself (the room list before it calls);
  // before the view windows are set, so that they fit the final layout.
  if (path == DevEntry::Command) Form->SetPaneButtonsVisible(true);

  // Replaces the windows with a margin of 1000 that Tor_ConvPlaneToElevRoomLine set, now that the
  // panes have their final size.
  double box[4] = {0, 0, 0, 0};
  if (Com_GetElmArea(cb, box)) setViewToBox(cb, box, 0);
  Com_GetGroupArea(plan, cGroup, box);
  setViewToBox(plan, box, 0);
  cb.ReDraw();
  plan.ReDraw();
  // The button names the way it leads next; Tor_ReturnToPlan sets the opposite caption.
  if (MainWindowIf* w = c.frmMain) w->setToolButtonCaption(100, QStringLiteral("全体画面表示"));
  return true;
}

bool Tor_ModeChange(const QString& cGroup) {
  // "_R12" splits into an empty part and "R12" and passes; "R12" alone is one part and is refused.
  if (cGroup.isEmpty() || cGroup.split(u'_').size() < 2) return false;
  ProgramContext& c = ctx();
  // A second entry would save the hidden state over the saved one.
  if (GetDevViewFlag() == 1) return fail(QStringLiteral("Tor_ModeChange DevViewFlag Shown"));
  if (!c.CBView) return false;
  double r[4] = {0, 0, 0, 0};
  // Stored before the entry narrows the plan window; undoEntry and Tor_ReturnToPlan read it back.
  c.CBView->GetViewArea(r[0], r[1], r[2], r[3]);
  Area_SetPlanViewRect(r);
  return Tor_EnterDevView(c.VertView, cGroup, DevEntry::RoomList);
}

// Returns true even without a form or labels. The strip keeps its drawing, which the next entry
// clears, and the flag goes back to 0 so that Tor_ModeChange accepts a room again.
bool Tor_ReturnToPlan(VertViewIf* Form) {
  ProgramContext& c = ctx();
  if (c.CBView) c.CBView->ClearSelect();
  // Without labels the way back still goes on: nobody is kept in the development display.
  if (!Tor_DeleteWallNum()) Com_TraceError(QStringLiteral("clsCmdModeChange Execute DeleteWallNum FuncFail"));
  Tor_SetRoomVisible();
  if (Form) {
    Form->SetPaneButtonsVisible(false);
    Form->ShowDevDisplay(false);
  }
  SetDevViewFlag(0);
  Tor_SetModeCaption(0);
  if (c.CBView) {
    c.CBView->ReDraw();
    double r[4] = {0, 0, 0, 0};
    if (Area_GetPlanViewRect(r)) c.CBView->SetViewArea(r[0], r[1], r[2], r[3]);
  }
  if (MainWindowIf* w = c.frmMain) {
    w->setToolButtonCaption(100, QStringLiteral("展開画面表示"));
    w->SetMenuVisible(1);
  }
  return true;
}

}  // namespace qdmx
