/*
 * Turns doubles into text and back, and rounds them on their decimal digits instead of the binary
 * value. vbFormat and roundHalfAway share one route: toDecimal splits the value into a sign, 15
 * digits and a point position, roundTo shortens that in place, and integerPart and fractionPart
 * read both sides back as text. vbStr and roundHalfEven work on the double directly. The functions
 * that read text scan the characters themselves, so no locale takes part, and they differ in how
 * much stray text they accept.
 */
#include "platform/vb_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <string>

namespace qdmx {

namespace {

// A finite decimal: value = digits x 10^(point - digits.size()), i.e. the first
// `point` digits are the integer part (point may be <= 0 or beyond the digits).
struct Decimal {
  bool negative = false;
  std::string digits;
  // For 12.6 the digits are 126000000000000 and point is 2; for 0.05 they are 500000000000000 and
  // point is -1.
  int point = 0;

  bool isZero() const {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  }
};

// The 15-significant-digit decimal of value (what the stored texts carry).
Decimal toDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string s(buf, res.ptr);
  const auto e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') d.digits += s[i];
  int exp = 0;
  // from_chars takes no leading plus sign, so the '+' of an exponent such as e+01 is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  d.point = exp + 1;
  if (d.isZero()) {
    d.digits.assign(1, '0');
    d.point = 1;
  }
  return d;
}

// Rounds halves away from zero on the digits: 2.675 at 2 decimals keeps 3 digits, sees the 5 after
// them and becomes 2.68. The sign is left alone even when the result is zero, so callers check for
// that before they write a minus.
void roundTo(Decimal& d, int decimals) {
  const int keep = d.point + decimals;
  const int n = static_cast<int>(d.digits.size());
  if (keep >= n) return;
  // Even the place after the last kept one comes before the first digit, as with 0.004 at 1
  // decimal (point -2, keep -1), so the value is below half a unit and becomes zero.
  if (keep < 0) {
    d.digits.assign(1, '0');
    d.point = 1;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (d.digits[static_cast<size_t>(i)] == '9') {
        d.digits[static_cast<size_t>(i)] = '0';
      } else {
        ++d.digits[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran off the front: 9.99 at 1 decimal turns 99 into 00 and then into 100 with point
    // 2, which reads 10.0. With keep at 0 the loop does not run, and 0.5 becomes 1 the same way.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  if (d.digits.empty() || d.isZero()) {
    d.digits.assign(1, '0');
    d.point = 1;
  }
}

// Integer digits without leading zeros ("" for zero).
std::string integerPart(const Decimal& d) {
  std::string s;
  for (int i = 0; i < d.point; ++i)
    s += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
  const auto nz = s.find_first_not_of('0');
  return nz == std::string::npos ? std::string() : s.substr(nz);
}

std::string fractionPart(const Decimal& d, int decimals) {
  std::string s;
  for (int i = 0; i < decimals; ++i) {
    // A negative index is a zero between the point and the first digit: 0.05 at 3 decimals reads
    // places -1, 0 and 1 and gives 050.
    const int idx = d.point + i;
    s += (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(idx)] : '0';
  }
  return s;
}

bool isPlaceholder(QChar c) {
  return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

}  // namespace

QString vbStr(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  // Also catches negative zero, which to_chars would write as -0.
  if (value == 0) return QStringLiteral("0");
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  QString s = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
  s.replace(QLatin1Char('e'), QLatin1Char('E'));
  return s;
}

double roundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  decimals = std::clamp(decimals, 0, 15);
  Decimal d = toDecimal(value);
  roundTo(d, decimals);
  std::string text = integerPart(d);
  if (text.empty()) text.push_back('0');
  if (decimals > 0) {
    text.push_back('.');
    text += fractionPart(d, decimals);
  }
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  // The text carries no sign; it is put back only on a nonzero result, so -0.001 at 2 decimals
  // gives plain 0.
  return (d.negative && out != 0) ? -out : out;
}

double roundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double fl = std::floor(value);
  const double diff = value - fl;
  if (diff > 0.5) return fl + 1;
  if (diff < 0.5) return fl;
  // On a tie the even neighbour wins. floor goes towards minus infinity, so -2.5 has the floor -3,
  // which is odd, and gives -2.
  return std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
}

QString vbFormat(double value, const QString& pattern) {
  if (pattern.isEmpty() || !std::isfinite(value)) return vbStr(value);
  int first = 0;
  while (first < pattern.size() && !isPlaceholder(pattern.at(first))) ++first;
  int last = static_cast<int>(pattern.size()) - 1;
  while (last >= first && !isPlaceholder(pattern.at(last))) --last;
  const QString prefix = pattern.left(first);
  const QString suffix = pattern.mid(last + 1);
  const QString core = pattern.mid(first, last - first + 1);

  const int dot = static_cast<int>(core.indexOf(QLatin1Char('.')));
  const QString intPat = dot < 0 ? core : core.left(dot);
  const QString fracPat = dot < 0 ? QString() : core.mid(dot + 1);
  const int minInt = static_cast<int>(intPat.count(QLatin1Char('0')));
  const bool group = intPat.contains(QLatin1Char(','));
  int fracTotal = 0;
  int minFrac = 0;
  for (QChar c : fracPat) {
    // A 0 after a # makes the earlier places required as well: "0.#0" has fracTotal and minFrac
    // both 2, while "0.0##" has 3 and 1, so 2.5 keeps one decimal.
    if (c == QLatin1Char('0')) minFrac = ++fracTotal;
    else if (c == QLatin1Char('#')) ++fracTotal;
  }

  Decimal d = toDecimal(value);
  roundTo(d, fracTotal);
  std::string ip = integerPart(d);
  std::string fp = fractionPart(d, fracTotal);
  while (static_cast<int>(fp.size()) > minFrac && fp.back() == '0') fp.pop_back();
  // Padding comes before grouping so that the added zeros are grouped too: 5 with "0,000" becomes
  // 0005 and then 0,005.
  if (static_cast<int>(ip.size()) < minInt) ip.insert(0, static_cast<size_t>(minInt) - ip.size(), '0');
  if (group && ip.size() > 3) {
    for (int i = static_cast<int>(ip.size()) - 3; i > 0; i -= 3) ip.insert(static_cast<size_t>(i), 1, ',');
  }
  QString out;
  if (d.negative && !d.isZero()) out += QLatin1Char('-');
  out += prefix;
  out += QString::fromLatin1(ip.c_str());
  if (dot >= 0) {
    out += QLatin1Char('.');
    out += QString::fromLatin1(fp.c_str());
  }
  out += suffix;
  return out;
}

QString formatDecimals(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 15);
  return vbFormat(value, QStringLiteral("0.") + QString(decimals, QLatin1Char('0')));
}

bool isStrictNumeral(const QString& text, bool allowSign) {
  int i = 0;
  if (allowSign && !text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) i = 1;
  int digits = 0;
  int points = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    else if (c == QLatin1Char('.')) ++points;
    else return false;
  }
  return digits > 0 && points <= 1;
}

bool vbIsNumeric(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
  int digits = 0;
  int points = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    else if (c == QLatin1Char('.')) ++points;
    else break;
  }
  if (digits == 0 || points > 1) return false;
  if (i < t.size() && (t.at(i) == QLatin1Char('E') || t.at(i) == QLatin1Char('e'))) {
    ++i;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
    int expDigits = 0;
    for (; i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'); ++i) ++expDigits;
    if (expDigits == 0) return false;
  }
  // Text left over after the number makes it non-numeric: 12mm fails here, though vbVal reads 12
  // from it.
  return i == t.size();
}

double vbVal(const QString& text) {
  std::string s;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) continue;
    if (c.unicode() >= 0x80) break;
    s += static_cast<char>(c.unicode());
  }
  if (s.size() >= 2 && s[0] == '&') {
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0) return 0;
    uint64_t v = 0;
    size_t n = 0;
    for (size_t i = 2; i < s.size() && n < 16; ++i, ++n) {
      const int dgt = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                      : (base == 16 && std::isxdigit(static_cast<unsigned char>(s[i])))
                          ? std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 10
                          : -1;
      if (dgt < 0 || dgt >= base) break;
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(dgt);
    }
    // Short literals are 16- or 32-bit values, so &HFFFF is -1 (as stored colours are read).
    if (v <= 0xFFFF && n <= (base == 16 ? 4u : 6u)) return static_cast<int16_t>(v);
    // Eight hexadecimal digits wrap in the same way: &HFFFFFFFF is -1, while &H0FFFF, with five
    // digits, stays 65535.
    if (v <= 0xFFFFFFFFull) return static_cast<int32_t>(v);
    return static_cast<double>(v);
  }
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) ++digits;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return 0;
  // The number ends here unless a digit follows the exponent letter, so "5E" reads as 5.
  size_t end = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
    if (expDigits > 0) {
      // from_chars knows no D exponent, so the letter is rewritten and 1D3 reads as 1000.
      s[i] = 'e';
      end = j;
    }
  }
  std::string num = s.substr(0, end);
  if (!num.empty() && num[0] == '+') num.erase(0, 1);
  // On overflow, as with 1E999, from_chars leaves this untouched and the result is 0.
  double out = 0;
  std::from_chars(num.data(), num.data() + num.size(), out);
  return out;
}

}  // namespace qdmx
