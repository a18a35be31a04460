#pragma once
// The grid routines of the take-off list and of the drawing window's finish
// grid: lay the grid out, fill it with one room's take-off items (sorted by
// part and finish code), map a row back to its item and commit an edited
// memo or formula to the item record.
#include <QString>
#include <QStringList>

#include <vector>

#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class SpreadGrid;
class VertViewIf;

// Grid columns.
enum GatherViewCol : int {
  kGvPart = 1,
  kGvFinish = 2,
  kGvMemo = 7,
  kGvFormula = 8,
  kGvValue = 9,
  kGvPartsCode = 10,
};

// For each listed item, in list order, the row where it starts and its
// group name. One table for the program: every fill replaces it, whichever
// grid it fills, and the handlers of both grids read it.
struct GatherRowTable {
  std::vector<int> startRows;
  QStringList groups;
};
GatherRowTable& Gather_RowTable();

bool Gather_InitSpreadView(VertViewIf* Form, SpreadGrid& grid);
// Collects the room's items from "Area", "Leng" and "Part" and sorts them by
// part + finish code; false for an empty room name.
bool Gather_SetSpreadViewCore(cad::CadControl& view, const QString& cRoomGroup, QStringList& keys,
                              QStringList& groups, std::vector<int>& orders, int& count);
bool Gather_SetSpreadView(VertViewIf* Form, SpreadGrid& grid, const QString& cRoomGroup);
bool Gather_SelGather(SpreadGrid& grid, int col, int row, int& nIndex, QString& cText, int& nOrder,
                      QString& cGroup);
bool Gather_GetRowGroup(SpreadGrid& grid, int col, int row, QString& cGroup);

// The quantity class of an item (kQtyArea, kQtyLength, kQtyCount) with its
// quantity text and value. An item whose finish has left the master keeps the
// class of its stored formulas.
short Gather_ItemQty(const GatherData& data, QString& cText, double& dValue, int& nCount);

// The part name of a part code ("A" rows, without regard to case); "" when none.
QString Gather_PartName(const QString& cPartsCode);

// Column 9 while a formula is typed: the value, or "err".
void Gather_ShowFormulaValue(SpreadGrid& grid, int row);
// Commits the memo (column 7) or formula (column 8) of a row to the item record
// in the plan view and its twin in the elevation view. False when the text
// is refused (beep; the caller keeps the editor open).
bool Gather_CommitCell(SpreadGrid& grid, int col, int row);

}  // namespace qdmx
