/*
 * Links the class names of the view commands to factories and finds the view they act on. Each
 * factory call makes a new object, so state such as the zoom-in phase starts afresh.
 */
#include "core/commands/view_commands.h"

#include <memory>

#include "core/cmd_manager.h"
#include "core/commands/clsCmdRedo.h"
#include "core/commands/clsCmdUndo.h"
#include "core/commands/clsCmdZoomFit.h"
#include "core/commands/clsCmdZoomIn.h"
#include "core/commands/clsCmdZoomOut.h"
#include "core/program_context.h"

namespace qdmx {

void Cmd_RegisterViewCommands() {
  Cmd_RegisterClass(QStringLiteral("clsCmdZoomFit"), [] { return std::make_shared<clsCmdZoomFit>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdZoomIn"), [] { return std::make_shared<clsCmdZoomIn>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdZoomOut"), [] { return std::make_shared<clsCmdZoomOut>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdUndo"), [] { return std::make_shared<clsCmdUndo>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRedo"), [] { return std::make_shared<clsCmdRedo>(); });
}

// Looked up on each call, so the result follows a change of the active view; callers must test for
// null.
cad::CadControl* Cmd_ActiveView() {
  VertViewIf* w = ctx().VertView;
  return (w && w->GetActiveCB() == 1) ? ctx().CB : ctx().CBView;
}

}  // namespace qdmx
