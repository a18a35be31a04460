#pragma once
// View mode (code 4, toolbar button 展開画面表示 / 全体画面表示): in the plan
// display it asks for a room on layer "Room" and develops it; in the
// development display it returns to the plan at once.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdModeChange : public clsCmd {
 public:
  clsCmdModeChange();
  ~clsCmdModeChange() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  bool pending() const { return bPending_; }

 private:
  // The pick at (dX, dY); True when the command has ended.
  bool pick(VertViewIf* Form, double dX, double dY);
  // Develops the room of m_nSelElm; True (the command ends either way).
  bool enter(VertViewIf* Form);

  int32_t m_nSelElm = 0;
  bool bPending_ = false;
  std::vector<int32_t> nList_;
  int nCount_ = 0;
};

}  // namespace qdmx
