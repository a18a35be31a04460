/*
 * Evaluates a formula written as text, with + - * /, brackets, numbers and marks looked up in
 * ctx().FinishMaster. Calc_GetCalcValue checks the brackets and hands over to Calc_Eval, which
 * starts evalLevel at depth 0. evalLevel splits its text at the operators outside brackets;
 * evalOperand sends a bracketed operand back to evalLevel one level deeper and any other to
 * Calc_GetTerm, which reads a number or asks Calc_GetFitsValue. One failing operand fails the
 * whole formula.
 */
#include "shell/calc_formula.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/trace.h"
#include "platform/vb_number.h"
#include "shell/program_context.h"

namespace qdmx {

namespace {

enum Op : short { kOpNone = 0, kOpAdd = 1, kOpSub = 2, kOpMul = 3, kOpDiv = 4 };

// Below this magnitude a divisor counts as zero.
constexpr double kZeroDivisor = 1e-6;

// Blanks trimmed as the master's fields are compared: spaces only.
QStringView trimBlanks(QStringView s) {
  while (!s.isEmpty() && s.front() == u' ') s = s.mid(1);
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  return s;
}

Op opOf(QChar c) {
  switch (c.unicode()) {
    case u'+': return kOpAdd;
    case u'-': return kOpSub;
    case u'*': return kOpMul;
    case u'/': return kOpDiv;
    default: return kOpNone;
  }
}

bool evalLevel(cad::CadControl* view, QString text, int nReserved, short nMode, int depth,
               double& dValue);

// An operand that holds a bracket must be one whole bracketed expression:
// its first "(" closes at its last character.
bool evalOperand(cad::CadControl* view, QStringView operand, bool bracketed, int nReserved,
                 short nMode, int depth, double& v) {
  // An empty operand reaches Calc_GetTerm and is refused there, so a leading sign as in "-5" or
  // "2*-3" fails the formula.
  if (!bracketed) return Calc_GetTerm(view, operand.toString(), nReserved, nMode, v);
  if (operand.size() < 2 || operand.front() != u'(' || operand.back() != u')') return false;
  int d = 0;
  for (qsizetype i = 0; i < operand.size(); ++i) {
    if (operand[i] == u'(') ++d;
    if (operand[i] == u')') --d;
    if (d == 0 && i != operand.size() - 1) return false;  // "(1)(2)" or "(1)2"
  }
  // Calc_Eval can be called without the bracket count of Calc_GetCalcValue, so the recursion
  // carries its own limit.
  if (depth + 1 > kCalcMaxDepth) return false;
  return evalLevel(view, operand.mid(1, operand.size() - 2).toString(), nReserved, nMode,
                   depth + 1, v);
}

bool evalLevel(cad::CadControl* view, QString text, int nReserved, short nMode, int depth,
               double& dValue) {
  dValue = 0;
  // Blanks go everywhere, not just at the ends: "1 2" is read as 12.
  text.remove(u' ');

  // ops[i] is the operator that follows values[i], so both vectors grow together.
  std::vector<double> values;
  std::vector<short> ops;
  int d = 0;
  qsizetype start = 0;
  bool bracketed = false;
  // Reads start and bracketed as they stand, so the loop resets them only after the call.
  auto take = [&](qsizetype end, Op op) {
    if (static_cast<int>(values.size()) >= kCalcMaxOperands) return false;
    double v = 0;
    if (!evalOperand(view, QStringView(text).mid(start, end - start), bracketed, nReserved, nMode,
                     depth, v))
      return false;
    values.push_back(v);
    ops.push_back(op);
    return true;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'(') {
      bracketed = true;
      ++d;
    } else if (c == u')') {
      if (--d < 0) return false;  // a ")" before its "("
    } else if (d == 0) {
      const Op op = opOf(c);
      if (op != kOpNone) {
        if (!take(i, op)) return false;
        start = i + 1;
        bracketed = false;
      }
    }
  }
  if (d != 0) return false;
  // The closing "+" is a sentinel: it gives the last operand an operator and ends a chain of "*"
  // and "/" that runs to the end of the text.
  if (!take(text.size(), kOpAdd)) return false;

  // "*" and "/" first, left to right; each chain folds into its first operand.
  const size_t n = values.size();
  // For 2+3*4-6/2, the 3 becomes 12 and takes over the "-", the 6 becomes 3, and the 4 and the
  // last 2 are marked consumed; the second pass then gives 2+12-3 = 11.
  std::vector<bool> consumed(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (consumed[i]) continue;
    double acc = values[i];
    short op = ops[i];
    size_t j = i;
    while (op == kOpMul || op == kOpDiv) {
      ++j;  // the last operator is "+", so j stays inside
      if (op == kOpMul) {
        acc *= values[j];
      } else {
        if (std::fabs(values[j]) <= kZeroDivisor) return false;
        acc /= values[j];
      }
      consumed[j] = true;
      op = ops[j];
    }
    values[i] = acc;
    ops[i] = op;
  }
  // Then "+" and "-", left to right.
  double result = values[0];
  short pending = ops[0];
  for (size_t k = 1; k < n; ++k) {
    if (consumed[k]) continue;
    result = pending == kOpSub ? result - values[k] : result + values[k];
    pending = ops[k];
  }
  // Large factors can overflow to infinity, which counts as a failure and leaves dValue at 0.
  if (!std::isfinite(result)) return false;
  dValue = result;
  return true;
}

}  // namespace

bool Calc_GetCalcValue(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
                       double& dValue) {
  if (cBuf.isEmpty()) Com_TraceError(QStringLiteral("Calc_GetCalcValue cBuf ArgFail"));
  // Only the totals are compared here: ")(" passes with balance 0 and is refused in evalLevel.
  int balance = 0;
  int deepest = 0;
  for (QChar c : cBuf) {
    if (c == u'(') deepest = std::max(deepest, ++balance);
    if (c == u')') --balance;
  }
  if (balance != 0) return false;
  if (deepest > kCalcMaxDepth) {  // refused before any work is spent on it
    dValue = 0;
    return false;
  }
  return Calc_Eval(view, cBuf, nReserved, nMode, dValue);
}

bool Calc_Eval(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
               double& dValue) {
  return evalLevel(view, cBuf, nReserved, nMode, 0, dValue);
}

bool Calc_GetTerm(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
                  double& dValue) {
  if (cBuf.isEmpty()) return false;  // never an empty fitting mark
  if (isStrictNumeral(cBuf, false)) {
    dValue = vbVal(cBuf);
    return true;
  }
  return Calc_GetFitsValue(view, nReserved, cBuf, nMode, dValue);
}

bool Calc_GetFitsValue(cad::CadControl* view, int nReserved, const QString& cMark, short nMode,
                       double& dValue) {
  (void)view;
  (void)nReserved;
  if (cMark.isEmpty()) {
    dValue = 0;
    return false;
  }
  for (const QString& line : ctx().FinishMaster) {
    if (!line.startsWith(u'F')) continue;
    // The line end comes off before the split, or a row of exactly ten fields would carry it in
    // f[9].
    QStringView row(line);
    while (!row.isEmpty() && (row.back() == u'\r' || row.back() == u'\n')) row.chop(1);
    const QList<QStringView> f = row.split(u'\t');
    if (f.size() < 10) continue;
    if (trimBlanks(f[1]) != cMark) continue;

    const QStringView w = trimBlanks(f[3]), h = trimBlanks(f[4]);
    const QStringView c = trimBlanks(f[8]), dd = trimBlanks(f[9]);
    const auto numeric = [](QStringView v) { return vbIsNumeric(v.toString()); };
    // The first row with the mark decides: if its sizes are not numeric the search ends in failure
    // and later rows are not tried.
    if (!numeric(w) || !numeric(h) || !numeric(c) || !numeric(dd)) return false;
    const double W = vbVal(w.toString()) / 1000, H = vbVal(h.toString()) / 1000;
    const double C = vbVal(c.toString()) / 1000, D = vbVal(dd.toString()) / 1000;
    QStringView type = trimBlanks(f[7]);
    if (!numeric(type)) type = u"0";
    const auto is = [&](std::initializer_list<const char16_t*> set) {
      for (const char16_t* t : set)
        if (type == QStringView(t)) return true;
      return false;
    };

    // With W 0.9, H 2, C 0.2 and D 0.1, type 0 gives 1.8, types 1 to 8 give 1.78, types 9 and 11
    // give 1.73, and types 10 and 12 give 1.42. Types are compared as text, so "01" matches none
    // of them and yields 0.
    if (nMode == kCalcArea) {
      if (is({u"0"}))
        dValue = W * H;
      else if (is({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}))
        dValue = W * H - C * D;
      else if (is({u"9", u"11"}))
        dValue = W * (H - D) + C * D;
      else if (is({u"10", u"12"}))
        dValue = (W - C) * H + C * D;
      else if (is({u"13"}))
        dValue = W * W * 3.14;
      else
        dValue = 0;
    } else if (nMode == kCalcFloorWidth) {
      // With the same sizes types 1, 4, 5, 10 and 12 give 0.7 and type 9 gives 0.2.
      if (is({u"1", u"4", u"5", u"10", u"12"}))
        dValue = W - C;
      else if (is({u"9"}))
        dValue = C;
      else if (is({u"13"}))
        dValue = 0;
      else
        dValue = W;
    } else {
      dValue = 0;
    }
    return true;
  }
  dValue = 0;
  return false;
}

}  // namespace qdmx
