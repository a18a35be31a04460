#include "shell/program_setup.h"

#include "import/commands/underlay_commands.h"
#include "shell/commands/view_commands.h"
#include "takeoff/gather_engine.h"

namespace qdmx {

void Program_RegisterAll() {
  Cmd_RegisterViewCommands();
  Import_RegisterUnderlayCommands();
  Gather_Register();
}

}  // namespace qdmx
