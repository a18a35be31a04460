#include "core/cmd_manager.h"

#include <QHash>

#include <algorithm>

#include "platform/trace.h"
#include "core/cmd_view_calls.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

// The command table; the last row takes every code without a row of its own
// (7, 25 to 28, 36, 42, 43, 49, 66, 0 and the rest).
constexpr CmdTableRow kTable[] = {
    {1, "clsCmdNew", false, false},
    {2, "clsCmdOpen", false, false},
    {3, "clsCmdSave", false, false},
    {4, "clsCmdModeChange", true, false},
    {5, "clsCmdExport", false, false},
    {6, "clscmdPrintOut", false, false},
    {8, "clsCmdFileDelete", false, true},
    {9, "clsCmdScale", false, false},
    {10, "clsCmdImageRotate", false, false},
    {11, "clsCmdFileData", false, false},
    {12, "clsCmdRoomDataSetIn", false, false},
    {13, "clsCmdRoomDataSetOut", false, false},
    {14, "clsCmdRoomDataSetCoarse", false, false},
    {15, "clsCmdRoomDataEdit", true, true},
    {16, "clsCmdPlusMinus", false, true},
    {17, "clsCmdRoomDelete", false, true},
    {18, "clsCmdRoomList", false, false},
    {19, "clsCmdAddDepth", false, true},
    {20, "clsCmdDeleteDepth", false, true},
    {21, "clsCmdGatherMsr", false, true},
    {22, "clsCmdGatherView", true, true},
    {23, "clsCmdBeam", false, false},
    {24, "clsCmdEditHatch", false, false},
    {29, "clsCmdFitsAddPlane", false, true},
    {30, "clsCmdFitsAddElevation", false, true},
    {31, "clsCmdFitsAddDouble", false, true},
    {32, "clsCmdFitsCopy", false, true},
    {33, "clsCmdFitsMove", false, true},
    {34, "clsCmdFitsEdit", false, true},
    {35, "clsCmdFitsDelete", false, true},
    // 37 and 38 restart only because their Execute sets bContinue.
    {37, "clsCmdStringAdd", false, false},
    {38, "clsCmdStringEdit", false, false},
    {39, "clsCmdStringDel", false, true},
    {40, "clsCmdUndo", false, false},
    {41, "clsCmdRedo", false, false},
    {44, "clsCmdEnvironment", false, false},
    {45, "clsCmdEnvironment", false, false},
    {46, "clsCmdZoomIn", true, false},
    {47, "clsCmdImportRCFile", false, false},
    {48, "clsCmdImportCADFile", false, false},
    {50, "clsCmdZoomFit", false, true},
    {51, "clsCmdZoomOut", true, false},
    {52, "clsCmdFitsAddElevation2", false, true},
    {53, "clsCmdImportFileDel", false, true},
    {54, "clsCmdFileReload", false, false},
    {55, "clsCmdFileCopy", false, false},
    {56, "clsCmdBeam", false, false},
    {57, "clsCmdChkOverlap", false, false},
    {58, "clsCmdApertureAdd", false, true},
    {59, "clsCmdBaseRRotate", false, false},
    {60, "clsCmdBaseLRotate", false, false},
    {61, "clsCmdRoomNoBatchEdit", false, false},
    {62, "clsCmdCopyRoom", false, false},
    {63, "clsCmdCopyRoomPaste", false, false},
    {64, "clsCmdMoveRoomGrab", false, false},
    {65, "clsCmdMoveRoom", false, false},
    {67, "clsCmdFileClipboardPaste", false, false},
    {-1, "clsCmdCompAreaTest", false, false},
};
constexpr int kTableRows = sizeof(kTable) / sizeof(kTable[0]);

QHash<QString, CmdFactory>& registry() {
  static QHash<QString, CmdFactory> r;
  return r;
}

CommandState& state() { return ctx().cmd; }

void showPrompt(const QString& text) {
  if (MainWindowIf* w = ctx().frmMain) w->setPrompt(text);
}

// Index of this very command on the stack, -1 when it is no longer there.
int slotOf(const std::shared_ptr<clsCmd>& cmd) {
  const auto& stack = state().stack;
  for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i)
    if (stack[i].cmd == cmd) return i;
  return -1;
}

void enableViews() {
  if (VertViewIf* v = ctx().VertView) v->CBEnable();
}

}  // namespace

const CmdTableRow& Cmd_GetTableRow(short code) {
  for (int i = 0; i < kTableRows - 1; ++i)
    if (kTable[i].code == code) return kTable[i];
  return kTable[kTableRows - 1];
}

const CmdTableRow* Cmd_TableRows(int* count) {
  if (count) *count = kTableRows;
  return kTable;
}

CmdFactory Cmd_RegisterClass(const QString& className, CmdFactory factory) {
  auto& r = registry();
  CmdFactory prev = r.value(className);
  if (factory)
    r.insert(className, std::move(factory));
  else
    r.remove(className);
  return prev;
}

bool Cmd_IsRegistered(const QString& className) { return registry().contains(className); }

std::shared_ptr<clsCmd> Cmd_CreateCommand(short code) {
  const CmdTableRow& row = Cmd_GetTableRow(code);
  const QString name = QString::fromLatin1(row.className);
  auto it = registry().constFind(name);
  if (it == registry().constEnd() || !*it) {
    Com_TraceError(QStringLiteral("Cmd_CreateCommand %1 NotFound").arg(name));
    return nullptr;
  }
  // Copy the factory: a class may register others while it is being created.
  CmdFactory factory = *it;
  std::shared_ptr<clsCmd> cmd = factory();
  if (!cmd) {
    Com_TraceError(QStringLiteral("Cmd_CreateCommand %1 IsNothing").arg(name));
    return nullptr;
  }
  cmd->bInterrupt = row.bInterrupt;
  cmd->bContinue = row.bContinue;
  if (code == 44) cmd->GetMode(false);
  if (code == 45) cmd->GetMode(true);
  if (code == 56) cmd->SetMode();
  return cmd;
}

void Cmd_Init() { state().stack.clear(); }

void Cmd_Execute(short code) {
  if (state().count() >= CommandState::kMaxCommands) return;
  // A code whose class has not been registered does nothing at all.
  const QString className = QString::fromLatin1(Cmd_GetTableRow(code).className);
  if (!Cmd_IsRegistered(className)) {
    Com_TraceError(QStringLiteral("Cmd_Execute %1 NotFound").arg(className));
    return;
  }
  cmdResetGrip();

  // Held here for the whole call: a dialog inside Execute may empty the stack.
  std::shared_ptr<clsCmd> cmd = Cmd_CreateCommand(code);
  if (!cmd) return;
  if (!cmd->bInterrupt) Cmd_CancelAll();
  cmdBeginUndoStep();

  if (!cmd->Execute(ctx().VertView)) {
    if (state().count() < CommandState::kMaxCommands) {
      state().stack.push_back(CmdSlot{cmd, code, QString()});
      return;
    }
    // The stack filled up while Execute ran: the command cannot wait, end it.
    Com_TraceError(QStringLiteral("Cmd_Execute %1 ArgFail").arg(className));
    cmd->Eventaction(ctx().VertView, kEvtCancel, QString(), 0, 0, 0, 0, 0);
  }
  cmd.reset();
  cmdBeginUndoStep();  // the end of a command closes its step
  if (state().count() < 1) {
    showPrompt(kIdlePromptStart);
    enableViews();
  } else {
    showPrompt(state().stack.back().prompt);
  }
  cmdUpdateRotateMenus();
}

bool Cmd_EventAction(short nEvtID, const QString& cValue, double dValue, int nValue,
                     short nButton, double dX, double dY) {
  if (state().count() <= 0) return false;

  const bool angleEvent = nEvtID != kEvtButtonUp && nButton != 2 && nButton != 3;
  if (angleEvent && !state().bAngleHold) cmdSetAngleConstraint(false);

  // Keep the command and its code: its handler may change the stack.
  CmdSlot top = state().stack.back();
  std::shared_ptr<clsCmd> cmd = top.cmd;
  const bool ended =
      cmd->Eventaction(ctx().VertView, nEvtID, cValue, dValue, nValue, nButton, dX, dY);

  if (nEvtID == kEvtButtonDown && nButton == 1 && !state().bAngleHold) Cmd_SetBasePoint(dX, dY);
  if (angleEvent) {
    if (state().nAngleStep > 0 && state().bAngleAllowed)
      cmdSetAngleConstraint(true);
    else if (!state().bAngleHold)
      cmdSetAngleConstraint(false);
  }

  if (ended) {
    const int at = slotOf(cmd);
    if (at < 0) return true;  // already taken off (cancelled) while it ran
    const bool restart = cmd->bContinue && nEvtID != kEvtCancel;
    state().stack.erase(state().stack.begin() + at);
    // Released before the idle prompt: what the command does as it goes must
    // not overwrite the prompt line afterwards.
    top.cmd.reset();
    cmd.reset();
    cmdBeginUndoStep();
    if (restart) {
      Cmd_Execute(top.code);
    } else {
      showPrompt(kIdlePromptEnded);
      enableViews();
    }
    cmdUpdateRotateMenus();
    if (VertViewIf* v = ctx().VertView) v->SetFocus();
  }
  return true;
}

void Cmd_CancelAll() {
  // Take the stack off first, so that commands started or cancelled from
  // within a cancel handler meet a consistent stack.
  std::vector<CmdSlot> taken;
  taken.swap(state().stack);
  for (const CmdSlot& s : taken)
    if (s.cmd) s.cmd->Eventaction(ctx().VertView, kEvtCancel, QString(), 0, 0, 0, 0, 0);
}

bool Cmd_Cancel() { return Cmd_EventAction(kEvtCancel, QString(), 0, 0, 0, 0, 0); }

void Cmd_SetMessage(const QString& text) {
  showPrompt(text);
  if (state().count() > 0) state().stack.back().prompt = text;
}

bool Cmd_SetMouseEvent(short flag) {
  state().nMouseEvent = flag;
  return true;
}

short Cmd_GetCount() { return static_cast<short>(state().count()); }

bool Cmd_IsActive() { return state().count() != 0; }

std::shared_ptr<clsCmd> Cmd_GetTopCommand() {
  return state().stack.empty() ? nullptr : state().stack.back().cmd;
}

short Cmd_GetTopCode() { return state().stack.empty() ? 0 : state().stack.back().code; }

QString Cmd_GetSavedPrompt(int slot) {
  if (slot < 0 || slot >= state().count()) return QString();
  return state().stack[slot].prompt;
}

bool Cmd_OnButtonDown(short nButton, double dX, double dY) {
  if (!Cmd_IsActive()) {
    VertViewIf* v = ctx().VertView;
    const short viewMode = v ? v->GetViewMode() : 0;
    if (viewMode == 0 && nButton == 1) Cmd_PickString(dX, dY);
    return false;
  }
  if (state().nMouseEvent != 1) return false;
  return Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, nButton, dX, dY);
}

bool Cmd_OnButtonUp(short nButton, double dX, double dY) {
  if (state().nMouseEvent != 1) return false;
  return Cmd_EventAction(kEvtButtonUp, QString(), 0, 0, nButton, dX, dY);
}

void Cmd_AngleOn() { state().bAngleAllowed = true; }
void Cmd_AngleOff() { state().bAngleAllowed = false; }
void Cmd_AngleHoldOn() { state().bAngleHold = true; }
void Cmd_AngleHoldOff() { state().bAngleHold = false; }

void Cmd_SetBasePoint(double x, double y) {
  state().dBaseX = x;
  state().dBaseY = y;
}

}  // namespace qdmx
