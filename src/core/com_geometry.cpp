/*
 * Calculates on the values passed in and keeps no state between calls. Com_ArcToPoints relies on
 * Com_GetAngle and normalise to turn its limits into ellipse parameters, then steps from one to
 * the other. The two rectangle conversions work in opposite directions between corner pairs and
 * closed outlines. On bad arguments Com_ArcToPoints returns empty lists, while the other checked
 * functions write a trace line and leave their outputs untouched.
 */
#include "core/com_geometry.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/trace.h"

namespace qdmx {

namespace {

// The constants the stored figures were computed with; kept so that the
// results stay the same to the last digit.
constexpr double kPi9 = 3.141592654;
constexpr double kTwoPi9 = 6.283185308;
constexpr double kPiArc = 3.14159265358979;

// Adds one turn at most, and turns 0 into a full turn; an angle more than one turn below zero
// stays negative.
double normalise(double d) { return d < 1e-6 ? d + kTwoPi9 : d; }

}  // namespace

double Com_GetAngle(double dy, double dx) {
  const double pi = 4.0 * std::atan(1.0);
  if (dx == 0) return dy > 0 ? pi / 2 : 3 * pi / 2;
  // atan covers only the right half-plane, so the quadrant is restored afterwards: dy = 1, dx = -1
  // gives -π/4, plus π is 3π/4.
  double a = std::atan(dy / dx);
  if (dx < 0)
    a += pi;
  else if (dy < 0)
    a += 2 * pi;
  return a;
}

double Com_DegToRad(double dDeg) { return dDeg / 180.0 * kPi9; }

bool Com_GetArcDist(double dR, double dAng, double& dLength) {
  if (dR < 0.1) {
    Com_TraceError(QStringLiteral("Com_GetArcDist dR ArgFail"));
    return false;
  }
  if (std::fabs(dAng) < 0.1) {
    Com_TraceError(QStringLiteral("Com_GetArcDist dAng ArgFail"));
    return false;
  }
  // Radius 10 over 90 degrees gives 2 * 10 * π * 0.25, about 15.71.
  dLength = 2 * dR * kPiArc * (dAng / 360.0);
  return true;
}

bool Com_ArcToPoints(double cx, double cy, double rx, double ry, double dRot, double dStart,
                     double dEnd, int n, std::vector<double>& dX, std::vector<double>& dY) {
  dX.clear();
  dY.clear();
  if (n < 1 || rx < 1e-6 || ry < 1e-6) return false;

  // Angles at the centre become the ellipse's own parameter.
  const double ts = normalise(dStart - dRot);
  const double te = normalise(dEnd - dRot);
  // With rx = 2, ry = 1 and 45° at the centre the parameter is atan(2), about 63.4°; its point
  // (0.894, 0.894) lies on the 45° line.
  const double thS = normalise(Com_GetAngle(rx * std::sin(ts), ry * std::cos(ts)));
  const double thE = normalise(Com_GetAngle(rx * std::sin(te), ry * std::cos(te)));
  // Keeps the sweep positive across the zero direction: from 0 (held as 2π) to π/2 it is 2π + (π/2
  // - 2π) = π/2. Equal limits give a full turn.
  const double sweep = thS < thE ? thE - thS : kTwoPi9 + (thE - thS);
  const double step = sweep / n;

  const double cr = std::cos(dRot), sr = std::sin(dRot);
  const double cs = std::cos(step), ss = std::sin(step);
  auto put = [&](double c, double s) {
    dX.push_back(cx + rx * c * cr - ry * s * sr);
    dY.push_back(cy + rx * c * sr + ry * s * cr);
  };

  dX.reserve(n + 1);
  dY.reserve(n + 1);
  double c = std::cos(thS), s = std::sin(thS);
  put(c, s);
  for (int k = 1; k < n; ++k) {
    // Each point is the previous one turned by the step, without new sine or cosine calls. c2
    // holds the new cosine because the sine line still needs the old one.
    const double c2 = cs * c - ss * s;
    s = ss * c + cs * s;
    c = c2;
    put(c, s);
  }
  put(std::cos(thE), std::sin(thE));  // the arc ends exactly at its end angle
  return true;
}

bool Com_ConvRectPoint(std::vector<double>& dRectX, std::vector<double>& dRectY,
                       std::vector<double>& dPtX, std::vector<double>& dPtY) {
  if (dRectX.size() < 2 || dRectY.size() < 2 ||
      std::fabs(dRectX[0] - dRectX[1]) + std::fabs(dRectY[0] - dRectY[1]) < 0.1) {
    Com_TraceError(QStringLiteral("Com_ConvRectPoint dRectX,dRectY ArgFail"));
    return false;
  }
  if (dRectX[0] > dRectX[1]) std::swap(dRectX[0], dRectX[1]);
  if (dRectY[0] > dRectY[1]) std::swap(dRectY[0], dRectY[1]);
  // Five places are filled; the sixth lets the lists pass the size check of Com_ConvPointRect,
  // which wants more than five.
  dPtX.resize(6);
  dPtY.resize(6);
  const double x0 = dRectX[0], x1 = dRectX[1], y0 = dRectY[0], y1 = dRectY[1];
  const double xs[5] = {x0, x0, x1, x1, x0};
  const double ys[5] = {y1, y0, y0, y1, y1};
  for (int i = 0; i < 5; ++i) {
    dPtX[i] = xs[i];
    dPtY[i] = ys[i];
  }
  return true;
}

bool Com_ConvPointRect(const std::vector<double>& dPtX, const std::vector<double>& dPtY,
                       int nPtCnt, std::vector<double>& dRectX, std::vector<double>& dRectY,
                       int& nCount) {
  if (dPtX.size() <= 5) {
    Com_TraceError(QStringLiteral("Com_ConvPointRect dPtX ArgFail"));
    return false;
  }
  if (dPtY.size() <= 5) {
    Com_TraceError(QStringLiteral("Com_ConvPointRect dPtY ArgFail"));
    return false;
  }
  // A count of 0 passes and gives nCount 0 with one-place corner lists.
  if (nPtCnt % 5 != 0 || nPtCnt < 0 || static_cast<size_t>(nPtCnt) > dPtX.size() ||
      static_cast<size_t>(nPtCnt) > dPtY.size()) {
    Com_TraceError(QStringLiteral("Com_ConvPointRect nPtCnt ArgFail"));
    return false;
  }
  nCount = nPtCnt / 5;
  dRectX.assign(2 * nCount + 1, 0.0);
  dRectY.assign(2 * nCount + 1, 0.0);
  for (int i = 0; i < nCount; ++i) {
    const auto bx = dPtX.begin() + 5 * i, by = dPtY.begin() + 5 * i;
    // Taking the extremes of all five points makes the result independent of corner order and
    // direction.
    const auto [minX, maxX] = std::minmax_element(bx, bx + 5);
    const auto [minY, maxY] = std::minmax_element(by, by + 5);
    dRectX[2 * i] = *minX;
    dRectX[2 * i + 1] = *maxX;
    dRectY[2 * i] = *minY;
    dRectY[2 * i + 1] = *maxY;
  }
  return true;
}

}  // namespace qdmx
