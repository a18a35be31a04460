#pragma once
// 環境設定 (codes 44 and 45): the settings dialog for the drawing's own
// property values (44) or the master values in System.Ini (45).
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdEnvironment : public clsCmd {
 public:
  // False: property values; True: master values.
  void GetMode(bool bMaster) override { bMode = bMaster; }
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }

  bool bMode = false;
};

}  // namespace qdmx
