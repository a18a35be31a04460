#pragma once
// Area and perimeter formula texts built from geometry: terms are metres and
// square metres with the drawing's decimals (area terms VMP_SYSTEM_DEC_AREA_CALC,
// area values VMP_SYSTEM_DEC_AREA, length terms VMP_SYSTEM_DEC_LENG_CALC,
// length values VMP_SYSTEM_DEC_LENG), joined with "*", "+", "(" and ")" only.
// Decimals are read from the plan view ctx().CBView; "window" is the drawing
// window (its plan view CBView and development view CB from the context).
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

class VertViewIf;

inline constexpr double kAreaPi = 3.14159265358979;

// Two opposite corners in either order: "W*H" and "(W+H)*2" (W the extent in
// x). Both are evaluated; the values are rounded with the value decimals.
// An evaluation failure beeps and gives False.
bool Area_FormulaRect(VertViewIf* Form, const std::vector<double>& dX, const std::vector<double>& dY,
                      double& dArea, double& dLength, QString& cAreaFormula, QString& cLengFormula);

// A closed point list (last point equal to the first; arc flags not taken,
// an arc counts by its chords): the area as one number, the perimeter as the
// sum of the nCount-1 chord lengths. False when the perimeter does not
// evaluate (its value is still the rounded result).
bool Area_FormulaPoint(VertViewIf* Form, const std::vector<double>& dX, const std::vector<double>& dY,
                       short nCount, double& dArea, double& dLength, QString& cAreaFormula,
                       QString& cLengFormula);

// The outline elements of a room in order (arcs as arcs): the area as one
// number, the perimeter as the sum of the element lengths (corrected lengths
// not used). Always True.
bool Area_FormulaElm(VertViewIf* Form, short nCount, const std::vector<int32_t>& nElm,
                     double& dArea, double& dLength, QString& cAreaFormula, QString& cLengFormula);

// Length formula of picked lines and arcs: a corrected length (user-area
// Double at offset 2, above 0.0001) replaces the drawn one. Entries below 1,
// missing elements and other types are skipped. Not evaluated.
bool Area_FormlaRefLine(cad::CadDocument& view, const std::vector<int32_t>& nElm, short nCount,
                        QString& cFormula);

// The perimeter text of the elements, or "" when one is neither line nor arc.
QString Area_FormulaLeng(cad::CadDocument& view, const std::vector<int32_t>& nElm, short nCount);

// Lengths in mm. Area_GetLineLength reads through the plan view CBView.
double Area_GetLineLength(int32_t nElm);
double Area_GetLineLength(cad::CadDocument& view, int32_t nElm);
double Area_GetArcLength(cad::CadDocument& view, int32_t nElm);
// (dAng2 - dAng1) / 360 * 2πr; 1 when dAng2 < dAng1 (callers add 360 first).
double Area_GetArcLengthByAngle(cad::CadDocument& view, double dCx, double dCy, double dR,
                                double dAng1, double dAng2);
// The point reached from the direction of (dX, dY) by moving dDist along the
// arc's circle (counter-clockwise for a positive distance); not clipped.
bool Area_GetArcPointAtDist(cad::CadDocument& view, double dX, double dY, int32_t nElm, double dDist,
                            double& dOutX, double& dOutY);

}  // namespace qdmx
