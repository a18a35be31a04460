// fuzz-links: qdmx_data
//
// The finish master on arbitrary bytes: read as ZABMst.Dat of a data folder,
// its lines split into fields, and the CP932 conversions it goes through.
// Lines and fields must give back exactly the text they came from, and text
// that decodes cleanly must encode again to the same text.

#include "data/io_master.h"
#include "platform/cp932.h"
#include "core/program_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace qdmx;

namespace {

const QTemporaryDir& folder() {
  static const QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("fuzz_master_rows_XXXXXX")));
  return dir;
}

void checkFields(const QString& line, int minFields) {
  const QStringList natural = IO_MasterFields(line);
  if (natural.join(u'\t') != line) std::abort();
  const QStringList padded = IO_MasterFields(line, minFields);
  if (padded.size() != std::max<qsizetype>(natural.size(), minFields)) std::abort();
  for (qsizetype i = 0; i < padded.size(); ++i) {
    if (i < natural.size() ? padded[i] != natural[i] : !padded[i].isEmpty()) std::abort();
    if (IO_MasterField(line, static_cast<int>(i)) != padded[i]) std::abort();
  }
  if (!IO_MasterField(line, -1).isEmpty()) std::abort();
  if (!IO_MasterField(line, static_cast<int>(natural.size())).isEmpty()) std::abort();
}

void checkCp932(const QByteArray& bytes, int cut) {
  const QString text = fromCp932(bytes);
  QByteArray encoded;
  QString bad;
  const bool ok = toCp932(text, &encoded, &bad);
  // Only the replacement marks of broken bytes may fail to encode.
  const bool clean = !text.contains(QChar(0xFFFD));
  if (ok != clean) std::abort();
  if (!ok && bad != QString(QChar(0xFFFD))) std::abort();
  if (ok) {
    if (fromCp932(encoded) != text) std::abort();
    if (cp932Length(text) != encoded.size()) std::abort();
    if (isCp932Encodable(text) != true) std::abort();
    // a cut on raw bytes never splits a character
    const QByteArray left = cp932LeftBytes(bytes, cut);
    if (left.size() > std::max(cut, 0) && left.size() != bytes.size()) std::abort();
    if (!bytes.startsWith(left)) std::abort();
    const QString leftText = fromCp932(left);
    if (!text.startsWith(leftText) || leftText.contains(QChar(0xFFFD))) std::abort();
  }
  // a cut on text: the longest prefix that fits
  const QString prefix = cp932Left(text, cut);
  if (!text.startsWith(prefix) || cp932Length(prefix) > std::max(cut, 0)) std::abort();
  if (prefix.size() < text.size()) {
    qsizetype next = prefix.size() + 1;
    if (text.at(prefix.size()).isHighSurrogate() && next < text.size()) ++next;
    if (cp932Length(text.left(next)) <= cut) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "fuzz_master_rows";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  if (!folder().isValid()) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const int cut = size > 0 ? data[0] % 64 - 1 : 0;  // -1 .. 62
  checkCp932(bytes, cut);

  const QString path = QDir(folder().path()).filePath(QString::fromLatin1(kMasterFileName));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(bytes);
  }
  ScopedProgramContext scope;
  scope->g_cDataFolder = folder().path();
  if (!IO_ReadMasterFile()) std::abort();
  const QStringList& lines = IO_MasterLines();

  // The lines are the text, split at any line end, without the last one.
  QString text = fromCp932(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  if (lines.isEmpty() ? !text.isEmpty() : lines.join(u'\n') != text) std::abort();
  for (const QString& line : lines) {
    if (line.contains(u'\r') || line.contains(u'\n')) std::abort();
    checkFields(line, cut + 1);
  }
  return 0;
}
