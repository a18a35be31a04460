// Text decoding for DXF: the file's code page, then the escapes DXF writers use.
#include "cad/io/dxf_raw.h"
#include "cad/io/io_common.h"

#include <cctype>
#include <cstring>

namespace qdmx::cad::dxf::detail {

namespace {

// Compares raw UTF-16 values, so only ASCII hex digits count; full-width digits give -1 like any
// other character.
int hexValue(QChar c) {
  ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads n hex digits at s[i..]; -1 when they are not all hex.
long hexAt(const QString& s, qsizetype i, int n) {
  // The length is checked up front, so an escape cut off by the end of the text counts as no
  // escape and is never half read.
  if (i + n > s.size()) return -1;
  long v = 0;
  for (int k = 0; k < n; ++k) {
    int h = hexValue(s[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Code point 0 is dropped, so an escape such as %%000 is consumed but leaves no NUL in the text.
void appendCodePoint(QString& out, char32_t cp) {
  if (cp == 0) return;
  out.append(QString::fromUcs4(&cp, 1));
}

// \U+XXXX and \M+nXXXX at s[i] (which is '\'). Returns the characters consumed, 0 if none.
qsizetype unicodeEscape(const QString& s, qsizetype i, QString& out) {
  if (i + 2 >= s.size() || s[i + 2] != QLatin1Char('+')) return 0;
  QChar k = s[i + 1];
  if (k == QLatin1Char('U') || k == QLatin1Char('u')) {
    long v = hexAt(s, i + 3, 4);
    // Nothing has been appended yet, so 0 tells the caller to copy the backslash as ordinary text.
    if (v < 0) return 0;
    appendCodePoint(out, static_cast<char32_t>(v));
    return 7;
  }
  if (k == QLatin1Char('M') || k == QLatin1Char('m')) {
    if (i + 3 >= s.size() || s[i + 3] != QLatin1Char('1')) return 0;  // 1: Shift-JIS
    long v = hexAt(s, i + 4, 4);
    if (v < 0) return 0;
    // The first two hex digits are the lead byte: \M+188C0 gives the bytes 88 and C0, decoded
    // together as one double-byte character.
    char bytes[2] = {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
    out.append(io::decodeCp932(std::string_view(bytes, 2)));
    return 8;
  }
  return 0;
}

// %%c, %%d, %%p, %%%, %%nnn; %%u, %%o and %%k (under/over/strike) vanish.
qsizetype percentEscape(const QString& s, qsizetype i, QString& out) {
  if (i + 2 >= s.size() || s[i + 1] != QLatin1Char('%')) return 0;
  QChar c = s[i + 2].toLower();
  if (c == QLatin1Char('c')) out.append(QChar(0x00D8));
  else if (c == QLatin1Char('d')) out.append(QChar(0x00B0));
  else if (c == QLatin1Char('p')) out.append(QChar(0x00B1));
  else if (c == QLatin1Char('%')) out.append(QLatin1Char('%'));
  else if (c == QLatin1Char('u') || c == QLatin1Char('o') || c == QLatin1Char('k')) {
  } else if (c.isDigit()) {
    // At most three digits are taken: %%176 appends U+00B0 and returns 5, while %%65x appends "A",
    // returns 4 and leaves the x.
    qsizetype j = i + 2;
    int v = 0;
    while (j < s.size() && j < i + 5 && s[j].isDigit()) v = v * 10 + s[j++].digitValue();
    appendCodePoint(out, static_cast<char32_t>(v));
    return j - i;
  } else {
    return 0;
  }
  return 3;
}

}  // namespace

// Picks one encoding for the whole file. The version decides first, then a named code page, and
// only then the bytes of the strings themselves.
Encoding chooseEncoding(const RawFile& raw) {
  std::string_view ver = raw.acadVer;
  // A text comparison is enough because the version numbers are four digits long: "1015" sorts
  // below "1021", "1032" above it.
  if (ver.size() >= 6 && ver.substr(0, 2) == "AC" && ver.substr(2) >= "1021") return Encoding::Utf8;
  std::string cp(raw.codePage);
  for (char& c : cp) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (cp == "ANSI_932" || cp == "DOS932") return Encoding::Cp932;
  if (!cp.empty() && cp != "ANSI_1252") return Encoding::Latin1;
  // No or the default code page: many writers put UTF-8 or Shift-JIS there
  // anyway; go by what the bytes are.
  bool utf8 = true, high = false;
  for (std::string_view s : raw.strings) {
    bool h = false;
    for (unsigned char c : s)
      if (c >= 0x80) { h = true; break; }
    // Pure ASCII strings say nothing about the encoding and are passed over.
    if (!h) continue;
    high = true;
    if (!io::isValidUtf8(s)) {
      utf8 = false;
      break;
    }
  }
  // Without high bytes the choice makes no difference to the result, since ASCII reads the same in
  // all three encodings.
  if (!high || utf8) return high ? Encoding::Utf8 : Encoding::Latin1;
  // One string that does not decode cleanly as Shift-JIS rules it out for the file, and Latin1,
  // which accepts any byte, is the last resort.
  for (std::string_view s : raw.strings) {
    QString d = io::decodeCp932(s);
    if (d.contains(QChar(0xFFFD))) return Encoding::Latin1;
  }
  return Encoding::Cp932;
}

QString decodeBytes(std::string_view bytes, Encoding enc) {
  switch (enc) {
    case Encoding::Utf8: return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    case Encoding::Cp932: return io::decodeCp932(bytes);
    case Encoding::Latin1: break;
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Resolves the escapes of plain text. A backslash or percent sign that starts no known escape is
// copied as it stands, and the scan moves on by one character.
QString decodeTextEscapes(const QString& s) {
  if (!s.contains(QLatin1Char('\\')) && !s.contains(QLatin1Char('%'))) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size();) {
    QChar c = s[i];
    qsizetype used = 0;
    if (c == QLatin1Char('\\')) used = unicodeEscape(s, i, out);
    else if (c == QLatin1Char('%')) used = percentEscape(s, i, out);
    if (used) {
      i += used;
    } else {
      out.append(c);
      ++i;
    }
  }
  return out;
}

// Reduces formatted MTEXT to plain text with line breaks. Codes that stand for a character are
// replaced, codes that only set a format are dropped.
QString stripMText(const QString& s) {
  QString out;
  out.reserve(s.size());
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n;) {
    QChar c = s[i];
    // Bare braces only group formatting; literal ones arrive as \{ and \} and are kept by the
    // switch below.
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('^') && i + 1 < n) {
      QChar k = s[i + 1];
      if (k == QLatin1Char('J')) out.append(QLatin1Char('\n'));
      else if (k == QLatin1Char('I')) out.append(QLatin1Char('\t'));
      else if (k == QLatin1Char(' ')) out.append(QLatin1Char('^'));
      else { out.append(c); ++i; continue; }
      i += 2;
      continue;
    }
    if (c == QLatin1Char('%')) {
      qsizetype used = percentEscape(s, i, out);
      if (used) { i += used; continue; }
      out.append(c);
      ++i;
      continue;
    }
    if (c != QLatin1Char('\\') || i + 1 >= n) {
      out.append(c);
      ++i;
      continue;
    }
    if (qsizetype used = unicodeEscape(s, i, out)) {
      i += used;
      continue;
    }
    QChar k = s[i + 1];
    switch (k.unicode()) {
      // Taking both characters at once keeps the second backslash of a pair from starting an
      // escape: \\P yields \P, not a line break.
      case '\\': case '{': case '}':
        out.append(k);
        i += 2;
        break;
      // Case matters here: \P breaks the line, while \p carries paragraph settings and is skipped
      // up to its semicolon.
      case 'P': case 'N': case 'X':
        out.append(QLatin1Char('\n'));
        i += 2;
        break;
      case '~':
        out.append(QLatin1Char(' '));
        i += 2;
        break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
        i += 2;
        break;
      case 'S': {
        // Stacked text "\Sa^b;" shows as a/b.
        qsizetype end = s.indexOf(QLatin1Char(';'), i + 2);
        // Without a semicolon the rest of the text is the stack; i then ends up past n, which
        // stops the loop.
        if (end < 0) end = n;
        QString stack = s.mid(i + 2, end - i - 2);
        for (QChar& ch : stack)
          if (ch == QLatin1Char('^') || ch == QLatin1Char('#')) ch = QLatin1Char('/');
        out.append(stack);
        i = end + 1;
        break;
      }
      // These codes carry a value that ends at a semicolon, so \H2.5;Text leaves "Text". If the
      // semicolon is absent, the rest of the string is dropped.
      case 'f': case 'F': case 'H': case 'h': case 'W': case 'w': case 'Q': case 'q': case 'T': case 't':
      case 'A': case 'a': case 'C': case 'c': case 'p': {
        qsizetype end = s.indexOf(QLatin1Char(';'), i + 2);
        i = end < 0 ? n : end + 1;
        break;
      }
      default:
        // Only the backslash is copied; the character after it goes through the loop on its own.
        out.append(c);
        ++i;
        break;
    }
  }
  return out;
}

}  // namespace qdmx::cad::dxf::detail
