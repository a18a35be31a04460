#pragma once
// A Jw_cad drawing (JWW, and JWC mapped onto the same model) as the file holds
// it, before it reaches a document: paper millimetres from the sheet centre,
// angles as stored (radians, except text angles in degrees), pen numbers and
// layer numbers as stored. The reader fills it, the writer writes it, so a
// round trip needs no document.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace qdmx::cad::jww {

inline constexpr std::uint32_t kWriteVersion = 600;  // Jw_cad 6.00 data: no image section
inline constexpr int kGroupCount = 16;
inline constexpr int kLayersPerGroup = 16;
inline constexpr int kPenTableSize = 357;            // pens 0..9 and the SXF colours 100..356
inline constexpr int kSxfColorBase = 100;
inline constexpr int kCustomSolidPen = 10;           // a solid with its own RGB

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The CData part every object starts with.
struct Attr {
  std::uint32_t curve = 0;  // curve attribute number (groups lines of one curve)
  int penStyle = 1;         // line type; a text's anchor; 100 marks a point symbol, 101+ circle solids
  int penColor = 2;         // 1..9 pens, 10 custom solid colour, 100..356 SXF colours
  int penWidth = 0;         // 1/100 mm when the header says so; a text's dimension-value flags
  int layer = 0;            // 0..15 within the group
  int group = 0;            // layer group 0..15
  std::uint16_t flags = 0;
  int layerNo() const { return (group & 15) * kLayersPerGroup + (layer & 15); }
  friend bool operator==(const Attr&, const Attr&) = default;
};

enum class Kind : std::uint8_t { Line, Arc, Point, Text, Dimension, Solid, Block };

struct Entity {
  Kind kind = Kind::Line;
  Attr attr;
  // Line: p[0]-p[1]. Arc: centre p[0]. Point: p[0]. Text: start p[0], end p[1].
  // Solid: the four corners in stored order (p[2] == p[3] for a triangle);
  // a circle solid (penStyle >= 101) keeps its arc values in the arc fields.
  // Block: base point p[0].
  Point p[4];
  // Arc (and circle solids)
  double radius = 0;
  double startAngle = 0;   // radians, in the tilted frame
  double arcAngle = 0;     // radians; negative runs clockwise
  double tilt = 0;         // radians
  double flatness = 1;     // minor / major axis
  bool fullCircle = false;
  double solidKind = 0;    // circle solids: -1 outer arc, 0 sector, 5 segment, 100 full; rings: inner radius
  // Point
  bool temporary = false;
  int code = 0;            // point symbol code (arrows, markers); 0 a plain point
  double symbolAngle = 0;  // radians
  double symbolScale = 1;
  // Text
  int textType = 1;        // text style 1..10, +10000 / +20000 for slanted and bold
  double sizeX = 0;        // paper mm per character
  double sizeY = 0;
  double spacing = 0;
  double angleDeg = 0;
  QString font;
  QString text;
  // Solid
  std::uint32_t rgb = 0;   // COLORREF 0x00BBGGRR, only with pen colour 10
  // Block
  double scaleX = 1;
  double scaleY = 1;
  double rotation = 0;     // radians
  std::uint32_t blockNo = 0;
  // Dimension: parts[0] the dimension line, parts[1] the value text, then
  // (SXF mode, version 4.20 and later) two extension lines and four points.
  int sxfMode = 0;
  std::vector<Entity> parts;
};

struct BlockDef {
  Attr attr;
  std::uint32_t number = 0;
  bool referenced = false;
  std::uint32_t time = 0;
  QString name;            // may end in "@@SfigorgFlag@@n"
  std::vector<Entity> entities;
};

struct Layer {
  int state = 2;           // 0 hidden, 1 shown only, 2 editable, 3 the write layer
  int protect = 0;
  QString name;
};

struct LayerGroup {
  int state = 2;
  int writeLayer = 0;
  double scale = 1;        // denominator: real mm = paper mm * scale
  int protect = 0;
  QString name;
  std::array<Layer, kLayersPerGroup> layers;
};

struct Drawing {
  std::uint32_t version = kWriteVersion;
  QString memo;
  int paperSize = 3;       // 0..4 A0..A4, 8..11 2A..5A, 12..14 10 m, 50 m, 100 m
  int writeGroup = 0;
  std::array<LayerGroup, kGroupCount> groups;
  int maxDrawWidth = -101; // negative: entity widths are 1/100 mm
  // Screen colours (COLORREF 0x00BBGGRR) of pens 0..9 and the SXF colours
  // 100..356; unused slots stay 0.
  std::array<std::uint32_t, kPenTableSize> penColor{};
  std::array<QString, kPenTableSize> penName;  // names of the SXF colours
  std::vector<Entity> entities;
  std::vector<BlockDef> blocks;

  Drawing();
  // The screen colour of a pen; pens the file does not define give the
  // default pen 2 colour.
  std::uint32_t penRgb(int pen) const;
  // Real millimetres per paper millimetre of a layer group.
  double scaleOf(int group) const;
};

// Coordinates, sizes and angles finite and within what a drawing can hold
// (|v| < 1e15); a figure with NaN or 1e300 comes from a damaged file.
bool isFiniteEntity(const Entity& e);

// Jw_cad's default screen colours for pens 0..9 (0 the white background).
const std::array<std::uint32_t, 10>& defaultPenColors();

}  // namespace qdmx::cad::jww
