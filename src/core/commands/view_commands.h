#pragma once
// The view commands of the shell: zoom fit (50), zoom in (46), zoom out (51),
// undo (40) and redo (41).

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Registers the five classes with the command manager.
void Cmd_RegisterViewCommands();

// The active view of the drawing window: the elevation view CB while it is
// the active one, else the plan view CBView (nullptr while not set up).
cad::CadControl* Cmd_ActiveView();

}  // namespace qdmx
