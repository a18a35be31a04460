#pragma once
// The trace sink: every failing step hands a line here ("<proc> <what> <kind>").
// Lines go to a log file that users never see and, when QDMX_TRACE is set, to
// standard error. Never shown, never fails, never throws.
#include <QString>
#include <QStringList>

namespace qdmx {

void Com_TraceError(const QString& line);

// The log file in use: <stateDir()>/trace.log; under tests (QDMX_TESTING set)
// a file in the private temporary folder, so test runs leave no traces behind.
QString traceLogPath();

// Collects the lines traced while it lives (innermost capture only), so tests
// can check that a failure was traced. The lines are still logged as usual.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const QStringList& lines() const { return lines_; }
  // True when some line contains every one of the given words.
  bool contains(const QStringList& words) const;
  void clear() { lines_.clear(); }

 private:
  friend void Com_TraceError(const QString& line);
  QStringList lines_;
  TraceCapture* outer_ = nullptr;
};

}  // namespace qdmx
