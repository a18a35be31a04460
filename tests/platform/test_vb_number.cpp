/*
 * Pins down number-to-text conversion, rounding and text-to-number parsing with tables of inputs
 * and exact results. Rounding and formatting go by the decimal text a value shows at 15 digits, so
 * 2.675 gives 2.68 although the stored binary lies slightly below the half. Parsing is covered at
 * three levels: a strict numeral, a yes or no on a whole text, and a reader that uses what it can
 * from the front. The tests don't depend on each other, but the locale test changes process-wide
 * state and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/vb_number.h"

using namespace qdmx;

// 123456789012345 fits in 15 digits and stays plain, while 1e15 needs 16 and turns to exponent
// form. On the small side 0.0001 stays plain and 0.00001 becomes 1E-05, with the exponent padded
// to two digits.
TEST(VbNumber, StrGivesShortestTextUpTo15Digits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.6, "12.6"},
      {3600, "3600"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},  // 15 digits hide the binary noise
      {-0.5, "-0.5"},
      {-0.0, "0"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {2.5e-7, "2.5E-07"},
      {4.949999999999999, "4.95"},
  };
  for (const Case& c : cases) EXPECT_EQ(vbStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

// 4.949999999999999 at one decimal must give 5: its 15-digit form is 4.95, and that half goes up.
// Rounding the binary value directly would give 4.9.
TEST(VbNumber, RoundsHalvesAwayFromZeroOnTheShownDecimal) {
  struct Case {
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {2.675, 2, 2.68}, {-0.125, 2, -0.13}, {0.125, 2, 0.13},   {1.005, 2, 1.01},   {2.5, 0, 3},
      {-2.5, 0, -3},    {0.5, 0, 1},        {1.4999, 0, 1},     {9.995, 2, 10},     {0.004, 2, 0},
      {-0.004, 2, 0},   {0.005, 2, 0.01},   {12.345, 1, 12.3},  {4.949999999999999, 1, 5},
      {1234.5, 0, 1235}, {3, 3, 3},         {0, 2, 0},          {99999.9999, 3, 100000},
      {1e-20, 2, 0},    {123456.785, 2, 123456.79},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(roundHalfAway(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
  // The table can't catch a negative zero, because EXPECT_DOUBLE_EQ treats -0 and 0 as equal; only
  // the sign bit tells them apart.
  EXPECT_FALSE(std::signbit(roundHalfAway(-0.004, 2))) << "no negative zero";
}

TEST(VbNumber, RoundsHalvesToEvenForWholeNumbers) {
  EXPECT_EQ(roundHalfEven(44.5), 44);
  EXPECT_EQ(roundHalfEven(45.5), 46);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
  EXPECT_EQ(roundHalfEven(-1.5), -2);
  EXPECT_EQ(roundHalfEven(2.4), 2);
  EXPECT_EQ(roundHalfEven(2.6), 3);
}

// A 0 forces a digit and a # drops an unneeded one, so 0.5 is ".5" under "#.0". Halves go away
// from zero here too: 2.5 under "0." is "3.", not the even 2. The sign goes before literal text,
// as in "-$3".
TEST(VbNumber, FormatPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {2.675, "0.00", "2.68"},
      {-0.125, "0.00", "-0.13"},
      {1.005, "0.00", "1.01"},
      {2.5, "0.00", "2.50"},
      {3, "0.000", "3.000"},
      {3, "0.", "3."},
      {2.5, "0.", "3."},
      {-2.5, "0.", "-3."},
      {1234567.891, "##,##0.0", "1,234,567.9"},
      {999.95, "##,##0.0", "1,000.0"},
      {12.34, "##,##0.0", "12.3"},
      {0.04, "##,##0.0", "0.0"},
      {0.5, "#.0", ".5"},
      {12.25, "#.0", "12.3"},
      {0, "#.0", ".0"},
      {12.5, "0", "13"},
      {-12.5, "0", "-13"},
      {0.4, "0", "0"},
      {-0.004, "0.00", "0.00"},  // a value shown as zero has no sign
      {7, "000", "007"},
      {1.5, "0.0#", "1.5"},
      {1.256, "0.0#", "1.26"},
      {12.5, "0.00m2", "12.50m2"},
      {-3, "$0", "-$3"},
      {12.6, "", "12.6"},
      {1e15, "0", "1000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vbFormat(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
        << c.value << " " << c.pattern;
}

TEST(VbNumber, FormatByDecimalCount) {
  EXPECT_EQ(formatDecimals(2.5, 2), "2.50");
  EXPECT_EQ(formatDecimals(3, 3), "3.000");
  // No decimals still leaves the point, like the pattern "0." and unlike "0".
  EXPECT_EQ(formatDecimals(3, 0), "3.");
  EXPECT_EQ(formatDecimals(0.125, 2), "0.13");
  EXPECT_EQ(formatDecimals(-0.125, 2), "-0.13");
}

TEST(VbNumber, TextIgnoresTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string behind the returned pointer.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma locale installed";
  EXPECT_EQ(vbStr(12.6), "12.6");
  EXPECT_EQ(vbFormat(2.675, "0.00"), "2.68");
  EXPECT_DOUBLE_EQ(vbVal("12.5"), 12.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VbNumber, StrictNumeralForUserInput) {
  for (const char* good : {"0", "12", "12.5", ".5", "5.", "007"}) EXPECT_TRUE(isStrictNumeral(good)) << good;
  // The last entry is full-width digits, which must fail even though Unicode counts them as
  // digits.
  for (const char* bad : {"", ".", "1.2.3", "-1", "+1", " 1", "1 ", "1e3", "1,000", "abc", "12a", "１２"})
    EXPECT_FALSE(isStrictNumeral(QString::fromUtf8(bad))) << bad;
  EXPECT_TRUE(isStrictNumeral("-1.5", true));
  EXPECT_TRUE(isStrictNumeral("+2", true));
  EXPECT_FALSE(isStrictNumeral("-", true));
  EXPECT_FALSE(isStrictNumeral("1-", true));
  EXPECT_FALSE(isStrictNumeral("--1", true));
}

TEST(VbNumber, IsNumericAndVal) {
  for (const char* good : {"12", " 12 ", "-3.5", "+.5", "1E3", "2.5e-2"}) EXPECT_TRUE(vbIsNumeric(good)) << good;
  for (const char* bad : {"", " ", "abc", "1.2.3", "1e", "12abc", "-"}) EXPECT_FALSE(vbIsNumeric(bad)) << bad;

  // vbVal skips blanks between digits and stops at the first character it can't use, so "1,000" is
  // 1 and "3e" is 3. &HFFFF is read as a signed 16-bit value, hence -1.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12.5abc", 12.5}, {"  -3", -3}, {"1 2 3", 123}, {"abc", 0},  {"", 0},     {"-.5", -0.5},
      {"1e3", 1000},     {"2D2", 200}, {"1,000", 1},   {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15},
      {"1.2.3", 1.2},    {"+7", 7},    {"3e", 3},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(vbVal(c.text), c.value) << c.text;
}
