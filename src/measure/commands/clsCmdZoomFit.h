#pragma once
// Command 9 "全表示": the whole drawing in the view, at once.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdZoomFit : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return true; }
};

}  // namespace qdmx::measure
