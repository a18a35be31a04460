#pragma once
// Code 25: the first source file into the empty drawing, when the command
// line named no usable drawing. A vector source gets its scale and the base
// data at once; a picture or PDF waits for the scale correction.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clscmdFileOpen : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return false; }
};

}  // namespace qdmx::measure
