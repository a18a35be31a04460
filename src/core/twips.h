#pragma once
// Window sizes are laid down in twips; the screen has 15 twips per pixel.
#include <QFont>
#include <QStringList>

#include <cmath>

namespace qdmx {

constexpr int kTwipsPerPixel = 15;

inline int twipsToPx(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double pxToTwips(int px) { return static_cast<double>(px) * kTwipsPerPixel; }

// The program's Japanese UI font ("ＭＳ Ｐゴシック" where it exists, else a
// CJK sans of the system) at a point size.
inline QFont programFont(double pointSize, bool bold = false) {
  QFont f;
  f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                 QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                 QStringLiteral("sans-serif")});
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

}  // namespace qdmx
