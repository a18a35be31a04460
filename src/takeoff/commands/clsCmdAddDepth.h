#pragma once
// Depth add (code 19, 奥行き設定): the user picks a wall take-off item, draws
// a recess or projection on it as a rectangle or a point sequence and gives
// its depth. The figure becomes a "_D" group of the wall item on layer
// "Depth" with a DepthData record, and the wall item's area formula gains
// the depth's term (its face in m²) and is evaluated again.
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"
#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class dlgRoomType;

// The term a depth adds to its wall item's area formula, built from its
// record: "+(" perimeter formula ")*" depth for a rectangle, "+" length "*"
// depth for a point sequence (metres, "0.00").
QString Depth_Term(const DepthData& d);
// The wall item a depth group belongs to: its name without the last part.
QString Depth_WallGroup(const QString& cDepthGroup);

class clsCmdAddDepth : public clsCmd {
 public:
  clsCmdAddDepth();
  ~clsCmdAddDepth() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  short state() const { return nState_; }
  const QString& wallGroup() const { return cWallGroup_; }

 private:
  bool pickWall(cad::CadControl& view, double dX, double dY);
  void takeWall(cad::CadControl& view, int32_t nElm);
  bool insideWall(cad::CadControl& view, double dX, double dY);
  void drawPoint(cad::CadControl& view, double dX, double dY);
  // Draws the closed polyline in a new depth group and asks for the depth.
  void finishFigure(VertViewIf* Form, cad::CadControl& view, std::vector<double> X, std::vector<double> Y,
                    bool bRect, const QString& cFormula);
  bool store(cad::CadControl& view, const DepthData& d);
  void endPointSequence(cad::CadControl& view);
  void restartPolyRubber(cad::CadControl& view);

  short nState_ = 0;
  std::vector<int32_t> cand_;
  int32_t nCand_ = 0;
  bool bPending_ = false;
  QString cWallGroup_;
  int16_t nWallDetailNum_ = 0;
  std::vector<double> X_, Y_;
  double x0_ = 0, y0_ = 0;
  QString cDepthGroup_;
  QPointer<dlgRoomType> roomType_;
};

}  // namespace qdmx
