/*
 * Builds a multi-page TIFF in memory and writes it to disk in one go. For each page the buffer
 * receives the pixels, the bits-per-sample values and then the directory describing them. The
 * directories form a chain: linkAt remembers where the offset of the next one belongs, and it is
 * filled in once that position is known.
 */
#include "import/tiff_fixture.h"

#include <QFile>

namespace qdmx::test {

namespace {

// Low byte first, matching the "II" header. It overwrites existing bytes, so callers append zeros
// beforehand.
void put16(QByteArray& b, int at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool writeMultiPageTiff(const QString& path, const std::vector<QImage>& pages) {
  QByteArray b(8, '\0');
  b[0] = 'I';
  b[1] = 'I';
  put16(b, 2, 42);
  int linkAt = 4;  // where the next IFD's offset goes
  for (const QImage& page : pages) {
    const QImage img = page.convertToFormat(QImage::Format_RGB888);
    const int dataAt = b.size();
    // QImage pads rows to 4 bytes, so rows are copied singly without padding: a width of 5 uses 15
    // of 16 bytes.
    for (int y = 0; y < img.height(); ++y)
      b.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 3);
    // Directories must start at an even offset.
    if (b.size() % 2) b.append('\0');
    // Three 16-bit values exceed an entry's 4-byte value field, so tag 258 stores their offset.
    const int bpsAt = b.size();
    b.append(QByteArray(6, '\0'));
    for (int i = 0; i < 3; ++i) put16(b, bpsAt + 2 * i, 8);
    const int ifdAt = b.size();
    put32(b, linkAt, static_cast<uint32_t>(ifdAt));
    // TIFF requires ascending tags; keep that order when adding one.
    struct Entry {
      uint16_t tag, type;
      uint32_t count, value;
    } entries[] = {
        {256, 4, 1, static_cast<uint32_t>(img.width())},
        {257, 4, 1, static_cast<uint32_t>(img.height())},
        {258, 3, 3, static_cast<uint32_t>(bpsAt)},
        {259, 3, 1, 1},
        {262, 3, 1, 2},
        {273, 4, 1, static_cast<uint32_t>(dataAt)},
        {277, 3, 1, 3},
        {278, 4, 1, static_cast<uint32_t>(img.height())},
        {279, 4, 1, static_cast<uint32_t>(img.width() * img.height() * 3)},
        {284, 3, 1, 1},
    };
    const int n = static_cast<int>(sizeof entries / sizeof entries[0]);
    // The last 4 bytes stay zero unless another page follows, which ends the chain.
    b.append(QByteArray(2 + 12 * n + 4, '\0'));
    put16(b, ifdAt, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
      const int at = ifdAt + 2 + 12 * i;
      put16(b, at, entries[i].tag);
      put16(b, at + 2, entries[i].type);
      put32(b, at + 4, entries[i].count);
      if (entries[i].type == 3 && entries[i].count == 1)
        put16(b, at + 8, static_cast<uint16_t>(entries[i].value));
      else
        put32(b, at + 8, entries[i].value);
    }
    linkAt = ifdAt + 2 + 12 * n;
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(b) == b.size();
}

// Hues wrap at 360: page 10 gets 370 % 360 = 10.
QColor pageColor(int k) { return QColor::fromHsv((k * 37) % 360, 200, 220); }

bool writeColourTiff(const QString& path, int n, int w, int h) {
  std::vector<QImage> pages;
  for (int k = 0; k < n; ++k) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(pageColor(k));
    pages.push_back(img);
  }
  return writeMultiPageTiff(path, pages);
}

}  // namespace qdmx::test
