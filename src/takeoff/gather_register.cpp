/*
 * Connects the take-off to the command manager, the selection code and the shell by handing them
 * factories and callbacks, so that they can call it without naming it. It must run before any of
 * these commands or links is used. The links are stored in the shared object from shellLinks(),
 * and each assignment replaces what that link held before.
 */
#include <memory>

#include "core/cmd_manager.h"
#include "core/sel_select.h"
#include "core/shell_links.h"
#include "takeoff/commands/clsCmdGatherMsr.h"
#include "takeoff/commands/clsCmdAddDepth.h"
#include "takeoff/commands/clsCmdBeam.h"
#include "takeoff/commands/clsCmdDeleteDepth.h"
#include "takeoff/commands/clsCmdGatherView.h"
#include "takeoff/dlg_length_ref_mode.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_file.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"
#include "takeoff/gather_spread.h"

namespace qdmx {

void Gather_Register() {
  // The factories make a new command object at each call, so no state passes from one run of a
  // command to the next through the object.
  Cmd_RegisterClass(QStringLiteral("clsCmdGatherMsr"), [] { return std::make_shared<clsCmdGatherMsr>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdGatherView"), [] { return std::make_shared<clsCmdGatherView>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdAddDepth"), [] { return std::make_shared<clsCmdAddDepth>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdDeleteDepth"), [] { return std::make_shared<clsCmdDeleteDepth>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdBeam"), [] { return std::make_shared<clsCmdBeam>(); });
  Gather_InstallOffset();
  // These two hand over plain function addresses, which are called later and return the state of
  // that moment.
  IO_SetElvModeQuery(&Gather_GetElvMode);
  Sel_SetRefSelectOptionQuery(&Gather_RefSelectOption);
  ShellLinks& l = shellLinks();
  // The lambdas fit the take-off functions to the links' signatures; this one drops any result.
  l.Gather_SetElvMode = [](short n) { Gather_SetElvMode(n); };
  l.Gather_InitSpreadView = [](VertViewIf* Form, SpreadGrid& g) { return Gather_InitSpreadView(Form, g); };
  l.Gather_SetSpreadView = [](VertViewIf* Form, SpreadGrid& g, const QString& c) {
    return Gather_SetSpreadView(Form, g, c);
  };
  l.Gather_GetRowGroup = [](SpreadGrid& g, int col, int row, QString& c) { return Gather_GetRowGroup(g, col, row, c); };
  l.Gather_IsPartKindG = [](const QString& c) { return Gather_IsPartKindG(c); };
  // The finish grid commits as the take-off list does.
  l.Gather_CommitCell = [](SpreadGrid& g, int col, int row) { return Gather_CommitCell(g, col, row); };
  l.Gather_CalcFileOut = [](VertViewIf* Form, cad::CadControl& view) { return Gather_CalcFileOut(Form, view); };
}

}  // namespace qdmx
