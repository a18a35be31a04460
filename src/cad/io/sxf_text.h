#pragma once
// Text widths of SXF: a text feature gives the width of its whole box, the
// drawing keeps the width of one full-width character. Half-width characters
// count as half a character.
#include <QString>

namespace qdmx::cad::sxf {

inline double textUnits(const QString& s) {
  double units = 0;
  for (QChar c : s) {
    if (c.isLowSurrogate()) continue;
    const char16_t u = c.unicode();
    units += (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 0.5 : 1.0;
  }
  return units;
}

}  // namespace qdmx::cad::sxf
