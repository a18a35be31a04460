/*
 * Runs a take-off as a three-state machine on one shared GatherState: a room is picked, a part and
 * finish are chosen in the settings dialog, then the quantity is measured. Gather_EventAction
 * hands a view event to the routine of the current state, and measure() passes it on by gather
 * mode. A true result means that an item has ended, and 999 in nEvtID then marks the end of the
 * whole take-off. Gather_StartRoom skips the pick for a room already known, and Gather_NextFinish
 * reopens the same room through its group name, which outlives the reset between items.
 */
#include "takeoff/gather_engine.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_entry.h"
#include "rooms/dlg_area_type.h"
#include "rooms/dlg_room_type.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"
#include "takeoff/dlg_length_ref_mode.h"
#include "takeoff/frm_cmd_gather_3.h"
#include "takeoff/frm_cmd_offset.h"
#include "takeoff/frm_gather_msr.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

const QString kPromptPickRoom = QStringLiteral("拾いを設定する部屋/領域を指定して下さい。");
const QString kPromptSetting = QStringLiteral("拾いを設定して下さい。");
const QString kPromptMeasure = QStringLiteral("拾いの計測を行います。");

// Hides the window at once and clears the pointer, so the caller can build a successor while the
// old window still waits for its deletion. A null pointer is accepted.
template <typename T>
void unloadWindow(QPointer<T>& w) {
  // Deleted later: the window may be the one whose key or click led here.
  if (w) {
    w->hide();
    w->deleteLater();
  }
  w = nullptr;
}

// The settings and result dialogs are left out because they have other lifetimes:
// Gather_EventAction drops the settings when the item ends, Gather_ShowResult drops the result.
void unloadToolWindows(GatherState& s) {
  unloadWindow(s.roomType);
  unloadWindow(s.areaType);
  unloadWindow(s.refMode);
  unloadWindow(s.offsetWin);
}

void beginCmdBoth() { cmdEndChange(); }

}  // namespace

GatherState::GatherState() = default;

GatherState::~GatherState() {
  // At the program's end the windows went with the application.
  if (!QCoreApplication::instance()) return;
  unloadToolWindows(*this);
  unloadWindow(result);
  unloadWindow(settings);
}

GatherState& Gather_State() { return ctx().part<GatherState>(); }

GatherHooks& Gather_Hooks() { return ctx().part<GatherHooks>(); }

// ---- helpers shared by the routines ----------------------------------------------

short gatherViewMode() {
  VertViewIf* w = ctx().VertView;
  return w ? w->GetViewMode() : 0;
}

short gatherActiveCB() {
  VertViewIf* w = ctx().VertView;
  return w ? w->GetActiveCB() : 0;
}

// Goes by the name in cItemGroup and leaves that name in place. In view mode 1 the item can have a
// twin in the other view, so both are cleared whichever one was measured in.
void Gather_DeleteItemGroup() {
  GatherState& s = Gather_State();
  if (s.cItemGroup.isEmpty()) return;
  if (gatherViewMode() == 1) {
    if (ctx().CB) Com_DeleteGroup(*ctx().CB, s.cItemGroup);
    if (ctx().CBView) Com_DeleteGroup(*ctx().CBView, s.cItemGroup);
  } else if (s.view) {
    Com_DeleteGroup(*s.view, s.cItemGroup);
  }
}

// Formulas must pass two limits: the character count of the result dialog and the CP932 length of
// the record. They differ for Japanese text, as ten kanji are 10 characters but 20 bytes.
bool Gather_CheckRecordRoom(const GatherData& d) {
  const bool fits = d.cAreaFormula.size() <= frmCmdGather_3::kFormulaMaxChars &&
                    d.cLengFormula.size() <= frmCmdGather_3::kFormulaMaxChars &&
                    cp932Length(d.cAreaFormula) <= GatherData::kAreaFormulaRoom &&
                    cp932Length(d.cLengFormula) <= GatherData::kLengFormulaRoom &&
                    cp932Length(d.cPartsCode) <= GatherData::kPartsCodeRoom &&
                    cp932Length(d.cFinishCode) <= GatherData::kFinishCodeRoom;
  if (fits) return true;
  const int longest = std::max(d.cAreaFormula.size(), d.cLengFormula.size());
  MsgBox(QStringLiteral("計算式の文字数が上限を超えているため、拾いを登録できません。\n\n"
                        "   現在の文字数 %1\n   上限の文字数 %2")
             .arg(longest)
             .arg(frmCmdGather_3::kFormulaMaxChars),
         vbOKOnly | vbExclamation, QStringLiteral("Check"));
  Com_TraceError(QStringLiteral("Gather_CheckRecordRoom GatherData ArgFail"));
  return false;
}

short Gather_ShowResult(VertViewIf* Form, bool bContinue, bool bKeepLoaded) {
  GatherState& s = Gather_State();
  if (!s.result) s.result = new frmCmdGather_3(Form ? Form->widget() : nullptr);
  frmCmdGather_3* dlg = s.result;
  GatherData& d = s.data;
  QString formula;
  double value = 0;
  int count = 0;
  // Only the returned quantity class matters here; value and formula are set again in each branch
  // below. The same class decides later which field takes the answer, so one item touches the
  // area, the length or the count.
  const short qty = Gather_GetQtyText(d, formula, value, count);
  if (qty == kQtyArea) {
    value = d.dArea;
    formula = d.cAreaFormula;
  } else if (qty == kQtyLength) {
    value = d.dLeng;
    formula = d.cLengFormula;
  } else {
    value = d.nCount;
    formula = QString::number(d.nCount);
  }
  dlg->setData(d.cPartsCode, d.cFinishCode, s.room.cStair, s.room.nRoomNo, s.room.cRoomName, value, formula);
  dlg->cmdContinues->setEnabled(bContinue);
  // Preset before the dialog opens, so closing it without an answer counts as cancel.
  dlg->pb_nEventID = frmCmdGather_3::kCancel;
  ShowModal(dlg);
  const short answer = dlg->pb_nEventID;
  // Cancel leaves the record as it was. For the other answers the text is read back as a number,
  // and a count is rounded down: 3.7 is stored as 3.
  if (answer != frmCmdGather_3::kCancel) {
    const double v = vbVal(dlg->valueText());
    if (qty == kQtyArea) {
      d.dArea = v;
      d.cAreaFormula = dlg->formulaText();
    } else if (qty == kQtyLength) {
      d.dLeng = v;
      d.cLengFormula = dlg->formulaText();
    } else {
      d.nCount = static_cast<int16_t>(std::floor(v));
    }
  }
  // The dialog survives only if the caller asked for it and the user chose to continue; the next
  // call then finds it in s.result and fills it again.
  if (!bKeepLoaded || answer != frmCmdGather_3::kContinue) unloadWindow(s.result);
  return answer;
}

// ---- engine ------------------------------------------------------------------------

void Gather_Init(VertViewIf* /*Form*/) {
  // Clears the item and the room record but leaves cRoomGroup, cItemGroup, nElvMode, view and the
  // windows alone. Gather_ReloadRoom depends on cRoomGroup surviving this, and releaseItem clears
  // view itself for the same reason.
  GatherState& s = Gather_State();
  s.nState = kGatherPickRoom;
  s.bPending = false;
  s.nCandList.clear();
  s.nSelElm = 0;
  s.nRoomElm = 0;
  s.room = RoomData();
  s.data = GatherData();
  s.nMode = 0;
  s.nPoint = 0;
  s.nOffsetPhase = 0;
  s.offsetPicks.clear();
  s.bContinue = false;
  s.cAccFormula.clear();
  s.nPieceCount = 0;
  s.accX.clear();
  s.accY.clear();
  s.accElms.clear();
  s.bWallPick = false;
  s.wallHatches.clear();
  s.wallLines.clear();
  s.wallsPicked.clear();
  s.rangeS.clear();
  s.rangeE.clear();
  s.refPicked.clear();
  s.refUsed.clear();
  s.bWindowPick = false;
  s.bRefPending = false;
  s.refCand.clear();
  s.nRefSel = 0;
  s.countElms.clear();
  Cmd_SetMessage(kPromptPickRoom);
}

// Must follow Gather_Init, which would wipe the record and set the state back to the room pick.
void Gather_SetCurRoom(const RoomData& data, const QString& cGroup, int32_t nElm) {
  GatherState& s = Gather_State();
  s.room = data;
  s.cRoomNameRead = data.cRoomName;
  s.cRoomGroup = cGroup;
  s.nRoomElm = nElm;
  s.nState = kGatherChooseFinish;
  Cmd_SetMessage(kPromptSetting);
}

// Looks the element up again by group name, since Gather_Init has reset nRoomElm, and reads the
// record afresh so that corrections from the previous finish are seen. The view searched is the
// active one.
bool Gather_ReloadRoom() {
  GatherState& s = Gather_State();
  cad::CadControl* view = gatherActiveCB() == 1 ? ctx().CB : ctx().CBView;
  int32_t nElm = 0;
  if (view && Com_GetGroupElm(*view, s.cRoomGroup, nElm)) {
    s.nRoomElm = nElm;
    IO_GetRoomData(ctx().VertView, nElm, s.room);
    s.cRoomNameRead = s.room.cRoomName;
  }
  s.nState = kGatherChooseFinish;
  Cmd_SetMessage(kPromptSetting);
  return true;
}

void Gather_SetElvMode(short nFlag) { Gather_State().nElvMode = nFlag; }
short Gather_GetElvMode() { return Gather_State().nElvMode; }

// n must not exceed the size of xs or xe. Both lists grow by the same amount, so a start and its
// end keep the same index.
bool Gather_AddGatherPoint(const std::vector<double>& xs, const std::vector<double>& xe, int n,
                           std::vector<double>& accS, std::vector<double>& accE) {
  accS.insert(accS.end(), xs.begin(), xs.begin() + n);
  accE.insert(accE.end(), xe.begin(), xe.begin() + n);
  return true;
}

// Works on the view of the running item, so it does nothing after releaseItem has cleared that
// pointer. The redraw comes once, after the loop.
void Gather_ClearLineMarks() {
  cad::CadControl* view = Gather_State().view;
  if (!view) return;
  const cad::ElementList all = view->DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const cad::Element e = all.Item(i);
    if (e && e.Type() == 2) view->DispElement(e.ElmNo(), -1, -1, -1);
  }
  view->ReDraw();
}

void Gather_ResetOffset() {
  GatherState& s = Gather_State();
  s.nOffsetPhase = 0;
  s.offsetPicks.clear();
  // The hook may be empty, and calling an empty std::function throws, hence the test.
  if (Gather_Hooks().CloseOffsetWindow) Gather_Hooks().CloseOffsetWindow();
  if (ctx().CBView) ctx().CBView->ClearSelect();
}

// ---- the states ---------------------------------------------------------------------

namespace {

int candCount(const GatherState& s) { return static_cast<int>(s.nCandList.size()); }

void releaseItem(GatherState& s) {
  s.view = nullptr;
  Gather_Init(nullptr);
}

// The finish choice; true when the take-off or the item has ended.
bool chooseFinish(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue, short nButton,
                  double dX, double dY, bool bState1) {
  GatherState& s = Gather_State();
  // The dialog is filled only when it is created. On a return from measuring it still exists and
  // opens with the user's earlier answers instead of the room's values.
  if (!s.settings) {
    s.settings = new frmGatherMsr(Form ? Form->widget() : nullptr);
    if (!s.settings->setData(s.room.cStair, s.room.nRoomNo, s.room.cRoomName, s.room.nPartCount,
                             s.room.dCeilingHeight, s.room.dWoodsHeight, Tor_GetViewMode(), s.room.nRoomType,
                             s.nElvMode)) {
      unloadWindow(s.settings);
      nEvtID = 999;
      return true;
    }
  }
  ShowModal(s.settings);
  if (bState1 && ctx().CB) ctx().CB->ReDraw();

  QString cStair, cName, cParts, cFinish;
  double dCeiling = 0, dWood = 0;
  short nRef = 0, nMode = 0;
  bool bDepth = false;
  const bool ok = s.settings->GetData(cStair, cName, dCeiling, dWood, nRef, nMode, s.dWallHeigh, s.dWallWidth,
                                      s.dDepth, cParts, cFinish, bDepth);
  if (s.view) s.view->ClearSelect();
  // Leaving the settings without a valid answer ends the whole take-off, not just this item;
  // nothing has been copied to the room or item record yet.
  if (!ok) {
    if (bState1 && ctx().CB) ctx().CB->ClearSelect();
    nEvtID = 999;
    return true;
  }
  s.room.cStair = cStair;
  s.room.cRoomName = cName;
  s.room.dCeilingHeight = dCeiling;
  s.room.dWoodsHeight = dWood;
  s.data.cPartsCode = cParts;
  s.data.cFinishCode = cFinish;
  s.nRef = nRef;
  s.nMode = nMode;
  s.bDepth = bDepth;

  // The corrected room record goes back to the plan (and the developed room).
  int32_t nElm = 0;
  if (ctx().CBView && Com_GetGroupElm(*ctx().CBView, s.cRoomGroup, nElm)) {
    IO_SetRoomData(*ctx().CBView, nElm, s.room);
    // A rename goes through Tor_ChgRoomName only if the name differs from the one last read.
    // Remembering the new name stops a second pass through the dialog from renaming again.
    if (s.room.cRoomName != s.cRoomNameRead) {
      Tor_ChgRoomName(s.cRoomGroup, s.room.cRoomName);
      s.cRoomNameRead = s.room.cRoomName;
    }
  }
  if (bState1 && gatherViewMode() == 1) {
    int32_t nDev = 0;
    if (ctx().CB && Com_GetGroupElm(*ctx().CB, s.cRoomGroup, nDev)) IO_SetRoomData(*ctx().CB, nDev, s.room);
    if (Form) Form->SetRoomData(s.room);
  }

  // Up to this call nMode holds the dialog's answer; from here on it is the gather mode that the
  // switch below and measure() go by.
  Gather_GetGatherMode(s.nRef, s.nMode);
  switch (s.nMode) {
    case kGatherRefLength:
      unloadWindow(s.refMode);
      s.refMode = new dlgLengthRefMode(Form ? Form->widget() : nullptr);
      s.refMode->show();
      break;
    case kGatherRefArea: {
      // The reference area gets its first turn at once, with the event that opened the dialog, and
      // on a copy of the stage counter, so s.nPoint is not advanced. If it finishes here, the
      // cleanup matches that in measure() and the measuring state is never entered.
      short nPoint = s.nPoint;
      if (Gather_RefAreaEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY)) {
        beginCmdBoth();
        s.nPoint = 0;
        unloadToolWindows(s);
        if (s.view) s.view->ClearSelect();
        releaseItem(s);
        return true;
      }
      break;
    }
    case kGatherCount: {
      cad::CadControl* plan = ctx().CBView;
      s.countElms.clear();
      if (plan) {
        plan->SetPartDrag(QStringLiteral("Check"), 0, 0, Gather_CountScale(), false);
        plan->PushAttr();
        Com_InitLayerState(*plan);
        Com_SetLayer(*plan, QStringLiteral("Part"));
        // The group name must exist before the first click, because Gather_CountEventAction moves
        // each mark into cItemGroup. The layer change is held between PushAttr and PopAttr.
        Tor_GetNewGroupName(plan, kGroupCount, s.cRoomGroup, 0, s.cItemGroup);
        plan->SetCurrentGroup(s.cItemGroup);
        plan->PopAttr();
        plan->SetCurrentGroup(QString());
      }
      break;
    }
    case kGatherRangeArea:
      // Both dialogs are dropped first, so a changed elevation flag can't leave the other kind
      // open from an earlier pass.
      unloadWindow(s.roomType);
      unloadWindow(s.areaType);
      if (s.nElvMode == 1) {
        s.areaType = new dlgAreaType(Form ? Form->widget() : nullptr);
        s.areaType->show();
      } else {
        s.roomType = new dlgRoomType(Form ? Form->widget() : nullptr);
        s.roomType->setArcChecked(false);
        // Arcs are not offered in the range area.
        if (auto* arc = s.roomType->findChild<QWidget*>(QStringLiteral("chkArc"))) arc->hide();
        s.roomType->show();
      }
      break;
    default:
      break;
  }
  if (bState1 && s.nMode == kGatherRefLength && ctx().CB) ctx().CB->ClearSelect();
  s.bRect = true;
  Cmd_SetMessage(kPromptMeasure);
  // From now on events go to measure(). The false result tells the caller that the item is still
  // running.
  s.nState = kGatherMeasuring;
  return false;
}

// The hit may be any member of the room, so its group is taken first and the group's own element
// then found by name. With the first view active the record comes from the form, otherwise from
// that element.
bool roomPicked(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue, short nButton,
                double dX, double dY) {
  GatherState& s = Gather_State();
  cad::CadControl* view = s.view;
  s.cRoomGroup = view->GetGroup(s.nSelElm);
  int32_t nElm = 0;
  Com_GetGroupElm(*view, s.cRoomGroup, nElm);
  s.nRoomElm = nElm;
  if (gatherActiveCB() == 1 && Form) Form->GetRoomData(s.room);
  else IO_GetRoomData(Form, nElm, s.room);
  s.cRoomNameRead = s.room.cRoomName;
  Cmd_SetMessage(kPromptSetting);
  return chooseFinish(Form, nEvtID, cValue, dValue, nButton, dX, dY, false);
}

bool pickRoom(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue, short nButton,
              double dX, double dY) {
  GatherState& s = Gather_State();
  if (nEvtID == 1) {
    if (nButton != 1) return false;
    // While several candidates are open, a further left click doesn't start a new pick but moves
    // on to another candidate; Enter then accepts the one in nSelElm.
    if (s.bPending) {
      if (s.view) Sel_SelRotate(*s.view, s.nSelElm, s.nCandList, candCount(s));
      return false;
    }
    s.view = gatherActiveCB() == 1 ? ctx().CB : ctx().CBView;
    if (!s.view) return false;
    s.view->PushAttr();
    Com_InitLayerState(*s.view);
    Com_SetLayer(*s.view, QStringLiteral("Room"));
    s.nSelElm = 0;
    int nCount = candCount(s);
    s.bPending = Sel_SelPoint(*s.view, dX, dY, 0, s.nSelElm, s.nCandList, nCount, 1);
    s.view->PopAttr();
    // A miss only beeps and keeps waiting for a room. Candidates without a selected element are an
    // error instead, and end the take-off with 999.
    if (s.nCandList.empty() && s.nSelElm < 1) {
      Beep();
      return false;
    }
    if (s.nSelElm < 1) {
      Beep();
      Com_TraceError(QStringLiteral("Gather_EventAction m_nSelElm ZeroRetrun"));
      s.view->ClearSelect();
      nEvtID = 999;
      return true;
    }
    if (s.bPending) return false;
    return roomPicked(Form, nEvtID, cValue, dValue, nButton, dX, dY);
  }
  if (nEvtID == 3) {
    if (cValue == QStringLiteral("\r") && s.bPending && s.view) {
      Sel_SelEnter(*s.view, s.nSelElm, s.nCandList, candCount(s));
      s.bPending = false;
      return roomPicked(Form, nEvtID, cValue, dValue, nButton, dX, dY);
    }
    return false;
  }
  if (nEvtID == 6) {
    Beep();
    return false;
  }
  if (nEvtID == 999) {
    // An open choice is closed with 0 in place of an element, so no candidate is taken.
    if (s.bPending && s.view) Sel_SelEnter(*s.view, 0, s.nCandList, candCount(s));
    s.bPending = false;
    Cmd_SetMouseEvent(0);
    if (s.view) s.view->ClearSelect();
    return true;
  }
  return false;
}

bool measure(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue, short nButton,
             double dX, double dY) {
  GatherState& s = Gather_State();
  // Bound by reference so that the measuring routine's stage counter lasts from one event to the
  // next.
  short& nPoint = s.nPoint;
  bool r = false;
  switch (s.nMode) {
    case kGatherRangeArea:
      r = Gather_AreaEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY);
      break;
    case kGatherRefArea:
      r = Gather_RefAreaEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY);
      break;
    case kGatherRangeLength:
      r = Gather_LineEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY);
      break;
    case kGatherRefLength:
      // The choice is read from the open window on each event, so switching it takes effect with
      // the next click. Without an installed hook the offset variant does nothing and the item
      // stays open.
      if (s.refMode && s.refMode->offsetChosen()) {
        if (Gather_Hooks().Gather_OffsetRoomEventAction)
          r = Gather_Hooks().Gather_OffsetRoomEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY);
      } else {
        r = Gather_RefLineEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY);
      }
      break;
    case kGatherCount:
      r = Gather_CountEventAction(Form, nEvtID, cValue, dValue, nPoint, nButton, dX, dY);
      break;
    default:
      break;
  }
  // The selection is cleared before releaseItem, which sets view to null. nEvtID is passed on
  // untouched, as it tells the caller whether only the item or the whole take-off has ended.
  if (r) {
    beginCmdBoth();
    s.nPoint = 0;
    unloadToolWindows(s);
    if (s.view) s.view->ClearSelect();
    releaseItem(s);
    return true;
  }
  // The flag was cleared when this event came in, so finding it set means that the measuring
  // routine raised it just now: F8 went back past its input. The finish choice then opens again
  // for the same room.
  if (nEvtID == 6 && Area_GetEntryState().gbAreaInputBack) {
    Area_GetEntryState().gbAreaInputBack = false;
    s.nState = kGatherChooseFinish;
    s.view = s.nElvMode == 1 ? ctx().CB : ctx().CBView;
    Cmd_SetMessage(kPromptSetting);
    return chooseFinish(Form, nEvtID, cValue, dValue, nButton, dX, dY, true);
  }
  // Covers a cancel for which the routine itself returned false; the caller still gets true.
  if (nEvtID == 999) {
    if (ctx().CBView) ctx().CBView->ClearSelect();
    releaseItem(s);
    return true;
  }
  return false;
}

}  // namespace

bool Gather_EventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue, int /*nValue*/,
                        short nButton, double dX, double dY) {
  GatherState& s = Gather_State();
  Area_GetEntryState().gbAreaInputBack = false;
  bool result = false;
  switch (s.nState) {
    case kGatherPickRoom:
      result = pickRoom(Form, nEvtID, cValue, dValue, nButton, dX, dY);
      break;
    case kGatherChooseFinish:
      // Only a left click opens the settings. Gather_StartRoom and Gather_NextFinish supply one
      // themselves, at 0, 0, so the user need not click again.
      if (nEvtID != 1 || nButton != 1) return false;
      s.view = s.nElvMode == 1 ? ctx().CB : ctx().CBView;
      Cmd_SetMessage(kPromptSetting);
      result = chooseFinish(Form, nEvtID, cValue, dValue, nButton, dX, dY, true);
      break;
    case kGatherMeasuring:
      result = measure(Form, nEvtID, cValue, dValue, nButton, dX, dY);
      break;
    default:
      break;
  }
  // The settings dialog is kept as long as the item runs, because going back from measuring needs
  // it, and dropped here with the other windows.
  if (result || nEvtID == 999) {
    unloadToolWindows(s);
    s.countElms.clear();
    unloadWindow(s.settings);
  }
  return result;
}

// Each turn resets nEvtID to 1, the click that opens the settings. An item that ends at once gives
// true with 1 and starts another turn; one that goes on to measuring gives false and stops the
// loop; 999 stops it with true.
bool Gather_NextFinish(VertViewIf* Form, short& nEvtID) {
  bool r = false;
  do {
    Gather_Init(Form);
    Gather_ReloadRoom();
    nEvtID = 1;
    r = Gather_EventAction(Form, nEvtID, QString(), 0, 0, 1, 0, 0);
  } while (r && nEvtID != 999);
  return nEvtID == 999 ? true : r;
}

bool Gather_StartRoom(VertViewIf* Form, const RoomData& data, const QString& cGroup, int32_t nElm,
                      short& nEvtID) {
  Gather_Init(Form);
  Gather_SetCurRoom(data, cGroup, nElm);
  nEvtID = 1;
  const bool r = Gather_EventAction(Form, nEvtID, QString(), 0, 0, 1, 0, 0);
  // False means measuring has begun and 999 that the take-off is over. Otherwise the first item
  // ended within the click, and the next finish is offered straight away.
  if (!r || nEvtID == 999) return r;
  return Gather_NextFinish(Form, nEvtID);
}

}  // namespace qdmx
