#pragma once
#include "shell/cmd_command.h"

namespace qdmx {

// Zoom out around a clicked point: twice the width and height, centred on it.
class clsCmdZoomOut : public clsCmd {
 public:
  clsCmdZoomOut();
  bool Execute(frmVertView* Form) override;
  bool Eventaction(frmVertView* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;
};

}  // namespace qdmx
