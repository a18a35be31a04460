/*
 * Reads ISO 10303-21 text into a File in a single pass over the caller's buffer, and converts
 * string literals in both directions. Parser is a recursive descent: parseFile() walks the
 * sections, section() builds instances, and paramList() and value() call each other for nested
 * parameters, all moving one cursor and one line counter. The first failure is recorded and false
 * travels up through the callers. Kept comments are views, so the buffer has to outlive the File
 * that holds them.
 */
#include "cad/io/p21_syntax.h"

#include "cad/io/io_common.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qdmx::cad::p21 {

namespace {

// The second byte of a CP932 pair can be 0x5C, the code of a backslash, so string scans must step
// over pairs whole. 0xA0 to 0xDF is left out because half-width katakana are single bytes.
bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The hyphen is included so that ISO-10303-21 and END-ISO-10303-21 scan as one keyword.
bool isKeywordChar(char c) { return isUpper(c) || isLower(c) || isDigit(c) || c == '_' || c == '-'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class Parser {
 public:
  Parser(std::string_view s, File& out, const ParseOptions& o) : s_(s), out_(out), opt_(o) {}

  bool run(QString* error) {
    bool ok = parseFile();
    if (!ok && error) *error = QStringLiteral("line %1: %2").arg(errLine_).arg(err_);
    return ok;
  }

 private:
  // Keeps the first message and line only, so a caller may add its own broader message without
  // hiding the precise one. Returns false to allow `return fail(...)`. The line is taken from
  // line_ at this moment; code that wants to name an earlier line sets line_ first.
  bool fail(const QString& why) {
    if (err_.isEmpty()) {
      err_ = why;
      errLine_ = line_;
    }
    return false;
  }
  bool atEnd() const { return pos_ >= s_.size(); }
  // Gives '\0' at the end, so comparisons with a wanted character simply fail; atEnd() tells the
  // end from a real NUL byte.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

  // Every few thousand tokens and comments the progress hears how far the
  // parse is; false (a failure) once it asked to stop.
  bool tick() {
    // The mask lets through one call in 8192. Without a callback the counter does not move.
    if (!opt_.progress || (++ticks_ & 8191) != 0) return true;
    if (opt_.progress(static_cast<int>(pos_ * 100 / std::max<std::size_t>(1, s_.size())))) return true;
    return fail(QStringLiteral("the load was cancelled"));
  }

  // Skips white space and comments, keeping comments when asked.
  bool skip() {
    if (!tick()) return false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        const int startLine = line_;
        const std::size_t start = pos_ + 2;
        // a file of feature comments is mostly comments: search the end and
        // count the lines a block at a time
        std::size_t i = start;
        bool closed = false;
        while (i + 1 < s_.size()) {
          const void* star = std::memchr(s_.data() + i, '*', s_.size() - 1 - i);
          if (!star) break;
          i = static_cast<std::size_t>(static_cast<const char*>(star) - s_.data());
          if (s_[i + 1] == '/') {
            closed = true;
            break;
          }
          ++i;
        }
        if (!closed) {
          line_ = startLine;
          return fail(QStringLiteral("comment not closed"));
        }
        line_ += static_cast<int>(std::count(s_.begin() + static_cast<std::ptrdiff_t>(start),
                                             s_.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
        if (opt_.keepComments) out_.comments.push_back({startLine, s_.substr(start, i - start)});
        pos_ = i + 2;
        if (!tick()) return false;  // a file of feature comments is all comments
      } else {
        break;
      }
    }
    return true;
  }

  bool expect(char c) {
    if (!skip()) return false;
    if (peek() != c) {
      if (atEnd()) return fail(QStringLiteral("file ends where '%1' was expected").arg(QChar(c)));
      return fail(QStringLiteral("'%1' expected").arg(QChar(c)));
    }
    ++pos_;
    return true;
  }

  // Yields a view into the buffer with the case unchanged. A leading '!' is accepted for
  // user-defined names, but not on its own.
  bool keyword(std::string_view* kw) {
    if (!skip()) return false;
    const std::size_t start = pos_;
    if (peek() == '!') ++pos_;
    while (pos_ < s_.size() && isKeywordChar(s_[pos_])) ++pos_;
    if (pos_ == start || (s_[start] == '!' && pos_ == start + 1)) {
      if (atEnd()) return fail(QStringLiteral("file ends where a keyword was expected"));
      return fail(QStringLiteral("keyword expected"));
    }
    *kw = s_.substr(start, pos_ - start);
    return true;
  }

  // Folds ASCII case in `a` only, so `b` must be given in upper case.
  static bool sameKeyword(std::string_view a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      char c = a[i];
      if (isLower(c)) c = static_cast<char>(c - 32);
      if (c != b[i]) return false;
    }
    return true;
  }

  static QString upperName(std::string_view kw) {
    QString n = QString::fromLatin1(kw.data(), static_cast<qsizetype>(kw.size()));
    return n.toUpper();
  }

  bool parseFile() {
    std::string_view kw;
    if (!keyword(&kw)) return false;
    if (!sameKeyword(kw, "ISO-10303-21")) return fail(QStringLiteral("not an ISO 10303-21 file"));
    if (!expect(';')) return false;
    // When keyword() itself failed, its message was recorded first and stays; this one shows only
    // for a wrong keyword.
    if (!keyword(&kw) || !sameKeyword(kw, "HEADER")) return fail(QStringLiteral("HEADER expected"));
    if (!expect(';')) return false;
    if (!section(out_.header, false)) return false;
    // Any number of DATA sections (and the ANCHOR/REFERENCE sections of
    // later editions, which are skipped as instances).
    for (;;) {
      if (!keyword(&kw)) return false;
      if (sameKeyword(kw, "END-ISO-10303-21")) break;
      if (sameKeyword(kw, "DATA")) {
        if (!skip()) return false;
        // Parameters of the DATA keyword are checked for syntax and then dropped.
        if (peek() == '(') {
          std::vector<Value> dummy;
          if (!paramList(dummy, 0)) return false;
        }
        if (!expect(';')) return false;
        if (!section(out_.data, true)) return false;
        continue;
      }
      return fail(QStringLiteral("DATA or END-ISO-10303-21 expected"));
    }
    // Parsing ends here; bytes after the closing semicolon are not looked at.
    if (!expect(';')) return false;
    return true;
  }

  // Instances up to ENDSEC;
  bool section(std::vector<Instance>& into, bool numbered) {
    for (;;) {
      if (!skip()) return false;
      if (atEnd()) return fail(QStringLiteral("file ends inside a section (ENDSEC missing)"));
      Instance inst;
      inst.line = line_;
      // In a data section an entry starts with '#' or is ENDSEC. Header entries have no number and
      // keep id 0.
      if (numbered && peek() == '#') {
        ++pos_;
        std::int64_t id = 0;
        if (!integerId(&id)) return false;
        inst.id = id;
        if (!expect('=')) return false;
        if (!skip()) return false;
      } else {
        std::string_view kw;
        const std::size_t save = pos_;
        const int saveLine = line_;
        if (!keyword(&kw)) return false;
        if (sameKeyword(kw, "ENDSEC")) return expect(';');
        if (numbered) return fail(QStringLiteral("'#' expected"));
        // A header entry's name was read just to test for ENDSEC; going back lets the common code
        // below read it again.
        pos_ = save;
        line_ = saveLine;
      }
      // Reached from data sections alone, since a header entry starting with '(' has already
      // failed as a keyword.
      if (peek() == '(') {
        // complex instance: (A(...) B(...))
        ++pos_;
        for (;;) {
          if (!skip()) return false;
          if (peek() == ')') {
            ++pos_;
            break;
          }
          std::string_view kw;
          if (!keyword(&kw)) return false;
          std::vector<Value> params;
          if (!skip()) return false;
          if (!paramList(params, 0)) return false;
          inst.parts.emplace_back(upperName(kw), std::move(params));
        }
        if (inst.parts.empty()) return fail(QStringLiteral("empty complex instance"));
        // Copied, not moved, so that the first part stays complete in `parts` as well.
        inst.name = inst.parts.front().first;
        inst.params = inst.parts.front().second;
      } else {
        std::string_view kw;
        if (!keyword(&kw)) return false;
        inst.name = upperName(kw);
        if (!skip()) return false;
        if (!paramList(inst.params, 0)) return false;
      }
      if (!expect(';')) return false;
      if (numbered) {
        // Runs before the push_back, so into.size() is the position the instance is about to take.
        // Positions stay valid while the vector grows, where pointers would not. All DATA sections
        // share this index, so an id must be unique across them.
        if (!out_.index.emplace(inst.id, into.size()).second) {
          // The cursor is already past the instance; this makes the message name the line where it
          // began.
          line_ = inst.line;
          return fail(QStringLiteral("instance #%1 defined twice").arg(inst.id));
        }
      }
      into.push_back(std::move(inst));
    }
  }

  // Expects the cursor right after '#', with no space allowed. Leading zeros are accepted, so #007
  // is 7; zero and numbers beyond 64 bits are refused.
  bool integerId(std::int64_t* id) {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    if (pos_ == start) return fail(QStringLiteral("instance number expected after '#'"));
    auto r = std::from_chars(s_.data() + start, s_.data() + pos_, *id);
    if (r.ec != std::errc() || *id <= 0) return fail(QStringLiteral("bad instance number"));
    return true;
  }

  // The cursor must already be on '(', so callers skip white space first. An empty list is fine,
  // but "(1,)" fails because value() finds ')' where a parameter has to start.
  bool paramList(std::vector<Value>& into, int depth) {
    // Guards the stack against deep input. The outermost list has depth 0 and each nested list or
    // typed value adds one, so 64 levels pass and the 65th fails.
    if (depth >= kMaxDepth) return fail(QStringLiteral("lists nested too deep"));
    if (peek() != '(') return fail(QStringLiteral("'(' expected"));
    ++pos_;
    if (!skip()) return false;
    if (peek() == ')') {
      ++pos_;
      return true;
    }
    for (;;) {
      Value v;
      if (!value(v, depth + 1)) return false;
      into.push_back(std::move(v));
      if (!skip()) return false;
      const char c = peek();
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == ')') {
        ++pos_;
        return true;
      }
      if (atEnd()) return fail(QStringLiteral("file ends inside a parameter list"));
      return fail(QStringLiteral("',' or ')' expected"));
    }
  }

  // The first character alone settles the kind, apart from '.', which needs one more. Values come
  // back through `v`; on failure it may be half filled.
  bool value(Value& v, int depth) {
    if (!skip()) return false;
    if (atEnd()) return fail(QStringLiteral("file ends where a parameter was expected"));
    const char c = peek();
    if (c == '$') {
      ++pos_;
      v.kind = Value::Kind::Null;
      return true;
    }
    if (c == '*') {
      ++pos_;
      v.kind = Value::Kind::Derived;
      return true;
    }
    if (c == '#') {
      ++pos_;
      v.kind = Value::Kind::Ref;
      return integerId(&v.ref);
    }
    if (c == '\'') return stringValue(v);
    // The digits are kept as text, including the leading one, and are not turned into bytes. An
    // empty pair of quotes passes.
    if (c == '"') {
      ++pos_;
      const std::size_t start = pos_;
      while (pos_ < s_.size() && hexValue(s_[pos_]) >= 0) ++pos_;
      if (peek() != '"') return fail(QStringLiteral("binary value not closed"));
      v.kind = Value::Kind::Binary;
      v.text = QString::fromLatin1(s_.data() + start, static_cast<qsizetype>(pos_ - start));
      ++pos_;
      return true;
    }
    if (c == '.') {
      // ".5" is read as a number, so an enumeration name cannot start with a digit.
      if (pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1])) return numberValue(v);
      ++pos_;
      const std::size_t start = pos_;
      while (pos_ < s_.size() && (isKeywordChar(s_[pos_]))) ++pos_;
      if (peek() != '.' || pos_ == start) return fail(QStringLiteral("bad enumeration value"));
      v.kind = Value::Kind::Enum;
      v.text = upperName(s_.substr(start, pos_ - start));
      ++pos_;
      return true;
    }
    if (c == '(') {
      v.kind = Value::Kind::List;
      return paramList(v.items, depth);
    }
    if (c == '+' || c == '-' || isDigit(c)) return numberValue(v);
    // A typed value such as NAME(3.5) keeps its name in `text` and its arguments in `items`. The
    // parentheses are required: a bare word fails in paramList().
    if (isUpper(c) || isLower(c) || c == '!') {
      std::string_view kw;
      if (!keyword(&kw)) return false;
      v.kind = Value::Kind::Typed;
      v.text = upperName(kw);
      if (!skip()) return false;
      return paramList(v.items, depth);
    }
    return fail(QStringLiteral("unexpected character '%1'").arg(QChar(static_cast<unsigned char>(c))));
  }

  // Collects the characters loosely and leaves the strict check to from_chars, which must use up
  // the whole text: "1.2.3" is collected and then refused.
  bool numberValue(Value& v) {
    const std::size_t start = pos_;
    if (peek() == '+' || peek() == '-') ++pos_;
    bool real = false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (isDigit(c)) {
        ++pos_;
      } else if (c == '.') {
        real = true;
        ++pos_;
      } else if (c == 'E' || c == 'e') {
        real = true;
        ++pos_;
        if (peek() == '+' || peek() == '-') ++pos_;
      } else {
        break;
      }
    }
    std::string_view txt = s_.substr(start, pos_ - start);
    // from_chars does not take a leading plus sign.
    if (!txt.empty() && txt.front() == '+') txt.remove_prefix(1);
    std::string buf(txt);
    // "1." is a valid real here but not for from_chars
    if (!buf.empty() && buf.back() == '.') buf.push_back('0');
    const std::size_t e = buf.find_first_of("eE");
    // Gives the dot a digit before the exponent as well: "1.E5" becomes "1.0E5".
    if (e != std::string::npos && e > 0 && buf[e - 1] == '.') buf.insert(e, "0");
    double d = 0;
    auto r = std::from_chars(buf.data(), buf.data() + buf.size(), d);
    if (buf.empty() || r.ec != std::errc() || r.ptr != buf.data() + buf.size() || !std::isfinite(d))
      return fail(QStringLiteral("bad number"));
    // A dot or an exponent makes it Real, so 1E3 is Real and 1000 is Integer. Both are held as
    // double, which is exact for integers up to 2^53 only.
    v.kind = real ? Value::Kind::Real : Value::Kind::Integer;
    v.number = d;
    return true;
  }

  // Finds the closing quote without decoding. A doubled quote does not end the string, so 'it''s'
  // passes on it''s, which decodeString() turns into it's.
  bool stringValue(Value& v) {
    ++pos_;  // opening quote
    const std::size_t start = pos_;
    const int startLine = line_;
    for (;;) {
      if (pos_ >= s_.size()) {
        // Reports the line of the opening quote, since the scan has run to the end of the file.
        line_ = startLine;
        return fail(QStringLiteral("string not closed"));
      }
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '\'') {
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
          pos_ += 2;
          continue;
        }
        break;
      }
      if (c == '\n') ++line_;
      // Steps over a CP932 pair in one go, in the same way decodeString() splits the bytes.
      pos_ += (isCp932Lead(c) && pos_ + 1 < s_.size()) ? 2 : 1;
    }
    const std::string_view raw = s_.substr(start, pos_ - start);
    ++pos_;
    v.kind = Value::Kind::String;
    if (!decodeString(raw, &v.text)) return fail(QStringLiteral("bad escape in a string"));
    return true;
  }

  // A view only: the caller's bytes must stay alive and unchanged during the parse.
  std::string_view s_;
  File& out_;
  ParseOptions opt_;
  std::uint32_t ticks_ = 0;
  std::size_t pos_ = 0;
  int line_ = 1;
  QString err_;
  int errLine_ = 0;
};

// Values beyond Unicode and lone surrogates become U+FFFD, so a bad code does not fail the string.
// fromUcs4 makes two UTF-16 units where one is too small.
void appendUcs(QString& out, char32_t u) {
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) u = 0xFFFD;
  out.append(QString::fromUcs4(&u, 1));
}

}  // namespace

// Returns the first match or null. Stored names are upper case, so `name` must be too. The pointer
// goes stale when `header` changes.
const Instance* File::headerEntry(const char* name) const {
  for (const Instance& i : header)
    if (i.name == QLatin1String(name)) return &i;
  return nullptr;
}

// Clears `out` first, so nothing from an earlier parse remains, even on failure.
bool parse(std::string_view bytes, File& out, QString* error, const ParseOptions& options) {
  out = File{};
  Parser p(bytes, out, options);
  return p.run(error);
}

// Plain bytes gather in `pending` and are decoded as one CP932 run, while escapes with a character
// code append to `text` directly. `out` is assigned at the very end, so a false return leaves it
// as it was.
bool decodeString(std::string_view raw, QString* out) {
  QString text;
  text.reserve(static_cast<qsizetype>(raw.size()));
  std::string pending;  // run of CP932 / ASCII bytes
  // Has to run before a code is appended to `text`; otherwise earlier bytes would land behind it.
  auto flush = [&]() {
    if (pending.empty()) return;
    text.append(io::decodeCp932(pending));
    pending.clear();
  };
  std::size_t i = 0;
  const std::size_t n = raw.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '\'') {
      // only '' reaches here
      pending.push_back('\'');
      i += (i + 1 < n && raw[i + 1] == '\'') ? 2 : 1;
      continue;
    }
    // Must come before the backslash test: in the pair 0x95 0x5C the second byte belongs to the
    // character and starts no escape.
    if (isCp932Lead(c) && i + 1 < n) {
      pending.push_back(raw[i]);
      pending.push_back(raw[i + 1]);
      i += 2;
      continue;
    }
    if (c != '\\') {
      pending.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // escapes
    if (i + 1 < n && raw[i + 1] == '\\') {
      pending.push_back('\\');
      i += 2;
      continue;
    }
    if (i + 3 < n && (raw[i + 1] == 'S' || raw[i + 1] == 's') && raw[i + 2] == '\\') {
      flush();
      // Adds 0x80 to the byte: \S\D is 0x44 + 0x80 = 0xC4, the letter Ä. The code page switch
      // below has no influence on this.
      appendUcs(text, static_cast<unsigned char>(raw[i + 3]) + 0x80);
      i += 4;
      continue;
    }
    if (i + 3 < n && raw[i + 1] == 'P' && raw[i + 3] == '\\') {
      i += 4;  // code page switch: ignored
      continue;
    }
    if (i + 4 < n && raw[i + 1] == 'X' && raw[i + 2] == '\\') {
      // Exactly two digits are taken: \X\E9 gives 14 * 16 + 9 = 233, the letter é.
      const int h = hexValue(raw[i + 3]), l = hexValue(raw[i + 4]);
      if (h < 0 || l < 0) return false;
      flush();
      appendUcs(text, static_cast<char32_t>(h * 16 + l));
      i += 5;
      continue;
    }
    if (i + 3 < n && raw[i + 1] == 'X' && (raw[i + 2] == '2' || raw[i + 2] == '4') && raw[i + 3] == '\\') {
      const int digits = raw[i + 2] == '2' ? 4 : 8;
      flush();
      i += 4;
      for (;;) {
        // Tested before each unit, so an empty group is accepted and the closing mark is not read
        // as digits.
        if (i + 3 < n && raw[i] == '\\' && raw[i + 1] == 'X' && raw[i + 2] == '0' && raw[i + 3] == '\\') {
          i += 4;
          break;
        }
        // Also catches a group that is not closed: at the end of the text no full unit remains.
        if (i + static_cast<std::size_t>(digits) > n) return false;
        char32_t u = 0;
        for (int k = 0; k < digits; ++k) {
          const int h = hexValue(raw[i + k]);
          if (h < 0) return false;
          u = u * 16 + static_cast<char32_t>(h);
        }
        i += static_cast<std::size_t>(digits);
        if (digits == 4 && u >= 0xD800 && u <= 0xDBFF && i + 4 <= n) {
          // a surrogate pair written as two units
          char32_t lo = 0;
          bool ok = true;
          for (int k = 0; k < 4; ++k) {
            const int h = hexValue(raw[i + k]);
            if (h < 0) ok = false;
            else lo = lo * 16 + static_cast<char32_t>(h);
          }
          if (ok && lo >= 0xDC00 && lo <= 0xDFFF) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the second unit
            // does not fit, it is not consumed: the first becomes U+FFFD and the loop reads the
            // second by itself.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 4;
          }
        }
        appendUcs(text, u);
      }
      continue;
    }
    if (i + 2 < n && raw[i + 1] == 'N' && raw[i + 2] == '\\') {
      pending.push_back('\n');
      i += 3;
      continue;
    }
    // a lone backslash: kept as it is, as lenient writers leave it
    pending.push_back('\\');
    // Steps past the backslash only, so the characters after it are read as ordinary text.
    ++i;
  }
  flush();
  *out = std::move(text);
  return true;
}

// Works on whole code points, so a character beyond the basic plane is one eight-digit value and
// not two surrogates. Quotes and backslashes are doubled; control characters, 0x7F included, are
// written in hex.
QByteArray encodeString(const QString& text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  out.append('\'');
  const QList<uint> ucs = text.toUcs4();
  qsizetype i = 0;
  while (i < ucs.size()) {
    const uint u = ucs[i];
    if (u >= 0x20 && u < 0x7F) {
      if (u == '\'') out.append("''");
      else if (u == '\\') out.append("\\\\");
      else out.append(static_cast<char>(u));
      ++i;
      continue;
    }
    const bool wide = u > 0xFFFF;
    out.append(wide ? "\\X4\\" : "\\X2\\");
    // Neighbouring characters of the same width share one group; a change of width or a printable
    // character closes it. "éü" becomes \X2\00E900FC\X0\.
    while (i < ucs.size() && !(ucs[i] >= 0x20 && ucs[i] < 0x7F) && ((ucs[i] > 0xFFFF) == wide)) {
      // The zero padding is required because decodeString() reads fixed units of four or eight
      // digits.
      out.append(QByteArray::number(ucs[i], 16).toUpper().rightJustified(wide ? 8 : 4, '0'));
      ++i;
    }
    out.append("\\X0\\");
  }
  out.append('\'');
  return out;
}

// Meant for people, not for writing files: string text is not escaped again, and lists and typed
// values are only summarised.
QString describe(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return QStringLiteral("$");
    case Value::Kind::Derived: return QStringLiteral("*");
    case Value::Kind::Integer:
    // Default formatting keeps six significant digits, so 1234567 shows as 1.23457e+06.
    case Value::Kind::Real: return QString::number(v.number);
    case Value::Kind::String: return QLatin1Char('\'') + v.text + QLatin1Char('\'');
    case Value::Kind::Enum: return QLatin1Char('.') + v.text + QLatin1Char('.');
    case Value::Kind::Ref: return QStringLiteral("#%1").arg(v.ref);
    case Value::Kind::Binary: return QLatin1Char('"') + v.text + QLatin1Char('"');
    case Value::Kind::List: return QStringLiteral("(list of %1)").arg(v.items.size());
    case Value::Kind::Typed: return v.text + QStringLiteral("(...)");
  }
  return {};
}

}  // namespace qdmx::cad::p21
