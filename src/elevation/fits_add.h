#pragma once
// What every fitting placement shares: the dialog's answer as the command
// keeps it, the deduction area of one fitting, its two labels, and the
// outlines drawn for it (the plan symbol on a straight wall, the band on an
// arc wall, the face in the development view).
#include <QString>
#include <QStringList>

class QWidget;

#include <cstdint>
#include <vector>

#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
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
// Asks the fitting dialog (with its count input when bCount) under the
// prompt "配置する建具/開口部を…"; an empty mark when it was cancelled.
FitsChoice FitsAdd_AskChoice(QWidget* parent, bool bCount);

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
// The term of the placement in a wall of two rooms: an opening's sizes in
// their shortest text ("0.9*2"), a fitting as FitsAdd_DeductionTerm.
QString FitsAdd_DeductionTermPlain(const FitsChoice& f);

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

// ---- what the placement commands share at Enter ----------------------------

// The room of a wall item: _R12 for _R12_L3 (R12_L3 gives _R12 too).
QString FitsAdd_RoomOfWall(const QString& cWall);
// A take-off item's group element and record in a view; false when either is missing.
bool FitsAdd_ReadItem(cad::CadDocument& view, const QString& cGroup, int32_t& nElm, GatherData& d);
// True while the development view is shown.
bool FitsAdd_DevViewShown();
// While the development view is shown, the item's twin in CB (same name)
// gets the plan's record too.
void FitsAdd_WriteTwin(const QString& cGroup, const GatherData& d);

// One wall a run deducts from: its item as read at Enter, and its area
// formula with one term per fitting and that formula's value.
struct FitsRunWall {
  QString cGroup;
  int32_t nElm = 0;
  GatherData data;
  QString cFormula;
  double dValue = 0;
};
// Extends each wall's area formula by "-" and the term once per fitting;
// false (the take-off's limit message shown) when a wall's formula, or the
// length formula of a listed skirting (once per listing, read in skirtView),
// would pass its limit: nothing of the run is stored then.
bool FitsAdd_ExtendWalls(cad::CadDocument& skirtView, std::vector<FitsRunWall>& walls, int nFits,
                         const QString& cTerm, const QStringList& skirtings);
// Evaluates the extended formulas (marks valued as areas); false with the
// message "建具記号を計算できません：" and the mark when one does not: then no
// wall and no skirting is changed (the fittings are still stored).
bool FitsAdd_EvaluateWalls(cad::CadControl& view, std::vector<FitsRunWall>& walls, const QString& cMark);
// Each wall's formula and rounded value stored in view, in order, and in its
// CB twin while the development view is shown.
void FitsAdd_StoreWalls(cad::CadControl& view, std::vector<FitsRunWall>& walls);
// The term taken off each listed skirting of the plan (one per listing),
// and their CB twins while the development view is shown.
void FitsAdd_DeductSkirtings(cad::CadControl& plan, const QStringList& skirtings, const QString& cTerm);

// The label of a band on an arc wall: along the tangent at the foot (never
// upside down), dOff outside the band's middle radius.
void FitsAdd_ArcBandLabel(const cad::CadDocument& view, const FitsArcBand& band, double dOff, double& dAngle,
                          double& dX, double& dY);

// The drag preview of a placement: the outline (around (0, 0)) added as a
// polyline on "Fits" with the fittings' look, dragged with its base on the
// cursor and hidden (the drag shows it). False when the drag fails (the
// preview is deleted again, nDrag 0).
bool FitsAdd_StartDrag(cad::CadControl& view, const std::vector<double>& X, const std::vector<double>& Y,
                       short nCount, int32_t& nDrag);
// Placing ends: the preview deleted, the angle constraint (and its hold,
// when bAngleHeld) off, the drag ended, the selection cleared, the view redrawn.
void FitsAdd_EndPlacing(cad::CadControl& view, int32_t& nDrag, bool& bAngleHeld);

// The wall lines and arcs under a point pick of the plan: elements on layer
// "Leng" whose group is a length item ("_L…" last) of a wall part (category
// E), in pick order. Every other picked element becomes a candidate and
// leaves the selection.
std::vector<int32_t> FitsAdd_PickPlanWalls(cad::CadControl& view, double x, double y);

}  // namespace qdmx
