/*
 * Keeps INI text as a list of raw lines, each with its own line end, so that joining them again
 * gives back the bytes that were read. No index is held: a lookup parses the lines from the top,
 * finds the section's range, then the key inside it, and an edit replaces, inserts or erases
 * entries of that list. Names are trimmed by the public methods and brought to their stored form
 * by the two find methods, so both sides of a comparison match. The free functions load the file
 * anew on each call, run one document operation and, for a change, write only if the bytes differ.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

#include "platform/cp932.h"
#include "platform/safe_write.h"

namespace qdmx {

namespace {

// Only space and tab count; an ideographic space or a stray CR stays part of the name or value.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(const QString& s) {
  int b = 0;
  int e = static_cast<int>(s.size());
  while (b < e && isBlank(s.at(b))) ++b;
  while (e > b && isBlank(s.at(e - 1))) --e;
  return s.mid(b, e - b);
}

// Takes off one pair only, and only if both ends carry the same mark: "a' stays whole. The size
// test keeps a lone quote from serving as its own partner.
QString unquote(const QString& v) {
  if (v.size() >= 2) {
    const QChar q = v.front();
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q) return v.mid(1, v.size() - 2);
  }
  return v;
}

// The buffer holds bufferSize - 1 bytes and the terminating NUL.
QString cutToBuffer(const QString& s, int bufferSize) {
  // A size of 1 has room for the NUL alone. With size 4, three bytes remain, so a text of two
  // double-byte characters is cut to the first one.
  if (bufferSize <= 1) return QString();
  return cp932Left(s, bufferSize - 1);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A name as the file holds it once written: some characters come back as
// their CP932 look-alikes ("〜" as "～", "−" as "－", "¥" as a backslash), so a name
// is compared in that form or what was written could never be found again.
QString asStored(const QString& name) {
  // A name that cannot be encoded is compared as given, because cp932Bytes would hand back an
  // empty array for it.
  bool ok = false;
  const QByteArray bytes = cp932Bytes(name, &ok);
  return ok ? fromCp932(bytes) : name;
}

// NUL is refused along with CR and LF, whatever the name says.
bool hasLineBreak(const QString& s) {
  return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QChar(0));
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Reads an optional sign and the digits after it; no digits give 0, and values outside the int
// range end at its limits.
int leadingInt(const QString& v) {
  int i = 0;
  bool neg = false;
  if (i < v.size() && (v.at(i) == QLatin1Char('-') || v.at(i) == QLatin1Char('+'))) neg = v.at(i++) == QLatin1Char('-');
  qint64 n = 0;
  for (; i < v.size() && v.at(i) >= QLatin1Char('0') && v.at(i) <= QLatin1Char('9'); ++i) {
    n = n * 10 + (v.at(i).unicode() - '0');
    // Capping after each digit keeps the next multiplication by 10 inside 64 bits. The cap is one
    // above the int maximum, so that "-2147483648" still comes out exactly; without a sign,
    // 2147483648 is brought down to 2147483647 below.
    if (n > std::numeric_limits<int>::max()) n = static_cast<qint64>(std::numeric_limits<int>::max()) + 1;
  }
  if (neg) n = -n;
  if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(n);
}

}  // namespace

// Sorts a line by its first character that is not a blank. A line without "=" is still a key, with
// an empty value, while "=x" has no name to be found by and becomes Other.
IniDocument::Parsed IniDocument::parse(const QByteArray& text) {
  Parsed p;
  const QString line = trimBlanks(fromCp932(text));
  if (line.isEmpty()) {
    p.kind = Kind::Blank;
  } else if (line.front() == QLatin1Char(';')) {
    p.kind = Kind::Comment;
  } else if (line.front() == QLatin1Char('[')) {
    p.kind = Kind::Section;
    const int close = static_cast<int>(line.indexOf(QLatin1Char(']')));
    // Text after the first "]" is ignored, and without a "]" the rest of the line is the name. "[
    // A ] x" has close = 4, so three characters from index 1 are taken and trimmed to "A".
    p.name = trimBlanks(close < 0 ? line.mid(1) : line.mid(1, close - 1));
  } else {
    p.kind = Kind::Key;
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
    const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
    if (eq < 0) {
      p.name = line;
    } else {
      p.name = trimBlanks(line.left(eq));
      p.value = trimBlanks(line.mid(eq + 1));
    }
    if (p.name.isEmpty()) p.kind = Kind::Other;
  }
  return p;
}

// Splitting the undecoded bytes at LF is sound because the second byte of a CP932 character is
// never 0x0A. A CR is moved to the line end only when it stands right before the LF; a lone CR
// stays in the text. A final LF starts no further line.
IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
  IniDocument doc;
  int start = 0;
  while (start < bytes.size()) {
    const int nl = static_cast<int>(bytes.indexOf('\n', start));
    Line l;
    if (nl < 0) {
      l.text = bytes.mid(start);
      start = static_cast<int>(bytes.size());
    } else {
      // The test on start keeps an LF at index 0 from looking at index -1.
      const bool cr = nl > start && bytes.at(nl - 1) == '\r';
      l.text = bytes.mid(start, nl - start - (cr ? 1 : 0));
      l.eol = cr ? QByteArray("\r\n") : QByteArray("\n");
      start = nl + 1;
    }
    doc.lines_.push_back(std::move(l));
  }
  return doc;
}

bool IniDocument::load(const QString& path, QString* error) {
  // Cleared before any check, so a missing file or a failed open leaves an empty document rather
  // than the previous file's lines.
  lines_.clear();
  QFile f(path);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("%1: cannot open: %2").arg(path, f.errorString()));
  *this = fromBytes(f.readAll());
  return true;
}

QByteArray IniDocument::toBytes() const {
  QByteArray out;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

bool IniDocument::save(const QString& path, QString* error) const { return safeWriteFile(path, toBytes(), error); }

// The range found is half open: for "[a]", "x=1", "", "[b]", section "a" gives 0 with end = 3.
// Later sections of the same name are not reached, and end is left alone when the result is -1.
int IniDocument::findSection(const QString& sectionName, int* end) const {
  const QString section = asStored(sectionName);
  const int n = static_cast<int>(lines_.size());
  for (int i = 0; i < n; ++i) {
    const Parsed p = parse(lines_[static_cast<size_t>(i)].text);
    if (p.kind != Kind::Section || !sameName(p.name, section)) continue;
    int j = i + 1;
    while (j < n && parse(lines_[static_cast<size_t>(j)].text).kind != Kind::Section) ++j;
    if (end) *end = j;
    return i;
  }
  return -1;
}

// Starts behind the header line; of duplicate keys the first one counts.
int IniDocument::findKey(int sectionStart, int sectionEnd, const QString& keyName) const {
  const QString key = asStored(keyName);
  for (int i = sectionStart + 1; i < sectionEnd; ++i) {
    const Parsed p = parse(lines_[static_cast<size_t>(i)].text);
    if (p.kind == Kind::Key && sameName(p.name, key)) return i;
  }
  return -1;
}

// Quotes come off after the trimming in parse, so blanks inside them survive. A key with nothing
// behind "=" gives an empty string, not nullopt.
std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
  int end = 0;
  const int s = findSection(trimBlanks(section), &end);
  if (s < 0) return std::nullopt;
  const int k = findKey(s, end, trimBlanks(key));
  if (k < 0) return std::nullopt;
  return unquote(parse(lines_[static_cast<size_t>(k)].text).value);
}

// A key that is present but empty returns the empty text; the default is for a missing key or
// section. Quotes around the default are kept.
QString IniDocument::string(const QString& section, const QString& key, const QString& defaultValue,
                            int bufferSize) const {
  const std::optional<QString> v = value(section, key);
  if (v) return cutToBuffer(*v, bufferSize);
  // Windows drops trailing blanks of the default.
  QString def = defaultValue;
  while (!def.isEmpty() && isBlank(def.back())) def.chop(1);
  return cutToBuffer(def, bufferSize);
}

int IniDocument::integer(const QString& section, const QString& key, int defaultValue) const {
  const std::optional<QString> v = value(section, key);
  if (!v || v->isEmpty()) return defaultValue;
  return leadingInt(*v);
}

// All checks come before the first change to lines_, so a refusal leaves the document as it was.
bool IniDocument::setValue(const QString& section, const QString& key, const QString& value, QString* error) {
  const QString sec = trimBlanks(section);
  const QString k = trimBlanks(key);
  if (sec.isEmpty() || k.isEmpty()) return fail(error, QStringLiteral("empty section or key name"));
  // Each refused character would make the line read back as something else: key "a=b" with value 1
  // would return as "a" with "b=1", and a leading "[" or ";" would turn the key into a header or
  // comment.
  if (hasLineBreak(sec) || sec.contains(QLatin1Char(']')) || hasLineBreak(k) || k.contains(QLatin1Char('=')) ||
      k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')) || hasLineBreak(value))
    return fail(error, QStringLiteral("name or value cannot be stored in an INI file"));
  QString bad;
  // Needed before the cp932Bytes calls below, which return an empty array on failure and would
  // leave an empty line in place of the entry.
  if (!isCp932Encodable(sec + k + value, &bad))
    return fail(error, QStringLiteral("characters that cannot be stored: %1").arg(bad));

  int end = 0;
  const int s = findSection(sec, &end);
  if (s < 0) {
    // A last line without an end would run into the new header, "a=1" and "[s]" becoming "a=1[s]".
    if (!lines_.empty() && lines_.back().eol.isEmpty()) {
      if (lines_.back().text.isEmpty()) lines_.pop_back();
      else lines_.back().eol = "\r\n";
    }
    lines_.push_back({cp932Bytes(QLatin1Char('[') + sec + QLatin1Char(']')), "\r\n"});
    lines_.push_back({cp932Bytes(k + QLatin1Char('=') + value), "\r\n"});
    return true;
  }
  const int at = findKey(s, end, k);
  if (at >= 0) {
    // The text is rebuilt but an existing line end stays, so "Mode = 1" set to 2 becomes "Mode=2"
    // with the same end.
    Line& l = lines_[static_cast<size_t>(at)];
    // Keep the key as the file spells it.
    l.text = cp932Bytes(parse(l.text).name + QLatin1Char('=') + value);
    if (l.eol.isEmpty()) l.eol = "\r\n";
    return true;
  }
  // The new key goes behind the last line that is not blank, ahead of the blank lines that part it
  // from the next section. With "[a]", "x=1", "", "[b]", last is 1 and the key is inserted at 2;
  // in an empty section it follows the header.
  int last = s;
  for (int i = s + 1; i < end; ++i)
    if (parse(lines_[static_cast<size_t>(i)].text).kind != Kind::Blank) last = i;
  if (lines_[static_cast<size_t>(last)].eol.isEmpty()) lines_[static_cast<size_t>(last)].eol = "\r\n";
  lines_.insert(lines_.begin() + last + 1, Line{cp932Bytes(k + QLatin1Char('=') + value), "\r\n"});
  return true;
}

// Erases the first match only, so a duplicate further down becomes the value found next. False
// means there was nothing to remove.
bool IniDocument::removeKey(const QString& section, const QString& key) {
  int end = 0;
  const int s = findSection(trimBlanks(section), &end);
  if (s < 0) return false;
  const int k = findKey(s, end, trimBlanks(key));
  if (k < 0) return false;
  lines_.erase(lines_.begin() + k);
  return true;
}

// Everything up to the next header goes, including comments written just above that header.
bool IniDocument::removeSection(const QString& section) {
  int end = 0;
  const int s = findSection(trimBlanks(section), &end);
  if (s < 0) return false;
  lines_.erase(lines_.begin() + s, lines_.begin() + end);
  return true;
}

QStringList IniDocument::sections() const {
  QStringList out;
  for (const Line& l : lines_) {
    const Parsed p = parse(l.text);
    if (p.kind != Kind::Section) continue;
    bool seen = false;
    for (const QString& o : out) seen = seen || sameName(o, p.name);
    if (!seen) out << p.name;
  }
  return out;
}

// Lists the first section of that name only, the same one value() reads.
QStringList IniDocument::keys(const QString& section) const {
  QStringList out;
  int end = 0;
  const int s = findSection(trimBlanks(section), &end);
  if (s < 0) return out;
  for (int i = s + 1; i < end; ++i) {
    const Parsed p = parse(lines_[static_cast<size_t>(i)].text);
    if (p.kind != Kind::Key) continue;
    bool seen = false;
    for (const QString& o : out) seen = seen || sameName(o, p.name);
    if (!seen) out << p.name;
  }
  return out;
}

namespace {

// A failed load is not reported: the document is then empty, and the caller gets its default or an
// empty list.
IniDocument loadOrEmpty(const QString& file) {
  IniDocument doc;
  if (!file.isEmpty()) doc.load(file);
  return doc;
}

// Runs change on the loaded document; when it returns false the file is not written, and change
// itself must have filled in error.
template <typename Change>
bool changeFile(const QString& file, QString* error, Change change) {
  if (file.isEmpty()) return fail(error, QStringLiteral("no file name given"));
  IniDocument doc;
  // Stopping here keeps a file that could not be opened from being replaced by one holding just
  // the new entry.
  if (!doc.load(file, error)) return false;
  const QByteArray before = doc.toBytes();
  if (!change(doc)) return false;
  const QByteArray after = doc.toBytes();
  if (after == before) return true;  // nothing changed: leave the file (or its absence) alone
  return safeWriteFile(file, after, error);
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file, int bufferSize) {
  return loadOrEmpty(file).string(section, key, defaultValue, bufferSize);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& file) {
  return loadOrEmpty(file).integer(section, key, defaultValue);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file, QString* error) {
  return changeFile(file, error, [&](IniDocument& d) { return d.setValue(section, key, value, error); });
}

bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file, QString* error) {
  // The result of removeKey is dropped on purpose: deleting an absent key succeeds, and with equal
  // bytes no file is written or created.
  return changeFile(file, error, [&](IniDocument& d) {
    d.removeKey(section, key);
    return true;
  });
}

bool DeletePrivateProfileSection(const QString& section, const QString& file, QString* error) {
  return changeFile(file, error, [&](IniDocument& d) {
    d.removeSection(section);
    return true;
  });
}

QStringList GetPrivateProfileSectionNames(const QString& file) { return loadOrEmpty(file).sections(); }

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file) {
  return loadOrEmpty(file).keys(section);
}

}  // namespace qdmx
