// Area items: the range area (rectangle or point sequence, several pieces
// with 連続拾い), the wall pick of the elevation take-off, and the reference
// area made from the room itself.
#include <algorithm>

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_draw.h"
#include "rooms/area_entry.h"
#include "rooms/area_formula.h"
#include "rooms/dlg_room_type.h"
#include "core/cmd_manager.h"
#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "takeoff/frm_cmd_gather_3.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

// Gather_WarnFormulaLength stays silent up to and including 950 characters. The message quotes
// 1024 as the limit, so the first warning, at 951, leaves 73 characters.
constexpr int kWarnChars = 950;

// Joins the two names into one line, for example "Gather_AreaEventAction Com_SetLayer FuncFail".
void trace(const char* routine, const char* step) {
  Com_TraceError(QString::fromLatin1(routine) + QLatin1Char(' ') + QString::fromLatin1(step) +
                 QStringLiteral(" FuncFail"));
}

void endContinuation(GatherState& s) {
  // Only the flag and the piece count are reset. The accumulated points and elements stay until
  // the next item's first piece clears them, in nextAreaPiece or wallClicked.
  s.bContinue = false;
  s.nPieceCount = 0;
}

// A failure after the item group exists: it goes, and the take-off ends.
bool failItem(GatherState& s, cad::CadControl& view, short& nEvtID, const char* routine, const char* step) {
  // The result is true, meaning "the item has ended". Helpers whose own true means "go on" return
  // it negated. Deleting the group takes the earlier pieces of a continued item too, not just the
  // failing one.
  trace(routine, step);
  if (!s.cItemGroup.isEmpty()) Com_DeleteGroup(view, s.cItemGroup);
  nEvtID = 999;
  endContinuation(s);
  return true;
}

void appendPoints(GatherState& s, const std::vector<double>& X, const std::vector<double>& Y, int n) {
  // X and Y must each hold at least n values. Both lists grow by the same n, so accX and accY stay
  // index for index together.
  s.accX.insert(s.accX.end(), X.begin(), X.begin() + n);
  s.accY.insert(s.accY.end(), Y.begin(), Y.begin() + n);
}

void appendElms(GatherState& s, const std::vector<int32_t>& e, int n) {
  s.accElms.insert(s.accElms.end(), e.begin(), e.begin() + n);
}

// Drops the last piece's points and outline elements.
void dropLastPiece(GatherState& s, int nPoints, int nElms) {
  // The sizes are clamped at 0. With two walls picked, 10 points and 8 elements shrink to 5 and 4.
  const int pts = std::max(0, static_cast<int>(s.accX.size()) - nPoints);
  s.accX.resize(pts);
  s.accY.resize(pts);
  s.accElms.resize(std::max(0, static_cast<int>(s.accElms.size()) - nElms));
}

void clearPieces(GatherState& s) {
  s.accX.clear();
  s.accY.clear();
  s.accElms.clear();
}

void setPoints(GatherData& d, const std::vector<double>& X, const std::vector<double>& Y, int n) {
  // The count is stored in 16 bits, so n must not exceed 32767. The assigns replace any points of
  // an earlier piece or item.
  d.nPCnt = static_cast<int16_t>(n);
  d.dPolyX.assign(X.begin(), X.begin() + n);
  d.dPolyY.assign(Y.begin(), Y.begin() + n);
}

void setPieces(GatherData& d, const GatherState& s) {
  // The pieces lie one after the other with no separator, so two rectangles are recorded as 10
  // points.
  setPoints(d, s.accX, s.accY, static_cast<int>(s.accX.size()));
}

// Numbers the outline elements of every piece so far.
bool numberPieces(cad::CadControl& view, GatherState& s) {
  // The new piece must already be in accElms, because the count and the numbering cover the whole
  // item. The count has to be set before IO_SetGatherData stores the record. The loop results are
  // not used.
  s.data.nElmNum = static_cast<int16_t>(s.accElms.size());
  std::vector<int> loops;
  int loopCount = 0;
  return IO_SetLineElmDataAry(view, s.accElms, static_cast<int>(s.accElms.size()), loops, loopCount);
}

// A layer or group name could not be had: the take-off ends.
bool failSetup(GatherState& s, cad::CadControl& view, short& nEvtID, const char* routine, const char* step) {
  // Undoes the caller's PushAttr, so call it only between PushAttr and PopAttr. The result is
  // false, and wallClicked negates it because there true means "ended".
  view.PopAttr();
  trace(routine, step);
  nEvtID = 999;
  endContinuation(s);
  return false;
}

// ---- the range area -------------------------------------------------------------------

constexpr const char* kAreaRoutine = "Gather_AreaEventAction";

// One piece of the range area as entered and drawn.
struct AreaPiece {
  std::vector<double> X, Y;    // the closed points
  std::vector<double> cx, cy;  // the rectangle's corners
  std::vector<short> A;        // arc flags of the point sequence
  // 5 for a rectangle; for a point sequence, the count that Area_PointEventAction leaves in
  // nValue.
  int n = 0;                   // the count of X, Y
  std::vector<int32_t> lines;  // outline elements drawn
  // One less than the size of lines, see drawAreaPiece. Numbering and accumulating go by this
  // count and not by the vector's size.
  int lineCount = 0;
};

// The method boxes: "d" rectangle (nButton 0) or point sequence, "a" the
// wall pick (nButton 0) or the range. True when the event was one of them.
bool areaMethodEvent(GatherState& s, short nEvtID, const QString& cValue, short nButton) {
  // True only says that the event is used up; Gather_AreaEventAction then returns false and the
  // take-off goes on. Switching to the point sequence or the range restarts the entry, so no
  // half-entered points carry over.
  if (nEvtID != 3) return false;
  if (cValue == QLatin1String("d")) {
    s.bRect = nButton == 0;
    if (!s.bRect) Area_InitInput();
    return true;
  }
  if (cValue == QLatin1String("a")) {
    s.bWallPick = nButton == 0;
    if (!s.bWallPick) Area_InitInput();
    return true;
  }
  return false;
}

// The entry of one piece; true once it is finished or cancelled (999).
bool enterAreaPiece(GatherState& s, cad::CadControl& view, short nEvtID, const QString& cValue, double dValue,
                    short& nValue, short nButton, double dX, double dY, AreaPiece& p) {
  // p is new for each event, so nothing of a half-entered piece survives in it. Its contents count
  // only when this returns true and nEvtID is not 999.
  if (s.bRect) {
    const bool finished = Area_RectEventAction(view, nEvtID, cValue, dValue, nValue, nButton, dX, dY, p.cx, p.cy);
    // A cancel leaves before the corners are converted; the caller tests 999 itself.
    if (!finished || nEvtID == 999) return finished;
    if (!Com_ConvRectPoint(p.cx, p.cy, p.X, p.Y)) {
      // Too small: the first corner stays, the next click closes a new one.
      nValue = 1;
      return false;
    }
    s.data.bRect = 1;
    // The four corners and the point that closes the outline.
    p.n = 5;
    return true;
  }
  const bool finished = Area_PointEventAction(view, nEvtID, cValue, dValue, nValue, nButton, dX, dY, p.X, p.Y, p.A);
  // Must follow the call, which hands the number of points back through nValue.
  p.n = nValue;
  if (finished) s.data.bRect = 0;
  return finished;
}

// Draws the piece on layer "Area": the first in a new item group, a further
// one joins the item. False when the item failed (the take-off ends).
bool drawAreaPiece(GatherState& s, cad::CadControl& view, bool further, AreaPiece& p, short& nEvtID) {
  const short category = Gather_GetPartCategory(s.data.cPartsCode);
  // Each way out has to pop this again: failSetup does it for the two early failures, the line
  // after the drawing for the rest.
  view.PushAttr();
  Com_InitLayerState(view);
  if (!Com_SetLayer(view, QStringLiteral("Area"))) return failSetup(s, view, nEvtID, kAreaRoutine, "Com_SetLayer");
  if (!further) {
    const short kind = gatherViewMode() == 1 ? kGroupLength : kGroupArea;
    if (!Tor_GetNewGroupName(&view, kind, s.cRoomGroup, 0, s.cItemGroup))
      return failSetup(s, view, nEvtID, kAreaRoutine, "Tor_GetNewGroupName");
    // The first piece is drawn straight into the new group. A further piece is drawn with no
    // current group and moved into the item afterwards.
    view.SetCurrentGroup(s.cItemGroup);
  }
  std::vector<int32_t> hatch;
  std::vector<short> counts;
  bool drawn = false;
  if (s.bRect) {
    drawn = Area_DrawRectHatch(view, p.cx, p.cy, 1, category, p.lines, counts, hatch);
  } else {
    drawn = Area_DrawPointHatch(view, p.X, p.Y, static_cast<short>(p.n), category, p.lines, hatch, p.A);
  }
  // The last entry of lines is left out, so 5 entries count as 4 outline elements; an empty list
  // gives 0 instead of -1.
  p.lineCount = std::max(0, static_cast<int>(p.lines.size()) - 1);
  if (drawn && further) {
    // SetGroup's result replaces the stored number, because recordAreaPiece goes on to number and
    // accumulate the elements through p.lines.
    for (int i = 0; i < p.lineCount; ++i) p.lines[i] = view.SetGroup(p.lines[i], s.cItemGroup);
    if (!hatch.empty() && hatch[0] > 0) hatch[0] = view.SetGroup(hatch[0], s.cItemGroup);
  } else {
    view.SetCurrentGroup(QString());
  }
  view.PopAttr();
  view.SetCurrentGroup(QString());
  // failItem returns true, so the negation gives the false that stops Gather_AreaEventAction.
  if (!drawn) return !failItem(s, view, nEvtID, kAreaRoutine, "Area_DrawHatch");
  return true;
}

// The piece's formulas and the result dialog. False when the item ended
// here (failed, cancelled or refused); answer is the dialog's answer.
bool askAreaPiece(VertViewIf* Form, GatherState& s, cad::CadControl& view, bool further, const AreaPiece& p,
                  short& nEvtID, short& answer) {
  QString af, lf;
  const bool ok = s.bRect ? Area_FormulaRect(Form, p.cx, p.cy, s.data.dArea, s.data.dLeng, af, lf)
                          : Area_FormulaPoint(Form, p.X, p.Y, static_cast<short>(p.n), s.data.dArea,
                                              s.data.dLeng, af, lf);
  if (!ok) return !failItem(s, view, nEvtID, kAreaRoutine, "Area_Formula");
  // The area formula grows by one term per piece: F1, then F1+F2, then F1+F2+F3. cAccFormula keeps
  // the text so far for the next piece to extend.
  s.data.cAreaFormula = further ? s.cAccFormula + QStringLiteral("+") + af : af;
  s.data.cLengFormula = lf;
  s.cAccFormula = s.data.cAreaFormula;
  Gather_WarnFormulaLength(s.data.cAreaFormula);

  // Only this call passes true, and only the range area acts on the answer kContinue. The wall
  // pick and the reference area pass false.
  answer = Gather_ShowResult(Form, true);
  // The room check runs only when the dialog was not cancelled. Either refusal removes the whole
  // item, including pieces accepted before.
  if (answer == frmCmdGather_3::kCancel || !Gather_CheckRecordRoom(s.data)) {
    Gather_DeleteItemGroup();
    endContinuation(s);
    return false;
  }
  // The piece is still recorded: true is returned, and 999 reaches the caller only after
  // recordAreaPiece has run.
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  return true;
}

// The item's outline numbers, points (elevation take-off) and record. False
// when the item failed.
bool recordAreaPiece(VertViewIf* Form, GatherState& s, cad::CadControl& view, bool further, const AreaPiece& p,
                     short& nEvtID) {
  // The record is attached to the group's element. Element count and points must be in s.data
  // before IO_SetGatherData writes it, hence the order of the steps below.
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm))
    return !failItem(s, view, nEvtID, kAreaRoutine, "Com_GetGroupElm");
  bool numbered = false;
  // On the first piece the accumulated lists are not filled yet, so the numbers come from p alone;
  // nextAreaPiece fills them if the user continues. A further piece is appended first and then the
  // whole item is numbered again.
  if (!further) {
    s.data.nElmNum = static_cast<int16_t>(p.lineCount);
    numbered = IO_SetLineElmData(view, p.lines, p.lineCount);
  } else {
    appendElms(s, p.lines, p.lineCount);
    numbered = numberPieces(view, s);
  }
  if (!numbered) return !failItem(s, view, nEvtID, kAreaRoutine, "IO_SetLineElmData");
  // Both conditions are needed. Otherwise no points are put into the record here and the preview
  // hook is not called.
  const bool elevation = s.nElvMode == 1 && gatherViewMode() == 1;
  if (elevation) {
    if (further) {
      appendPoints(s, p.X, p.Y, p.n);
      setPieces(s.data, s);
    } else {
      setPoints(s.data, p.X, p.Y, p.n);
    }
  }
  if (!IO_SetGatherData(view, nGroupElm, s.data))
    return !failItem(s, view, nEvtID, kAreaRoutine, "IO_SetGatherData");
  // An unset hook is skipped. If it is set and fails, the item goes although its record is already
  // written.
  if (elevation && Gather_Hooks().Tor_AddGatherPrev &&
      !Gather_Hooks().Tor_AddGatherPrev(Form, s.cItemGroup, s.cRoomGroup))
    return !failItem(s, view, nEvtID, kAreaRoutine, "Tor_AddGatherPrev");
  return true;
}

// 連続拾い: the entry starts again for the next piece of the same item.
void nextAreaPiece(GatherState& s, bool further, const AreaPiece& p, short& nValue) {
  Area_InitInput();
  // From here on the next finished piece counts as a further one and joins this item. The piece
  // count tells a later cancel that there is something to delete.
  s.bContinue = true;
  ++s.nPieceCount;
  // Only the first piece is taken over here, after the previous item's lists are cleared.
  // recordAreaPiece has already appended a further piece, and doing it again would record it
  // twice.
  if (!further) {
    clearPieces(s);
    appendPoints(s, p.X, p.Y, p.n);
    appendElms(s, p.lines, p.lineCount);
  }
  // Starts at the first corner again, whereas enterAreaPiece sets 1 to keep a corner already
  // given.
  nValue = 0;
  Cmd_SetMessage(QStringLiteral("矩形の1点目を指定して下さい。"));
  if (s.roomType) s.roomType->SetEnable();
}

// ---- the wall pick of the elevation take-off -------------------------------------------

constexpr const char* kWallRoutine = "Gather_AreaEventAction2";

// A click on a wall adds its strip as a piece of the item.
bool wallClicked(VertViewIf* Form, GatherState& s, cad::CadControl& view, short& nEvtID, double dX, double dY) {
  short nWall = 0;
  double wx[5] = {}, wy[5] = {};
  // False keeps the pick going, so a click that hits no wall is ignored. True means that the item
  // has ended.
  if (!Form || !Form->GetWallArea(dX, dY, nWall, wx, wy)) return false;
  // A wall can be in the item only once; a second click on it beeps and changes nothing.
  if (std::find(s.wallsPicked.begin(), s.wallsPicked.end(), nWall) != s.wallsPicked.end()) {
    Beep();
    return false;
  }
  const short category = Gather_GetPartCategory(s.data.cPartsCode);
  // Must come before `first` is worked out, which expects the list to hold exactly one entry for
  // the first wall.
  s.wallsPicked.push_back(nWall);
  s.data.bRect = 1;
  // Only the horizontal extent comes from the wall's five points; the vertical one comes from the
  // strip settings. With dWallHeigh 900 and dWallWidth 300 the strip runs from 900 to 1200.
  std::vector<double> cx = {*std::min_element(wx, wx + 5), *std::max_element(wx, wx + 5)};
  std::vector<double> cy = {s.dWallHeigh, s.dWallHeigh + s.dWallWidth};
  const bool first = s.wallsPicked.size() == 1;
  view.PushAttr();
  Com_InitLayerState(view);
  if (!Com_SetLayer(view, QStringLiteral("Area"))) return !failSetup(s, view, nEvtID, kWallRoutine, "Com_SetLayer");
  if (first) {
    const short kind = gatherViewMode() == 1 ? kGroupLength : kGroupArea;
    if (!Tor_GetNewGroupName(&view, kind, s.cRoomGroup, 0, s.cItemGroup))
      return !failSetup(s, view, nEvtID, kWallRoutine, "Tor_GetNewGroupName");
    view.SetCurrentGroup(s.cItemGroup);
  }
  std::vector<int32_t> lines, hatch;
  std::vector<short> counts;
  const bool drawn = Area_DrawRectHatch(view, cx, cy, 1, category, lines, counts, hatch);
  // The group is closed again and the lists are emptied of an earlier item before this wall's
  // elements go in.
  if (first) {
    view.SetCurrentGroup(QString());
    s.wallHatches.clear();
    s.wallLines.clear();
  } else if (drawn) {
    for (int i = 0; i < 4; ++i) lines[i] = view.SetGroup(lines[i], s.cItemGroup);
    if (hatch[0] > 0) hatch[0] = view.SetGroup(hatch[0], s.cItemGroup);
  }
  if (drawn) {
    // One hatch and four lines per wall, in the order picked. wallBack relies on this to find the
    // last wall at the ends of the lists.
    s.wallHatches.push_back(hatch[0]);
    for (int i = 0; i < 4; ++i) s.wallLines.push_back(lines[i]);
  }
  view.PopAttr();
  view.SetCurrentGroup(QString());
  QString af, lf;
  // The item ends, but unlike failItem this leaves nEvtID alone, so the failure is not passed on
  // as 999.
  if (!drawn || !Area_FormulaRect(Form, cx, cy, s.data.dArea, s.data.dLeng, af, lf)) {
    trace(kWallRoutine, drawn ? "Area_FormulaRect" : "Area_DrawRectHatch");
    Com_DeleteGroup(view, s.cItemGroup);
    endContinuation(s);
    return true;
  }
  s.data.cAreaFormula = first ? af : s.cAccFormula + QStringLiteral("+") + af;
  s.data.cLengFormula = lf;
  Area_InitInput();
  s.bContinue = true;
  ++s.nPieceCount;
  s.cAccFormula = s.data.cAreaFormula;
  if (first) {
    s.accX.clear();
    s.accY.clear();
    s.accElms.clear();
  }
  // Each wall adds exactly five points and four elements, the same amounts that wallBack takes off
  // again.
  appendPoints(s, std::vector<double>(wx, wx + 5), std::vector<double>(wy, wy + 5), 5);
  appendElms(s, lines, 4);
  Cmd_SetMessage(QStringLiteral("拾いの計測を行います。     Enter:確定　F8:一つ前に戻る  ESC:キャンセル"));
  // Stays disabled while walls are picked; wallBack enables it again when the last one is taken
  // back.
  if (s.roomType) s.roomType->SetDisable();
  return false;
}

// Enter: the result dialog and the item's record.
bool wallsConfirmed(VertViewIf* Form, GatherState& s, cad::CadControl& view, short& nEvtID) {
  // Enter without a picked wall only beeps, and the pick goes on.
  if (s.wallsPicked.empty()) {
    Beep();
    return false;
  }
  const short answer = Gather_ShowResult(Form, false);
  if (answer == frmCmdGather_3::kCancel || !Gather_CheckRecordRoom(s.data)) {
    Com_DeleteGroup(view, s.cItemGroup);
    endContinuation(s);
    return true;
  }
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm))
    return failItem(s, view, nEvtID, kWallRoutine, "Com_GetGroupElm");
  bool numbered = false;
  // A single wall is numbered from wallLines, several from accElms, where the same elements were
  // appended. Three walls give 12 elements.
  if (s.wallsPicked.size() == 1) {
    s.data.nElmNum = 4;
    numbered = IO_SetLineElmData(view, s.wallLines, 4);
  } else {
    numbered = numberPieces(view, s);
  }
  if (!numbered) return failItem(s, view, nEvtID, kWallRoutine, "IO_SetLineElmData");
  // Puts the points of the picked walls into the record, 15 for three walls, so it has to come
  // before IO_SetGatherData.
  setPieces(s.data, s);
  if (!IO_SetGatherData(view, nGroupElm, s.data)) return failItem(s, view, nEvtID, kWallRoutine, "IO_SetGatherData");
  if (Gather_Hooks().Tor_AddGatherPrev && !Gather_Hooks().Tor_AddGatherPrev(Form, s.cItemGroup, s.cRoomGroup))
    return failItem(s, view, nEvtID, kWallRoutine, "Tor_AddGatherPrev");
  endContinuation(s);
  return true;
}

// F8: the last wall's strip goes.
void wallBack(GatherState& s, cad::CadControl& view) {
  if (s.wallsPicked.empty()) {
    Beep();
    return;
  }
  // Because wallsPicked is not empty, there are at least four lines and one hatch; without that
  // check end() - 4 would reach before the start of the list.
  std::vector<int32_t> gone(s.wallLines.end() - 4, s.wallLines.end());
  gone.push_back(s.wallHatches.back());
  view.Delete(static_cast<int>(gone.size()), gone);
  s.wallLines.resize(s.wallLines.size() - 4);
  s.wallHatches.pop_back();
  s.wallsPicked.pop_back();
  // With no wall left the item itself goes, and the points, elements and formula are cleared so
  // that the next click starts a new one.
  if (s.wallsPicked.empty()) {
    endContinuation(s);
    Com_DeleteGroup(view, s.cItemGroup);
    if (s.roomType) s.roomType->SetEnable();
    s.accX.clear();
    s.accY.clear();
    s.accElms.clear();
    s.cAccFormula.clear();
  } else {
    // Cutting at the last plus turns F1+F2+F3 into F1+F2. This needs a wall's own formula to
    // contain no plus sign.
    const int plus = s.data.cAreaFormula.lastIndexOf(QLatin1Char('+'));
    if (plus >= 0) s.data.cAreaFormula.truncate(plus);
    s.cAccFormula = s.data.cAreaFormula;
    dropLastPiece(s, 5, 4);
    --s.nPieceCount;
  }
}

}  // namespace

void Gather_WarnFormulaLength(const QString& cFormula) {
  // This only informs: the formula is not shortened and the caller carries on. The focus goes back
  // to the view after the box.
  if (cFormula.size() <= kWarnChars) return;
  MsgBox(QStringLiteral("文字数が計算式の上限に近づいています。\n\n   現在の文字数 %1\n   上限の文字数 1024")
             .arg(cFormula.size()),
         vbOKOnly, QStringLiteral("文字数上限に近づいています"));
  Com_SetFocusView();
}

bool Gather_AreaEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                            short& nValue, short nButton, double dX, double dY) {
  GatherState& s = Gather_State();
  // The method events come before the wall pick test, so the user can still switch from the wall
  // pick to the range.
  if (areaMethodEvent(s, nEvtID, cValue, nButton)) return false;
  if (s.bWallPick) return Gather_AreaEventAction2(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
  if (!s.view) return false;
  cad::CadControl& view = *s.view;

  AreaPiece p;
  const bool finished = enterAreaPiece(s, view, nEvtID, cValue, dValue, nValue, nButton, dX, dY, p);
  // nEvtID is passed by reference, so the entry may have set 999 itself. The piece being entered
  // is not drawn yet; only earlier pieces of a continued item need deleting.
  if (nEvtID == 999) {
    if (s.bContinue && s.nPieceCount > 0) Gather_DeleteItemGroup();
    s.nPieceCount = 0;
    s.bContinue = false;
    return true;
  }
  if (!finished) return false;

  // Read once before the steps, since they change bContinue: a failure or refusal clears it and
  // nextAreaPiece sets it.
  const bool further = s.bContinue;
  short answer = 0;
  // A step that returns false has already done its own clean-up, so the item simply ends here.
  // Drawing comes first because the dialog is shown with the piece in view, and the record needs
  // the dialog's answer.
  if (!drawAreaPiece(s, view, further, p, nEvtID)) return true;
  if (!askAreaPiece(Form, s, view, further, p, nEvtID, answer)) return true;
  if (!recordAreaPiece(Form, s, view, further, p, nEvtID)) return true;
  // Any answer but kContinue finishes the item; for kEnd nEvtID is already 999, which ends the
  // take-off too.
  if (answer != frmCmdGather_3::kContinue) {
    endContinuation(s);
    return true;
  }
  nextAreaPiece(s, further, p, nValue);
  return false;
}

bool Gather_AreaEventAction2(VertViewIf* Form, short& nEvtID, const QString& cValue, double /*dValue*/,
                             short& /*nValue*/, short nButton, double dX, double dY) {
  GatherState& s = Gather_State();
  cad::CadControl* cb = ctx().CB;
  if (!cb) return false;
  cad::CadControl& view = *cb;
  // A click with button 1 picks a wall, Enter confirms, event 6 takes the last wall back and 999
  // cancels. Other events fall through and leave the pick open.
  if (nEvtID == 1 && nButton == 1) return wallClicked(Form, s, view, nEvtID, dX, dY);
  if (nEvtID == 3 && cValue == QStringLiteral("\r")) return wallsConfirmed(Form, s, view, nEvtID);
  if (nEvtID == 6) {
    wallBack(s, view);
    return false;
  }
  if (nEvtID == 999) {
    // The group is deleted only if a wall was picked. A failed deletion is just traced, and the
    // cancel still goes through.
    if (!s.wallsPicked.empty() && !Com_DeleteGroup(view, s.cItemGroup))
      Com_TraceError(QStringLiteral("Gather_AreaEventAction2 Com_DeleteGroup FuncFail"));
    endContinuation(s);
    return true;
  }
  return false;
}

namespace {

constexpr const char* kRefAreaRoutine = "Gather_RefAreaEventAction";

// The elevation take-off: the strip over the whole developed room.
bool refAreaElevation(VertViewIf* Form, GatherState& s, cad::CadControl& view, short category, short& nEvtID) {
  constexpr const char* R = kRefAreaRoutine;
  const cad::ElementList members = view.GroupElements(s.cRoomGroup);
  bool any = false;
  double minX = 0, maxX = 0;
  for (int i = 0; i < members.Count(); ++i) {
    const cad::Element e = members.Item(i);
    double x1, y1, x2, y2;
    if (!e || e.Type() != 2 || !e.GetLineData(x1, y1, x2, y2)) continue;
    // The first line seeds both limits, so the starting 0 never widens the range. Lines from 500
    // to 3500 and from 3500 to 6000 give a strip from 500 to 6000.
    if (!any) {
      minX = maxX = x1;
      any = true;
    }
    minX = std::min({minX, x1, x2});
    maxX = std::max({maxX, x1, x2});
  }
  std::vector<double> cx = {minX, maxX}, cy = {s.dWallHeigh, s.dWallHeigh + s.dWallWidth};
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Area"));
  Tor_GetNewGroupName(&view, kGroupLength, s.cRoomGroup, 0, s.cItemGroup);
  view.SetCurrentGroup(s.cItemGroup);
  std::vector<int32_t> lines, hatch;
  std::vector<short> counts;
  const bool drawn = Area_DrawRectHatch(view, cx, cy, 1, category, lines, counts, hatch);
  view.SetCurrentGroup(QString());
  view.PopAttr();
  std::vector<double> X, Y;
  if (drawn && Com_ConvRectPoint(cx, cy, X, Y)) setPoints(s.data, X, Y, 5);
  s.data.bRect = 1;
  QString af, lf;
  if (!drawn || !Area_FormulaRect(Form, cx, cy, s.data.dArea, s.data.dLeng, af, lf))
    return failItem(s, view, nEvtID, R, drawn ? "Area_FormulaRect" : "Area_DrawRectHatch");
  s.data.cAreaFormula = af;
  s.data.cLengFormula = lf;
  const short answer = Gather_ShowResult(Form, false);
  if (answer == frmCmdGather_3::kCancel || !Gather_CheckRecordRoom(s.data)) {
    Com_DeleteGroup(view, s.cItemGroup);
    return true;
  }
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm)) return failItem(s, view, nEvtID, R, "Com_GetGroupElm");
  IO_SetLineElmData(view, lines, std::max(0, static_cast<int>(lines.size()) - 1));
  if (!IO_SetGatherData(view, nGroupElm, s.data)) return failItem(s, view, nEvtID, R, "IO_SetGatherData");
  if (Gather_Hooks().Tor_AddGatherPrev && !Gather_Hooks().Tor_AddGatherPrev(Form, s.cItemGroup, s.cRoomGroup))
    return failItem(s, view, nEvtID, R, "Tor_AddGatherPrev");
  // Set only after the record and the preview succeeded, so the last item is kept when the user
  // ends the take-off.
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  return true;
}

// The plan: a copy of the room's outline, hatched, with the room's formula.
bool refAreaPlan(VertViewIf* Form, GatherState& s, short category, short& nEvtID) {
  constexpr const char* R = kRefAreaRoutine;
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  cad::CadControl& view = *plan;
  int32_t nRoomElm = 0;
  RoomData room;
  if (!Com_GetGroupElm(view, s.cRoomGroup, nRoomElm) || !IO_GetRoomData(view, nRoomElm, room)) {
    trace(R, "IO_GetRoomData");
    return false;
  }
  // The outline in order.
  std::vector<int32_t> outline;
  const cad::ElementList members = view.GroupElements(s.cRoomGroup);
  // The group's members need not come in outline order. Each number k from 1 to nElmNum is looked
  // up in user area 0 of the lines and type 4 elements; the first match is taken, and a number not
  // found is skipped.
  for (int k = 1; k <= room.nElmNum; ++k) {
    for (int i = 0; i < members.Count(); ++i) {
      const cad::Element e = members.Item(i);
      if (e && (e.Type() == 2 || e.Type() == 4) && e.GetUserAreaInt(0) == k) {
        outline.push_back(e.ElmNo());
        break;
      }
    }
  }
  view.PushAttr();
  Com_InitLayerState(view);
  if (!Com_SetLayer(view, QStringLiteral("Area")) || !Com_SetElmAttr(view, category)) {
    view.PopAttr();
    trace(R, "Com_SetElmAttr");
    return false;
  }
  Tor_GetNewGroupName(&view, kGroupArea, s.cRoomGroup, 0, s.cItemGroup);
  view.SetCurrentGroup(s.cItemGroup);
  std::vector<int32_t> copies;
  if (!outline.empty() && view.EditOffset(static_cast<int>(outline.size()), outline, 0)) {
    std::vector<int32_t> oldNos, newNos;
    // The first call supplies the count, the second fetches that many numbers. The min below keeps
    // the copy inside the list if fewer come back.
    const int n = view.GetUpdatedElmNo(0, oldNos, newNos);
    view.GetUpdatedElmNo(n, oldNos, newNos);
    copies.assign(newNos.begin(), newNos.begin() + std::min<int>(n, static_cast<int>(newNos.size())));
  }
  if (copies.empty()) {
    view.SetCurrentGroup(QString());
    Com_DeleteGroup(view, s.cItemGroup);
    view.PopAttr();
    trace(R, "EditOffset");
    return false;
  }
  // The copies are put into the item group only after the result is accepted. Until then each way
  // out must delete them separately from the group.
  if (!Com_SetHatchAttr(view, category)) {
    view.SetCurrentGroup(QString());
    view.PopAttr();
    Com_DeleteGroup(view, s.cItemGroup);
    view.Delete(static_cast<int>(copies.size()), copies);
    trace(R, "Com_SetHatchAttr");
    return false;
  }
  // The hatch is bounded by the room's own outline elements, not by the copies. A hatch that could
  // not be made does not stop the item.
  const int32_t hatch = view.AddHatchElm(0, 0, static_cast<int>(outline.size()), outline);
  if (hatch > 0) Area_ApplyHatchSetting(view, hatch);
  view.SetCurrentGroup(QString());

  // Nothing is computed from the geometry here; the formula is taken over from the room's record.
  s.data.cAreaFormula = room.cFormulaArea;
  const short answer = Gather_ShowResult(Form, false);
  if (answer == frmCmdGather_3::kCancel || !Gather_CheckRecordRoom(s.data)) {
    Com_DeleteGroup(view, s.cItemGroup);
    view.Delete(static_cast<int>(copies.size()), copies);
    view.ReDraw();
    view.PopAttr();
    return true;
  }
  const int areaLayer = Com_GetLayerNo(view, QStringLiteral("Area"));
  // Each copy takes the current line attributes and the "Area" layer, then joins the item.
  // SetGroup's result is written back because IO_SetLineElmData below uses these numbers.
  for (int32_t& c : copies) {
    view.ChangeElmAttr(c, view.LineColor(), view.LineType(), view.LineWidth(), areaLayer);
    c = view.SetGroup(c, s.cItemGroup);
  }
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm)) {
    // failItem does not pop the attributes as failSetup does, so it is done here first.
    view.PopAttr();
    return failItem(s, view, nEvtID, R, "Com_GetGroupElm");
  }
  IO_SetLineElmData(view, copies, static_cast<int>(copies.size()));
  if (!IO_SetGatherData(view, nGroupElm, s.data)) {
    view.PopAttr();
    return failItem(s, view, nEvtID, R, "IO_SetGatherData");
  }
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  view.PopAttr();
  return true;
}

}  // namespace

bool Gather_RefAreaEventAction(VertViewIf* Form, short& nEvtID, const QString& /*cValue*/, double /*dValue*/,
                               short& /*nValue*/, short /*nButton*/, double /*dX*/, double /*dY*/) {
  GatherState& s = Gather_State();
  const short category = Gather_GetPartCategory(s.data.cPartsCode);
  // The whole item is made within this one call, without clicks or points. Elevation works on CB
  // and the plan on CBView; if the one needed is null, the result is false and nothing is drawn.
  if (s.nElvMode == 1) {
    cad::CadControl* cb = ctx().CB;
    if (!cb) return false;
    return refAreaElevation(Form, s, *cb, category, nEvtID);
  }
  return refAreaPlan(Form, s, category, nEvtID);
}

}  // namespace qdmx
