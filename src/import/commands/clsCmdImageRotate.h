#pragma once
// Tilt correction of a raster underlay (command 10): pick an image, a base
// point and a point of a direction that should be horizontal or vertical;
// the image turns about the base point until it is.
#include <cstdint>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdImageRotate : public clsCmd {
 public:
  clsCmdImageRotate();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  // The turn (degrees) that makes the direction a exactly horizontal or
  // vertical: k - a for the nearest k of 0, 90, 180, 270, 360 (the smaller
  // one of two equally near).
  static double TiltTurn(double a);

  int step() const { return nStep; }
  int32_t image() const { return nImage; }

 private:
  int nStep = 0;         // 0 image, 1 base point, 2 reference point
  int32_t nImage = 0;
  double dBaseX = 0, dBaseY = 0;
};

}  // namespace qdmx
