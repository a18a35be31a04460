#pragma once
// 元図再読み込み (code 54): replaces the base drawing, then the scale
// correction and the placing of the new base.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdFileReload : public clsCmd {
 public:
  ~clsCmdFileReload() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
  int state() const { return nState_; }

 private:
  int nState_ = 0;
  double dBaseX_ = 0, dBaseY_ = 0;
  std::vector<int32_t> nElms_;
};

}  // namespace qdmx
