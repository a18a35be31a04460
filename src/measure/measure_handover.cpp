/*
 * Writes the small text files that report a formula, the end of the run and the open drawing. The
 * writers share writeLines, which traces a failure and passes it on as false; only the formula
 * also raises a message. The drawing names come from the run state, so that has to be up to date
 * before Com_WriteZumenFile is called.
 */
#include "measure/measure_handover.h"

#include "data/io_handover.h"
#include "measure/measure_state.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

namespace {

// A text for a line of ZUMEN02.DAT or a value of VEDIDO.INI: may be empty,
// but holds nothing that ends a line or makes INI syntax.
bool isPlainText(const QString& text) { return text.isEmpty() || IO_IsSafeIniText(text); }

bool writeLines(const QString& path, const QStringList& lines, const QString& caller) {
  QString error;
  if (writeCp932Lines(path, lines, &error)) return true;
  Com_TraceError(QStringLiteral("%1 %2 MethodFail %3").arg(caller, path, error));
  return false;
}

}  // namespace

QString Measure_CalcFilePath() { return Measure_AppFile(QString::fromLatin1(kCalcFile)); }
QString Measure_ExitFilePath() { return Measure_AppFile(QString::fromLatin1(kExitFile)); }
QString Measure_ZumenFilePath() { return Measure_AppFile(QString::fromLatin1(kZumenFile)); }

// The value parameter is unnamed because only the formula text goes into the file.
bool Com_WriteCalcFile(double, const QString& cFormula) {
  if (writeLines(Measure_CalcFilePath(), {cFormula}, QStringLiteral("Com_WriteCalcFile"))) return true;
  MsgBox(kCalcFileFailed + QStringLiteral("\r\n") + Measure_CalcFilePath(), vbExclamation);
  return false;
}

bool Com_WriteExitFile() {
  return writeLines(Measure_ExitFilePath(), {QStringLiteral("EXIT")}, QStringLiteral("Com_WriteExitFile"));
}

void Com_WriteZumenFile() {
  const RunState& r = Measure_Run();
  // Both names are tested before anything is written, so one bad name leaves the DAT file and the
  // INI entry as they were. The second test of the construction name, before the INI write, can
  // differ from this one only for an empty name, which is allowed as a line.
  if (!isPlainText(r.g_cConstName) || !isPlainText(r.g_cZumenName)) {
    Com_TraceError(QStringLiteral("Com_WriteZumenFile cName ArgFail"));
    return;
  }
  writeLines(Measure_ZumenFilePath(), {r.g_cConstName, r.g_cZumenName}, QStringLiteral("Com_WriteZumenFile"));
  // The host's entry: key = construction name, value = drawing name.
  if (!IO_IsSafeIniText(r.g_cConstName)) return;
  QString error;
  if (!WritePrivateProfileString(kVedidoSection, r.g_cConstName, r.g_cZumenName, IO_VedidoIniPath(), &error))
    Com_TraceError(QStringLiteral("Com_WriteZumenFile %1 MethodFail %2").arg(IO_VedidoIniPath(), error));
}

}  // namespace qdmx::measure
