#pragma once
// Formula texts: "+", "-", "*", "/", parentheses, decimal numbers and fitting
// marks of the finish master. Blanks are ignored. There is no unary sign.
#include <QString>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// Evaluation modes: a fitting mark counts as its area, or as the width it
// takes out of a skirting; any other mode values marks as 0.
enum CalcMode : short { kCalcArea = 0, kCalcFloorWidth = 1 };

// Bounds that keep every input inside fixed work: operands per bracket level
// and bracket nesting.
constexpr int kCalcMaxOperands = 241;
constexpr int kCalcMaxDepth = 64;

// The entry point. view and nReserved are passed through unused. False for
// unbalanced brackets (dValue untouched), an empty operand, an operand that is
// not a number, a known mark or a whole bracketed expression, a division by
// zero (a divisor of magnitude at most 1e-6), or too many operands or levels
// (dValue 0 in these cases).
bool Calc_GetCalcValue(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
                       double& dValue);
// One bracket level.
bool Calc_Eval(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
               double& dValue);
// One operand without brackets: a number or a fitting mark.
bool Calc_GetTerm(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
                  double& dValue);
// A fitting mark, valued from the first usable "F" row of the finish master
// in the program context that carries it.
bool Calc_GetFitsValue(cad::CadControl* view, int nReserved, const QString& cMark, short nMode,
                       double& dValue);

}  // namespace qdmx
