// Formula texts: operator precedence, brackets, the failures, and fitting
// marks valued from the finish master fixture.
#include <gtest/gtest.h>

#include <QString>

#include "platform/cp932.h"
#include "core/calc_formula.h"
#include "core/program_context.h"

namespace qdmx {
namespace {

struct Case {
  const char* text;
  double expected;
};

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QStringList lines;
    ASSERT_TRUE(readCp932Lines(QStringLiteral(QDMX_FIXTURES "/master/ZABMst.Dat"), &lines));
    ctx().FinishMaster = lines;
  }
  ScopedProgramContext scope_;
};

bool calc(const QString& text, double& v, short mode = kCalcArea) {
  return Calc_GetCalcValue(nullptr, text, 0, mode, v);
}

TEST_F(CalcTest, SoundFormulasKeepTheirValues) {
  const Case cases[] = {
      {"1+2*3", 7},          {"(1+2)*3", 9},          {"8/2/2", 2},
      {"2*3-4/2", 4},        {" 1 + 2 ", 3},          {"10-2-3", 5},
      {"1-2*3+4", -1},       {"2/4*8", 4},            {"6/3*2+1", 5},
      {"0.5", 0.5},          {"1.25*4", 5},           {"((2))", 2},
      {"2*(3+(4-1))", 12},   {"(1+2)*(3+4)", 21},     {"12.345", 12.345},
      {"3.6-AW1", 0},        {"AD9*2+1", 4.28},       {"( 2 + 3 ) * 2 - 1", 9},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_TRUE(calc(QString::fromUtf8(c.text), v)) << c.text;
    EXPECT_NEAR(v, c.expected, 1e-9) << c.text;
  }
}

TEST_F(CalcTest, BadFormulasFail) {
  const char* cases[] = {
      "",       "-5",     "2*-3",   "2+",     "1++2",   "*2",     "abc",   "1.2.3",
      "1e3",    ")1+2(",  "2(3)4",  "(1)(2)", "(1)2",   "2(3)",   "()",    "(1+)*2",
      ")(",     "6/0",    "6/0.0000001",    "6/(1-1)",          "1/0.000001",
      "2+3/(2-2)*4",
  };
  for (const char* text : cases) {
    double v = -99;
    EXPECT_FALSE(calc(QString::fromUtf8(text), v)) << text;
  }
}

TEST_F(CalcTest, UnbalancedCountLeavesValueUntouched) {
  double v = 42;
  EXPECT_FALSE(calc(QStringLiteral("(1+2"), v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(calc(QStringLiteral("1+2)"), v));
  EXPECT_EQ(v, 42);
}

TEST_F(CalcTest, DivisionJustAboveZeroThresholdDivides) {
  double v = 0;
  ASSERT_TRUE(calc(QStringLiteral("6/0.00001"), v));
  EXPECT_NEAR(v, 600000, 1e-6);
}

QString sumOf(int n) {
  QStringList ones;
  for (int i = 0; i < n; ++i) ones << QStringLiteral("1");
  return ones.join(u'+');
}

TEST_F(CalcTest, OperandCapacityIsPerBracketLevel) {
  double v = 0;
  ASSERT_TRUE(calc(sumOf(kCalcMaxOperands), v));
  EXPECT_EQ(v, kCalcMaxOperands);
  EXPECT_FALSE(calc(sumOf(kCalcMaxOperands + 1), v));
  // Each nested level has its own capacity.
  const QString inner = QStringLiteral("(") + sumOf(kCalcMaxOperands) + QStringLiteral(")");
  ASSERT_TRUE(calc(inner + QStringLiteral("+") + inner, v));
  EXPECT_EQ(v, 2 * kCalcMaxOperands);
}

TEST_F(CalcTest, NestingDepthIsBounded) {
  double v = 0;
  const auto nested = [](int depth) {
    return QString(depth, u'(') + QStringLiteral("1") + QString(depth, u')');
  };
  ASSERT_TRUE(calc(nested(kCalcMaxDepth), v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(calc(nested(kCalcMaxDepth + 1), v));
  EXPECT_FALSE(Calc_Eval(nullptr, nested(kCalcMaxDepth + 1), 0, kCalcArea, v));
  ASSERT_TRUE(Calc_Eval(nullptr, nested(kCalcMaxDepth), 0, kCalcArea, v));
  // Deep enough to overflow the stack if nothing bounded it.
  EXPECT_FALSE(calc(nested(200000), v));
}

TEST_F(CalcTest, NumbersBeyondADoubleFailInsteadOfCountingAsZero) {
  double v = -99;
  const QString huge = QStringLiteral("1") + QString(320, u'0');
  EXPECT_FALSE(calc(huge, v));
  EXPECT_FALSE(calc(QStringLiteral("1+") + huge, v));
  EXPECT_FALSE(calc(QStringLiteral("0") + huge + QStringLiteral(".5"), v));
  ASSERT_TRUE(calc(QStringLiteral("1") + QString(300, u'0'), v));
  EXPECT_DOUBLE_EQ(v, 1e300);
  // Too small to hold is as good as zero.
  ASSERT_TRUE(calc(QStringLiteral("1+0.") + QString(400, u'0') + QStringLiteral("1"), v));
  EXPECT_EQ(v, 1);

  // Master sizes: an exponent beyond a double fails the mark; a size the
  // numeral check accepts with a wide blank around it keeps its value.
  ctx().FinishMaster << QStringLiteral("F\tBIG\tx\t1E400\t1000\t0\t1\t0\t0\t0")
                     << QStringLiteral("F\tTINY\tx\t1E-400\t1000\t0\t1\t0\t0\t0")
                     << QStringLiteral("F\tWIDE\tx\t\u30001500\u3000\t1000\t0\t1\t0\t0\t0");
  EXPECT_FALSE(calc(QStringLiteral("BIG"), v));
  ASSERT_TRUE(calc(QStringLiteral("TINY"), v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(calc(QStringLiteral("WIDE"), v));
  EXPECT_NEAR(v, 1.5, 1e-12);
}

struct FitCase {
  const char* mark;
  short mode;
  bool ok;
  double expected;
};

TEST_F(CalcTest, FittingMarksByType) {
  const FitCase cases[] = {
      {"AW1", 0, true, 3.6},     {"AW1", 1, true, 1.8},     // type 0
      {"SD1", 0, true, 1.65},    {"SD1", 1, true, 0.6},     // 1: W*H-C*D, W-C
      {"SD8", 0, true, 1.65},    {"SD8", 1, true, 0.9},     // 8: width is W
      {"AD9", 0, true, 1.64},    {"AD9", 1, true, 0.4},     // 9: W*(H-D)+C*D, C
      {"AD10", 0, true, 1.44},   {"AD10", 1, true, 0.6},    // 10: (W-C)*H+C*D, W-C
      {"AD11", 0, true, 1.64},   {"AD11", 1, true, 1.0},
      {"AD12", 0, true, 1.44},   {"AD12", 1, true, 0.6},
      {"MR13", 0, true, 1.1304}, {"MR13", 1, true, 0},      // 13: W*W*3.14
      {"X14", 0, true, 0},       {"X14", 1, true, 1.0},     // unknown type
      {"XE", 0, true, 2.0},      {"XE", 1, true, 1.0},      // empty type is "0"
      {"XN", 0, true, 2.0},      {"XN", 1, true, 1.0},      // non-numeric type is "0"
      {"AW1", 2, true, 0},                                  // other modes value 0
      {"PAD", 0, true, 1.5},                                // fields trimmed
      {"窓1", 0, true, 1.2},                                // CP932 mark
      {"DUP", 0, true, 2.0},     // a row with fewer than ten fields is skipped
      {"BAD", 0, false, 0},      // non-numeric size: no later row is tried
      {"AW9", 0, false, 0},      // only "F" rows count
      {"aw1", 0, false, 0},      // marks compare exactly
  };
  for (const FitCase& c : cases) {
    double v = -99;
    EXPECT_EQ(calc(QString::fromUtf8(c.mark), v, c.mode), c.ok) << c.mark << " mode " << c.mode;
    EXPECT_NEAR(v, c.expected, 1e-9) << c.mark << " mode " << c.mode;
  }
}

TEST_F(CalcTest, EmptyTermNeverMatchesAnEmptyMark) {
  // The fixture has a fitting row with an empty mark.
  double v = -99;
  EXPECT_FALSE(calc(QString(), v));
  EXPECT_FALSE(calc(QStringLiteral("1+"), v));
  EXPECT_FALSE(Calc_GetFitsValue(nullptr, 0, QString(), kCalcArea, v));
}

TEST_F(CalcTest, NoMasterMeansNoMarks) {
  ctx().FinishMaster.clear();
  double v = -99;
  EXPECT_FALSE(calc(QStringLiteral("AW1"), v));
  EXPECT_TRUE(calc(QStringLiteral("2*3"), v));
  EXPECT_EQ(v, 6);
}

}  // namespace
}  // namespace qdmx
