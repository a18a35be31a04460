#pragma once
// The drawing as a DXF file holds it, after reading and before it reaches a
// document: model space only, every block insert exploded, every property
// resolved (BYLAYER/BYBLOCK), coordinates in millimetres. The writer takes the
// same structure, so a round trip needs no document.
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace qdmx::cad::dxf {

struct Point {
  double x = 0;
  double y = 0;
};

// An AutoCAD colour index 1..255 and, when the file gives one, a true colour.
struct Color {
  int aci = 7;
  std::int32_t rgb = -1;  // 0x00RRGGBB, -1 when none
  // The colour the entity is shown in, 0x00RRGGBB.
  std::uint32_t effectiveRgb() const;
};

struct Layer {
  QString name;
  Color color;
  QString lineType = QStringLiteral("CONTINUOUS");
  double lineWeightMm = -1;  // -1: default
  bool off = false;
  bool frozen = false;
};

struct LineType {
  QString name;
  QString description;
  std::vector<double> pattern;  // dash lengths in mm; negative is a gap, 0 a dot
};

enum class EntityKind : std::uint8_t {
  Line,       // p[0]-p[1]
  Arc,        // centre p[0], radius, startAngle..endAngle (degrees, CCW)
  Circle,     // centre p[0], radius
  Ellipse,    // centre p[0], major axis vector p[1], ratio, startParam..endParam (radians)
  Polyline,   // points, closed; straight segments only (bulges became arcs)
  Point,      // p[0]
  Text,       // insertion p[0], text, height, rotation (degrees)
  Solid,      // p[0..3] in outline order
  Hatch,      // loops (closed point lists, curves flattened), pattern name in text
  Dimension,  // see the Dimension fields below
};

struct Entity {
  EntityKind kind = EntityKind::Line;
  int layer = 0;       // index into Drawing::layers
  Color color;         // resolved
  int lineType = 0;    // index into Drawing::lineTypes, resolved
  double lineWeightMm = -1;  // resolved; -1 default
  Point p[4];
  double radius = 0;
  double startAngle = 0;  // Arc: degrees; Ellipse: parameter, radians
  double endAngle = 360;
  double ratio = 1;
  bool closed = false;
  std::vector<Point> points;
  std::vector<std::vector<Point>> loops;
  // Text
  QString text;
  double height = 0;
  double rotation = 0;
  double widthFactor = 1;
  int hAlign = 0;  // 0 left, 1 centre, 2 right
  int vAlign = 0;  // 0 baseline, 1 bottom, 2 middle, 3 top
  // Dimension: p[0] dimension line point (10), p[1] text point (11),
  // p[2]/p[3] extension line origins (13/14); dimType 0 rotated/horizontal/
  // vertical, 1 aligned, others as DXF numbers them; text is the shown text.
  int dimType = 0;
  double measurement = 0;
  std::vector<Entity> parts;  // the dimension's block, exploded

  // Dimension: the unit direction of the dimension line, along the measured
  // points when aligned, else at 'rotation'. False for an aligned dimension
  // whose points coincide.
  bool dimensionDirection(double& dx, double& dy) const;
};

struct Drawing {
  QString version;   // $ACADVER
  QString codePage;  // $DWGCODEPAGE
  int insUnits = 0;  // $INSUNITS
  double unitToMm = 1;
  std::vector<Layer> layers;
  std::vector<LineType> lineTypes;  // [0] is CONTINUOUS
  std::vector<Entity> entities;
  std::map<QString, int> skipped;  // entity types not read, with their counts
  int skippedCount = 0;

  Drawing();
  // Index of the named layer (case-insensitive, as DXF compares), or -1.
  int findLayer(const QString& name) const;
  int findLineType(const QString& name) const;
  // Index of the named layer, added with defaults when missing.
  int layerIndex(const QString& name);
  int lineTypeIndex(const QString& name);
};

}  // namespace qdmx::cad::dxf
