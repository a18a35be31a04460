#pragma once
// 図面コピー (code 55): copies the drawing under a new name.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdFileCopy : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

}  // namespace qdmx
