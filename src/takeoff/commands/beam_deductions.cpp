// The beam's take-off quantities: the deductions from the ceiling and wall
// items it covers, its own face formula and its rectangles on the walls of
// the development view (members of clsCmdBeam).
#include <algorithm>
#include <cmath>
#include <map>

#include "cad/view/cad_control.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"
#include "takeoff/commands/clsCmdBeam.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypePoly = 5;
constexpr int kTypeHatch = 15;
constexpr int kTypeGroup = 16;
// One precision key for both the formula terms and the areas, so that they are rounded by the same
// setting.
constexpr short kDecArea = 330;

// May be null; each method tests it before use.
cad::CadControl* plan() { return ctx().CBView; }

void trace(const QString& line) { Com_TraceError(QStringLiteral("clsCmdBeam ") + line); }

// Types other than line and arc add nothing to a position along the outline.
double elementLength(cad::CadControl& view, int32_t e) {
  const int type = view.DrawElement(e).Type();
  if (type == kTypeLine) return Area_GetLineLength(view, e);
  if (type == kTypeArc) return Area_GetArcLength(view, e);
  return 0;
}

// One closed loop of a strip list: its x range.
struct Loop {
  double lo = 0, hi = 0;
};

// Loops of five-point rectangles (or any closed loops): a loop ends at the
// first point from `after` points on whose |dx| + |dy| to its start is below tol.
std::vector<Loop> loopsOf(const GatherData& d, int after, double tol) {
  // With after = 2 a rectangle stored as five points starts its search at the third point and
  // closes at the fifth, and the next loop begins at the sixth. A larger tolerance or a smaller
  // after lets a loop close sooner.
  std::vector<Loop> loops;
  // The stored count is not relied on alone; the shorter of the two coordinate lists limits the
  // walk.
  const int n = std::min<int>(d.nPCnt, static_cast<int>(std::min(d.dPolyX.size(), d.dPolyY.size())));
  int i = 0;
  while (i < n) {
    int j = i + after;
    while (j < n && std::abs(d.dPolyX[j] - d.dPolyX[i]) + std::abs(d.dPolyY[j] - d.dPolyY[i]) >= tol) ++j;
    // Points left without a closing point form no loop and are dropped.
    if (j >= n) break;
    Loop l{d.dPolyX[i], d.dPolyX[i]};
    for (int k = i; k <= j; ++k) {
      l.lo = std::min(l.lo, d.dPolyX[k]);
      l.hi = std::max(l.hi, d.dPolyX[k]);
    }
    loops.push_back(l);
    i = j + 1;
  }
  return loops;
}

// Strict comparisons keep ranges that merely touch from counting. The midpoints catch equal
// ranges: for 0 to 1000 against 0 to 1000 no end lies strictly inside, but 500 does.
bool overlaps(const Loop& l, double from, double to) {
  const double a = std::min(from, to), b = std::max(from, to);
  auto inside = [&l](double v) { return l.lo < v && v < l.hi; };
  auto between = [a, b](double v) { return a < v && v < b; };
  return inside(from) || inside(to) || inside((from + to) / 2) || between(l.lo) || between(l.hi) ||
         between((l.lo + l.hi) / 2);
}

// The wall items of the room: group elements on "Area" and "Leng" named
// after the room whose record reads and names a wall part.
std::vector<std::pair<QString, GatherData>> wallItems(cad::CadControl& view, const QString& cRoomGroup) {
  std::vector<std::pair<QString, GatherData>> items;
  // The underscore is part of the prefix so that room R1 does not pick up the items of R10.
  const QString prefix = cRoomGroup + QLatin1Char('_');
  for (const QString& layer : {QStringLiteral("Area"), QStringLiteral("Leng")}) {
    const cad::ElementList elms = view.LayerElements(Com_GetLayerNo(view, layer));
    for (int i = 0; i < elms.Count(); ++i) {
      const int32_t e = elms.ElmNo(i);
      if (view.DrawElement(e).Type() != kTypeGroup) continue;
      const QString name = view.GetGroupData(e);
      if (cRoomGroup.isEmpty() || !name.startsWith(prefix)) continue;
      GatherData d;
      if (!IO_GetGatherData(view, e, d)) {
        trace(QStringLiteral("wallItems IO_GetGatherData FuncFail"));
        continue;
      }
      if (Gather_IsPartOfKind(d.cPartsCode, QStringLiteral("E"))) items.emplace_back(name, d);
    }
  }
  return items;
}

}  // namespace

// Total length T of the outline, which is also the position of its start when reached from the
// last element.
double clsCmdBeam::outlineLength(cad::CadControl& view, const QString& cRoomGroup) {
  std::vector<int32_t> elms;
  short n = 0;
  Area_GetLineElm(view, cRoomGroup, elms, n);
  double T = 0;
  for (short i = 0; i < n; ++i) T += elementLength(view, elms[static_cast<size_t>(i)]);
  return T;
}

// Projects a point onto the nearest straight wall and gives its position along the outline. Arcs
// are never chosen but their lengths still count. The outputs are written only on success, so a
// caller's values survive a failure.
bool clsCmdBeam::GetRoomPlanPoint(VertViewIf*, const QString& cRoomGroup, double dAngle, bool bAnyWall, double dX,
                                  double dY, double& dFootX, double& dFootY, short& nWall, double& dPos) {
  cad::CadControl* pv = plan();
  if (!pv || cRoomGroup.isEmpty()) {
    trace(QStringLiteral("GetRoomPlanPoint cGroup ArgFail"));
    return false;
  }
  cad::CadControl& view = *pv;
  std::vector<int32_t> elms;
  short n = 0;
  if (!Area_GetLineElm(view, cRoomGroup, elms, n) || n < 1) {
    trace(QStringLiteral("GetRoomPlanPoint Area_GetLineElm FuncFail"));
    return false;
  }
  int best = -1;
  double bestDist = 0, bestFx = 0, bestFy = 0;
  int bestOn = 1;
  for (short i = 0; i < n; ++i) {
    const int32_t e = elms[static_cast<size_t>(i)];
    if (view.DrawElement(e).Type() != kTypeLine) continue;
    if (!bAnyWall) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      view.GetLineData(e, x1, y1, x2, y2);
      // Parallel in either direction, to the nearest degree: a wall at 270.3 against a beam at 90
      // differs by 180, which passes, while 92 against 90 does not.
      const long diff = std::lround(view.GetVectAngle(x2 - x1, y2 - y1) - dAngle);
      if (diff % 180 != 0) continue;
    }
    double fx = 0, fy = 0;
    const int on = view.GetOnPointElm(e, dX, dY, fx, fy);
    if (on < 0) continue;
    const double d = view.Get2PDist(dX, dY, fx, fy);
    // Distances from a shared corner may differ by rounding alone, so near-equal ones count as a
    // tie. The first wall keeps a tie unless a later one returned 0 where the kept one returned 1.
    const bool equal = best >= 0 && std::abs(d - bestDist) < 1e-9;
    if (best < 0 || (d < bestDist && !equal) || (equal && on == 0 && bestOn == 1)) {
      best = i;
      bestDist = d;
      bestFx = fx;
      bestFy = fy;
      bestOn = on;
    }
  }
  if (best < 0) {
    trace(QStringLiteral("GetRoomPlanPoint elmRoom NotFound"));
    return false;
  }
  double pos = 0;
  // Sums the elements before the chosen wall; the foot's distance from the wall's start is added
  // after that.
  for (int i = 0; i < best; ++i) {
    const int32_t e = elms[static_cast<size_t>(i)];
    const int type = view.DrawElement(e).Type();
    if (type != kTypeLine && type != kTypeArc) {
      trace(QStringLiteral("GetRoomPlanPoint elmRoom TypeFail"));
      return false;
    }
    pos += elementLength(view, e);
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  view.GetLineData(elms[static_cast<size_t>(best)], x1, y1, x2, y2);
  dFootX = bestFx;
  dFootY = bestFy;
  // Wall numbers count from 1, as in FindRoomEdge, because MinusArea compares the two.
  nWall = static_cast<short>(best + 1);
  dPos = pos + view.Get2PDist(x1, y1, bestFx, bestFy);
  return true;
}

// Finds the wall a position falls on. dRemain is the position minus that wall's end, so it is zero
// or negative inside: with walls of 4000 and 3000, 5000 gives wall 2 and -2000. Past the last wall
// the result is false, with wall 0 and the excess in dRemain.
bool clsCmdBeam::FindRoomEdge(const QString& cRoomGroup, double dPos, short& nWall, double& dRemain) {
  cad::CadControl* pv = plan();
  if (!pv || cRoomGroup.isEmpty()) return false;
  cad::CadControl& view = *pv;
  RoomData room;
  int32_t nRoomElm = 0;
  const short nLast = Com_GetGroupElm(view, cRoomGroup, nRoomElm) && IO_GetRoomData(view, nRoomElm, room)
                          ? room.nElmNum
                          : 0;
  std::vector<int32_t> elms;
  short n = 0;
  Area_GetLineElm(view, cRoomGroup, elms, n);
  // The room record may limit the number of walls; without a readable record the whole outline
  // counts.
  const short last = nLast > 0 ? std::min(nLast, n) : n;
  double sum = 0;
  for (short i = 0; i < last; ++i) {
    sum += elementLength(view, elms[static_cast<size_t>(i)]);
    // The slack keeps a position at a wall's end on that wall despite rounding in the sum: 4000
    // gives wall 1, not wall 2.
    if (sum + 1e-6 >= dPos) {
      nWall = static_cast<short>(i + 1);
      dRemain = dPos - sum;
      return true;
    }
  }
  nWall = 0;
  dRemain = dPos - sum;
  return false;
}

// Finds the item that the beam lies in: the beam's bounding box selects candidates, then the item
// must have a fitting part code and an outline around the box's centre. The first match wins, and
// data and nGroupElm are written only then.
bool clsCmdBeam::SelectInnerGathers(VertViewIf*, const QString& cRoomGroup, const QString& cBeamGroup, short nKind,
                                    GatherData& data, int32_t& nGroupElm) {
  (void)cRoomGroup;
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  const cad::ElementList members = view.GroupElements(cBeamGroup);
  bool any = false;
  double box[4] = {0, 0, 0, 0};
  for (int i = 0; i < members.Count(); ++i) {
    const int32_t e = members.ElmNo(i);
    const int type = view.DrawElement(e).Type();
    if (type != kTypeLine && type != kTypePoly && type != kTypeHatch) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!view.GetArea(e, x1, y1, x2, y2)) continue;
    // The first element sets the box outright; starting from the zeros would stretch it to the
    // origin.
    if (!any) {
      box[0] = std::min(x1, x2);
      box[1] = std::min(y1, y2);
      box[2] = std::max(x1, x2);
      box[3] = std::max(y1, y2);
      any = true;
    } else {
      box[0] = std::min({box[0], x1, x2});
      box[1] = std::min({box[1], y1, y2});
      box[2] = std::max({box[2], x1, x2});
      box[3] = std::max({box[3], y1, y2});
    }
  }
  if (!any) return false;
  const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;

  // Attributes, selection mode and mask are changed for this one selection and put back in reverse
  // order. A return added in between would leave the view altered.
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Area"));
  Sel_SetMode(view, 0, box[0], box[1], box[2], box[3]);
  view.ClearElementMask();
  view.SetElementMask(1, 3, std::vector<int>{kTypeLine, kTypePoly, kTypeHatch});
  view.SetElementMask(2, 1, Com_GetLayerNo(view, QStringLiteral("Area")));
  view.MaskedSelect(false, box[0], box[1], box[2], box[3]);
  Sel_RestoreMode(view);
  view.ClearElementMask();
  view.PopAttr();

  const QString letter = nKind == 4 ? QStringLiteral("I") : QStringLiteral("J");
  QStringList codes;
  // Master lines are tab separated: the first field is matched by its letter and the second is
  // taken as the part code.
  for (const QString& line : ctx().FinishMaster)
    if (line.trimmed().startsWith(letter)) codes << line.section(QLatin1Char('\t'), 1, 1).trimmed();

  const cad::SelectList sel = view.SelectElements();
  std::vector<int32_t> picked;
  // The numbers are copied out so the selection can be cleared before the loop, which may return
  // early.
  for (int i = 0; i < sel.Count(); ++i) picked.push_back(sel.ElmNo(i));
  view.ClearSelect();
  for (int32_t e : picked) {
    const QString group = view.GetGroup(e);
    // The beam's own elements lie in the same box and must not be taken for the item around it.
    if (group.isEmpty() || group == cBeamGroup) continue;
    int32_t ge = 0;
    GatherData d;
    if (!Com_GetGroupElm(view, group, ge) || !IO_GetGatherData(view, ge, d)) continue;
    if (!codes.contains(d.cPartsCode.trimmed())) continue;
    std::vector<int32_t> outline;
    short n = 0;
    if (!Area_GetLineElm(view, group, outline, n) || !view.PointInElm(cx, cy, n, outline)) continue;
    data = d;
    nGroupElm = ge;
    return true;
  }
  return false;
}

// Names the wall items whose loops overlap a stretch of the outline. An item with several
// overlapping loops is listed several times; deductByName drops the repeats.
bool clsCmdBeam::FindHitGathers(VertViewIf*, double dFrom, double dTo, QStringList& cNames, int& nCount) {
  cNames.clear();
  nCount = 0;
  cad::CadControl* pv = plan();
  if (!pv) return false;
  for (const auto& [name, d] : wallItems(*pv, cRoomGroup_))
    for (const Loop& l : loopsOf(d, 1, 1.0))
      if (overlaps(l, dFrom, dTo)) cNames << name;
  nCount = static_cast<int>(cNames.size());
  return nCount > 0;
}

// Like FindHitGathers, but for the stretch of one wall, and each item is named once. The wall's
// two ends are projected onto the outline to get that stretch.
bool clsCmdBeam::CollectGatherPolys(VertViewIf*, int32_t nWallElm, short nOrder, QStringList& cNames, int& nCount) {
  (void)nOrder;
  cNames.clear();
  nCount = 0;
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  BeamLine wall;
  if (!wallSegment(view, nWallElm, dClickX_[0], dClickY_[0], wall)) return false;
  double fx = 0, fy = 0, from = 0, to = 0;
  short seg = 0;
  if (!Area_GetRoomPlanPoint(view, cRoomGroup_, wall.x1, wall.y1, fx, fy, seg, from) ||
      !Area_GetRoomPlanPoint(view, cRoomGroup_, wall.x2, wall.y2, fx, fy, seg, to))
    return false;
  // The wall that ends at the outline's start.
  if (to < from && to < 1e-5) to = from + view.Get2PDist(wall.x1, wall.y1, wall.x2, wall.y2);
  // A wall that closes the outline has had its end moved past its start by now: from 11000, to 0
  // and length 3000 give 11000 to 14000. Without that the range would cover the rest of the room.
  for (const auto& [name, d] : wallItems(view, cRoomGroup_)) {
    if (cNames.contains(name)) continue;
    for (const Loop& l : loopsOf(d, 2, 0.1))
      if (overlaps(l, from, to)) {
        cNames << name;
        break;
      }
  }
  nCount = static_cast<int>(cNames.size());
  return nCount > 0;
}

// Works out all deductions on copies, asks the user to set the ceiling or wall where one is
// needed, and writes only after every check has passed. A refusal therefore leaves the stored
// items unchanged. The beam's own formula, area and rectangles go into data, which is not stored
// here.
bool clsCmdBeam::MinusArea(VertViewIf* Form, const QString& cRoomGroup, const QString& cBeamGroup, GatherData& data) {
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  // The take-off measures in the plan meanwhile; the flag goes back as found.
  struct ElvMode {
    // Reads the old mode before the constructor body sets 0; the destructor puts it back on each
    // of the many returns.
    short was = Gather_GetElvMode();
    ElvMode() { Gather_SetElvMode(0); }
    ~ElvMode() { Gather_SetElvMode(was); }
  } elvMode;
  RoomData room = room_;
  int32_t nRoomElm = 0;
  if (!Com_GetGroupElm(view, cRoomGroup, nRoomElm) || !IO_GetRoomData(view, nRoomElm, room))
    trace(QStringLiteral("MinusArea IO_GetRoomData FuncFail"));

  // Formula terms use lengths divided by 1000, while positions along the outline stay undivided.
  const QString w = Com_FormatByPrecision(view, in_.dWidth / 1000.0, kDecArea);
  const QString h = Com_FormatByPrecision(view, in_.dHeight / 1000.0, kDecArea);
  const QString L = Com_FormatByPrecision(view, view.Get2PDist(L1_.x1, L1_.y1, L1_.x2, L1_.y2) / 1000.0, kDecArea);
  // Each term ends in the beam count, so a count of 3 appends *3 and a count of 1 appends nothing.
  const QString n = in_.nCount != 1 ? QStringLiteral("*") + QString::number(in_.nCount) : QString();
  const double a1 = view.GetVectAngle(L1_.x2 - L1_.x1, L1_.y2 - L1_.y1);
  const double a2 = view.GetVectAngle(L2_.x2 - L2_.x1, L2_.y2 - L2_.y1);

  // The four corners along the outline.
  struct Corner {
    short wall = 0;
    double pos = 0;
  } c[4];
  double fx = 0, fy = 0;
  // An end with its flag set may project onto any straight wall; otherwise only walls parallel to
  // that side of the beam are considered.
  GetRoomPlanPoint(Form, cRoomGroup, a1, nEnd_[0] != 0, L1_.x1, L1_.y1, fx, fy, c[0].wall, c[0].pos);
  GetRoomPlanPoint(Form, cRoomGroup, a1, nEnd_[1] != 0, L1_.x2, L1_.y2, fx, fy, c[1].wall, c[1].pos);
  GetRoomPlanPoint(Form, cRoomGroup, a2, nEnd_[0] != 0, L2_.x1, L2_.y1, fx, fy, c[2].wall, c[2].pos);
  GetRoomPlanPoint(Form, cRoomGroup, a2, nEnd_[1] != 0, L2_.x2, L2_.y2, fx, fy, c[3].wall, c[3].pos);
  const double T = outlineLength(view, cRoomGroup);
  std::vector<int32_t> outline;
  short nOutline = 0;
  Area_GetLineElm(view, cRoomGroup, outline, nOutline);
  // Each end's two corners in outline order; an end across the outline's
  // start takes the full length for its corner at 0.
  auto endOf = [&](Corner p, Corner q, Corner (&e)[2]) {
    if (p.pos > q.pos) std::swap(p, q);
    // With T = 14000 and corners at 0 and 13700, the way across the start is 300 against 13700, so
    // 0 becomes 14000 and the end runs from 13700 to 14000. Corners at 0 and 300 stay as they are.
    if (p.pos < 0.1 && q.pos - p.pos > T - q.pos) {
      p.pos = T;
      p.wall = nOutline;
      std::swap(p, q);
    }
    e[0] = p;
    e[1] = q;
  };
  Corner e0[2], e1[2];
  endOf(c[0], c[2], e0);
  endOf(c[1], c[3], e1);
  // End A lies before end B along the outline; flag 0 describes end A.
  short flag[2] = {nEnd_[0], nEnd_[1]};
  // The flags must swap along with the ends, or the wrong end face would be deducted.
  if (e1[0].pos < e0[0].pos) {
    std::swap(e0, e1);
    std::swap(flag[0], flag[1]);
  }
  c[0] = e0[0];
  c[1] = e0[1];
  c[2] = e1[0];
  c[3] = e1[1];

  // Every target is found and checked before any item is written.
  std::map<int32_t, GatherData> pending;
  // Loads an item once and appends later terms to the same copy, so a wall hit by both the side
  // and an end face keeps both deductions. An unreadable item is skipped; false comes only from
  // the record's room check.
  auto deduct = [&](int32_t ge, const QString& term) {
    auto it = pending.find(ge);
    if (it == pending.end()) {
      GatherData d;
      if (!IO_GetGatherData(view, ge, d)) {
        trace(QStringLiteral("MinusArea IO_GetGatherData FuncFail"));
        return true;
      }
      it = pending.emplace(ge, d).first;
    }
    it->second.cAreaFormula += QStringLiteral("-") + term;
    return Gather_CheckRecordRoom(it->second);
  };
  auto deductByName = [&](const QStringList& names, const QString& term) {
    // Limits an item to one deduction per call; a later call with another term may still reach it.
    QStringList done;
    for (const QString& name : names) {
      if (done.contains(name)) continue;
      done << name;
      int32_t ge = 0;
      if (!Com_GetGroupElm(view, name, ge)) {
        trace(QStringLiteral("MinusArea Com_GetGroupElm FuncFail"));
        continue;
      }
      if (!deduct(ge, term)) return false;
    }
    return true;
  };
  auto refuse = [](const QString& text) {
    MsgBox(text, vbOKOnly, QStringLiteral("check"));
    Com_SetFocusView();
    return false;
  };
  const QString kNoWall = QStringLiteral("減算元の壁を設定して下さい。");

  GatherData ceiling;
  int32_t nCeiling = 0;
  // A ceiling item is required, as the beam's plan area has to be taken from something.
  if (!SelectInnerGathers(Form, cRoomGroup, cBeamGroup, 5, ceiling, nCeiling))
    return refuse(QStringLiteral("減算元の天井を設定して下さい。"));
  if (!deduct(nCeiling, w + QStringLiteral("*") + L + n)) return false;

  // The wall along the beam.
  bool bAlong = false;
  int32_t nAlong = 0;
  short nAlongOrder = 0;
  QStringList names;
  int count = 0;
  const QString hidden = h + QStringLiteral("*") + L + n;
  // For a wall chosen in the input the wall items are mandatory. Otherwise a wall is looked for
  // below, and finding none, or one without items, is accepted.
  if (in_.bWall) {
    bAlong = true;
    nAlong = nWall_[0];
    nAlongOrder = view.GetElmUserAreaInt(nAlong, 0);
    if (!CollectGatherPolys(Form, nAlong, nAlongOrder, names, count)) return refuse(kNoWall);
    if (!deductByName(names, hidden)) return false;
  } else {
    const double l1 = view.Get2PDist(L1_.x1, L1_.y1, L1_.x2, L1_.y2);
    const double ux = l1 > 0 ? (L1_.x2 - L1_.x1) / l1 : 0, uy = l1 > 0 ? (L1_.y2 - L1_.y1) / l1 : 0;
    for (short i = 0; i < nOutline && !bAlong; ++i) {
      const int32_t e = outline[static_cast<size_t>(i)];
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (view.DrawElement(e).Type() != kTypeLine || !view.GetLineData(e, x1, y1, x2, y2)) continue;
      const double len = view.Get2PDist(x1, y1, x2, y2);
      if (len <= 0) continue;
      // Cross product of two unit vectors, which is the sine of the angle between them; below
      // 0.001 the wall is parallel within about 0.06 degrees, in either direction.
      const double cross = ((x2 - x1) / len) * uy - ((y2 - y1) / len) * ux;
      if (std::abs(cross) >= 1e-3) continue;
      for (const BeamLine* side : {&L1_, &L2_}) {
        double px = 0, py = 0;
        // As the two are parallel, the distance of the wall's start point from the side's line
        // stands for the whole wall.
        view.GetOnPoint(side->x1, side->y1, side->x2, side->y2, x1, y1, px, py);
        if (view.Get2PDist(x1, y1, px, py) < 50) {
          bAlong = true;
          nAlong = e;
          nAlongOrder = view.GetElmUserAreaInt(e, 0);
          break;
        }
      }
    }
    if (bAlong && CollectGatherPolys(Form, nAlong, nAlongOrder, names, count) && !deductByName(names, hidden))
      return false;
  }

  // The end faces.
  const QString face = w + QStringLiteral("*") + h + n;
  // Corners that coincide along the outline leave no face on a wall. Clearing the flag skips the
  // deduction here and the rectangle further down.
  if (std::abs(c[1].pos - c[0].pos) < 0.1) flag[0] = 0;
  if (flag[0]) {
    if (!FindHitGathers(Form, c[0].pos, c[1].pos, names, count)) return refuse(kNoWall);
    if (!deductByName(names, face)) return false;
  }
  if (std::abs(c[3].pos - c[2].pos) < 0.1) flag[1] = 0;
  if (flag[1]) {
    if (!FindHitGathers(Form, c[2].pos, c[3].pos, names, count)) return refuse(kNoWall);
    if (!deductByName(names, face)) return false;
  }

  // The beam's exposed faces.
  QStringList faces;
  // For a width of 0.3, a height of 0.5 and a length of 6 a free beam gives (0.3+0.5+0.5)*6.
  // Against a wall one side is hidden and it is (0.3+0.5)*6.
  if (in_.dWidth > 1) faces << w;
  if (in_.dHeight > 1) faces << h;
  if (!bAlong) faces << h;
  // A beam with no face still gets a formula that can be evaluated.
  QString formula = faces.isEmpty() ? QStringLiteral("0") : faces.join(QLatin1Char('+'));
  if (faces.size() >= 2) formula = QStringLiteral("(") + formula + QStringLiteral(")");
  formula += QStringLiteral("*") + L + n;

  // Its rectangles on the walls of the development view.
  std::vector<double> PX, PY;
  // Top and bottom of the rectangles: a ceiling at 2400 and a beam height of 500 give 2400 and
  // 1900.
  const double C = room.dCeilingHeight, B = room.dCeilingHeight - in_.dHeight;
  auto rect = [&](double x0, double x1) {
    // The fifth point repeats the first, which is how loopsOf recognises the end of a loop.
    PX.insert(PX.end(), {x0, x0, x1, x1, x0});
    PY.insert(PY.end(), {C, B, B, C, C});
  };
  auto endRect = [&](const Corner& p, const Corner& q) {
    short w0 = 0, w1 = 0;
    double r0 = 0, r1 = 0;
    // The wall is looked up again from the position alone and must agree with the one found by
    // projection, otherwise no rectangle is added.
    FindRoomEdge(cRoomGroup, p.pos, w0, r0);
    FindRoomEdge(cRoomGroup, q.pos, w1, r1);
    // A corner exactly at a wall's end belongs to either wall.
    if ((w0 == p.wall || std::abs(r0) <= 0.1) && (w1 == q.wall || std::abs(r1) <= 0.1)) rect(p.pos, q.pos);
  };
  if (flag[0]) endRect(c[0], c[1]);
  if (flag[1]) endRect(c[2], c[3]);
  if (bAlong) {
    // Worked on copies, so the beam's second side and its end flags keep their values.
    BeamLine l = L2_;
    short scratch[2] = {nEnd_[0], nEnd_[1]};
    IntersectGathers(view, l, scratch);
    const double a = view.GetVectAngle(l.x2 - l.x1, l.y2 - l.y1);
    short sw = 0;
    double x0 = 0, x1 = 0;
    GetRoomPlanPoint(Form, cRoomGroup, a, false, l.x1, l.y1, fx, fy, sw, x0);
    GetRoomPlanPoint(Form, cRoomGroup, a, false, l.x2, l.y2, fx, fy, sw, x1);
    // The outline's start is both 0 and T. On the last wall a position read as 0 therefore means
    // T: with T = 14000, 0 next to 11500 becomes 14000, and the rectangle stays on that wall.
    if (nAlongOrder == room.nElmNum) {
      if (x0 < 0.1) x0 = T;
    } else if (x1 < 0.1) {
      x1 = T;
    }
    rect(x0, x1);
  }

  // All checks passed: the items and the beam record.
  for (auto& [ge, d] : pending) {
    d.dArea = Com_RoundByPrecision(view, Gather_Evaluate(d.cAreaFormula), kDecArea);
    if (!IO_SetGatherData(view, ge, d)) trace(QStringLiteral("MinusArea IO_SetGatherData FuncFail"));
  }
  data.cAreaFormula = formula;
  data.dArea = Com_RoundByPrecision(view, Gather_Evaluate(formula), kDecArea);
  data.dPolyX = PX;
  data.dPolyY = PY;
  // At most three rectangles of five points are collected, so the count fits the narrow type.
  data.nPCnt = static_cast<int16_t>(PX.size());
  return true;
}

}  // namespace qdmx
