/*
 * Works out the folders the program uses and maps Windows-style paths onto a case-sensitive file
 * system. An environment variable decides a folder first, then a default below the home folder;
 * the default program folder is also filled from an installed or source copy. Names are matched
 * one path component at a time, each through findFileNoCase, and the part that is not found keeps
 * the caller's spelling. IO_GetAppPath and driveRoot end in a slash, so a relative path can be
 * appended directly; stateDir does not.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

#include "platform/safe_write.h"


namespace qdmx {

namespace {

// A variable set to nothing counts as unset.
QString envPath(const char* name) {
  const QString v = qEnvironmentVariable(name);
  return v.isEmpty() ? QString() : toNativeSlashes(v);
}

// The source tree this file was compiled from, for running out of a build folder.
QString sourceTreeRoot() {
  // Compiled as "/w/src/platform/paths.cpp" this gives "/w/". A relative __FILE__ that is just the
  // tail gives an empty string, which the caller takes as no source tree.
  QString self = QString::fromUtf8(__FILE__);
  const QString tail = QStringLiteral("src/platform/paths.cpp");
  if (!self.endsWith(tail)) return QString();
  self.chop(tail.size());
  return self;
}

// Goes on after a failure and reports it at the end, so one unreadable file does not keep the
// others from being copied.
bool copyTree(const QString& from, const QString& to) {
  QDir src(from);
  if (!QDir().mkpath(to)) return false;
  bool ok = true;
  const QFileInfoList entries =
      src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& e : entries) {
    const QString dst = to + QLatin1Char('/') + e.fileName();
    if (e.isDir()) {
      // The call stands left of "&& ok"; the other way round, an earlier failure would skip the
      // copying.
      ok = copyTree(e.filePath(), dst) && ok;
    } else {
      QFile in(e.filePath());
      if (!in.open(QIODevice::ReadOnly)) {
        ok = false;
        continue;
      }
      ok = safeWriteFile(dst, in.readAll()) && ok;
    }
  }
  return ok;
}

}  // namespace

QString toNativeSlashes(const QString& path) {
  QString s = path;
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s;
}

// An empty path stays empty, since adding a slash would turn it into the root folder.
QString withTrailingSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

QStringList defaultProgramSources() {
  QStringList out;
  // applicationDirPath needs the application object; before it exists only the source tree can be
  // offered. For a program in /usr/bin the entry is /usr/share/qdmx.
  if (QCoreApplication::instance()) {
    out << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/qdmx"));
  }
  const QString src = sourceTreeRoot();
  if (!src.isEmpty()) out << QDir::cleanPath(src + QStringLiteral("samples/program"));
  return out;
}

// A folder that holds anything, even a hidden file, is left as it is. Otherwise the first source
// that is a folder is used and the rest are ignored. True says that the target exists, not that
// each file was copied.
bool fillProgramFolder(const QString& target, const QStringList& sources) {
  QDir dir(target);
  if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    return true;
  for (const QString& s : sources) {
    if (QFileInfo(s).isDir()) {
      copyTree(s, target);  // a file that failed to copy is simply missing later
      break;
    }
  }
  return QDir().mkpath(target);
}

QString IO_GetAppPath() {
  const QString fromEnv = envPath("QDMX_PROGRAM_DIR");
  // A folder given this way is used as it stands and is never filled.
  if (!fromEnv.isEmpty()) return withTrailingSlash(fromEnv);
  QString data = envPath("XDG_DATA_HOME");
  if (data.isEmpty() || !QDir::isAbsolutePath(data))
    data = QDir::homePath() + QStringLiteral("/.local/share");
  const QString dir = data + QStringLiteral("/qdmx");
  // Filled once per process; later calls only build the path.
  static std::mutex m;
  // Holds the path rather than a flag, so a changed data folder is filled too and a failed attempt
  // is tried again. The lock is kept during the copy, so other threads wait until the files are
  // there.
  static QString filled;
  std::lock_guard<std::mutex> g(m);
  if (filled != dir && fillProgramFolder(dir, defaultProgramSources())) filled = dir;
  return withTrailingSlash(dir);
}

QString appFilePath(const QString& relative) {
  return resolveNoCase(IO_GetAppPath(), relative);
}

QString driveRoot() {
  const QString fromEnv = envPath("QDMX_DRIVE_ROOT");
  return withTrailingSlash(fromEnv.isEmpty() ? QDir::homePath() : fromEnv);
}

// The drive letter is dropped, so all drives share one root: with root "/home/u/", "C:\Data\a.txt"
// becomes "/home/u/Data/a.txt". The case of the names is not matched here.
QString drivePath(const QString& windowsPath) {
  QString p = toNativeSlashes(windowsPath);
  if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).isLetter()) p.remove(0, 2);
  while (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
  return driveRoot() + p;
}

QString stateDir() {
  QString base = envPath("XDG_STATE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/state");
  const QString dir = base + QStringLiteral("/qdmx");
  QDir().mkpath(dir);
  return dir;
}

// The exact spelling wins without listing the folder. Otherwise the first match in name order is
// taken, and an empty string means none.
QString findFileNoCase(const QString& dir, const QString& name) {
  if (name.isEmpty() || !isSafeBaseName(name)) return QString();
  const QString base = dir.isEmpty() ? QStringLiteral(".") : dir;
  const QString exact = withTrailingSlash(base) + name;
  if (QFileInfo::exists(exact)) return exact;
  QDir d(base);
  const QStringList entries =
      d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& e : entries) {
    if (e.compare(name, Qt::CaseInsensitive) == 0) return withTrailingSlash(base) + e;
  }
  return QString();
}

// The result need not exist, so it can also name a file to be created. With only "/p/data" on
// disk, base "/p/" and "Data/New/x.ini" give "/p/data/New/x.ini".
QString resolveNoCase(const QString& base, const QString& relative) {
  const QStringList parts = toNativeSlashes(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString cur = base;
  bool exists = true;
  for (const QString& part : parts) {
    if (part == QLatin1String(".")) continue;
    QString found;
    if (exists && part != QLatin1String("..")) found = findFileNoCase(cur, part);
    if (found.isEmpty()) {
      // Once a part is missing or is "..", the remaining parts are appended as written, without
      // looking at the disk.
      exists = false;
      cur = withTrailingSlash(cur) + part;
    } else {
      cur = found;
    }
  }
  return cur;
}

QString resolvePathNoCase(const QString& path) {
  const QString p = toNativeSlashes(path);
  if (p.startsWith(QLatin1Char('/'))) return resolveNoCase(QStringLiteral("/"), p.mid(1));
  if (QFileInfo::exists(p)) return p;
  const QString r = resolveNoCase(QStringLiteral("."), p);
  // Takes off the "./" that searching from the current folder put in front.
  return r.startsWith(QLatin1String("./")) ? r.mid(2) : r;
}

// The backslash is refused as well because toNativeSlashes would make a separator of it.
bool isSafeBaseName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
  }
  return true;
}

// Refuses absolute paths, drive prefixes such as "C:x", and "." or ".." in any position; doubled
// slashes pass, as empty parts are skipped.
bool isSafeRelativePath(const QString& path) {
  const QString p = toNativeSlashes(path);
  if (p.isEmpty() || p.startsWith(QLatin1Char('/'))) return false;
  if (p.size() >= 2 && p.at(1) == QLatin1Char(':')) return false;
  const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return false;
  for (const QString& part : parts)
    if (!isSafeBaseName(part)) return false;
  return true;
}

}  // namespace qdmx
