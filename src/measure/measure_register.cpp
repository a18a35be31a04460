#include "measure/measure_register.h"

#include "measure/cmd_manager.h"

namespace qdmx::measure {

void Measure_RegisterAll() {
  // Each command class of the table registers here once it is built
  // (Cmd_RegisterClass("clsCmdLength", ...)); codes without a class do nothing.
}

}  // namespace qdmx::measure
