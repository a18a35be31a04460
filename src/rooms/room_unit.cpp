/*
 * Picks a room on the plan, gathers the elements of its related groups and deletes a room as a
 * unit. A click goes through Room_Pick, which classes the hit, then Room_Read, which reaches the
 * room record through the element's group, and Room_UnitMembers, which lists the elements;
 * Room_PickUnit chains the three and leaves the members selected. Room_DeleteUnit works
 * separately, from a group name on the plan of the program context, and doesn't ask first;
 * Room_AskDelete puts that question.
 */
#include "rooms/room_unit.h"

#include <QStringList>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"

namespace qdmx {

namespace {

constexpr int kGroup = static_cast<int>(cad::ElmType::Group);

QString secondPart(const QString& cName) {
  const QStringList parts = cName.split(u'_');
  return parts.size() > 1 ? parts[1] : QString();
}

}  // namespace

RoomPick Room_Pick(cad::CadControl& view, double x, double y, int32_t& nElm,
                   std::vector<int32_t>& nList) {
  // The layer state is changed for the search only; PopAttr must run before any return, or the
  // view would be left with the Room setting.
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Room"));
  int32_t picked = 0;
  int nCount = 0;
  nList.clear();
  const bool several = Sel_SelPoint(view, x, y, 0, picked, nList, nCount, 1);
  view.PopAttr();
  // No element and no candidates is Nothing, candidates without an element is Ended, and with an
  // element the flag decides between Several and One. nElm is written only in the last two cases.
  if (!several && picked < 1) {
    Beep();
    return RoomPick::Nothing;
  }
  if (picked < 1) {
    Beep();
    view.ClearSelect();
    return RoomPick::Ended;
  }
  nElm = picked;
  return several ? RoomPick::Several : RoomPick::One;
}

void Room_DropCandidates(cad::CadControl& view, std::vector<int32_t>& nList) {
  Sel_SelEnter(view, 0, nList, static_cast<int>(nList.size()));
  nList.clear();
  view.ClearSelect();
  view.ReDraw();
}

bool Room_OnRoomLayer(cad::CadDocument& doc, int32_t nElm) {
  int color, type, width, layer;
  double real;
  doc.GetAttr(nElm, color, type, width, real, layer);
  QString name;
  bool working, shown, pickable;
  return doc.GetLayerNoInfo(layer, name, working, shown, pickable) &&
         name.compare(QLatin1String("Room"), Qt::CaseInsensitive) == 0;
}

// Goes from element to group name to group element to record. cGroup is overwritten even when a
// later step fails, so use it only after true.
bool Room_Read(cad::CadControl& view, int32_t nElm, QString& cGroup, int32_t& nGroupElm,
               RoomData& data) {
  cGroup = view.GetGroup(nElm);
  if (cGroup.isEmpty() || !Com_GetGroupElm(view, cGroup, nGroupElm)) return false;
  return IO_GetRoomData(view, nGroupElm, data);
}

std::vector<int32_t> Room_UnitMembers(cad::CadControl& view, const QString& cRoomGroup) {
  std::vector<int32_t> out;
  int n = 0;
  QStringList names;
  if (!Com_GetRelatedGroups(cRoomGroup, n, names)) return out;
  for (const QString& g : names) {
    const cad::ElementList members = view.GroupElements(g);
    for (int i = 0; i < members.Count(); ++i) out.push_back(members.ElmNo(i));
  }
  return out;
}

// False has two meanings: with bEnd false the user may click again, with bEnd true the picking is
// over. A room without a name ends it too.
bool Room_PickUnit(cad::CadControl& view, double dX, double dY, std::vector<int32_t>& nList,
                   QString& cGroup, std::vector<int32_t>& nMembers, bool& bEnd) {
  bEnd = false;
  int32_t nElm = 0;
  switch (Room_Pick(view, dX, dY, nElm, nList)) {
    case RoomPick::Nothing:
      return false;
    case RoomPick::Ended:
      bEnd = true;
      return false;
    case RoomPick::Several:  // the user clicks again where one room lies
      Room_DropCandidates(view, nList);
      return false;
    case RoomPick::One:
      break;
  }
  int32_t nGroupElm = 0;
  RoomData data;
  if (!Room_Read(view, nElm, cGroup, nGroupElm, data)) {
    Com_TraceError(QStringLiteral("Room_PickUnit IO_GetRoomData FuncFail"));
    view.ClearSelect();
    return false;
  }
  view.ClearSelect();
  if (data.cRoomName.isEmpty()) {
    bEnd = true;
    return false;
  }
  nMembers = Room_UnitMembers(view, cGroup);
  view.ReDraw();
  for (int32_t e : nMembers) view.AddSelect(e);
  return !nMembers.empty();
}

QString Room_KindWord(int16_t nRoomType) {
  if (nRoomType == 0) return QStringLiteral("部屋名");
  if (nRoomType == 1) return QStringLiteral("外部名");
  return QStringLiteral("雑領域名");
}

bool Room_AskDelete(const RoomData& data) {
  const int answer = MsgBox(Room_KindWord(data.nRoomType) + QStringLiteral("「") + data.cRoomName +
                                QStringLiteral("」を削除しても良いですか？"),
                            vbOKCancel, QStringLiteral("確認メッセージ"));
  Com_SetFocusView();
  return answer == vbOK;
}

bool Room_DeleteUnit(const QString& cRoomGroup) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan || cRoomGroup.isEmpty()) return false;
  // The earlier lock state is kept and put back by leave, so a caller that had drawing locked
  // still has it locked. Every exit from here on must go through leave, which also closes the undo
  // step after a partial deletion.
  const bool lock = plan->DrawLock();
  plan->SetDrawLock(true);
  auto leave = [&](bool ok) {
    if (!ok) plan->ClearSelect();
    plan->SetDrawLock(lock);
    plan->ReDraw();
    cmdEndChange();  // whatever went is one step to undo
    cmdUpdateRotateMenus();
    plan->ClearElementMask();  // the room list behind the menus leaves it set
    return ok;
  };
  if (!Com_GroupDelete(cRoomGroup)) {
    Com_TraceError(QStringLiteral("Room_DeleteUnit Com_GroupDelete FuncFail"));
    return leave(false);
  }
  // groups of the room that the family left (a name not starting with "_")
  const QString key = secondPart(cRoomGroup);
  QStringList rest;
  plan->ClearElementMask();
  plan->SetElementMask(1, 1, kGroup);
  const cad::ElementList groups = plan->MaskedElements();
  plan->ClearElementMask();
  for (int i = 0; i < groups.Count(); ++i) {
    const QString name = plan->GetGroupData(groups.ElmNo(i));
    // Names are gathered first and deleted afterwards, so the drawing isn't changed while its
    // groups are walked. A room group a_7_b has the key 7 and collects a leftover group c_7_d.
    if (name.contains(u'_') && secondPart(name).compare(key, Qt::CaseInsensitive) == 0) rest << name;
  }
  for (const QString& name : rest) {
    if (!Com_DeleteGroup(*plan, name)) {
      Com_TraceError(QStringLiteral("Room_DeleteUnit Com_DeleteGroup FuncFail"));
      return leave(false);
    }
  }
  return leave(true);
}

}  // namespace qdmx
