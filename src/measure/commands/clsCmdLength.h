#pragma once
// Command 95, 長さ計測: the perimeter of a dragged rectangle, or the total
// length of a point sequence of lines and three-point arcs. The result
// dialog shows the value in metres with its formula; OK hands the formula
// to the host, ｷｬﾝｾﾙ deletes the figure, and after a rectangle 加算処理 /
// 減算処理 start an add or subtract step on it (mode 2). The wall-area
// command (clsCmdWall) runs on the same code.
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

class clsCmdLength : public clsCmd {
 public:
  clsCmdLength() = default;
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

  // For tests: the mode (0 waiting or entering points, 1 second corner
  // pending, 2 a step), the figure's elements and the dialogs.
  short mode() const { return mode_; }
  const std::vector<int32_t>& figureElements() const { return figElm_; }
  frmCmdRoomDataSet* inputDialog() const { return dialogs_.loadedInput(); }
  frmCmdMeasureResult* resultDialog() const { return dialogs_.loadedResult(); }

 protected:
  explicit clsCmdLength(bool wall) : wall_(wall) {}

  // The new outline of the last step as the command's figure and as the
  // measured figure of the next step.
  void Len_CopyPoints();
  virtual void copyPoints();

  bool wall_ = false;
  QString word_;  // the wall command's 壁 or 奥行

 private:
  bool onPoint(cad::CadControl& view, double x, double y);
  bool onText(cad::CadControl& view, const QString& str);
  bool finishSequence(cad::CadControl& view);
  bool secondCorner(cad::CadControl& view, double x, double y);
  // The dialog shown, then what the choice does; true when the command ends.
  bool resultDisplay(cad::CadControl& view);
  bool stepEvent(cad::CadControl& view, short EvtID, const QString& str, double x, double y);
  // The ordered rectangle drawn as the figure: bottom, right, top, left.
  void drawRectangle(cad::CadControl& view);
  void fourTempLines(cad::CadControl& view);
  void deleteFigure(cad::CadControl& view);
  // Wall height (mm) from the height dialog.
  double askHeight();
  frmCmdRoomDataSet* input() { return dialogs_.input(); }
  frmCmdMeasureResult* result() { return dialogs_.result(); }
  QString cancelPrompt() const;
  // The command's end: lists emptied, shared state reset, dialogs unloaded.
  bool end();

  short mode_ = 0;
  short step_ = 0;
  short choice_ = 0;        // what opened the step: 3 add, 4 subtract
  int pointCount_ = 0;
  double x0_ = 0, y0_ = 0;  // first corner
  double x1_ = 0, y1_ = 0;  // second corner
  std::vector<int32_t> figElm_;
  std::vector<int32_t> tempLines_;
  bool firstResult_ = true;
  bool pushedForTemp_ = false;
  double height_ = 0;       // wall height of the shown result (mm)
  MeasurePointEntry entry_;
  MeasureDialogs dialogs_;
};

}  // namespace qdmx::measure
