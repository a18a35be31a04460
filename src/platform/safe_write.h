#pragma once
// Every file this system writes goes through here: the data lands in a
// temporary file beside the target, is flushed and renamed over it, so a
// failure at any point leaves the old file exactly as it was.
#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace qdmx {

// Writes data to path atomically. On failure the old file (if any) is kept,
// false is returned and error (when given) receives a readable reason.
bool safeWriteFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// Streamed variant: writer fills the device and returns false to abandon the
// write (the old file is kept). Write errors of the device also abandon it.
using SafeWriter = std::function<bool(QIODevice& out)>;
bool safeWriteFileWith(const QString& path, const SafeWriter& writer, QString* error = nullptr);

}  // namespace qdmx
