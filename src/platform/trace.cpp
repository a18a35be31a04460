#include "platform/trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <mutex>

#include "platform/paths.h"
#include "platform/temp_files.h"

namespace qdmx {

namespace {

std::mutex& traceMutex() {
  static std::mutex m;
  return m;
}

TraceCapture*& currentCapture() {
  static TraceCapture* c = nullptr;
  return c;
}

// Past this size the log is moved to trace.log.1 and a new one begun.
constexpr qint64 kMaxLogBytes = 2 * 1024 * 1024;

}  // namespace

QString traceLogPath() {
  if (!qEnvironmentVariableIsEmpty("QDMX_TESTING")) return tempPath(QStringLiteral("trace.log"));
  return stateDir() + QStringLiteral("/trace.log");
}

void Com_TraceError(const QString& line) {
  try {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    QString app;
    if (QCoreApplication::instance()) app = QCoreApplication::applicationName();
    const QByteArray text =
        (stamp + QLatin1Char(' ') + (app.isEmpty() ? QString() : app + QLatin1Char(' ')) + line).toUtf8() + '\n';

    std::lock_guard<std::mutex> g(traceMutex());
    if (TraceCapture* c = currentCapture()) c->lines_.append(line);
    if (!qEnvironmentVariableIsEmpty("QDMX_TRACE")) {
      std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
      std::fflush(stderr);
    }
    // An append-only log: appending never endangers what is already there,
    // so it does not go through the safe write.
    const QString path = traceLogPath();
    if (path.isEmpty()) return;
    QFile f(path);
    if (f.size() > kMaxLogBytes) {
      QFile::remove(path + QStringLiteral(".1"));
      QFile::rename(path, path + QStringLiteral(".1"));
    }
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(text);
  } catch (...) {
    // the sink has no failure of its own
  }
}

TraceCapture::TraceCapture() {
  std::lock_guard<std::mutex> g(traceMutex());
  outer_ = currentCapture();
  currentCapture() = this;
}

TraceCapture::~TraceCapture() {
  std::lock_guard<std::mutex> g(traceMutex());
  if (currentCapture() == this) currentCapture() = outer_;
}

bool TraceCapture::contains(const QStringList& words) const {
  for (const QString& l : lines_) {
    bool all = true;
    for (const QString& w : words) {
      if (!l.contains(w)) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

}  // namespace qdmx
