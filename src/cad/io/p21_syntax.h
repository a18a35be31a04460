#pragma once
// The clear-text exchange structure of ISO 10303-21 (the syntax of P21 files,
// and the shell around SXF feature comment files): HEADER and DATA sections,
// "#n=NAME(...);" instances with their parameters, and the comments between
// them (SFC files keep their content there). The parser works on the whole
// buffer, checks every bound, nests lists to kMaxDepth at most and reports
// failures with the line they were found on. Nothing throws.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qdmx::cad::p21 {

inline constexpr int kMaxDepth = 64;

struct Value {
  enum class Kind : std::uint8_t { Null, Derived, Integer, Real, String, Enum, Ref, Binary, List, Typed };
  Kind kind = Kind::Null;
  double number = 0;          // Integer and Real
  std::int64_t ref = 0;       // Ref (#n)
  QString text;               // String (decoded), Enum and Typed names, Binary digits
  std::vector<Value> items;   // List elements, Typed parameters

  bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
  bool isList() const { return kind == Kind::List; }
};

struct Instance {
  std::int64_t id = 0;        // 0 in the header
  QString name;               // upper case; the first part of a complex instance
  std::vector<Value> params;
  // A complex instance "#n=(A(...)B(...));" keeps every part here, name and
  // params above repeat the first.
  std::vector<std::pair<QString, std::vector<Value>>> parts;
  int line = 0;
};

struct Comment {
  int line = 0;               // line of the opening "/*"
  std::string_view text;      // between "/*" and "*/", a view into the parsed buffer
};

struct File {
  std::vector<Instance> header;
  std::vector<Instance> data;
  std::vector<Comment> comments;  // only when asked for
  std::unordered_map<std::int64_t, std::size_t> index;  // id -> position in data

  const Instance* find(std::int64_t id) const {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &data[it->second];
  }
  const Instance* headerEntry(const char* name) const;
};

struct ParseOptions {
  bool keepComments = false;
  // Told the percent of the bytes parsed every few thousand instances; the
  // parse stops (fails) when it answers false.
  std::function<bool(int)> progress;
};

// Parses a whole exchange structure. False with "line N: reason" on the first
// fault; `out` is then incomplete and should be dropped.
bool parse(std::string_view bytes, File& out, QString* error, const ParseOptions& options = {});

// The text of a string literal's content (between the quotes): '' is one
// quote, \\ a backslash, \S\c, \X\hh, \X2\...\X0\ and \X4\...\X0\ the
// encodings of the standard; other bytes above 0x7F are read as CP932, as
// Japanese files write them. False on a broken escape.
bool decodeString(std::string_view raw, QString* out);
// A string literal with its quotes; characters outside printable ASCII are
// written as \X2\ (or \X4\ beyond the basic plane).
QByteArray encodeString(const QString& text);

// The one-line description of a value, for messages.
QString describe(const Value& v);

}  // namespace qdmx::cad::p21
