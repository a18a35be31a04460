/*
 * Resolves the numeric codes that figures carry into colours, millimetre widths and line kinds,
 * and picks the reader for a file's bytes. Codes start at 1: the low ones index the fixed tables
 * here, the higher ones the user lists of the Drawing, and an unknown code falls back to a default
 * instead of failing. A read enters by path or by bytes, is told apart as SFC or P21 by content,
 * and the chosen reader fills the Drawing. The fixed tables are static and read-only, so all
 * drawings share them.
 */
#include "cad/io/sxf_model.h"

#include "cad/io/io_common.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <variant>

namespace qdmx::cad::sxf {

// The position is the code: entry i answers code i + 1, so orange at index 10 is code 11. The P21
// reader matches names and RGB values against this table, so moving an entry changes what a code
// means.
const std::array<NamedColour, kPredefinedColours>& predefinedColours() {
  static const std::array<NamedColour, kPredefinedColours> table = {{
      {"black", 0x000000},     {"red", 0xFF0000},        {"green", 0x00FF00},     {"blue", 0x0000FF},
      {"yellow", 0xFFFF00},    {"magenta", 0xFF00FF},    {"cyan", 0x00FFFF},      {"white", 0xFFFFFF},
      {"deeppink", 0xC00080},  {"brown", 0xC08040},      {"orange", 0xFF8000},    {"lightgreen", 0x80C080},
      {"lightblue", 0x0080FF}, {"lavender", 0x8040FF},   {"lightgray", 0xC0C0C0}, {"darkgray", 0x808080},
  }};
  return table;
}

const char* predefinedLineTypeName(int code) {
  static const char* const names[kPredefinedLineTypes] = {
      "continuous",          "dashed",
      "dashed spaced",       "long dashed dotted",
      "long dashed double-dotted", "long dashed triplicate-dotted",
      "dotted",              "chain",
      "chain double dash",   "dashed dotted",
      "double-dashed dotted", "dashed double-dotted",
      "double-dashed double-dotted", "dashed triplicate-dotted",
      "double-dashed triplicate-dotted",
  };
  if (code < 1 || code > kPredefinedLineTypes) return nullptr;
  return names[code - 1];
}

double predefinedWidth(int code) {
  static const double widths[kPredefinedWidths] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
  if (code < 1 || code > kPredefinedWidths) return 0;
  return widths[code - 1];
}

std::uint32_t Drawing::rgbOf(int code) const {
  if (code >= 1 && code <= kPredefinedColours) return predefinedColours()[code - 1].rgb;
  // User code 17 gives u = 0 and 18 gives u = 1; zero and negative codes give a negative u and end
  // at black.
  const int u = code - kPredefinedColours - 1;
  if (u >= 0 && u < static_cast<int>(userColours.size())) return userColours[u];
  return 0x000000;
}

double Drawing::widthMm(int code) const {
  if (code >= 1 && code <= kPredefinedWidths) return predefinedWidth(code);
  const int u = code - kPredefinedWidths - 1;
  if (u >= 0 && u < static_cast<int>(userWidths.size())) return userWidths[u];
  return 0.13;
}

int Drawing::lineKindOf(int code) const {
  // The predefined types by their look: dashes only, one dot, two or more dots.
  static const int kinds[kPredefinedLineTypes] = {
      io::kLineSolid,      io::kLineDashed,     io::kLineDashed,     io::kLineDashDot,    io::kLineDashDotDot,
      io::kLineDashDotDot, io::kLineDotted,     io::kLineDashDot,    io::kLineDashDotDot, io::kLineDashDot,
      io::kLineDashDot,    io::kLineDashDotDot, io::kLineDashDotDot, io::kLineDashDotDot, io::kLineDashDotDot,
  };
  if (code >= 1 && code <= kPredefinedLineTypes) return kinds[code - 1];
  // Code 16 belongs to neither range: it gives u = -1 and is drawn solid.
  const int u = code - kFirstUserLineType;
  if (u < 0 || u >= static_cast<int>(userLineTypes.size())) return io::kLineSolid;
  const UserLineType& t = userLineTypes[u];
  // SXF pitches alternate dash and gap, all positive; very short dashes are dots.
  std::vector<double> pattern;
  for (size_t i = 0; i < t.pitch.size(); ++i) {
    const double v = std::fabs(t.pitch[i]);
    // Odd positions are gaps and turn negative: a pitch of 6, 1.5, 0.2, 1.5 becomes 6, -1.5, 0,
    // -1.5, where the 0 is the dot.
    pattern.push_back(i % 2 ? -v : (v <= 0.3 ? 0.0 : v));
  }
  return io::lineKindFor(t.name, pattern);
}

std::size_t pointCount(const Geometry& g) {
  return std::visit(
      [](const auto& v) -> std::size_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PolyGeom> || std::is_same_v<T, SplineGeom> || std::is_same_v<T, BezierGeom>) {
          // An empty point list still counts as 1, so a figure without vertices also uses up some
          // of the kMaxPoints budget.
          return std::max<std::size_t>(1, v.pts.size());
        } else if constexpr (std::is_same_v<T, HatchGeom> || std::is_same_v<T, PaintGeom>) {
          // One for the figure itself, then its edges: loops of 4 and 3 edges give 8.
          std::size_t n = 1;
          for (const Loop& l : v.loops) n += l.size();
          return n;
        } else {
          return 1;
        }
      },
      g);
}

QString Drawing::skippedText() const {
  QStringList parts;
  for (const auto& [what, n] : skippedKinds) parts << QStringLiteral("%1 %2").arg(what).arg(n);
  return parts.join(QStringLiteral(", "));
}

bool readSxf(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  // Feature comments make an SFC file; a P21 file has none.
  if (bytes.find("/*SXF") != std::string_view::npos) return readSfc(bytes, out, error, progress);
  return readP21(bytes, out, error, progress);
}

bool readSxfFile(const QString& path, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  return io::withFileBytes(path, error, [&](std::string_view bytes) { return readSxf(bytes, out, error, progress); });
}

}  // namespace qdmx::cad::sxf
