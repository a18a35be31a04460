#pragma once
// Interactive figure entry on the plan, shared by every command that asks the
// user for a figure (room definition, plus/minus, area and length take-off,
// depth): a point sequence whose clicks are corners and in which an arc is
// put in by three points, or a rectangle by two opposite corners.
//
// The active command passes every view event it receives straight on, with
// the arguments of its Eventaction. A command that starts a figure sets
// nPoint to 0 and calls Area_InitInput first; it cancels on its own when it
// sees event 999. Only one figure is entered at a time: one entry state, held
// by the program context, serves them all.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

// One finished piece of the figure.
struct EntrySegment {
  short kind = 0;     // 0 line, -1 arc
  double x[3] = {};   // line: start, end; arc: start, pass-through, end
  double y[3] = {};
  int pointCount() const { return kind == 0 ? 2 : 3; }
  double endX() const { return x[pointCount() - 1]; }
  double endY() const { return y[pointCount() - 1]; }
};

// Point sequence. Events: 1 left click adds a point (a click closer than 1 mm
// to the previous one, or an arc end in line with the arc's first two
// points, beeps and is dropped); 3 "\r" closes the figure (the
// last end within 100 mm, |dx| + |dy|, of the first point is moved onto it,
// otherwise a closing line is added; fewer than two segments, a single line,
// or fewer than three distinct corners beep and leave the entry open);
// 3 "%Leng" finishes an open polyline; 3 "_arc_ck_" follows the 円弧 box;
// 6 (F8) steps back one segment; 999 cancels.
//
// True when the figure is finished or cancelled. After a closed finish
// X, Y, A hold the closed point list: per segment a line gives its start
// (A 0), an arc its start and pass-through point (A 1, 1); the list ends with
// the first point again (A 0); nPoint is its count. After "%Leng" X, Y hold
// the first point and every segment end (nPoint = segments + 1). Otherwise
// nPoint is the number of points since the last finished segment.
bool Area_PointEventAction(cad::CadControl& view, short nEvtID, const QString& cValue, double dValue,
                           short& nPoint, short nButton, double dX, double dY,
                           std::vector<double>& X, std::vector<double>& Y, std::vector<short>& A);

// Rectangle: nPoint 0 waits for the first corner, 1 for the second. True
// when finished (X(0..1), Y(0..1) the corners, unsorted) or cancelled. A
// second corner that gives no width or no height beeps and is dropped. The
// stage is not reset on finishing.
bool Area_RectEventAction(cad::CadControl& view, short nEvtID, const QString& cValue, double dValue,
                          short& nPoint, short nButton, double dX, double dY, std::vector<double>& X,
                          std::vector<double>& Y);

// Empties the temporary points and the finished segments.
void Area_InitInput();
// Arc mode on (1) or off (0), for a command that switches the method to
// rectangle; an arc left half-entered is dropped back to its start point by
// the next click. The 円弧 box is not touched (the caller unchecks it).
void Area_SetArcMode(short nMode);
// Removes every temporary marker; with nShow != 0 draws one per finished segment.
void Area_DrawTempPoint(cad::CadControl& view, short nShow);

// Circle through three points; False when they are collinear.
bool Area_GetCircle3P(double x1, double y1, double x2, double y2, double x3, double y3, double& dCx,
                      double& dCy, double& dR);
// Arc start -> pass-through -> end as a counter-clockwise arc (degrees);
// False when collinear.
bool Area_GetArc3P(double x1, double y1, double x2, double y2, double x3, double y3, double& dCx,
                   double& dCy, double& dR, double& dSa, double& dEa);

// What the entry holds (for the commands that draw previews and for tests).
struct AreaEntryState {
  std::vector<double> tempX, tempY;     // clicks since the last finished segment
  std::vector<EntrySegment> segments;   // finished pieces in order
  short arcMode = 0;                    // 1 while an arc is being put in
  double rectX = 0, rectY = 0;          // the rectangle's first corner
  std::vector<int> marks;               // marker numbers on markView
  cad::CadControl* markView = nullptr;
  // Set when F8 arrives before any point was entered; the take-off engine
  // reads it to step back to its previous stage and clears it.
  bool gbAreaInputBack = false;
};
// The entry state of the program context.
AreaEntryState& Area_GetEntryState();


}  // namespace qdmx
