#pragma once
// Registration of the data subsystem's commands.

namespace qdmx {

// Registers the drawing-file commands and the scale command with the command
// manager, and installs the lifecycle operations in the shell links
// (IO_ReadCmdLine, IO_InitFileLoad, IO_AskBaseDataForSave). The program
// calls it once at start.
void Data_RegisterFileCommands();

}  // namespace qdmx
