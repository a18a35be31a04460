#pragma once
// Registers the measuring program's command classes with its command manager.
namespace qdmx::measure {

void Measure_RegisterAll();

}  // namespace qdmx::measure
