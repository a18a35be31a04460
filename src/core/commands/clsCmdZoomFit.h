/*
 * Command that runs the active view's ZoomFit once; Eventaction returns True without acting on the
 * event.
 */
#pragma once
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdZoomFit : public clsCmd {
 public:
  clsCmdZoomFit();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;
};

}  // namespace qdmx
