#pragma once

// Every geometric tolerance of the drawing document lives here, so that the
// geometry services, the document and its callers agree on what "the same
// point", "on the element" and "parallel" mean. Lengths are drawing
// millimetres, angles degrees.

namespace qdmx::cad::tol {

// Two points closer than this are one point, and a point this close to an
// element lies on it: touching, T-junctions, a foot at a segment's end, an
// intersection at an arc's end. Well below anything a user can draw or see,
// well above the rounding noise of coordinates read from CAD files.
inline constexpr double kCoincident = 1e-4;

// Two directions are parallel when the sine of the angle between them is at
// most this. Lines that are closer to parallel meet so far away that the
// meeting point is noise.
inline constexpr double kParallelSine = 1e-10;

// A direction this close to a full turn is taken as 0 degrees, and a turn
// this close to a reversal as -180, so that rounding noise never turns a
// reversal into the sharpest left turn.
inline constexpr double kAngleDeg = 1e-7;

// Points within this distance of an outline count as inside it
// (point-in-polygon and point-in-chain). Callers test corners and edge
// points with |dx| + |dy| < 0.1, so this matches their own idea of "on".
inline constexpr double kInsideBoundary = 0.1;

// Consecutive elements of a closed outline (area of a chain) must meet within
// this distance, last to first included. Outline builders drop pieces shorter
// than 1 mm, which leaves gaps of up to that size at the joints.
inline constexpr double kChainJoin = 1.0;

// Three points are collinear, so no arc or circle passes through them, when
// twice their triangle's area is at most this fraction of the square of the
// longest side (a scale-free form of a vanishing determinant).
inline constexpr double kCollinearRel = 1e-9;

// Shorter lines and smaller radii are degenerate: treated as a point.
inline constexpr double kMinLength = kCoincident;

}  // namespace qdmx::cad::tol
