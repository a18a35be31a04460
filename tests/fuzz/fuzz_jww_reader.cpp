// fuzz-links: qdmx_cad_io
// Jw_cad drawings (JWW and JWC) from any bytes: the reader must fail cleanly,
// and what it accepts must convert to document elements without fault.
#include "cad/document/cad_document.h"
#include "cad/document/element.h"
#include "cad/io/jww_io.h"
#include "cad/io/jww_reader.h"
#include "cad/io/jww_writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qdmx::cad;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  jww::Drawing d;
  QString error;
  if (!jww::readJwAny(bytes, d, &error)) return 0;
  CadDocument doc;
  std::vector<ElementRecord> recs;
  if (jww::buildRecords(d, doc, recs, &error)) {
    // The elements must be ones a document takes (boxes, index).
    for (size_t i = 0; i < recs.size() && i < 2000; ++i) doc.insertRecord(recs[i]);
  }
  // What was read must write again, in both formats.
  (void)jww::writeJww(d);
  (void)jww::writeJwc(d);
  return 0;
}
