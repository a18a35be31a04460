#pragma once
// Quantities rounded and shown with the decimals that the drawing's settings
// give for their kind of value.
#include <QString>

// The four decimal keys VMP_SYSTEM_DEC_AREA, _AREA_CALC, _LENG, _LENG_CALC.
#include "data/io_system_area.h"

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

// Decimals above this are read as this (a damaged setting must not make
// texts of thousands of zeros); below 0 as 0.
constexpr int kMaxDecimals = 15;

// The decimal count stored at the key's offset of the drawing's user area.
int Com_GetDecimals(const cad::CadDocument& drawing, short nKey);

// The value rounded to the key's decimals, halves away from zero.
double Com_RoundByPrecision(const cad::CadDocument& drawing, double dValue, short nKey);
// The value as text with exactly the key's decimals ("2.50"; "3." for none).
QString Com_FormatByPrecision(const cad::CadDocument& drawing, double dValue, short nKey);

// The same on the plan drawing of the program context (CBView). Without a
// plan view a trace line is written and no decimals are used.
double Com_RoundByPrecision(double dValue, short nKey);
QString Com_FormatByPrecision(double dValue, short nKey);

}  // namespace qdmx
