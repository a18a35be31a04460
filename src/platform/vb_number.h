#pragma once
// Numbers as the users and the host see them: the shortest text, Format
// patterns and decimal rounding, always with "." whatever the locale.
#include <QString>

namespace qdmx {

// The shortest text with up to 15 significant digits
// ("12.6", "3600", "0.1", "-0.5"), "1E+15" / "1E-05" outside that range.
QString vbStr(double value);

// Rounds to decimals places, halves away from zero, on the decimal value the
// user sees (the 15-significant-digit form): 2.675 -> 2.68, -0.125 -> -0.13,
// 1.005 -> 1.01. decimals is clamped to 0..15.
double roundHalfAway(double value, int decimals);
// Rounds to a whole number with halves to even, as stored counts are: 44.5 -> 44, 45.5 -> 46.
double roundHalfEven(double value);

// Format(value, pattern) for numeric patterns: '0' a digit always shown, '#'
// a digit shown when significant, '.' the point (kept even when no decimal
// follows: "0." gives "3."), ',' between integer placeholders groups by
// thousands. Text before the first and after the last placeholder is copied.
// A result that rounds to zero carries no minus sign. An empty pattern gives vbStr.
QString vbFormat(double value, const QString& pattern);
// The pattern "0." followed by decimals zeros: exactly decimals places
// (2.5, 2 -> "2.50"; 3, 0 -> "3.").
QString formatDecimals(double value, int decimals);

// Strict numeral check for user input: ASCII digits with at most one "." and
// at least one digit; a leading "+" or "-" only when allowSign.
bool isStrictNumeral(const QString& text, bool allowSign = false);
// Whether text reads as a number: blanks around, optional sign, digits with at
// most one ".", optional exponent ("1E3").
bool vbIsNumeric(const QString& text);
// The leading numeric part of text (blanks anywhere are skipped;
// "&H1F" and "&O17" are read as hexadecimal / octal); 0 when there is none.
double vbVal(const QString& text);

}  // namespace qdmx
