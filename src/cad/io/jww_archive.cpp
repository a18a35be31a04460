#include "cad/io/jww_archive.h"

#include "platform/cp932.h"

namespace qdmx::cad::jww::detail {

QString ArchiveReader::cstring() {
  const size_t at = pos_;
  bool wide = false;
  std::uint32_t len = u8();
  if (len == 0xFF) {
    // FF 2C 01 announces 300 bytes, and FF FE FF 03 three UTF-16 units, that is 6 bytes.
    len = u16();
    if (len == 0xFFFE) {  // FF FE FF: UTF-16 text, the length follows again
      wide = true;
      len = u8();
      if (len == 0xFF) {
        len = u16();
        if (len == 0xFFFF) len = u32();
      }
    } else if (len == 0xFFFF) {
      len = u32();
    }
  }
  if (!ok_) return {};
  const size_t byteCount = wide ? static_cast<size_t>(len) * 2 : len;
  // Tested before any allocation, so a damaged length cannot request a huge string.
  if (byteCount > b_.size() - pos_) {
    failAt(at, QStringLiteral("a text of %1 bytes runs past the end of the file").arg(byteCount));
    return {};
  }
  const std::string_view s = bytes(byteCount);
  if (wide) {
    QString out;
    out.resize(static_cast<qsizetype>(len));
    for (std::uint32_t i = 0; i < len; ++i) {
      const auto lo = static_cast<unsigned char>(s[2 * i]);
      const auto hi = static_cast<unsigned char>(s[2 * i + 1]);
      out[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return out;
  }
  if (s.empty()) return {};
  bool ascii = true;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  return qdmx::fromCp932(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

QString ArchiveReader::errorText() const {
  if (ok_) return {};
  return QStringLiteral("%1 at byte %2").arg(why_).arg(failPos_);
}

// Tries the whole text first and falls back to single characters only when that fails.
QByteArray cp932Lossy(const QString& s) {
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return s.toLatin1();
  const QString mapped = qdmx::cp932PreMap(s);
  QByteArray out;
  if (qdmx::toCp932(mapped, &out)) return out;
  out.clear();
  // Character by character, so one missing character does not cost the text.
  for (qsizetype i = 0; i < mapped.size(); ++i) {
    // A surrogate pair is converted as one character, so it costs one '?' and not two.
    qsizetype n = (mapped[i].isHighSurrogate() && i + 1 < mapped.size()) ? 2 : 1;
    QByteArray one;
    if (qdmx::toCp932(mapped.mid(i, n), &one)) out.append(one);
    else out.append('?');
    i += n - 1;
  }
  return out;
}

void ArchiveWriter::cstring(const QString& s) {
  const QByteArray b = cp932Lossy(s);
  const auto n = static_cast<std::uint32_t>(b.size());
  if (n < 0xFF) {
    u8(static_cast<std::uint8_t>(n));
  } else if (n < 0xFFFE) {
    u8(0xFF);
    u16(static_cast<std::uint16_t>(n));
  } else {
    u8(0xFF);
    u16(0xFFFF);
    u32(n);
  }
  raw(b);
}

}  // namespace qdmx::cad::jww::detail
