#pragma once
// Command 27 "印刷": the drawing on one printer page, either the displayed
// area fitted to the paper or at a scale 1/N from an origin clicked in the
// view (Enter: the origin 0,0), monochrome or in colour.
#include <memory>

#include "data/commands/clscmdPrintOut.h"
#include "measure/cmd_manager.h"

class QPrinter;

namespace qdmx::measure {

class clscmdPrintOut : public clsCmd {
 public:
  clscmdPrintOut();
  ~clscmdPrintOut() override;
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

  // What this run prints with (for checks): the printer once chosen, the
  // drawing mm per paper mm, the origin of the last print.
  QPrinter* printer() const { return printer_.get(); }
  double scale() const { return dScale; }
  double originX() const { return dOriginX; }
  double originY() const { return dOriginY; }

 private:
  // The view with (dX, dY) at the lower left of the printable area; a
  // print that failed says so.
  void printAt(cad::CadControl& view, double dX, double dY);

  short nPMode = 0;     // 0 monochrome, 1 colour
  bool bPArea = false;  // True: at a scale from an origin; False: the displayed area
  double dScale = 1;    // drawing mm per paper mm
  double dSizeX = 0, dSizeY = 0;  // printable page, mm
  double dOriginX = 0, dOriginY = 0;
  std::unique_ptr<QPrinter> printer_;
  qdmx::clscmdPrintOut palette_;  // the palette swap both programs print with
};

}  // namespace qdmx::measure
