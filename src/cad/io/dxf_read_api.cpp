#include "cad/io/dxf_binary.h"
#include "cad/io/dxf_raw.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/io_common.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>

namespace qdmx::cad::dxf {

namespace {

// Refuses what is plainly not DXF, with a message a user understands.
bool checkKind(std::string_view b, QString* error) {
  const std::string_view head = b.substr(0, std::min<size_t>(b.size(), 1024));
  if (head.size() >= 6 && head.substr(0, 4) == "AC10" && head.find('\0') != std::string_view::npos) {
    if (error) *error = QStringLiteral("this is a DWG file, not DXF");
    return false;
  }
  if (head.find('\0') != std::string_view::npos) {
    if (error) *error = QStringLiteral("not an ASCII DXF file (binary data)");
    return false;
  }
  if (b.empty()) {
    if (error) *error = QStringLiteral("the file is empty");
    return false;
  }
  return true;
}

}  // namespace

bool readDxf(std::string_view bytes, Drawing& out, QString* error, const ReadOptions& opt) {
  // Binary DXF is read as the ASCII pairs it stands for; 'text' holds the
  // bytes the drawing's strings point into until the drawing is built.
  std::string text;
  const bool binary = isBinaryDxf(bytes);
  if (binary) {
    if (!binaryDxfToText(bytes, text, error)) return false;
    bytes = text;
  } else if (!checkKind(bytes, error)) {
    return false;
  }
  detail::RawFile raw;
  if (!detail::parseRaw(bytes, raw, error, opt.progress, opt.chunking)) {
    // The text form has two lines a pair: line n is pair (n + 1) / 2.
    if (binary && error) {
      static const QRegularExpression lineNo(QStringLiteral("^line (\\d+)"));
      const QRegularExpressionMatch m = lineNo.match(*error);
      if (m.hasMatch())
        error->replace(0, m.capturedLength(), QStringLiteral("pair %1").arg((m.captured(1).toLongLong() + 1) / 2));
      error->prepend(QStringLiteral("binary DXF, "));
    }
    return false;
  }
  Drawing d;
  if (!detail::buildDrawing(raw, d, error, opt.sink, opt.expect, opt.chunking.threads)) return false;
  out = std::move(d);
  return true;
}

bool readDxfFile(const QString& path, Drawing& out, QString* error, const ReadOptions& opt) {
  return io::withFileBytes(path, error, [&](std::string_view bytes) { return readDxf(bytes, out, error, opt); });
}

}  // namespace qdmx::cad::dxf
