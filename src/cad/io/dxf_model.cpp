#include "cad/io/dxf_model.h"

#include "cad/io/io_common.h"

namespace qdmx::cad::dxf {

std::uint32_t Color::effectiveRgb() const {
  return rgb >= 0 ? static_cast<std::uint32_t>(rgb) & 0xFFFFFF : io::aciToRgb(aci);
}

Drawing::Drawing() {
  LineType continuous;
  continuous.name = QStringLiteral("CONTINUOUS");
  continuous.description = QStringLiteral("Solid line");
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
  LineType t;
  t.name = name;
  lineTypes.push_back(t);
  return static_cast<int>(lineTypes.size()) - 1;
}

}  // namespace qdmx::cad::dxf
