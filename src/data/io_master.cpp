/*
 * Reads the finish master from the data folder into the program context, cuts its rows into
 * fields, and loads the parts file into a view. IO_ReadMasterFile has to succeed before
 * IO_MasterLines has rows to give, since both work on the context's FinishMaster. The field
 * functions keep no state and work on the line they are given. A failed master read is shown to
 * the user and traced, a missing parts file is only traced.
 */
#include "data/io_master.h"

#include "cad/document/cad_document.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/program_context.h"

#include <QFileInfo>

namespace qdmx {

bool IO_ReadMasterFile() {
  ProgramContext& c = ctx();
  // Emptied before any check, so a failed read cannot leave the rows of an earlier folder in use.
  c.FinishMaster.clear();
  // The folder may come without its trailing separator.
  const QString folder = withTrailingSlash(toNativeSlashes(c.g_cDataFolder));
  // An empty folder skips the search and leaves path empty, which the next test handles as a
  // missing file.
  const QString path = folder.isEmpty() ? QString() : findFileNoCase(folder, QString::fromLatin1(kMasterFileName));
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    MsgBox(QStringLiteral("物件データフォルダにZABMST.DAT がありません。"), vbOKOnly | vbExclamation);
    Com_TraceError(QStringLiteral("IO_ReadMasterFile ZABMst.Dat FileNotFound"));
    return false;
  }
  QStringList lines;
  QString error;
  if (!readCp932Lines(path, &lines, &error)) {
    MsgBox(QStringLiteral("物件データフォルダにZABMST.DAT がありません。"), vbOKOnly | vbExclamation);
    Com_TraceError(QStringLiteral("IO_ReadMasterFile ZABMst.Dat FuncFail"));
    return false;
  }
  c.FinishMaster = lines;
  return true;
}

// Returns a reference to the shared list, whose contents the next IO_ReadMasterFile replaces; copy
// it to keep the rows.
const QStringList& IO_MasterLines() { return ctx().FinishMaster; }

// Skips i TABs and copies only the wanted field: in "B", TAB, "012", field 1 starts at index 2 and
// runs to the end of the line.
QString IO_MasterField(const QString& line, int i) {
  if (i < 0) return {};
  int start = 0;
  for (int k = 0; k < i; ++k) {
    const int tab = line.indexOf(QLatin1Char('\t'), start);
    if (tab < 0) return {};
    start = tab + 1;
  }
  const int end = line.indexOf(QLatin1Char('\t'), start);
  return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

QStringList IO_MasterFields(const QString& line, int minFields) {
  // An empty line still splits into one empty field, and fields beyond minFields are kept.
  QStringList f = line.split(QLatin1Char('\t'));
  while (f.size() < minFields) f << QString();
  return f;
}

bool IO_LoadPartFile(cad::CadDocument& view) {
  const QString path = findFileNoCase(IO_GetAppPath(), QString::fromLatin1(kPartFileName));
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    Com_TraceError(QStringLiteral("IO_LoadPartFile Check.Prt FileNotFound"));
    return false;
  }
  view.LoadPartFile(path);
  return true;
}

}  // namespace qdmx
