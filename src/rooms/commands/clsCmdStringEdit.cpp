/*
 * Changes a comment's text, and if wanted its size and place, by adding a new text element and
 * deleting the old one. A click picks the element and the dialog supplies the new text and factor;
 * Eventaction then calls StringEdit_Replace at once, or sets nStep_ to 1 and lets the next click
 * give the target. nElm_, cNewText_ and dScale_ carry the choice across that wait. For a text in a
 * room's group the room record is given the new name as well.
 */
#include "rooms/commands/clsCmdStringEdit.h"

#include <QRegularExpression>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_records.h"
#include "data/io_user_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/commands/comment_commands.h"
#include "rooms/frmString.h"

namespace qdmx {

namespace {

const QString kPickPrompt = QStringLiteral("編集を行なうコメントを選択します");
const QStringList kPickLayers = {QStringLiteral("String"), QStringLiteral("Room"), QStringLiteral("Fits"),
                                 QStringLiteral("Area"), QStringLiteral("Leng")};

}  // namespace

// Tells by the group name alone: "_R12" and "_o3" match, while "_R" and "_R12A" do not.
bool StringEdit_IsRoomGroup(const QString& cGroupName) {
  static const QRegularExpression re(QStringLiteral("^_[ROC][0-9]+$"), QRegularExpression::CaseInsensitiveOption);
  return re.match(cGroupName).hasMatch();
}

bool StringEdit_IsRoomName(const QString& cText) {
  for (const QChar c : cText)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) return false;
  return IO_TextFitsRoom(cText, RoomData::kRoomNameRoom);
}

clsCmdStringEdit::clsCmdStringEdit() {
  bInterrupt = false;
  bContinue = true;
}

bool clsCmdStringEdit::Execute(VertViewIf*) {
  bContinue = true;
  Cmd_SetMessage(kPickPrompt);
  nStep_ = 0;
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdStringEdit::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short, double dX,
                                   double dY) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  cad::CadControl& view = *plan;
  if (nEvtID == kEvtCancel) {
    view.ClearSelect();
    Cmd_SetMouseEvent(0);
    return true;
  }
  if (nEvtID != kEvtButtonDown) return false;
  if (nStep_ == 1) {
    StringEdit_Replace(true, dX, dY);
    Cmd_SetMouseEvent(0);
    return true;
  }

  view.PushAttr();
  Comment_LayersOn(view, kPickLayers);
  view.ClearSelect();
  Comment_SetMask(view, kPickLayers);
  view.SetSelectMode(0);
  const int hits = view.MaskedSelect(false, dX, dY, dX, dY);
  view.ClearElementMask();
  view.PopAttr();
  if (hits <= 0) return false;
  // Of several hits the first is taken; front() needs the check on hits above, as it may not be
  // called on an empty list.
  nElm_ = Comment_Selection(view).front();

  int n = 0;
  std::vector<double> X, Y;
  QString text;
  // Asked with a point count of 0, as just the text is needed for the dialog; StringEdit_Replace
  // reads the anchor points itself.
  if (!view.GetTextStringData(nElm_, n, 0, X, Y, text)) {
    Com_TraceError(QStringLiteral("clsCmdStringEdit GetTextStringData MethodFail"));
    view.ClearSelect();
    return false;
  }
  StringFormResult r;
  {
    frmString dlg;
    dlg.setData(false, text);
    ShowModal(&dlg);
    dlg.GetData(r);
  }
  if (!r.bOK) {
    view.ClearSelect();
    Cmd_SetMouseEvent(0);
    return true;
  }
  cNewText_ = r.cText;
  dScale_ = r.dScale;
  // A room's name text names the room: refused before anything changes when
  // the record could not hold it.
  if (StringEdit_IsRoomGroup(view.GetGroup(nElm_)) && !StringEdit_IsRoomName(cNewText_)) {
    MsgBox(QStringLiteral("部屋名称は半角128文字（全角64文字）以内で、タブや改行を含めずに入力して下さい"));
    view.ClearSelect();
    Cmd_SetMouseEvent(0);
    return true;
  }
  if (r.bMove) {
    Cmd_SetMessage(QStringLiteral("コメントの移動先を指定して下さい"));
    nStep_ = 1;
    return false;
  }
  StringEdit_Replace(false, 0, 0);
  Cmd_SetMouseEvent(0);
  return true;
}

// Returns true when the text was replaced. The new element is added before the old one is deleted,
// so if AddString fails the old comment stays as it was. Callers end the command whatever the
// result.
bool clsCmdStringEdit::StringEdit_Replace(bool bMove, double dX, double dY) {
  cad::CadControl& view = *ctx().CBView;
  const int32_t old = nElm_;
  int n = 0;
  std::vector<double> X, Y;
  QString text;
  // The point count first, then the text with all its anchor points.
  if (old <= 0 || !view.GetTextStringData(old, n, 0, X, Y, text) || n < 1 ||
      !view.GetTextStringData(old, n, n, X, Y, text) || static_cast<int>(X.size()) != n) {
    Com_TraceError(QStringLiteral("StringEdit_Replace GetTextStringData MethodFail"));
    view.ClearSelect();
    return false;
  }
  const QString cGroup = view.GetGroup(old);
  // The earlier lock state is kept and put back at the end, so a lock set by a caller survives and
  // the steps between are drawn together.
  const bool lock = view.DrawLock();
  view.SetDrawLock(true);
  view.PushAttr();
  // Loads the old element's attributes so that the new text takes them over; the size and position
  // settings below then change single values. A height of 3 with a factor of 1.5 becomes 4.5.
  view.SetElmAttr(old);
  // Sizes are drawing millimetres: the factor applies to them as they are.
  view.SetTextHeightD(view.TextHeightD() * dScale_);
  view.SetTextWidthD(view.TextWidthD() * dScale_);
  if (bMove) {
    // Just the last anchor point moves. With points at heights 50 and 20, a target at height 80
    // gives 50 > 80, false, so position 0; a target at height 10 gives position 6.
    X.back() = dX;
    Y.back() = dY;
    if (n > 1) view.SetTextPosition(Y[0] > Y[1] ? 6 : 0);
  }
  // Puts the new text into the old one's group, without which a room would lose its name text; the
  // current group is emptied again right after.
  view.SetCurrentGroup(cGroup);
  const int32_t added = view.AddString(n, X, Y, cNewText_);
  view.SetCurrentGroup(QString());
  bool changed = false;
  if (added > 0) {
    // What other parts keep in the text's user area stays with it.
    Com_CopyUserAreaInt(view, old, added);
    if (StringEdit_IsRoomGroup(cGroup)) {
      int32_t nGroupElm = 0;
      RoomData d;
      if (Com_GetGroupElm(view, cGroup, nGroupElm) && IO_GetRoomData(view, nGroupElm, d)) {
        // The record is read first and written back with just the name changed, so its other
        // values are kept. A failed write is traced, but the text is still replaced.
        d.cRoomName = cNewText_;
        if (!IO_SetRoomData(view, nGroupElm, d))
          Com_TraceError(QStringLiteral("StringEdit_Replace IO_SetRoomData FuncFail"));
      }
    }
    view.Delete(1, old);
    changed = true;
  } else {
    Com_TraceError(QStringLiteral("StringEdit_Replace AddString MethodFail"));
  }
  view.PopAttr();
  view.ClearSelect();
  // Called after both the text and the room record have changed, so that one undo step covers them
  // together.
  cmdEndChange();
  view.SetDrawLock(lock);
  view.ReDraw();
  return changed;
}

}  // namespace qdmx
