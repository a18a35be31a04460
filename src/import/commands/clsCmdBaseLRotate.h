#pragma once
// 左90°回転 (code 60): the underlay turns counter-clockwise by a quarter.
#include "import/commands/clsCmdBaseRotate.h"

namespace qdmx {

class clsCmdBaseLRotate : public clsCmdBaseRotate {
 public:
  clsCmdBaseLRotate() : clsCmdBaseRotate(90.0) {}
};

}  // namespace qdmx
