/*
 * Pastes a copied room in two stages. Execute has Paste_FromClipboard put the clipboard elements
 * into the drawing as hidden originals and read the same clipboard into the separate document
 * copy_; Paste_DragMode then shows the originals through the view's drag display. Eventaction
 * turns or mirrors that display, or calls Paste_Place, which copies the originals to the target,
 * renames the groups and takes their records from copy_. The originals are only a source: finish
 * deletes them whether or not a room was placed.
 */
#include "rooms/commands/clsCmdCopyRoomPaste.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/com_room_paint.h"
#include "rooms/room_unit.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"

namespace qdmx {

namespace {

constexpr int kPoint = static_cast<int>(cad::ElmType::Point);
constexpr int kString = static_cast<int>(cad::ElmType::String);
constexpr int kGroup = static_cast<int>(cad::ElmType::Group);
constexpr int16_t kRoomNoMax = 9999;
constexpr int kRoomNoOffset = 7;

const QString kMarker = QStringLiteral("CLIPBORD_COPY_POINT");
const QString kRoom = QStringLiteral("Room");

// The group name of an element, or the own name of a group element.
QString groupOf(cad::CadDocument& doc, int32_t elm) {
  const cad::Element e = doc.DrawElement(elm);
  if (!e) return {};
  return e.Type() == kGroup ? doc.GetGroupData(elm) : doc.GetGroup(elm);
}

// The copied group's record onto the new group element, by the kind letter
// of the name's last part; a kind of no known record travels as its bytes.
bool copyRecord(cad::CadDocument& from, int32_t nFrom, cad::CadDocument& to, int32_t nTo,
                const QString& cName) {
  // The name "_7_F2" gives "F2" and so the kind F; a small letter counts the same. A name ending
  // in "_" has an empty last part, and its null kind falls through to the byte copy. False from a
  // read or a write makes Paste_Place take the whole copy back.
  const QString last = cName.section(u'_', -1);
  const QChar kind = last.isEmpty() ? QChar() : last.at(0).toUpper();
  if (kind == u'A' || kind == u'L' || kind == u'P') {
    GatherData d;
    return IO_GetGatherData(from, nFrom, d) && IO_SetGatherData(to, nTo, d);
  }
  if (kind == u'F') {
    FitsData d;
    return IO_GetFitsData(from, nFrom, d) && IO_SetFitsData(to, nTo, d);
  }
  if (kind == u'D') {
    DepthData d;
    return IO_GetDepthData(from, nFrom, d) && IO_SetDepthData(to, nTo, d);
  }
  return IO_CopyUserData(from, to, nFrom, nTo);
}

// The copied group element's colour, line type, width and layer.
void copyGroupAttr(cad::CadDocument& from, int32_t nFrom, cad::CadDocument& to, int32_t nTo) {
  int color, type, width, layer;
  double real;
  from.GetAttr(nFrom, color, type, width, real, layer);
  to.ChangeElmAttr(nTo, color, type, width, layer);
}

}  // namespace

// dX and dY are written only when both numbers are good, so the caller's values survive a bad
// text. "CLIPBORD_COPY_POINT=1200,-350.5" gives 1200 and -350.5; parts after the second are
// ignored.
bool Paste_ReadMarker(const QString& cText, double& dX, double& dY) {
  QString rest = cText;
  rest.remove(QRegularExpression(QStringLiteral("CLIPBORD_COPY_POINT="),
                                 QRegularExpression::CaseInsensitiveOption));
  const QStringList parts = rest.split(u',');
  if (parts.size() < 2 || !vbIsNumeric(parts[0]) || !vbIsNumeric(parts[1])) return false;
  // read exactly, so that a number out of a double's range is no number
  bool okX = false, okY = false;
  const double x = QLocale::c().toDouble(parts[0].trimmed(), &okX);
  const double y = QLocale::c().toDouble(parts[1].trimmed(), &okY);
  if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) return false;
  dX = x;
  dY = y;
  return true;
}

clsCmdCopyRoomPaste::clsCmdCopyRoomPaste() {
  bInterrupt = false;
  bContinue = false;
  Cmd_SetMessage(QStringLiteral("コピー先の点を指定してください。"));
  if (cad::CadControl* plan = ctx().CBView) plan->BeginCmd();
}

// Defined here and not in the header, where CadDocument is only declared: the unique_ptr copy_
// needs the complete type to delete it.
clsCmdCopyRoomPaste::~clsCmdCopyRoomPaste() = default;

bool clsCmdCopyRoomPaste::Execute(VertViewIf*) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return true;
  if (!plan->CanPaste()) {
    MsgBox(QStringLiteral("クリップボードにデータがありません。"), vbOKOnly, QStringLiteral("check"));
    return true;
  }
  // A failed or empty paste has already changed the flags of layer "Room", so mode -1 puts the
  // layers back before the command ends.
  if (!Paste_FromClipboard(0)) {
    Paste_FromClipboard(-1);
    return true;
  }
  return false;
}

bool clsCmdCopyRoomPaste::Eventaction(VertViewIf*, short nEvtID, const QString& cValue,
                                      double dValue, int, short, double dX, double dY) {
  switch (nEvtID) {
    case kEvtButtonDown:
      // Paste_Place runs before finish, which deletes the originals it copies from. A failed or
      // cancelled placement ends the command as well.
      return finish(Paste_Place(dX, dY));
    case kEvtKey:
      // The base point was read from the marker; without a readable marker it is still 0,0.
      if (cValue == QLatin1String("\r")) return finish(Paste_Place(dBaseX_, dBaseY_));
      if (cValue == QLatin1String("y")) Paste_DragMode(1, 0);
      else if (cValue == QLatin1String("x")) Paste_DragMode(2, 0);
      return false;
    case kEvtNumber:
      Paste_DragMode(3, dValue);
      return false;
    case kEvtCancel:
      return finish(false);
    default:
      return false;
  }
}

bool clsCmdCopyRoomPaste::finish(bool bPlaced) {
  // The drag display goes first, because it refers to the elements deleted next.
  Paste_DragMode(-1, 0);
  Paste_FromClipboard(-1);
  if (bPlaced)
    if (MainWindowIf* w = ctx().frmMain) w->setUndoMenuEnabled(true);
  return true;
}

int16_t clsCmdCopyRoomPaste::Paste_GetMaxRoomNo() {
  cad::CadControl& plan = *ctx().CBView;
  // The two masks leave only group elements on layer "Room". They are cleared again after the
  // query so that later queries are not filtered by them.
  plan.ClearElementMask();
  plan.SetElementMask(1, 1, kGroup);
  plan.SetElementMask(2, 1, Com_GetLayerNo(plan, kRoom));
  const cad::ElementList rooms = plan.MaskedElements();
  plan.ClearElementMask();
  int nMax = 0;
  for (int i = 0; i < rooms.Count(); ++i) {
    RoomData d;
    if (IO_GetRoomData(plan, rooms.ElmNo(i), d)) nMax = std::max<int>(nMax, d.nRoomNo);
  }
  // the first room of a drawing is number 1; the dialog's range ends at 9999
  return static_cast<int16_t>(std::clamp(nMax + 1, 1, static_cast<int>(kRoomNoMax)));
}

bool clsCmdCopyRoomPaste::Paste_FromClipboard(int nMode) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return false;
  cad::CadControl& plan = *pv;
  if (nMode == -1) {
    // A repeated call finds the element and layer lists empty and only redraws.
    if (!nPasteElm_.empty()) plan.Delete(static_cast<int>(nPasteElm_.size()), nPasteElm_);
    nPasteElm_.clear();
    bVisible_.clear();
    for (const SavedLayer& l : layers_) plan.SetLayerNoInfo(l.n, l.name, l.working, l.shown, l.pickable);
    layers_.clear();
    plan.ReDraw();
    return true;
  }

  // layer "Room" fully on while pasting; the layers as they were afterwards
  layers_.clear();
  for (int n = 0; n < plan.GetLayerCount(); ++n) {
    SavedLayer l;
    l.n = n;
    if (plan.GetLayerNoInfo(n, l.name, l.working, l.shown, l.pickable)) layers_.push_back(l);
  }
  plan.SetLayerNameInfo(kRoom, true, true, true);
  const bool lock = plan.DrawLock();
  plan.SetDrawLock(true);
  // Taken before the paste, or the copied room's own number would count: room 12 pasted into a
  // drawing without rooms becomes 1, not 13.
  nRoomNo_ = Paste_GetMaxRoomNo();
  // Higher numbers belong to the paste. The loop below walks back from the end of the element list
  // and stops at the first number that is not higher.
  const int32_t nLast = plan.lastElmNo();
  copy_ = std::make_unique<cad::CadDocument>();
  if (!copy_->PasteFromClipboard(0, 0, 0, 1) || !plan.PasteFromClipboard(0, 0, 0, 1)) {
    Com_TraceError(QStringLiteral("Paste_FromClipboard PasteFromClipboard MethodFail"));
    plan.SetDrawLock(lock);
    return false;
  }
  const cad::ElementList all = plan.DrawElements();
  std::vector<int32_t> markers;
  for (int i = all.Count() - 1; i >= 0 && all.ElmNo(i) > nLast; --i) {
    const int32_t no = all.ElmNo(i);
    const cad::Element e = all.Item(i);
    if (e.Type() == kPoint &&
        plan.GetElmUserAreaStr(no, 0).startsWith(kMarker, Qt::CaseInsensitive)) {
      // Once its base point is read the marker is of no more use: it stays out of nPasteElm_ and
      // is deleted, so it is not copied with the room.
      Paste_ReadMarker(plan.GetElmUserAreaStr(no, 0), dBaseX_, dBaseY_);
      markers.push_back(no);
      continue;
    }
    nPasteElm_.push_back(no);
  }
  if (!markers.empty()) plan.Delete(static_cast<int>(markers.size()), markers);
  // bVisible_ is filled in the order of nPasteElm_, because later code pairs the two by index. The
  // state must be read before the element is hidden, or the original visibility would be lost.
  for (int32_t no : nPasteElm_) {
    const cad::Element e = plan.DrawElement(no);
    bVisible_.push_back(e.Visible());
    plan.SetVisible(no, false);
  }
  // This has to follow the loop above, since mode 0 chooses the dragged elements by bVisible_.
  if (!nPasteElm_.empty()) Paste_DragMode(0, 0);
  plan.SetDrawLock(lock);
  plan.ReDraw();
  return !nPasteElm_.empty();
}

void clsCmdCopyRoomPaste::Paste_DragMode(int nMode, double dAngle) {
  cad::CadControl& plan = *ctx().CBView;
  if (nMode == 0) {
    drag_.start();
    nDragElm_.clear();
    // what showed before it was pasted hidden (a paint hidden while the
    // take-off hatches show stays out of sight)
    for (size_t i = 0; i < nPasteElm_.size(); ++i)
      if (bVisible_[i] && Room_OnRoomLayer(plan, nPasteElm_[i])) nDragElm_.push_back(nPasteElm_[i]);
  } else {
    // The shown drag is dropped before the angle or mirror state changes. When step returns false
    // the drag list is emptied and nothing is shown again.
    plan.ResetDrag();
    if (!drag_.step(nMode, dAngle)) {
      nDragElm_.clear();
      return;
    }
  }
  if (!nDragElm_.empty()) {
    // Paste_Place hands the same angle and mirror state to EditCopy, so the placed room matches
    // what is dragged here; a change to one call must be made in the other.
    plan.SetDrag(static_cast<int>(nDragElm_.size()), nDragElm_, 0, 0, drag_.dAngle, 1, drag_.bMirror);
    plan.ReDraw();
  }
}

bool clsCmdCopyRoomPaste::Paste_Place(double dX, double dY) {
  cad::CadControl& plan = *ctx().CBView;
  if (nPasteElm_.empty() || !copy_) return false;

  // the copied room: the pasted group whose name has a single "_"
  QString cSource;
  for (int32_t no : nPasteElm_) {
    const QString g = groupOf(plan, no);
    if (g.count(u'_') == 1 && g.startsWith(u'_')) {
      cSource = g;
      break;
    }
  }
  const int32_t nSourceElm = cSource.isEmpty() ? 0 : copy_->groupElementNo(cSource);
  RoomData data;
  if (nSourceElm < 1 || !IO_GetRoomData(*copy_, nSourceElm, data)) {
    Com_TraceError(QStringLiteral("Paste_Place IO_GetRoomData FuncFail"));
    plan.ResetDrag();
    plan.ReDraw();
    return false;
  }
  const short nKind = data.cStair == QLatin1String("GG")   ? kGroupRoomOut
                      : data.cStair == QLatin1String("ZZ") ? kGroupRoomCoarse
                                                           : kGroupRoomIn;
  // A name no group of the drawing starts with: the pasted groups are still
  // there under the copied names, and another drawing's counters may have
  // reached them.
  QString cRoom;
  // Each turn asks for another name until no group is related to it. An empty name ends the loop
  // and is treated as a failure below.
  for (;;) {
    if (!Tor_GetNewGroupName(&plan, nKind, QString(), 0, cRoom)) cRoom.clear();
    int n = 0;
    QStringList taken;
    if (cRoom.isEmpty() || !Com_GetRelatedGroups(cRoom, n, taken) || n == 0) break;
  }
  if (cRoom.isEmpty()) {
    plan.ResetDrag();
    plan.ReDraw();
    return false;
  }

  // Whatever goes wrong from here takes every new element away again.
  const int32_t nLast = plan.lastElmNo();
  const bool lock = plan.DrawLock();
  // Deletes the elements numbered above nLast; the hidden originals are older and stay for finish
  // to delete. It does not pop the attribute stack, so a failure between PushAttr and PopAttr has
  // to pop before calling it.
  auto undoPlace = [&](const char* why) {
    if (why) Com_TraceError(QStringLiteral("Paste_Place %1").arg(QLatin1String(why)));
    std::vector<int32_t> added;
    const cad::ElementList all = plan.DrawElements();
    for (int i = all.Count() - 1; i >= 0 && all.ElmNo(i) > nLast; --i) added.push_back(all.ElmNo(i));
    if (!added.empty()) plan.Delete(static_cast<int>(added.size()), added);
    plan.SetCurrentGroup(QString());
    plan.SetDrawLock(lock);
    plan.ResetDrag();
    plan.ReDraw();
    return false;
  };

  plan.SetDrawLock(true);
  plan.PushAttr();
  // The copies are made with the new room as the current group. That its group element exists
  // afterwards is checked below, before attributes and record are written to it.
  plan.SetCurrentGroup(cRoom);
  const bool copied = plan.EditCopy(static_cast<int>(nPasteElm_.size()), nPasteElm_, 0, 0,
                                    drag_.dAngle, 1, drag_.bMirror, dX, dY);
  std::vector<int32_t> nOld, nNew;
  // The first call gives the number of pairs, the second fills the lists, where nOld[i] is the
  // original of nNew[i].
  const int nPairs = plan.GetUpdatedElmNo(0, nOld, nNew);
  plan.GetUpdatedElmNo(nPairs, nOld, nNew);
  int32_t nRoomElm = 0;
  if (!copied || nPairs == 0 || !Com_GetGroupElm(plan, cRoom, nRoomElm)) {
    plan.PopAttr();
    return undoPlace("EditCopy MethodFail");
  }
  copyGroupAttr(*copy_, nSourceElm, plan, nRoomElm);

  // The originals are hidden by now, so the copies get the visibility noted at the paste, looked
  // up by the number of the original.
  std::map<int32_t, bool> visible;
  for (size_t i = 0; i < nPasteElm_.size(); ++i) visible[nPasteElm_[i]] = bVisible_[i];
  std::map<QString, QString> renamed;  // copied child name -> new name
  std::vector<int32_t> stray, texts;
  int32_t nRoomText = 0;
  for (int i = 0; i < nPairs; ++i) {
    const int32_t no = nNew[size_t(i)];
    plan.SetVisible(no, visible[nOld[size_t(i)]]);
    // The name is read from the original, as the copy was made under the new room. With cRoom
    // "_12", "_7" becomes "_12", "_7_F2" becomes "_12_F2" and "_7_F2_1" becomes "_12_F2_1". The
    // leading "_" makes the first part empty, so the child's own part is parts[2]; a name of
    // another shape leaves cTo empty.
    const QString cFrom = plan.GetGroup(nOld[size_t(i)]);
    const QStringList parts = cFrom.split(u'_');
    QString cTo;
    if (parts.size() == 2 && parts[0].isEmpty())
      cTo = cRoom;
    else if (parts.size() == 3 && parts[0].isEmpty())
      cTo = cRoom + u'_' + parts[2];
    else if (parts.size() == 4 && parts[0].isEmpty())
      cTo = cRoom + u'_' + parts[2] + u'_' + parts[3];
    if (cTo.isEmpty()) {
      // a fitting of a wall shared with another room cannot follow one room
      stray.push_back(no);
      continue;
    }
    // Decided before SetGroup but acted on after it: record and attributes go over once per child
    // group, and the group element that receives them is looked up only when a first member is in
    // the group.
    const bool firstOfGroup = cTo != cRoom && !renamed.count(cFrom);
    // From here on only the returned number is used, since regrouping may renumber the element.
    const int32_t moved = plan.SetGroup(no, cTo);
    if (moved < 1) {
      plan.PopAttr();
      return undoPlace("SetGroup MethodFail");
    }
    if (firstOfGroup) {
      renamed[cFrom] = cTo;
      const int32_t nFromElm = copy_->groupElementNo(cFrom);
      const int32_t nToElm = plan.groupElementNo(cTo);
      if (nFromElm < 1 || nToElm < 1 || !copyRecord(*copy_, nFromElm, plan, nToElm, cFrom)) {
        plan.PopAttr();
        return undoPlace("IO_SetGatherData FuncFail");
      }
      copyGroupAttr(*copy_, nFromElm, plan, nToElm);
    }
    if (plan.DrawElement(moved).Type() == kString) {
      // A text on layer "Room" is taken as the room's name text, the last one found if there are
      // several. The other texts are updated further down without the dialog.
      if (Room_OnRoomLayer(plan, moved))
        nRoomText = moved;
      else
        texts.push_back(moved);
    }
  }
  if (!stray.empty()) plan.Delete(static_cast<int>(stray.size()), stray);
  plan.SetCurrentGroup(QString());
  plan.PopAttr();

  // Only the number differs from the copied record at this point.
  data.nRoomNo = nRoomNo_;
  if (!IO_SetRoomData(plan, nRoomElm, data)) return undoPlace("IO_SetRoomData FuncFail");
  plan.SetElmUserAreaInt(nRoomElm, kRoomNoOffset, nRoomNo_);
  for (int32_t t : texts) {
    RoomData none;
    Com_UpdateRoomString(t, 0, cRoom, none, false);
  }
  // The former lock state is back before the dialog opens; cancelling it still removes the
  // complete copy through undoPlace.
  plan.SetDrawLock(lock);
  if (nRoomText > 0 && !Com_UpdateRoomString(nRoomText, nRoomElm, cRoom, data, true))
    return undoPlace(nullptr);  // the dialog was cancelled
  plan.ResetDrag();
  plan.ReDraw();
  return true;
}

}  // namespace qdmx
