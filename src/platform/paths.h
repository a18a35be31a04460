#pragma once
// Where things live: the program folder, the program's "drive", the per-user
// state folder, and file names that older files spell in any letter case.
// Paths inside the program always use "/"; "\" from command lines and stored
// files is turned into "/" once, when the text comes in (toNativeSlashes).
#include <QString>
#include <QStringList>

namespace qdmx {

// The program folder (System.Ini, Formdata.ini, HATCH.INI, BMP, CALC, ...),
// always ending in "/": $QDMX_PROGRAM_DIR, else ~/.local/share/qdmx/ which is
// filled from the installed defaults the first time it is needed.
QString IO_GetAppPath();
// A file in the program folder, found without regard to case (see resolveNoCase).
QString appFilePath(const QString& relative);

// The folders the installed defaults are looked for in, best first:
// <binary dir>/../share/qdmx, then samples/program of the source tree.
QStringList defaultProgramSources();
// Fills target with a copy of the first existing folder of sources when target
// is missing or empty; true when target exists afterwards.
bool fillProgramFolder(const QString& target, const QStringList& sources);

// The root of the program's drive, ending in "/": $QDMX_DRIVE_ROOT, else home.
QString driveRoot();
// A path written for the Windows drive ("\ZAB5\QD\SYSTEM\VEDIDO.INI",
// "C:\ZAB5") as a path below driveRoot().
QString drivePath(const QString& windowsPath);

// Per-user folder for logs and state: $XDG_STATE_HOME/qdmx, else
// ~/.local/state/qdmx (created on demand; no trailing "/").
QString stateDir();

// "\" to "/"; nothing else changes.
QString toNativeSlashes(const QString& path);
// Appends "/" unless path is empty or already ends in one.
QString withTrailingSlash(const QString& path);

// The entry of dir whose name equals name without regard to case: the exact
// name when it exists, else the first case-insensitive match (sorted by name).
// Returns the full path, or an empty text when there is none.
QString findFileNoCase(const QString& dir, const QString& name);
// relative ("BMP/Hatch.bmp", "..\x" not allowed) below base, each part found
// without regard to case. Parts that do not exist are kept as given, so the
// result can name a file to be created. base is used as it is.
QString resolveNoCase(const QString& base, const QString& relative);
// An absolute or relative path resolved part by part without regard to case.
QString resolvePathNoCase(const QString& path);

// A plain file name taken from outside (command line, stored file): not empty,
// no "/" or "\", not "." or "..", no NUL. Use before joining it to a folder.
bool isSafeBaseName(const QString& name);
// A relative path with only safe parts (no "..", not absolute).
bool isSafeRelativePath(const QString& path);

}  // namespace qdmx
