// fuzz-links: qdmx_shell
//
// The formula evaluator on arbitrary text. The input's first line (CP932) is
// the formula; any further lines join the finish master as extra rows, after
// a few rows of the master fixture. In every mode the evaluator must return,
// a claimed result must be finite, a failure must leave the value as its
// contract says, and blanks or one more pair of brackets must not change the
// outcome.

#include "platform/cp932.h"
#include "core/calc_formula.h"
#include "core/program_context.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace qdmx;

namespace {

// Rows of tests/fixtures/master/ZABMst.Dat: every fitting type, padded
// fields, a short row, a bad dimension and a row without a mark.
const QStringList& fixtureRows() {
  static const QStringList rows = {
      QStringLiteral("A\t01\t床"),
      QStringLiteral("F\tAW1\tアルミ窓\t1800\t2000\t0\t1\t0\t0\t0"),
      QStringLiteral("F\tSD1\t鋼製扉\t900\t2000\t0\t1\t1\t300\t500"),
      QStringLiteral("F\tAD9\t開口\t1000\t2000\t0\t1\t9\t400\t600"),
      QStringLiteral("F\tAD10\t開口\t1000\t2000\t0\t1\t10\t400\t600"),
      QStringLiteral("F\tMR13\t丸窓\t600\t600\t1\t0\t13\t0\t0"),
      QStringLiteral("F\tXN\t型不明\t1000\t2000\t0\t1\tab\t400\t600"),
      QStringLiteral("F\t PAD \t余白付\t 1500 \t1000\t0\t1\t 0 \t0\t0"),
      QStringLiteral("F\t窓1\t窓\t1200\t1000\t1\t1\t0\t0\t0"),
      QStringLiteral("F\tBAD\t寸法不良\t幅\t2000\t0\t1\t0\t0\t0"),
      QStringLiteral("F\tDUP\t欄不足\t5000\t5000\t0\t1\t0\t0"),
      QStringLiteral("F\tDUP\t欄充足\t2000\t1000\t0\t1\t0\t0\t0"),
      QStringLiteral("F\t\t記号なし\t3000\t3000\t0\t1\t0\t0\t0"),
      QStringLiteral("Z\tAW9\tx\t9000\t9000\t0\t1\t0\t0\t0"),
  };
  return rows;
}

constexpr double kUntouched = -12345.5;

struct Outcome {
  bool ok;
  double value;
};

Outcome eval(const QString& text, short mode) {
  double v = kUntouched;
  const bool ok = Calc_GetCalcValue(nullptr, text, 0, mode, v);
  if (ok && !std::isfinite(v)) std::abort();
  return {ok, v};
}

// Brackets that close in order: "(" before its ")" and none left open.
bool wellNested(const QString& text, int* deepest) {
  int d = 0;
  *deepest = 0;
  for (QChar c : text) {
    if (c == u'(') *deepest = std::max(*deepest, ++d);
    if (c == u')' && --d < 0) return false;
  }
  return d == 0;
}

bool balanced(const QString& text) {
  int d = 0;
  for (QChar c : text) {
    if (c == u'(') ++d;
    if (c == u')') --d;
  }
  return d == 0;
}

// A second evaluator written as a plain recursive descent, operands valued by
// Calc_GetTerm: expression = term {("+" | "-") term}, term = factor
// {("*" | "/") factor}, factor = "(" expression ")" | operand.
class Reference {
 public:
  Reference(const QString& text, short mode) : text_(text), mode_(mode) { text_.remove(u' '); }

  Outcome run() {
    double v = 0;
    if (!expression(0, v) || pos_ != text_.size()) return {false, 0};
    return {true, v};
  }

 private:
  static bool isOp(QChar c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/'; }

  // One level: operands counted, the sum finite.
  bool expression(int depth, double& out) {
    int operands = 0;
    double sum = 0;
    if (!term(depth, operands, sum)) return false;
    while (pos_ < text_.size() && (text_[pos_] == u'+' || text_[pos_] == u'-')) {
      const bool minus = text_[pos_++] == u'-';
      double t = 0;
      if (!term(depth, operands, t)) return false;
      sum = minus ? sum - t : sum + t;
    }
    if (!std::isfinite(sum)) return false;
    out = sum;
    return true;
  }

  bool term(int depth, int& operands, double& out) {
    double acc = 0;
    if (!factor(depth, operands, acc)) return false;
    while (pos_ < text_.size() && (text_[pos_] == u'*' || text_[pos_] == u'/')) {
      const bool divide = text_[pos_++] == u'/';
      double f = 0;
      if (!factor(depth, operands, f)) return false;
      if (divide) {
        if (std::fabs(f) <= 1e-6) return false;
        acc /= f;
      } else {
        acc *= f;
      }
    }
    out = acc;
    return true;
  }

  bool factor(int depth, int& operands, double& out) {
    if (++operands > kCalcMaxOperands) return false;
    if (pos_ < text_.size() && text_[pos_] == u'(') {
      if (depth + 1 > kCalcMaxDepth) return false;
      ++pos_;
      if (!expression(depth + 1, out)) return false;
      if (pos_ >= text_.size() || text_[pos_] != u')') return false;
      ++pos_;
    } else {
      const qsizetype start = pos_;
      while (pos_ < text_.size() && !isOp(text_[pos_]) && text_[pos_] != u'(' && text_[pos_] != u')') ++pos_;
      if (!Calc_GetTerm(nullptr, text_.mid(start, pos_ - start), 0, mode_, out)) return false;
    }
    // an operand ends at an operator, a closing bracket or the end
    return pos_ == text_.size() || isOp(text_[pos_]) || text_[pos_] == u')';
  }

  QString text_;
  short mode_;
  qsizetype pos_ = 0;
};

// A numeral with a nonzero whole part is at least 1, whatever its length.
bool wholePartNonzero(const QString& text) {
  for (QChar c : text) {
    if (c == u'.') return false;
    if (c != u'0' && c != u' ') return true;
  }
  return false;
}

bool isNumeral(const QString& text) {
  QString t = text;
  t.remove(u' ');
  int digits = 0, points = 0;
  for (QChar c : t) {
    if (c.isDigit() && c.unicode() < 0x80) ++digits;
    else if (c == u'.') ++points;
    else return false;
  }
  return digits > 0 && points <= 1;
}

bool same(const Outcome& a, const Outcome& b) {
  if (a.ok != b.ok) return false;
  if (!a.ok) return true;
  return a.value == b.value || std::fabs(a.value - b.value) <= 1e-9 * std::max(1.0, std::fabs(a.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "fuzz_calc_formula";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  const QStringList parts =
      fromCp932(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))).split(u'\n');
  const QString formula = parts.front();

  ScopedProgramContext scope;
  scope->FinishMaster = fixtureRows();
  for (qsizetype i = 1; i < parts.size() && i <= 8; ++i) scope->FinishMaster << parts[i];

  for (short mode : {short(kCalcArea), short(kCalcFloorWidth), short(7)}) {
    const Outcome plain = eval(formula, mode);
    if (!plain.ok) {
      // unbalanced brackets leave the value alone; every other failure zeroes it
      const double expected = balanced(formula) ? 0.0 : kUntouched;
      if (plain.value != expected) std::abort();
    }

    if (!same(plain, Reference(formula, mode).run())) std::abort();
    if (plain.ok && isNumeral(formula) && wholePartNonzero(formula) && plain.value < 1) std::abort();

    QString unblanked = formula;
    unblanked.remove(u' ');
    if (!same(plain, eval(unblanked, mode))) std::abort();

    int deepest = 0;
    if (wellNested(formula, &deepest) && deepest < kCalcMaxDepth && !formula.isEmpty()) {
      if (!same(plain, eval(u'(' + formula + u')', mode))) std::abort();
    }
  }
  return 0;
}
