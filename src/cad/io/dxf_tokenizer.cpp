#include "cad/io/dxf_tokenizer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qdmx::cad::dxf {

bool parseDouble(std::string_view text, double& out) {
  std::string_view t = trimmed(text);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  auto [p, ec] = std::from_chars(first, last, out);
  if (ec != std::errc() || p != last) {
    // Some writers use a decimal comma.
    if (t.size() < 64 && std::memchr(first, ',', t.size())) {
      char buf[64];
      std::memcpy(buf, first, t.size());
      for (size_t i = 0; i < t.size(); ++i)
        if (buf[i] == ',') buf[i] = '.';
      auto [p2, ec2] = std::from_chars(buf, buf + t.size(), out);
      if (ec2 != std::errc() || p2 != buf + t.size()) return false;
    } else {
      return false;
    }
  }
  return std::isfinite(out);
}

bool parseInt(std::string_view text, long long& out) {
  std::string_view t = trimmed(text);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  if (ec == std::errc() && p == t.data() + t.size()) return true;
  // "1.0" and the like from sloppy writers.
  double d;
  if (!parseDouble(t, d) || std::fabs(d) > 9e18) return false;
  out = static_cast<long long>(d);
  return true;
}

namespace {

// The first `eol` in [w, e), or e. Eight bytes a step: the values of a
// drawing are short, and a byte loop or a library search costs more there.
const char* findEol(const char* w, const char* const e, char eol) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(eol);
    while (e - w >= 8) {
      std::uint64_t x;
      std::memcpy(&x, w, 8);
      x ^= pattern;  // the bytes equal to eol are now zero
      // the lowest marked byte is the first zero one (higher marks may be false)
      const std::uint64_t zero = (x - kOnes) & ~x & kHighs;
      if (zero) return w + (std::countr_zero(zero) >> 3);
      w += 8;
    }
  }
  while (w < e && *w != eol) ++w;
  return w;
}

}  // namespace

Tokenizer::Tokenizer(std::string_view buffer)
    : pos_(buffer.data()), end_(buffer.data() + buffer.size()) {
  if (buffer.size() >= 3 && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
  // Files from old Macintosh programs end their lines with CR alone.
  const size_t head = std::min<size_t>(static_cast<size_t>(end_ - pos_), 4096);
  if (!std::memchr(pos_, '\n', head) && std::memchr(pos_, '\r', head)) eol_ = '\r';
}

bool takeLine(const char*& pos, const char* end, char eol, std::string_view& out) {
  if (pos >= end) return false;
  const char* nl = static_cast<const char*>(std::memchr(pos, eol, static_cast<size_t>(end - pos)));
  const char* lineEnd = nl ? nl : end;
  const char* e = lineEnd;
  if (e > pos && e[-1] == '\r') --e;
  out = std::string_view(pos, static_cast<size_t>(e - pos));
  pos = nl ? nl + 1 : end;
  return true;
}

bool parseGroupCode(std::string_view line, int& code) {
  // Group codes are short integers, often right-aligned with blanks.
  const char* c = line.data();
  const char* ce = c + line.size();
  while (c < ce && *c == ' ') ++c;
  bool negative = false;
  if (c < ce && *c == '-') {
    negative = true;
    ++c;
  }
  code = 0;
  int digits = 0;
  while (c < ce && *c >= '0' && *c <= '9' && digits < 6) {
    code = code * 10 + (*c - '0');
    ++c;
    ++digits;
  }
  while (c < ce && (*c == ' ' || *c == '\t')) ++c;
  if (negative) code = -code;
  return digits > 0 && c == ce && code >= -5 && code <= 1071;
}

void Tokenizer::seek(std::string_view buffer, std::size_t offset, std::uint32_t line) {
  pos_ = buffer.data() + offset;
  line_ = line;
  pending_ = false;
}

bool Tokenizer::readLine(std::string_view& out) {
  if (!takeLine(pos_, end_, eol_, out)) return false;
  ++line_;
  return true;
}

bool Tokenizer::next(Pair& out) {
  if (pending_) {
    pending_ = false;
    out = last_;
    return true;
  }
  if (failed()) return false;
  for (;;) {
    start_ = pos_;
    // Fast path for the usual shape: "<blanks><digits>[CR]LF<value>[CR]LF".
    // Lines are short, so a plain byte loop beats a library search here.
    {
      const char* q = pos_;
      const char* const e = end_;
      while (q < e && *q == ' ') ++q;
      const bool negative = q < e && *q == '-';
      if (negative) ++q;
      int code = 0, digits = 0;
      while (q < e && static_cast<unsigned>(*q - '0') < 10 && digits < 6) {
        code = code * 10 + (*q - '0');
        ++q;
        ++digits;
      }
      // A CR before LF belongs to the line end; in a CR-only file it is the line end.
      if (eol_ == '\n' && q < e && *q == '\r') ++q;
      if (negative) code = -code;
      if (digits > 0 && q < e && *q == eol_ && q + 1 < e && code >= -5 && code <= 1071) {
        const char* v = q + 1;
        const char* const w = findEol(v, e, eol_);
        const char* ve = (w > v && w[-1] == '\r') ? w - 1 : w;
        pos_ = w < e ? w + 1 : e;
        line_ += 2;
        if (code == 999) continue;
        last_.code = code;
        last_.value = std::string_view(v, static_cast<size_t>(ve - v));
        last_.line = line_ - 1;
        out = last_;
        return true;
      }
    }
    std::string_view codeText;
    // Blank lines where a group code belongs occur at the very end of files.
    do {
      if (!readLine(codeText)) return false;
    } while (trimmed(codeText).empty() && pos_ >= end_);
    const std::uint32_t codeLine = line_;
    int code;
    if (!parseGroupCode(codeText, code)) {
      std::string_view t = trimmed(codeText);
      error_ = QStringLiteral("line %1: invalid group code \"%2\"")
                   .arg(codeLine)
                   .arg(QString::fromLatin1(t.data(), static_cast<qsizetype>(std::min<size_t>(t.size(), 40))));
      return false;
    }
    std::string_view value;
    if (!readLine(value)) {
      error_ = QStringLiteral("line %1: group code %2 has no value (file truncated)").arg(codeLine).arg(code);
      return false;
    }
    if (code == 999) continue;
    last_.code = code;
    last_.value = value;
    last_.line = codeLine;
    out = last_;
    return true;
  }
}

}  // namespace qdmx::cad::dxf
