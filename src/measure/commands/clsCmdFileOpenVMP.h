#pragma once
// Code 93 (開く): a saved drawing replaces the shown one and takes over its
// file: the lock, the name and the hand-over files. Until a drawing has
// loaded, the shown drawing, its lock and the names stay as they were.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdFileOpenVMP : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return false; }
};

}  // namespace qdmx::measure
