#pragma once
// A quarter turn of the whole underlay (layer "Read") about the centre of
// its box (commands 59 右90°回転 and 60 左90°回転). Refused, silently, while
// anything has been measured on the drawing.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdBaseRotate : public clsCmd {
 public:
  explicit clsCmdBaseRotate(double angle) : dAngle(angle) {}
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return true; }

 private:
  double dAngle;
};

}  // namespace qdmx::measure
