#pragma once
// Everything QDMX31 registers before its main window opens: the command
// classes of every subsystem and the links the windows call through.

namespace qdmx {

// Called once by Main; calling it again registers the same things again.
void Program_RegisterAll();

}  // namespace qdmx
