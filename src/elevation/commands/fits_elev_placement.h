#pragma once
// Fitting placement on the face of a wall, the part that the placement in
// the development view (code 30) and the one in an elevation drawing (code
// 52) share: the user picks a wall figure (a hatch on layer "Area"),
// chooses a fitting or an opening with a count and clicks the fittings'
// centres on the wall; each is drawn as its face (a background paint, its
// outline and its label). Enter stores a record per fitting and deducts the
// fittings from the wall; F8 does the same and goes back to the wall
// choice; Esc takes the run's fittings away.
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

class FitsElevPlacement : public clsCmd {
 public:
  // bDevView: in the development view CB (wall strips of "_L" items),
  // else in the main view of an elevation drawing ("_A" items).
  explicit FitsElevPlacement(bool bDevView, const char* cName);
  ~FitsElevPlacement() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The wall pick at (x, y): True when several walls lie there and the
  // candidate choice has started (nElm the first). Otherwise nElm is the one
  // wall found, or stays as it was with nCount 0.
  bool SelPointWall(cad::CadControl& view, double x, double y, int32_t& nElm, std::vector<int32_t>& nList,
                    int& nCount);

  struct Placed {
    QString cGroup;
    double x = 0, y = 0;  // the centre
    int32_t nPaint = 0, nPoly = 0, nLabel = 0;
  };
  short phase() const { return nPhase_; }
  const QString& wallGroup() const { return cWall_; }
  const std::vector<Placed>& placed() const { return placed_; }
  const QStringList& skirtings() const { return habaki_; }
  const FitsChoice& choice() const { return fits_; }

 private:
  cad::CadControl* view() const;
  bool chooseWall(VertViewIf* Form, cad::CadControl& view);
  void placeOne(VertViewIf* Form, cad::CadControl& view, double x, double y);
  // True when a figure of the wall's group lies in the box.
  bool boxTouchesWall(cad::CadControl& view, double x1, double y1, double x2, double y2);
  enum class Store { Done, Failed, Dropped };
  Store storeRun(VertViewIf* Form, cad::CadControl& view);
  void dropRun(cad::CadControl& view);
  void trace(const char* callee) const;

  const bool bDev_;
  const char* cName_;
  short nPhase_ = 0;
  bool bMulti_ = false;
  std::vector<int32_t> nList_;
  int nCount_ = 0;
  int32_t nElm_ = 0;

  QString cWall_;
  FitsChoice fits_;
  std::vector<double> X_, Y_;  // the face around its centre
  short nPnt_ = 0;
  int32_t nDrag_ = 0;
  bool bAngleHeld_ = false;

  std::vector<Placed> placed_;
  QStringList habaki_;
};

}  // namespace qdmx
