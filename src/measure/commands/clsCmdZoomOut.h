#pragma once
// Command 2 "縮小": a window twice as wide and high, centred on the click.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdZoomOut : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

 private:
  bool bAngleMode = false;
};

inline const QString kZoomOutPrompt = QStringLiteral("縮小したい場所を選択してください。");

}  // namespace qdmx::measure
