// fuzz-links: qdmx_cad_io
// The DXF reader on arbitrary bytes: it must answer true or false, never
// crash, hang or run out of memory; what it reads must also write. Parsed
// in tiny chunks on several threads, it must give exactly what one thread
// gives, failures with the same message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "../cad/io/dxf_same.h"
#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qdmx::cad::dxf;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadOptions one;
  one.chunking.threads = false;
  Drawing d;
  QString error;
  const bool ok = readDxf(bytes, d, &error, one);
  if (ok) {
    if (d.entities.size() < 10000) (void)writeDxf(d);
  } else if (error.isEmpty()) {
    __builtin_trap();  // a failure always says why
  }

  ReadOptions chunked;
  chunked.chunking.from = 0;
  chunked.chunking.bytes = size > 0 ? 1 + data[size / 2] % 48 : 1;
  Drawing c;
  QString chunkedError;
  const bool chunkedOk = readDxf(bytes, c, &chunkedError, chunked);
  const std::string diff = testutil::DrawingDiff::between(c, d);
  if (chunkedOk != ok || chunkedError != error || !diff.empty()) {
    std::fprintf(stderr, "chunked parse differs: %s | %s | %s\n", qPrintable(error), qPrintable(chunkedError),
                 diff.c_str());
    __builtin_trap();
  }
  return 0;
}
