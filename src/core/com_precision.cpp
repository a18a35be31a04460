#include "core/com_precision.h"

#include "cad/document/cad_document.h"
#include "platform/trace.h"
#include "platform/vb_number.h"

namespace qdmx {

int Com_GetDecimals(const cad::CadDocument& drawing, short nKey) {
  const int n = drawing.GetUserAreaInt(nKey);
  if (n < 0 || n > kMaxDecimals) {
    Com_TraceError(QStringLiteral("Com_GetDecimals %1 ArgFail").arg(nKey));
    return n < 0 ? 0 : kMaxDecimals;
  }
  return n;
}

double Com_RoundByPrecision(const cad::CadDocument& drawing, double dValue, short nKey) {
  // Read back from the text, so the value is exactly what is shown.
  return vbVal(Com_FormatByPrecision(drawing, dValue, nKey));
}

QString Com_FormatByPrecision(const cad::CadDocument& drawing, double dValue, short nKey) {
  return formatDecimals(dValue, Com_GetDecimals(drawing, nKey));
}

}  // namespace qdmx
