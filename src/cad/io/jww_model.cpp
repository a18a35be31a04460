/*
 * Supplies default pen colours and the checked lookups that the reader and other users of a
 * drawing rely on. Numbers outside a table fall back to a usable value rather than reading past
 * it.
 */
#include "cad/io/jww_model.h"

#include <cmath>

namespace qdmx::cad::jww {

namespace {
// Red sits in the lowest byte: rgb(0, 192, 192) gives 0x00C0C000.
constexpr std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}
}  // namespace

const std::array<std::uint32_t, 10>& defaultPenColors() {
  // Jw_cad's screen colours on its white background (COLORREF).
  static const std::array<std::uint32_t, 10> k = {
      rgb(255, 255, 255), rgb(0, 192, 192), rgb(0, 0, 0),     rgb(0, 160, 0),   rgb(192, 160, 0),
      rgb(255, 0, 255),   rgb(0, 0, 255),   rgb(0, 128, 128), rgb(255, 0, 0),   rgb(128, 128, 128)};
  return k;
}

Drawing::Drawing() {
  const auto& pens = defaultPenColors();
  for (size_t i = 0; i < pens.size(); ++i) penColor[i] = pens[i];
  // State 3 matches writeGroup and writeLayer, which both start at 0.
  groups[0].state = 3;
  for (auto& g : groups) g.layers[0].state = 3;
}

std::uint32_t Drawing::penRgb(int pen) const {
  if (pen >= 1 && pen <= 9) return penColor[static_cast<size_t>(pen)];
  if (pen >= kSxfColorBase && pen < kPenTableSize) return penColor[static_cast<size_t>(pen)];
  // Pen 0, pens 10..99 and numbers outside the table get this drawing's own pen 2 entry.
  return penColor[2];
}

bool isFiniteEntity(const Entity& e) {
  auto ok = [](double v) { return std::isfinite(v) && std::abs(v) < 1e15; };
  for (const auto& p : e.p)
    if (!ok(p.x) || !ok(p.y)) return false;
  if (!ok(e.radius) || !ok(e.startAngle) || !ok(e.arcAngle) || !ok(e.tilt) || !ok(e.flatness) || !ok(e.solidKind) ||
      !ok(e.sizeX) || !ok(e.sizeY) || !ok(e.spacing) || !ok(e.angleDeg) || !ok(e.scaleX) || !ok(e.scaleY) ||
      !ok(e.rotation) || !ok(e.symbolAngle) || !ok(e.symbolScale))
    return false;
  for (const auto& part : e.parts)
    if (!isFiniteEntity(part)) return false;
  return true;
}

double Drawing::scaleOf(int group) const {
  // The mask keeps the index within 0..15. Zero, negative, NaN and huge scales become 1.
  const double s = groups[static_cast<size_t>(group & 15)].scale;
  return (s > 0 && s < 1e9) ? s : 1.0;
}

}  // namespace qdmx::cad::jww
