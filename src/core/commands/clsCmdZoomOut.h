#pragma once
#include "core/cmd_command.h"

namespace qdmx {

// Zoom out around a clicked point: twice the width and height, centred on it.
class clsCmdZoomOut : public clsCmd {
 public:
  clsCmdZoomOut();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;
};

}  // namespace qdmx
