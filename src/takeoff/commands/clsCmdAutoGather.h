#pragma once
// The automatic take-off, without a code of its own.
#include "core/cmd_command.h"

namespace qdmx {

// Has no take-off logic: the batch renumbering calls its Execute after each save.
class clsCmdAutoGather : public clsCmd {
 public:
  bool Execute(VertViewIf*) override { return true; }
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return false;
  }
};

}  // namespace qdmx
