#include "platform/cp932.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "platform/safe_write.h"

namespace qdmx {

namespace {

// One converter per thread and direction; glibc's "CP932" (not "SHIFT_JIS",
// which lacks the NEC and IBM extensions such as circled digits).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t handle() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    return cd_;
  }

 private:
  iconv_t cd_;
};

Converter& encoder() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

Converter& decoder() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

bool isAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool isAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// Length of the UTF-8 sequence starting with lead byte b.
int utf8SeqLen(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

QString toLf(const QString& text) {
  QString s = text;
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

QString cp932PreMap(const QString& text) {
  QString s = text;
  for (QChar& c : s) {
    switch (c.unicode()) {
      case 0x301C: c = QChar(0xFF5E); break;  // WAVE DASH
      case 0x2016: c = QChar(0x2225); break;  // DOUBLE VERTICAL LINE
      case 0x2212: c = QChar(0xFF0D); break;  // MINUS SIGN
      case 0x00A2: c = QChar(0xFFE0); break;  // CENT SIGN
      case 0x00A3: c = QChar(0xFFE1); break;  // POUND SIGN
      case 0x00AC: c = QChar(0xFFE2); break;  // NOT SIGN
      default: break;
    }
  }
  return s;
}

bool toCp932(const QString& text, QByteArray* out, QString* badChars) {
  if (out) out->clear();
  if (badChars) badChars->clear();
  if (isAscii(text)) {
    if (out) *out = text.toLatin1();
    return true;
  }
  Converter& conv = encoder();
  if (!conv.valid()) {
    if (badChars) *badChars = text;
    return false;
  }
  QByteArray utf8 = cp932PreMap(text).toUtf8();
  QByteArray result(utf8.size() * 2 + 4, Qt::Uninitialized);
  iconv_t cd = conv.handle();
  char* in = utf8.data();
  size_t inLeft = static_cast<size_t>(utf8.size());
  char* dst = result.data();
  size_t outLeft = static_cast<size_t>(result.size());
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {  // cannot happen with the sizing above; be safe anyway
      ok = false;
      break;
    }
    // EILSEQ / EINVAL: a character CP932 lacks (or broken UTF-16 in text).
    ok = false;
    const int n = std::min<int>(utf8SeqLen(static_cast<unsigned char>(*in)), static_cast<int>(inLeft));
    if (badChars) {
      const QString bad = QString::fromUtf8(in, n);
      if (!badChars->contains(bad)) badChars->append(bad);
    } else {
      break;
    }
    in += n;
    inLeft -= static_cast<size_t>(n);
  }
  if (!ok) return false;
  if (out) {
    result.truncate(static_cast<int>(dst - result.data()));
    *out = result;
  }
  return true;
}

QByteArray cp932Bytes(const QString& text, bool* ok) {
  QByteArray out;
  const bool good = toCp932(text, &out, nullptr);
  if (ok) *ok = good;
  return out;
}

bool isCp932Encodable(const QString& text, QString* badChars) {
  return toCp932(text, nullptr, badChars);
}

QString fromCp932(const QByteArray& bytes) {
  if (isAscii(bytes)) return QString::fromLatin1(bytes);
  Converter& conv = decoder();
  if (!conv.valid()) return QString::fromLatin1(bytes);
  QByteArray src = bytes;
  QByteArray result(src.size() * 3 + 4, Qt::Uninitialized);
  iconv_t cd = conv.handle();
  char* in = src.data();
  size_t inLeft = static_cast<size_t>(src.size());
  char* dst = result.data();
  size_t outLeft = static_cast<size_t>(result.size());
  static const char kReplacement[] = "\xEF\xBF\xBD";
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with the sizing above
    // Skip the bad byte (a lone lead byte takes only itself, so the next
    // character survives) and mark the spot.
    if (outLeft < 3) break;
    memcpy(dst, kReplacement, 3);
    dst += 3;
    outLeft -= 3;
    ++in;
    --inLeft;
    cd = conv.handle();
  }
  result.truncate(static_cast<int>(dst - result.data()));
  return QString::fromUtf8(result);
}

namespace {
// What cp932PreMap makes of one character.
char16_t preMapped(char16_t u) {
  switch (u) {
    case 0x301C: return 0xFF5E;
    case 0x2016: return 0x2225;
    case 0x2212: return 0xFF0D;
    case 0x00A2: return 0xFFE0;
    case 0x00A3: return 0xFFE1;
    case 0x00AC: return 0xFFE2;
    default: return u;
  }
}

// Characters that a CP932 table may give one byte (Latin-1, the overline,
// the private-use stand-ins for the unused single bytes); the encoder is
// asked about those. Every other one is two bytes or not in CP932 at all.
bool maybeSingleByte(char16_t u) { return u <= 0x00FF || u == 0x203E || (u >= 0xF8F0 && u <= 0xF8F3); }
}  // namespace

int cp932Length(const QString& text) {
  // a text is measured for every drawn string: no conversion per character
  int n = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = preMapped(text.at(i).unicode());
    if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) {
      n += 1;  // ASCII and half-width katakana are single bytes
    } else if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      n += 2;  // outside the BMP: never in CP932, counted as 2
      ++i;
    } else if (maybeSingleByte(u)) {
      QByteArray b;
      n += toCp932(QString(QChar(u)), &b) ? static_cast<int>(b.size()) : 2;
    } else {
      n += 2;  // double-byte, or not in CP932 (counted as 2 as well)
    }
  }
  return n;
}

QString cp932Left(const QString& text, int maxBytes) {
  if (maxBytes <= 0) return QString();
  int used = 0;
  int i = 0;
  while (i < text.size()) {
    int len = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) len = 2;
    const int bytes = cp932Length(text.mid(i, len));
    if (used + bytes > maxBytes) break;
    used += bytes;
    i += len;
  }
  return text.left(i);
}

QByteArray cp932LeftBytes(const QByteArray& bytes, int maxBytes) {
  if (maxBytes <= 0) return QByteArray();
  if (bytes.size() <= maxBytes) return bytes;
  int i = 0;
  while (i < bytes.size()) {
    const int len = isLeadByte(static_cast<unsigned char>(bytes.at(i))) ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return bytes.left(i);
}

bool readCp932Text(const QString& path, QString* text, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: cannot open: %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray data = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("%1: cannot read: %2").arg(path, f.errorString());
    return false;
  }
  if (text) *text = fromCp932(data);
  return true;
}

bool readCp932Lines(const QString& path, QStringList* lines, QString* error) {
  QString text;
  if (!readCp932Text(path, &text, error)) return false;
  if (lines) {
    text = toLf(text);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    *lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  return true;
}

bool writeCp932Text(const QString& path, const QString& text, QString* error) {
  QString crlf = toLf(text);
  crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  QByteArray bytes;
  QString bad;
  if (!toCp932(crlf, &bytes, &bad)) {
    if (error)
      *error = QStringLiteral("%1: characters that cannot be stored: %2").arg(path, bad);
    return false;
  }
  return safeWriteFile(path, bytes, error);
}

bool writeCp932Lines(const QString& path, const QStringList& lines, QString* error) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QLatin1Char('\n');
  }
  return writeCp932Text(path, text, error);
}

}  // namespace qdmx
