#pragma once
// Beam measurement (codes 23 and 56, 梁型計測): the dialog frmBeam gives a
// beam's width, height, count, part and finish; the user picks the room and
// either one wall (a beam along it) or two opposite walls and a position (a
// beam spanning between them). Each beam becomes an "_A" item of the room
// on layer "Area" (a closed polyline and a hatch of the beam look) whose
// area formula counts its exposed faces; the ceiling item containing it and
// the wall items it covers or runs into get deduction terms. Code 56 works
// on the room of the development view and draws the beam on its walls.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"
#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

struct BeamLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// What frmBeam gave for the beam being made.
struct BeamInput {
  double dWidth = 0;   // mm
  double dHeight = 0;  // mm
  short nCount = 1;
  QString cPartsCode;
  QString cFinishCode;
  bool bWall = false;  // 壁付き
};

class clsCmdBeam : public clsCmd {
 public:
  clsCmdBeam();
  ~clsCmdBeam() override;

  // The room of the development view; no room pick.
  void SetMode() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // ---- steps, public for the tests -------------------------------------------------
  // The room's take-off items: a ceiling ("J") on "Area" (else a message,
  // still accepted) and a wall ("E") on "Leng" (else a message, refused).
  bool CheckRoomFinish(const QString& cRoomGroup);
  // The strip of the position step from the two picked walls.
  bool SetWallAngle(cad::CadControl& view);
  // Cuts a side line back where it ends inside an existing beam; the end
  // flag of a cut end is cleared.
  void IntersectGathers(cad::CadControl& view, BeamLine& L, short (&nEnd)[2]);
  // Aligns the ends of the two side lines.
  void ProjectBeamPoints(cad::CadControl& view);
  // Clears the end flag of an end of L2 that no outline element meets.
  void GetNearWall(cad::CadControl& view);

  // The deductions of the beam whose polyline is being made; false after a
  // refusal message, and then no item has changed. On success data holds the
  // beam's formula, area and development rectangles and the deductions are written.
  bool MinusArea(VertViewIf* Form, const QString& cRoomGroup, const QString& cBeamGroup, GatherData& data);
  bool GetRoomPlanPoint(VertViewIf* Form, const QString& cRoomGroup, double dAngle, bool bAnyWall, double dX,
                        double dY, double& dFootX, double& dFootY, short& nWall, double& dPos);
  bool FindRoomEdge(const QString& cRoomGroup, double dPos, short& nWall, double& dRemain);
  bool SelectInnerGathers(VertViewIf* Form, const QString& cRoomGroup, const QString& cBeamGroup, short nKind,
                          GatherData& data, int32_t& nGroupElm);
  bool FindHitGathers(VertViewIf* Form, double dFrom, double dTo, QStringList& cNames, int& nCount);
  bool CollectGatherPolys(VertViewIf* Form, int32_t nWallElm, short nOrder, QStringList& cNames, int& nCount);

  // ---- state -------------------------------------------------------------------------
  short state() const { return nState_; }
  const QString& roomGroup() const { return cRoomGroup_; }
  void setRoom(const QString& cGroup, const RoomData& data) {
    cRoomGroup_ = cGroup;
    room_ = data;
  }
  BeamInput& input() { return in_; }
  BeamLine& side(int i) { return i == 0 ? L1_ : L2_; }
  short& endFlag(int i) { return nEnd_[i != 0 ? 1 : 0]; }
  int32_t& firstWall() { return nWall_[0]; }
  int32_t& beamPoly() { return nBeamPoly_; }
  // The last beam item made (empty when it was refused).
  const QString& lastBeam() const { return cLastBeam_; }

 private:
  bool startBeam(VertViewIf* Form, bool bFromStepBack);
  bool pickRoom(VertViewIf* Form, double dX, double dY);
  // What a point pick came to: beeped (nothing there), ended (the pick
  // failed), the candidates shown (pending) or one element.
  enum class PickResult { Beeped, Ended, Pending, One };
  PickResult takePick(cad::CadControl& view, bool several, int32_t nElm, const std::vector<int32_t>& list);
  bool roomPicked(int32_t nElm);
  bool pickWall(VertViewIf* Form, cad::CadControl& view, double dX, double dY);
  bool wallPicked(VertViewIf* Form, cad::CadControl& view, int32_t nElm, double dX, double dY);
  bool beamAlongWall(VertViewIf* Form, cad::CadControl& view);
  bool placeBeam(VertViewIf* Form, cad::CadControl& view, double dX, double dY);
  void makeBeamItem(VertViewIf* Form, cad::CadControl& view);
  void applyAngleHold(cad::CadControl& view);
  void markFirstWall(cad::CadControl& view);
  void finish(cad::CadControl* view);
  bool wallSegment(cad::CadControl& view, int32_t nElm, double mx, double my, BeamLine& seg);
  double outlineLength(cad::CadControl& view, const QString& cRoomGroup);
  bool wallItemsOf(cad::CadControl& view, const QString& cRoomGroup, QStringList& cNames);

  bool bSetMode_ = false;
  short nState_ = 0;
  QString cRoomGroup_;
  RoomData room_;
  BeamInput in_;
  bool bHaveInput_ = false;

  // Candidates of a pick with several hits.
  std::vector<int32_t> cand_;
  int32_t nCand_ = 0;
  bool bPending_ = false;

  int32_t nWall_[2] = {0, 0};
  double dClickX_[2] = {0, 0}, dClickY_[2] = {0, 0};
  BeamLine L1_, L2_;
  short nEnd_[2] = {0, 0};
  int32_t nBeamPoly_ = 0;
  QString cLastBeam_;

  // Position step: the base point and the first wall's direction.
  double dBaseX_ = 0, dBaseY_ = 0, dWallAngle_ = 0;
  bool bReapplyAngle_ = false;

  // The plan view's angle constraint as the command found it.
  bool bAngleSaved_ = false;
  double dSavedBx_ = 0, dSavedBy_ = 0, dSavedStart_ = 0, dSavedStep_ = 0;
  bool bSavedAngleMode_ = false;
  bool bFinished_ = false;
};

}  // namespace qdmx
