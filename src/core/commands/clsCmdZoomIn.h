#pragma once
#include "core/cmd_command.h"

namespace qdmx {

// Zoom in to a rectangle given by two clicks in the same view.
class clsCmdZoomIn : public clsCmd {
 public:
  clsCmdZoomIn();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

 private:
  short nPhase_ = 0;  // 0 waiting for the first corner, 1 for the second
  double dFirstX_ = 0;
  double dFirstY_ = 0;
  short nFirstView_ = 0;  // 0 plan, 1 elevation
};

}  // namespace qdmx
