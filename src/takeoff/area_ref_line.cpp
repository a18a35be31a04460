/*
 * Finds which stretches of a room outline a set of picked figures or a drawn polyline covers, and
 * draws those lines into the view. Both entry points first lay the outline elements end to end as
 * a table of running lengths S, then turn elements or points into positions on it, and draw last.
 * Picked figures that all belong to the outline become merged ranges straight from S, otherwise
 * each figure is projected by its end points. A polyline is placed by its two ends, and its middle
 * point decides which way round the outline it ran.
 */
#include "takeoff/area_ref_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/vb_number.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"
#include "core/com_geometry.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

constexpr int kLine = 2;
constexpr int kArc = 4;

// Angle of a direction brought into [a1, a1 + 360).
double intoSweep(double a, double a1) {
  // fmod, not a loop: far-off angles must not take forever.
  double d = std::fmod(a - a1, 360.0);
  if (d < 0) d += 360.0;
  // A tiny negative remainder plus 360 can round to exactly 360, which would fall outside the
  // half-open range.
  if (d >= 360.0) d = 0;
  return a1 + d;
}

// An end angle below the start has passed 0, so 350 to 10 gives 370 - 350 = 20. Equal angles give
// 0, not a full circle.
double arcSweep(double sa, double ea) {
  double e = ea;
  if (e < sa) e += 360.0;
  return e - sa;
}

// Foot of a point on an element and its distance; false when there is none.
bool footOn(cad::CadDocument& view, int32_t elm, double x, double y, double& fx, double& fy, double& dist) {
  if (view.GetOnPointElm(elm, x, y, fx, fy) < 0) return false;
  dist = view.Get2PDist(x, y, fx, fy);
  return true;
}

// 0-based index of the outline element nearest to (x, y); the first wins ties.
int nearestElement(cad::CadDocument& view, const std::vector<int32_t>& elms, int n, double x, double y) {
  // Stays -1 when no element gives a foot, so callers test the result before they index with it.
  int best = -1;
  double bestDist = std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i) {
    double fx, fy, d;
    if (!footOn(view, elms[i], x, y, fx, fy, d)) continue;
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

bool Area_DrawRefLine(cad::CadControl& view, const QString& cGroup, std::vector<int32_t>& nList, int& nCount,
                      std::vector<double>& dStart, std::vector<double>& dEnd, int& nRange,
                      std::vector<int32_t>& nNew) {
  cad::CadDocument* plan = ctx().CBView;
  // Without a plan view the target view also serves as the source.
  if (!plan) plan = &view;
  return Area_DrawRefLine(view, *plan, cGroup, nList, nCount, dStart, dEnd, nRange, nNew);
}

bool Area_DrawRefLine(cad::CadControl& view, cad::CadDocument& plan, const QString& cGroup,
                      std::vector<int32_t>& nList, int& nCount, std::vector<double>& dStart,
                      std::vector<double>& dEnd, int& nRange, std::vector<int32_t>& nNew) {
  if (nCount <= 0) {
    Com_TraceError(QStringLiteral("Area_DrawRefLine nSelElmCnt ArgFail"));
    return false;
  }
  // Element numbers below 1 name nothing; they are refused, never looked up.
  for (int i = 0; i < nCount && i < static_cast<int>(nList.size()); ++i) {
    if (nList[i] < 1) {
      Com_TraceError(QStringLiteral("Area_DrawRefLine nSelAry(nCnt) ArgFail"));
      return false;
    }
  }
  std::vector<int32_t> existing;
  for (int i = 0; i < nCount && i < static_cast<int>(nList.size()); ++i)
    if (plan.DrawElement(nList[i])) existing.push_back(nList[i]);
  if (existing.empty()) {
    Com_TraceError(QStringLiteral("Area_DrawRefLine nSelAry ArgFail"));
    return false;
  }
  // The caller's list and count shrink to the figures found, so that nNew matches nList index by
  // index.
  nList = existing;
  nCount = static_cast<int>(existing.size());

  std::vector<int32_t> outline;
  short nOut = 0;
  Area_GetLineElm(plan, cGroup, outline, nOut);
  // S[k] is where element k starts and S[k + 1] where it ends: lengths 4000 and 3000 give 0, 4000,
  // 7000.
  std::vector<double> S(nOut + 1, 0.0);
  for (int k = 0; k < nOut; ++k) {
    const cad::Element e = plan.DrawElement(outline[k]);
    const double len = (e && e.Type() == kArc) ? Area_GetArcLength(plan, outline[k])
                                               : Area_GetLineLength(plan, outline[k]);
    S[k + 1] = S[k] + len;
  }
  std::vector<int> pos(nCount, 0);
  bool allOutline = nOut > 0;
  for (int i = 0; i < nCount; ++i) {
    const auto it = std::find(outline.begin(), outline.begin() + nOut, nList[i]);
    // Positions count from 1 so that 0 can mean "not on the outline". One such figure sends the
    // whole list to the projection branch.
    pos[i] = it == outline.begin() + nOut ? 0 : static_cast<int>(it - outline.begin()) + 1;
    if (pos[i] == 0) allOutline = false;
  }

  dStart.clear();
  dEnd.clear();
  if (allOutline) {
    std::vector<int> p = pos;
    std::sort(p.begin(), p.end());
    int last = 0;
    for (int q : p) {
      // Sorted neighbours extend one range and a gap opens the next: positions 1, 2, 4 give S[0]
      // to S[2] and S[3] to S[4]. A repeated position only sets the same end again. Nothing is
      // joined across the outline's start.
      if (dStart.empty() || q > last + 1) {
        dStart.push_back(S[q - 1]);
        dEnd.push_back(S[q]);
      } else {
        dEnd.back() = S[q];
      }
      last = q;
    }
  } else {
    for (int i = 0; i < nCount; ++i) {
      const cad::Element e = plan.DrawElement(nList[i]);
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (e.Type() == kLine) {
        e.GetLineData(x1, y1, x2, y2);
      } else if (e.Type() == kArc) {
        double cx, cy, r, sa, ea;
        e.GetArcData(cx, cy, r, sa, ea);
        x1 = cx + r * std::cos(Com_DegToRad(sa));
        y1 = cy + r * std::sin(Com_DegToRad(sa));
        x2 = cx + r * std::cos(Com_DegToRad(ea));
        y2 = cy + r * std::sin(Com_DegToRad(ea));
      } else {
        continue;
      }
      double fx, fy, d1 = 0, d2 = 0;
      short seg = 0;
      Area_GetRoomPlanPoint(plan, cGroup, x1, y1, fx, fy, seg, d1);
      Area_GetRoomPlanPoint(plan, cGroup, x2, y2, fx, fy, seg, d2);
      // A figure may run against the outline's direction, so its two positions are sorted to keep
      // start <= end. Ranges are not merged in this branch.
      dStart.push_back(std::min(d1, d2));
      dEnd.push_back(std::max(d1, d2));
    }
  }
  nRange = static_cast<int>(dStart.size());

  nNew.assign(nCount, 0);
  for (int i = 0; i < nCount; ++i) {
    const cad::Element e = plan.DrawElement(nList[i]);
    if (!e) {
      Com_TraceError(QStringLiteral("Area_DrawRefLine elmGroup Is Nothing"));
      return false;
    }
    int32_t copy = 0;
    if (e.Type() == kLine) {
      double x1, y1, x2, y2;
      e.GetLineData(x1, y1, x2, y2);
      copy = view.AddLine(x1, y1, x2, y2);
    } else if (e.Type() == kArc) {
      double cx, cy, r, sa, ea;
      e.GetArcData(cx, cy, r, sa, ea);
      copy = view.AddArc2(cx, cy, r, sa, ea);
    } else {
      // The entry stays 0, which keeps the indices of nNew in step with nList.
      continue;
    }
    // The geometry alone would lose the corrected length, so it is carried over separately.
    if (copy > 0) view.SetElmUserAreaDouble(copy, 2, e.GetUserAreaDouble(2));
    nNew[i] = copy;
  }
  return true;
}

bool Area_DrawLine(cad::CadControl& view, const QString& cGroup, const std::vector<double>& X,
                   const std::vector<double>& Y, int n, std::vector<double>& dStart, std::vector<double>& dEnd,
                   int& nRange, std::vector<int32_t>& nLines) {
  std::vector<int32_t> outline;
  short nOut = 0;
  Area_GetLineElm(view, cGroup, outline, nOut);
  std::vector<double> S(nOut + 1, 0.0);
  for (int k = 0; k < nOut; ++k) {
    const cad::Element e = view.DrawElement(outline[k]);
    double len = 0;
    if (e && e.Type() == kLine) {
      double x1, y1, x2, y2;
      e.GetLineData(x1, y1, x2, y2);
      // Lengths are measured by the same calls that give u further down, so S and the positions in
      // t share one scale.
      len = view.Get2PDist(x1, y1, x2, y2);
    } else if (e && e.Type() == kArc) {
      double cx, cy, r, sa, ea;
      e.GetArcData(cx, cy, r, sa, ea);
      if (!Com_GetArcDist(r, arcSweep(sa, ea), len)) {
        Com_TraceError(QStringLiteral("Area_DrawLine Com_GetArcDist FuncFail"));
        return false;
      }
    } else {
      Com_TraceError(QStringLiteral("Area_DrawLine Area_GetLineElm nRoomElm TypeFail"));
      return false;
    }
    S[k + 1] = S[k] + len;
  }
  // Must come before the arrays are read: X[1] and X[n - 2] need two points, and the modulo by
  // nOut needs an element.
  if (n < 2 || nOut < 1) {
    Com_TraceError(QStringLiteral("Area_DrawLine nPointCnt ArgFail"));
    return false;
  }

  // Where the polyline starts and ends along the outline.
  double t[2] = {0, 0};
  int el[2] = {0, 0};
  double px[2] = {X[0], X[n - 1]}, py[2] = {Y[0], Y[n - 1]};
  // The midpoints of the first and last segments choose the element, because an end point on a
  // corner is equally near to two elements.
  const double mx[2] = {(X[0] + X[1]) / 2, (X[n - 2] + X[n - 1]) / 2};
  const double my[2] = {(Y[0] + Y[1]) / 2, (Y[n - 2] + Y[n - 1]) / 2};
  for (int i = 0; i < 2; ++i) {
    const int e = nearestElement(view, outline, nOut, mx[i], my[i]);
    if (e < 0) {
      Com_TraceError(QStringLiteral("Area_drawline elmRoom TypeFail"));
      return false;
    }
    el[i] = e;
    const cad::Element elm = view.DrawElement(outline[e]);
    double fx = px[i], fy = py[i], d;
    footOn(view, outline[e], px[i], py[i], fx, fy, d);
    double u = 0;
    if (elm.Type() == kLine) {
      double x1, y1, x2, y2;
      elm.GetLineData(x1, y1, x2, y2);
      u = view.Get2PDist(x1, y1, fx, fy);
    } else if (elm.Type() == kArc) {
      double cx, cy, r, sa, ea;
      elm.GetArcData(cx, cy, r, sa, ea);
      // Angle travelled from the arc's start: with sa = 350 and a foot at 10, intoSweep gives 370
      // and a is 20.
      const double a = intoSweep(view.GetVectAngle(fx - cx, fy - cy), sa) - sa;
      if (!Com_GetArcDist(r, a, u)) u = 0;
    } else {
      Com_TraceError(QStringLiteral("Area_drawline elmRoom TypeFail"));
      return false;
    }
    t[i] = S[e] + u;
  }

  dStart.clear();
  dEnd.clear();
  // Ends that meet mean the polyline went all the way round, so the whole outline is the range.
  if (std::abs(t[0] - t[1]) < 1) {
    dStart.push_back(0);
    dEnd.push_back(S[nOut]);
  } else {
    const int lo = t[0] <= t[1] ? 0 : 1;
    const int hi = 1 - lo;
    const double tMin = t[lo], tMax = t[hi];
    const int s = el[lo], f = el[hi];
    // Forward runs from tMin up to tMax; backward passes the outline's start instead. A single
    // segment has no middle point and counts as forward.
    bool backward = false;
    if (n > 2) {
      // Gives an inner point for n > 2: n = 3 gives 1, n = 4 gives 2 (1.5 rounds to even), n = 6
      // also gives 2.
      const int k = static_cast<int>(roundHalfEven((n - 1) / 2.0));
      const double pmx = X[k], pmy = Y[k];
      const int b = nearestElement(view, outline, nOut, pmx, pmy);
      if (b == s || b == f) {
        // The corner at the end of s (or the start of f) and the polyline's
        // own point on that element.
        const int other = b == s ? (s + 1) % nOut : (f - 1 + nOut) % nOut;
        const double ox = b == s ? px[lo] : px[hi], oy = b == s ? py[lo] : py[hi];
        int n1 = 0, n2 = 0;
        std::vector<double> X1, Y1, X2, Y2;
        view.GetIntersectPoint(outline[b], outline[other], n1, 3, X1, Y1, n2, 3, X2, Y2);
        if (n1 < 1) {
          Com_TraceError(QStringLiteral("Area_DrawLine GetIntersectPoint nTCnt ZeroReturn"));
          return false;
        }
        const double kx = X1[0], ky = Y1[0];
        const cad::Element be = view.DrawElement(outline[b]);
        if (be.Type() == kLine) {
          // A negative dot product puts the middle point and the corner on opposite sides of the
          // polyline's own point. With the own point at 1000, the corner at 4000 and the middle at
          // 500, 3000 * -500 is negative, so backward.
          backward = (kx - ox) * (pmx - ox) + (ky - oy) * (pmy - oy) < 0;
        } else if (be.Type() == kArc) {
          double cx, cy, r, sa, ea;
          be.GetArcData(cx, cy, r, sa, ea);
          const double a2 = ea < sa ? ea + 360 : ea;
          // Brings angles onto the arc's own scale so they compare in order: for an arc from 350
          // to 20, a2 is 380 and an angle of 10 becomes 370, after 355.
          auto bring = [&](double a) {
            if (a > a2) a -= 360;
            if (a < sa) a += 360;
            return a;
          };
          const double aP = bring(view.GetVectAngle(ox - cx, oy - cy));
          const double aK = bring(view.GetVectAngle(kx - cx, ky - cy));
          const double aM = bring(view.GetVectAngle(pmx - cx, pmy - cy));
          backward = (aK > aP) != (aM > aP);
        } else {
          Com_TraceError(QStringLiteral("Area_DrawLine elmGroup TypeFail"));
          return false;
        }
      } else {
        // Smallest distance from the middle point to the elements met going from one index to the
        // other, wrapping at the end. Both indices must lie below nOut or the walk never stops.
        auto pathDist = [&](int from, int to) {
          double best = std::numeric_limits<double>::max();
          for (int i = from;; i = (i + 1) % nOut) {
            double fx, fy, d;
            if (footOn(view, outline[i], pmx, pmy, fx, fy, d)) best = std::min(best, d);
            if (i == to) break;
          }
          return best;
        };
        const double fwd = pathDist(s, f);
        const double bwd = pathDist(f, (s - 1 + nOut) % nOut);
        backward = fwd > bwd;
      }
    }
    // On an outline of 14000 with ends at 2000 and 11000, backward gives 0 to 2000 and 11000 to
    // 14000.
    if (backward) {
      dStart.push_back(0);
      dEnd.push_back(tMin);
      dStart.push_back(tMax);
      dEnd.push_back(S[nOut]);
    } else {
      dStart.push_back(tMin);
      dEnd.push_back(tMax);
    }
  }
  nRange = static_cast<int>(dStart.size());

  // Drawing comes last, so a failure while the ranges are worked out leaves no lines in the view.
  nLines.clear();
  for (int k = 0; k + 1 < n; ++k) {
    const int32_t e = view.AddLine(X[k], Y[k], X[k + 1], Y[k + 1]);
    if (e == 0) {
      Com_TraceError(QStringLiteral("Area_DrawLine AddLine ReturnZero"));
      return false;
    }
    nLines.push_back(e);
  }
  return true;
}

}  // namespace qdmx
