#pragma once
// Quarter turns of the whole underlay (layer "Read") about the centre of its
// extent: command 59 turns it clockwise, command 60 counter-clockwise. They
// do nothing while the drawing holds a room.
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdBaseRotate : public clsCmd {
 public:
  explicit clsCmdBaseRotate(double angle);
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

 private:
  double dAngle;
};

// 270 degrees: a clockwise quarter turn.
class clsCmdBaseRRotate : public clsCmdBaseRotate {
 public:
  clsCmdBaseRRotate() : clsCmdBaseRotate(270.0) {}
};

class clsCmdBaseLRotate : public clsCmdBaseRotate {
 public:
  clsCmdBaseLRotate() : clsCmdBaseRotate(90.0) {}
};

}  // namespace qdmx
