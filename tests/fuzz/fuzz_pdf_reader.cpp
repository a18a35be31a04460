// fuzz-links: qdmx_import
// PDF documents from any bytes: opening fails cleanly or gives pages whose
// walk yields well-formed objects; paints name only objects before them and
// small images decode. The mutator below edits the numbers of the
// document's dictionaries (counts, widths, lengths, offsets), where the
// crafted files that hurt readers do their work.
#include "import/pdfio_lib.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) __attribute__((weak));

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qdmx::PdfLibrary lib;
  static const bool ready = [] {
    // Short budgets: a crafted input is refused in a fraction of a second.
    qdmx::PdfBudget b;
    b.openSeconds = 0.1;
    b.pageSeconds = 1;
    b.memoryBytes = size_t(512) << 20;
    lib.setBudget(b);
    return lib.PDFInitialize();
  }();
  if (!ready) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!lib.PDFLoadBytes(bytes)) return 0;
  if (lib.PDFGetPageCount() < 0 || lib.PDFGetPageCount() > qdmx::PdfLibrary::kMaxPages) std::abort();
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

// Replaces one number of the input by a value that readers mishandle (or
// a random one), or lets libFuzzer mutate as it does.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::mt19937 rng(seed);
  if (LLVMFuzzerMutate && rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  std::vector<std::pair<size_t, size_t>> numbers;  // start, length
  for (size_t i = 0; i < size;) {
    if ((data[i] >= '0' && data[i] <= '9') || (data[i] == '-' && i + 1 < size && data[i + 1] >= '0' && data[i + 1] <= '9')) {
      size_t j = i + 1;
      while (j < size && data[j] >= '0' && data[j] <= '9') ++j;
      numbers.emplace_back(i, j - i);
      i = j;
    } else {
      ++i;
    }
  }
  if (numbers.empty()) return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
  static const char* const kValues[] = {"0",          "-1",         "1",          "2",          "255",
                                        "65535",      "65536",      "2147483647", "-2147483648", "4294967295",
                                        "2147483648", "99999999999", "1000000",   "8"};
  const auto [at, len] = numbers[rng() % numbers.size()];
  const std::string value = rng() % 4 == 0 ? std::to_string(static_cast<int>(rng()))
                                           : kValues[rng() % (sizeof kValues / sizeof kValues[0])];
  if (size - len + value.size() > maxSize) return size;
  std::memmove(data + at + value.size(), data + at + len, size - at - len);
  std::memcpy(data + at, value.data(), value.size());
  return size - len + value.size();
}
