/*
 * Lets the user change the record, name text and colour of a room, found either by a click or by a
 * group name sent as text. Eventaction wraps eventStep so that each end resets the mouse mode and
 * the selection. RoomEdit_Edit does the work: it reads the record, shows the dialog, then writes
 * back only what differs. The free functions below it change the drawing, replacing texts by new
 * elements and setting the colour of lines and arcs in place.
 */
#include "rooms/commands/clsCmdRoomDataEdit.h"

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_outline.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "rooms/frm_room_data.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "rooms/room_unit.h"

namespace qdmx {

namespace {

cad::CadControl* plan() { return ctx().CBView; }

constexpr int kString = static_cast<int>(cad::ElmType::String);
constexpr int kLine = static_cast<int>(cad::ElmType::Line);
constexpr int kArc = static_cast<int>(cad::ElmType::Arc);

const QString kPickPrompt = QStringLiteral("情報を修正する部屋を選択して下さい　　ESC:修正終了");

// Clears the draw lock however the caller leaves.
struct DrawUnlock {
  cad::CadControl& view;
  ~DrawUnlock() { view.SetDrawLock(false); }
};

}  // namespace

// bContinue asks the manager to start the command again after it ends, which is how one room
// follows another; paths that must really stop set it to false first.
clsCmdRoomDataEdit::clsCmdRoomDataEdit() {
  bInterrupt = true;
  bContinue = true;
}

// Clearing the group name matters on a restart: RoomEdit_Edit takes any name left here as sent by
// the list and would ignore the clicked element.
bool clsCmdRoomDataEdit::Execute(VertViewIf*) {
  Cmd_SetMessage(kPickPrompt);
  Cmd_SetMouseEvent(1);
  cGroupName_.clear();
  bPending_ = false;
  nList_.clear();
  return false;
}

bool clsCmdRoomDataEdit::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double,
                                     int, short nButton, double dX, double dY) {
  const bool done = eventStep(Form, nEvtID, cValue, nButton, dX, dY);
  if (done) {
    Cmd_SetMouseEvent(0);
    if (plan()) plan()->ClearSelect();
  }
  return done;
}

bool clsCmdRoomDataEdit::eventStep(VertViewIf* Form, short nEvtID, const QString& cValue,
                                   short nButton, double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) return true;
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case 1: {
      if (nButton != 1) return false;
      if (bPending_) {
        Sel_SelRotate(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        return false;
      }
      int32_t nElm = 0;
      switch (Room_Pick(view, dX, dY, nElm, nList_)) {
        case RoomPick::Nothing: return false;
        case RoomPick::Ended:  // candidates but no element: no restart
          bContinue = false;
          return true;
        case RoomPick::Several:
          nSelElm_ = nElm;
          bPending_ = true;
          return false;
        case RoomPick::One: break;
      }
      return RoomEdit_Edit(Form, nElm);
    }
    case 3:
      if (cValue == QLatin1String("\r") && bPending_) {
        Sel_SelEnter(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        bPending_ = false;
        return RoomEdit_Edit(Form, nSelElm_);
      }
      // A text beginning with an underscore is a group name, so no element is needed and 0 is
      // passed; RoomEdit_Edit looks at nElm only when cGroupName_ is empty.
      if (cValue.startsWith(QLatin1Char('_'))) {
        cGroupName_ = cValue;
        return RoomEdit_Edit(Form, 0);
      }
      return false;
    case 6:
      Beep();
      return false;
    case 999:
      if (bPending_) Sel_SelEnter(view, 0, nList_, static_cast<int>(nList_.size()));
      bPending_ = false;
      return true;
    default:
      return false;
  }
}

// For a picked room, a missing record or a cancelled dialog returns false and leaves the command
// waiting for another click. For a room from the list, every way out goes through endFromList, so
// the command ends without a restart.
bool clsCmdRoomDataEdit::RoomEdit_Edit(VertViewIf* Form, int32_t nElm) {
  cad::CadControl& view = *plan();
  const bool fromList = !cGroupName_.isEmpty();
  const QString cGroup = fromList ? cGroupName_ : view.GetGroup(nElm);
  auto endFromList = [&] {
    bContinue = false;  // the room list shows itself again
    return true;
  };
  if (cGroup.isEmpty() || !Com_GetGroupElm(view, cGroup, nGroupElm_) ||
      !IO_GetRoomData(view, nGroupElm_, data_)) {
    Com_TraceError(QStringLiteral("clsCmdRoomDataEdit EventAction IO_GetRoomData FuncFail"));
    if (fromList) return endFromList();
    view.ClearSelect();
    Cmd_SetMessage(kPickPrompt);
    return false;
  }
  const int nOldColor = RoomEdit_GetRoomColor(cGroup);
  const bool bHasGather = RoomEdit_HasGather(cGroup);
  Tor_SetLastRoomData(data_.nRoomNo, data_.nFinishClassCode, data_.cStair, data_.dWoodsHeight);
  QString cFinName;
  Tor_GetFinClassStr(cFinName);
  // Kept apart because data_ takes the new name before the two are compared; comparing with data_
  // by then would never show a change.
  const QString cOldName = data_.cRoomName;

  Cmd_SetMessage(QStringLiteral("情報を再定義して下さい"));
  int16_t nFin = 0, nNo = 0, nCount = 0;
  QString cStair, cName, cPlace;
  double dCeil = 0, dWood = 0;
  int nColor = 0;
  bool ok = false;
  {
    frmCmdRoomDataEdit dlg;
    if (!dlg.setData(data_.dFloorArea, data_.dRoomLength, data_.cFormulaArea, data_.cFormulaLength,
                     data_.dCeilingHeight, data_.dWoodsHeight, data_.nPartCount, data_.cStair,
                     data_.nRoomType, data_.nRoomNo, cFinName, data_.cRoomName, bHasGather,
                     data_.cPlaceName, nOldColor))
      Com_TraceError(QStringLiteral("clsCmdRoomDataEdit EventAction frmCmdRoomDataEdit.setData FuncFail"));
    ShowModal(&dlg);
    ok = dlg.GetData(nFin, cStair, nNo, cName, nCount, cPlace, dCeil, dWood, nColor);
  }
  if (!ok) {
    if (fromList) return endFromList();
    view.ClearSelect();
    Cmd_SetMessage(kPickPrompt);
    return false;
  }
  // The colour is not part of this test, as it belongs to the drawing and not to the record.
  // Changing only the colour from 5 to 15 leaves the record unwritten and still recolours the
  // room.
  const bool changed = nFin != data_.nFinishClassCode || cStair != data_.cStair ||
                       nNo != data_.nRoomNo || cName != data_.cRoomName ||
                       nCount != data_.nPartCount || cPlace != data_.cPlaceName ||
                       dCeil != data_.dCeilingHeight || dWood != data_.dWoodsHeight;
  if (changed) {
    data_.nFinishClassCode = nFin;
    data_.cStair = cStair;
    data_.nRoomNo = nNo;
    data_.cRoomName = cName;
    data_.nPartCount = nCount;
    data_.cPlaceName = cPlace;
    data_.dCeilingHeight = dCeil;
    data_.dWoodsHeight = dWood;
    // The text on the plan is renamed only after the record was stored, so a failed write does not
    // leave the drawing showing a name the record lacks.
    if (!IO_SetRoomData(view, nGroupElm_, data_))
      Com_TraceError(QStringLiteral("clsCmdRoomDataEdit EventAction IO_SetRoomData FuncFail"));
    else if (cName != cOldName)
      RoomEdit_RenameRoomText(Form, cName, cGroup);
  }
  // This follows the renaming so that the newly created name text is among the members recoloured.
  if (nColor != nOldColor) RoomEdit_SetRoomColor(Form, cGroup, nColor);
  view.ClearSelect();
  if (fromList) return endFromList();
  // Ends this run with bContinue still true, so the manager can start the next pick.
  return true;
}

// Gives 0 also when there is no plan; 0 is none of the status colours that RoomEdit_SetRoomColor
// accepts.
int RoomEdit_GetRoomColor(const QString& cGroupName) {
  cad::CadControl* view = plan();
  if (!view) return 0;
  std::vector<int32_t> nElm;
  short n = 0;
  Area_GetLineElm(*view, cGroupName, nElm, n);
  if (n < 1 || nElm.empty()) return 0;
  const cad::Element e = view->DrawElement(nElm[0]);
  return e ? e.Color() : 0;
}

bool RoomEdit_RenameRoomText(VertViewIf*, const QString& cName, const QString& cGroupName) {
  cad::CadControl* pv = plan();
  if (!pv) return false;
  cad::CadControl& view = *pv;
  view.SetDrawLock(true);
  DrawUnlock unlock{view};
  const cad::ElementList members = view.GroupElements(cGroupName);
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element text = members.Item(i);
    // Texts with a filled user area are passed over; the first one without any is taken as the
    // name, and the loop does not go beyond it.
    if (text.Type() != kString || text.GetUserAreaSize() != 0) continue;
    int n = 0;
    std::vector<double> X, Y;
    QString old;
    if (!text.GetTextStringData(n, 10, X, Y, old)) return false;
    // At most 10 points are asked for, so the count is held to 10 before the lists are cut to it.
    n = std::min(n, 10);
    X.resize(n);
    Y.resize(n);
    // The new text takes its attributes from the old element and its group from the current group,
    // so both must be set before AddString.
    view.SetElmAttr(text.ElmNo());
    view.SetCurrentGroup(cGroupName);
    const int32_t added = view.AddString(n, X, Y, cName);
    view.SetCurrentGroup(QString());
    // The old text goes only once the new one exists; if adding fails, the room keeps its old name
    // text.
    if (added > 0) view.Delete(1, text.ElmNo());
    // The lock is lifted by hand here because the guard acts only on return, which would be after
    // the redraw.
    view.SetDrawLock(false);
    view.ReDraw();
    return added > 0;
  }
  return false;
}

bool RoomEdit_SetRoomColor(VertViewIf*, const QString& cGroupName, int nColor) {
  cad::CadControl* pv = plan();
  if (!pv) return false;
  if (nColor != kRoomStatusBasic && nColor != kRoomStatusWorking && nColor != kRoomStatusDone)
    return false;
  cad::CadControl& view = *pv;
  if (cGroupName.isEmpty() || !view.groupExists(cGroupName)) return false;
  // The numbers are copied out first, since the loop adds texts to the group and deletes others
  // from it.
  const std::vector<int32_t> members = view.GroupElements(cGroupName).numbers();
  bool changed = false;
  for (int32_t no : members) {
    const cad::Element e = view.DrawElement(no);
    if (!e) continue;
    if (e.Type() == kLine || e.Type() == kArc) {
      int color, type, width, layer;
      double real;
      // All attributes are read so that they can be written back unchanged with only the colour
      // replaced.
      view.GetAttr(no, color, type, width, real, layer);
      view.SetAttr(no, nColor, type, width, real, layer);
      changed = true;
    } else if (e.Type() == kString) {
      int n = 0;
      std::vector<double> X, Y;
      QString str;
      if (!e.GetTextStringData(n, 10, X, Y, str)) continue;
      n = std::min(n, 10);
      X.resize(n);
      Y.resize(n);
      view.PushAttr();
      view.SetElmAttr(no);
      // The four colours are set after SetElmAttr, which would otherwise put the old text's
      // colours back over them.
      view.SetLineColor(nColor);
      view.SetTextColor(nColor);
      view.SetTextFrameColor(nColor);
      view.SetTextArrowColor(nColor);
      view.SetCurrentGroup(QString());
      int32_t added = view.AddString(n, X, Y, str);
      if (added > 0) {
        // SetGroup can return a different number for the text; the following calls must use that
        // one.
        const int32_t grouped = view.SetGroup(added, cGroupName);
        if (grouped > 0) added = grouped;
        // The user area has to be copied while the old text still exists. It also keeps these
        // texts distinct from the name text, which renaming finds by its empty user area.
        Com_CopyUserAreaInt(view, no, added);
        view.SetZOrder(added, 1);
        view.Delete(1, no);
        changed = true;
      }
      view.PopAttr();
    }
  }
  view.ReDraw();
  return changed;
}

}  // namespace qdmx
