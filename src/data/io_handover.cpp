/*
 * Tells the estimating host which drawing was worked on last. IO_WriteZumenFile takes the
 * construction name from the program context and the drawing name from IO_HandOverDrawingName, so
 * both must be set before the call. It writes Zumen01.Dat first, and that file alone decides the
 * result; the VEDIDO.INI entry follows.
 */
#include "data/io_handover.h"

#include <QDir>
#include <QFileInfo>

#include "data/io_system_area.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "cad/view/cad_control.h"
#include "core/program_context.h"

namespace qdmx {

QString IO_NormaliseDataFolder(const QString& folder) {
  const QString f = toNativeSlashes(folder.trimmed());
  return withTrailingSlash(f);
}

// "D:/K/Site1/" gives "Site1". Trailing slashes go first, since otherwise the text after the last
// one would be empty.
QString IO_ConstNameOf(const QString& dataFolder) {
  QString f = toNativeSlashes(dataFolder);
  while (f.endsWith(u'/')) f.chop(1);
  const int slash = f.lastIndexOf(u'/');
  return slash < 0 ? f : f.mid(slash + 1);
}

bool IO_IsSafeIniText(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  for (QChar ch : text) {
    if (ch == u'=' || ch == u'[' || ch == u']' || ch == u'\r' || ch == u'\n' || ch == QChar(0))
      return false;
  }
  return true;
}

QString IO_ZumenFilePath() { return appFilePath(QString::fromLatin1(kZumenFileName)); }

QString IO_VedidoIniPath() { return drivePath(kVedidoIniWindowsPath); }

QString IO_HandOverDrawingName() {
  ProgramContext& c = ctx();
  // "2F.VMP" gives "2F". With a shorter name and no plan view the result is empty.
  if (c.g_cFileName.size() > 4) return c.g_cFileName.chopped(4);
  if (!c.CBView) return QString();
  return SystemArea(*c.CBView).fileName();
}

bool IO_WriteZumenFile() {
  ProgramContext& c = ctx();
  const QString drawing = IO_HandOverDrawingName();
  QString error;
  // A line break in a name would hand the host a third line.
  if (c.g_cConstName.contains(u'\n') || c.g_cConstName.contains(u'\r') || drawing.contains(u'\n') ||
      drawing.contains(u'\r')) {
    Com_TraceError(QStringLiteral("IO_WriteZumenFile cName ArgFail"));
    return false;
  }
  if (!writeCp932Lines(IO_ZumenFilePath(), {c.g_cConstName, drawing}, &error)) {
    Com_TraceError(QStringLiteral("IO_WriteZumenFile %1 MethodFail %2").arg(IO_ZumenFilePath(), error));
    return false;
  }
  // Zumen01.Dat is already written here, so a name unfit for the INI file still returns true.
  if (!IO_IsSafeIniText(c.g_cConstName) || !IO_IsSafeIniText(drawing)) {
    Com_TraceError(QStringLiteral("IO_WriteZumenFile VEDIDO.INI ArgFail"));
    return true;
  }
  const QString ini = IO_VedidoIniPath();
  QDir().mkpath(QFileInfo(ini).absolutePath());
  // The construction name is the key and the drawing name its value, so each construction keeps
  // its own entry.
  if (!WritePrivateProfileString(kVedidoSection, c.g_cConstName, drawing, ini, &error))
    Com_TraceError(QStringLiteral("IO_WriteZumenFile %1 MethodFail %2").arg(ini, error));
  return true;
}

void IO_WriteZumenFileOrWarn(const QString& caller) {
  if (IO_WriteZumenFile()) return;
  Com_TraceError(caller + QStringLiteral(" IO_WriteZumenFile FuncFail"));
  MsgBox(kHandOverWarning + QStringLiteral("\r\n") + IO_ZumenFilePath(), vbExclamation,
         QStringLiteral("Check"));
}

}  // namespace qdmx
