/*
 * Forwards each call unchanged to the shell service, so callers need not include the shell headers
 * beside the system-area layout.
 */
#include "data/io_shell_calls.h"

#include "core/tor_groups.h"
#include "core/tor_services.h"

namespace qdmx {

short IO_Tor_GetViewMode() { return Tor_GetViewMode(); }
short IO_Tor_SetModeCaption(short nFlg) { return Tor_SetModeCaption(nFlg); }
bool IO_Tor_GetGroupMaxValue(cad::CadDocument& plan) { return Tor_GetGroupMaxValue(plan); }
bool IO_Tor_InitLayer(cad::CadDocument& plan) { return Tor_InitLayer(plan); }

}  // namespace qdmx
