#pragma once
// Room plus/minus (code 16): pick a room, then add or subtract partial
// figures through the dialog "部屋増減" until 終了. A room that already has
// take-off items cannot be chosen. Every end is a cancel (999): the command
// never restarts by itself.
#include <QString>

#include <cstdint>
#include <vector>

#include "data/io_records.h"
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdPlusMinus : public clsCmd {
 public:
  clsCmdPlusMinus();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  short state() const { return nState_; }
  const QString& groupName() const { return cGroup_; }

 private:
  bool eventStep(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                 short nButton, double dX, double dY);
  bool PlusMinus_Start();
  bool roomPicked(VertViewIf* Form, int32_t nElm);
  bool dialogLoop(VertViewIf* Form);

  short nState_ = 0;  // 0 pick a room, 1 adding, 2 subtracting
  bool bPending_ = false;
  int32_t nSelElm_ = 0;
  std::vector<int32_t> nList_;  // the candidates of a pick with several hits
  QString cGroup_;
  int32_t nGroupElm_ = 0;
  RoomData data_;
  short nPoint_ = 0;
};

}  // namespace qdmx
