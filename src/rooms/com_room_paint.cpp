/*
 * Fills rooms of the plan view with their colour and keeps texts readable. Colour and outline
 * length come from the room record stored in the drawing, so an edited record has to be written
 * before a paint is built from it. Switching the mode works on visibility and builds a paint just
 * for rooms without a fill of their own; the wanted mode is passed in, while a new paint takes its
 * first visibility from the drawing's switch. Element mask, draw lock and current attributes are
 * state shared through the view, so they are borrowed and then cleared or restored.
 */
#include "rooms/com_room_paint.h"

#include <QApplication>
#include <QCursor>

#include <cmath>
#include <vector>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "rooms/area_outline.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_services.h"

namespace qdmx {

namespace {

using cad::ElmType;

// The room dialog's replacement (tests), per program context.
struct RoomEditLink {
  RoomEditDialogFn fn;
};
RoomEditDialogFn& roomEdit() { return ctx().part<RoomEditLink>().fn; }


constexpr int kType(ElmType t) { return static_cast<int>(t); }

// Exactly one underscore keeps take-off groups out: "_R12" passes, "_R12_A3" has two and fails.
// What follows the letter is not checked to be a number.
bool isRoomGroupName(const QString& name) {
  if (name.count(QLatin1Char('_')) != 1) return false;
  return name.startsWith(QLatin1String("_R")) || name.startsWith(QLatin1String("_O")) ||
         name.startsWith(QLatin1String("_C"));
}

// Elements of the given types, through the element mask, which is cleared again.
std::vector<int32_t> maskedOfTypes(cad::CadControl& view, const std::vector<int>& types) {
  // A filter left by an earlier caller would narrow the result, so the mask is emptied before the
  // types are set.
  view.ClearElementMask();
  view.SetElementMask(1, static_cast<int>(types.size()), types);
  const cad::ElementList list = view.MaskedElements();
  // The numbers are copied into a plain vector, so callers can add elements while they walk it.
  std::vector<int32_t> out = list.numbers();
  view.ClearElementMask();
  return out;
}

// Restores the override cursor when it goes out of scope.
class DefaultPointer {
 public:
  // Qt keeps override cursors on a stack, so the push here needs exactly one pop in the
  // destructor; both are skipped when there is no application object.
  DefaultPointer() {
    if (qApp) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~DefaultPointer() {
    if (qApp) QApplication::restoreOverrideCursor();
  }
};

// The name starts with "_", so part 0 is empty and part 1 is the room key: "_R12" and "_R12_A3"
// both give "R12". A name without an underscore gives an empty string.
QString secondPart(const QString& name) {
  const QStringList parts = name.split(QLatin1Char('_'));
  return parts.size() > 1 ? parts[1] : QString();
}

}  // namespace

void Com_SetRoomEditDialog(RoomEditDialogFn fn) { roomEdit() = std::move(fn); }

bool Com_GetPaintMode(VertViewIf*) {
  cad::CadControl* view = ctx().CBView;
  return view && view->GetUserAreaInt(VMP_SYSTEM_PAINT) != 0;
}

bool Com_AddRoomPaint(VertViewIf* Form, const QString& cGroupName) {
  cad::CadControl* view = ctx().CBView;
  if (!view) {
    Com_TraceError(QStringLiteral("Com_AddRoomPaint CBView IsNothing"));
    return false;
  }
  int32_t groupElm = 0;
  if (!Com_GetGroupElm(*view, cGroupName, groupElm)) {
    Com_TraceError(QStringLiteral("Com_AddRoomPaint Com_GetGroupElm FuncFail"));
    return false;
  }
  RoomData data;
  if (!IO_GetRoomData(*view, groupElm, data)) {
    Com_TraceError(QStringLiteral("Com_AddRoomPaint IO_GetRoomData FuncFail"));
    return false;
  }
  const cad::ElementList members = view->GroupElements(cGroupName);
  // A negative count in the record becomes 0, which leads to an empty list and no paint.
  const int n = std::max<int>(0, data.nElmNum);
  std::vector<int32_t> list(n, 0);
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element e = members.Item(i);
    if (e.Type() != kType(ElmType::Line) && e.Type() != kType(ElmType::Arc)) continue;
    // Order numbers start at 1, so order 3 fills list[2]. The first element with a given order
    // wins, and orders of 0 or above n are ignored; a missing order leaves a 0 in its slot.
    const int order = e.GetUserAreaInt(kOutlineOrderOffset);
    if (order >= 1 && order <= n && list[order - 1] == 0) list[order - 1] = e.ElmNo();
  }
  view->PushAttr();
  const QString savedGroup = view->GetCurrentGroup();
  view->SetCurrentGroup(cGroupName);
  if (n > 0 && list[0] > 0) view->SetElmAttr(list[0]);
  // Set again after the attributes are taken over, so the paint joins the room's group even if
  // SetElmAttr changes the current group.
  view->SetCurrentGroup(cGroupName);
  // Drawing is held back until the paint's visibility is settled; the caller's lock state is put
  // back rather than simply switched off.
  const bool lock = view->DrawLock();
  view->SetDrawLock(true);
  const int32_t paint = n > 0 ? view->AddPaintElm(n, list, static_cast<uint32_t>(data.nRoomColor)) : 0;
  view->SetDrawLock(lock);
  if (paint > 0) {
    if (Com_GetPaintMode(Form))
      view->DispElement(paint, -1, -1, -1);
    else
      view->SetVisible(paint, false);
  } else {
    Com_TraceError(QStringLiteral("Com_AddRoomPaint AddPaintElm ReturnZero"));
  }
  view->SetCurrentGroup(savedGroup);
  view->PopAttr();
  Tor_RestackLayers(*view);
  return true;
}

bool Com_SetPaintMode(VertViewIf* Form, bool bPaint) {
  cad::CadControl* view = ctx().CBView;
  if (!view) {
    Com_TraceError(QStringLiteral("Com_SetPaintMode CBView IsNothing"));
    return true;
  }
  struct Room {
    QString name;
    int32_t elm;
  };
  std::vector<Room> rooms;
  for (int32_t g : maskedOfTypes(*view, {kType(ElmType::Group)})) {
    const QString name = view->GetGroupData(g);
    if (isRoomGroupName(name)) rooms.push_back({name, g});
  }
  // Hatches and paints with their groups, collected once: a paint added below
  // for one room is that room's own and no other room's child.
  std::vector<std::pair<int32_t, QString>> fills;
  // One pass over the fills serves every room; asking the view again inside the room loop would
  // repeat the search for each of them.
  for (int32_t e : maskedOfTypes(*view, {kType(ElmType::Hatch), kType(ElmType::Paint)})) {
    QString g = view->GetGroup(e);
    if (!g.isEmpty()) fills.emplace_back(e, std::move(g));
  }
  for (const Room& room : rooms) {
    RoomData data;
    const bool haveRecord = IO_GetRoomData(*view, room.elm, data);
    std::vector<int32_t> own, child;
    const QString childPrefix = room.name + QLatin1Char('_');
    for (const auto& [e, g] : fills) {
      if (g == room.name)
        own.push_back(e);
      else if (g.startsWith(childPrefix))
        child.push_back(e);
    }
    if (bPaint) {
      // A hatch in the room's own group counts as a fill too, so such a room gets no paint.
      if (own.empty()) {
        // Com_AddRoomPaint also returns True when the paint was refused, so success is read from
        // the element numbers: the last one must have risen and belong to a Paint.
        const int32_t before = view->lastElmNo();
        Com_AddRoomPaint(Form, room.name);
        const int32_t after = view->lastElmNo();
        if (after > before && view->DrawElement(after).Type() == kType(ElmType::Paint))
          own.push_back(after);
      }
      for (int32_t e : child) view->SetVisible(e, false);
      for (int32_t e : own) {
        // An existing paint may still carry an older colour, so it is recoloured from the record;
        // a hatch keeps its own, and so does a paint whose record cannot be read.
        if (haveRecord && view->DrawElement(e).Type() == kType(ElmType::Paint))
          view->SetPaintColor(e, static_cast<uint32_t>(data.nRoomColor));
        view->SetVisible(e, true);
        view->SetZOrder(e, 1);
        view->DispElement(e, -1, -1, -1);
      }
    } else {
      for (int32_t e : own) view->SetVisible(e, false);
      for (int32_t e : child) view->SetVisible(e, true);
    }
  }
  view->ClearElementMask();
  return true;
}

bool Com_UpdateRoomString(int32_t nTextElm, int32_t nGroupElm, const QString& cGroupName,
                          RoomData& data, bool bEditRoom) {
  cad::CadControl* view = ctx().CBView;
  if (!view) {
    Com_TraceError(QStringLiteral("Com_UpdateRoomString CBView IsNothing"));
    return false;
  }
  DefaultPointer pointer;
  const bool lock = view->DrawLock();
  view->SetDrawLock(true);
  view->PushAttr();
  bool result = false;
  // Every return after the lock and the attribute push goes through here, otherwise the view would
  // stay locked with one attribute set too many. The lock is restored before the redraw.
  auto leave = [&](bool r) {
    view->SetDrawLock(lock);
    view->PopAttr();
    view->ReDraw();
    return r;
  };

  const cad::Element text = view->DrawElement(nTextElm);
  if (!text || text.Type() != kType(ElmType::String)) return leave(true);
  int n = 0;
  std::vector<double> X, Y;
  QString str;
  if (!text.GetTextStringData(n, 10, X, Y, str)) return leave(true);
  n = std::min(n, 10);
  // Loads the text's attributes as the current ones; the angle and position calls below and
  // AddString work on these.
  if (!view->SetElmAttr(nTextElm)) return leave(true);
  int color, lineType, lineWidth, layer;
  double real;
  view->GetAttr(nTextElm, color, lineType, lineWidth, real, layer);
  QString layerName;
  bool working, shown, pickable;
  if (!view->GetLayerNoInfo(layer, layerName, working, shown, pickable)) return leave(true);

  bool remake = false;
  if (layerName.compare(QLatin1String("Room"), Qt::CaseInsensitive) == 0) {
    if (bEditRoom) {
      // The lock is lifted so the plan is up to date on screen while the dialog is open; it is set
      // again afterwards.
      view->SetDrawLock(false);
      view->ReDraw();
      bool hasGather = false;
      const std::vector<int32_t> groups = maskedOfTypes(*view, {kType(ElmType::Group)});
      const QString key = secondPart(cGroupName);
      // Any other group with the same room key means there are take-off groups: for "_R12",
      // "_R12_A3" matches and "_R1_A3" does not.
      for (int32_t g : groups) {
        const QString name = view->GetGroupData(g);
        if (name.isEmpty() || name == cGroupName) continue;
        if (secondPart(name).compare(key, Qt::CaseInsensitive) == 0) {
          hasGather = true;
          break;
        }
      }
      bool ok = true;
      if (roomEdit())
        ok = roomEdit()(data, hasGather);
      else
        Com_TraceError(QStringLiteral("Com_UpdateRoomString frmCmdRoomDataEdit IsNothing"));
      if (!ok) {
        Com_GroupDelete(cGroupName);
        return leave(false);
      }
      // Stored before the paint is added, because Com_AddRoomPaint reads the colour and the
      // outline count from the drawing and not from data.
      if (!IO_SetRoomData(*view, nGroupElm, data)) {
        Com_TraceError(QStringLiteral("Com_UpdateRoomString IO_SetRoomData FuncFail"));
        return leave(false);
      }
      Com_AddRoomPaint(nullptr, cGroupName);
      // the paint may have re-stacked the view: the text's own attributes again
      view->SetElmAttr(nTextElm);
      str = data.cRoomName;
      view->SetDrawLock(true);
      remake = true;
    }
    if (std::abs(view->TextAngle()) > 0.01) {
      view->SetTextAngle(0);
      remake = true;
    }
  }
  // Strictly between the limits, so vertical text at 90 or 270 stays. Text at 135 with position 2
  // becomes 315 with position 6; the centre, 4, maps to itself. A "Room" text was already set to 0
  // above and is not turned.
  const double angle = view->TextAngle();
  if (angle > 91.0 && angle < 269.0) {
    view->SetTextAngle(angle + 180.0);
    const int p = view->TextPosition();
    if (p >= 0 && p <= 8) view->SetTextPosition(8 - p);
    remake = true;
  }
  result = true;
  // The text is replaced, not edited: after success nTextElm no longer exists. The user data has
  // to be copied before the old element is deleted, and when AddString fails the old text stays.
  if (remake) {
    view->SetCurrentGroup(view->GetGroup(nTextElm));
    X.resize(n);
    Y.resize(n);
    const int32_t added = view->AddString(n, X, Y, str);
    if (added > 0) {
      IO_CopyUserData(*view, *view, nTextElm, added);
      view->Delete(1, nTextElm);
    } else {
      Com_TraceError(QStringLiteral("Com_UpdateRoomString AddString MethodFail"));
    }
    view->SetCurrentGroup(QString());
  }
  return leave(result);
}

}  // namespace qdmx
