#pragma once
// Command 103: tilt correction of a raster image of the underlay. An image,
// a base point and a point of a direction that should be horizontal or
// vertical are picked; the image turns about the base point until it is.
#include <cstdint>

#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdImageRotate : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

  int step() const { return nStep; }
  int32_t image() const { return nImage; }

 private:
  int nStep = 0;  // 0 image, 1 base point, 2 tilt point
  int32_t nImage = 0;
  double dBaseX = 0, dBaseY = 0;
};

inline const QString kImageRotatePrompt0 = QStringLiteral("回転するビットマップを選択して下さい。");
inline const QString kImageRotatePrompt1 = QStringLiteral("回転の基準となる点を指定して下さい。");
inline const QString kImageRotatePrompt2 = QStringLiteral("傾きを補正する点を指定して下さい。");

}  // namespace qdmx::measure
