#pragma once
// What every fitting placement shares: the dialog's answer as the command
// keeps it, the deduction area of one fitting, its two labels, and the
// outlines drawn for it (the plan symbol on a straight wall, the band on an
// arc wall, the face in the development view).
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

class frmCmdAddFits;

inline const QString kFitsOpenMark = QStringLiteral("&OPENMARK&");

// The dialog's values copied by a placement command.
struct FitsChoice {
  QString cMark;  // "&OPENMARK&" for an opening; empty when the dialog was cancelled
  double dW = 0, dH = 0, dC = 0, dD = 0;  // mm
  short nType = 0;                        // type code 0..13 (others give no outline and no area)
  short nHaba = 0;                        // 1: reaches the floor and interrupts the skirting
  short nCount = 1;
  QString cWText, cHText;                 // "W900", "H2000": the drawn label of an opening

  bool isOpening() const { return cMark == kFitsOpenMark; }
};

// The type code as a command keeps it: a whole number, else 0 (also for an empty text).
short FitsAdd_TypeCode(const QString& cType);
// The dialog's public values after it closed.
FitsChoice FitsAdd_ChoiceFromDialog(const frmCmdAddFits& dlg);

// Deduction area of one fitting in m² (not yet rounded): the sizes, the type
// code and the floor flag of the choice, with the wall finish starting at
// dWallBottom mm above the floor.
double FitsAdd_GetFitsArea(const FitsChoice& f, double dWallBottom);
// The same with the wall bottom read from the wall item's record in the view
// (the least stored y; 0 without points or record).
double FitsAdd_GetFitsArea(const FitsChoice& f, cad::CadDocument& view, const QString& cWallGroup);
// The wall item's finish bottom in mm.
double FitsAdd_GetWallBottom(cad::CadDocument& view, const QString& cWallGroup);

// The term appended to the formulas ("AW1", "AW1*2", "0.90*2.00*3") and the
// text drawn beside the fitting ("AW1", "W900*H2000*3").
QString FitsAdd_DeductionTerm(const FitsChoice& f);
QString FitsAdd_DrawnLabel(const FitsChoice& f);

// The text angle of a wall direction: 180 less when above 90 and at most 270.
double FitsAdd_LabelAngle(double dAngle);

// The plan symbol on a straight wall: a rectangle dW long along the
// direction dAngle and 100 deep, centred on (cx, cy); five closed points.
bool FitsAdd_GetPlanSymbol(const cad::CadDocument& view, double dW, double dAngle, double cx, double cy,
                           std::vector<double>& X, std::vector<double>& Y, short& nCount);

// The face outline of a type code around its centre (x along the wall, y up),
// closed. Codes outside 0..13 change neither the count nor the points.
bool FitsAdd_GetElevPolygonEx(short nType, double dW, double dH, double dC, double dD,
                              std::vector<double>& X, std::vector<double>& Y, short& nCount);

// The band of a fitting on an arc wall: dW long along the arc around the foot
// of (dX, dY), between radii r - 50 and r + 50, running counter-clockwise
// from a0 to a1.
struct FitsArcBand {
  double cx = 0, cy = 0, r = 0;
  double a0 = 0, a1 = 0;  // degrees, a1 >= a0 once put in order
  double footX = 0, footY = 0;
};
bool FitsAdd_GetArcBand(cad::CadDocument& view, int32_t nArcElm, double dX, double dY, double dW,
                        FitsArcBand& band);
// The four ends of the band's two radial lines (its footprint).
void FitsAdd_ArcBandCorners(const cad::CadDocument& view, const FitsArcBand& band, std::vector<double>& X,
                            std::vector<double>& Y);
// Adds the band's four elements (radial line at a0, inner arc, radial line at
// a1, outer arc) with the view's current attributes; their numbers.
std::vector<int32_t> FitsAdd_DrawArcBand(cad::CadDocument& view, const FitsArcBand& band);

}  // namespace qdmx
