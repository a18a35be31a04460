#include "platform/temp_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "platform/paths.h"

namespace qdmx {

namespace {

struct PrivateTemp {
  std::unique_ptr<QTemporaryDir> dir;
  std::once_flag once;
};

PrivateTemp& instance() {
  static PrivateTemp t;  // destroyed at exit, which removes the folder
  return t;
}

}  // namespace

QString privateTempDir() {
  PrivateTemp& t = instance();
  std::call_once(t.once, [&t] {
    auto d = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qdmx-XXXXXX"));
    if (!d->isValid()) return;
    // mkdtemp already gives 0700; make it explicit in case of an odd umask policy.
    QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    t.dir = std::move(d);
  });
  return t.dir ? t.dir->path() : QString();
}

QString tempPath(const QString& name) {
  if (!isSafeBaseName(name)) return QString();
  const QString dir = privateTempDir();
  if (dir.isEmpty()) return QString();
  return dir + QLatin1Char('/') + name;
}

}  // namespace qdmx
