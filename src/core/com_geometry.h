#pragma once
// Small numeric helpers shared by the outline, take-off, fitting and depth
// code: vector angles, arcs, rectangle conversions.
#include <vector>

namespace qdmx {

// Direction of the vector (dx, dy) in radians, 0 <= angle < 2π, counter-clockwise
// from the x axis. dx = 0 gives π/2 for dy > 0 and 3π/2 otherwise.
double Com_GetAngle(double dy, double dx);

// Degrees to radians with π taken as 3.141592654.
double Com_DegToRad(double dDeg);

// Length of an arc of radius dR over dAng degrees (negative for a negative
// angle). False when dR < 0.1 or |dAng| < 0.1; dLength is then unchanged.
bool Com_GetArcDist(double dR, double dAng, double& dLength);

// The n + 1 points of an elliptic arc (radii rx along, ry across its axis,
// the axis turned by dRot), from dStart to dEnd counter-clockwise; angles in
// radians. A circle has rx = ry and dRot 0. The lists are cleared first;
// n < 1 or a radius below 1e-6 gives False with empty lists.
bool Com_ArcToPoints(double cx, double cy, double rx, double ry, double dRot, double dStart,
                     double dEnd, int n, std::vector<double>& dX, std::vector<double>& dY);

// Corner pair (dRectX[0..1], dRectY[0..1]) to the closed five-point outline
// (x0, y1), (x0, y0), (x1, y0), (x1, y1), (x0, y1). The corners are ordered in
// place; the point lists get six places, keeping what they held beyond the
// outline. False when the corners lie within 0.1 of each other (|dx| + |dy|)
// or a corner list has fewer than two entries.
bool Com_ConvRectPoint(std::vector<double>& dRectX, std::vector<double>& dRectY,
                       std::vector<double>& dPtX, std::vector<double>& dPtY);

// Consecutive closed five-point rectangles to corner pairs: nCount = nPtCnt / 5,
// dRectX[2i] / dRectX[2i + 1] the least / greatest x of rectangle i (likewise y);
// the corner lists get 2 * nCount + 1 places. False when a point list holds
// five points or fewer, nPtCnt is not a multiple of 5, or nPtCnt is negative
// or exceeds the points the lists hold.
bool Com_ConvPointRect(const std::vector<double>& dPtX, const std::vector<double>& dPtY,
                       int nPtCnt, std::vector<double>& dRectX, std::vector<double>& dRectY,
                       int& nCount);

}  // namespace qdmx
