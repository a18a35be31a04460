#pragma once
// What the commands on placed fittings share (edit, copy, move, delete): the
// fitting groups they accept, the take-off item a fitting belongs to, and a
// deduction term put into or taken out of that item's area formula.
#include <QString>

#include <cstdint>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

struct GatherData;

// A fitting or opening group: its last "_" part begins with "F" and the name
// has four parts (_R12_L3_F5, _R12_A3_F2) or six (_R12_L3_R13_L1_F5).
bool FitsEdit_IsFittingGroup(const QString& cGroup);

// The take-off item a fitting hangs under: "_" & part 1 & "_" & part 2 of its
// name (_R12_L3 for _R12_L3_F5, the first wall for a fitting of two rooms).
QString FitsEdit_ParentName(const QString& cGroup);

// Takes one occurrence of "-(" + label + ")" or of "-" + label out of the
// formula, the last one, where the term ends there (end of text, "+", "-" or
// ")"): -AW1 never matches the start of -AW12 or -AW1*2. False when none.
bool FitsEdit_RemoveTerm(QString& cFormula, const QString& cLabel);

// The term a formula gets for a label: "-" & label, or "-(" & label & ")"
// when the label holds a "*".
QString FitsEdit_BracketedTerm(const QString& cLabel);

// Gives the item (read through FitsAdd_ReadItem) the new area formula when
// it fits the record and evaluates, as the placements do: the rounded value
// is stored with it, in the CB twin too while the development view is
// shown. Otherwise the item stays as it was (the limit's message, or
// "建具記号を計算できません：" and the mark); false then.
bool FitsEdit_StoreAreaFormula(cad::CadControl& view, const QString& cItem, int32_t nItemElm,
                               const GatherData& item, const QString& cFormula, const QString& cMark);

}  // namespace qdmx
