#pragma once
// Openings in floors and ceilings (code 58, 開口配置): the user picks the
// hatch of a floor or ceiling take-off on layer "Area", says in 開口設定 how
// the opening is given, and places it: a rectangle of typed size at each
// click (Enter ends the run), a rectangle between two corners, or a closed
// point list (Enter closes it). Each opening is a fitting group under the
// take-off with a paint, an outline, a text and a FitsData record marked
// "&OPENMARK&"; its label is taken off the take-off's area formula.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// The rectangle of a typed opening around the origin: five closed points.
void Aperture_GetRectPolygon(double dW, double dH, std::vector<double>& X, std::vector<double>& Y, short& nCount);
// Its area in m²: W / 1000 x H / 1000.
double Aperture_GetArea(double dW, double dH);

class clsCmdApertureAdd : public clsCmd {
 public:
  clsCmdApertureAdd();
  ~clsCmdApertureAdd() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The pick of a floor or ceiling take-off at (x, y): True when several lie
  // there and the candidate choice has started (nSelElm the first); else
  // nSelElm is the one found, or stays as it was with nSelCnt 0.
  bool SelPointFloor(cad::CadControl& view, double x, double y, int32_t& nSelElm, std::vector<int32_t>& nSelAry,
                     int& nSelCnt);

  struct Opening {
    QString cGroup;
    int32_t nPaint = 0, nPoly = 0, nText = 0;
    double x = 0, y = 0;  // placement offset
  };
  short phase() const { return nPhase_; }
  short mode() const { return nOpeMode_; }
  const QString& takeoffGroup() const { return cGroup_; }
  const std::vector<Opening>& openings() const { return run_; }
  int pointCount() const { return static_cast<int>(X_.size()); }

 private:
  // The take-off of nSelElm_ chosen: dialog, then placing. True when the command ends.
  bool chooseTakeoff(VertViewIf* Form, cad::CadControl& view);
  // Whether (x, y) lies on the take-off; true without a readable outline when bUntested.
  enum class Inside { Yes, No, Unknown };
  Inside inside(cad::CadControl& view, const std::vector<double>& X, const std::vector<double>& Y, double dx,
                double dy, bool bFloorException);
  void refuseOutside();
  // One opening over the outline at offset (x, y) with its text at (tx, ty); false when not made.
  bool makeOne(cad::CadControl& view, double x, double y, const QString& cText, double tx, double ty);
  QString label() const;
  double area() const;
  enum class Store { Done, Failed, Dropped };
  // Records and deductions of the run's openings on the take-off.
  Store finish(VertViewIf* Form, cad::CadControl& view);
  void endPlacing(cad::CadControl& view);
  void dropRun(cad::CadControl& view);
  void backToPick(cad::CadControl& view);
  void rebuildRubber(cad::CadControl& view);

  short nPhase_ = 0;
  bool bMulti_ = false;
  int32_t nSelElm_ = 0;
  std::vector<int32_t> nSelAry_;
  int nSelCnt_ = 0;

  QString cGroup_;
  short nOpeMode_ = 0;
  QString cMark_;
  double dW_ = 0, dH_ = 0;
  short nCount_ = 1;
  double dArea_ = 0;  // m², point list

  std::vector<double> X_, Y_;  // the outline; in rectangle and point-list modes the corners clicked so far
  int32_t nDrag_ = 0;
  std::vector<Opening> run_;
};

}  // namespace qdmx
