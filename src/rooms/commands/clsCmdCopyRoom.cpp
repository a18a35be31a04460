/*
 * Copies one room in two clicks, with nStep_ telling them apart. The first goes to CopyRoom_Pick,
 * which fills nCopyElm_ with the elements of the room unit; the second goes to
 * CopyRoom_ToClipboard, which sends that list out with a marker at the clicked point. Stepping
 * back from the second click empties the list and asks for a room again.
 */
#include "rooms/commands/clsCmdCopyRoom.h"

#include <algorithm>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/vb_number.h"
#include "rooms/room_unit.h"
#include "core/cmd_manager.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

const QString kPickPrompt = QStringLiteral("データをコピーする部屋を選択して下さい。");

}  // namespace

QString CopyRoom_MarkerText(double dX, double dY) {
  return QStringLiteral("CLIPBORD_COPY_POINT=") + vbStr(dX) + QLatin1Char(',') + vbStr(dY);
}

clsCmdCopyRoom::clsCmdCopyRoom() {
  bInterrupt = false;
  bContinue = false;
  Cmd_SetMessage(kPickPrompt);
}

bool clsCmdCopyRoom::Execute(VertViewIf*) {
  Cmd_SetMouseEvent(1);
  return false;
}

bool clsCmdCopyRoom::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short,
                                 double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  cad::CadControl& view = *pv;
  switch (nEvtID) {
    case kEvtButtonDown:
      if (nStep_ == 0) return CopyRoom_Pick(view, dX, dY);
      CopyRoom_ToClipboard(view, dX, dY);
      return true;
    case kEvtStepBack:
      if (nStep_ == 1) {
        view.ClearSelect();
        nCopyElm_.clear();
        nStep_ = 0;
        Cmd_SetMessage(kPickPrompt);
      }
      return false;
    case kEvtCancel:
      view.ClearSelect();
      return true;
    default:
      return false;
  }
}

bool clsCmdCopyRoom::CopyRoom_Pick(cad::CadControl& view, double dX, double dY) {
  QString cGroup;
  bool bEnd = false;
  // Without a room the step stays 0, and bEnd alone decides whether the command ends.
  if (!Room_PickUnit(view, dX, dY, nList_, cGroup, nCopyElm_, bEnd)) return bEnd;
  nStep_ = 1;
  Cmd_SetMessage(QStringLiteral("コピーの基準点を指定してください。"));
  return false;
}

bool clsCmdCopyRoom::CopyRoom_ToClipboard(cad::CadControl& view, double dX, double dY) {
  // the elements in drawing order, so that the paste stacks them as here
  std::vector<std::pair<double, int32_t>> keyed;
  for (int32_t e : nCopyElm_) keyed.emplace_back(view.GetDrawOrder(e), e);
  // Orders 3, 1, 2 go out as 1, 2, 3; elements of equal order keep their sequence from the pick.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> list;
  for (const auto& k : keyed) list.push_back(k.second);

  bool ok = false;
  view.PushAttr();
  // The marker is made with no current group, so that it does not join a room.
  view.SetCurrentGroup(QString());
  const int32_t marker = view.AddPoint(dX, dY);
  view.PopAttr();
  if (marker < 1) {
    Com_TraceError(QStringLiteral("CopyRoom_ToClipboard AddPoint MethodFail"));
  } else {
    view.SetElmUserAreaStr(marker, 0, CopyRoom_MarkerText(dX, dY));
    list.push_back(marker);
    view.ClearClipboard();
    ok = view.CopyToClipboard(static_cast<int>(list.size()), list, dX, dY);
    if (!ok) Com_TraceError(QStringLiteral("CopyRoom_ToClipboard CopyToClipboard MethodFail"));
    // The marker is needed only for the clipboard and leaves the drawing whether or not the copy
    // succeeded.
    view.Delete(1, marker);
  }
  view.ClearSelect();
  view.ReDraw();
  return ok;
}

}  // namespace qdmx
