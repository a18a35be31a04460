#include "platform/regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdmx {

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out, QString* why) {
  auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (path.isEmpty()) return fail(QStringLiteral("no file name"));
  // Non-blocking, so a FIFO does not wait for a writer; the type is then
  // checked on what was opened, not on the name, which may change meanwhile.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return fail(QStringLiteral("not a regular file"));
  if (st.st_size > maxBytes) return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
  QByteArray data;
  data.resize(static_cast<qsizetype>(st.st_size));
  qsizetype got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (n == 0) break;  // shrank while read
    got += n;
  }
  data.resize(got);
  // Grown while read: what is past the size seen is not read, so the cap holds.
  out = std::move(data);
  return true;
}

}  // namespace qdmx
