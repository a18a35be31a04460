#pragma once
// 図面保存 (code 3): saves the drawing, asking the base data of a drawing
// without a name first.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdSave : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

}  // namespace qdmx
