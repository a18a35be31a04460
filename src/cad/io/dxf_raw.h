#pragma once
// Entities as the file states them, before blocks are exploded and BYLAYER or
// BYBLOCK properties resolved. Internal to the DXF reader.
#include "cad/io/dxf_model.h"
#include "cad/io/dxf_reader.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qdmx::cad::dxf::detail {

enum class RawType : std::uint8_t {
  Line, Arc, Circle, Ellipse, Poly, Point, Text, MText, Solid, Face, Hatch, Dimension, Insert, Spline,
};

inline constexpr int kByLayer = -1;
inline constexpr int kByBlock = -2;

struct Vertex {
  double x, y, bulge;
};

struct RawEntity {
  RawType type = RawType::Line;
  std::uint32_t line = 0;  // line of its "0" group, for messages
  int layer = 0;           // index into RawFile::layerNames
  int aci = 256;           // 256 BYLAYER, 0 BYBLOCK
  std::int32_t rgb = -1;
  int lineType = kByLayer;  // index into RawFile::lineTypeNames, or kByLayer/kByBlock
  int lineWeight = -1;      // 1/100 mm; -1 BYLAYER, -2 BYBLOCK, -3 default
  double ex = 0, ey = 0, ez = 1;  // extrusion
  Point p[4];
  double r = 0, a0 = 0, a1 = 360, ratio = 1;
  double height = 0, rot = 0, wfac = 1;
  double sx = 1, sy = 1, colsp = 0, rowsp = 0;
  int cols = 1, rows = 1;
  int flags = 0;
  int halign = 0, valign = 0;
  bool hasP1 = false;       // text: second alignment point given; mtext: direction given
  std::uint32_t vBegin = 0, vCount = 0;  // vertices (poly, spline fit/controls)
  std::uint32_t loopBegin = 0, loopCount = 0;  // hatch loops
  std::uint32_t knotBegin = 0, knotCount = 0;  // spline knots (in RawFile::numbers)
  int degree = 3;
  int text = -1;   // index into RawFile::strings
  int block = -1;  // index into RawFile::blockNames (insert, dimension)
  int dimType = 0;
  double measurement = 0;
};

// What is kept of an entity: the fields of lines, arcs, circles and polylines
// inline, everything else (texts, inserts, extrusions...) as the full entity
// in RawFile::extras. Keeps a file of 200k lines at a third of the memory.
struct StoredEntity {
  RawType type = RawType::Line;
  std::uint32_t line = 0;
  int layer = 0;
  int aci = 256;
  std::int32_t rgb = -1;
  int lineType = kByLayer;
  int lineWeight = -1;
  int flags = 0;
  Point p[2];
  double r = 0, a0 = 0, a1 = 360;
  std::uint32_t vBegin = 0, vCount = 0;
  int extra = -1;
};

struct Loop {
  std::uint32_t vBegin = 0, vCount = 0;  // vertices with bulges, closed
};

struct RawBlock {
  Point base;
  std::vector<StoredEntity> entities;
  bool xref = false;
  bool defined = false;
  bool visiting = false;  // cycle guard while exploding
};

struct RawLayer {
  int name = -1;  // index into strings
  int aci = 7;
  std::int32_t rgb = -1;
  int lineType = -1;  // index into lineTypeNames; -1 continuous
  int lineWeight = -3;
  bool off = false, frozen = false;
};

struct RawLineType {
  int name = -1;
  int description = -1;
  std::vector<double> pattern;
};

// Names compare case-insensitively in DXF; this table hands out one index per
// name whatever its case.
class NameTable {
 public:
  int index(std::string_view name);
  const std::vector<std::string_view>& names() const { return names_; }

 private:
  std::unordered_map<std::string_view, int> exact_;
  std::unordered_map<std::string, int> folded_;
  std::vector<std::string_view> names_;
  std::string_view lastName_;
  int last_ = -1;
};

struct RawFile {
  std::string_view acadVer;
  std::string_view codePage;
  int insUnits = 0;
  std::vector<StoredEntity> entities;  // model space
  std::vector<RawEntity> extras;
  std::vector<RawBlock> blocks;     // by blockNames index
  NameTable blockNames;
  NameTable layerNames;
  NameTable lineTypeNames;
  std::vector<RawLayer> layers;          // by layerNames index (table entries flagged)
  std::vector<bool> layerInTable;
  std::vector<RawLineType> lineTypes;    // by lineTypeNames index
  std::vector<std::string_view> strings;  // texts as bytes, undecoded
  std::list<std::string> ownedStrings;    // joined MTEXT chunks (they never move)
  std::vector<Vertex> vertices;
  std::vector<Loop> loops;
  std::vector<double> numbers;
  std::map<std::string, int> skipped;
  int skippedCount = 0;
};

StoredEntity store(RawFile& raw, const RawEntity& e);
RawEntity expand(const RawFile& raw, const StoredEntity& s);

// Parses the sections into 'raw'. False with a message naming the line, or
// when `progress` (percent of the buffer parsed) answers false.
bool parseRaw(std::string_view buffer, RawFile& raw, QString* error,
              const std::function<bool(int)>& progress = {}, const Chunking& chunking = {});
// Explodes and resolves into 'out' (model-space elements to `sink` when
// given, on this thread); `threads` lets the conversion of a large drawing
// use the reader's. False with a message on runaway nesting.
bool buildDrawing(RawFile& raw, Drawing& out, QString* error,
                  const std::function<void(const Drawing&, Entity&&)>& sink = {},
                  const std::function<void(std::size_t)>& expect = {}, bool threads = true);

// Text decoding: the code page chosen for the file, then DXF escapes.
enum class Encoding { Utf8, Cp932, Latin1 };
Encoding chooseEncoding(const RawFile& raw);
QString decodeBytes(std::string_view bytes, Encoding enc);
// %%c, %%d, %%p, %%nnn, \U+XXXX, \M+nXXXX in TEXT and names.
QString decodeTextEscapes(const QString& s);
// MTEXT formatting codes stripped, \P as a line break.
QString stripMText(const QString& s);

}  // namespace qdmx::cad::dxf::detail
