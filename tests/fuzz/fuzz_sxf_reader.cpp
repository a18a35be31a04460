// fuzz-links: qdmx_cad_io
// SXF drawings (SFC and P21) from any bytes: the readers must fail cleanly,
// and what they accept must convert to document elements and write again.
#include "cad/document/cad_document.h"
#include "cad/io/p21_syntax.h"
#include "cad/io/sxf_io.h"
#include "cad/io/sxf_model.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qdmx::cad;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QString error;
  sxf::Drawing d;
  // Both readers on every input, whatever its content says.
  if (sxf::readP21(bytes, d, &error)) (void)sxf::writeSfc(d, QStringLiteral("f.sfc"));
  if (!sxf::readSfc(bytes, d, &error)) return 0;
  if (d.figures.size() > 100000) return 0;  // placements may multiply; the reader bounds them
  CadDocument doc;
  sxf::addDrawing(doc, d, &error);
  const QByteArray again = sxf::writeSfc(sxf::drawingOf(doc), QStringLiteral("f.sfc"));
  sxf::Drawing back;
  sxf::readSfc(std::string_view(again.constData(), static_cast<size_t>(again.size())), back, &error);
  return 0;
}
