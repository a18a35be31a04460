/*
 * Creates commands from their codes, keeps the waiting ones on a stack and routes view events to
 * the one on top. Cmd_Execute looks up the table row, builds the object through the registered
 * factory and runs it; a command that returns False is pushed and then lives on events from
 * Cmd_EventAction until it reports its end or is cancelled. The stack, the angle switches and the
 * base point sit in the shared command state. Handlers may start or cancel commands themselves, so
 * the code holds its own shared pointer and looks at the stack again after each call.
 */
#include "core/cmd_manager.h"

#include <QHash>

#include <algorithm>

#include "platform/trace.h"
#include "core/cmd_view_calls.h"
#include "core/program_context.h"
#include "core/shell_links.h"
#include "core/tor_services.h"

namespace qdmx {

namespace {

QHash<QString, CmdFactory>& registry() {
  // Built on first use, so classes can register from static initialisers whatever the order in
  // which source files are initialised.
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

CmdFactory Cmd_RegisterClass(const QString& className, CmdFactory factory) {
  auto& r = registry();
  // Copied before the entry changes. Handing the result back to this function restores the former
  // state, even "none", since an empty factory removes the entry.
  CmdFactory prev = r.value(className);
  if (factory)
    r.insert(className, std::move(factory));
  else
    r.remove(className);
  return prev;
}

bool Cmd_IsRegistered(const QString& className) { return registry().contains(className); }

QStringList Cmd_RegisteredClasses() {
  QStringList names = registry().keys();
  // QHash returns its keys in no fixed order.
  names.sort();
  return names;
}

std::shared_ptr<clsCmd> Cmd_CreateCommand(short code) {
  const CmdTableRow* row = Cmd_GetTableRow(code);
  if (!row) {
    Com_TraceError(QStringLiteral("Cmd_CreateCommand %1 NoRow").arg(code));
    return nullptr;
  }
  const QString name = QString::fromLatin1(row->className);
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
  // Set after construction, so the table overrides what the constructor chose, and before Execute,
  // which may still change them.
  cmd->bInterrupt = row->bInterrupt;
  cmd->bContinue = row->bContinue;
  switch (row->mode) {
    case CmdMode::Property: cmd->GetMode(false); break;
    case CmdMode::Master: cmd->GetMode(true); break;
    case CmdMode::Development: cmd->SetMode(); break;
    case CmdMode::None: break;
  }
  return cmd;
}

// Drops the waiting commands without sending them a cancel event, unlike Cmd_CancelAll.
void Cmd_Init() { state().stack.clear(); }

void Cmd_Execute(short code) {
  if (state().count() >= CommandState::kMaxCommands) return;
  // A code without a row, or whose class has not been registered, does nothing at all.
  const CmdTableRow* row = Cmd_GetTableRow(code);
  // This check and the next come before any side effect, so an unknown code leaves the running
  // commands and the grip untouched.
  if (!row) {
    Com_TraceError(QStringLiteral("Cmd_Execute %1 NoRow").arg(code));
    return;
  }
  const QString className = QString::fromLatin1(row->className);
  if (!Cmd_IsRegistered(className)) {
    Com_TraceError(QStringLiteral("Cmd_Execute %1 NotFound").arg(className));
    return;
  }
  cmdResetGrip();

  // Held here for the whole call: a dialog inside Execute may empty the stack.
  std::shared_ptr<clsCmd> cmd = Cmd_CreateCommand(code);
  if (!cmd) return;
  // Comes after creation, so that a factory that fails does not cost the user the running
  // commands.
  if (!cmd->bInterrupt) Cmd_CancelAll();
  cmdBeginUndoStep();

  // The command is not on the stack while Execute runs; events raised in that time go to the
  // command below it, if there is one.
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
    // A command that ran on top of a waiting one gives the prompt line back to it.
    showPrompt(state().stack.back().prompt);
  }
  cmdUpdateRotateMenus();
}

namespace {

void startRow(const CmdTableRow& row, bool cancelFirst, bool altInstead) {
  if (cancelFirst) Cmd_CancelAll();
  // An altCode of 0 means the row has no alternative, and its own code starts.
  Cmd_Execute(altInstead && row.altCode ? row.altCode : row.code);
}

bool developmentViewShown() { return ctx().VertView && ctx().VertView->GetViewMode() == 1; }

}  // namespace

bool Cmd_StartFromMenu(const QString& objectName) {
  const CmdTableRow* row = Cmd_RowOfMenuItem(objectName);
  if (!row) return false;
  if (row->start & kStartTakeoffMode) {
    // The position in the row's item list is the mode: mnuGatherSet gives 0, mnuGatherElv gives 1.
    // It is set before the command starts.
    const short elevation = Cmd_MenuItemsOf(*row).indexOf(objectName) == 1 ? 1 : 0;
    if (shellLinks().Gather_SetElvMode) shellLinks().Gather_SetElvMode(elevation);
  }
  // Decided before startRow cancels anything, so a cancel handler cannot change the choice. Code
  // 29 becomes 52 off the plan, code 23 becomes 56 in the development view.
  const bool alt = ((row->start & kStartAltOffPlan) && Tor_GetViewMode() >= 1) ||
                   ((row->start & kStartAltInDevView) && developmentViewShown());
  startRow(*row, row->start & kStartMenuCancels, alt);
  return true;
}

bool Cmd_StartFromButton(int index) {
  const CmdTableRow* row = Cmd_RowOfButton(index);
  if (!row) return false;
  if ((row->start & kStartTakeoffMode) && shellLinks().Gather_SetElvMode)
    shellLinks().Gather_SetElvMode(0);
  const bool alt = ((row->start & kStartAltOffPlan) && Tor_GetViewMode() >= 1) ||
                   ((row->start & kStartAltInDevView) && developmentViewShown());
  startRow(*row, row->start & kStartButtonCancels, alt);
  return true;
}

bool Cmd_EventAction(short nEvtID, const QString& cValue, double dValue, int nValue,
                     short nButton, double dX, double dY) {
  if (state().count() <= 0) return false;

  // Button releases and events of buttons 2 and 3 leave the constraint as it is. For the others it
  // is off while the handler runs, unless held, and is set again afterwards from the Shift step.
  const bool angleEvent = nEvtID != kEvtButtonUp && nButton != 2 && nButton != 3;
  if (angleEvent && !state().bAngleHold) cmdSetAngleConstraint(false);

  // Keep the command and its code: its handler may change the stack.
  CmdSlot top = state().stack.back();
  std::shared_ptr<clsCmd> cmd = top.cmd;
  const bool ended =
      cmd->Eventaction(ctx().VertView, nEvtID, cValue, dValue, nValue, nButton, dX, dY);

  // Done after the handler, which still sees the previous base point, and before the constraint is
  // switched on again.
  if (nEvtID == kEvtButtonDown && nButton == 1 && !state().bAngleHold) Cmd_SetBasePoint(dX, dY);
  if (angleEvent) {
    if (state().nAngleStep > 0 && state().bAngleAllowed)
      cmdSetAngleConstraint(true);
    else if (!state().bAngleHold)
      cmdSetAngleConstraint(false);
  }

  if (ended) {
    // The handler may have pushed or removed commands, so the slot is searched for again and need
    // not be the top one.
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
      // Starts a fresh object by the code saved in the copied slot. Code 17, for example, starts
      // again after a normal end, while event 999 ends it for good.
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
  // Kept with the slot so that Cmd_Execute can show it again when a command on top has finished.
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
    // With no command waiting, a left click in view mode 0 picks a string; the result stays false
    // because no command took the click.
    if (viewMode == 0 && nButton == 1) Cmd_PickString(dX, dY);
    return false;
  }
  // Only flag 1 lets button events reach the command.
  if (state().nMouseEvent != 1) return false;
  return Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, nButton, dX, dY);
}

bool Cmd_OnButtonUp(short nButton, double dX, double dY) {
  if (state().nMouseEvent != 1) return false;
  return Cmd_EventAction(kEvtButtonUp, QString(), 0, 0, nButton, dX, dY);
}

// Allowing does not switch the constraint on by itself: it lets a Shift step above 0 do so.
void Cmd_AngleOn() { state().bAngleAllowed = true; }
void Cmd_AngleOff() { state().bAngleAllowed = false; }
// While held, events neither switch the constraint off nor move the base point to the click.
void Cmd_AngleHoldOn() { state().bAngleHold = true; }
void Cmd_AngleHoldOff() { state().bAngleHold = false; }

void Cmd_SetBasePoint(double x, double y) {
  state().dBaseX = x;
  state().dBaseY = y;
}

}  // namespace qdmx
