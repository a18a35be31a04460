// The offset length (gather mode 4 with "オフセット"): the user picks a run of
// lines and arcs, gives each its offset and side, and Enter draws the offset
// run as the item's lines; the item is then completed as every length item.
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_formula.h"
#include "takeoff/area_offset.h"
#include "takeoff/dlg_length_ref_mode.h"
#include "takeoff/frm_cmd_gather_3.h"
#include "takeoff/frm_cmd_offset.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr const char* kRoutine = "Gather_OffsetRoomEventAction";
const QString kPromptDirection = QStringLiteral("オフセットを入力して、方向を選択してください。");
const QString kPromptPick = QStringLiteral("オフセットする線を選択してください。Enterで配置します");

void trace(const char* step) {
  Com_TraceError(QString::fromLatin1(kRoutine) + QLatin1Char(' ') + QString::fromLatin1(step) +
                 QStringLiteral(" FuncFail"));
}

// Clearing the pointer lets the next pick open a new window and makes a second call harmless.
void closeWindow(GatherState& s) {
  if (s.offsetWin) s.offsetWin->Unload();
  s.offsetWin = nullptr;
}

// The layer the dialog's sub-option picks from.
QString pickLayer(const GatherState& s) {
  // With the dialog present and neither button checked the layer is "Read"; without the dialog it
  // is "Room".
  if (s.refMode) {
    if (s.refMode->optRoomAreaLine->isChecked()) return QStringLiteral("Room");
    if (s.refMode->optGatherAreaLine->isChecked()) return QStringLiteral("Leng");
  }
  return s.refMode ? QStringLiteral("Read") : QStringLiteral("Room");
}

// The true returned here travels up through the event handler as the sign that the item is over;
// false there means that more events are expected.
bool itemDone(GatherState& s) {
  s.offsetPicks.clear();
  s.nOffsetPhase = 0;
  Gather_Init(nullptr);
  Gather_ClearLineMarks();
  return true;
}

// A failed step: the piece is lost and the take-off ends.
bool failed(GatherState& s, cad::CadControl& view, short& nEvtID, const char* step, bool deleteGroup) {
  trace(step);
  // The group goes only on request: the early steps fail before a new group exists, and a
  // continued item still holds pieces stored earlier.
  if (deleteGroup && !s.cItemGroup.isEmpty()) Com_DeleteGroup(view, s.cItemGroup);
  nEvtID = 999;
  s.bContinue = false;
  return itemDone(s);
}

// Rebuilds the whole selection from the list, so a rejected click leaves the marks matching the
// picks.
void markPicks(const GatherState& s, cad::CadControl& view) {
  view.ClearSelect();
  for (const GatherState::OffsetPick& p : s.offsetPicks) view.AddSelect(p.nElm);
}

void pick(VertViewIf* Form, GatherState& s, cad::CadControl& view, double dX, double dY) {
  // The window opens with the first pick and is reused until closeWindow clears it. Focus goes
  // back to the view after showing it.
  if (!s.offsetWin) {
    s.offsetWin = new frmCmdOffset(Form ? Form->widget() : nullptr);
    s.offsetWin->show();
    Com_SetFocusView();
  }
  // The push and pop bracket the search, so the layer set for picking does not stay current.
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, pickLayer(s));
  int32_t nElm = 0;
  std::vector<int32_t> list;
  int count = 0;
  if (Sel_SelPoint(view, dX, dY, 0, nElm, list, count, 1))
    Sel_SelEnter(view, nElm, list, count);  // the first one is taken; no choice
  view.PopAttr();
  // nElm stays 0 when nothing is hit; the default Element then fails the test below and nothing is
  // added.
  const cad::Element e = nElm > 0 ? view.DrawElement(nElm) : cad::Element();
  const bool taken =
      e && (e.Type() == 2 || e.Type() == 4) &&
      std::none_of(s.offsetPicks.begin(), s.offsetPicks.end(), [&](const auto& p) { return p.nElm == nElm; });
  // An element can be in the run once. A second click on it, or a click on another element type,
  // leaves the phase at 0 and the user picks again.
  if (taken) {
    GatherState::OffsetPick p;
    p.nElm = nElm;
    p.cGroup = e.GetGroup();
    s.offsetPicks.push_back(p);
    // Phase 1 means that the last pick still waits for its offset and side; the next click then
    // goes to direction() instead of pick().
    s.nOffsetPhase = 1;
    Cmd_SetMessage(kPromptDirection);
  }
  markPicks(s, view);
  view.ReDraw();
}

void direction(GatherState& s, double dX, double dY) {
  const QString text = s.offsetWin ? s.offsetWin->txtOffset->text().trimmed() : QString();
  // A value that is not a number leaves the phase at 1, so the user can correct the text and click
  // the side again.
  if (!vbIsNumeric(text)) {
    MsgBox(QStringLiteral("不正なオフセットの値です。"));
    return;
  }
  // back() is valid here because phase 1 is entered only while the list holds a pick.
  GatherState::OffsetPick& p = s.offsetPicks.back();
  p.dX = dX;
  p.dY = dY;
  p.dOffset = vbVal(text);
  s.nOffsetPhase = 0;
  Cmd_SetMessage(kPromptPick);
}

// Undoes half a pick at a time. With two finished picks, the first call zeroes the second one's
// side and offset and asks for them again, and the next call removes it, leaving one finished pick
// in phase 0.
void stepBack(GatherState& s, cad::CadControl& view) {
  if (!s.offsetPicks.empty()) {
    if (s.nOffsetPhase == 0) {
      GatherState::OffsetPick& p = s.offsetPicks.back();
      p.dX = p.dY = p.dOffset = 0;
      s.nOffsetPhase = 1;
      Cmd_SetMessage(kPromptDirection);
    } else {
      s.offsetPicks.pop_back();
      view.ClearSelect();
      if (!s.offsetPicks.empty()) view.AddSelect(s.offsetPicks.back().nElm);
      s.nOffsetPhase = 0;
      Cmd_SetMessage(QStringLiteral("オフセットする線を選択してください。Enterでします。"));
    }
    view.ReDraw();
  }
  Com_SetFocusView();
}

// Enter: the offset run becomes a piece of the item.
bool storePiece(VertViewIf* Form, GatherState& s, cad::CadControl& view, short& nEvtID) {
  if (s.offsetPicks.empty()) {
    MsgBox(QStringLiteral("オフセット対象の線が選択されていません。"));
    return false;
  }
  closeWindow(s);
  // A non-empty accumulated formula means that an earlier piece of this item is stored and its
  // group exists, so this piece must join that group.
  const bool further = !s.cAccFormula.isEmpty();
  const short category = Gather_GetPartCategory(s.data.cPartsCode);
  view.ResetRubber();
  view.PushAttr();
  // Each exit from here to the drawing pops the attributes itself, to keep the push above
  // balanced.
  if (!Com_SetLayer(view, QStringLiteral("Leng"))) {
    view.PopAttr();
    return failed(s, view, nEvtID, "Com_SetLayer", false);
  }
  if (!Com_SetElmAttr(view, category)) {
    view.PopAttr();
    return failed(s, view, nEvtID, "Com_SetElmAttr", false);
  }
  // Only a first piece gets a new group name, made current so that the lines drawn next fall into
  // it. Lines of a further piece are moved into the item's group after drawing.
  if (!further) {
    if (!Tor_GetNewGroupName(&view, kGroupLength, s.cRoomGroup, 0, s.cItemGroup)) {
      view.PopAttr();
      return failed(s, view, nEvtID, "Tor_GetNewGroupName", false);
    }
    view.SetCurrentGroup(s.cItemGroup);
  }
  std::vector<int32_t> elms;
  std::vector<double> dirX, dirY, offs;
  for (const GatherState::OffsetPick& p : s.offsetPicks) {
    elms.push_back(p.nElm);
    dirX.push_back(p.dX);
    dirY.push_back(p.dY);
    offs.push_back(p.dOffset);
  }
  std::vector<double> xs, xe;
  std::vector<int32_t> made;
  int nMade = 0;
  bool ok = Area_OffsetLine(view, s.cRoomGroup, elms, static_cast<int>(elms.size()), dirX, dirY, offs, xs, xe,
                            nMade, made);
  const char* step = "Area_OffsetLine";
  if (ok && further) {
    for (int32_t& e : made) {
      // SetGroup returns the element number to use from now on, so it replaces the old one in
      // made. The loop runs on after a failure, and the clean-up below then deletes the entries
      // that are still positive.
      e = view.SetGroup(e, s.cItemGroup);
      if (e <= 0) {
        ok = false;
        step = "SetGroup";
      }
    }
  }
  view.SetCurrentGroup(QString());
  view.PopAttr();
  if (!ok) {
    // The group of a first piece goes; a continued item keeps its stored pieces.
    if (further) {
      for (int32_t e : made)
        if (e > 0) view.Delete(1, e);
    }
    return failed(s, view, nEvtID, step, !further);
  }
  QString L;
  if (!Area_FormlaRefLine(view, made, static_cast<short>(made.size()), L))
    return failed(s, view, nEvtID, "Area_FormlaRefLine", true);
  // This copy lets a refused further piece put back the formula and length of the pieces before
  // it.
  const GatherData before = s.data;
  // The pieces are chained as text and the whole is evaluated and rounded once. With "1.2+0.8"
  // stored and a new run "3.5", the formula is "1.2+0.8+3.5" and the length 5.5, before the length
  // rules are applied.
  s.data.cLengFormula = further ? s.cAccFormula + QStringLiteral("+") + L : L;
  s.data.dLeng = Com_RoundByPrecision(Gather_Evaluate(s.data.cLengFormula), VMP_SYSTEM_DEC_LENG);
  Gather_ApplyLengthRules(s.data.cLengFormula, false);
  if (!Gather_CheckRecordRoom(s.data)) {
    // Refused before anything is stored: this piece goes, earlier ones stay.
    if (further) {
      view.Delete(static_cast<int>(made.size()), made);
      s.data = before;
    } else {
      Gather_DeleteItemGroup();
    }
    view.ReDraw();
    return itemDone(s);
  }
  // Taken over only after the room check, so a refused piece does not enter the next piece's
  // formula.
  s.cAccFormula = s.data.cLengFormula;

  const short answer = Gather_ShowResult(Form, true, true);
  // Cancel gives up the whole item, since earlier pieces share this group.
  if (answer == frmCmdGather_3::kCancel) {
    Gather_DeleteItemGroup();
    return itemDone(s);
  }
  // Ending still stores this piece: only the event number changes, and control runs on to the
  // record below.
  if (answer == frmCmdGather_3::kEnd) nEvtID = 999;
  int32_t nGroupElm = 0;
  if (!Com_GetGroupElm(view, s.cItemGroup, nGroupElm)) return failed(s, view, nEvtID, "Com_GetGroupElm", true);
  const QString row = Gather_GetLengthCategoryRow(s.data.cPartsCode);
  const bool strips = row == QLatin1String("E") || row == QLatin1String("G");
  // xs and xe were filled by Area_OffsetLine. The strips are appended before IO_SetGatherData
  // because that call writes s.data as it stands.
  if (strips) Gather_AppendStrips(s, xs, xe, static_cast<int>(xs.size()));
  if (!IO_SetGatherData(view, nGroupElm, s.data)) return failed(s, view, nEvtID, "IO_SetGatherData", true);
  if (s.nElvMode == 0 && gatherViewMode() == 1 && strips && Gather_Hooks().Tor_DrawElevGatherHatch)
    Gather_Hooks().Tor_DrawElevGatherHatch(s.cItemGroup, category);
  view.ReDraw();
  cmdEndChange();
  // The group and the accumulated formula are kept while the picks are cleared, so the next Enter
  // takes the path of a further piece.
  if (answer == frmCmdGather_3::kContinue) {
    s.offsetPicks.clear();
    s.nOffsetPhase = 0;
    view.ClearSelect();
    Cmd_SetMessage(kPromptPick);
    return false;
  }
  return itemDone(s);
}

}  // namespace

// Turns events into steps: a left click picks or gives the side depending on the phase, Enter
// stores the run, event 6 steps back and 999 ends. nEvtID is a reference, and a failure or the End
// answer sets it to 999 for the caller.
bool Gather_OffsetRoomEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double /*dValue*/,
                                  short& /*nValue*/, short nButton, double dX, double dY) {
  GatherState& s = Gather_State();
  if (!s.view) return false;
  cad::CadControl& view = *s.view;
  if (nEvtID == 1 && nButton == 1) {
    if (s.nOffsetPhase == 0) pick(Form, s, view, dX, dY);
    else direction(s, dX, dY);
    return false;
  }
  if (nEvtID == 3 && cValue == QStringLiteral("\r")) {
    // Enter is ignored while a pick lacks its offset, so storePiece sees only finished picks.
    if (s.nOffsetPhase != 0) return false;
    return storePiece(Form, s, view, nEvtID);
  }
  if (nEvtID == 6) {
    stepBack(s, view);
    return false;
  }
  if (nEvtID == 999) {
    view.ResetRubber();
    // An accumulated formula at this point belongs to an item broken off between pieces, and its
    // group is removed. Without one, only the window and the selection need clearing.
    if (!s.cAccFormula.isEmpty()) Gather_DeleteItemGroup();
    closeWindow(s);
    view.ClearSelect();
    return itemDone(s);
  }
  return false;
}

void Gather_InstallOffset() {
  GatherHooks& h = Gather_Hooks();
  h.Gather_OffsetRoomEventAction = &Gather_OffsetRoomEventAction;
  // The state is fetched when the hook is called, so the hook holds no pointer of its own.
  h.CloseOffsetWindow = [] { closeWindow(Gather_State()); };
}

}  // namespace qdmx
