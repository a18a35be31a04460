#pragma once
// 図形削除 (code 53): deletes base figures picked or framed on the plan.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdImportFileDel : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
  int state() const { return nState_; }

 private:
  bool deleteAndEnd(const std::vector<int32_t>& nos);
  int nState_ = 0;
  double dX1_ = 0, dY1_ = 0;
};

}  // namespace qdmx
