// Rounding and formatting with the drawing's decimals per kind of value.
#include <gtest/gtest.h>

#include "cad/document/cad_document.h"
#include "support/qt_print.h"
#include "core/com_precision.h"

namespace qdmx {
namespace {

TEST(ComPrecision, RoundsAndFormatsWithTheKeysDecimals) {
  cad::CadDocument doc;
  doc.SetUserAreaInt(VMP_SYSTEM_DEC_AREA, 2);
  doc.SetUserAreaInt(VMP_SYSTEM_DEC_AREA_CALC, 3);
  doc.SetUserAreaInt(VMP_SYSTEM_DEC_LENG, 0);
  doc.SetUserAreaInt(VMP_SYSTEM_DEC_LENG_CALC, 1);
  struct {
    double value;
    short key;
    double rounded;
    const char* text;
  } cases[] = {
      {0.125, VMP_SYSTEM_DEC_AREA, 0.13, "0.13"},      // halves away from zero
      {-0.125, VMP_SYSTEM_DEC_AREA, -0.13, "-0.13"},
      {2.5, VMP_SYSTEM_DEC_AREA, 2.5, "2.50"},
      {2.675, VMP_SYSTEM_DEC_AREA, 2.68, "2.68"},      // on the decimal value shown
      {1.005, VMP_SYSTEM_DEC_AREA, 1.01, "1.01"},
      {-0.001, VMP_SYSTEM_DEC_AREA, 0, "0.00"},        // no minus on a zero
      {3, VMP_SYSTEM_DEC_AREA_CALC, 3, "3.000"},
      {12.34567, VMP_SYSTEM_DEC_AREA_CALC, 12.346, "12.346"},
      {3, VMP_SYSTEM_DEC_LENG, 3, "3."},               // no decimals: the text ends in the point
      {2.5, VMP_SYSTEM_DEC_LENG, 3, "3."},
      {-2.5, VMP_SYSTEM_DEC_LENG, -3, "-3."},
      {1234.56, VMP_SYSTEM_DEC_LENG_CALC, 1234.6, "1234.6"},  // no thousands separator
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Com_RoundByPrecision(doc, c.value, c.key), c.rounded) << c.value << " @" << c.key;
    EXPECT_EQ(Com_FormatByPrecision(doc, c.value, c.key), QString::fromLatin1(c.text))
        << c.value << " @" << c.key;
  }
}

TEST(ComPrecision, DamagedDecimalSettingIsBounded) {
  cad::CadDocument doc;  // nothing stored: 0 decimals
  EXPECT_EQ(Com_FormatByPrecision(doc, 1.5, VMP_SYSTEM_DEC_AREA), QStringLiteral("2."));
  doc.SetUserAreaInt(VMP_SYSTEM_DEC_AREA, -4);
  EXPECT_EQ(Com_GetDecimals(doc, VMP_SYSTEM_DEC_AREA), 0);
  doc.SetUserAreaInt(VMP_SYSTEM_DEC_AREA, 30000);
  EXPECT_EQ(Com_GetDecimals(doc, VMP_SYSTEM_DEC_AREA), kMaxDecimals);
  EXPECT_EQ(Com_FormatByPrecision(doc, 1.5, VMP_SYSTEM_DEC_AREA).size(), 2 + kMaxDecimals);
}

}  // namespace
}  // namespace qdmx
