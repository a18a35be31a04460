#pragma once
#include "measure/commands/clsCmdBaseRotate.h"

namespace qdmx::measure {

// Command 60 "左90°回転": counter-clockwise.
class clsCmdBaseLRotate : public clsCmdBaseRotate {
 public:
  clsCmdBaseLRotate() : clsCmdBaseRotate(90.0) {}
};

}  // namespace qdmx::measure
