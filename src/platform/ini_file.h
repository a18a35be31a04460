#pragma once
// INI files with the behaviour of the Windows private-profile functions, which
// the host and the older files rely on:
// - section and key names compared without regard to case, blanks around
//   names and values ignored, lines starting with ";" are comments;
// - a value wholly in double (or single) quotes loses them;
// - a missing file, section or key gives the default;
// - the result is cut to the caller's buffer: bufferSize - 1 CP932 bytes
//   (255 for the usual 256), never inside a double-byte character;
// - a write changes only its own line: every other line, comment, blank line
//   and the order stay byte for byte; a missing key goes to the end of its
//   section, a missing section to the end of the file; new lines end in CR LF;
// - files are CP932 and are replaced atomically through the safe write.
// Beyond Windows, a write refuses (returns false, file untouched) a name or
// value that would break the file (line ends, "=" in a key, "]" in a section)
// or that holds a character CP932 lacks.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qdmx {

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file, int bufferSize = 256);
// The leading integer of the value ("12abc" -> 12, "abc" -> 0); the default
// when the key is missing or empty.
int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& file);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file, QString* error = nullptr);
// WritePrivateProfileString with a null value / a null key.
bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file,
                             QString* error = nullptr);
bool DeletePrivateProfileSection(const QString& section, const QString& file, QString* error = nullptr);
// Names in file order (first spelling of each), as GetPrivateProfileString
// with a null section / key lists them.
QStringList GetPrivateProfileSectionNames(const QString& file);
QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file);

// The same on a file held in memory, for reading or changing many keys at once.
class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument fromBytes(const QByteArray& bytes);
  // A missing file loads as an empty document (and returns true).
  bool load(const QString& path, QString* error = nullptr);
  bool save(const QString& path, QString* error = nullptr) const;
  QByteArray toBytes() const;

  // The trimmed, unquoted value in full; nullopt when section or key is missing.
  std::optional<QString> value(const QString& section, const QString& key) const;
  QString string(const QString& section, const QString& key, const QString& defaultValue = QString(),
                 int bufferSize = 256) const;
  int integer(const QString& section, const QString& key, int defaultValue) const;
  bool setValue(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  bool removeKey(const QString& section, const QString& key);
  bool removeSection(const QString& section);
  QStringList sections() const;
  QStringList keys(const QString& section) const;

 private:
  struct Line {
    QByteArray text;  // without its line end
    QByteArray eol;   // "\r\n", "\n" or "" (last line without one)
  };
  enum class Kind { Blank, Comment, Section, Key, Other };
  struct Parsed {
    Kind kind = Kind::Other;
    QString name;   // section or key name
    QString value;  // key value, trimmed
  };
  static Parsed parse(const QByteArray& text);
  // Index of the first header of section, or -1; end receives the index of
  // the next header (or the line count).
  int findSection(const QString& section, int* end) const;
  int findKey(int sectionStart, int sectionEnd, const QString& key) const;

  std::vector<Line> lines_;
};

}  // namespace qdmx
