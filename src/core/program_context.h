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
#include <typeindex>
#include <unordered_map>
#include <vector>

class QWidget;

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmd;
struct RoomData;

// What the commands and subsystems need of the main window frmMain: the
// prompt line txtMsg, menu states, buttons and the status read-outs. The main
// window implements it; tests fake it.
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
  // The caption of a toolbar button (button 100 reads "展開画面表示" or "全体画面表示").
  virtual void setToolButtonCaption(int index, const QString& caption) {
    (void)index;
    (void)caption;
  }
  // SetMenuVisible: 0 no drawing, 1 plan, 2 development view, 3 elevation drawing.
  virtual void SetMenuVisible(short nState) { (void)nState; }
  // Distance and rectangle read-outs of the status bar.
  virtual void SetDistCoord(double x, double y) {
    (void)x;
    (void)y;
  }
  virtual void ResetDist() {}
  virtual void SetRectCoord(double x, double y) {
    (void)x;
    (void)y;
  }
  virtual void ResetRect() {}
};

// The drawing window frmVertView as the commands see it: they receive it as
// their Form. The window implements it; tests fake what they need.
class VertViewIf {
 public:
  virtual ~VertViewIf() = default;
  virtual void CBEnable() = 0;                // both views accept input again
  virtual short GetActiveCB() const = 0;      // 1 elevation view CB, 0 plan view CBView
  virtual short GetViewMode() const = 0;      // 0 plan alone, 1 development display
  virtual void SetFocus() {}                  // keyboard focus to the drawing window
  // The window as the parent of the dialogs a command opens (nullptr in tests).
  virtual QWidget* widget() { return nullptr; }

  // The developed room: its record, group name and walls.
  virtual bool SetRoomData(const RoomData& data) {
    (void)data;
    return false;
  }
  virtual bool GetRoomData(RoomData& data) const {
    (void)data;
    return false;
  }
  virtual QString GetRoomGroup() const { return QString(); }
  // The wall table of the development view: plan outline elements, wall
  // boundaries along the strip, wall height and the room group.
  virtual void SetWallData(const std::vector<int32_t>& nRoom, short nCnt, const std::vector<double>& dWall,
                           short nWallCnt, double dWallHeight, const QString& cGroup) {
    (void)nRoom;
    (void)nCnt;
    (void)dWall;
    (void)nWallCnt;
    (void)dWallHeight;
    (void)cGroup;
  }
  // The wall holding dX; its rectangle as five closed points (arrays of 5).
  virtual bool GetWallArea(double dX, double dY, short& nArea, double* dAreaX, double* dAreaY) const {
    (void)dX;
    (void)dY;
    (void)nArea;
    (void)dAreaX;
    (void)dAreaY;
    return false;
  }
  // Fills the finish grid for the developed room.
  virtual void SetSpreadData() {}
  // The development display (plan, strip and finish grid with their
  // splitters, view mode 1) or the plan alone (view mode 0), laid out again.
  virtual void ShowDevDisplay(bool bDev) { (void)bDev; }
  // The four pane buttons 拾い設定, 建具, 拾い立面, 建具立面 (cmdButton 0 to 3).
  virtual void SetPaneButtonsVisible(bool bVisible) { (void)bVisible; }

  // Change snapshot: taken again, and asked whether the drawing changed since.
  virtual void UpdateElmInfo() {}
  virtual bool IsUpdated() const { return false; }
  // The window's caption (the open drawing's path).
  virtual void SetCaption(const QString& caption) { (void)caption; }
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

  // The windows (not owned). VertView is handed to the commands as their Form.
  MainWindowIf* frmMain = nullptr;
  VertViewIf* VertView = nullptr;

  // The words the program was started with (data folder, drawing file).
  QStringList CommandLine;

  // The engine a subsystem's commands share (the take-off engine, the figure
  // entry, ...): one per context, made on first use and gone with the
  // context, so a fresh context starts every engine afresh. The core knows
  // none of their types.
  template <class T>
  T& part() {
    std::shared_ptr<void>& p = parts_[std::type_index(typeid(T))];
    if (!p) p = std::make_shared<T>();
    return *static_cast<T*>(p.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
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

// The start-up command line, kept in the context.
void Main_SetCommandLine(const QStringList& words);
QStringList Main_CommandLine();

// The development-view flag.
short GetDevViewFlag();
void SetDevViewFlag(short flag);

}  // namespace qdmx
