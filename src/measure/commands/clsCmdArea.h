#pragma once
// Command 96, 面積（床）計測: the area of a dragged rectangle (W*H), or of a
// point sequence of lines and three-point arcs that the command closes back
// to its first point. The confirmed figure is drawn on "Room" and hatched
// on "Area" with the drawing's area hatch; both results may go on to add or
// subtract steps (mode 2) before they are confirmed.
#include <QString>

#include <cstdint>
#include <vector>

#include "measure/cmd_manager.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/frmCmdRoomDataSet.h"
#include "measure/measure_dialogs.h"
#include "measure/measure_entry.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::measure {

class clsCmdArea : public clsCmd {
 public:
  clsCmdArea() = default;
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

  short mode() const { return mode_; }
  const std::vector<int32_t>& figureElements() const { return figElm_; }
  int pointCount() const { return pointCount_; }
  frmCmdRoomDataSet* inputDialog() const { return dialogs_.loadedInput(); }
  frmCmdMeasureResult* resultDialog() const { return dialogs_.loadedResult(); }

 private:
  bool onPoint(cad::CadControl& view, double x, double y);
  bool onText(cad::CadControl& view, const QString& str, double x, double y);
  bool closeSequence(cad::CadControl& view, double x, double y);
  bool secondCorner(cad::CadControl& view, double x, double y);
  bool resultDisplay(cad::CadControl& view);
  bool stepEvent(cad::CadControl& view, short EvtID, const QString& str, double x, double y);
  // The hatch on "Area" bounded by the figure, holes as islands.
  void hatchFigure(cad::CadControl& view, double x, double y, bool withHoles);
  void startStep(cad::CadControl& view, short choice);
  // The new outline of the last step as the figure.
  void Area_CopyPoints();
  frmCmdRoomDataSet* input() { return dialogs_.input(); }
  frmCmdMeasureResult* result() { return dialogs_.result(); }
  bool end();

  short mode_ = 0;
  short step_ = 0;
  short choice_ = 0;
  int pointCount_ = 0;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  std::vector<int32_t> figElm_;
  std::vector<int32_t> tempLines_;
  bool firstResult_ = true;
  bool pushedForTemp_ = false;
  MeasurePointEntry entry_;
  MeasureDialogs dialogs_;
};

}  // namespace qdmx::measure
