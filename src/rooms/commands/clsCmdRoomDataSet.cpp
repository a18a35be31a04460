/*
 * Creates rooms one after another from a drawn rectangle or point outline and hands later events
 * to whichever stage the room form has led to. In the input stage inputEvent collects points, and
 * figureFinished draws the outline in a new group, works out area and length, shows the room form
 * and stores the record. The other stages pass events to the plus/minus, take-off or value-edit
 * code and take up the result when it reports an end. Throughout, nStage_ chooses the receiver,
 * cGroup_ names the current room and event 999 means cancel.
 */
#include "rooms/commands/clsCmdRoomDataSet.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"
#include "rooms/com_room_paint.h"
#include "rooms/dlg_room_type.h"
#include "rooms/frm_room_data.h"
#include "rooms/pm_plus_minus.h"
#include "rooms/ve_value_edit.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"
#include "takeoff/gather_engine.h"

namespace qdmx {

using namespace room_set;

namespace {

const QString kPromptStart = QStringLiteral("矩形/点列を選択して、領域を指定して下さい。");
const QString kPromptMethod = QStringLiteral("矩形/点列を選択して、領域を指定してください。");
const QString kPromptArcStart = QStringLiteral("円弧の始点を指定してください。");
const QString kPromptArcMid = QStringLiteral("円弧の中間点を指定してください。");
const QString kPromptArcEnd = QStringLiteral("円弧の終点を指定してください。");

}  // namespace

// ---- the command --------------------------------------------------------------------

clsCmdRoomDataSet::clsCmdRoomDataSet(short nGroupKind, short nRoomType, QString cClassName)
    : nGroupKind_(nGroupKind), nRoomType_(nRoomType), cClassName_(std::move(cClassName)) {}

// Clean-up sits here so that the room type dialog, mouse mode and prompt are put back however the
// command ends.
clsCmdRoomDataSet::~clsCmdRoomDataSet() {
  Tor_UnloadRoomTypeDialog();
  Cmd_SetMouseEvent(0);
  Cmd_SetMessage(kIdlePromptStart);
}

void clsCmdRoomDataSet::trace(const QString& what) const {
  Com_TraceError(cClassName_ + QStringLiteral(" EventAction ") + what);
}

bool clsCmdRoomDataSet::Execute(VertViewIf* Form) {
  IO_ReadMasterFile();
  nStage_ = kStageInput;
  RoomSet_StartInput(Form);
  Cmd_SetMouseEvent(1);
  return false;
}

void clsCmdRoomDataSet::RoomSet_StartInput(VertViewIf* Form) {
  nPoint_ = 0;
  // Rectangle input is only the starting value: the "d" event sent below carries button 1, which
  // makes inputEvent switch to point input while no point is set.
  bRect_ = true;
  if (nStage_ == kStageInput) {
    Tor_LoadRoomTypeDialog();
    if (shared().roomType) {
      shared().roomType->setMethod(1);
      shared().roomType->show();
    }
    // Goes through the normal event path, so nStage_ must already be kStageInput; Execute sets it
    // before calling this.
    Eventaction(Form, 3, QStringLiteral("d"), 0, 0, 1, 0, 0);
  }
  Cmd_SetMessage(kPromptStart);
}

bool clsCmdRoomDataSet::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue,
                                    double dValue, int nValue, short nButton, double dX, double dY) {
  switch (nStage_) {
    case kStageInput:
      return inputEvent(Form, nEvtID, cValue, dValue, nButton, dX, dY);
    case kStageAdd:
    case kStageSubtract:
      return plusMinusEvent(Form, nEvtID, cValue, dValue, nButton, dX, dY);
    case kStageGather:
      return gatherEvent(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
    case kStageValueEdit:
      return valueEditEvent(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
    default:
      return true;
  }
}

bool clsCmdRoomDataSet::inputEvent(VertViewIf* Form, short nEvtID, const QString& cValue,
                                   double dValue, short nButton, double dX, double dY) {
  cad::CadControl* view = plan();
  if (!view) return true;
  const bool done =
      bRect_ ? Area_RectEventAction(*view, nEvtID, cValue, dValue, nPoint_, nButton, dX, dY,
                                    dRectX_, dRectY_)
             : Area_PointEventAction(*view, nEvtID, cValue, dValue, nPoint_, nButton, dX, dY,
                                     dPtX_, dPtY_, nArc_);
  if (done) {
    // A cancel also counts as done, so it is sorted out before anything is drawn.
    if (nEvtID == 999) return true;
    return figureFinished(Form, nEvtID);
  }

  const AreaEntryState& st = Area_GetEntryState();
  if (!bRect_) {
    const bool arcOn = st.arcMode != 0;
    if (nEvtID == 3 && cValue.compare(QLatin1String("_arc_ck_"), Qt::CaseInsensitive) == 0) {
      if (arcOn)
        Cmd_SetMessage(st.tempX.empty() ? kPromptArcStart : kPromptArcMid);
      else
        Cmd_SetMessage(kPromptMethod);
    } else if (nEvtID == 1 && nButton == 1 && arcOn) {
      // The prompt follows the arc points gathered so far: after one the middle is asked for,
      // after two the end. From two on the arc switch is disabled, as the arc is half entered.
      if (st.tempX.size() == 1) {
        Cmd_SetMessage(kPromptArcMid);
      } else if (st.tempX.size() == 2) {
        if (shared().roomType) shared().roomType->setArcEnabled(false);
        Cmd_SetMessage(kPromptArcEnd);
      }
    }
  }

  // The two input methods count differently: a rectangle by nPoint_, a point outline by the entry
  // state's temporary list.
  const int nTemp = bRect_ ? nPoint_ : static_cast<int>(st.tempX.size());
  if (nTemp == 1) {
    if (shared().roomType) shared().roomType->SetDisable();
  } else if (nTemp == 0 && nEvtID == 3 && cValue == QLatin1String("d")) {
    if (nButton != 0) {
      bRect_ = false;
      Area_InitInput();
    } else {
      bRect_ = true;
      Area_SetArcMode(0);
      if (shared().roomType) {
        shared().roomType->setArcChecked(false);
        shared().roomType->setArcEnabled(true);
      }
      Area_InitInput();
      Cmd_SetMessage(kPromptMethod);
    }
  }
  return false;
}

// Turns the finished figure into a stored room. Its result is that of the command: true ends it,
// false keeps it waiting for events. Failures after the group was made remove that group again, so
// no outline without a record is left behind.
bool clsCmdRoomDataSet::figureFinished(VertViewIf* Form, short nEvtID) {
  cad::CadControl& view = *plan();
  view.PushAttr();
  // every way out below restores the attributes exactly once
  auto leave = [&](bool result) {
    view.SetCurrentGroup(QString());
    view.PopAttr();
    return result;
  };
  if (!Com_SetLayer(view, QStringLiteral("Room"))) {
    trace(QStringLiteral("Com_SetLayer FuncFail"));
    return leave(true);
  }
  if (!Com_SetElmAttr(view, kPartRoom)) {
    trace(QStringLiteral("Com_SetElmAttr FuncFail"));
    return leave(true);
  }
  QString cGroup;
  if (!Tor_GetNewGroupName(&view, nGroupKind_, QString(), 0, cGroup) || cGroup.isEmpty()) {
    trace(QStringLiteral("Tor_GetNewGroupName FuncFail"));
    return leave(true);
  }
  cGroup_ = cGroup;
  // From here on, new elements fall into this group, until leave or dropGroup clears the current
  // group.
  view.SetCurrentGroup(cGroup);
  auto dropGroup = [&] {
    view.SetCurrentGroup(QString());
    Com_DeleteGroup(view, cGroup);
  };

  RoomData data;
  std::vector<double> X, Y;
  int nPts = 0;
  nElm_.clear();
  if (bRect_) {
    std::vector<double> cx = dRectX_, cy = dRectY_;
    if (!Com_ConvRectPoint(cx, cy, X, Y)) {
      // two corners on top of each other: wait for the second corner again
      trace(QStringLiteral("Com_ConvRectPoint FuncFail"));
      dropGroup();
      // The first corner is kept: with the count at 1, the next click is taken as the second
      // corner again.
      nPoint_ = 1;
      return leave(false);
    }
    nPts = 5;
    if (!Area_DrawRect(view, dRectX_, dRectY_, nElm_) ||
        !Area_FormulaRect(Form, dRectX_, dRectY_, data.dFloorArea, data.dRoomLength,
                          data.cFormulaArea, data.cFormulaLength)) {
      trace(QStringLiteral("Area_DrawRect FuncFail"));
      dropGroup();
      return leave(true);
    }
  } else {
    // Sorting comes before the copy to X and Y, so the room form gets the points in the same order
    // as they are drawn.
    Area_SortStartPoint(dPtX_, dPtY_, nPoint_);
    X = dPtX_;
    Y = dPtY_;
    nPts = nPoint_;
    if (!Area_DrawPoint(view, dPtX_, dPtY_, nPoint_, nElm_, nArc_) ||
        !Area_FormulaElm(Form, static_cast<short>(nElm_.size() - 1), nElm_, data.dFloorArea,
                         data.dRoomLength, data.cFormulaArea, data.cFormulaLength)) {
      trace(QStringLiteral("Area_DrawPoint FuncFail"));
      dropGroup();
      return leave(true);
    }
  }
  // One less than the list holds: a list of 5 entries gives a count of 4, the same value passed to
  // Area_FormulaElm above.
  const int nCount = static_cast<int>(nElm_.size()) - 1;
  data.nRoomType = nRoomType_;
  data.bRoomFixed = false;
  data.nRoomColor = 0xFFFFFF;

  // A copy, because the form can change the event; 999 afterwards means it was cancelled.
  short nEvt = nEvtID;
  const bool ok = Tor_ShowRoomForm(Form, data, cGroup, nElm_, nCount, nStage_, nEvt, X, Y, nPts);
  if (ok && nEvt != 999) {
    int32_t nGroupElm = 0;
    if (!Com_GetGroupElm(view, cGroup, nGroupElm)) {
      trace(QStringLiteral("Com_GetGroupElm FuncFail"));
      dropGroup();
      return leave(true);
    }
    // Set a second time because the form was given the record to change, and these three values
    // must be stored as this command defines them.
    data.nRoomType = nRoomType_;
    data.bRoomFixed = false;
    data.nRoomColor = 0xFFFFFF;
    if (!IO_SetRoomData(view, nGroupElm, data)) {
      trace(QStringLiteral("IO_SetRoomData FuncFail"));
      dropGroup();
      return leave(true);
    }
    Com_AddRoomPaint(Form, cGroup);
    view.ReDraw();
    // Called for its clean-up alone: attributes and current group are restored before the change
    // is closed and the next input starts.
    leave(false);
    // the room is one undo step, and 元に戻す offers it
    cmdEndChange();
    RoomSet_StartInput(Form);
    return false;
  }
  leave(false);
  // The form can move nStage_ on. If it is still the input stage, the next figure is awaited;
  // otherwise the command stays alive for the new stage unless the event is 999.
  if (nStage_ == kStageInput) {
    RoomSet_StartInput(Form);
    return false;
  }
  // the take-off was left at once
  return nEvt == 999;
}

// Feeds the partial-figure input until it reports an end, then shows the room form with the new
// record. A cancel is tested before the result, so 999 ends the command whichever value came back.
bool clsCmdRoomDataSet::plusMinusEvent(VertViewIf* Form, short nEvtID, const QString& cValue,
                                       double dValue, short nButton, double dX, double dY) {
  short nEvt = nEvtID;
  QString cGroup = cValue;
  std::vector<int32_t> nElm;
  int nCount = 0;
  const bool r = PM_Eventaction(Form, nEvt, cGroup, dValue, nPoint_, nButton, dX, dY, nElm, nCount);
  if (nEvt == 999) return true;
  if (!r) return false;
  RoomData data;
  // The record is taken over before PM_Init is called.
  PM_GetRoomData(data);
  PM_Init();
  // The outline is passed empty with 0 points, since only the input stage has a fresh one to
  // offer.
  const bool ok = Tor_ShowRoomForm(Form, data, cGroup, nElm, nCount, nStage_, nEvt, {}, {}, 0);
  if (ok && nEvt != 999) {
    paintIfMissing(Form, cGroup);
    cmdEndChange();
  }
  // If the form neither succeeds nor cancels, the command goes on in whatever stage nStage_ now
  // names.
  return ok || nEvt == 999;
}

bool clsCmdRoomDataSet::gatherEvent(VertViewIf* Form, short nEvtID, const QString& cValue,
                                    double dValue, int nValue, short nButton, double dX, double dY) {
  if (!Tor_RoomGatherAvailable()) return true;
  short nEvt = nEvtID;
  const bool r = shared().gather.Gather_EventAction(Form, nEvt, cValue, dValue, nValue, nButton, dX, dY);
  if (nEvt == 999) return true;
  if (!r) return false;
  Area_InitInput();
  cad::CadControl* view = plan();
  int32_t nGroupElm = 0;
  RoomData data;
  // The record is read again from the room's group, so runGather starts from what is stored now.
  if (!view || !Com_GetGroupElm(*view, cGroup_, nGroupElm) || !IO_GetRoomData(Form, nGroupElm, data)) {
    trace(QStringLiteral("IO_GetRoomData FuncFail"));
    return true;
  }
  // The event is set to a neutral value first, so a 999 tested below can only have come from
  // runGather.
  nEvt = 1;
  runGather(Form, data, cGroup_, nGroupElm, nEvt);
  return nEvt == 999;
}

// Works like plusMinusEvent for edited values, but the room stays in cGroup_. VE_Reset runs on
// both ends, and on success only after the record was fetched.
bool clsCmdRoomDataSet::valueEditEvent(VertViewIf* Form, short nEvtID, const QString& cValue,
                                       double dValue, int nValue, short nButton, double dX,
                                       double dY) {
  short nEvt = nEvtID;
  if (!VE_Eventaction(Form, nEvt, cValue, dValue, nValue, nButton, dX, dY)) return false;
  if (nEvt == 999) {
    VE_Reset();
    return true;
  }
  RoomData data;
  VE_GetRoomRecord(data);
  VE_Reset();
  const bool ok = Tor_ShowRoomForm(Form, data, cGroup_, {}, 0, nStage_, nEvt, {}, {}, 0);
  if (ok && nEvt != 999) {
    paintIfMissing(Form, cGroup_);
    cmdEndChange();
  }
  return ok || nEvt == 999;
}

}  // namespace qdmx
