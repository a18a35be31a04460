#pragma once
// The command manager: command codes, the command stack, the prompt line and
// the routing of view events to the command on top.
#include <QString>

#include <functional>
#include <memory>

#include "core/cmd_command.h"

namespace qdmx {

// Idle prompts: after start or a command that finished at once, and after a
// command that ended through an event.
inline const QString kIdlePromptStart = QStringLiteral("コマンドを選択して下さい。");
inline const QString kIdlePromptEnded = QStringLiteral("コマンドを選択してください。");

// One row of the command table.
struct CmdTableRow {
  short code;              // -1 for the last row (every code without a row of its own)
  const char* className;
  bool bInterrupt;
  bool bContinue;
};

// The row of a code; codes without a row get the last row (clsCmdCompAreaTest).
const CmdTableRow& Cmd_GetTableRow(short code);
// Every row, the last row included, in table order.
const CmdTableRow* Cmd_TableRows(int* count);

// Command classes are registered by their class name, once, by the subsystem
// that owns them. The factory makes a fresh object; the manager then sets the
// table's flags and, for codes 44, 45 and 56, calls GetMode or SetMode.
using CmdFactory = std::function<std::shared_ptr<clsCmd>()>;
// Returns the factory registered before (empty if none); an empty factory unregisters.
CmdFactory Cmd_RegisterClass(const QString& className, CmdFactory factory);
bool Cmd_IsRegistered(const QString& className);
// A new command object for a code with the table's initial flags; nullptr
// (with a trace line) while its class is not registered.
std::shared_ptr<clsCmd> Cmd_CreateCommand(short code);

void Cmd_Init();
void Cmd_Execute(short code);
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
