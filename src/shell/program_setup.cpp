/*
 * Runs each subsystem's registration function in turn, so that the commands and links exist before
 * Main creates the main window and start-up can execute a command.
 */
#include "shell/program_setup.h"

#include "data/data_register.h"
#include "elevation/elevation_register.h"
#include "import/commands/underlay_commands.h"
#include "rooms/rooms_register.h"
#include "core/commands/view_commands.h"
#include "takeoff/gather_engine.h"

namespace qdmx {

void Program_RegisterAll() {
  Cmd_RegisterViewCommands();
  Data_RegisterFileCommands();
  Rooms_RegisterCommands();
  Import_RegisterUnderlayCommands();
  Gather_Register();
  Elevation_Register();
}

}  // namespace qdmx
