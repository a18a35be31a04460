#pragma once
// Writes a Drawing as AutoCAD 2000 (AC1015) ASCII DXF: layers, line types,
// lines, arcs, circles, ellipses, polylines, points, texts in a Japanese text
// style (code page ANSI_932), solids, hatches; dimensions as lines and texts.
#include "cad/io/dxf_model.h"

#include <QByteArray>
#include <QString>

namespace qdmx::cad::dxf {

QByteArray writeDxf(const Drawing& drawing);
// Writes through the safe-write helper: the old file stays until the new one is complete.
bool saveDxfFile(const QString& path, const Drawing& drawing, QString* error);

// The text style the writer gives every text.
inline constexpr const char* kJapaneseStyle = "JAPANESE";

}  // namespace qdmx::cad::dxf
