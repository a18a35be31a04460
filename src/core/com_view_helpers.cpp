/*
 * Drives the plan and elevation views for the rest of the program: layers, groups, highlighting,
 * panning, extents and user areas. Group work starts from a name, which the family test widens to
 * all related groups; the names are then resolved to element numbers for deletion or display. Some
 * functions take the view as an argument, others fetch it from the program context and must cope
 * with a null pointer. Functions that change the draw lock put its earlier state back.
 */
#include "core/com_view_helpers.h"

#include <algorithm>
#include <vector>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/commands/view_commands.h"
#include "core/program_context.h"
#include "core/tor_groups.h"

namespace qdmx {

namespace {

// Codes compared with Element::Type(). A group has an element of its own in the drawing list,
// separate from its members.
constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypePoly = 5;
constexpr int kTypeString = 11;
constexpr int kTypePart = 12;
constexpr int kTypeHatch = 15;
constexpr int kTypeGroup = 16;
constexpr int kTypePaint = 17;

// Grows box to hold one more rectangle. The first rectangle replaces the caller's values, so they
// cannot distort the result. Example: (0, 0, 10, 5) followed by (-2, 3, 4, 8) gives (-2, 0, 10,
// 8).
void widen(double box[4], double x1, double y1, double x2, double y2, bool first) {
  if (first) {
    box[0] = x1, box[1] = y1, box[2] = x2, box[3] = y2;
    return;
  }
  box[0] = std::min(box[0], x1);
  box[1] = std::min(box[1], y1);
  box[2] = std::max(box[2], x2);
  box[3] = std::max(box[3], y2);
}

// The names of the view's groups in the family of cName, in drawing order.
QStringList familyOf(cad::CadDocument& view, const QString& cName) {
  QStringList out;
  const cad::ElementList all = view.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const cad::Element e = all.Item(i);
    if (e.Type() != kTypeGroup) continue;
    const QString g = e.GetGroupData();
    if (Com_IsInGroupFamily(g, cName)) out << g;
  }
  return out;
}

// Shared by both family deletions; proc only labels the trace line. The first failure ends the
// loop, and groups deleted before it are not restored here. A name that matches nothing gives
// True.
bool deleteFamily(cad::CadControl* view, const QString& cGroupName, const char* proc) {
  if (cGroupName.isEmpty() || !view) return false;
  // The earlier state is kept because the caller may already hold the lock; both exits below put
  // it back.
  const bool lock = view->DrawLock();
  view->SetDrawLock(true);
  // The names are collected in full before the first deletion, so the walk over the drawing is not
  // disturbed by vanishing elements.
  for (const QString& g : familyOf(*view, cGroupName)) {
    if (!Com_DeleteGroup(*view, g)) {
      Com_TraceError(QStringLiteral("%1 Com_DeleteGroup FuncFail").arg(QLatin1String(proc)));
      view->ClearSelect();
      view->SetDrawLock(lock);
      return false;
    }
  }
  view->SetDrawLock(lock);
  return true;
}

}  // namespace

// Writes all 256 slots, so that names left in unused slots are overwritten with empty ones.
bool Com_InitLayer(cad::CadDocument& view) {
  for (int n = 0; n < 256; ++n) {
    const QString name = LayerTable(n);
    view.SetLayerNoInfo(n, name, false, !name.isEmpty(), false);
  }
  return true;
}

void Com_InitLayerState(cad::CadDocument& view) {
  for (int n = 0; n < 256; ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    // Read only to get the name, which must be written back unchanged; the three flags are
    // replaced.
    view.GetLayerNoInfo(n, name, working, shown, pickable);
    view.SetLayerNoInfo(n, name, false, true, name == QStringLiteral("String"));
  }
}

bool Com_SetLayer(cad::CadDocument& view, const QString& cLayerName) {
  return view.SetLayerNameInfo(cLayerName, true, true, true);
}

short Com_GetLayerNo(cad::CadDocument& view, const QString& cLayerName) {
  int n = 0;
  bool working = false, shown = false, pickable = false;
  // Layer numbers start at 0, so the result alone does not tell a missing name from layer 0.
  if (!view.GetLayerNameInfo(cLayerName, n, working, shown, pickable)) return 0;
  return static_cast<short>(n);
}

void Com_SetFocusView() {
  if (cad::CadControl* view = Cmd_ActiveView()) view->SetFocus();
}

// A name without "_" gives an empty key; "A_R1_2" gives "_R1_2".
QString Com_GroupFamilyKey(const QString& cName) {
  const QStringList parts = cName.split(u'_');
  QString key;
  for (qsizetype i = 1; i < parts.size(); ++i) key += QLatin1Char('_') + parts[i];
  return key;
}

// Cuts cGroup to as many parts as cName has and compares the keys, so the first part plays no
// role. For "X_R1" k is 1: "Y_R1_3" is cut to "Y_R1" and matches, while "X_R12" has the key "_R12"
// and does not. A cName without "_" gives two empty keys and so matches every group name that
// contains one.
bool Com_IsInGroupFamily(const QString& cGroup, const QString& cName) {
  if (cGroup.isEmpty() || !cGroup.contains(u'_')) return false;
  const QStringList given = cName.split(u'_');
  const qsizetype k = given.size() - 1;
  const QStringList parts = cGroup.split(u'_');
  if (parts.size() - 1 < k) return false;
  const QString key = Com_GroupFamilyKey(parts.mid(0, k + 1).join(u'_'));
  return key.compare(Com_GroupFamilyKey(cName), Qt::CaseInsensitive) == 0;
}

// Looks up the number of the group's own element. nElm is written only on success, and both
// failures beep as well as trace.
bool Com_GetGroupElm(cad::CadDocument& view, const QString& cGroupName, int32_t& nElm) {
  if (cGroupName.isEmpty()) {
    Beep();
    Com_TraceError(QStringLiteral("Com_GetGroupElm cGroupName ArgFail"));
    return false;
  }
  const cad::Element e = view.GroupElement(cGroupName);
  if (!e) {
    Beep();
    Com_TraceError(QStringLiteral("Com_GetGroupElm GroupElement Is Nothing"));
    return false;
  }
  nElm = e.ElmNo();
  return true;
}

bool Com_DeleteGroup(cad::CadControl& view, const QString& cGroupName) {
  int32_t groupElm = 0;
  if (!Com_GetGroupElm(view, cGroupName, groupElm)) {
    Com_TraceError(QStringLiteral("Com_DeleteGroup Com_GetGroupElm FuncFail"));
    return false;
  }
  const cad::ElementList members = view.GroupElements(cGroupName);
  if (!members) {
    Beep();
    Com_TraceError(QStringLiteral("Com_DeleteGroup GroupElements Is Nothing"));
    return false;
  }
  // The group element leads and the members follow, so a group of 3 members passes 4 numbers.
  std::vector<int32_t> list{groupElm};
  for (int i = 0; i < members.Count(); ++i) list.push_back(members.ElmNo(i));
  if (!view.Delete(static_cast<int>(list.size()), list)) {
    Com_TraceError(QStringLiteral("Com_DeleteGroup Delete MethodFail"));
    return false;
  }
  view.ReDraw();
  return true;
}

bool Com_GroupDelete(const QString& cGroupName) {
  return deleteFamily(ctx().CBView, cGroupName, "Com_GroupDelete");
}

bool Com_GroupDeleteElev(const QString& cGroupName) {
  return deleteFamily(ctx().CB, cGroupName, "Com_GroupDeleteElev");
}

// On False both outputs keep the caller's values. The list includes cGroupName itself when the
// plan view has that group and its name contains "_".
bool Com_GetRelatedGroups(const QString& cGroupName, int& nCount, QStringList& cNames) {
  cad::CadControl* plan = ctx().CBView;
  if (cGroupName.isEmpty() || !plan) return false;
  cNames = familyOf(*plan, cGroupName);
  nCount = static_cast<int>(cNames.size());
  return true;
}

bool Com_GroupHighLight(const QString& cGroupName) {
  cad::CadControl* plan = ctx().CBView;
  if (cGroupName.isEmpty() || !plan) return false;
  // The family is gathered on the plan view alone and the same names are looked up in both views,
  // so a group found only on the elevation view stays unmarked.
  const QStringList family = familyOf(*plan, cGroupName);
  for (cad::CadControl* view : {plan, ctx().CB}) {
    if (!view) continue;
    for (const QString& g : family) {
      const cad::ElementList members = view->GroupElements(g);
      for (int i = 0; i < members.Count(); ++i) {
        const int t = members.Item(i).Type();
        if (t == kTypeLine || t == kTypeArc || t == kTypePoly || t == kTypeString ||
            t == kTypePart || t == kTypeHatch || t == kTypePaint)
          view->DispElement(members.ElmNo(i), 3, 0, 6);
      }
    }
  }
  return true;
}

void Com_ClearHighLight() {
  cad::CadControl* plan = ctx().CBView;
  cad::CadControl* elev = ctx().CB;
  // Both lock states are saved and both views locked before any element is touched; each view gets
  // its own state back before it is redrawn.
  const bool planLock = plan && plan->DrawLock();
  const bool elevLock = elev && elev->DrawLock();
  if (plan) plan->SetDrawLock(true);
  if (elev) elev->SetDrawLock(true);
  for (cad::CadControl* view : {plan, elev}) {
    if (!view) continue;
    const cad::ElementList all = view->DrawElements();
    // Three times -1 takes back the display values that Com_GroupHighLight sets.
    for (int i = 0; i < all.Count(); ++i) view->DispElement(all.ElmNo(i), -1, -1, -1);
  }
  if (elev) {
    elev->SetDrawLock(elevLock);
    elev->ReDraw();
  }
  if (plan) {
    plan->SetDrawLock(planLock);
    plan->ReDraw();
  }
}

bool Com_MoveView(cad::CadControl& view, double x1, double y1, double x2, double y2) {
  double vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  view.GetViewArea(vx1, vy1, vx2, vy2);
  const double dx = x2 - x1, dy = y2 - y1;
  // The window moves against the drag so that the drawing follows the pointer. With x from 0 to
  // 100 and a drag from 10 to 30, dx is 20 and the window becomes -20 to 80, which puts the point
  // 10 where 30 was.
  view.SetViewArea(vx1 - dx, vy1 - dy, vx2 - dx, vy2 - dy);
  view.ReDraw();
  return true;
}

bool Com_GetElmArea(cad::CadDocument& view, double dBox[4]) {
  const cad::ElementList all = view.DrawElements();
  bool first = true;
  for (int i = 0; i < all.Count(); ++i) {
    const cad::Element e = all.Item(i);
    if (e.Type() != kTypeLine && e.Type() != kTypeArc) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // An element without a readable area is skipped before first is cleared, so the box still
    // starts from a real rectangle.
    if (!e.GetArea(x1, y1, x2, y2)) continue;
    widen(dBox, x1, y1, x2, y2, first);
    first = false;
  }
  return true;
}

// Nothing is returned, so a caller that must recognise a group without usable members has to
// preset dBox and compare.
void Com_GetGroupArea(cad::CadDocument& view, const QString& cGroupName, double dBox[4]) {
  const cad::ElementList members = view.GroupElements(cGroupName);
  bool first = true;
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element e = members.Item(i);
    const int t = e.Type();
    if (t != kTypeLine && t != kTypeArc && t != kTypeString) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!e.GetArea(x1, y1, x2, y2)) continue;
    widen(dBox, x1, y1, x2, y2, first);
    first = false;
  }
}

// The source comes first here, while Com_CopyStringUserArea takes the target first. The source's
// size sets the length, so words of the target beyond it are not written.
bool Com_CopyUserAreaInt(cad::CadDocument& view, int32_t nSrc, int32_t nDst) {
  if (nSrc <= 0 || nDst <= 0) return false;
  const cad::Element src = view.DrawElement(nSrc);
  cad::Element dst = view.DrawElement(nDst);
  if (!src || !dst) return false;
  const int size = src.GetUserAreaSize();
  for (int off = 0; off < size; off += 2) dst.SetUserAreaInt(off, src.GetUserAreaInt(off));
  return true;
}

// The result is True even when a view or an element is missing, so it does not tell whether
// anything was copied.
bool Com_CopyStringUserArea(int32_t nDst, int32_t nSrc) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  const cad::Element src = plan->DrawElement(nSrc);
  cad::Element dst = plan->DrawElement(nDst);
  if (!src || !dst) return true;
  // Rounded up so that an odd last byte is covered: 5 bytes give 3 words.
  const int words = (src.GetUserAreaSize() + 1) / 2;
  for (int w = 0; w < words; ++w) dst.SetUserAreaInt(2 * w, src.GetUserAreaInt(2 * w));
  return true;
}

bool Com_DeleteBadString() {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  plan->ClearElementMask();
  plan->SetElementMask(1, 1, kTypeString);
  const cad::ElementList strings = plan->MaskedElements();
  // The mask is cleared as soon as the list is taken, so later masked queries do not inherit the
  // string filter.
  plan->ClearElementMask();
  std::vector<int32_t> bad;
  plan->PushAttr();
  for (int i = 0; i < strings.Count(); ++i) {
    // The text size is read through the view's current attributes, which this call loads from the
    // string; PushAttr and PopAttr keep the user's own attributes intact.
    strings.Item(i).SetCurrentAttr();
    if (plan->TextHeight() == 0 || plan->TextWidth() == 0) bad.push_back(strings.ElmNo(i));
  }
  plan->PopAttr();
  // Deleted in one call after the loop, so that the list is not changed while it is being walked.
  if (!bad.empty()) plan->Delete(static_cast<int>(bad.size()), bad);
  return true;
}

bool Com_LockPush(const QString& cFileName) {
  (void)cFileName;
  return true;
}

bool Com_LockPop() { return true; }

}  // namespace qdmx
