#pragma once
#include "measure/commands/clsCmdBaseRotate.h"

namespace qdmx::measure {

// Command 59 "右90°回転": clockwise.
class clsCmdBaseRRotate : public clsCmdBaseRotate {
 public:
  clsCmdBaseRRotate() : clsCmdBaseRotate(270.0) {}
};

}  // namespace qdmx::measure
