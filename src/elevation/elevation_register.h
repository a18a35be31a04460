#pragma once
// Start-up of the development view: its command class and the links the
// drawing window calls.

namespace qdmx {

void Elevation_Register();

}  // namespace qdmx
