/*
 * Recognises placed fitting groups by name and edits the area formula of the wall item they hang
 * under. A command typically derives the parent item from the group name, cuts the old term out of
 * its formula text, may append a new one, and hands the result to FitsEdit_StoreAreaFormula. The
 * name and term helpers touch strings only; the record changes solely in that last step, through
 * the same run-wall functions the placements use.
 */
#include "elevation/fits_edit.h"

#include <QStringList>

#include <vector>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "elevation/fits_add.h"
#include "takeoff/gather_engine.h"

namespace qdmx {

bool FitsEdit_IsFittingGroup(const QString& cGroup) {
  if (cGroup.isEmpty()) return false;
  const QStringList parts = cGroup.split(u'_');
  // The leading "_" gives an empty first part, so _R12_L3_F5 counts as four parts.
  return (parts.size() == 4 || parts.size() == 6) && parts.last().startsWith(u'F');
}

QString FitsEdit_ParentName(const QString& cGroup) {
  const QStringList parts = cGroup.split(u'_');
  return QStringLiteral("_") + parts.value(1) + QStringLiteral("_") + parts.value(2);
}

namespace {

// The last occurrence of term in formula that ends a term; -1 when none.
qsizetype lastTermAt(const QString& formula, const QString& term) {
  // In "12.5-AW1-AW12" the term -AW1 is first found at 8, rejected because "2" follows, then
  // accepted at 4 before "-". The search must stop at 0: a start of -1 would make lastIndexOf
  // begin again at the end.
  for (qsizetype at = formula.lastIndexOf(term); at >= 0; at = at > 0 ? formula.lastIndexOf(term, at - 1) : -1) {
    const qsizetype end = at + term.size();
    if (end == formula.size()) return at;
    const QChar c = formula.at(end);
    if (c == u'+' || c == u'-' || c == u')') return at;
  }
  return -1;
}

}  // namespace

bool FitsEdit_RemoveTerm(QString& cFormula, const QString& cLabel) {
  if (cLabel.isEmpty()) return false;
  // The bracketed form goes first, so it is taken even when a bare one stands later in the
  // formula.
  for (const QString& term : {QStringLiteral("-(") + cLabel + QStringLiteral(")"), QStringLiteral("-") + cLabel}) {
    const qsizetype at = lastTermAt(cFormula, term);
    if (at < 0) continue;
    cFormula.remove(at, term.size());
    return true;
  }
  return false;
}

QString FitsEdit_BracketedTerm(const QString& cLabel) {
  return cLabel.contains(u'*') ? QStringLiteral("-(") + cLabel + QStringLiteral(")") : QStringLiteral("-") + cLabel;
}

bool FitsEdit_StoreAreaFormula(cad::CadControl& view, const QString& cItem, int32_t nItemElm,
                               const GatherData& item, const QString& cFormula, const QString& cMark) {
  std::vector<FitsRunWall> walls(1);
  walls[0].cGroup = cItem;
  walls[0].nElm = nItemElm;
  walls[0].data = item;
  walls[0].cFormula = cFormula;
  // The length check needs the record with the new formula in place; the copy leaves the caller's
  // item as it was.
  GatherData probe = item;
  probe.cAreaFormula = cFormula;
  if (!Gather_CheckRecordRoom(probe) || !FitsAdd_EvaluateWalls(view, walls, cMark)) return false;
  FitsAdd_StoreWalls(view, walls);
  return true;
}

}  // namespace qdmx
