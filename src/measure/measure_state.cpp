/*
 * Keeps the run's state in the program context, locates the program folder and screens drawing
 * names before they become part of a path.
 */
#include "measure/measure_state.h"

#include <QDir>

#include <unistd.h>

#include "core/program_context.h"
#include "platform/paths.h"

namespace qdmx::measure {

RunState::~RunState() {
  // The lock goes with the run.
  if (g_nLockFileNo >= 0) ::close(g_nLockFileNo);
}

RunState& Measure_Run() { return ctx().part<RunState>(); }

QStringList Measure_DefaultProgramSources() {
  // The same places as QDMX31's defaults, each with the program's own folder.
  QStringList out;
  for (const QString& s : defaultProgramSources()) out << s + QStringLiteral("32");
  return out;
}

QString Measure_GetAppPath() {
  const QString fromEnv = qEnvironmentVariable("QDMX32_PROGRAM_DIR");
  // A folder given by the environment wins and is used as it stands; only the default folder below
  // is filled from the program sources.
  if (!fromEnv.isEmpty()) return withTrailingSlash(toNativeSlashes(fromEnv));
  QString data = toNativeSlashes(qEnvironmentVariable("XDG_DATA_HOME"));
  // A relative XDG_DATA_HOME is treated like an unset one, so the result does not depend on the
  // working directory.
  if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
  const QString dir = data + QStringLiteral("/qdmx32");
  fillProgramFolder(dir, Measure_DefaultProgramSources());
  return withTrailingSlash(dir);
}

QString Measure_AppFile(const QString& relative) { return resolveNoCase(Measure_GetAppPath(), relative); }

bool Measure_IsSafeDrawingName(const QString& name) {
  // Two dots are refused anywhere, so "Plan..1" fails as well.
  if (!isSafeBaseName(name) || name.contains(QLatin1String(".."))) return false;
  for (QChar c : name) {
    if (c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

}  // namespace qdmx::measure
