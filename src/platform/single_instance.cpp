#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <map>
#include <mutex>

#include <unistd.h>

namespace qdmx {

namespace {

QString sanitized(const QString& name) {
  QString s;
  for (QChar c : name) s += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
  return s.isEmpty() ? QStringLiteral("qdmx") : s;
}

}  // namespace

QString singleInstanceLockPath(const QString& programName) {
  const QString file = QStringLiteral("qdmx-%1.lock").arg(sanitized(programName));
  // Only a runtime folder the session provides; Qt would otherwise invent one
  // (with a warning) under /tmp.
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty() && QDir().mkpath(dir)) return dir + QLatin1Char('/') + file;
  }
  // No runtime folder: the shared temp folder, kept apart per user by uid.
  return QDir::tempPath() +
         QStringLiteral("/qdmx-%1-%2.lock").arg(sanitized(programName)).arg(static_cast<qulonglong>(getuid()));
}

SingleInstance::SingleInstance(const QString& programName)
    : path_(singleInstanceLockPath(programName)), lock_(std::make_unique<QLockFile>(path_)) {
  lock_->setStaleLockTime(0);  // stale only when the owning process is gone
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryAcquire() {
  if (held_) return true;
  held_ = lock_->tryLock(0);
  return held_;
}

bool SingleInstance::isAcquired() const { return held_; }

void SingleInstance::release() {
  if (held_) lock_->unlock();
  held_ = false;
}

bool tryAcquire(const QString& programName) {
  static std::mutex m;
  static std::map<QString, std::unique_ptr<SingleInstance>> held;
  std::lock_guard<std::mutex> g(m);
  auto& slot = held[programName];
  if (!slot) slot = std::make_unique<SingleInstance>(programName);
  return slot->tryAcquire();
}

}  // namespace qdmx
