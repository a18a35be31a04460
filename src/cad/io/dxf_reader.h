#pragma once
// Reads DXF (R12 to R2018, ASCII or binary) into a Drawing. Every failure comes back as
// false with a message that names the line; nothing throws.
#include "cad/io/dxf_model.h"

#include <QString>

#include <string_view>

namespace qdmx::cad::dxf {

bool readDxf(std::string_view bytes, Drawing& out, QString* error);
bool readDxfFile(const QString& path, Drawing& out, QString* error);

}  // namespace qdmx::cad::dxf
