#pragma once
// The drawing of an SXF file (SFC feature comments or P21), as both readers
// deliver it and the writer takes it: the tables (layers, colours, line
// types, widths, fonts), the sheet, and the figures with sub-figures
// exploded, in real-size millimetres.
#include "cad/document/element.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace qdmx::cad::sxf {

// Sub-figures placed inside sub-figures: deeper nesting is refused, and so is
// an explosion that would give more than kMaxFigures figures.
inline constexpr int kMaxSubfigureDepth = 16;
inline constexpr std::size_t kMaxFigures = 5'000'000;
// ... and so is one that would hold more than kMaxPoints vertices and edges.
inline constexpr std::size_t kMaxPoints = 20'000'000;
// The vertices and boundary edges a geometry holds (1 for the simple ones).
std::size_t pointCount(const Geometry& g);

// Code ranges of the tables. Codes start at 1.
inline constexpr int kPredefinedColours = 16;   // 1..16, then user colours 17..256
inline constexpr int kMaxColourCode = 256;
inline constexpr int kPredefinedLineTypes = 15; // 1..15, then user line types 17..32
inline constexpr int kFirstUserLineType = 17;
inline constexpr int kMaxLineTypeCode = 32;
inline constexpr int kPredefinedWidths = 9;     // 1..9, then user widths 10..16
inline constexpr int kMaxWidthCode = 16;
inline constexpr int kMaxLayers = 256;

struct Layer {
  QString name;
  bool shown = true;
};

struct NamedColour {
  const char* name;
  std::uint32_t rgb;  // 0x00RRGGBB
};
const std::array<NamedColour, kPredefinedColours>& predefinedColours();
const char* predefinedLineTypeName(int code);  // nullptr outside 1..15
double predefinedWidth(int code);              // mm; 0 outside 1..9

struct UserLineType {
  QString name;
  std::vector<double> pitch;  // dash, gap, dash, gap ... (mm, all positive)
};

struct Sheet {
  QString name;
  int size = 3;       // 0..4 A0..A4, 9 free
  int orient = 1;     // 0 portrait, 1 landscape
  double width = 420, height = 297;
};

// One figure. The codes are those of the tables above; layer is an index into
// Drawing::layers, -1 when the file gave none.
struct Figure {
  int layer = -1;
  int colour = 1;
  int lineType = 1;
  int width = 1;
  Geometry geom;
};

struct Drawing {
  std::vector<Layer> layers;
  std::vector<std::uint32_t> userColours;   // code 17 + i, 0x00RRGGBB
  std::vector<UserLineType> userLineTypes;  // code 17 + i
  std::vector<double> userWidths;           // code 10 + i, mm
  std::vector<QString> fonts;               // text font code 1 + i
  Sheet sheet;
  // Sheet millimetres per real millimetre of the drawing's own sub-figure;
  // the readers have already divided the sheet by it.
  double scale = 1;
  std::vector<Figure> figures;
  int skipped = 0;    // features read but not drawn (symbols, balloons, ...)
  std::map<QString, int> skippedKinds;  // ... by what they are
  void skip(const QString& what) {
    ++skipped;
    ++skippedKinds[what];
  }
  // "balloon_feature 2, sub-figure not defined 1"
  QString skippedText() const;

  std::uint32_t rgbOf(int colourCode) const;   // black for an unknown code
  double widthMm(int widthCode) const;         // 0.13 for an unknown code
  // The control's line kind (io::LineKind) of a line type code.
  int lineKindOf(int lineTypeCode) const;
};

// SFC: the SXF feature comment file (CP932 text).
// `progress` (percent of the file parsed) stops the read by answering false.
bool readSfc(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress = {});
// P21: ISO 10303-21 with AP202 entities, as SXF level 2 writes them.
bool readP21(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress = {});
// Either, told apart by content: feature comments make an SFC file.
bool readSxf(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress = {});
bool readSxfFile(const QString& path, Drawing& out, QString* error, const std::function<bool(int)>& progress = {});

// Writes an SFC file of the drawing. `fileName` goes into the header.
QByteArray writeSfc(const Drawing& d, const QString& fileName, const QString& timeStamp = {});
bool saveSfcFile(const QString& path, const Drawing& d, QString* error);

}  // namespace qdmx::cad::sxf
