#pragma once
// Fitting placement on a plan wall (code 29, 建具配置 / the pane button 建具):
// the user picks a wall take-off line on layer "Leng", chooses a fitting row
// or an opening size in the fitting dialog and clicks the places along the
// wall, one fitting a click. Enter stores a FitsData record per fitting and
// deducts the fittings from the wall's area formula and, where they reach
// the floor, from the skirting under them; F8 does the same and goes back to
// the wall choice; Esc takes the run's fittings away.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"
#include "elevation/fits_add.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmdFitsAddPlane : public clsCmd {
 public:
  clsCmdFitsAddPlane();
  ~clsCmdFitsAddPlane() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The wall pick at (x, y): True when several walls lie there and the
  // candidate choice has started (nElm the first). Otherwise nElm is the one
  // wall found, or stays as it was with nCount 0.
  bool SelPointWall(cad::CadControl& view, double x, double y, int32_t& nElm, std::vector<int32_t>& nList,
                    int& nCount);

  // The deduction area of one fitting of the run on its wall (m², not rounded).
  double FitsAdd_GetFitsArea();

  struct Placed {
    QString cGroup;
    double x = 0, y = 0;
    int32_t nSymbol = 0;
    int32_t nLabel = 0;
  };
  short phase() const { return nPhase_; }
  const QString& wallGroup() const { return cWall_; }
  const std::vector<Placed>& placed() const { return placed_; }
  const QStringList& skirtings() const { return habaki_; }
  const FitsChoice& choice() const { return fits_; }

 private:
  // The wall of nElm_ chosen at (x, y): dialog, angle constraint, preview.
  // True when the command ends (the dialog was cancelled).
  bool chooseWall(VertViewIf* Form, cad::CadControl& view, double x, double y);
  void placeOne(cad::CadControl& view, double x, double y);
  enum class Store { Done, Failed, Dropped };
  // Records and deductions of the fittings placed on the chosen wall.
  Store storeRun(VertViewIf* Form, cad::CadControl& view);
  // Preview, angle constraint, drag and selection off.
  void endPlacing(cad::CadControl& view);
  void dropRun(cad::CadControl& view);

  short nPhase_ = 0;
  bool bMulti_ = false;
  std::vector<int32_t> nList_;
  int nCount_ = 0;
  int32_t nElm_ = 0;
  double dPickX_ = 0, dPickY_ = 0;

  QString cWall_;
  bool bLine_ = false;
  double dAngle_ = 0;
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;

  FitsChoice fits_;
  std::vector<double> X_, Y_;
  short nPnt_ = 0;
  int32_t nDrag_ = 0;
  bool bAngleHeld_ = false;

  std::vector<Placed> placed_;
  QStringList habaki_;
};

}  // namespace qdmx
