#pragma once
// Command 97, 面積（壁）計測: a length measured as by clsCmdLength times a
// wall height asked before each result (frmCmdWall), in ㎡. In an
// elevation drawing the second factor is a depth (奥行).
#include "measure/commands/clsCmdLength.h"

namespace qdmx::measure {

class clsCmdWall : public clsCmdLength {
 public:
  clsCmdWall() : clsCmdLength(true) {}

 protected:
  void copyPoints() override { Wall_CopyPoints(); }

 private:
  // As the length's: the step's outline becomes the figure.
  void Wall_CopyPoints() { Len_CopyPoints(); }
};

}  // namespace qdmx::measure
