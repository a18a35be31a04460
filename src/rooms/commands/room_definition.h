#pragma once
// What the room definition commands share with the room dialog and the
// plus/minus and value correction flows: the take-off link, the method
// window, the stages and the room dialog with what follows it.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include <QPointer>

#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class dlgRoomType;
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

namespace room_set {

// What the room definition commands share, in the program context: the
// take-off link and the method window.
struct RoomSetShared {
  RoomGatherLink gather;
  QPointer<dlgRoomType> roomType;
  RoomSetShared();
  RoomSetShared(const RoomSetShared&) = delete;
  RoomSetShared& operator=(const RoomSetShared&) = delete;
  ~RoomSetShared();
};
RoomSetShared& shared();

cad::CadControl* plan();

// Runs the take-off on the room until it waits for input or ends (nEvtID 999).
bool runGather(VertViewIf* Form, const RoomData& data, const QString& cGroup, int32_t nGroupElm,
               short& nEvtID);

// A room confirmed after a follow-up gets the paint its first showing would
// have given it.
void paintIfMissing(VertViewIf* Form, const QString& cGroup);

}  // namespace room_set

}  // namespace qdmx
