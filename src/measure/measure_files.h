#pragma once
// What the drawing commands of the measuring program share: the source-file
// dialog, the cleared drawing a source comes into, the import of a source
// file onto layer "Read" and the scale of a vector source.
#include <QString>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::measure {

inline const QString kMainCaption = QStringLiteral("ZAB/QD-MX zirararorova");
inline const QString kFileMissing = QStringLiteral("指定したﾌｧｲﾙは存在しません");
inline const QString kPdfBlankRefused = QStringLiteral("半角スペースが含まれるpdfファイルの指定はできません。");
// The source files, offered in both letter cases.
QString Measure_SourceFilter();
// The saved drawings, offered in both letter cases.
QString Measure_DrawingFilter();

// The source-file dialog "開く", again until a file is accepted; empty when
// cancelled. g_cSourceFolder follows the chosen folder, at once when
// bFolderAtOnce, else when the file is accepted.
QString Measure_AskSourceFile(bool bFolderAtOnce);

// The drawing cleared for a source: the layer table with "Read" fully on,
// the area at scale 1 and system.ini in the system area. The caller has
// saved the attributes.
void Measure_ClearForSource(cad::CadControl& view);

// DXF, JWC, JWW or SFC, by the last three letters of the path.
bool Measure_IsVectorSource(const QString& path);
// After a vector source: fitted, and the fitted area at the scale 0.01
// (VMP_SYSTEM_SCALE too).
void Measure_SetVectorScale(cad::CadControl& view);

// Imports a source file into the cleared drawing on layer "Read" by its
// kind; the construction field gets the file's name. A failed import leaves
// nothing of the file behind.
bool IO_ImportFile(const QString& path);

// The drawing area fitted to the lines and arcs at the scale that makes them
// fit it; false, nothing changed, when there are none or the extent or the
// area has no width or height.
bool IO_ImportVectorScale();

// "ZAB/QD-MX zirararorova[" text "]" on the main window.
void Measure_SetCaption(const QString& text);

}  // namespace qdmx::measure
