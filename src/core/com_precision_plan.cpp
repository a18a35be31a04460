/*
 * Applies the plan drawing's decimal settings: planDecimals finds the count, and both functions
 * format with it, so rounded number and shown text agree.
 */
#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/vb_number.h"
#include "core/com_precision.h"
#include "core/program_context.h"

namespace qdmx {

namespace {
int planDecimals(short nKey, const char* proc) {
  if (const cad::CadControl* plan = ctx().CBView) return Com_GetDecimals(*plan, nKey);
  Com_TraceError(QStringLiteral("%1 CBView IsNothing").arg(QLatin1String(proc)));
  return 0;
}
}  // namespace

double Com_RoundByPrecision(double dValue, short nKey) {
  // Without a plan view, 2.5 becomes "3." and is read back as 3.
  return vbVal(formatDecimals(dValue, planDecimals(nKey, "Com_RoundByPrecision")));
}

QString Com_FormatByPrecision(double dValue, short nKey) {
  return formatDecimals(dValue, planDecimals(nKey, "Com_FormatByPrecision"));
}

}  // namespace qdmx
