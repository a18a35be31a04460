#pragma once
// Command 1 "拡大": the window framed by two clicks fills the view.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdZoomIn : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

 private:
  // Puts the angle constraint back; true (the command ends).
  bool finish(frmCADView* Form);

  int nState = 0;  // 0 first corner, 1 second corner
  double dX = 0, dY = 0;
  bool bAngleMode = false;
};

inline const QString kZoomInPrompt = QStringLiteral("拡大したい場所を囲んでください。");

}  // namespace qdmx::measure
