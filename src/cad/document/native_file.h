#pragma once

// The native drawing file (*.VMP, tmp.hzp, COPY.VMP ...): an SQLite database
// holding the whole drawing. CadDocument::LoadFile and SaveFile (defined in
// native_file.cpp) use the byte-level functions below; the element clipboard
// carries the same bytes.
//
// Layout (format version 1; application_id 'QDMX', user_version = version):
//   meta(key TEXT PRIMARY KEY, value)          format, format_version, element_count, ...
//   drawing(id = 1, system_area BLOB, x1, y1, x2, y2, scale REAL, attrs BLOB)
//   palette(idx 0..31, rgb)
//   layers(no 0..255, name, working, shown, pickable)
//   groups(name, has_element, members)         cross-check of the element rows
//   part_defs(name, geom BLOB)
//   elements(seq, type, layer, grp, color, line_type, line_width, attr_real,
//            flags, z, geom BLOB, user_area BLOB)   in element number order
// Geometry blobs are little-endian; texts inside them are UTF-16 so that
// they come back exactly.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace qdmx::cad {

class CadDocument;

inline constexpr int kNativeFormatVersion = 1;
inline constexpr int32_t kNativeApplicationId = 0x51444D58;  // "QDMX"

// Why the document's last LoadFile, SaveFile or clipboard call failed; ""
// after a success.
QString LastFileError(const CadDocument& doc);

namespace native {

using MetaMap = std::map<QString, QString>;
// Told the percent done; a reader stops (and fails as cancelled) when it answers false.
using ProgressFn = std::function<bool(int percent)>;

// The whole drawing as native file bytes. `extra` adds meta entries.
bool writeDrawing(const CadDocument& doc, QByteArray& out, QString& error,
                  const MetaMap& extra = {}, const ProgressFn& progress = {});

// Reads native file bytes into `into`, which must be a new, empty document.
// Everything is checked; on failure `into` is partly filled and must be
// thrown away. `extra` receives every meta entry. A progress handler that
// answers false stops the read with cancelledMessage().
bool readDrawing(const QByteArray& bytes, CadDocument& into, QString& error,
                 MetaMap* extra = nullptr, const ProgressFn& progress = {});

void setLastFileError(CadDocument& doc, const QString& error);
// Why a load stopped by its progress handler failed.
QString cancelledMessage();

}  // namespace native

}  // namespace qdmx::cad
