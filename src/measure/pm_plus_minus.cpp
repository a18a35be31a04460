/*
 * Cuts a figure's outline along a partial figure and draws one of the two possible results in its
 * place. PM_ApplyPlusMinus drives the work: PM_SplitRoomOutline reads the element list into
 * ordered segments, has the shared split build two candidates and tests each by drawing it for a
 * moment; the areas then decide which one is drawn for good. The old elements are deleted only
 * after the new ones have all been accepted.
 */
#include "measure/pm_plus_minus.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "measure/measure_shared.h"
#include "measure/rpm_outline.h"
#include "platform/trace.h"

namespace qdmx::measure {

namespace {

constexpr short kTypeLine = 2;
constexpr short kTypeArc = 4;

// Limits the count to entries that can be indexed: count 5 with 3 entries gives 3, count -1 gives
// 0.
int listed(int elmCount, const std::vector<int32_t>& elmList) {
  return std::max(0, std::min<int>(elmCount, static_cast<int>(elmList.size())));
}

int32_t addSegment(cad::CadControl& view, const PmSegment& s) {
  return s.kind == kTypeArc ? view.AddArc2(s.g[0], s.g[1], s.g[2], s.g[3], s.g[4])
                            : view.AddLine(s.g[0], s.g[1], s.g[2], s.g[3]);
}

// The candidate drawn for a moment: does it close into an area?
bool closes(cad::CadControl& view, const std::vector<PmSegment>& cand) {
  std::vector<int32_t> temp;
  bool ok = true;
  for (const PmSegment& s : cand) {
    const int32_t e = addSegment(view, s);
    // A refused element ends the trial, but the ones drawn before it are still deleted below.
    if (e <= 0) {
      ok = false;
      break;
    }
    view.DispElement(e, 26, -1, 2);
    temp.push_back(e);
  }
  double area = 0, perimeter = 0;
  if (ok) {
    view.ReDraw();
    // A perimeter of 0 counts as not closed even when the call itself succeeds.
    ok = view.GetAreaSizeElm(static_cast<int>(temp.size()), temp, area, perimeter) && perimeter != 0;
  }
  if (!temp.empty()) view.Delete(static_cast<int>(temp.size()), temp);
  return ok;
}

}  // namespace

// The arc angles are in degrees: centre (10, 0), radius 5, angles 0 and 90 give the start (15, 0)
// and the end (10, 5).
bool PM_GetSegEndPoints(short kind, const double data[5], double& sx, double& sy, double& ex, double& ey) {
  if (kind == kTypeLine) return qdmx::PM_GetSegEndPoints(kind, data, sx, sy, ex, ey);
  if (kind != kTypeArc) return false;
  sx = data[0] + data[2] * std::cos(data[3] * kMeasurePi / 180.0);
  sy = data[1] + data[2] * std::sin(data[3] * kMeasurePi / 180.0);
  ex = data[0] + data[2] * std::cos(data[4] * kMeasurePi / 180.0);
  ey = data[1] + data[2] * std::sin(data[4] * kMeasurePi / 180.0);
  return true;
}

bool PM_GetRoomSegments(cad::CadControl& view, int elmCount, const std::vector<int32_t>& elmList, int& segCount,
                        std::vector<PmSegment>& segs) {
  segs.clear();
  const int n = listed(elmCount, elmList);
  for (int j = 0; j < n; ++j) {
    const cad::Element e = view.DrawElement(elmList[j]);
    if (!e) continue;
    int p = e.GetUserAreaInt(kOutlinePositionOffset);
    // Skipped elements still use up their place: a line, a text and a line, all with position 0,
    // give the orders 1 and 3.
    if (p == 0) p = j + 1;
    if (p <= 0) continue;
    PmSegment s;
    s.order = p;
    if (e.Type() == kTypeLine) {
      s.kind = kTypeLine;
      e.GetLineData(s.g[0], s.g[1], s.g[2], s.g[3]);
    } else if (e.Type() == kTypeArc) {
      s.kind = kTypeArc;
      e.GetArcData(s.g[0], s.g[1], s.g[2], s.g[3], s.g[4]);
    } else {
      continue;
    }
    segs.push_back(s);
  }
  // Stable, so segments with equal positions keep their list order.
  std::stable_sort(segs.begin(), segs.end(), [](const PmSegment& a, const PmSegment& b) { return a.order < b.order; });
  for (PmSegment& s : segs) PM_GetSegEndPoints(s.kind, s.g, s.sx, s.sy, s.ex, s.ey);
  qdmx::PM_OrientSegments(segs);
  segCount = static_cast<int>(segs.size());
  return true;
}

bool PM_PointsToArc(cad::CadControl& view, int elmCount, std::vector<int32_t>& elmList, double data[5]) {
  const int n = listed(elmCount, elmList);
  if (n == 0) return false;
  view.PushAttr();
  // Only the first element is asked; its group stands for the whole figure.
  QString group = view.GetGroup(elmList[0]);
  if (group.isEmpty()) {
    group = QStringLiteral("TMPGROUP");
    for (int i = 0; i < n; ++i) {
      const int32_t no = view.SetGroup(elmList[i], group);
      if (no > 0) elmList[i] = no;
    }
  }
  const bool found = qdmx::PM_ArcUnderPoints(view, group, data);
  view.PopAttr();
  return found;
}

bool PM_SplitRoomOutline(cad::CadControl& view, int elmCount, std::vector<int32_t>& elmList, int pointCount,
                         const std::vector<double>& X, const std::vector<double>& Y, int& countA,
                         std::vector<PmSegment>& segsA, int& countB, std::vector<PmSegment>& segsB) {
  countA = countB = 0;
  std::vector<PmSegment> S;
  int n = 0;
  PM_GetRoomSegments(view, elmCount, elmList, n, S);
  // The callback works on the caller's elmList, so numbers changed by grouping are already in the
  // list when PM_ApplyPlusMinus deletes the old elements.
  const bool split = qdmx::PM_SplitSegments(
      view, std::move(S), pointCount, X, Y,
      [&](double p[5]) { return PM_PointsToArc(view, elmCount, elmList, p); }, segsA, segsB);
  if (!split) return false;
  // A one-sided walk (a point sequence jumps between its two ends) leaves
  // a candidate that does not close: the other one stands for it.
  const bool aCloses = closes(view, segsA);
  // A is settled before B is tested. If only B closes, both become B; if only A closes, both
  // become A; the areas then tie and either mode gets the same outline.
  if (!aCloses) segsA = segsB;
  const bool bCloses = closes(view, segsB);
  if (!bCloses) segsB = segsA;
  if (!aCloses && !bCloses) {
    segsA.clear();
    segsB.clear();
    Com_TraceError(QStringLiteral("PM_SplitRoomOutline closes NotFound"));
    return false;
  }
  countA = static_cast<int>(segsA.size());
  countB = static_cast<int>(segsB.size());
  return true;
}

bool PM_ApplyPlusMinus(cad::CadControl& view, short mode, int elmCount, std::vector<int32_t>& elmList,
                       int pointCount, const std::vector<double>& X, const std::vector<double>& Y,
                       std::vector<int32_t>& newElm, int& newCount) {
  int nA = 0, nB = 0;
  std::vector<PmSegment> A, B;
  if (!PM_SplitRoomOutline(view, elmCount, elmList, pointCount, X, Y, nA, A, nB, B)) {
    Com_TraceError(QStringLiteral("PM_ApplyPlusMinus PM_SplitRoomOutline FuncFail"));
    return false;
  }
  const double areaA = qdmx::PM_GetOutlineArea(view, nA, A);
  const double areaB = qdmx::PM_GetOutlineArea(view, nB, B);
  // Multiplying by mode turns the comparison round. With areas A 12 and B 8, mode 1 tests 8 > 12
  // and keeps A, mode -1 tests -8 > -12 and keeps B.
  const std::vector<PmSegment>& kept = areaB * mode > areaA * mode ? B : A;

  // The new outline first: a refused element leaves the old one whole.
  view.PushAttr();
  const int n = listed(elmCount, elmList);
  // Has to come before the old elements are deleted, as the first of them supplies the attributes.
  if (n > 0) view.SetElmAttr(elmList[0]);
  std::vector<int32_t> added;
  for (const PmSegment& s : kept) {
    const int32_t e = addSegment(view, s);
    if (e <= 0) {
      Com_TraceError(QStringLiteral("PM_ApplyPlusMinus AddLine MethodFail"));
      if (!added.empty()) view.Delete(static_cast<int>(added.size()), added);
      view.PopAttr();
      return false;
    }
    // The size is read before the push, so the first element gets position 1.
    view.SetElmUserAreaInt(e, kOutlinePositionOffset, static_cast<int16_t>(added.size() + 1));
    added.push_back(e);
  }
  // Entries beyond the count stay in the drawing. elmList still holds the deleted numbers
  // afterwards; the caller goes on with newElm.
  if (n > 0) view.Delete(n, std::vector<int32_t>(elmList.begin(), elmList.begin() + n));
  newElm = added;
  newCount = static_cast<int>(newElm.size());
  view.PopAttr();
  return true;
}

}  // namespace qdmx::measure
