#pragma once
// ファイル削除 (code 8): deletes the chosen drawing files after a confirmation.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdFileDelete : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

}  // namespace qdmx
