#pragma once
// The plan drawing as JSON for session checks: layers, elements, groups,
// the drawing's own area, and the system's records of every room, take-off,
// fitting and depth group decoded field by field.
#include <QJsonObject>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx::driver {

QJsonObject dumpDrawing(cad::CadDocument& doc);

}  // namespace qdmx::driver
