// fuzz-links: qdmx_import
// PDF documents from any bytes: opening fails cleanly or gives pages whose
// walk yields well-formed objects; paints name only objects before them and
// small images decode.
#include "import/pdfio_lib.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qdmx::PdfLibrary lib;
  static const bool ready = lib.PDFInitialize();
  if (!ready) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!lib.PDFLoadBytes(bytes)) return 0;
  for (long page = 0; page < lib.PDFGetPageCount() && page < 3; ++page) {
    if (!lib.PDFLoadPage(page) || !lib.PDFSetCurrentPage(page)) continue;
    for (long i = 0; i < lib.PDFGetObjectCount() && i < 5000; ++i) {
      uint32_t c = 0;
      long first = 0, count = 0;
      int kind = 0, w = 0, h = 0;
      double x1, y1, x2, y2;
      switch (lib.PDFGetObjectType(i)) {
        case qdmx::kPdfPaint:
          if (lib.PDFGetPaintObject(i, c, first, count) && (first < 0 || first + count > i)) std::abort();
          break;
        case qdmx::kPdfImage:
          if (lib.PDFGetImageObject(i, kind, w, h, x1, y1, x2, y2) && static_cast<long long>(w) * h <= 1 << 20) {
            QByteArray out;
            (void)lib.PDFImageBytes(i, out);
          }
          break;
        case qdmx::kPdfLine:
        case qdmx::kPdfBezier:
        case qdmx::kPdfText:
          break;
        default:
          std::abort();  // no other kind is ever made
      }
    }
  }
  return 0;
}
