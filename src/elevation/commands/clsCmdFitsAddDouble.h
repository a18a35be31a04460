#pragma once
// Fitting placement in a wall between two rooms (code 31, 建具複数壁配置):
// the user picks the wall lines of both rooms (two parallel wall take-off
// lines of different items, from one click or two), chooses a fitting or an
// opening and clicks its places along the first wall. Each fitting gets a
// symbol on both lines and one label between them; Enter stores one record
// with an outline per room and deducts the fittings from both walls and,
// where they reach the floor, from the skirtings under both symbols.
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

class clsCmdFitsAddDouble : public clsCmd {
 public:
  clsCmdFitsAddDouble();
  ~clsCmdFitsAddDouble() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The two-wall pick at (x, y): the first wall while none is chosen, then a
  // parallel wall line of another item as the second (a later one replacing
  // an earlier). Arc walls are never taken. True; the flags tell what is
  // chosen. bArc is set when the pick found wall arcs only.
  bool SelPointWall(cad::CadControl& view, double x, double y, int32_t nElm[2], bool bSel[2], bool& bArc);

  struct Placed {
    QString cGroup;
    double x = 0, y = 0;
  };
  short phase() const { return nPhase_; }
  QString wallGroup(int i) const { return cWall_[i]; }
  bool wallChosen(int i) const { return bSel_[i]; }
  const std::vector<Placed>& placed() const { return placed_; }
  const QStringList& skirtings() const { return habaki_; }

 private:
  bool chooseWalls(VertViewIf* Form, cad::CadControl& view, double x, double y);
  void placeOne(cad::CadControl& view, double x, double y);
  enum class Store { Done, Failed, Dropped };
  Store storeRun(VertViewIf* Form, cad::CadControl& view);
  void dropRun(cad::CadControl& view);

  short nPhase_ = 0;
  int32_t nElm_[2] = {0, 0};
  bool bSel_[2] = {false, false};
  QString cWall_[2];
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
