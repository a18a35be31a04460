/*
 * Makes the view commands known by their class names and tells which drawing view they act on.
 */
#include "shell/commands/view_commands.h"

#include <memory>

#include "shell/cmd_manager.h"
#include "shell/commands/clsCmdRedo.h"
#include "shell/commands/clsCmdUndo.h"
#include "shell/commands/clsCmdZoomFit.h"
#include "shell/commands/clsCmdZoomIn.h"
#include "shell/commands/clsCmdZoomOut.h"
#include "shell/program_context.h"

namespace qdmx {

void Cmd_RegisterViewCommands() {
  // Each lambda makes a new object per call, so no command state carries over from one object to
  // the next.
  Cmd_RegisterClass(QStringLiteral("clsCmdZoomFit"), [] { return std::make_shared<clsCmdZoomFit>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdZoomIn"), [] { return std::make_shared<clsCmdZoomIn>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdZoomOut"), [] { return std::make_shared<clsCmdZoomOut>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdUndo"), [] { return std::make_shared<clsCmdUndo>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRedo"), [] { return std::make_shared<clsCmdRedo>(); });
}

// Without a window the plan view is taken, and either pointer may be null, so callers test the
// result.
cad::CadControl* Cmd_ActiveView() {
  VertViewIf* w = ctx().VertViewCalls;
  return (w && w->GetActiveCB() == 1) ? ctx().CB : ctx().CBView;
}

}  // namespace qdmx
