/*
 * Turns the clicks, Enter and cancel of an add or subtract step into a partial figure and applies
 * it to the measured figure. RPM_AddArea and RPM_SubtractArea branch on step and event; the points
 * gather in the shared measuring state, as one stored corner or a growing list, and updateOutline
 * hands them to PM_ApplyPlusMinus. A successful cut leaves new elements, values and formulas in
 * that state, a failed one clears the points. g_bPmStarted says that a first point was accepted,
 * nStep 1 that a rectangle waits for its second corner.
 */
#include "measure/rpm_area.h"

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/cmd_manager.h"
#include "measure/measure_pick.h"
#include "measure/measure_settings.h"
#include "measure/measure_shared.h"
#include "measure/pm_plus_minus.h"
#include "measure/rpm_outline.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

namespace {

const QString kStartOnLine = QStringLiteral("部屋を増減する場合の始点は、部屋の線上を選択してください");
const QString kSecondCorner = QStringLiteral("矩形の第二点を入力して下さい。");
const QString kSequenceNext =
    QStringLiteral("点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。");
const QString kSequenceEndOff = QStringLiteral("点列の終点は部屋の線分上でなくてはなりません。");
const QString kAddInside = QStringLiteral("増分時、部屋の領域内に点を打つことは出来ません。");
const QString kSubtractOutside = QStringLiteral("減分時、部屋の領域外に点を打つことは出来ません。");
const QString kSubtractWhere =
    QStringLiteral("減分する[部屋の線]　または　[部屋の領域内]　を選択してください");
const QString kNoHole = QStringLiteral("長さ・面積計測時、エリア内で減分することは出来ません");
// Shown by updateOutline for every failure of PM_ApplyPlusMinus, whatever its cause.
const QString kNoCut = QStringLiteral("図形が部屋の線と交わっていないため、増減できません。");

constexpr short kEvtPointId = 1;
constexpr short kEvtTextId = 3;
constexpr short kEvtCancelId = 5;

// RPM_SetCurrentLayer and its one PopAttr, on every way out.
class CurrentLayer {
 public:
  // RPM_SetCurrentLayer pushes attributes only when there is a drawing view. Keeping that view
  // here lets the destructor pop on the same control, and only if there was a push.
  explicit CurrentLayer(const char* name) : view_(Measure_DrawingView()) { RPM_SetCurrentLayer(name); }
  ~CurrentLayer() {
    if (view_) view_->PopAttr();
  }
  CurrentLayer(const CurrentLayer&) = delete;
  CurrentLayer& operator=(const CurrentLayer&) = delete;

 private:
  cad::CadControl* view_;
};

bool isOutlineKind(int type) { return type == 2 || type == 4; }

int16_t figureNumber(cad::CadControl& view, int32_t elm) {
  return elm > 0 ? view.GetElmUserAreaInt(elm, kFigureNumberOffset) : int16_t{0};
}

int figureCount() { return static_cast<int>(Measure_State().g_nFigElm.size()); }

// Tests against g_nFigElm, which updateOutline renews, so the answer refers to the outline as it
// stands after the last finished cut.
bool insideFigure(cad::CadControl& view, double x, double y) {
  const MeasureState& s = Measure_State();
  return view.PointInElm(x, y, figureCount(), s.g_nFigElm);
}

// The lines and arcs of figure nFigNo picked at (x, y), nearest first.
std::vector<int32_t> figureLinesAt(cad::CadControl& view, int16_t nFigNo, double x, double y) {
  std::vector<int32_t> out;
  Dev_SaveSelectMode();
  // Both corners of the pick box are the point itself. The select mode saved before it is restored
  // before returning.
  view.Select(false, x, y, x, y);
  const cad::SelectList picked = view.SelectElements();
  for (int i = 0; i < picked.Count(); ++i) {
    const cad::Element e = picked.Item(i);
    if (isOutlineKind(e.Type()) && e.GetUserAreaInt(kFigureNumberOffset) == nFigNo) out.push_back(e.ElmNo());
  }
  Dev_RestoreSelectMode();
  return out;
}

// Passes when a line or arc picked at the point carries the same figure number as nFigElm. It also
// sets g_nFigNo, by which RPM_IsOnFigureLine and endOnFigureLine later filter their picks.
bool RPM_CheckStartOnLine(cad::CadControl& view, double x, double y, int32_t nFigElm) {
  MeasureState& s = Measure_State();
  Dev_SaveSelectMode();
  const int n = view.Select(false, x, y, x, y);
  Dev_RestoreSelectMode();
  if (n <= 0) {
    MsgBox(kStartOnLine, vbOKOnly, QStringLiteral("Check"));
    return false;
  }
  const int16_t no = figureNumber(view, nFigElm);
  const cad::SelectList picked = view.SelectElements();
  for (int i = 0; i < picked.Count(); ++i) {
    const cad::Element e = picked.Item(i);
    if (isOutlineKind(e.Type()) && e.GetUserAreaInt(kFigureNumberOffset) == no) {
      s.g_nFigNo = no;  // the element that matched, not the last one picked
      return true;
    }
  }
  return false;
}

bool RPM_IsKnownPoint(double x, double y) {
  MeasureState& s = Measure_State();
  const size_t n = std::min(s.g_dFigX.size(), s.g_dFigY.size());
  bool known = false;
  // Exact comparison: a click merely near a vertex does not count here and goes on to
  // RPM_IsOnFigureLine.
  for (size_t i = 0; i < n && !known; ++i) known = s.g_dFigX[i] == x && s.g_dFigY[i] == y;
  s.g_bOnFigPoint = known;
  return known;
}

// Each picked line of the figure in turn moves the point onto itself, so a
// click near a corner ends on the corner.
bool RPM_IsOnFigureLine(cad::CadControl& view, double& x, double& y) {
  bool on = false;
  // The lines are picked once, at the original click; moving x, y inside the loop does not pick
  // again.
  for (int32_t e : figureLinesAt(view, Measure_State().g_nFigNo, x, y)) {
    double fx = 0, fy = 0;
    if (view.GetOnPointElm(e, x, y, fx, fy) != 0) continue;
    x = fx;
    y = fy;
    on = true;
  }
  return on;
}

// Unlike RPM_IsOnFigureLine it stops at the first line that yields a point and leaves x, y alone;
// nx, ny count only when it returns true.
bool RPM_FindSeqElement(cad::CadControl& view, int16_t nFigNo, double x, double y, double& nx, double& ny) {
  for (int32_t e : figureLinesAt(view, nFigNo, x, y))
    if (view.GetOnPointElm(e, x, y, nx, ny) == 0) return true;
  return false;
}

void fixPoints(cad::CadControl& view) {
  const MeasureState& s = Measure_State();
  // The control's fixed points are numbered from 1, the vectors from 0.
  for (int i = 0; i < s.pmCount(); ++i) view.SetFixedPoint(i + 1, s.g_dPmX[static_cast<size_t>(i)],
                                                          s.g_dPmY[static_cast<size_t>(i)]);
  view.SetRubber(8);
}

// Does two jobs. With bRemove false it appends x, y and asks for the next point. With true it
// ignores x, y, takes the last point back and says why: after A, B, C with C off the line, A and B
// remain and the sequence goes on.
void RPM_EndPointSeq(cad::CadControl& view, double x, double y, bool bRemove) {
  MeasureState& s = Measure_State();
  if (!bRemove) {
    view.ResetRubber();
    s.g_dPmX.push_back(x);
    s.g_dPmY.push_back(y);
    fixPoints(view);
    Gen_SetPrompt(kSequenceNext);
    view.ReDraw();
    view.SetFocus();
    return;
  }
  if (!s.g_dPmX.empty()) {
    s.g_dPmX.pop_back();
    s.g_dPmY.pop_back();
  }
  fixPoints(view);
  MsgBox(kSequenceEndOff, vbOKOnly, QStringLiteral("Check"));
}

bool RPM_RectPoints(double x1, double y1, double x2, double y2, std::vector<double>& X, std::vector<double>& Y) {
  // The two differences are added before the test: 0.05 and 0.04 make 0.09 and are refused.
  if (std::fabs(x1 - x2) + std::fabs(y1 - y2) < 0.1) return false;
  const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
  const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  // Five points, the first repeated to close the figure. Corners (4, 1) and (0, 3) give X 0, 0, 4,
  // 4, 0 and Y 3, 1, 1, 3, 3, whichever corner was clicked first.
  X = {xmin, xmin, xmax, xmax, xmin};
  Y = {ymax, ymin, ymin, ymax, ymax};
  return true;
}

// The partial figure is dropped and the step starts over: no point of it
// is kept, the next first point is checked again.
void dropPartialFigure(cad::CadControl& view, short& nStep) {
  MeasureState& s = Measure_State();
  view.ResetRubber();
  s.g_dPmX.clear();
  s.g_dPmY.clear();
  s.g_bPmStarted = false;
  nStep = 0;
  view.ReDraw();
}

// The figure's outline replaced by the larger (mode 1) or smaller (-1)
// candidate of the cut; the perimeter in mm. False, with the figure left
// as it was (its list may carry new numbers), when the cut fails.
bool updateOutline(cad::CadControl& view, short mode, const std::vector<double>& X, const std::vector<double>& Y,
                   double& perimeter) {
  MeasureState& s = Measure_State();
  std::vector<int32_t> newElm;
  int newCount = 0;
  if (!PM_ApplyPlusMinus(view, mode, figureCount(), s.g_nFigElm, static_cast<int>(X.size()), X, Y, newElm,
                         newCount)) {
    MsgBox(kNoCut, vbOKOnly, QStringLiteral("Check"));
    return false;
  }
  // The old elements are gone from the drawing, so g_nFigElm has to take the new numbers too, or
  // the next inside test would use deleted ones.
  s.g_nNewElm = newElm;
  s.g_nFigElm = newElm;
  // The picks of a later step accept only lines that carry the figure's number, so the new
  // elements need one.
  RPM_NumberOutline(s.g_nNewElm, newCount);
  // The new outline's vertices, so that the next step knows its corners.
  int n = 0;
  std::vector<PmSegment> segs;
  PM_GetRoomSegments(view, newCount, s.g_nNewElm, n, segs);
  s.g_dNewX.clear();
  s.g_dNewY.clear();
  // The starts are enough: in a closed walk the end of each segment is the start of the next.
  for (const PmSegment& g : segs) {
    s.g_dNewX.push_back(g.sx);
    s.g_dNewY.push_back(g.sy);
  }
  double area = 0;
  perimeter = 0;
  view.GetAreaSizeElm(newCount, s.g_nNewElm, area, perimeter);
  // From mm² to m² before rounding: 12500000 becomes 12.5. The perimeter goes back to the caller
  // unrounded, in mm.
  s.g_dOutlineArea = Com_RoundValue(area / 1000000, Com_GetDecimals(VMP_SYSTEM_DEC_AREA));
  return true;
}

// What every outline step leaves in the length values.
void takeOutlineLength(double perimeter) {
  MeasureState& s = Measure_State();
  s.g_dLength = Com_RoundValue(perimeter / 1000, Com_GetDecimals(VMP_SYSTEM_DEC_LENG));
  // RPM_LengthFormula takes the last index, not a count, hence the minus 1.
  RPM_LengthFormula(s.newElmCount() - 1, s.g_nNewElm);
}

// The new outline's area as value and formula (a point-sequence step).
void takeOutlineArea() {
  MeasureState& s = Measure_State();
  // g_dOutlineArea is set by updateOutline, which therefore has to succeed first.
  s.g_dArea = s.g_dOutlineArea;
  s.g_cAreaFormula = Com_ValueText(s.g_dArea);
}

// The last point of a sequence moved onto the figure's line; False when it
// is not on it.
bool endOnFigureLine(cad::CadControl& view) {
  MeasureState& s = Measure_State();
  double nx = 0, ny = 0;
  // The empty test comes first because back() needs at least one point. The stored point changes
  // only when a line was found.
  if (s.g_dPmX.empty() || !RPM_FindSeqElement(view, s.g_nFigNo, s.g_dPmX.back(), s.g_dPmY.back(), nx, ny))
    return false;
  s.g_dPmX.back() = nx;
  s.g_dPmY.back() = ny;
  return true;
}

// A hole cut inside the figure: a closed polyline on the working layer.
int32_t addHole(cad::CadControl& view, const std::vector<double>& X, const std::vector<double>& Y) {
  MeasureState& s = Measure_State();
  // g_dHoleX and g_dHoleY keep just the latest hole, while g_nHoleElm collects the elements of
  // successive holes. Both callers pass points already closed, the first repeated at the end.
  s.g_dHoleX = X;
  s.g_dHoleY = Y;
  const int32_t e = view.AddPoly(static_cast<int>(X.size()), X, Y);
  if (e > 0) s.g_nHoleElm.push_back(e);
  return e;
}

void startRectangle(cad::CadControl& view, double x, double y, short& nStep) {
  MeasureState& s = Measure_State();
  // The corner is kept in the state because the second one arrives with a later call.
  s.g_dPmRectX = x;
  s.g_dPmRectY = y;
  view.SetFixedPoint(1, x, y);
  view.SetRubber(7);
  Gen_SetPrompt(kSecondCorner);
  // Sends the next point event to the second-corner branch of the calling step.
  nStep = 1;
}

// Two corners too close for a rectangle: the second is not taken.
void keepWaitingForCorner(cad::CadControl& view) {
  const MeasureState& s = Measure_State();
  // The caller has already reset the rubber, so the first corner and the rectangle rubber are set
  // up again; nStep stays 1.
  view.SetFixedPoint(1, s.g_dPmRectX, s.g_dPmRectY);
  view.SetRubber(7);
}

}  // namespace

void RPM_LengthFormula(int nLast, const std::vector<int32_t>& elms) {
  MeasureState& s = Measure_State();
  cad::CadControl* view = Measure_DrawingView();
  const short dec = Com_GetDecimals(VMP_SYSTEM_DEC_LENG);
  QString formula;
  // nLast is included, but the list's end also stops the loop. With no view, or nLast -1, the
  // formula becomes empty. Elements of 3000 and 4500 mm give the terms for 3 and 4.5 joined by a
  // plus.
  for (int i = 0; view && i <= nLast && i < static_cast<int>(elms.size()); ++i) {
    const int32_t e = elms[static_cast<size_t>(i)];
    // an arc piece counts by its own length, not its chord
    const double len = view->DrawElement(e).Type() == 4 ? Area_GetArcLength(*view, e) : Dev_LineLength(e);
    if (i > 0) formula += QLatin1Char('+');
    formula += Com_FormatValue(len / 1000, dec);
  }
  s.g_cLengthFormula = formula;
}

// Returns true when the cut has been applied or the step is cancelled at nStep 0; refusals and
// intermediate points return false. Without a drawing view, cancel at nStep 0 is still reported as
// finished, so the command can be left.
bool RPM_AddArea(short nEvtID, double& x, double& y, int32_t nFigElm, const QString& text, short& nStep, short) {
  cad::CadControl* v = Measure_DrawingView();
  if (!v) return nEvtID == kEvtCancelId && nStep == 0;
  cad::CadControl& view = *v;
  MeasureState& s = Measure_State();

  if (nStep == 0 && nEvtID == kEvtPointId) {
    CurrentLayer layer("Room");
    if (!s.g_bPmStarted) {
      if (!RPM_CheckStartOnLine(view, x, y, nFigElm)) {
        MsgBox(kStartOnLine, vbOKOnly, QStringLiteral("check"));
        return false;
      }
      s.g_bPmStarted = true;
    }
    // The order matters: a point equal to a known vertex stays as it is, and only others are moved
    // onto the line. x and y may therefore differ from the click in everything that follows.
    const bool onLine = RPM_IsKnownPoint(x, y) || RPM_IsOnFigureLine(view, x, y);
    if (s.g_nPmMethod == 0) {
      startRectangle(view, x, y, nStep);
      return false;
    }
    s.g_bPmRect = false;
    // A point on the line is accepted without asking whether the control counts it as inside.
    if (!onLine && insideFigure(view, x, y)) {
      MsgBox(kAddInside, vbOKOnly, QStringLiteral("Check"));
      return false;
    }
    RPM_EndPointSeq(view, x, y, false);
    return false;
  }

  if (nStep == 0 && nEvtID == kEvtTextId) {
    // Enter is taken from the third point on; other text and an earlier Enter change nothing.
    if (s.pmCount() <= 2 || text != QStringLiteral("\r")) return false;
    view.ResetRubber();
    CurrentLayer layer("Room");
    // The last point has to lie on the figure's line. If it does not, only that point is taken
    // back and the earlier ones stay; the zeros passed are not used.
    if (!endOnFigureLine(view)) {
      RPM_EndPointSeq(view, 0, 0, true);
      return false;
    }
    double perimeter = 0;
    if (!updateOutline(view, 1, s.g_dPmX, s.g_dPmY, perimeter)) {
      dropPartialFigure(view, nStep);
      return false;
    }
    takeOutlineArea();
    takeOutlineLength(perimeter);
    s.g_bPmStarted = false;
    return true;
  }

  // Cancel leaves the measured values unchanged. While a second corner is awaited (nStep 1) the
  // event matches no branch and ends in false.
  if (nStep == 0 && nEvtID == kEvtCancelId) {
    view.ResetRubber();
    view.ClearSelect();
    return true;
  }

  if (nStep == 1 && nEvtID == kEvtPointId) {
    // Tested before the rubber is reset, so after a refusal the rectangle can still be drawn from
    // the same first corner.
    if (insideFigure(view, x, y)) {
      MsgBox(kAddInside, vbOKOnly, QStringLiteral("Check"));
      return false;
    }
    view.ResetRubber();
    CurrentLayer layer("Room");
    std::vector<double> X, Y;
    if (!RPM_RectPoints(s.g_dPmRectX, s.g_dPmRectY, x, y, X, Y)) {
      keepWaitingForCorner(view);
      return false;
    }
    double perimeter = 0;
    if (!updateOutline(view, 1, X, Y, perimeter)) {
      dropPartialFigure(view, nStep);
      return false;
    }
    s.g_dArea = Com_RectArea(s.g_dPmRectX, s.g_dPmRectY, x, y);
    s.g_cAreaFormula = Com_RectAreaFormula(s.g_dPmRectX, s.g_dPmRectY, x, y);
    takeOutlineLength(perimeter);
    // nStep is still 1 on this return, while a new step has to begin with 0.
    s.g_bPmRect = true;
    s.g_bPmStarted = false;
    return true;
  }
  return false;
}

// Works like RPM_AddArea but has two outcomes: g_bOnOutline true cuts the outline and keeps the
// smaller candidate, false draws a hole and leaves the outline elements alone.
bool RPM_SubtractArea(short nEvtID, double& x, double& y, int32_t nFigElm, const QString& text, short& nStep,
                      short) {
  cad::CadControl* v = Measure_DrawingView();
  if (!v) return nEvtID == kEvtCancelId && nStep == 0;
  cad::CadControl& view = *v;
  MeasureState& s = Measure_State();

  if (nStep == 0 && nEvtID == kEvtPointId) {
    CurrentLayer layer("Room");
    if (!s.g_bPmStarted) {
      // A start on the line cuts the outline, a start inside cuts a hole.
      s.g_nFigNo = figureNumber(view, nFigElm);
      s.g_bOnOutline = false;
    }
    if (RPM_IsKnownPoint(x, y) || RPM_IsOnFigureLine(view, x, y)) {
      // Cleared only at the start, so in a sequence one point on the line is enough: inside, on
      // the line, inside is an outline cut, not a hole.
      s.g_bOnOutline = true;
    } else if (!insideFigure(view, x, y)) {
      MsgBox(kSubtractWhere, vbOKOnly, QStringLiteral("Check"));
      return false;
    }
    // Set only once a point is accepted; after a refused first point the next click begins afresh.
    s.g_bPmStarted = true;
    if (s.g_nPmMethod == 0) {
      startRectangle(view, x, y, nStep);
      view.ReDraw();
    } else {
      s.g_bPmRect = false;
      RPM_EndPointSeq(view, x, y, false);
    }
    return false;
  }

  if (nStep == 0 && nEvtID == kEvtTextId) {
    if (s.pmCount() <= 2 || text != QStringLiteral("\r")) return false;
    view.ResetRubber();
    CurrentLayer layer("Room");
    if (s.g_bOnOutline) {
      endOnFigureLine(view);  // not required, but a last point on the line cuts there
      double perimeter = 0;
      if (!updateOutline(view, -1, s.g_dPmX, s.g_dPmY, perimeter)) {
        dropPartialFigure(view, nStep);
        return false;
      }
      takeOutlineArea();
      takeOutlineLength(perimeter);
    } else if (s.g_bNoHole) {
      // Whether the sequence is a hole is known only at Enter, since a later point could still
      // have touched the line. That is why the refusal comes here and not at the clicks.
      MsgBox(kNoHole, vbOKOnly, QStringLiteral("check"));
      dropPartialFigure(view, nStep);
      return false;
    } else {
      std::vector<double> X = s.g_dPmX, Y = s.g_dPmY;
      // The clicks do not close the sequence; three points become four entries with the first
      // repeated.
      X.push_back(X.front());
      Y.push_back(Y.front());
      addHole(view, X, Y);
      double area = 0, perimeter = 0;
      view.GetAreaSizePoly(static_cast<int>(X.size()), X, Y, area, perimeter);
      // Rounded through text so that the value subtracted is the one the formula shows: 1234567
      // mm² gives 1.23, and a previous area of 20 becomes 18.77.
      const double a = vbVal(vbFormat(area / 1000000, QStringLiteral("0.00")));
      const double p = vbVal(vbFormat(perimeter / 1000, QStringLiteral("0.00")));
      s.g_dArea -= a;
      s.g_cAreaFormula += QLatin1Char('-') + Com_ValueText(a);
      // A hole reduces the area but adds its own edge to the length.
      s.g_dLength += p;
      s.g_cLengthFormula += QLatin1Char('+') + Com_ValueText(p);
    }
    s.g_bPmStarted = false;
    return true;
  }

  if (nStep == 0 && nEvtID == kEvtCancelId) {
    view.ResetRubber();
    view.ClearSelect();
    return true;
  }

  if (nStep == 1 && nEvtID == kEvtPointId) {
    if (!insideFigure(view, x, y)) {
      MsgBox(kSubtractOutside, vbOKOnly, QStringLiteral("Check"));
      view.ReDraw();
      return false;
    }
    const double x0 = s.g_dPmRectX, y0 = s.g_dPmRectY;
    // The same limit as in RPM_RectPoints, but tested before the rubber is reset, so nothing has
    // to be set up again.
    if (std::fabs(x - x0) + std::fabs(y - y0) < 0.1) return false;
    view.ResetRubber();
    CurrentLayer layer("Room");
    // Starts at the first corner and closes on it: (1, 1) and (4, 3) give X 1, 4, 4, 1, 1 and Y 1,
    // 1, 3, 3, 1.
    const std::vector<double> X{x0, x, x, x0, x0}, Y{y0, y0, y, y, y0};
    if (s.g_bOnOutline) {
      double perimeter = 0;
      if (!updateOutline(view, -1, X, Y, perimeter)) {
        dropPartialFigure(view, nStep);
        return false;
      }
      s.g_dArea -= Com_RectArea(x0, y0, x, y);
      s.g_cAreaFormula = Com_RectAreaFormula(x0, y0, x, y);
      takeOutlineLength(perimeter);
    } else if (s.g_bNoHole) {
      MsgBox(kNoHole, vbOKOnly, QStringLiteral("check"));
      dropPartialFigure(view, nStep);
      return false;
    } else {
      addHole(view, X, Y);
      s.g_dArea -= Com_RectArea(x0, y0, x, y);
      const QString& f = s.g_cAreaFormula;
      // The previous formula is bracketed only while it contains no bracket, so further holes are
      // simply appended: 3*4 becomes (3*4)-(1*2), then (3*4)-(1*2)-(1*1).
      const QString previous = f.contains(QLatin1Char('(')) ? f : QLatin1Char('(') + f + QLatin1Char(')');
      s.g_cAreaFormula = previous + QStringLiteral("-(") + Com_RectAreaFormula(x0, y0, x, y) + QLatin1Char(')');
      s.g_dLength += Com_RectPerimeter(x0, y0, x, y);
      // The length formula, by contrast, is bracketed again with each hole, so its nesting grows.
      s.g_cLengthFormula = QLatin1Char('(') + s.g_cLengthFormula + QStringLiteral(")+(") +
                           Com_RectPerimeterFormula(x0, y0, x, y) + QLatin1Char(')');
    }
    s.g_bPmRect = true;
    s.g_bPmStarted = false;
    return true;
  }
  return false;
}

}  // namespace qdmx::measure
