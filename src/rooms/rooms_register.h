#pragma once
// Registers the room commands with the command manager: every row of the
// command table whose class lives in src/rooms.

namespace qdmx {

void Rooms_RegisterCommands();

}  // namespace qdmx
