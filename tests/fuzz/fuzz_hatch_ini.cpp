// fuzz-links: qdmx_cad_view
// The hatch pattern file (HATCH.INI) on arbitrary bytes: parsing never
// crashes or hangs, and what it keeps is drawable: at most 101 names, at most
// 16 families a pattern, finite numbers, a line spacing that is not 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/view/hatch_patterns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qdmx::cad::HatchPatternFile f = qdmx::cad::HatchPatternFile::parse(bytes);
  if (f.names().size() > 101) std::abort();
  for (const QString& n : f.names()) {
    const qdmx::cad::HatchPattern* p = f.find(n);
    if (!p) continue;
    if (p->families.size() > 16) std::abort();
    for (const qdmx::cad::HatchFamily& fam : p->families) {
      if (!std::isfinite(fam.angle) || !std::isfinite(fam.x) || !std::isfinite(fam.y) || !std::isfinite(fam.dx) ||
          !(std::abs(fam.dy) >= 1e-9) || !std::isfinite(fam.dy))
        std::abort();
      for (double d : fam.dashes)
        if (!std::isfinite(d)) std::abort();
    }
  }
  return 0;
}
