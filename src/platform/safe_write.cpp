/*
 * Puts data on disk so that either the whole new content replaces the target or the target stays
 * as it was. safeWriteFile wraps its bytes in a writer and hands it to safeWriteFileWith, which
 * opens a QSaveFile, runs the writer and commits only if that returned true. A failure fills the
 * optional error text and returns false.
 */
#include "platform/safe_write.h"

#include <QFileInfo>
#include <QSaveFile>

namespace qdmx {

namespace {

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool safeWriteFileWith(const QString& path, const SafeWriter& writer, QString* error) {
  if (path.isEmpty()) return fail(error, QStringLiteral("no file name given"));
  if (QFileInfo(path).isDir())
    return fail(error, QStringLiteral("%1: is a folder").arg(path));
  QSaveFile file(path);
  // Never fall back to writing the target in place: that is what loses data.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly))
    return fail(error, QStringLiteral("%1: cannot create: %2").arg(path, file.errorString()));
  bool ok = false;
  try {
    // An empty writer counts as success and commits an empty file.
    ok = writer ? writer(file) : true;
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    const QString why = file.error() != QFileDevice::NoError ? file.errorString()
                                                            : QStringLiteral("writing was abandoned");
    file.cancelWriting();
    return fail(error, QStringLiteral("%1: %2").arg(path, why));
  }
  if (!file.commit())
    return fail(error, QStringLiteral("%1: cannot save: %2").arg(path, file.errorString()));
  return true;
}

bool safeWriteFile(const QString& path, const QByteArray& data, QString* error) {
  return safeWriteFileWith(
      path,
      [&data](QIODevice& out) { return out.write(data) == data.size(); },
      error);
}

}  // namespace qdmx
