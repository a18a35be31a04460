#pragma once
// Room definition: the user outlines a room on the plan (rectangle or point
// sequence), the room dialog takes its record, and the room is stored as a
// group with its numbered outline, name text and paint. One behaviour for
// the three kinds (inner room 12, outer area 13, misc area 14); the dialog's
// follow-ups hand the room to plus/minus, value correction or the take-off.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "data/io_records.h"
#include "core/cmd_command.h"

namespace qdmx {

class VertViewIf;

// The take-off engine's entry as the room dialog's 仕上拾い uses it: the
// engine's own Gather_StartRoom and Gather_EventAction unless replaced
// (tests); with an empty link the button does nothing.
struct RoomGatherLink {
  // Starts the take-off on the room; nEvtID 999 when it ended at once.
  std::function<bool(VertViewIf* Form, const RoomData& data, const QString& cGroup,
                     int32_t nGroupElm, short& nEvtID)>
      Gather_StartRoom;
  // nEvtID becomes 999 when the take-off as a whole ends.
  std::function<bool(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                     int nValue, short nButton, double dX, double dY)>
      Gather_EventAction;
};
void Tor_SetRoomGatherLink(const RoomGatherLink& link);
RoomGatherLink Tor_GetRoomGatherLink();
bool Tor_RoomGatherAvailable();

// The method window dlgRoomType, owned by the main window, shown modeless.
void Tor_LoadRoomTypeDialog();
void Tor_UnloadRoomTypeDialog();

// Command stages.
enum RoomSetStage : short {
  kStageInput = 0,
  kStageAdd = 1,
  kStageSubtract = 2,
  kStageGather = 3,
  kStageValueEdit = 4
};

// Shows the room dialog for a freshly drawn or changed room and acts on its
// result. With an element list (nCount > 0) the outline is numbered and
// nElmNum set; the record is stored; a group without a name text gets one at
// the mean of the closed point list. True after OK; False when a follow-up
// runs (nStage set); a removed room gives nEvtID 999.
bool Tor_ShowRoomForm(VertViewIf* Form, RoomData& data, const QString& cGroupName,
                      const std::vector<int32_t>& nElm, int nCount, short& nStage, short& nEvtID,
                      const std::vector<double>& dX, const std::vector<double>& dY, int nPtCount);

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
