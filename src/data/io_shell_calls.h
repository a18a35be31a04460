#pragma once
// The shell's group and mode services as the drawing lifecycle calls them.
// The shell names a few system-area offsets on its own, so its headers and
// the system-area layout are kept in separate units.
namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

short IO_Tor_GetViewMode();
short IO_Tor_SetModeCaption(short nFlg);
bool IO_Tor_GetGroupMaxValue(cad::CadDocument& plan);
bool IO_Tor_InitLayer(cad::CadDocument& plan);

}  // namespace qdmx
