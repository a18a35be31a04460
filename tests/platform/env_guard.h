/*
 * Changes an environment variable when built and puts its former state back when destroyed. The
 * name is kept as a bare pointer, so its text must outlive the guard.
 */
#pragma once
// Sets (or clears) an environment variable for one scope and restores it.
#include <QByteArray>
#include <QtGlobal>

namespace qdmx::test {

class EnvGuard {
 public:
  EnvGuard(const char* name, const QByteArray& value, bool unset = false)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (unset) qunsetenv(name);
    else qputenv(name, value);
  }
  static EnvGuard unset(const char* name) { return EnvGuard(name, QByteArray(), true); }
  ~EnvGuard() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  EnvGuard(EnvGuard&& o) noexcept : name_(o.name_), had_(o.had_), old_(o.old_) { o.name_ = nullptr; }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  // Needed beside the old value, because qgetenv gives an empty array for an unset variable and
  // for an empty one.
  bool had_;
  QByteArray old_;
};

}  // namespace qdmx::test
