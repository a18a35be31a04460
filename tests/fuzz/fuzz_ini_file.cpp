// fuzz-links: qdmx_platform
//
// The profile functions on an arbitrary INI file. The first input byte picks a
// buffer size and the next ones spell a section, a key and a value from a
// small alphabet of the characters that matter to the format; the rest is the
// file. Reads must fit the buffer; a write must change nothing but its own
// line (or add its lines) and must read back; a refused write leaves the file.

#include "platform/cp932.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace qdmx;

namespace {

const QString& inputPath() {
  static const QString p =
      QDir::temp().filePath(QStringLiteral("fuzz_ini_file_%1.ini").arg(QCoreApplication::applicationPid()));
  return p;
}

// Characters with a meaning in the format, CP932 oddities and letters that
// differ only in case.
const char16_t kAlphabet[] = {
    u'a',    u'A',    u'b',    u'K',    u'k',    u'1',    u' ',    u'\t',   u'=',    u'[',    u']',
    u';',    u'"',    u'\'',   u'\r',   u'\n',   u'.',    u'_',    0x3042,  0x6F22,  0xFF71,  0x301C,
    0xFF5E,  0x2212,  0xFF0D,  0x03A3,  0x03C3,  0xFF21,  0xFF41,  0xFFFD,  0x00E9,  0x2460,  0x3000,
};
constexpr size_t kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]);

// A short name: a length byte, then that many alphabet indexes.
QString takeName(const uint8_t*& data, size_t& size) {
  QString s;
  if (size == 0) return s;
  size_t n = *data++ % 6;
  --size;
  while (n-- > 0 && size > 0) {
    s += QChar(kAlphabet[*data++ % kAlphabetSize]);
    --size;
  }
  return s;
}

struct RawLine {
  QByteArray text;
  QByteArray eol;
  bool operator==(const RawLine& o) const { return text == o.text && eol == o.eol; }
};

std::vector<RawLine> splitLines(const QByteArray& bytes) {
  std::vector<RawLine> out;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype nl = bytes.indexOf('\n', start);
    if (nl < 0) {
      out.push_back({bytes.mid(start), {}});
      break;
    }
    const bool cr = nl > start && bytes.at(nl - 1) == '\r';
    out.push_back({bytes.mid(start, nl - start - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
    start = nl + 1;
  }
  return out;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(QString s) {
  while (!s.isEmpty() && isBlank(s.front())) s.remove(0, 1);
  while (!s.isEmpty() && isBlank(s.back())) s.chop(1);
  return s;
}

// What a reader is given back for a stored value: the text as CP932 keeps it,
// trimmed, without surrounding quotes.
QString storedForm(const QString& value) {
  QString v = trimBlanks(fromCp932(cp932Bytes(value)));
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
  return v;
}

QByteArray readFile() {
  QFile f(inputPath());
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "fuzz_ini_file";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  if (size == 0) return 0;
  const int bufferSize = data[0] % 40;  // small buffers cut often
  ++data;
  --size;
  const QString section = takeName(data, size);
  const QString key = takeName(data, size);
  const QString value = takeName(data, size) + takeName(data, size);
  const QByteArray before(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile f(inputPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(before);
  }

  // Reads: never more than the buffer holds, never half a character.
  const IniDocument doc = IniDocument::fromBytes(before);
  if (doc.toBytes() != before) std::abort();
  QStringList sections = doc.sections();
  sections << section << QStringLiteral("System");
  for (const QString& s : sections) {
    QStringList keys = doc.keys(s);
    keys << key;
    for (const QString& k : keys) {
      const QString got = GetPrivateProfileString(s, k, QStringLiteral("def"), inputPath(), bufferSize);
      if (bufferSize <= 1 ? !got.isEmpty() : cp932Length(got) > bufferSize - 1) std::abort();
      const std::optional<QString> full = doc.value(s, k);
      const QString whole = full ? *full : QStringLiteral("def");
      if (!whole.startsWith(got)) std::abort();
      if (got.size() < whole.size() && bufferSize > 1 &&
          cp932Length(whole.left(got.size() + 1)) <= bufferSize - 1)
        std::abort();  // cut shorter than the buffer needed
      (void)GetPrivateProfileInt(s, k, 7, inputPath());
    }
  }

  // The write.
  QString error;
  const bool written = WritePrivateProfileString(section, key, value, inputPath(), &error);
  const QByteArray after = readFile();
  const QString readBack = GetPrivateProfileString(section, key, QStringLiteral("<none>"), inputPath());
  QFile::remove(inputPath());
  if (!written) {
    if (after != before || error.isEmpty()) std::abort();
    return 0;
  }
  if (readBack != storedForm(value)) std::abort();
  if (after == before) return 0;  // the key held that value already
  const IniDocument changed = IniDocument::fromBytes(after);

  // Every other line as it was: the old and the new file share a head and a
  // tail, and between them the old file has at most the one rewritten line.
  const std::vector<RawLine> a = splitLines(before), b = splitLines(after);
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // a line that lost nothing but gained the line end the file lacked
  if (head < a.size() && head < b.size() && a[head].eol.isEmpty() && a[head].text == b[head].text &&
      b[head].eol == "\r\n")
    ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  const size_t oldMiddle = a.size() - head - tail;
  const size_t newMiddle = b.size() - head - tail;
  if (oldMiddle > 1 || newMiddle > 2) std::abort();
  if (oldMiddle == 1) {
    // the rewritten line was the key's own line
    const std::optional<QString> old = doc.value(section, key);
    if (!old || newMiddle != 1) std::abort();
  }
  // Writing the same again changes nothing.
  IniDocument again = changed;
  if (!again.setValue(section, key, value) || again.toBytes() != after) std::abort();
  return 0;
}
