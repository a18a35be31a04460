#pragma once
// Code 94 (新規作成): a new drawing from a source file. The old drawing's
// file is let go and its names forgotten, so nothing is saved over it until
// the new drawing has a name. The menu handler asks the base data and the
// scale correction afterwards as the flags say; a PDF starts the scale
// correction at once.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdFileOpenNEW : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return false; }
};

}  // namespace qdmx::measure
