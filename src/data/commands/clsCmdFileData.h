#pragma once
// 基本情報 (code 11): the base data dialog of the drawing.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdFileData : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

}  // namespace qdmx
