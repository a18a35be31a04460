// fuzz-links: qdmx_cad_io
// The DXF reader on arbitrary bytes: it must answer true or false, never
// crash, hang or run out of memory; what it reads must also write.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cad/io/dxf_reader.h"
#include "cad/io/dxf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qdmx::cad::dxf::Drawing d;
  QString error;
  if (qdmx::cad::dxf::readDxf(std::string_view(reinterpret_cast<const char*>(data), size), d, &error)) {
    if (d.entities.size() < 10000) (void)qdmx::cad::dxf::writeDxf(d);
  } else if (error.isEmpty()) {
    __builtin_trap();  // a failure always says why
  }
  return 0;
}
