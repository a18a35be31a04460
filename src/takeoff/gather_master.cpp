/*
 * Answers questions about parts and finishes by scanning ctx().FinishMaster from the top on every
 * call and stopping at a row that settles the question, so row order matters. Rows are padded to
 * eight columns, which lets f[7] be indexed without a length check. "B" rows join a parts code to
 * a finish code, and their column 7 decides between area, length and count. The measure and gather
 * mode functions read no rows: a measure mode is chosen first, and Gather_GetGatherMode then
 * rewrites that same variable.
 */
#include "takeoff/gather_master.h"

#include "data/io_master.h"
#include "data/io_records.h"
#include "platform/trace.h"
#include "platform/vb_number.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

// Columns 0 .. 7 of a row, missing ones empty.
QStringList fields(const QString& line) { return IO_MasterFields(line, 8); }

// A half goes to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
int kindNumber(const QString& text) {
  return static_cast<int>(roundHalfEven(vbVal(text)));
}

// The letters are compared case-sensitively. An unlisted letter gives 1, the same answer as a code
// without any row, so a caller cannot tell the two apart.
short categoryOfLetter(const QString& k) {
  if (k == QLatin1String("E")) return 5;
  if (k == QLatin1String("F")) return 10;
  if (k == QLatin1String("G")) return 4;
  if (k == QLatin1String("I")) return 3;
  if (k == QLatin1String("J")) return 6;
  if (k == QLatin1String("K")) return 7;
  return 1;
}

}  // namespace

short Gather_GetPartCategory(const QString& cPartsCode) {
  static const QStringList skipped = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                      QStringLiteral("D"), QStringLiteral("H"), QStringLiteral("Z")};
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = fields(line);
    // This test comes before the code comparison. Otherwise an "A" row carrying the same code
    // would end the search with 1: with rows A/W1 and then E/W1, the code W1 must give 5.
    if (skipped.contains(f[0])) continue;
    if (f[1].trimmed() == cPartsCode) return categoryOfLetter(f[0]);
  }
  return 1;
}

bool Gather_IsPartOfKind(const QString& cPartsCode, const QString& cKind) {
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = fields(line);
    // Asking for kind "A" or "B" therefore gives false whatever the codes are.
    if (f[0] == QLatin1String("A") || f[0] == QLatin1String("B")) continue;
    if (f[1] == cPartsCode && f[0] == cKind) return true;
  }
  return false;
}

bool Gather_IsPartKindE(const QString& c) { return Gather_IsPartOfKind(c, QStringLiteral("E")); }
bool Gather_IsPartKindG(const QString& c) { return Gather_IsPartOfKind(c, QStringLiteral("G")); }
bool Gather_IsPartKindI(const QString& c) { return Gather_IsPartOfKind(c, QStringLiteral("I")); }
bool Gather_IsPartKindJ(const QString& c) { return Gather_IsPartOfKind(c, QStringLiteral("J")); }

QString Gather_GetLengthCategoryRow(const QString& cPartsCode) {
  static const QStringList kinds = {QStringLiteral("E"), QStringLiteral("G"), QStringLiteral("I"),
                                    QStringLiteral("J")};
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = fields(line);
    if (!kinds.contains(f[0])) continue;
    if (f[1].trimmed() == cPartsCode) return f[0];
  }
  return QString();
}

short Gather_GetQtyKind(const QString& cPartsCode, const QString& cFinishCode) {
  if (cPartsCode.isEmpty() && cFinishCode.isEmpty()) return -1;
  int kind = 0;
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = fields(line);
    if (f[0] != QLatin1String("B")) continue;
    if (f[1].trimmed() != cPartsCode || f[2].trimmed() != cFinishCode) continue;
    // An empty column 7 becomes 4 and ends as count, while a code pair without any row leaves kind
    // at 0 and ends as area.
    kind = (!f[7].isEmpty() && vbIsNumeric(f[7])) ? kindNumber(f[7]) : 4;
    break;
  }
  if (kind == 0 || kind == 2 || kind == 3) return kQtyArea;
  if (kind == 1) return kQtyLength;
  return kQtyCount;
}

int Gather_GetQtyTextKind(const QString& cPartsCode, const QString& cFinishCode) {
  if (cPartsCode.isEmpty() && cFinishCode.isEmpty()) return 3;
  int kind = 0;
  for (const QString& line : ctx().FinishMaster) {
    const QStringList f = fields(line);
    if (f[0] != QLatin1String("B")) continue;
    if (f[1].trimmed() != cPartsCode || f[2].trimmed() != cFinishCode) continue;
    // An empty column 6 is a provisional answer: 4 is kept but the scan goes on, and a later
    // matching row with column 6 filled replaces it. A first row with column 6 empty and a second
    // one with column 7 "1" give 1.
    if (f[6].isEmpty()) {
      kind = 4;
      continue;
    }
    kind = kindNumber(f[7]);
    break;
  }
  return kind;
}

short Gather_GetQtyText(const GatherData& data, QString& cFormula, double& dValue, int& nCount) {
  const int kind = Gather_GetQtyTextKind(data.cPartsCode, data.cFinishCode);
  if (kind == 1) {
    cFormula = data.cLengFormula;
    dValue = data.dLeng;
    return kQtyLength;
  }
  if (kind == 2 || kind == 3) {
    cFormula = data.cAreaFormula;
    dValue = data.dArea;
    return kQtyArea;
  }
  // Kind 0 leaves all three outputs as the caller set them. Gather_ItemQty tests for it beforehand
  // and falls back on the stored formulas.
  if (kind != 0) {
    cFormula = QString::number(data.nCount);
    nCount = data.nCount;
  }
  return kQtyCount;
}

// The elevation swaps kinds 2 and 3: on a plan 2 is area and 3 is length, on an elevation 2 is
// length with depth and 3 is area. bDepth is set to true but not cleared here, so the caller must
// start it at false.
bool Gather_GetMsrMode(int nKind, short bElevation, short& nMode, bool& bDepth) {
  switch (nKind) {
    case 1:
      nMode = 0;
      break;
    case 2:
      if (bElevation == 1) {
        nMode = 0;
        bDepth = true;
      } else {
        nMode = 1;
      }
      break;
    case 3:
      nMode = bElevation == 1 ? 1 : 0;
      break;
    case 4:
      nMode = 2;
      break;
    default:
      break;
  }
  return true;
}

bool Gather_GetMsrModeCoarse(int nKind, short& nMode) {
  if (nKind == 1) nMode = 0;
  else if (nKind == 2 || nKind == 3) nMode = 1;
  else if (nKind == 4) nMode = 2;
  return true;
}

// nMode is both input and output, so call this once per measure mode. Length mode 0 with nRef 2
// becomes 3; passing that 3 in again would only be traced as a bad argument.
bool Gather_GetGatherMode(short nRef, short& nMode) {
  switch (nMode) {
    case 1:
      nMode = nRef == 1 ? 1 : (nRef == 2 ? 0 : 2);
      break;
    case 0:
      nMode = nRef == 1 ? 4 : (nRef == 2 ? 3 : 5);
      break;
    case 2:
      nMode = 6;
      break;
    default:
      Com_TraceError(QStringLiteral("Gather_GetGatherMode nMode ArgFail"));
      break;
  }
  return true;
}

}  // namespace qdmx
