#include "elevation/tor_gather_elev.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "cad/view/cad_control.h"
#include "core/com_attr.h"
#include "elevation/attr_scope.h"
#include "core/com_geometry.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
constexpr int kTypeGroup = 16;
constexpr double kMinPiece = 0.1;  // |dx| + |dy| of a piece worth drawing
constexpr double kBoundaryWidth = 0.1;

bool fail(const QString& line) {
  Com_TraceError(line);
  return false;
}

QString part(const QString& name, int i) {
  const QStringList parts = name.split(u'_');
  return i < parts.size() ? parts[i] : QString();
}

// The record's rectangles drawn into the current group of cb (which the
// caller has set): corners, lines and hatches, then the numbering.
enum class DrawStep { Ok, Corners, Drawing, Numbering };
DrawStep drawRects(cad::CadControl& cb, const GatherData& d, short nKind) {
  // The corner helper takes point lists of one cell more than the points
  // (the record's own bounds); the record reads exactly nPCnt.
  std::vector<double> px = d.dPolyX, py = d.dPolyY;
  px.resize(static_cast<size_t>(std::max<int>(0, d.nPCnt)) + 1, 0.0);
  py.resize(px.size(), 0.0);
  std::vector<double> rx, ry;
  int nRect = 0;
  if (!Com_ConvPointRect(px, py, d.nPCnt, rx, ry, nRect) || nRect < 1) return DrawStep::Corners;
  std::vector<int32_t> elms, hatches;
  std::vector<short> counts;
  if (!Area_DrawRectHatch(cb, rx, ry, static_cast<short>(nRect), nKind, elms, counts, hatches))
    return DrawStep::Drawing;
  cb.SetCurrentGroup(QString());
  const std::vector<int> loops(counts.begin(), counts.begin() + nRect);
  if (!IO_SetLineElmDataRectAry(cb, elms, loops, nRect)) return DrawStep::Numbering;
  return DrawStep::Ok;
}

}  // namespace

bool Tor_ConvPlaneToElevGatherLine(const QString& cGroup) {
  ProgramContext& c = ctx();
  if (!c.CBView || !c.CB) return fail(QStringLiteral("Tor_ConvPlaneToElevGatherLine View Is Nothing"));
  cad::CadControl& plan = *c.CBView;
  cad::CadControl& cb = *c.CB;

  // The take-off items' group elements, in mask order; the mask goes again
  // at once so that later picks in the plan see everything.
  plan.ClearElementMask();
  plan.SetElementMask(1, 1, std::vector<int>{kTypeGroup});
  plan.SetElementMask(2, 2,
                      std::vector<int>{Com_GetLayerNo(plan, QStringLiteral("Leng")),
                                       Com_GetLayerNo(plan, QStringLiteral("Area"))});
  const cad::ElementList masked = plan.MaskedElements();
  plan.ClearElementMask();
  const QString room = part(cGroup, 1);
  QStringList names;
  for (int i = 0; i < masked.Count(); ++i) {
    const QString name = plan.GetGroupData(masked.ElmNo(i));
    if (!name.isEmpty() && part(name, 1) == room) names.push_back(name);
  }

  for (const QString& name : names) {
    const cad::Element ge = plan.GroupElement(name);
    GatherData d;
    if (ge.isNothing() || !IO_GetGatherData(plan, ge.ElmNo(), d))
      return fail(QStringLiteral("Tor_ConvPlaneToGatherLine IO_GetGatherData FuncFail"));
    if (d.nPCnt < 1) continue;
    if (!Com_SetLayer(cb, QStringLiteral("Area"))) return fail(QStringLiteral("Tor_ConvPlaneToGatherLine Com_SetLayer FuncFail"));
    const short kind = part(name, 2).startsWith(u'A') ? kPartBeam : Gather_GetPartCategory(d.cPartsCode);
    if (d.bRect != 1) continue;
    cb.SetCurrentGroup(name);
    const DrawStep step = drawRects(cb, d, kind);
    cb.SetCurrentGroup(QString());
    auto dropGroup = [&cb, &name](const char* line) {
      Com_DeleteGroup(cb, name);
      return fail(QString::fromLatin1(line));
    };
    switch (step) {
      case DrawStep::Ok:
        break;
      case DrawStep::Corners:
        return dropGroup("Tor_ConvPlaneToElevGatherLine Com_ConvPointRect FuncFail");
      case DrawStep::Drawing:
        return dropGroup("Tor_ConvPlaneToGatherLine Area_DrawRectHatch FuncFail");
      case DrawStep::Numbering:
        return dropGroup("Tor_ConvPlaneToElevGatherLine IO_SetLineElmData FuncFail");
    }
    int32_t nGroupElm = 0;
    if (!Com_GetGroupElm(cb, name, nGroupElm)) return dropGroup("Tor_ConvPlaneToElevGatherLine Com_GetGroupElm FuncFail");
    if (!IO_SetGatherData(cb, nGroupElm, d)) return dropGroup("Tor_ConvPlaneToElevGatherLine IO_SetGatherData FuncFail");
  }
  return true;
}

bool Tor_DrawElevGatherHatch(const QString& cGroup, short nKind) {
  ProgramContext& c = ctx();
  if (cGroup.isEmpty() || !c.CBView || !c.CB) return false;
  cad::CadControl& plan = *c.CBView;
  cad::CadControl& cb = *c.CB;
  AttrScope attr(cb);
  const cad::Element ge = plan.GroupElement(cGroup);
  GatherData d;
  if (ge.isNothing() || !IO_GetGatherData(plan, ge.ElmNo(), d)) return false;
  if (!Com_SetLayer(cb, QStringLiteral("Area"))) return false;
  if (d.nPCnt < 1 || d.bRect != 1) return false;
  // A continued item comes again with all its pieces: what CB showed of it goes first.
  if (!cb.GroupElement(cGroup).isNothing()) Com_DeleteGroup(cb, cGroup);
  cb.SetCurrentGroup(cGroup);
  int32_t nGroupElm = 0;
  const bool ok = drawRects(cb, d, nKind) == DrawStep::Ok && Com_GetGroupElm(cb, cGroup, nGroupElm) &&
                  IO_SetGatherData(cb, nGroupElm, d);
  cb.SetCurrentGroup(QString());
  if (!ok) Com_DeleteGroup(cb, cGroup);
  return ok;
}

namespace {

// The x ranges of the item's rectangles in CB, by loop (line number without
// its last two digits); loops without numbered lines have none.
std::map<int, std::pair<double, double>> itemRanges(cad::CadControl& cb, const cad::ElementList& members) {
  std::map<int, std::pair<double, double>> ranges;
  for (int i = 0; i < members.Count(); ++i) {
    const int32_t e = members.ElmNo(i);
    const int16_t no = cb.GetElmUserAreaInt(e, 0);
    if (no == 0) continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!cb.GetArea(e, x1, y1, x2, y2)) continue;
    const int loop = std::abs(static_cast<int>(no)) / 100;
    const double lo = std::min(x1, x2), hi = std::max(x1, x2);
    auto it = ranges.find(loop);
    if (it == ranges.end())
      ranges.emplace(loop, std::make_pair(lo, hi));
    else
      it->second = {std::min(it->second.first, lo), std::max(it->second.second, hi)};
  }
  return ranges;
}

// The strip's wall boundaries: the x of the room's vertical lines in CB.
std::vector<double> wallBoundaries(cad::CadControl& cb, const cad::ElementList& members) {
  std::vector<double> b;
  for (int i = 0; i < members.Count(); ++i) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!cb.GetArea(members.ElmNo(i), x1, y1, x2, y2)) continue;
    if (std::abs(x2 - x1) < kBoundaryWidth) b.push_back(std::min(x1, x2));
  }
  std::sort(b.begin(), b.end());
  return b;
}

// Wall (from 1) and offset of a strip position: the first boundary above x
// (bLeft) or at or above x (a right edge). x lies within the strip.
void wallAt(const std::vector<double>& b, double x, bool bLeft, int& wall, double& offset) {
  const int n = static_cast<int>(b.size()) - 1;
  wall = n;
  for (int j = 1; j <= n; ++j) {
    if (bLeft ? b[static_cast<size_t>(j)] > x : b[static_cast<size_t>(j)] >= x) {
      wall = j;
      break;
    }
  }
  offset = x - b[static_cast<size_t>(wall) - 1];
}

bool farApart(double ax, double ay, double bx, double by) {
  return std::abs(ax - bx) + std::abs(ay - by) > kMinPiece;
}

}  // namespace

bool Tor_AddGatherPrev(VertViewIf* Form, const QString& cGroup, const QString& cRoomGroup) {
  const QString me = QStringLiteral("Tor_AddGatherPrev ");
  if (cGroup.isEmpty()) return fail(me + QStringLiteral("cGroup ArgFail"));
  ProgramContext& c = ctx();
  if (!c.CBView || !c.CB) return fail(me + QStringLiteral("View Is Nothing"));
  cad::CadControl& plan = *c.CBView;
  cad::CadControl& cb = *c.CB;

  const cad::ElementList item = cb.GroupElements(cGroup);
  if (item.Count() < 1) return fail(me + QStringLiteral("elmGroupAry Is Nothing"));
  // The twin is made afresh (a continued item comes again with all its
  // pieces), and a failure from here on leaves none.
  if (!plan.GroupElement(cGroup).isNothing()) Com_DeleteGroup(plan, cGroup);
  const std::map<int, std::pair<double, double>> ranges = itemRanges(cb, item);
  const cad::ElementList strip = cb.GroupElements(cRoomGroup);
  if (strip.Count() < 1) return fail(me + QStringLiteral("elmGroupAry Is Nothing"));
  const std::vector<double> b = wallBoundaries(cb, strip);

  int32_t nRoomElm = 0;
  if (!Com_GetGroupElm(plan, cRoomGroup, nRoomElm)) return fail(me + QStringLiteral("Com_GetGroupElm FuncFail"));
  {
    // The room record of the plan: the elevation flag is off for the read
    // and back as it was afterwards, whatever the read gave.
    const short elv = Gather_GetElvMode();
    Gather_SetElvMode(0);
    RoomData room;
    const bool read = IO_GetRoomData(Form, nRoomElm, room);
    Gather_SetElvMode(elv);
    if (!read) return fail(me + QStringLiteral("IO_GetRoomData FuncFail"));
  }

  bool bAdded = false;
  {
    AttrScope attr(plan);
    // Whatever fails from here leaves no plan group of that name.
    auto failPlan = [&](const QString& line) {
      plan.SetCurrentGroup(QString());
      Com_DeleteGroup(plan, cGroup);
      return fail(me + line);
    };
    Com_InitLayerState(plan);
    const bool layer = Com_SetLayer(plan, QStringLiteral("Leng"));
    if (layer) plan.SetCurrentGroup(cGroup);
    if (!layer || plan.GetCurrentGroup() != cGroup) return failPlan(QStringLiteral("Com_SetLayer FuncFail"));
    int32_t nItemElm = 0;
    if (!Com_GetGroupElm(cb, cGroup, nItemElm)) return failPlan(QStringLiteral("Com_GetGroupElm FuncFail"));
    GatherData d;
    if (!IO_GetGatherData(cb, nItemElm, d)) return failPlan(QStringLiteral("IO_GetGatherData FuncFail"));
    if (!Com_SetElmAttr(plan, Gather_GetPartCategory(d.cPartsCode)))
      return failPlan(QStringLiteral("Com_SetElmAttr FuncFail"));

    const cad::ElementList walls = plan.GroupElements(cRoomGroup);
    const int n = static_cast<int>(b.size()) - 1;
    for (const auto& [loop, range] : ranges) {
      if (n < 1) break;
      (void)loop;
      // Edges beyond the strip are taken at its ends.
      const double x0 = std::clamp(range.first, b.front(), b.back());
      const double x1 = std::clamp(range.second, b.front(), b.back());
      int s = 0, e = 0;
      double d0 = 0, d1 = 0;
      wallAt(b, x0, true, s, d0);
      wallAt(b, x1, false, e, d1);
      if (s > e) continue;  // no width left on any wall
      for (int i = 0; i < walls.Count(); ++i) {
        const cad::Element w = walls.Item(i);
        const int type = w.Type();
        if (type != kTypeLine && type != kTypeArc) continue;
        const int k = plan.GetElmUserAreaInt(w.ElmNo(), 0);
        if (k < s || k > e) continue;
        if (type == kTypeArc) {
          double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
          plan.GetArcData(w.ElmNo(), cx, cy, r, sa, ea);
          if (plan.AddArc2(cx, cy, r, sa, ea) <= 0) return failPlan(QStringLiteral("AddArc nRet ZeroReturn"));
          bAdded = true;
          continue;
        }
        double ax = 0, ay = 0, bx = 0, by = 0;
        plan.GetLineData(w.ElmNo(), ax, ay, bx, by);
        const double a = plan.GetVectAngle(bx - ax, by - ay);
        double px = ax, py = ay, qx = bx, qy = by;
        if (k == s) plan.GetAngPos(ax, ay, a, d0, px, py);
        if (k == e) plan.GetAngPos(ax, ay, a, d1, qx, qy);
        if (!farApart(px, py, qx, qy)) continue;
        if (plan.AddLine(px, py, qx, qy) <= 0) return failPlan(QStringLiteral("AddLine nRet ZeroReturn"));
        bAdded = true;
      }
    }
    plan.SetCurrentGroup(QString());
    if (!bAdded) {
      // The group element came with the current group: nothing may stay of it.
      Com_DeleteGroup(plan, cGroup);
      return fail(me + QStringLiteral("elmView Is Nothing"));
    }
  }

  int32_t nItemElm = 0;
  if (!Com_GetGroupElm(cb, cGroup, nItemElm)) {
    Com_DeleteGroup(plan, cGroup);
    return fail(me + QStringLiteral("elmGroup Is Nothing"));
  }
  const cad::Element twin = plan.GroupElement(cGroup);
  if (twin.isNothing()) return fail(me + QStringLiteral("elmView Is Nothing"));
  if (!IO_CopyUserData(cb, plan, nItemElm, twin.ElmNo())) {
    Com_DeleteGroup(plan, cGroup);
    return fail(me + QStringLiteral("IO_CopyUserData FuncFail"));
  }
  return true;
}

void Tor_InstallGatherHooks() {
  GatherHooks& h = Gather_Hooks();
  h.Tor_AddGatherPrev = [](VertViewIf* Form, const QString& cItem, const QString& cRoom) {
    return Tor_AddGatherPrev(Form, cItem, cRoom);
  };
  h.Tor_DrawElevGatherHatch = [](const QString& cItem, short nCategory) {
    return Tor_DrawElevGatherHatch(cItem, nCategory);
  };
}

}  // namespace qdmx
