#pragma once
// Reads Jw_cad drawings into the jww::Drawing model: JWW ("JwwData.", data
// versions 2.30 to 7.x) and JWC (Jw_cad for DOS). Every read is bounds-checked;
// a failure comes back as false with a message naming the byte offset, and
// `out` is left untouched. Nothing throws.
#include "cad/io/jww_model.h"

#include <QString>

#include <functional>
#include <string_view>

namespace qdmx::cad::jww {

enum class FileKind { Unknown, Jww, Jwc };
// Decides by the signature at the start of the file.
FileKind detectKind(std::string_view bytes);

// `progress` hears the percent of the file read and stops the read (a
// failure) by answering false.
using ReadProgress = std::function<bool(int)>;
bool readJww(std::string_view bytes, Drawing& out, QString* error, const ReadProgress& progress = {});
bool readJwc(std::string_view bytes, Drawing& out, QString* error, const ReadProgress& progress = {});
// JWW or JWC by signature.
bool readJwAny(std::string_view bytes, Drawing& out, QString* error, const ReadProgress& progress = {});
bool readJwFile(const QString& path, Drawing& out, QString* error, const ReadProgress& progress = {});

// Nesting of block inserts that readers and exploders accept.
inline constexpr int kMaxBlockDepth = 16;

}  // namespace qdmx::cad::jww
