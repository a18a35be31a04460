/*
 * Recognises binary DXF by its sentinel and rewrites its pairs as lines of ASCII DXF.
 * binaryDxfToText settles the width of the group codes once, from the first pair; then for each
 * pair it writes the code, asks formOf how the value is stored and decodes that many bytes.
 * Nothing in the data marks where a pair begins, so a wrong width or form would shift everything
 * after it. A failure ends the conversion at once and may leave partial text in `out`.
 */
#include "cad/io/dxf_binary.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qdmx::cad::dxf {

namespace {

constexpr char kSentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and its NUL: 22 bytes
// sizeof includes the NUL that ends the literal, which here is part of the sentinel.
constexpr std::size_t kSentinelSize = sizeof kSentinel;

enum class Form { Text, Int16, Int32, Int64, Double, Bool, Chunk };

bool in(int c, int lo, int hi) { return c >= lo && c <= hi; }

// The ranges don't overlap, so the order of the tests is free. A code that none of them lists,
// such as 5 or 1000, is read as text up to a NUL.
Form formOf(int c) {
  if (in(c, 310, 319) || c == 1004) return Form::Chunk;
  if (in(c, 10, 59) || in(c, 110, 149) || in(c, 210, 239) || in(c, 460, 469) || in(c, 1010, 1059))
    return Form::Double;
  if (in(c, 60, 79) || in(c, 170, 179) || in(c, 270, 289) || in(c, 370, 389) || in(c, 400, 409) ||
      in(c, 1060, 1070))
    return Form::Int16;
  if (in(c, 90, 99) || in(c, 420, 429) || in(c, 440, 459) || c == 1071) return Form::Int32;
  if (in(c, 160, 169)) return Form::Int64;
  if (in(c, 290, 299)) return Form::Bool;
  return Form::Text;
}

template <class T>
T little(const unsigned char* p) {
  // Assembled by shifts, so the result doesn't depend on the host's byte order. The bytes FE FF
  // give 65534, which the cast to int16_t turns into -2.
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(p[i]) << (8 * i);
  if constexpr (sizeof(T) == 8 && std::is_same_v<T, double>) {
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  } else {
    return static_cast<T>(v);
  }
}

// to_chars writes no terminating NUL, so r.ptr marks the end of the digits.
void appendNumber(std::string& out, long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

// Compares 21 bytes and leaves the final NUL out; binaryDxfToText checks that one itself.
bool isBinaryDxf(std::string_view b) {
  return b.size() >= kSentinelSize - 1 && std::memcmp(b.data(), kSentinel, kSentinelSize - 1) == 0;
}

bool binaryDxfToText(std::string_view bytes, std::string& out, QString* error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  auto fail = [&](std::size_t at, const char* what) {
    if (error) *error = QStringLiteral("binary DXF, byte %1: %2").arg(at).arg(QLatin1String(what));
    return false;
  };
  if (n < kSentinelSize || !isBinaryDxf(bytes) || p[kSentinelSize - 1] != 0)
    return fail(0, "not a binary DXF sentinel (file truncated?)");
  // After the sentinel, one-byte codes begin 00 53 (the S of SECTION) and two-byte codes 00 00 53.
  std::size_t i = kSentinelSize;
  // The first pair is "0 SECTION": a second NUL before the name means
  // two-byte group codes.
  const bool wide = i + 1 < n && p[i] == 0 && p[i + 1] == 0;
  out.clear();
  out.reserve(n * 2);
  static constexpr char kHex[] = "0123456789ABCDEF";
  while (i < n) {
    const std::size_t at = i;
    int code;
    if (wide) {
      if (i + 2 > n) return fail(at, "group code cut off (file truncated?)");
      code = little<std::int16_t>(p + i);
      i += 2;
    } else {
      code = p[i++];
      if (code == 255) {  // extended data: a two-byte code follows
        if (i + 2 > n) return fail(at, "group code cut off (file truncated?)");
        code = little<std::int16_t>(p + i);
        i += 2;
      }
    }
    // A code outside this range can't be matched with a value form, so reading on would only
    // produce noise.
    if (code < -5 || code > 1071) return fail(at, "invalid group code");
    appendNumber(out, code);
    out.push_back('\n');
    auto need = [&](std::size_t k) { return i + k <= n; };
    switch (formOf(code)) {
      case Form::Text: {
        const void* z = std::memchr(p + i, 0, n - i);
        if (!z) return fail(at, "text value without its end (file truncated?)");
        const std::size_t len = static_cast<const unsigned char*>(z) - (p + i);
        for (std::size_t k = 0; k < len; ++k) {
          const char c = static_cast<char>(p[i + k]);
          // A line break kept here would split the value, and the text parser would take the rest
          // for a group code.
          out.push_back(c == '\n' || c == '\r' ? ' ' : c);  // a value is one line
        }
        i += len + 1;
        break;
      }
      case Form::Int16:
        if (!need(2)) return fail(at, "value cut off (file truncated?)");
        appendNumber(out, little<std::int16_t>(p + i));
        i += 2;
        break;
      case Form::Int32:
        if (!need(4)) return fail(at, "value cut off (file truncated?)");
        appendNumber(out, little<std::int32_t>(p + i));
        i += 4;
        break;
      case Form::Int64:
        if (!need(8)) return fail(at, "value cut off (file truncated?)");
        appendNumber(out, little<std::int64_t>(p + i));
        i += 8;
        break;
      case Form::Bool:
        if (!need(1)) return fail(at, "value cut off (file truncated?)");
        // The byte is unsigned, so it prints as 0 to 255 and not as a negative number.
        appendNumber(out, p[i]);
        i += 1;
        break;
      case Form::Double: {
        if (!need(8)) return fail(at, "value cut off (file truncated?)");
        const double d = little<double>(p + i);
        i += 8;
        char buf[64];
        // Shortest text that reads back to the same double; not-a-number and
        // infinities stay words the number parser refuses with the line.
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
        break;
      }
      case Form::Chunk: {
        if (!need(1)) return fail(at, "value cut off (file truncated?)");
        const std::size_t len = p[i++];
        if (!need(len)) return fail(at, "binary chunk cut off (file truncated?)");
        for (std::size_t k = 0; k < len; ++k) {
          // High half first: the byte 1F is written as the two characters 1 and F.
          out.push_back(kHex[p[i + k] >> 4]);
          out.push_back(kHex[p[i + k] & 15]);
        }
        i += len;
        break;
      }
    }
    out.push_back('\n');
  }
  return true;
}

}  // namespace qdmx::cad::dxf
