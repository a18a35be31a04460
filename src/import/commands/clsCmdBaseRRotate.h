#pragma once
// 右90°回転 (code 59): the underlay turns clockwise by a quarter.
#include "import/commands/clsCmdBaseRotate.h"

namespace qdmx {

// 270 degrees: a clockwise quarter turn.
class clsCmdBaseRRotate : public clsCmdBaseRotate {
 public:
  clsCmdBaseRRotate() : clsCmdBaseRotate(270.0) {}
};

}  // namespace qdmx
