#pragma once
// Reads a file named from outside (a drawing, a settings folder) only when it
// is a plain file of at most maxBytes: never a device (/dev/zero would never
// end), a FIFO (opening one waits for a writer) or a folder.
#include <QByteArray>
#include <QString>

namespace qdmx {

// False with a short English reason ("not a regular file", "larger than N
// bytes", the system's error) and `out` untouched.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out, QString* why = nullptr);

}  // namespace qdmx
