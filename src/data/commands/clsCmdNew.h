#pragma once
// 新規作成 (code 1): a new drawing from a base file, then the base data and
// the scale correction.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdNew : public clsCmd {
 public:
  clsCmdNew();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  bool bSave_ = false;
};

}  // namespace qdmx
