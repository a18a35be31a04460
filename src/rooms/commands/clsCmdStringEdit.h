#pragma once
// Comment change (code 38): a text on the plan picked, changed in the
// comment dialog, resized by a factor and, when asked, moved by one more
// click. The name text of a room renames the room in its record.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdStringEdit : public clsCmd {
 public:
  clsCmdStringEdit();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  short step() const { return nStep_; }

 private:
  // Replaces the picked text by the new one (moved to the point when
  // bMove); True when the drawing changed.
  bool StringEdit_Replace(bool bMove, double dX, double dY);

  short nStep_ = 0;
  int32_t nElm_ = 0;         // the picked text
  QString cNewText_;
  double dScale_ = 1;
};

// True for the name of a room group: "_R", "_O" or "_C" and a number.
bool StringEdit_IsRoomGroup(const QString& cGroupName);
// A room name a text can give: at most the record's 128 bytes in CP932, no
// TAB, CR or LF.
bool StringEdit_IsRoomName(const QString& cText);

}  // namespace qdmx
