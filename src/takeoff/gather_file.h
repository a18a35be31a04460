#pragma once
// The take-off data file for the estimating host: "ZABData" + drawing name +
// ".dat" in the data folder, CP932, CR LF, one "H" line per room (in the
// order of the room group elements on layer "Room") followed by its "D"
// lines (one per take-off item, sorted by part code + finish code).
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx {

class VertViewIf;

// The file's path for the current drawing of the view: data folder, then
// "ZABData", the drawing name and ".dat". The drawing name is g_cFileName
// without its last four characters, or else the drawing's stored file name
// without ".vmp"; only its base name is used. Empty when no safe name is left.
QString Gather_CalcFilePath(cad::CadDocument& view);
// The same for a drawing of the data folder that is not the current one:
// cFileName (with its extension) stands for g_cFileName.
QString Gather_CalcFilePath(cad::CadDocument& view, const QString& cFileName);

// The lines of the file, without line ends.
QStringList Gather_CalcFileLines(cad::CadDocument& view);

// Writes the file for the drawing in the view through the safe write. False
// (with a trace line; the old file stays) when no file name can be made, a
// text cannot be written in CP932 or the write fails.
bool Gather_CalcFileOut(VertViewIf* Form, cad::CadControl& view);
bool Gather_CalcFileOut(VertViewIf* Form, cad::CadControl& view, const QString& cFileName);

// The "H" line of one room; empty (with a trace line) when the element is
// not a readable room record.
QString Gather_SetHeaderLine(VertViewIf* Form, cad::CadDocument& view, int32_t nElm);
// The "D" line of one item.
QString Gather_MakeItemLine(cad::CadDocument& view, int32_t nElm);

// True when the room outline is an axis-parallel rectangle of four lines;
// its width and depth in mm. The outputs stay as they were otherwise.
bool Gather_GetRectSize(cad::CadDocument& view, const QString& cGroupName, double& dWidth,
                        double& dDepth);

// A field as the file can carry it: TAB, CR and LF become blanks.
QString Gather_FileField(const QString& text);

}  // namespace qdmx
