#pragma once
// What the measuring commands (length, floor area, wall area, count) and
// their add/subtract steps share: the measured figure and its values, the
// decimals of the drawing, the formula helpers of rectangles and arcs, the
// attributes of measured figures and the preview of entered segments.
//
// Only one measuring command runs at a time, so one state serves them all;
// it is a part of the program context (Measure_State()), so a test that
// installs a fresh context starts from an empty one.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx::measure {

// One entered segment of a point sequence: kind 0 a line from point 0 to
// point 1, -1 an arc through points 0, 1 and 2 (start, on the arc, end).
// Index 3 is never used.
struct MeasureSegment {
  short kind = 0;
  double X[4] = {};
  double Y[4] = {};
};

// The measured figure and the results of its add/subtract steps. Lists
// that go with a count are vectors whose size is the count.
struct MeasureState {
  double g_dArea = 0;            // area (m²) last shown by the floor area, or of the last step
  QString g_cAreaFormula;        // its formula
  double g_dLength = 0;          // length (m) shown by the length or wall command, or of the last step
  QString g_cLengthFormula;      // its formula; emptied when a length or wall command ends
  std::vector<int32_t> g_nFigElm;  // elements of the measured figure the next step works on
  std::vector<double> g_dFigX, g_dFigY;  // its vertices (entered points)
  std::vector<int32_t> g_nNewElm;        // the outline the last step produced
  std::vector<double> g_dNewX, g_dNewY;  // vertex buffers of that outline
  std::vector<int32_t> g_nHoleElm;       // polylines of holes cut inside a floor-area figure
  std::vector<double> g_dHoleX, g_dHoleY;  // closed point list of the last hole
  std::vector<double> g_dPmX, g_dPmY;    // points of the partial figure of the current step
  double g_dPmRectX = 0, g_dPmRectY = 0;  // first corner of a partial rectangle
  short g_nFigNo = 0;            // figure number of the figure being changed
  bool g_bPmStarted = false;     // the start point of the current step was accepted
  bool g_bOnFigPoint = false;    // the last step's start point was a vertex of the figure
  bool g_bOnOutline = false;     // the last subtraction touched the outline (else a hole)
  bool g_bNoHole = false;        // a length or wall command runs: no hole may be cut
  bool g_bPmRect = false;        // the figure or the last partial figure was a rectangle
  short g_nPmMethod = 1;         // input method of the step's partial figure: 0 rectangle, 1 point
                                 // sequence (the command's input-method window, set before each event)
  double g_dOutlineArea = 0;     // area (m², area decimals) of the outline the last step produced

  int figPointCount() const { return static_cast<int>(g_dFigX.size()); }
  int newElmCount() const { return static_cast<int>(g_nNewElm.size()); }
  int holeCount() const { return static_cast<int>(g_nHoleElm.size()); }
  int pmCount() const { return static_cast<int>(g_dPmX.size()); }
};
MeasureState& Measure_State();

// Empties the points of the partial figure and the new outline's elements.
void Glb_ResetPoints();
// Empties the figure's vertices and elements; the two step flags off.
void Glb_ResetPlusMinus();

// Decimals of the drawing view's system area, read at every use (2 when
// there is no drawing view).
short Com_GetDecimals(int offset);
// "0.00", "0.000", "0.0000" for 2, 3, 4 decimals; empty for any other number.
QString Com_GetDigitFormat(short decimals);
// The value in that pattern; empty text when the decimals are not 2 to 4.
QString Com_FormatValue(double value, short decimals);
// Rounded by formatting with the pattern (halves away from zero) and
// reading back; unrounded when the decimals are not 2 to 4.
double Com_RoundValue(double value, short decimals);
// The value formatted with the pattern, or its plain text when the
// decimals are not 2 to 4.
QString Com_FormatTerm(double value, short decimals);

// Rectangles by two corners (mm, any order); results in m and m².
double Com_RectArea(double x0, double y0, double x1, double y1);
QString Com_RectAreaFormula(double x0, double y0, double x1, double y1);
double Com_RectPerimeter(double x0, double y0, double x1, double y1);
QString Com_RectPerimeterFormula(double x0, double y0, double x1, double y1);

// The measuring program's own π, ten decimals.
inline constexpr double kMeasurePi = 3.1415926535;
// Length of an arc element in mm: π r 2 (ea - sa) / 360, ea + 360 when ea < sa.
double Area_GetArcLength(cad::CadDocument& view, int32_t nElm);
// Removes the preview marks of marks; with bDraw shows one mark per segment
// (an arc through its three points, a line) and lists them in marks.
void Area_DrawTempPoint(cad::CadControl& view, const std::vector<MeasureSegment>& segs,
                        std::vector<int>& marks, bool bDraw);

// Current attributes of length and wall figures: colour 6, line type and
// width of the length category (plan or elevation).
void Com_SetMeasureLayer();
// Current attributes of floor-area figures: width 0, colour 7, type 0.
void Com_SetAreaView();
// The area category's line width (system area offset 92) as the current width.
void Com_SetAreaLineWidth();

// The value texts of the result dialog: the shortest form ("12.6", "6").
QString Com_ValueText(double value);

// The arrow pointer while a dialog waits for the user (the command manager
// shows the hourglass while a command works).
class ArrowPointer {
 public:
  ArrowPointer();
  ~ArrowPointer();
  ArrowPointer(const ArrowPointer&) = delete;
  ArrowPointer& operator=(const ArrowPointer&) = delete;
};

}  // namespace qdmx::measure
