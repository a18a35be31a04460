/*
 * Works out the value of a formula text by recursive descent. Calc_GetCalcValue checks the
 * brackets and hands over to evalLevel, which cuts one bracket level into operands and operators.
 * evalOperand sends a bracketed operand back to evalLevel one level deeper and any other to
 * Calc_GetTerm, which reads a number or looks up a fitting mark in the finish master of the
 * program context. A failure at any depth ends the whole evaluation with false. The master is only
 * read here.
 */
#include "core/calc_formula.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/trace.h"
#include "platform/vb_number.h"
#include "core/program_context.h"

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

// The value of a number that the numeral checks accepted. vbVal gives 0 for a
// value out of range, so 0 is checked: a value too large for a double is a
// failure, one too small is 0.
bool numberValue(const QString& text, double& v) {
  const QString t = text.trimmed();  // as the numeral checks trim
  v = vbVal(t);
  // Anything but 0 is taken as it is; the digits are examined only to learn what a 0 means.
  if (v != 0) return true;
  // The leading digit's place: the value lies in [10^(m-1), 10^m).
  int wholeDigits = 0, fractionZeros = 0;
  bool point = false, nonzero = false;
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.') {
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      // Leading zeros do not count as whole digits, and zeros after the point count only until the
      // first other digit, so both tell where the first significant digit stands.
      if (!point && (nonzero || c != u'0')) {
        nonzero = true;
        ++wholeDigits;
      } else if (point && !nonzero) {
        if (c == u'0') ++fractionZeros;
        else nonzero = true;
      }
    } else {
      break;
    }
  }
  if (!nonzero) return true;  // a true zero
  // "123.4" gives m = 3 and "0.005" gives -2. With an exponent, "1E400" reaches 401 and is refused
  // as too large, while "1E-400" reaches -399 and is accepted as 0.
  long m = wholeDigits > 0 ? wholeDigits : -fractionZeros;
  if (i < t.size() && (t[i] == u'E' || t[i] == u'e')) {
    bool negative = false;
    if (++i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    long exponent = 0;
    // The cap keeps a long row of exponent digits from overflowing; it is far beyond a double's
    // range, so the sign of m is still decided rightly for texts of ordinary length.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
      exponent = std::min(exponent * 10 + (t[i].unicode() - u'0'), 1000000L);
    m += negative ? -exponent : exponent;
  }
  return m <= 0;  // below 1 it underflowed to 0; from 1 up it overflowed
}

// Declared ahead because evalOperand and evalLevel call each other.
bool evalLevel(cad::CadControl* view, QString text, int nReserved, short nMode, int depth,
               double& dValue);

// An operand that holds a bracket must be one whole bracketed expression:
// its first "(" closes at its last character.
bool evalOperand(cad::CadControl* view, QStringView operand, bool bracketed, int nReserved,
                 short nMode, int depth, double& v) {
  if (!bracketed) return Calc_GetTerm(view, operand.toString(), nReserved, nMode, v);
  if (operand.size() < 2 || operand.front() != u'(' || operand.back() != u')') return false;
  int d = 0;
  for (qsizetype i = 0; i < operand.size(); ++i) {
    if (operand[i] == u'(') ++d;
    if (operand[i] == u')') --d;
    if (d == 0 && i != operand.size() - 1) return false;  // "(1)(2)" or "(1)2"
  }
  // Checked here as well as in Calc_GetCalcValue, because Calc_Eval can be called directly and
  // would otherwise recurse without limit.
  if (depth + 1 > kCalcMaxDepth) return false;
  return evalLevel(view, operand.mid(1, operand.size() - 2).toString(), nReserved, nMode,
                   depth + 1, v);
}

bool evalLevel(cad::CadControl* view, QString text, int nReserved, short nMode, int depth,
               double& dValue) {
  // The result is 0 until the very end, so each failure below leaves 0 behind.
  dValue = 0;
  // Spaces vanish before the text is cut, so "1 200" reads as 1200.
  text.remove(u' ');

  std::vector<double> values;
  std::vector<short> ops;
  int d = 0;
  qsizetype start = 0;
  bool bracketed = false;
  // Stores the operand between start and end with the operator that follows it, so ops[i] stands
  // to the right of values[i]. An empty operand fails in Calc_GetTerm, which is why "-5" and
  // "2*-3" are refused.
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
      // Operators inside brackets are left for the deeper level; only those at depth 0 cut the
      // text.
      const Op op = opOf(c);
      if (op != kOpNone) {
        if (!take(i, op)) return false;
        start = i + 1;
        bracketed = false;
      }
    }
  }
  if (d != 0) return false;
  // The last operand gets a closing "+", which ends any chain of "*" and "/" before the index can
  // run past the end.
  if (!take(text.size(), kOpAdd)) return false;

  // "*" and "/" first, left to right; each chain folds into its first operand.
  const size_t n = values.size();
  // For "2+3*4-6/2" the chains fold to 12 and 3, the 4 and the last 2 are marked consumed, and the
  // second pass computes 2 + 12 - 3 = 11.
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
    // The chain's first operand takes over the operator after the chain, so the second pass can
    // skip the consumed ones.
    ops[i] = op;
  }
  // Then "+" and "-", left to right.
  double result = values[0];
  // pending is the operator to the left of the next operand still in play.
  short pending = ops[0];
  for (size_t k = 1; k < n; ++k) {
    if (consumed[k]) continue;
    result = pending == kOpSub ? result - values[k] : result + values[k];
    pending = ops[k];
  }
  // Overflow to infinity or a NaN counts as a failure.
  if (!std::isfinite(result)) return false;
  dValue = result;
  return true;
}

}  // namespace

bool Calc_GetCalcValue(cad::CadControl* view, const QString& cBuf, int nReserved, short nMode,
                       double& dValue) {
  // An empty text is only logged here; it then fails as an empty operand.
  if (cBuf.isEmpty()) Com_TraceError(QStringLiteral("Calc_GetCalcValue cBuf ArgFail"));
  int balance = 0;
  int deepest = 0;
  for (QChar c : cBuf) {
    if (c == u'(') deepest = std::max(deepest, ++balance);
    if (c == u')') --balance;
  }
  // Only the totals are compared, so ")1(" passes here and is refused by evalLevel.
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
  // Numbers come first, so a mark that reads as a number is never looked up.
  if (isStrictNumeral(cBuf, false)) {
    if (numberValue(cBuf, dValue)) return true;
    dValue = 0;
    return false;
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
    QStringView row(line);
    while (!row.isEmpty() && (row.back() == u'\r' || row.back() == u'\n')) row.chop(1);
    const QList<QStringView> f = row.split(u'\t');
    // Field 9 is the highest one read, so shorter rows are passed over.
    if (f.size() < 10) continue;
    if (trimBlanks(f[1]) != cMark) continue;

    const QStringView w = trimBlanks(f[3]), h = trimBlanks(f[4]);
    const QStringView c = trimBlanks(f[8]), dd = trimBlanks(f[9]);
    const auto numeric = [](QStringView v) { return vbIsNumeric(v.toString()); };
    // The first row with the mark decides: if its sizes are not numbers the lookup fails, and
    // later rows with the same mark are not tried.
    if (!numeric(w) || !numeric(h) || !numeric(c) || !numeric(dd)) return false;
    double W = 0, H = 0, C = 0, D = 0;
    if (!numberValue(w.toString(), W) || !numberValue(h.toString(), H) || !numberValue(c.toString(), C) ||
        !numberValue(dd.toString(), D)) {
      dValue = 0;
      return false;
    }
    // Sizes are scaled by a thousandth before use, so 900 by 2000 gives an area of 0.9 * 2 = 1.8.
    W /= 1000, H /= 1000, C /= 1000, D /= 1000;
    QStringView type = trimBlanks(f[7]);
    // A type that is not a number counts as "0", the plain rectangle. Types are compared as text,
    // so "01" matches none of the sets.
    if (!numeric(type)) type = u"0";
    const auto is = [&](std::initializer_list<const char16_t*> set) {
      for (const char16_t* t : set)
        if (type == QStringView(t)) return true;
      return false;
    };

    // With W = 2, H = 1, C = 0.5 and D = 0.2, type 1 gives 2 - 0.1 = 1.9, type 9 gives 2 * 0.8 +
    // 0.1 = 1.7 and type 10 gives 1.5 * 1 + 0.1 = 1.6. Type 13 uses W alone, as a radius, but the
    // other sizes must still be numbers.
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
      // With the same sizes, type 1 gives 1.5, type 9 gives 0.5 and a type in none of the sets the
      // full 2.
      if (is({u"1", u"4", u"5", u"10", u"12"}))
        dValue = W - C;
      else if (is({u"9"}))
        dValue = C;
      else if (is({u"13"}))
        dValue = 0;
      else
        dValue = W;
    } else {
      // In any other mode a known mark is worth 0 but still succeeds, unlike an unknown mark,
      // which fails the formula.
      dValue = 0;
    }
    return true;
  }
  dValue = 0;
  return false;
}

}  // namespace qdmx
