#pragma once
// 開く (code 2): opens a drawing file.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdOpen : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

}  // namespace qdmx
