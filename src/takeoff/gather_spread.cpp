/*
 * Shows a room's take-off items in the finish grid and writes edits of memo and formula back to
 * their records. Gather_SetSpreadView collects and sorts the items, writes a block of rows for
 * each and notes its first row and group in the shared row table. Selecting, looking up and
 * committing a row go through that table, so it must match the grid as last filled.
 * Gather_InitSpreadView has to come before a fill, because filling cuts the grid down to the rows
 * it used.
 */
#include "takeoff/gather_spread.h"

#include <QColor>
#include <QLineEdit>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_system_area.h"
#include "platform/cp932.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"
#include "widgets/spread_grid.h"

namespace qdmx {

namespace {
constexpr int kRows = 1000;
constexpr int kCols = 10;
// Counted in CP932 bytes, where a kanji takes two, so the memo holds 20 ASCII characters or 10
// kanji.
constexpr int kMemoBytes = 20;
constexpr int kFormulaMaxChars = 1024;
// Stays below the int16_t limit of 32767, so the cast in Gather_CommitCell cannot overflow.
constexpr int kMaxCount = 32766;
const QColor kLockedBack(0xFF, 0xFF, 0xC0);

// The group name's second field holds the room: "L_12_3" gives "12". A name without an underscore
// gives an empty string.
QString secondPart(const QString& group) {
  const QStringList p = group.split(QLatin1Char('_'));
  return p.size() > 1 ? p[1] : QString();
}

// Takes both numbers because the class decides which is shown: count is ignored for area and
// length, value for a count.
QString valueText(cad::CadControl& view, short qty, double value, int count) {
  switch (qty) {
    case kQtyArea: return Com_FormatByPrecision(view, value, VMP_SYSTEM_DEC_AREA);
    case kQtyLength: return Com_FormatByPrecision(view, value, VMP_SYSTEM_DEC_LENG);
    default: return QString::number(count);
  }
}

// The item of a grid row: group, group element and record in the plan view.
bool rowItem(SpreadGrid& grid, int row, QString& cGroup, int32_t& nElm, GatherData& data) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  if (!Gather_GetRowGroup(grid, kGvPart, row, cGroup)) return false;
  if (!Com_GetGroupElm(*plan, cGroup, nElm)) return false;
  return IO_GetGatherData(*plan, nElm, data);
}

// Used for both the preview and the commit, so a formula is evaluated in the same mode in both.
short skirtingMode(const GatherData& d) { return Gather_IsPartKindG(d.cPartsCode) ? 1 : 0; }
}  // namespace

GatherRowTable& Gather_RowTable() { return ctx().part<GatherRowTable>(); }

QString Gather_PartName(const QString& cPartsCode) {
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = IO_MasterFields(line, 3);
    // Case is ignored here, while Gather_SetSpreadView compares the same column exactly.
    if (f[0] == QLatin1String("A") && f[1].trimmed().compare(cPartsCode, Qt::CaseInsensitive) == 0) return f[2];
  }
  return QString();
}

short Gather_ItemQty(const GatherData& d, QString& cText, double& dValue, int& nCount) {
  // Set first so that the caller has the count for area and length items too.
  nCount = d.nCount;
  const bool codes = !d.cPartsCode.isEmpty() || !d.cFinishCode.isEmpty();
  // Kind 0 also comes from a matching row whose column 7 reads as 0. The area formula is tested
  // before the length formula, so a record holding both counts as area.
  if (codes && Gather_GetQtyTextKind(d.cPartsCode, d.cFinishCode) == 0) {
    // The finish has left the master: the stored formulas tell the class.
    if (!d.cAreaFormula.isEmpty()) {
      cText = d.cAreaFormula;
      dValue = d.dArea;
      return kQtyArea;
    }
    if (!d.cLengFormula.isEmpty()) {
      cText = d.cLengFormula;
      dValue = d.dLeng;
      return kQtyLength;
    }
    cText = QString::number(d.nCount);
    dValue = d.nCount;
    return kQtyCount;
  }
  return Gather_GetQtyText(d, cText, dValue, nCount);
}

bool Gather_InitSpreadView(VertViewIf*, SpreadGrid& grid) {
  const bool dev = GetDevViewFlag() == 1;
  grid.clearSelection();
  grid.setMaxCols(kCols);
  grid.setMaxRows(kRows);
  // Cleared after the limits are set, so that the whole 10 by 1000 range is covered.
  grid.clearRange(1, 1, kCols, kRows);
  for (int row = 1; row <= kRows; ++row)
    for (int c = 1; c <= 9; ++c) grid.setBorderBottom(c, row, false);
  const QString heads[kCols] = {QStringLiteral("部位"), QStringLiteral("仕上"), QStringLiteral("場所"),
                                QStringLiteral("材料"), QStringLiteral("規格"), QStringLiteral("単位"),
                                QStringLiteral("メモ"), QStringLiteral("増減式"), QStringLiteral("行計"),
                                QString()};
  const double widths[kCols] = {10, 12, 7, dev ? 16.0 : 14.0, 20, 5, 10, dev ? 40.0 : 32.0, 7, 0};
  grid.setColWidth(0, 3);
  // Grid columns count from 1 and the arrays from 0, hence c - 1. The last column is hidden below,
  // so its width is left alone.
  for (int c = 1; c <= kCols; ++c) {
    grid.setText(c, 0, heads[c - 1]);
    if (c < kCols) grid.setColWidth(c, widths[c - 1]);
    grid.setColCellType(c, c == kGvValue ? SpreadGrid::NumberCell : SpreadGrid::TextCell);
    // These are the two columns that Gather_CommitCell accepts; a further editable column would
    // need a branch there.
    const bool editable = c == kGvMemo || c == kGvFormula;
    grid.setColLocked(c, !editable);
    if (!editable && c != kGvPartsCode) grid.setColBackColor(c, kLockedBack);
  }
  grid.setColInputMethod(kGvFormula, false);
  grid.setColHidden(kGvPartsCode, true);
  return true;
}

// Gathers the room's items from three layers into keys, groups and orders, which stay parallel:
// index i means the same item in all three. Items without a readable record or without both codes
// are left out. An empty room group gives false and empty lists.
bool Gather_SetSpreadViewCore(cad::CadControl& view, const QString& cRoomGroup, QStringList& keys,
                              QStringList& groups, std::vector<int>& orders, int& count) {
  keys.clear();
  groups.clear();
  orders.clear();
  count = 0;
  if (cRoomGroup.isEmpty()) return false;
  const QString room = secondPart(cRoomGroup);
  for (const QString& layerName : {QStringLiteral("Area"), QStringLiteral("Leng"), QStringLiteral("Part")}) {
    int layer = 0;
    bool w = false, s = false, p = false;
    if (!view.GetLayerNameInfo(layerName, layer, w, s, p)) continue;
    const cad::ElementList elms = view.LayerElements(layer);
    for (int i = 0; i < elms.Count(); ++i) {
      const int32_t e = elms.ElmNo(i);
      const QString g = view.GetGroup(e);
      if (g.isEmpty()) continue;
      if (secondPart(g).compare(room, Qt::CaseInsensitive) != 0) continue;
      // A group is listed once although several of its elements may be met; the element that
      // brings it in also supplies its order number.
      if (groups.contains(g)) continue;
      int32_t ge = 0;
      GatherData d;
      if (!Com_GetGroupElm(view, g, ge) || !IO_GetGatherData(view, ge, d)) continue;
      if (d.cPartsCode.isEmpty() && d.cFinishCode.isEmpty()) continue;
      // The joined codes sort as text, by part first and then by finish, so "10" comes before "2".
      keys << d.cPartsCode + d.cFinishCode;
      groups << g;
      orders.push_back(view.GetElmUserAreaInt(e, 0));
    }
  }
  count = static_cast<int>(keys.size());
  // The exchange sort as it has always run: equal keys change places.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (keys[j] <= keys[i]) {
        // The three lists are swapped together to stay parallel. Because equal keys swap too,
        // three items a, b, c with the same key end as c, b, a; a stable sort would change the
        // order of the rows on screen.
        keys.swapItemsAt(i, j);
        groups.swapItemsAt(i, j);
        std::swap(orders[i], orders[j]);
      }
  return true;
}

bool Gather_SetSpreadView(VertViewIf*, SpreadGrid& grid, const QString& cRoomGroup) {
  GatherRowTable& t = Gather_RowTable();
  // Emptied before anything can fail, so no entry of the previous room survives a failed fill.
  t.startRows.clear();
  t.groups.clear();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  QStringList keys, groups;
  std::vector<int> orders;
  int count = 0;
  Gather_SetSpreadViewCore(*plan, cRoomGroup, keys, groups, orders, count);
  // a is the next free grid row; it moves on only when an item's row is complete.
  int a = 1;
  for (int i = 0; i < count; ++i) {
    int32_t ge = 0;
    GatherData d;
    if (!Com_GetGroupElm(*plan, groups[i], ge) || !IO_GetGatherData(*plan, ge, d)) {
      Com_TraceError(QStringLiteral("Gather_SetSpreadView IO_GetGatherData FuncFail"));
      return false;
    }
    QString text;
    double value = 0;
    int n = 0;
    const short qty = Gather_ItemQty(d, text, value, n);
    if (d.cPartsCode.isEmpty() && d.cFinishCode.isEmpty()) {
      Com_TraceError(QStringLiteral("部位・仕上げコード無しの項目が発生"));
      continue;
    }
    // The "A" row supplies the part name and registers the item at row a, but does not advance a:
    // the first "B" row below shares that line.
    for (const QString& line : ctx().FinishMaster) {
      const QStringList f = IO_MasterFields(line, 3);
      if (f[0] != QLatin1String("A") || f[1].trimmed() != d.cPartsCode || a > grid.maxRows()) continue;
      grid.setText(kGvPart, a, f[2]);
      grid.setText(kGvMemo, a, d.cMemo);
      grid.setText(kGvFormula, a, text);
      grid.setText(kGvValue, a, valueText(*plan, qty, value, n));
      grid.setText(kGvPartsCode, a, d.cPartsCode);
      t.startRows.push_back(a);
      t.groups << groups[i];
    }
    const int first = a;
    // True when the pass above registered this item at row a, meaning that a line is already
    // written there.
    const bool named = !t.startRows.empty() && t.startRows.back() == a && t.groups.back() == groups[i];
    for (const QString& line : ctx().FinishMaster) {
      // A short "B" row reads its missing columns as empty.
      const QStringList f = IO_MasterFields(line, 7);
      if (f[0] != QLatin1String("B") || f[1].trimmed() != d.cPartsCode || f[2].trimmed() != d.cFinishCode)
        continue;
      if (a > grid.maxRows()) break;
      // Columns 2 to 6 of the master go to the grid columns of the same number. With a at 5 and
      // two matching "B" rows, rows 5 and 6 are filled, the part name stands on row 5 only, and a
      // becomes 7.
      for (int c = 2; c <= 6; ++c) grid.setText(c, a, f[c]);
      ++a;
    }
    // A finish that has left the master keeps its item's row (the next item
    // would overwrite it and the item could be neither edited nor deleted).
    if (named && a == first && a <= grid.maxRows()) ++a;
    // Draws the line under the item's last row; the test keeps it off heading row 0 while nothing
    // is written yet.
    if (a > 1)
      for (int c = 1; c <= 9; ++c) grid.setBorderBottom(c, a - 1, true);
  }
  // Cuts the grid to the rows in use, which also gives the last table entry its end row. A longer
  // list would not fit until Gather_InitSpreadView raises the limit again.
  grid.setMaxRows(a - 1);
  grid.setColHidden(kGvPartsCode, true);
  return true;
}

namespace {
// The row-table entry whose rows hold the row; -1 when none.
int entryOf(const SpreadGrid& grid, int row) {
  const GatherRowTable& t = Gather_RowTable();
  const int n = static_cast<int>(t.startRows.size());
  for (int k = 0; k < n; ++k) {
    const int end = k + 1 < n ? t.startRows[k + 1] - 1 : grid.maxRows();
    if (row >= t.startRows[k] && row <= end) return k;
  }
  return -1;
}
}  // namespace

// Selects the whole block of the clicked row. False means a heading row; a row outside every block
// gives true with the outputs unchanged, so the caller must preset them. nIndex counts entries
// from 0, while nOrder is a grid row.
bool Gather_SelGather(SpreadGrid& grid, int col, int row, int& nIndex, QString& cText, int& nOrder,
                      QString& cGroup) {
  if (row <= 0) return false;
  grid.setActiveCell(col < 1 ? 1 : col, row);
  const int k = entryOf(grid, row);
  if (k < 0) return true;
  const GatherRowTable& t = Gather_RowTable();
  const int start = t.startRows[k];
  const int end = k + 1 < static_cast<int>(t.startRows.size()) ? t.startRows[k + 1] - 1 : grid.maxRows();
  grid.clearSelection();
  grid.selectRows(start, end);
  nIndex = k;
  nOrder = start;
  cText = grid.text(kGvFinish, start);
  cGroup = t.groups[k];
  return true;
}

// The column plays no part in the lookup. A heading row also clears the selection.
bool Gather_GetRowGroup(SpreadGrid& grid, int, int row, QString& cGroup) {
  if (row <= 0) {
    grid.clearSelection();
    return false;
  }
  const int k = entryOf(grid, row);
  if (k < 0) return false;
  cGroup = Gather_RowTable().groups[k];
  return true;
}

// A preview: it evaluates the text now in the formula cell and writes only the value cell. The
// record keeps its old formula until Gather_CommitCell runs.
void Gather_ShowFormulaValue(SpreadGrid& grid, int row) {
  QString cGroup;
  int32_t nElm = 0;
  GatherData d;
  if (!rowItem(grid, row, cGroup, nElm, d)) return;
  double v = 0;
  const bool ok = Calc_GetCalcValue(ctx().CBView, grid.text(kGvFormula, row), 0, skirtingMode(d), v);
  grid.setText(kGvValue, row,
               ok ? Com_FormatByPrecision(*ctx().CBView, v, VMP_SYSTEM_DEC_AREA_CALC) : QStringLiteral("err"));
  grid.viewport()->update();
}

// Returns false only when a formula is refused or the record has no room. Other columns, rows
// without an item and a failed write give true.
bool Gather_CommitCell(SpreadGrid& grid, int col, int row) {
  QString cGroup;
  int32_t nElm = 0;
  GatherData d;
  if (col != kGvMemo && col != kGvFormula) return true;
  if (!rowItem(grid, row, cGroup, nElm, d)) return true;  // nothing found: nothing written
  cad::CadControl& plan = *ctx().CBView;
  QString text = grid.text(col, row);
  if (col == kGvFormula) {
    double v = 0;
    QString stored;
    double value = 0;
    int n = 0;
    // Called for the class alone; the stored text and numbers are not used, since the cell's new
    // text replaces them.
    const short qty = Gather_ItemQty(d, stored, value, n);
    bool ok = Calc_GetCalcValue(&plan, text, 0, skirtingMode(d), v);
    if (ok && qty == kQtyCount) {
      // Rounded before the range test, so 32766.4 is taken as 32766 and 32766.6 is refused. A
      // count keeps only its number, not the text that was typed.
      const double r = roundHalfEven(v);
      ok = r >= 0 && r <= kMaxCount;
      if (ok) d.nCount = static_cast<int16_t>(r);
    } else if (ok && qty == kQtyLength) {
      d.dLeng = Com_RoundByPrecision(plan, v, VMP_SYSTEM_DEC_LENG);
      d.cLengFormula = text;
      // d is a local copy, so a text that is too long leaves the stored record untouched although
      // the fields are already set.
      ok = text.size() <= kFormulaMaxChars;
    } else if (ok) {
      d.dArea = Com_RoundByPrecision(plan, v, VMP_SYSTEM_DEC_AREA);
      d.cAreaFormula = text;
      ok = text.size() <= kFormulaMaxChars;
    }
    if (!ok) {
      // What does not evaluate or fit is never stored (it would read as 0).
      grid.setText(kGvValue, row, QStringLiteral("err"));
      Beep();
      return false;
    }
    if (!Gather_CheckRecordRoom(d)) return false;
    grid.setText(kGvValue, row,
                 valueText(plan, qty, qty == kQtyArea ? d.dArea : d.dLeng, d.nCount));
  } else {
    // Tabs and line ends become blanks before the cut, so the memo stays a single line.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    d.cMemo = cp932Left(text, kMemoBytes);
    // Written back when cutting or replacing changed the text, so the cell shows what is stored.
    if (d.cMemo != grid.text(col, row)) grid.setText(col, row, d.cMemo);
  }
  if (!IO_SetGatherData(plan, nElm, d)) {
    Com_TraceError(QStringLiteral("Gather_CommitCell IO_SetGatherData FuncFail"));
    return true;
  }
  int32_t nTwin = 0;
  // The group may exist in the other view as well; its record gets the same data so that the two
  // agree. A missing twin is passed over.
  if (ctx().CB && ctx().CB->groupExists(cGroup) && Com_GetGroupElm(*ctx().CB, cGroup, nTwin))
    IO_SetGatherData(*ctx().CB, nTwin, d);
  Cmd_SetMessage(kIdlePromptEnded);
  return true;
}

}  // namespace qdmx
