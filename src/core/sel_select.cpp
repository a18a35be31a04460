/*
 * Turns clicks and windows in a drawing view into selected elements. The picks here run between
 * Sel_SetMode and Sel_RestoreMode, and their result is read back from the view's own selection.
 * When a point pick finds several elements, Sel_SelPoint starts a choice that Sel_SelRotate moves
 * on and Sel_SelEnter ends. The reference picks use the selection itself as a toggle list: they
 * read it, pick, filter the hits by group name and layer, and build it again. The saved pick mode,
 * prompt and window corner live in the program context, so one set serves every view.
 */
#include "core/sel_select.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/vb_number.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypePaint = 17;

SelectState& state() { return ctx().sel; }

QString promptLine() {
  MainWindowIf* w = ctx().frmMain;
  return w ? w->prompt() : QString();
}

}  // namespace

bool Sel_SetMode(cad::CadControl& view, short nMode, double x1, double y1, double x2, double y2) {
  // There is one place for the saved values, so a second call before Sel_RestoreMode would
  // overwrite the original mode and size with the temporary ones.
  state().nSavedSelectMode = view.SelectMode();
  state().nSavedPickSize = view.PickSize();
  if (std::fabs(x1 - x2) + std::fabs(y1 - y2) < 0.1) {
    view.SetSelectMode(0);
  } else {
    view.SetSelectMode(nMode);
    view.SetPickSize(1);
  }
  return true;
}

bool Sel_RestoreMode(cad::CadControl& view) {
  view.SetSelectMode(state().nSavedSelectMode);
  view.SetPickSize(state().nSavedPickSize);
  return true;
}

// Works with the pick mode in force; setting and restoring it is left to the caller.
int32_t Sel_SelectArea(cad::CadControl& view, short nKind, bool bFlag, double x1, double y1,
                       double x2, double y2) {
  // Hidden elements can be picked too, paints aside.
  std::vector<int32_t> shownForPick;
  const cad::ElementList all = view.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const cad::Element e = all.Item(i);
    if (!e.Visible() && e.Type() != kTypePaint) {
      shownForPick.push_back(e.ElmNo());
      view.SetVisible(e.ElmNo(), true);
    }
  }
  const int picked = nKind == 0 ? view.Select(bFlag, x1, y1, x2, y2)
                                : view.MaskedSelect(bFlag, x1, y1, x2, y2);
  for (int32_t n : shownForPick) view.SetVisible(n, false);

  int paints = 0;
  const cad::SelectList sel = view.SelectElements();
  for (int i = 0; i < sel.Count(); ++i)
    if (sel.Item(i).Type() == kTypePaint) {
      view.AddCandidate(sel.ElmNo(i));
      ++paints;
    }
  view.ReDraw();
  return picked - paints;
}

bool Sel_SelPoint(cad::CadControl& view, double x, double y, short nKind, int32_t& nElm,
                  std::vector<int32_t>& nList, int& nCount, short nOnePerGroup) {
  Sel_SetMode(view, 0, x, y, x, y);
  int count = Sel_SelectArea(view, nKind, false, x, y, x, y);
  Sel_RestoreMode(view);

  std::vector<int32_t> hits;
  {
    const cad::SelectList sel = view.SelectElements();
    for (int i = 0; i < sel.Count(); ++i) hits.push_back(sel.ElmNo(i));
  }
  if (nOnePerGroup != 0) {
    QStringList seen;
    std::vector<int32_t> kept;
    for (int32_t n : hits) {
      // Ungrouped elements are exempt: hits with groups G1, none, G1, none keep three, and the
      // second G1 becomes a candidate.
      const QString g = view.DrawElement(n).GetGroup();
      if (!g.isEmpty() && seen.contains(g)) {
        view.AddCandidate(n);
        continue;
      }
      if (!g.isEmpty()) seen << g;
      kept.push_back(n);
    }
    hits = kept;
  }
  count = static_cast<int>(hits.size());
  if (count == 0) return false;
  if (count == 1) {
    nElm = hits[0];
    return false;
  }
  nElm = hits[0];
  nList = hits;
  nCount = count;
  view.ClearSelect();
  Sel_SelMulti(view, nElm, nList, nCount);
  return true;
}

bool Sel_SelMulti(cad::CadControl& view, int32_t nElm, const std::vector<int32_t>& nList,
                  int nCount) {
  const int n = std::min<int>(nCount, static_cast<int>(nList.size()));
  view.AddSelect(nElm);
  for (int i = 0; i < n; ++i)
    if (nList[i] != nElm) view.AddCandidate(nList[i]);
  // Read before the new message goes out, since Sel_SelEnter puts this text back when the choice
  // ends.
  state().cSavedPrompt = promptLine();
  Cmd_SetMessage(QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));
  return true;
}

bool Sel_SelRotate(cad::CadControl& view, int32_t& nElm, const std::vector<int32_t>& nList,
                   int nCount) {
  const int n = std::min<int>(nCount, static_cast<int>(nList.size()));
  if (n <= 0) return true;
  // An nElm that is not in the list counts as the first entry, so the step goes to the second.
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (nList[i] == nElm) {
      at = i;
      break;
    }
  // The order matters for a list of one: the element is made a candidate and then selected again,
  // so it ends selected.
  view.AddCandidate(nList[at]);
  // The step wraps: in {5, 8, 9} with nElm 9, at is 2 and (2 + 1) % 3 gives 0, so 5 is next.
  const int next = (at + 1) % n;
  view.AddSelect(nList[next]);
  nElm = nList[next];
  view.ReDraw();
  return true;
}

bool Sel_SelEnter(cad::CadControl& view, int32_t nElm, const std::vector<int32_t>& nList,
                  int nCount) {
  const int n = std::min<int>(nCount, static_cast<int>(nList.size()));
  for (int i = 0; i < n; ++i)
    if (nList[i] != nElm) view.DispElement(nList[i], -1, -1, -1);
  Cmd_SetMessage(state().cSavedPrompt);
  return true;
}

bool Sel_SelMostNearElm(cad::CadControl& view, double x, double y,
                        const std::vector<int32_t>& nList, int nCount, int32_t& nElm) {
  // The count is clamped here because the candidates are redisplayed and the selection cleared
  // even when the argument check below then refuses the call.
  const int n = std::min<int>(std::max(nCount, 0), static_cast<int>(nList.size()));
  for (int i = 0; i < n; ++i) view.DispElement(nList[i], -1, -1, -1);
  view.ClearSelect();
  if (nCount <= 0 || nCount > static_cast<int>(nList.size())) {
    Com_TraceError(QStringLiteral("Sel_SelMostNearElm nCount ArgFail"));
    return false;
  }
  int32_t best = 0;
  double bestDist = 0;
  for (int i = 0; i < n; ++i) {
    double fx = 0, fy = 0;
    if (view.GetOnPointElm(nList[i], x, y, fx, fy) < 0) continue;
    // Feet at 2.4 and 1.6 both round to 2, and the strict comparison then keeps the one listed
    // first.
    const double d = roundHalfEven(view.Get2PDist(x, y, fx, fy));
    if (!best || d < bestDist) {
      best = nList[i];
      bestDist = d;
    }
  }
  view.ReDraw();
  if (!best) return false;
  nElm = best;
  return true;
}

bool Sel_SelGroup(cad::CadControl& view, const QString& cGroupName) {
  if (cGroupName.isEmpty()) {
    Com_TraceError(QStringLiteral("Sel_SelGroup cGroupName ArgFail"));
    return false;
  }
  // From here on a failed lookup leaves the view with nothing selected; an empty name has returned
  // before this and leaves the selection as it was.
  view.ClearSelect();
  const cad::Element group = view.GroupElement(cGroupName);
  if (!group) {
    Com_TraceError(QStringLiteral("Sel_SelGroup GroupElement Is Nothing"));
    return false;
  }
  const cad::ElementList members = view.GroupElements(cGroupName);
  if (!members) {
    Com_TraceError(QStringLiteral("Sel_SelGroup GroupElements Is Nothing"));
    return false;
  }
  view.AddSelect(group.ElmNo());
  for (int i = 0; i < members.Count(); ++i) view.AddSelect(members.ElmNo(i));
  return true;
}

bool Sel_SelGroupLine(cad::CadControl& view, const QString& cGroupName, double x, double y,
                      int32_t& nElm) {
  // A mask set earlier would narrow this pick too, so it is cleared before, and again after to
  // keep this one from narrowing later picks.
  view.ClearElementMask();
  view.SetElementMask(1, 2, std::vector<int>{kTypeLine, kTypeArc});
  view.SetElementMask(2, 1, Com_GetLayerNo(view, QStringLiteral("Room")));
  Sel_SetMode(view, 0, x, y, x, y);
  const int picked = view.MaskedSelect(false, x, y, x, y);
  Sel_RestoreMode(view);
  view.ClearElementMask();
  if (picked <= 0) return false;

  int32_t best = 0;
  double bestDist = 0;
  const cad::SelectList sel = view.SelectElements();
  for (int i = 0; i < sel.Count(); ++i) {
    const int32_t e = sel.ElmNo(i);
    if (view.DrawElement(e).GetGroup() != cGroupName) continue;
    double fx = 0, fy = 0;
    if (view.GetOnPointElm(e, x, y, fx, fy) < 0) continue;
    const double d = view.Get2PDist(x, y, fx, fy);
    if (!best || d < bestDist) {
      best = e;
      bestDist = d;
    }
  }
  if (!best) return false;
  view.ClearSelect();
  view.AddSelect(best);
  nElm = best;
  return true;
}

namespace {

struct RefSelectLink {
  RefSelectOptionQuery q = nullptr;
};
RefSelectOptionQuery& refQuery() { return ctx().part<RefSelectLink>().q; }

RefSelectOption refOptions() { return refQuery() ? refQuery()() : RefSelectOption{}; }

std::vector<int32_t> selectedNow(cad::CadControl& view) { return view.SelectElements().numbers(); }

// Mask and pickable layers of the reference picks; returns the flags to put back.
void prepareRefPick(cad::CadControl& view, const RefSelectOption& o) {
  view.ClearElementMask();
  view.SetElementMask(1, 2, std::vector<int>{kTypeLine, kTypeArc});
  std::vector<int> layers{Com_GetLayerNo(view, QStringLiteral("Room"))};
  if (o.bSketch) layers.push_back(Com_GetLayerNo(view, QStringLiteral("Read")));
  if (o.bGatherLine) {
    layers.push_back(Com_GetLayerNo(view, QStringLiteral("Leng")));
    layers.push_back(Com_GetLayerNo(view, QStringLiteral("Area")));
  }
  view.SetElementMask(2, static_cast<int>(layers.size()), layers);
}

void makePickable(cad::CadControl& view, const QString& name) {
  int n = 0;
  bool working = false, shown = false, pickable = false;
  // Working and shown are passed back as read, so only the pickable flag changes; a name the view
  // does not know is skipped.
  if (view.GetLayerNameInfo(name, n, working, shown, pickable))
    view.SetLayerNameInfo(name, working, shown, true);
}

int refPick(cad::CadControl& view, const RefSelectOption& o, double x1, double y1, double x2,
            double y2) {
  // A window picks with mode 0 here too; it differs from a point only in the pick size of 1.
  Sel_SetMode(view, 0, x1, y1, x2, y2);
  // The layers are made pickable only between PushAttr and PopAttr, so the change does not outlast
  // the pick.
  view.PushAttr();
  if (o.bSketch) makePickable(view, QStringLiteral("Read"));
  if (o.bGatherLine) {
    makePickable(view, QStringLiteral("Leng"));
    makePickable(view, QStringLiteral("Area"));
  }
  const int picked = view.MaskedSelect(false, x1, y1, x2, y2);
  view.PopAttr();
  Sel_RestoreMode(view);
  // The mask from prepareRefPick ends here, so each pick has to prepare it again.
  view.ClearElementMask();
  return picked;
}

bool acceptable(cad::CadControl& view, int32_t elm, const QString& room, const RefSelectOption& o,
                bool refuseArea) {
  const cad::Element e = view.DrawElement(elm);
  const QString g = e.GetGroup();
  if (g.isEmpty()) {
    if (!o.bSketch) return false;
    int color = 0, type = 0, width = 0, layer = -1;
    double real = 0;
    e.GetAttr(color, type, width, real, layer);
    int readLayer = -1;
    bool w = false, s = false, p = false;
    return view.GetLayerNameInfo(QStringLiteral("Read"), readLayer, w, s, p) && layer == readLayer;
  }
  // The leading underscore gives an empty first part: "_R1" splits into 2 parts, a room, and
  // "_R1_L2" into 3, an item of that room.
  const QStringList parts = g.split(u'_');
  // Comparing with bOwnRoom turns the test round: for room "_R1", group "_R2" gives false and is
  // accepted only when bOwnRoom is false.
  if (parts.size() == 2 && o.bRoomLine) return (g == room) == o.bOwnRoom;
  if (parts.size() == 3 && o.bGatherLine) {
    if (refuseArea && parts[2].startsWith(u'A')) return false;
    const QStringList roomParts = room.split(u'_');
    const QString roomPart = roomParts.size() > 1 ? roomParts[1] : QString();
    return (parts[1] == roomPart) == o.bOwnRoom;
  }
  return false;
}

// New elements go to the end, so the list keeps the order of picking, and toggling twice takes an
// element out again.
void toggle(std::vector<int32_t>& list, int32_t elm) {
  auto it = std::find(list.begin(), list.end(), elm);
  if (it != list.end())
    list.erase(it);
  else
    list.push_back(elm);
}

void showToggleList(cad::CadControl& view, const std::vector<int32_t>& list,
                    std::vector<int32_t>& nList, int& nCount) {
  view.ClearSelect();
  for (int32_t n : list) view.AddSelect(n);
  nList = list;
  nCount = static_cast<int>(list.size());
}

}  // namespace

void Sel_SetRefSelectOptionQuery(RefSelectOptionQuery query) { refQuery() = query; }

bool Sel_SelRoomLine(cad::CadControl& view, const QString& cRoomName, double x, double y,
                     std::vector<int32_t>& nList, int& nCount, bool& bWindow) {
  // Read first, because the pick changes the selection.
  std::vector<int32_t> toggled = selectedNow(view);
  const RefSelectOption o = refOptions();
  prepareRefPick(view, o);
  const int picked = refPick(view, o, x, y, x, y);
  if (picked > 0) {
    bWindow = false;
    // A hit where no line is acceptable still counts as a hit: no window starts and the toggle
    // list comes back unchanged.
    for (int32_t e : selectedNow(view)) {
      if (acceptable(view, e, cRoomName, o, false))
        toggle(toggled, e);
      else
        view.AddCandidate(e);
    }
    showToggleList(view, toggled, nList, nCount);
  } else {
    // A miss puts the old selection back, though nList and nCount come back empty; an nCount of 0
    // here does not mean an empty toggle list.
    view.ClearSelect();
    for (int32_t n : toggled) view.AddSelect(n);
    bWindow = !o.bSketch;
    nList.clear();
    nCount = 0;
  }
  if (bWindow) {
    view.SetFixedPoint(1, x, y);
    view.SetRubber(7);
    // Sel_SelRoomLineEx takes this corner as the window's other end, so it must follow a click
    // that gave bWindow true.
    state().dWindowX = x;
    state().dWindowY = y;
  }
  return true;
}

bool Sel_SelRoomLineEx(cad::CadControl& view, const QString& cRoomName, double x, double y,
                       std::vector<int32_t>& nList, int& nCount) {
  view.ResetRubber();
  std::vector<int32_t> toggled = selectedNow(view);
  const RefSelectOption o = refOptions();
  prepareRefPick(view, o);
  const int picked = refPick(view, o, x, y, state().dWindowX, state().dWindowY);
  if (picked <= 0) {
    nList.clear();
    nCount = 0;
    return true;
  }
  std::vector<int32_t> taken;
  for (int32_t e : selectedNow(view))
    if (acceptable(view, e, cRoomName, o, true)) taken.push_back(e);

  // A line lying on another taken line (ends within it, less than 10 off in
  // all) is left out; of two lines on each other the earlier one stays.
  std::vector<bool> dropped(taken.size(), false);
  // Arcs give false here, so they are neither left out nor cause a line to be left out.
  const auto lineOf = [&](int32_t e, double (&v)[4]) {
    const cad::Element el = view.DrawElement(e);
    return el.Type() == kTypeLine && el.GetLineData(v[0], v[1], v[2], v[3]);
  };
  // GetOnPoint must return 0 for both ends of a, and their distances to b are added: 4 and 5 off
  // give 9 and pass, 5 and 5 give 10 and do not.
  const auto liesOn = [&](const double (&a)[4], const double (&b)[4]) {
    double sum = 0;
    for (int k = 0; k < 2; ++k) {
      double fx = 0, fy = 0;
      if (view.GetOnPoint(b[0], b[1], b[2], b[3], a[2 * k], a[2 * k + 1], fx, fy) != 0)
        return false;
      sum += view.Get2PDist(a[2 * k], a[2 * k + 1], fx, fy);
    }
    return sum < 10;
  };
  for (size_t i = 0; i < taken.size(); ++i) {
    double l1[4];
    if (dropped[i] || !lineOf(taken[i], l1)) continue;
    for (size_t j = i + 1; j < taken.size(); ++j) {
      double l2[4];
      if (dropped[j] || !lineOf(taken[j], l2)) continue;
      // Tested in this order, two equal lines drop the later one; the second test catches a short
      // earlier line on a longer later one.
      if (liesOn(l2, l1)) {
        view.AddCandidate(taken[j]);
        dropped[j] = true;
      } else if (liesOn(l1, l2)) {
        view.AddCandidate(taken[i]);
        dropped[i] = true;
        // taken[i] is out, so it may not drop further lines.
        break;
      }
    }
  }
  // A left-out line is not toggled, so if it was in the list before, it stays there.
  for (size_t i = 0; i < taken.size(); ++i)
    if (!dropped[i]) toggle(toggled, taken[i]);
  showToggleList(view, toggled, nList, nCount);
  return true;
}

}  // namespace qdmx
