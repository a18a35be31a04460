#pragma once
// The state that the whole running program shares: the current drawing's
// names, the finish master lines, the command stack, the development-view
// flag and the windows and views the shell works on. There is one context
// per running program; tests install a fresh one.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmd;
class frmVertView;  // the drawing window; commands receive it as their Form

// What the shell needs of the main window: the prompt line txtMsg and the two
// 90° rotation menu items. The main window implements it; tests fake it.
class MainWindowIf {
 public:
  virtual ~MainWindowIf() = default;
  virtual void setPrompt(const QString& text) = 0;
  virtual QString prompt() const = 0;
  // mnuRRotate and mnuLRotate together.
  virtual void setRotateMenusEnabled(bool enabled) { (void)enabled; }
  // mnuEditUndo.
  virtual void setUndoMenuEnabled(bool enabled) { (void)enabled; }
  // A toolbar button by its index, and the mode label Label1.
  virtual void setToolButtonVisible(int index, bool visible) {
    (void)index;
    (void)visible;
  }
  virtual void setModeLabel(const QString& text) { (void)text; }
};

// What the command manager needs of the drawing window frmVertView.
class VertViewIf {
 public:
  virtual ~VertViewIf() = default;
  virtual void CBEnable() = 0;                // both views accept input again
  virtual short GetActiveCB() const = 0;      // 1 elevation view CB, 0 plan view CBView
  virtual short GetViewMode() const = 0;      // 0 plan alone, 1 development display
  virtual void SetFocus() {}                  // keyboard focus to the drawing window
};

// One entry of the command stack.
struct CmdSlot {
  std::shared_ptr<clsCmd> cmd;
  short code = 0;
  QString prompt;  // saved prompt line text of this command
};

// Module state of the command manager and of its key and angle front end.
struct CommandState {
  static constexpr int kMaxCommands = 10;

  std::vector<CmdSlot> stack;  // bottom first; back() is the top
  short nMouseEvent = 0;       // 1 lets button events reach the top command

  // Angle constraint.
  bool bAngleAllowed = false;
  bool bAngleHold = false;
  double dBaseX = 0;
  double dBaseY = 0;
  short nAngleStep = 0;  // 0 off, 1 steps of 90°, 2 steps of 45°

  // Typed entry.
  QString cKeyBuffer;
  QString cKeySavedPrompt;

  int count() const { return static_cast<int>(stack.size()); }
};

// Module state of the selection helpers.
struct SelectState {
  int nSavedSelectMode = 0;  // written by Sel_SetMode, put back by Sel_RestoreMode
  int nSavedPickSize = 0;
  QString cSavedPrompt;      // the prompt line when a multi-hit choice began
  double dWindowX = 0;       // start of a reference-line window
  double dWindowY = 0;
};

struct ProgramContext {
  // Current drawing: folder with a trailing "\", file name with ".VMP", folder name.
  QString g_cDataFolder;
  QString g_cFileName;
  QString g_cConstName;

  // Lines of ZABMst.Dat as read, in file order.
  QStringList FinishMaster;
  int FinishMasterCount() const { return static_cast<int>(FinishMaster.size()); }

  CommandState cmd;
  SelectState sel;

  // Group name counters, one per group kind 1 to 8 (index 0 unused). They
  // only grow while the program runs; 32 bits so that no stored name wraps them.
  std::array<int32_t, 9> GroupCounters{};

  // 1 while the development view of a room is shown in CB.
  short DevViewFlag = 0;

  // Plan view and elevation view of the drawing window (not owned).
  cad::CadControl* CBView = nullptr;
  cad::CadControl* CB = nullptr;

  // Windows (not owned). VertView is handed to the commands as their Form;
  // VertViewCalls is the same window seen through what the manager calls.
  MainWindowIf* frmMain = nullptr;
  frmVertView* VertView = nullptr;
  VertViewIf* VertViewCalls = nullptr;
};

// The context in force. A default one exists from the first call.
ProgramContext& ctx();

// Installs a context (nullptr: a fresh default one) and returns the previous.
std::unique_ptr<ProgramContext> installContext(std::unique_ptr<ProgramContext> next);

// Installs a fresh context for its lifetime and puts the old one back after.
class ScopedProgramContext {
 public:
  ScopedProgramContext();
  ~ScopedProgramContext();
  ScopedProgramContext(const ScopedProgramContext&) = delete;
  ScopedProgramContext& operator=(const ScopedProgramContext&) = delete;
  ProgramContext& operator*() { return ctx(); }
  ProgramContext* operator->() { return &ctx(); }

 private:
  std::unique_ptr<ProgramContext> saved_;
};

// The development-view flag.
short GetDevViewFlag();
void SetDevViewFlag(short flag);

}  // namespace qdmx
