#pragma once
// Room definition: the user outlines a room on the plan (rectangle or point
// sequence), the room dialog takes its record, and the room is stored as a
// group with its numbered outline, name text and paint. One behaviour for
// the three kinds (clsCmdRoomDataSetIn, clsCmdRoomDataSetOut,
// clsCmdRoomDataSetCoarse); the dialog's follow-ups hand the room to
// plus/minus, value correction or the take-off.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"
#include "rooms/commands/room_definition.h"

namespace qdmx {

class clsCmdRoomDataSet : public clsCmd {
 public:
  ~clsCmdRoomDataSet() override;

  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  short stage() const { return nStage_; }
  const QString& groupName() const { return cGroup_; }
  bool rectMethod() const { return bRect_; }

 protected:
  clsCmdRoomDataSet(short nGroupKind, short nRoomType, QString cClassName);

 private:
  void RoomSet_StartInput(VertViewIf* Form);
  bool inputEvent(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                  short nButton, double dX, double dY);
  bool figureFinished(VertViewIf* Form, short nEvtID);
  bool plusMinusEvent(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                      short nButton, double dX, double dY);
  bool gatherEvent(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY);
  bool valueEditEvent(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                      int nValue, short nButton, double dX, double dY);
  void trace(const QString& what) const;

  const short nGroupKind_;
  const short nRoomType_;
  const QString cClassName_;

  short nStage_ = kStageInput;
  short nPoint_ = 0;
  bool bRect_ = false;
  QString cGroup_;
  std::vector<double> dRectX_, dRectY_;
  std::vector<double> dPtX_, dPtY_;
  std::vector<short> nArc_;
  std::vector<int32_t> nElm_;
};

}  // namespace qdmx
