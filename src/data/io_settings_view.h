#pragma once
// The settings operations in their program form: on the plan view CBView of
// the program context, and applied to a whole view control.
namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// The same as the document forms (io_settings.h, io_system_area.h) on the
// plan view; false after a trace line when there is none.
bool IO_ReadIniFile();
bool IO_IsNewSystemArea();
bool IO_ConvOldSystemArea();

// Applies the plan drawing's settings to a view: palette entries 0 to 20
// and 31, the background, rubber band, cursor and selection colour numbers
// 0 to 3, the text font. The settings are always read from the plan view
// (the view itself when the context has none). Always true.
bool IO_SetEnvData(cad::CadControl& view);

}  // namespace qdmx
