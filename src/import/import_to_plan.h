#pragma once
// What the CAD and RC imports share once the user has confirmed: the plan
// view emptied for a new drawing, the prepared temporary drawing loaded into
// it and restyled as an underlay on "Read", and one inner room made from
// each area outline.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;

// How the loaded elements are restyled.
struct ImportStyle {
  int colour = 31;                // palette number of the loaded elements
  bool setPalette = true;         // that palette entry becomes the import grey first
  bool explodePolylines = false;  // polylines stay as loaded and are drawn again as lines on "Read"
  bool resetLayerStates = false;  // the layer states are reset before texts and dimensions are made again
};

// The source file asked for with 開く and the filter; a name that is not a
// file is told ("<path> 指定したファイルは存在しません") and asked again.
// False when the user cancels.
bool Import_AskSourceFile(const QString& filter, QString& cFileName);

// The plan view emptied and set up for a new drawing; a failure tells the
// user and ends the program (false).
bool Import_InitPlan();

// The temporary drawing into the emptied plan view: a failed load is told
// (the path and " ファイルの読み込みに失敗しました") and leaves the drawing
// empty; then System.Ini into the drawing, the view set up, the drawing area
// at scale 0.02 and the new elements restyled. False when System.Ini or the
// view set-up fail (traced as traceName followed by the step).
bool Import_LoadIntoPlan(const QString& cFileName, const QString& traceName, const ImportStyle& style);

// Every element above nLastElmNo: paints deleted, texts and dimensions
// (kinds 0 to 2; others deleted) made again in the style's colour on "Read",
// polylines exploded or moved, the rest moved to "Read" in that colour.
bool Import_ConvertImportedElements(cad::CadControl& view, int32_t nLastElmNo, const ImportStyle& style,
                                    const QString& traceName);

// One inner room "_R<n>" on layer "Room" from a closed outline (last point
// = first): the outline from its top left corner, rectangle or point
// formulas, the name text at the mean of the corners and the room record
// (floor cStair, ceiling 3000, skirting 100).
void Import_AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX, std::vector<double> dPolyY,
                            const QString& cStair, const QString& cRoomName, const QString& traceName);

// The construction name of a source file: its name without folder and
// extension (only when it has one), cut to 128 bytes on a character boundary.
QString Import_ConstructionName(const QString& cFileName);

}  // namespace qdmx
