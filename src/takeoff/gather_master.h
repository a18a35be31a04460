#pragma once
// What the take-off asks of the finish master: a part's category, a finish's
// quantity kind, and the measure and gather modes made from them. All read
// the master lines of the program context; short rows read their missing
// columns as empty.
#include <QString>

namespace qdmx {

struct GatherData;

// Quantity classes of the take-off queries.
enum GatherQtyClass : short { kQtyArea = 0, kQtyLength = 1, kQtyCount = 2 };

// Gather modes: the measuring routine of an item.
enum GatherMode : short {
  kGatherRangeArea = 0,
  kGatherRefArea = 1,
  kGatherRangeLength = 3,
  kGatherRefLength = 4,
  kGatherCount = 6,
};

// The part category (5 wall, 4 skirting, 3 floor, 6 ceiling, 7 cornice,
// 10 fittings, else 1) from the first category row whose trimmed column 1 is
// the code; rows "A", "B", "C", "D", "H" and "Z" are passed over.
short Gather_GetPartCategory(const QString& cPartsCode);

// A row other than "A" and "B" of that kind whose column 1 is the code as it
// stands (not trimmed).
bool Gather_IsPartOfKind(const QString& cPartsCode, const QString& cKind);
bool Gather_IsPartKindE(const QString& cPartsCode);
bool Gather_IsPartKindG(const QString& cPartsCode);
bool Gather_IsPartKindI(const QString& cPartsCode);
bool Gather_IsPartKindJ(const QString& cPartsCode);

// The letter of the category row that the length take-off goes by: the first
// row of kind "E", "G", "I" or "J" whose column 1 is the code (trimmed); ""
// when there is none.
QString Gather_GetLengthCategoryRow(const QString& cPartsCode);

// -1 when both codes are empty; else from column 7 of the first "B" row with
// the two codes (trimmed): 1 length, 0 area (kinds 0, 2, 3 and no row),
// 2 count (any other kind; a missing or non-numeric kind counts as 4).
short Gather_GetQtyKind(const QString& cPartsCode, const QString& cFinishCode);

// The quantity class of a record's finish and the text and value handed over
// for it: the length formula and length (kind 1), the area formula and area
// (kinds 2, 3, and both codes empty), else the count as text. For a finish
// that no longer is in the master nothing is written and the class is count.
short Gather_GetQtyText(const GatherData& data, QString& cFormula, double& dValue, int& nCount);
// The kind Gather_GetQtyText decides by: 0 when no "B" row matches, 3 when
// both codes are empty.
int Gather_GetQtyTextKind(const QString& cPartsCode, const QString& cFinishCode);

// Measure mode (0 length, 1 area, 2 count) of a quantity kind; bElevation
// when the take-off measures on an elevation. Other kinds change nothing.
bool Gather_GetMsrMode(int nKind, short bElevation, short& nMode, bool& bDepth);
// The same for misc areas: 1 length, 2 and 3 area, 4 count.
bool Gather_GetMsrModeCoarse(int nKind, short& nMode);
// Replaces the measure mode by the gather mode for the reference choice
// (1 参照計測, 2 範囲計測); another mode is traced and left as it is.
bool Gather_GetGatherMode(short nRef, short& nMode);

}  // namespace qdmx
