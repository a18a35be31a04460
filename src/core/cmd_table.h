#pragma once
// The command table: one row per command code, naming its class, how the
// manager starts it, the menu items and toolbar button that pass it, and the
// file its class lives in. The manager, the main window's menus and buttons
// and the session driver all read it; classes are named by string, so the
// table needs none of the subsystems that register them.
#include <QString>
#include <QStringList>

namespace qdmx {

// What the manager tells a new command object before it runs.
enum class CmdMode : unsigned char {
  None,
  Property,     // GetMode(false): the drawing's own settings
  Master,       // GetMode(true): the master settings
  Development,  // SetMode(): in the development view
};

// What a row's menu items and button do besides passing its code (bit flags).
enum CmdStart : unsigned {
  kStartPlain = 0,
  kStartMenuCancels = 1u << 0,    // the menu item cancels every running command first
  kStartButtonCancels = 1u << 1,  // the button does
  // Sets the take-off mode first: elevation for the row's second menu item,
  // plan for the first one and the button.
  kStartTakeoffMode = 1u << 2,
  // The row's altCode instead on an elevation-mode drawing (view mode 1),
  // from the menu and the button alike (not in the development view).
  kStartAltOffPlan = 1u << 3,
  // The row's altCode instead while the drawing window shows the development view.
  kStartAltInDevView = 1u << 4,
};

inline constexpr short kNoButton = -1;

struct CmdTableRow {
  short code;
  const char* className;
  bool bInterrupt;         // runs on top of the running commands instead of cancelling them
  bool bContinue;          // starts again when it ends, unless it was cancelled
  CmdMode mode;
  const char* menuItems;   // object names of the menu items passing it, blank-separated
  short button;            // index of the main window's toolbar button passing it
  unsigned start;          // CmdStart flags
  short altCode;           // the code the kStartAlt flags pass instead
  const char* sourceFile;  // the class's file below the source tree; "" while it is not built
};

// The row of a code; nullptr for a code without a row of its own.
const CmdTableRow* Cmd_GetTableRow(short code);
// Every row, in table order.
const CmdTableRow* Cmd_TableRows(int* count);
// The row whose menu items include that object name, or whose button has that index.
const CmdTableRow* Cmd_RowOfMenuItem(const QString& objectName);
const CmdTableRow* Cmd_RowOfButton(int index);
// The menu item names of a row, in table order.
QStringList Cmd_MenuItemsOf(const CmdTableRow& row);

}  // namespace qdmx
