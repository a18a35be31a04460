/*
 * Takes a rectangle or point sequence drawn at a room's outline and adds it to the room or cuts it
 * out. PM_Start stores the room and the mode in a state kept in the program context; after that
 * PM_Eventaction checks each click, passes it to the shared area entry and applies the figure once
 * the entry reports it complete. Applying builds the new outline beside the old one, derives the
 * new record and commits last. PM_Init clears the state, and events are refused until PM_Start has
 * run. PM_GetRoomData gives the stored record, which a figure replaces only after its commit.
 */
#include "rooms/pm_plus_minus.h"

#include <QPushButton>

#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"
#include "rooms/area_outline.h"
#include "rooms/area_split.h"
#include "rooms/commands/room_definition.h"
#include "rooms/dlg_room_type.h"
#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/cmd_snap.h"
#include "core/com_geometry.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

// nPoint, X, Y and A are handed to the area entry to fill, A for the point sequence alone. dLastX
// and dLastY hold the last click that passed pointAllowed; closeAllowed checks them, and
// nStartElm, against the outline when Enter ends a sequence.
struct PlusMinusState {
  short nInput = 0;
  short nMode = 1;
  bool bRect = true;
  short nPoint = 0;
  double dLastX = 0, dLastY = 0;
  int32_t nStartElm = 0;  // the outline element under the first point
  RoomData data;
  QString cGroup;
  int32_t nGroupElm = 0;
  std::vector<double> X, Y;
  std::vector<short> A;
};
// One plus/minus at a time, in the program context.
PlusMinusState& pm() { return ctx().part<PlusMinusState>(); }

cad::CadControl* plan() { return ctx().CBView; }

bool entryEmpty() {
  if (pm().bRect) return pm().nPoint == 0;
  const AreaEntryState& st = Area_GetEntryState();
  return st.tempX.empty() && st.segments.empty();
}

void refocus() { Com_SetFocusView(); }

// The element of the outline that carries the point: the last one in order
// (bLast) or the first; 0 when none.
int32_t outlineElementAt(cad::CadControl& view, double x, double y, bool bLast) {
  std::vector<int32_t> elms;
  short n = 0;
  if (!Area_GetLineElm(view, pm().cGroup, elms, n)) return 0;
  int32_t found = 0;
  // Where two walls meet, both carry the point and the order decides: with elements 11 and 12
  // sharing a corner, bLast gives 12 and otherwise 11. The start point asks for the last, the end
  // point for the first.
  for (int i = 0; i < n; ++i) {
    if (!Area_IsPointOnElm(view, x, y, elms[i])) continue;
    found = elms[i];
    if (!bLast) break;
  }
  return found;
}

// Hands one event to the entry in use; True when the figure is complete.
bool toEntry(cad::CadControl& view, short nEvtID, const QString& cValue, double dValue, short nButton,
             double dX, double dY) {
  const bool done = pm().bRect ? Area_RectEventAction(view, nEvtID, cValue, dValue, pm().nPoint,
                                                      nButton, dX, dY, pm().X, pm().Y)
                               : Area_PointEventAction(view, nEvtID, cValue, dValue, pm().nPoint,
                                                       nButton, dX, dY, pm().X, pm().Y, pm().A);
  if (dlgRoomType* d = dlgRoomType::current()) {
    if (done)
      d->SetEnable();
    else if (!entryEmpty())
      d->SetDisable();
  }
  return done && nEvtID != 999;
}

// Applies the finished figure. The new outline and record are made first;
// the old ones go only when all of it worked.
bool applyFigure(VertViewIf* Form, short& nEvtID, QString& cValue, std::vector<int32_t>& nElm,
                 int& nCount) {
  cad::CadControl& view = *plan();
  std::vector<double> PX, PY;
  int nPts = 0;
  QString cFigure;
  double dA = 0, dL = 0;
  QString cLeng;
  if (pm().bRect) {
    std::vector<double> cx(pm().X.begin(), pm().X.begin() + 2), cy(pm().Y.begin(), pm().Y.begin() + 2);
    if (!Com_ConvRectPoint(cx, cy, PX, PY)) {
      Com_TraceError(QStringLiteral("PM_Eventaction Com_ConvRectPoint FuncFail"));
      Beep();
      return false;
    }
    nPts = 5;
    if (!Area_FormulaRect(Form, cx, cy, dA, dL, cFigure, cLeng)) cFigure.clear();
  } else {
    PX = pm().X;
    PY = pm().Y;
    nPts = pm().nPoint;
    Area_FormulaPoint(Form, PX, PY, static_cast<short>(nPts), dA, dL, cFigure, cLeng);
  }

  PM_OutlineChange change;
  if (!PM_BuildPolyArea(view, pm().nMode, pm().cGroup, nPts, PX, PY, change)) {
    Com_TraceError(QStringLiteral("PM_Eventaction PM_CreatePolyArea FuncFail"));
    nEvtID = 999;
    Tor_UnloadRoomTypeDialog();
    return false;
  }
  const int n = static_cast<int>(change.nNew.size());
  // A failure after the outline was built ends the input: the new lines are discarded, nEvtID
  // becomes 999 and true is returned with an empty element list. A caller must therefore look at
  // nEvtID, not just the result, to know whether a figure was applied.
  auto fail = [&](const QString& why) {
    Com_TraceError(QStringLiteral("PM_Eventaction ") + why);
    PM_DiscardPolyArea(view, change);
    nEvtID = 999;
    Tor_UnloadRoomTypeDialog();
    cValue = pm().cGroup;
    nElm.clear();
    nCount = 0;
    return true;
  };
  // An empty text marks a failed formula for either kind of figure. The test waits until the new
  // outline exists because fail discards it.
  if (cFigure.isEmpty()) return fail(QStringLiteral("Area_FormulaRect FuncFail"));
  if (!IO_SetLineElmData(view, change.nNew, n)) return fail(QStringLiteral("IO_SetLineElmData FuncFail"));

  RoomData data = pm().data;
  // The sign joins the figure's term to the whole old formula: "5*4" with the figure "2*1" becomes
  // "5*4+2*1" in mode 1 and "5*4-2*1" otherwise. The area is calculated from this full text, not
  // by adding dA to the old area, so that text and number belong together.
  data.cFormulaArea = data.cFormulaArea + (pm().nMode == 1 ? QStringLiteral("+") : QStringLiteral("-")) + cFigure;
  double dArea = 0;
  if (!Calc_GetCalcValue(&view, data.cFormulaArea, 0, kCalcArea, dArea))
    return fail(QStringLiteral("Calc_GetCalcValue FuncFail"));
  data.dFloorArea = Com_RoundByPrecision(view, dArea, VMP_SYSTEM_DEC_AREA);
  double dOutArea = 0;
  QString cOutArea;
  // The perimeter and its formula are measured from the rebuilt lines. The area this call also
  // returns is not used; the record's area comes from the formula text.
  Area_FormulaElm(Form, static_cast<short>(n), change.nNew, dOutArea, data.dRoomLength, cOutArea,
                  data.cFormulaLength);
  data.nElmNum = static_cast<int16_t>(n);
  if (!IO_SetRoomData(view, pm().nGroupElm, data)) return fail(QStringLiteral("IO_SetRoomData FuncFail"));

  // The steps whose results are tested are done by now, so the old outline can go and the stored
  // record can be replaced.
  PM_CommitPolyArea(view, change);
  pm().data = data;
  Tor_UnloadRoomTypeDialog();
  cValue = pm().cGroup;
  nElm = change.nNew;
  nCount = n;
  return true;
}

}  // namespace

bool PM_Init() {
  pm() = PlusMinusState{};
  return true;
}

// Input starts as a rectangle with the area entry emptied and arcs off, so no points of an earlier
// figure remain. Mode 1 adds; any other value counts as subtraction in the message, the click
// check and the formula sign.
bool PM_Start(const RoomData& data, const QString& cGroupName, int32_t nGroupElm, short nMode) {
  pm().data = data;
  pm().cGroup = cGroupName;
  pm().nGroupElm = nGroupElm;
  pm().nMode = nMode;
  pm().nInput = 1;
  pm().bRect = true;
  pm().nPoint = 0;
  pm().nStartElm = 0;
  Area_InitInput();
  Area_SetArcMode(0);
  const QString tail = QStringLiteral(
      "     部屋線クリック：線上スナップ  部屋線交点・端点Ctrl+クリック：端点・交点スナップ");
  Cmd_SetMessage((nMode == 1 ? QStringLiteral("面積の加算領域を指定して下さい")
                             : QStringLiteral("面積の減算領域を指定して下さい")) +
                 tail);
  Tor_LoadRoomTypeDialog();
  if (dlgRoomType* d = dlgRoomType::current()) {
    d->setArcChecked(false);
    // an arc cannot be put into a partial figure: the switch is not shown
    if (auto* arc = d->findChild<QPushButton*>(QStringLiteral("chkArc"))) arc->hide();
    d->setMethod(0);
    d->show();
  }
  return true;
}

bool PM_GetRoomData(RoomData& data) {
  data = pm().data;
  return true;
}

short PM_GetInputState() { return pm().nInput; }
bool PM_IsRectMethod() { return pm().bRect; }

namespace {

// A click: the first point on the room's outline, later ones outside the
// room when adding, inside when subtracting; a point the cursor did not snap
// is put onto the line under it. False (with the message) when refused.
bool pointAllowed(cad::CadControl& view, const QString& cGroup, double& dX, double& dY) {
  double cx = 0, cy = 0;
  // A point less than 1 from the cursor (|dx| + |dy|) counts as not snapped and is moved onto a
  // line if one is found. With the cursor at (100, 200), the point (100.3, 200.4) gives 0.7 and is
  // moved; (102, 200) gives 2 and is kept as it is.
  if (view.GetCurPos(cx, cy) && std::fabs(cx - dX) + std::fabs(cy - dY) < 1) {
    double sx = dX, sy = dY;
    if (Cmd_GetOnLinePoint(view, dX, dY, sx, sy, 1)) {
      dX = sx;
      dY = sy;
    }
  }
  if (entryEmpty()) {
    if (!Area_IsOnAreaLine(view, cGroup, dX, dY)) {
      MsgBox(QStringLiteral("部屋を増減する場合の始点は、部屋の線上を選択してください"));
      refocus();
      return false;
    }
    const int32_t e = outlineElementAt(view, dX, dY, true);
    if (e == 0) {
      Beep();
      refocus();
      return false;
    }
    pm().nStartElm = e;
    return true;
  }
  // Adding refuses the answer 2 (inside) and subtracting refuses 0 (outside); any other answer
  // passes in both modes.
  const short in = Area_IsInArea(view, cGroup, dX, dY);
  if (pm().nMode == 1 && in == 2) {
    MsgBox(QStringLiteral("増分時、部屋の領域内に点を打つことは出来ません。"));
    refocus();
    return false;
  }
  if (pm().nMode != 1 && in == 0) {
    MsgBox(QStringLiteral("減分時、部屋の領域外に点を打つことは出来ません。"));
    refocus();
    return false;
  }
  return true;
}

// Enter on a point sequence: the last point must lie on the outline; when it
// is on another wall than the first, the corner between them is added.
// False (with the message or beep) when refused.
bool closeAllowed(cad::CadControl& view, const QString& cGroup, short& nPoint) {
  if (entryEmpty()) {
    Beep();
    return false;
  }
  const double ex = pm().dLastX, ey = pm().dLastY;
  if (!Area_IsOnAreaLine(view, cGroup, ex, ey)) {
    MsgBox(QStringLiteral("部屋を増減する場合の終点は、部屋の線上を選択してください"));
    refocus();
    return false;
  }
  const int32_t endElm = outlineElementAt(view, ex, ey, false);
  if (endElm == 0) {
    Beep();
    refocus();
    return false;
  }
  // start and end on one wall: the closing line runs along it
  if (endElm != pm().nStartElm) {
    int n1 = 0, n2 = 0;
    std::vector<double> X1(10), Y1(10), X2(10), Y2(10);
    if (!view.GetIntersectPoint(endElm, pm().nStartElm, n1, 10, X1, Y1, n2, 10, X2, Y2) ||
        (n1 <= 0 && n2 <= 0)) {
      Beep();
      refocus();
      return false;
    }
    const double qx = n1 > 0 ? X1[0] : X2[0];
    const double qy = n1 > 0 ? Y1[0] : Y2[0];
    // An end point already within 1 of the corner needs no extra point. Otherwise the corner goes
    // to the entry as a click of its own, without passing pointAllowed, and the Enter that follows
    // closes the figure.
    if (view.Get2PDist(qx, qy, ex, ey) >= 1) {
      toEntry(view, 1, QString(), 0, 1, qx, qy);
      nPoint = pm().nPoint;
    }
  }
  return true;
}

}  // namespace

bool PM_Eventaction(VertViewIf* Form, short& nEvtID, QString& cValue, double dValue,
                    short& nPoint, short nButton, double dX, double dY,
                    std::vector<int32_t>& nElm, int& nCount) {
  cad::CadControl* pv = plan();
  if (!pv || pm().nInput != 1) return false;
  cad::CadControl& view = *pv;
  const QString cGroup = pm().cGroup;

  switch (nEvtID) {
    case 1:
      // pointAllowed may move dX and dY, so the last point is remembered after it and the entry
      // gets the corrected values.
      if (nButton != 1 || !pointAllowed(view, cGroup, dX, dY)) return false;
      pm().dLastX = dX;
      pm().dLastY = dY;
      if (!toEntry(view, 1, QString(), dValue, 1, dX, dY)) return false;
      return applyFigure(Form, nEvtID, cValue, nElm, nCount);
    case 3:
      // The method switch: 0 in nButton chooses the rectangle, any other value the point sequence.
      // A partial figure is dropped.
      if (cValue == QLatin1String("d")) {
        pm().bRect = nButton == 0;
        pm().nPoint = 0;
        Area_InitInput();
        return false;
      }
      if (cValue != QLatin1String("\r") || pm().bRect) return false;
      if (!closeAllowed(view, cGroup, nPoint)) return false;
      if (!toEntry(view, 3, QStringLiteral("\r"), 0, 0, 0, 0)) return false;
      return applyFigure(Form, nEvtID, cValue, nElm, nCount);
    case 6:
      toEntry(view, 6, cValue, dValue, nButton, dX, dY);
      if (entryEmpty()) pm().nStartElm = 0;
      return false;
    // Cancel clears the temporary points and returns true; nEvtID stays 999, which sets it apart
    // from an applied figure.
    case 999:
      Area_DrawTempPoint(view, 0);
      Area_InitInput();
      view.ResetRubber();
      Tor_UnloadRoomTypeDialog();
      cValue = cGroup;
      return true;
    default:
      return false;
  }
}

// Compares the second "_" part of the group names, ignoring case: a room group a_7_b matches an
// item group c_7_d. A name without "_" has no second part and can't match.
bool PlusMinus_HasFinish(const QString& cGroupName) {
  if (cGroupName.isEmpty()) return false;
  cad::CadControl* view = plan();
  if (!view) return false;
  const QStringList room = cGroupName.split(QLatin1Char('_'));
  if (room.size() < 2) return false;
  view->ClearElementMask();
  view->SetElementMask(2, 3,
                       std::vector<int>{Com_GetLayerNo(*view, QStringLiteral("Area")),
                                        Com_GetLayerNo(*view, QStringLiteral("Leng")),
                                        Com_GetLayerNo(*view, QStringLiteral("Part"))});
  const cad::ElementList list = view->MaskedElements();
  view->ClearElementMask();
  for (int i = 0; i < list.Count(); ++i) {
    const QString g = list.Item(i).GetGroup();
    if (g.isEmpty()) continue;
    const QStringList parts = g.split(QLatin1Char('_'));
    if (parts.size() >= 2 && parts[1].compare(room[1], Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace qdmx
