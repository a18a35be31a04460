#pragma once
// The turn and mirror of a room dragged into place (room paste and move).
// F10 turns by 15°; F9 steps through mirrored and turned by 180°, turned by
// 180°, mirrored, and back to as it was; a typed angle replaces the turn
// gathered so far. The drag angle is kept within (-0.001, 359.999].
#include <cmath>

namespace qdmx {

struct RoomDragAngle {
  double dAngle = 0;      // what the drag and the placing use
  double dBaseAngle = 0;  // the mirror cycle's share: 0 or 180
  double dRotate = 0;     // F10 steps or the typed angle
  bool bMirror = false;
  int nMirrorStep = 0;    // 0 .. 3

  void start() { *this = RoomDragAngle{}; }
  void turn() {
    dRotate += 15;
    dAngle = bounded(dBaseAngle + dRotate);
  }
  void mirrorStep() {
    nMirrorStep = nMirrorStep >= 3 ? 0 : nMirrorStep + 1;
    switch (nMirrorStep) {
      case 1:
        bMirror = true;
        dBaseAngle += 180;
        dAngle = bounded(dBaseAngle + dRotate);
        break;
      case 3:
        bMirror = true;
        dBaseAngle -= 180;
        dAngle = bounded(dBaseAngle + dRotate);
        break;
      default:
        bMirror = false;
        break;
    }
  }
  void typed(double v) {
    dRotate = v;
    dAngle = bounded(dBaseAngle + v);
  }
  // The drag modes of paste and move: 1 F10, 2 F9, 3 a typed angle v.
  // False for any other mode (the angle untouched).
  bool step(int nMode, double v) {
    switch (nMode) {
      case 1: turn(); return true;
      case 2: mirrorStep(); return true;
      case 3: typed(v); return true;
      default: return false;
    }
  }

  // Whole turns taken off however many F10 presses or however large a
  // typed angle (one subtraction would leave 735° at 375°).
  static double bounded(double a) {
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, 360.0);
    if (a > 359.999) a -= 360;
    if (a < -0.001) a += 360;
    return a;
  }
};

}  // namespace qdmx
