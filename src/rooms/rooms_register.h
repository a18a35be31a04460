#pragma once
// Registers the room commands with the command manager: room definition of
// inner rooms (12), outer areas (13) and misc areas (14), and room
// plus/minus (16).

namespace qdmx {

void Rooms_RegisterCommands();

}  // namespace qdmx
