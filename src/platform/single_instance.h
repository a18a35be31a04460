#pragma once
// One running copy per user and program: a lock file in the user's runtime
// folder ($XDG_RUNTIME_DIR, else the temp folder with the user's name in it).
// A lock left by a crashed process is recognised as stale and taken over.
#include <QString>

#include <memory>

class QLockFile;

namespace qdmx {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& programName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this object now holds the lock (also when it already did).
  bool tryAcquire();
  bool isAcquired() const;
  void release();
  QString lockFilePath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

// The lock file used for programName.
QString singleInstanceLockPath(const QString& programName);
// Process-wide form: takes the lock for programName and keeps it until exit.
bool tryAcquire(const QString& programName);

}  // namespace qdmx
