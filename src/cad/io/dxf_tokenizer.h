#pragma once
// Splits an ASCII DXF buffer into group code / value pairs. Values are views
// into the buffer (which must outlive them); nothing is allocated per line.
#include <QString>

#include <cstdint>
#include <string_view>

namespace qdmx::cad::dxf {

struct Pair {
  int code = 0;
  std::string_view value;  // without the line end; leading blanks kept
  std::uint32_t line = 0;  // 1-based line of the group code
};

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view buffer);

  // Next pair; false at the end of the buffer or on an error (see error()).
  // 999 comments are skipped.
  bool next(Pair& out);
  // Puts the last pair back, so the next call returns it again.
  void unget() { pending_ = true; }

  bool failed() const { return !error_.isEmpty(); }
  const QString& error() const { return error_; }
  std::uint32_t line() const { return line_; }
  // Bytes of the buffer read so far.
  std::size_t offset(std::string_view buffer) const { return static_cast<std::size_t>(pos_ - buffer.data()); }
  // Where the group code line of the last pair begins.
  std::size_t pairStart(std::string_view buffer) const { return static_cast<std::size_t>(start_ - buffer.data()); }
  // Goes on from the line of the same buffer that begins at `offset`, as
  // though `line` lines had been read before it.
  void seek(std::string_view buffer, std::size_t offset, std::uint32_t line);
  char lineEnd() const { return eol_; }

 private:
  bool readLine(std::string_view& out);

  const char* pos_;
  const char* end_;
  const char* start_ = nullptr;
  std::uint32_t line_ = 0;
  Pair last_;
  bool pending_ = false;
  char eol_ = '\n';
  QString error_;
};

// The line at `pos` (its end `eol`, a CR before it dropped), and `pos` moved
// past it; false at `end`.
bool takeLine(const char*& pos, const char* end, char eol, std::string_view& out);
// A group code line: blanks, an integer of at most six digits, blanks.
bool parseGroupCode(std::string_view line, int& code);

// Number parsing for values; false when the text is not a finite number.
bool parseDouble(std::string_view text, double& out);
bool parseInt(std::string_view text, long long& out);
inline std::string_view trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

}  // namespace qdmx::cad::dxf
