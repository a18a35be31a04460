/*
 * Starts the scale correction by setting the first scale and then initialising it, and passes
 * every later event unchanged to Com_ScaleEventAction, whose answer becomes the command's own.
 */
#include "data/commands/clsCmdScale.h"

#include "data/scale_correction.h"
#include "platform/trace.h"

namespace qdmx {

bool clsCmdScale::Execute(VertViewIf* Form) {
  (void)Form;
  Com_SetFirstScale();
  if (!Com_InitScale()) {
    Com_TraceError(QStringLiteral("clsCmdScale Com_InitScale FuncFail"));
    return true;
  }
  return false;
}

bool clsCmdScale::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                              int nValue, short nButton, double dX, double dY) {
  return Com_ScaleEventAction(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
}

}  // namespace qdmx
