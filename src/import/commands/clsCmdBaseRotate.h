#pragma once
// A quarter turn of the whole underlay (layer "Read") about the centre of its
// extent (clsCmdBaseRRotate, clsCmdBaseLRotate). It does nothing while the
// drawing holds a room.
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

}  // namespace qdmx
