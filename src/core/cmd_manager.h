#pragma once
// The command manager: command codes, the command stack, the prompt line and
// the routing of view events to the command on top.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/cmd_command.h"
#include "core/cmd_table.h"

namespace qdmx {

// Idle prompts: after start or a command that finished at once, and after a
// command that ended through an event.
inline const QString kIdlePromptStart = QStringLiteral("コマンドを選択して下さい。");
inline const QString kIdlePromptEnded = QStringLiteral("コマンドを選択してください。");

// Command classes are registered by their class name, once, by the subsystem
// that owns them. The factory makes a fresh object; the manager then sets the
// table's flags and tells it the row's mode (GetMode or SetMode).
using CmdFactory = std::function<std::shared_ptr<clsCmd>()>;
// Returns the factory registered before (empty if none); an empty factory unregisters.
CmdFactory Cmd_RegisterClass(const QString& className, CmdFactory factory);
bool Cmd_IsRegistered(const QString& className);
// Every registered class name, sorted.
QStringList Cmd_RegisteredClasses();
// A new command object for a code with the table's initial flags; nullptr
// (with a trace line) for a code without a row or while its class is not registered.
std::shared_ptr<clsCmd> Cmd_CreateCommand(short code);

void Cmd_Init();
// Starts a code's command; a code without a row, or whose class is not
// registered, is traced and does nothing.
void Cmd_Execute(short code);
// Starts what a menu item or a toolbar button of the main window passes, as
// their row says (cancelling first, the take-off mode, the code of the view);
// false when no row names that item or button.
bool Cmd_StartFromMenu(const QString& objectName);
bool Cmd_StartFromButton(int index);
bool Cmd_EventAction(short nEvtID, const QString& cValue, double dValue, int nValue,
                     short nButton, double dX, double dY);
void Cmd_CancelAll();
bool Cmd_Cancel();
void Cmd_SetMessage(const QString& text);
bool Cmd_SetMouseEvent(short flag);
short Cmd_GetCount();
bool Cmd_IsActive();
// The command on top and its code (nullptr, 0 when idle).
std::shared_ptr<clsCmd> Cmd_GetTopCommand();
short Cmd_GetTopCode();
// The saved prompt of a stack slot (0 = bottom); empty outside the stack.
QString Cmd_GetSavedPrompt(int slot);

bool Cmd_OnButtonDown(short nButton, double dX, double dY);
bool Cmd_OnButtonUp(short nButton, double dX, double dY);

// Angle constraint switches of the running command.
void Cmd_AngleOn();
void Cmd_AngleOff();
void Cmd_AngleHoldOn();
void Cmd_AngleHoldOff();
void Cmd_SetBasePoint(double x, double y);

}  // namespace qdmx
