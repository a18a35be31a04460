#pragma once
// The command manager of the measuring program: the table of command codes,
// the stack of at most 10 active commands, the routing of clicks, typed
// points, Enter and Esc to the command on top, and the prompt line with the
// typed text of each stack slot.
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qdmx::measure {

class frmCADView;

// Events the manager sends.
enum CmdEvent : short {
  kEvtPoint = 1,   // a click (str "0", Button 1) or a typed point (str empty, Button 0)
  kEvtText = 3,    // Enter without a typed point (str "\r")
  kEvtCancel = 5,  // Esc or Cmd_CancelAll
};

// The contract of every command of the program. Form is the drawing window;
// commands reach the drawing control as Form->Drafmo.
class clsCmd {
 public:
  virtual ~clsCmd() = default;
  // True: finished at once; False: stays active and receives events.
  virtual bool Execute(frmCADView* Form) = 0;
  // True: the command has finished.
  virtual bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button,
                           double X, double Y) = 0;
};

inline const QString kIdlePrompt =
    QStringLiteral("コマンドを選択してください。「Ctrl + ｸﾘｯｸ」で描いた線の端点を入力できます");
inline const QString kFirstTimePrompt =
    QStringLiteral("はじめに読込んだ図面の縮尺を補正します。基準線となる長さの第一点を指定してください。");

struct CmdTableRow {
  short code;
  const char* className;
};
// The 21 command codes and their classes.
const std::vector<CmdTableRow>& Cmd_Table();
// The class of a code; nullptr for a code outside the table.
const char* Cmd_ClassOf(short code);

using CmdFactory = std::function<std::shared_ptr<clsCmd>()>;

struct CmdState {
  static constexpr int kMaxCommands = 10;
  std::array<std::shared_ptr<clsCmd>, kMaxCommands + 1> g_CmdStack;  // slots 1..10
  std::array<QString, kMaxCommands + 1> g_cCmdPrompt;                // slots 0..10
  std::array<QString, kMaxCommands + 1> g_cCmdTyped;
  short g_nCmdCount = 0;
  short g_nLastCmdID = 0;
  short g_nInputFlags = 0;  // 1: Enter after "x,y" sends a point
  std::map<QString, CmdFactory> classes;  // registered by the program's parts at start-up
  QString cShown;                         // what the prompt line shows
};
CmdState& Cmd_State();

// Registers a command class under its name (an empty factory removes it).
void Cmd_RegisterClass(const QString& className, CmdFactory factory);
bool Cmd_IsRegistered(const QString& className);

// Starts a code's command; nothing while 10 are active or for a code outside
// the table (a code whose class is not built yet is traced).
void Cmd_Execute(short code);
// Hands one event to the top command; dropped when none is active.
void Cmd_EventAction(short EvtID, const QString& str, double Value, short Button, double X, double Y);
// Ends every active command: the cancel event once per command, then the stack is emptied.
void Cmd_CancelAll();
// A typed character of the drawing window.
void Cmd_OnKeyPress(int KeyAscii);

// The prompt line lblMessage of the drawing window.
void Gen_SetPrompt(const QString& text);
void Gen_ShowTyped(const QString& text);
void Gen_EditTyped(short code);
QString Gen_GetPrompt();
// "X:" x " Y:" y in the second panel of the main window's status bar.
void Gen_DispCoord(double x, double y);

}  // namespace qdmx::measure
