/*
 * Works as a small state machine around a modal list. Eventaction turns a click, or a group name
 * arriving as text, into a room and hands it to showList, which reopens the list after each
 * deletion until it is closed or a formula is to be placed. Placing needs clicks on the drawing,
 * so showList then returns with nMode_ at 2 and formulaEvent takes the next clicks and Enter,
 * calling showList again at the end. The room source (cRoomKey_ or nSelElm_) and the chosen item
 * in cGatherGroup_ carry over between these steps.
 */
#include "takeoff/commands/clsCmdGatherView.h"

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "takeoff/frmGatherView.h"
#include "takeoff/gather_master.h"
#include "takeoff/gather_spread.h"

namespace qdmx {

namespace {
// Can be null. Eventaction ends the command in that case, before it reaches the methods that
// dereference the result unchecked.
cad::CadControl* plan() { return ctx().CBView; }

}  // namespace

clsCmdGatherView::clsCmdGatherView() {
  bInterrupt = true;
  bContinue = true;
}

clsCmdGatherView::~clsCmdGatherView() {
  // The command may go away between the two points of a formula text, while the rubber band is
  // still on.
  if (cad::CadControl* v = plan()) v->ResetRubber();
}

bool clsCmdGatherView::Execute(VertViewIf*) {
  IO_ReadMasterFile();
  Cmd_SetMessage(QStringLiteral("拾い一覧表示する部屋を選択して下さい"));
  Cmd_SetMouseEvent(1);
  bPending_ = false;
  nList_.clear();
  nSelElm_ = 0;
  nMode_ = 0;
  return false;
}

// Common exit for failures: clearing bContinue keeps the command from starting again, and the true
// result lets callers return it directly as the end of the run.
bool clsCmdGatherView::endCancelled() {
  bContinue = false;
  if (cad::CadControl* v = plan()) v->ClearSelect();
  Cmd_SetMouseEvent(0);
  return true;
}

bool clsCmdGatherView::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double, int,
                                   short nButton, double dX, double dY) {
  cad::CadControl* pv = plan();
  if (!pv) return endCancelled();
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case kEvtButtonDown: {
      if (nButton != 1) return false;
      if (nMode_ == 2) return formulaEvent(Form, nEvtID, cValue, nButton, dX, dY);
      if (bPending_) {
        Sel_SelRotate(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        return false;
      }
      view.PushAttr();
      Com_InitLayerState(view);
      Com_SetLayer(view, QStringLiteral("Room"));
      // The start value -1 separates two outcomes: still negative after the pick means nothing was
      // hit and the user may try again, while 0 is treated as an error that ends the command.
      int32_t nElm = -1;
      int nCount = 0;
      const bool several = Sel_SelPoint(view, dX, dY, 0, nElm, nList_, nCount, 1);
      view.PopAttr();
      if (!several && nElm < 0) {
        Beep();
        return false;
      }
      if (nElm == 0) {
        Beep();
        Com_TraceError(QStringLiteral("clsCmdGatherView Eventaction Sel_SelPoint ElmZero"));
        return endCancelled();
      }
      nSelElm_ = nElm;
      if (several) {
        // Cuts the list to the reported count, so that rotating and Enter, which pass the list's
        // size, work on the real candidates only.
        if (nCount >= 0 && static_cast<size_t>(nCount) < nList_.size()) nList_.resize(static_cast<size_t>(nCount));
        bPending_ = true;
        return false;
      }
      // A key left here would win over the picked element in showList.
      cRoomKey_.clear();
      return showList(Form);
    }
    case kEvtKey:
      // A leading underscore marks the text as a room group name; it replaces a pending pick and
      // needs no click.
      if (cValue.startsWith(QLatin1Char('_'))) {
        cRoomKey_ = cValue;
        bPending_ = false;
        return showList(Form);
      }
      if (cValue != QLatin1String("\r")) return false;
      if (nMode_ == 2) return formulaEvent(Form, nEvtID, cValue, nButton, dX, dY);
      if (bPending_) {
        Sel_SelEnter(view, nSelElm_, nList_, static_cast<int>(nList_.size()));
        bPending_ = false;
        cRoomKey_.clear();
        return showList(Form);
      }
      return false;
    case kEvtStepBack:
      Beep();
      return false;
    case kEvtCancel:
      if (bPending_) Sel_SelEnter(view, 0, nList_, static_cast<int>(nList_.size()));
      bPending_ = false;
      Cmd_SetMouseEvent(0);
      view.ClearSelect();
      view.ResetRubber();
      return true;
    default:
      return false;
  }
}

bool clsCmdGatherView::showList(VertViewIf* Form) {
  cad::CadControl& view = *plan();
  for (;;) {
    // The room is looked up and read afresh on every turn, so the list shown after a deletion is
    // built from the current drawing.
    cRoomGroup_ = cRoomKey_.isEmpty() ? view.GetGroup(nSelElm_) : cRoomKey_;
    int32_t nRoom = 0;
    RoomData room;
    if (cRoomGroup_.isEmpty() || !Com_GetGroupElm(view, cRoomGroup_, nRoom) || !IO_GetRoomData(view, nRoom, room)) {
      Com_TraceError(QStringLiteral("clsCmdGatherView ShowList IO_GetRoomData FuncFail"));
      return endCancelled();
    }
    view.ClearSelect();
    short result = frmGatherView::kClose;
    {
      frmGatherView dlg(Form ? Form->widget() : nullptr);
      // nCurRow_ goes into the dialog here and is handed back by GetData, which carries the row
      // over to the next opening.
      if (!dlg.setData(Form, cRoomGroup_, room.cStair, room.nRoomNo, room.cRoomName, nCurRow_)) {
        Com_TraceError(QStringLiteral("clsCmdGatherView ShowList frmGatherView.setData FuncFail"));
        return endCancelled();
      }
      ShowModal(&dlg);
      result = dlg.GetData(cGatherGroup_, nCurRow_);
    }  // unloading clears the highlight
    switch (result) {
      case frmGatherView::kFormula:
        if (!StartFormulaPlace()) return endCancelled();
        nMode_ = 2;
        // False keeps the command alive to receive the points of the text.
        return false;
      case frmGatherView::kDelete:
        // Refusing the question also gives true, so the list returns either way; only a failure
        // ends the command.
        if (!GatherWork2()) return endCancelled();
        continue;  // the list again
      default:
        Cmd_SetMouseEvent(0);
        // Tested before the key is cleared. After a picked room bContinue stays true, so another
        // room can follow.
        if (!cRoomKey_.isEmpty()) bContinue = false;  // a room given as a key: no next room
        cRoomKey_.clear();
        return true;
    }
  }
}

bool clsCmdGatherView::GatherWork2() {
  cad::CadControl& view = *plan();
  if (!Com_GroupHighLight(cGatherGroup_)) return false;
  const int answer = MsgBox(QStringLiteral("仕上げを削除します。よろしいですか？"), vbOKCancel | vbQuestion,
                            QStringLiteral("確認メッセージ"));
  Com_SetFocusView();
  if (answer == vbOK) {
    Com_ClearHighLight();
    if (!Com_GroupDelete(cGatherGroup_)) return false;
    if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(true);
    view.BeginCmd();
  }
  view.ClearSelect();
  Com_ClearHighLight();
  return true;
}

// Builds the optional part name on its own line, then the quantity text, "=" and the result. With
// the name "Beam", the text "1+2" and a count of 3 it gives "Beam", a line break and "1+2=3";
// without a name only the second line remains.
bool clsCmdGatherView::buildText() {
  cad::CadControl& view = *plan();
  int32_t nGroup = 0;
  GatherData d;
  if (!Com_GetGroupElm(view, cGatherGroup_, nGroup) || !IO_GetGatherData(view, nGroup, d)) return false;
  QString text;
  double value = 0;
  int count = 0;
  const short qty = Gather_ItemQty(d, text, value, count);
  const QString name = Gather_PartName(d.cPartsCode);
  cText_ = name.isEmpty() ? QString() : name + QStringLiteral("\r\n");
  cText_ += text + QStringLiteral("=") + (qty == kQtyCount ? QString::number(count) : vbStr(value));
  return true;
}

bool clsCmdGatherView::StartFormulaPlace() {
  cad::CadControl& view = *plan();
  // Zero means no suitable member was found. The first line, arc or part in the group is taken,
  // and PutFormulaText copies its colour and attributes.
  nItemElm_ = 0;
  const cad::ElementList members = view.GroupElements(cGatherGroup_);
  for (int i = 0; i < members.Count(); ++i) {
    const int t = members.Item(i).Type();
    if (t == static_cast<int>(cad::ElmType::Line) || t == static_cast<int>(cad::ElmType::Arc) ||
        t == static_cast<int>(cad::ElmType::Part)) {
      nItemElm_ = members.ElmNo(i);
      break;
    }
  }
  if (nItemElm_ == 0) return false;
  view.ClearSelect();
  view.ReDraw();
  if (!buildText()) return false;
  Cmd_SetMouseEvent(1);
  Cmd_SetMessage(QStringLiteral("計算式を配置するポイント1を指定して下さい"));
  nStep_ = 1;
  return true;
}

bool clsCmdGatherView::formulaEvent(VertViewIf* Form, short nEvtID, const QString&, short, double dX, double dY) {
  cad::CadControl& view = *plan();
  // Eventaction passes only Enter and left clicks on to here, so a key event can be read as Enter.
  const bool enter = nEvtID == kEvtKey;
  if (nStep_ == 1) {
    // Enter before the first point places nothing and goes back to the list. Enter at step 2
    // places the text at point 1 alone, and a click there adds the second point.
    if (enter) {
      Cmd_SetMouseEvent(0);
    } else {
      dX1_ = dX;
      dY1_ = dY;
      view.SetFixedPoint(0, dX, dY);
      view.SetRubber(1);
      Cmd_SetMessage(QStringLiteral("計算式を配置するポイント2を指定して下さい　Enter・・・引出し線なし"));
      nStep_ = 2;
      return false;
    }
  } else {
    view.ResetRubber();
    if (enter) {
      PutFormulaText(1);
    } else {
      dX2_ = dX;
      dY2_ = dY;
      PutFormulaText(2);
    }
    buildText();
    nStep_ = 1;
  }
  // The placement has ended: back to the list of the same room.
  nMode_ = 0;
  // The result of PutFormulaText isn't tested: a text that couldn't be added is traced, and the
  // list still comes back.
  return showList(Form);
}

bool clsCmdGatherView::PutFormulaText(int nPoints) {
  cad::CadControl& view = *plan();
  const cad::ElementRecord* item = view.record(nItemElm_);
  if (!item) return false;
  // Copied out of the record before the view's attributes and text settings are changed.
  const int colour = item->color;
  view.PushAttr();
  // The item's attributes are taken first; layer, group and text colours are set afterwards so
  // that they override them.
  view.SetElmAttr(nItemElm_);
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("String"));
  view.SetCurrentGroup(QString());
  view.SetTextColor(colour);
  view.SetTextFrameColor(colour);
  view.SetTextArrowColor(colour);
  const SystemArea sys(view);
  view.SetTextHeightD(sys.formulaHeight());
  view.SetTextWidthD(sys.formulaHeight());
  view.SetTextFont(sys.formulaFont());
  const int frame = sys.formulaFrame();
  // Frame setting 2 is passed as type 4; other values go through unchanged.
  view.SetTextFrameType(frame == 2 ? 4 : frame);
  std::vector<double> X{dX1_}, Y{dY1_};
  if (nPoints == 2) {
    X.push_back(dX2_);
    Y.push_back(dY2_);
    // The position depends on which point has the larger y: from y 50 to y 20 it is 6, from 20 to
    // 50 or at equal heights it is 0. A text with one point uses 4.
    view.SetTextPosition(dY1_ > dY2_ ? 6 : 0);
  } else {
    view.SetTextPosition(4);
  }
  const int32_t added = view.AddString(nPoints, X, Y, cText_);
  // The attributes are restored before the result is looked at, so a failed AddString leaves no
  // text settings behind.
  view.PopAttr();
  if (added <= 0) Com_TraceError(QStringLiteral("clsCmdGatherView PutFormulaText AddString MethodFail"));
  return added > 0;
}

}  // namespace qdmx
