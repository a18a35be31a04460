/*
 * Resolves an entity's shown colour and a dimension's direction, and finds layers and line types
 * by name. Entities refer to both tables by index, so the index functions reuse a match or append
 * at the end, which keeps earlier indexes valid.
 */
#include "cad/io/dxf_model.h"

#include "cad/io/io_common.h"

#include <cmath>

namespace qdmx::cad::dxf {

std::uint32_t Color::effectiveRgb() const {
  // Zero is a true colour, black; only a negative rgb falls back to the palette index.
  return rgb >= 0 ? static_cast<std::uint32_t>(rgb) & 0xFFFFFF : io::aciToRgb(aci);
}

bool Entity::dimensionDirection(double& dx, double& dy) const {
  constexpr double kPi = 3.14159265358979323846;
  if (dimType == 1) {
    dx = p[3].x - p[2].x;
    dy = p[3].y - p[2].y;
    const double l = std::hypot(dx, dy);
    // Coinciding origins would divide by zero below; origins (0,0) and (3,4) give l = 5 and
    // direction (0.6, 0.8).
    if (l <= 0) return false;
    dx /= l;
    dy /= l;
  } else {
    dx = std::cos(rotation * kPi / 180);
    dy = std::sin(rotation * kPi / 180);
  }
  return true;
}

Drawing::Drawing() {
  LineType continuous;
  continuous.name = QStringLiteral("CONTINUOUS");
  continuous.description = QStringLiteral("Solid line");
  // Must stay first: a new Entity has lineType 0.
  lineTypes.push_back(continuous);
}

int Drawing::findLayer(const QString& name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

int Drawing::findLineType(const QString& name) const {
  for (size_t i = 0; i < lineTypes.size(); ++i)
    if (lineTypes[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

int Drawing::layerIndex(const QString& name) {
  int i = findLayer(name);
  if (i >= 0) return i;
  Layer l;
  l.name = name;
  layers.push_back(l);
  return static_cast<int>(layers.size()) - 1;
}

int Drawing::lineTypeIndex(const QString& name) {
  int i = findLineType(name);
  if (i >= 0) return i;
  // A line type added here has an empty pattern until the caller fills it.
  LineType t;
  t.name = name;
  lineTypes.push_back(t);
  return static_cast<int>(lineTypes.size()) - 1;
}

}  // namespace qdmx::cad::dxf
