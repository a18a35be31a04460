#pragma once
// The drawing settings of the measuring program: system.ini of its own
// program folder into a new drawing's system area, the upgrade of drawings
// in the old layout, and the settings applied to a drawing view (palette,
// hatch, drawing area, layer table, count mark).
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "data/io_settings.h"

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx::measure {

inline const QString kSystemIniFile = QStringLiteral("system.ini");
inline const QString kSystemIniMissing =
    QStringLiteral("図面情報を保存している[system.ini]が見付かりません。図面情報の取得に失敗しました。");

// The keys "0" to "95" that QDMX32 reads, in the order they are written
// ("94" is not used). Keys "0" to "89" are those of QDMX31's table.
const std::vector<SysIniField>& Measure_SystemIniFields();

// system.ini of the program folder into the view's system area; a missing
// file shows the message and leaves the area as it was.
bool IO_ReadIniFile(cad::CadDocument& view);
// Rewrites an old-layout system area in the current layout from its own
// fields and system.ini. False, area unchanged, when system.ini is missing.
bool IO_ConvOldSystemArea(cad::CadControl& view);
// Palette entries 0 to 20 and 31, the background, rubber band, cursor and
// selection pens and the text font, from the view's own system area.
bool IO_SetEnvData(cad::CadControl& view);
// A full set-up of a drawing view (also of the PDF reader's previews).
bool Com_InitCB(cad::CadControl& view);

// The drawing's settings on the drawing view: stored scale (taken from the
// drawing area when unset), area hatch, the 400 x 280 sheet at that scale,
// palette and the main window's mode button.
void Com_ApplyDrawSettings();
// Hatch pitch of a density name: "普通" 0.3, "粗い" 0.5, "細かい" 0.1, else 0.
double Com_HatchPitch(const QString& cDensity);
// The layer table on a view (the drawing view when none is given).
void Com_InitLayers(cad::CadDocument& view);
void Com_InitLayers();
// 1 for an elevation drawing (VMP_SYSTEM_MODE 1), else 0.
short Com_GetDrawMode();
// The count mark: Check.PRT of the program folder (any case); a failed load is ignored.
void Com_LoadCheckPart(cad::CadDocument& view);
// The drawing area again at scale 1.0.
void Com_FitDrawArea();
// The measured figures: the elements of the layers Room, Area, Leng and Part.
bool Com_GetMeasureElms(cad::CadDocument& view, int& nCount, std::vector<int32_t>& nElms);

// The drawing view of the running program (nullptr before start-up).
cad::CadControl* Measure_DrawingView();

}  // namespace qdmx::measure
