#pragma once
// The take-off engine (仕上拾い): for one room the user chooses a part and a
// finish in the settings dialog, measures the quantity on the drawing, checks
// it in the result dialog and stores it as a take-off item (a child group of
// the room with a GatherData record). One engine state, held by the program
// context, serves the take-off command (21) and the room definition commands,
// so only one take-off runs at a time.
//
// Entering from outside the take-off command (the room dialog's "仕上拾い"):
//   Gather_StartRoom(Form, record, group name, group element, nEvtID)
// then hand every later view event to Gather_EventAction. When it returns
// True with nEvtID 999 the whole take-off has ended; True with another
// nEvtID means an item has ended: call Gather_NextFinish for the next finish
// of the same room (it returns True, with nEvtID 999, once the take-off ends).
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;
class frmGatherMsr;
class frmCmdGather_3;
class dlgLengthRefMode;
class dlgRoomType;
class dlgAreaType;
class frmCmdOffset;

// Engine states.
enum GatherStateNo : short { kGatherPickRoom = 0, kGatherChooseFinish = 1, kGatherMeasuring = 2 };

struct GatherState {
  short nState = kGatherPickRoom;

  // The current room.
  RoomData room;
  QString cRoomGroup;
  int32_t nRoomElm = 0;
  QString cRoomNameRead;
  cad::CadControl* view = nullptr;

  // Room pick with several candidates.
  bool bPending = false;
  std::vector<int32_t> nCandList;  // the candidates, as many as were hit
  int32_t nSelElm = 0;

  // The item under construction and the settings' answers.
  GatherData data;
  short nRef = 0;
  short nMode = 0;  // the gather mode once measuring
  bool bDepth = false;
  double dWallHeigh = 0;  // strip base, mm
  double dWallWidth = 0;  // strip height, mm
  double dDepth = 0;      // mm

  short nElvMode = 0;  // 1: the take-off works in the elevation view
  short nPoint = 0;    // input stage counter of the outline entry
  bool bRect = true;
  bool bWallPick = false;

  // 連続拾い.
  bool bContinue = false;
  QString cAccFormula;
  int nPieceCount = 0;
  std::vector<double> accX, accY;  // the pieces' closed points so far
  std::vector<int32_t> accElms;    // their outline elements

  QString cItemGroup;  // kept after the item ends

  // Count take-off.
  std::vector<int32_t> countElms;  // the marks placed

  // Reference length.
  std::vector<int32_t> refPicked;  // the lines of the piece being picked
  std::vector<int32_t> refUsed;    // the lines of the earlier pieces
  bool bWindowPick = false;
  bool bRefPending = false;
  std::vector<int32_t> refCand;  // the candidates of a pick with several hits
  int32_t nRefSel = 0;

  // Drawn length: covered ranges along the outline.
  std::vector<double> rangeS, rangeE;

  // Wall pick of the elevation take-off.
  std::vector<int32_t> wallHatches, wallLines;
  std::vector<short> wallsPicked;

  // Offset length: the picked elements in pick order, each with its own
  // direction point and offset; phase 1 waits for the last one's direction.
  struct OffsetPick {
    int32_t nElm = 0;
    QString cGroup;
    double dX = 0, dY = 0;  // direction point
    double dOffset = 0;     // mm
  };
  std::vector<OffsetPick> offsetPicks;
  short nOffsetPhase = 0;
  QPointer<frmCmdOffset> offsetWin;

  QPointer<frmGatherMsr> settings;  // lives from the finish choice to the item's end
  QPointer<frmCmdGather_3> result;  // kept by the reference length between pieces
  QPointer<dlgRoomType> roomType;
  QPointer<dlgAreaType> areaType;
  QPointer<dlgLengthRefMode> refMode;

  GatherState();
  ~GatherState();  // closes the windows it still holds
  GatherState(const GatherState&) = delete;
  GatherState& operator=(const GatherState&) = delete;
};

// The engine state of the program context (a fresh context starts afresh).
GatherState& Gather_State();

// ---- hooks of the elevation side (empty: nothing happens) -----------------------
struct GatherHooks {
  // Draws the plan twin of an item stored in the elevation view.
  std::function<bool(VertViewIf* Form, const QString& cItemGroup, const QString& cRoomGroup)>
      Tor_AddGatherPrev;
  // Draws a wall or skirting item's strips in the elevation view.
  std::function<bool(const QString& cItemGroup, short nCategory)> Tor_DrawElevGatherHatch;
  // The offset length (gather mode 4 with "オフセット").
  std::function<bool(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                     short& nValue, short nButton, double dX, double dY)>
      Gather_OffsetRoomEventAction;
  // Closes the offset window frmCmdOffset when it is open.
  std::function<void()> CloseOffsetWindow;
};
GatherHooks& Gather_Hooks();

// ---- engine ----------------------------------------------------------------------
void Gather_Init(VertViewIf* Form);
void Gather_SetCurRoom(const RoomData& data, const QString& cGroup, int32_t nElm);
bool Gather_ReloadRoom();
bool Gather_EventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue, int nValue,
                        short nButton, double dX, double dY);
// Gather_Init, Gather_SetCurRoom and the click that opens the settings dialog,
// repeated while an item ends at once; the result of the last click.
bool Gather_StartRoom(VertViewIf* Form, const RoomData& data, const QString& cGroup, int32_t nElm,
                      short& nEvtID);
// After an item has ended: the room is read again and the settings dialog
// opens for its next finish, repeated while items end at once. False while
// the next item is being measured; True when the take-off has ended (999).
bool Gather_NextFinish(VertViewIf* Form, short& nEvtID);

void Gather_SetElvMode(short nFlag);
short Gather_GetElvMode();
// Appends the first n ranges xs..xe to accS..accE.
bool Gather_AddGatherPoint(const std::vector<double>& xs, const std::vector<double>& xe, int n,
                           std::vector<double>& accS, std::vector<double>& accE);
void Gather_ClearLineMarks();
void Gather_ResetOffset();

// ---- measuring routines (nValue: the engine's input stage counter) --------------------
bool Gather_AreaEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                            short& nValue, short nButton, double dX, double dY);
bool Gather_AreaEventAction2(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                             short& nValue, short nButton, double dX, double dY);
bool Gather_RefAreaEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                               short& nValue, short nButton, double dX, double dY);
bool Gather_LineEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                            short& nValue, short nButton, double dX, double dY);
bool Gather_RefLineEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                               short& nValue, short nButton, double dX, double dY);
// The offset variant of the reference length (installed as the engine's hook).
bool Gather_OffsetRoomEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                                  short& nValue, short nButton, double dX, double dY);
bool Gather_CountEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                             short& nValue, short nButton, double dX, double dY);

// Five closed points per range: (x1, b+h), (x1, b), (x2, b), (x2, b+h), (x1, b+h).
bool Gather_MakeLengPts(double dBase, double dHeight, const std::vector<double>& xs,
                        const std::vector<double>& xe, int n, std::vector<double>& X,
                        std::vector<double>& Y, int& nCount);
// The category rules of the length take-off on the item record, for the
// length formula L; bDrawn: the drawn length's rounding.
bool Gather_ApplyLengthRules(const QString& L, bool bDrawn);

// ---- item protocol helpers ------------------------------------------------------------
// Shows the result dialog for the item record and takes the value and the
// formula of the finish's quantity class back; returns the answer (0..3).
short Gather_ShowResult(VertViewIf* Form, bool bContinue, bool bKeepLoaded = false);
// False (with a message) when a formula or code would not fit the record.
bool Gather_CheckRecordRoom(const GatherData& data);
// Deletes the item group in the current view, and in both views while the
// development view is shown.
void Gather_DeleteItemGroup();

// Registers command 21 and installs the take-off's links for the shell
// (elevation flag, quantity texts, data file) and the reference-line options.
void Gather_Register();

}  // namespace qdmx
