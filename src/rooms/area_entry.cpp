/*
 * Runs the mouse entry of point outlines and rectangles, one event at a time. The caller passes
 * each event to Area_PointEventAction or Area_RectEventAction, and true means that the entry is
 * over. Between events the shared AreaEntryState keeps the finished segments plus the pending
 * points that start the next one, and temporary marks show the segments on the view. Finishing an
 * outline turns the segments into coordinate lists and then clears them; stepping back takes the
 * last segment off and makes its start pending again.
 */
#include "rooms/area_entry.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/ui_seam.h"
#include "rooms/area_formula.h"
#include "rooms/dlg_room_type.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

AreaEntryState& entry() { return ctx().part<AreaEntryState>(); }

// Lies below the 1024 characters that the message names, so the user is told while there is still
// room.
constexpr int kFormulaWarnLength = 950;
constexpr double kCloseSnap = 100.0;  // |dx| + |dy| of the closing snap, mm
constexpr double kSamePoint = 0.1;

// Gives an angle from 0 up to but not including 360: straight down, the -90 of atan2 becomes 270.
// The last test is needed because a tiny negative angle plus 360 can round to exactly 360.
double degreesOf(double dx, double dy) {
  double a = std::atan2(dy, dx) * 180.0 / kAreaPi;
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  return a;
}

// The main window's read-outs in the status bar (absent in tests and hidden
// set-ups); the distance base goes to the view as well.
MainWindowIf* mainWindow() { return ctx().frmMain; }

void setDistCoord(cad::CadControl& view, double x, double y) {
  view.SetDistCoord(x, y);
  if (MainWindowIf* m = mainWindow()) m->SetDistCoord(x, y);
}
void resetDist() {
  if (MainWindowIf* m = mainWindow()) m->ResetDist();
}
void setRectCoord(cad::CadControl& view, double x, double y) {
  view.SetDistCoord(x, y);
  if (MainWindowIf* m = mainWindow()) m->SetRectCoord(x, y);
}
void resetRect() {
  if (MainWindowIf* m = mainWindow()) m->ResetRect();
}

// Ends arc mode and unchecks the 円弧 box (whose event then agrees).
void endArcMode() {
  entry().arcMode = 0;
  if (dlgRoomType* d = dlgRoomType::current()) d->setArcChecked(false);
}

void firstPoint(double& x, double& y) {
  if (!entry().segments.empty()) {
    x = entry().segments.front().x[0];
    y = entry().segments.front().y[0];
  } else if (!entry().tempX.empty()) {
    x = entry().tempX.front();
    y = entry().tempY.front();
  } else {
    x = y = 0;
  }
}

// The perimeter formula of the points so far plus the new click; a message
// when it nears the formula limit.
void warnFormulaLength(double clickX, double clickY) {
  // Runs before the new segment is stored, so the click is added by hand. An arc contributes only
  // its end, so the formula is built as if each segment were straight.
  std::vector<double> X, Y;
  double fx, fy;
  firstPoint(fx, fy);
  X.push_back(fx);
  Y.push_back(fy);
  for (const EntrySegment& s : entry().segments) {
    X.push_back(s.endX());
    Y.push_back(s.endY());
  }
  X.push_back(clickX);
  Y.push_back(clickY);
  double area = 0, leng = 0;
  QString af, lf;
  Area_FormulaPoint(nullptr, X, Y, static_cast<short>(X.size()), area, leng, af, lf);
  if (lf.size() > kFormulaWarnLength) {
    MsgBox(QStringLiteral("文字数が計算式の上限に近づいています。\n\n   現在の文字数 ") +
               QString::number(lf.size()) + QStringLiteral("\n   上限の文字数 1024"),
           vbOKOnly, QStringLiteral("文字数上限に近づいています"));
    Com_SetFocusView();
  }
}

// Each segment writes its start, and an arc its pass-through point too; the end is left out
// because the next segment starts there. An arc P0, P1, P2 closed by a line gives P0, P1, P2, P0
// with flags 1, 1, 0, 0. segs must not be empty, and its last end must already meet the first
// point.
void buildClosedList(const std::vector<EntrySegment>& segs, std::vector<double>& X,
                     std::vector<double>& Y, std::vector<short>& A) {
  X.clear();
  Y.clear();
  A.clear();
  for (const EntrySegment& s : segs) {
    X.push_back(s.x[0]);
    Y.push_back(s.y[0]);
    A.push_back(s.kind == 0 ? 0 : 1);
    if (s.kind != 0) {
      X.push_back(s.x[1]);
      Y.push_back(s.y[1]);
      A.push_back(1);
    }
  }
  X.push_back(segs.front().x[0]);
  Y.push_back(segs.front().y[0]);
  A.push_back(0);
}

// Corners of a closed list (the last point repeats the first) that differ
// from every earlier one.
int distinctCorners(const std::vector<double>& X, const std::vector<double>& Y) {
  // Arc pass-through points count as corners too, so an arc with its chord has three, while a line
  // out and back has two.
  int distinct = 0;
  const size_t n = X.empty() ? 0 : X.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j)
      seen = std::abs(X[i] - X[j]) + std::abs(Y[i] - Y[j]) < kSamePoint;
    if (!seen) ++distinct;
  }
  return distinct;
}

EntrySegment lineSegment(double x1, double y1, double x2, double y2) {
  EntrySegment s;
  s.kind = 0;
  s.x[0] = x1;
  s.y[0] = y1;
  s.x[1] = x2;
  s.y[1] = y2;
  return s;
}

bool finish(cad::CadControl& view, bool result) {
  (void)view;
  // Only a finished entry switches the angle setting off and resets the distance read-out; after a
  // refusal the user goes on with both.
  if (result) {
    Cmd_AngleOff();
    resetDist();
  }
  return result;
}

bool closeFigure(cad::CadControl& view, short& nPoint, std::vector<double>& X,
                 std::vector<double>& Y, std::vector<short>& A) {
  // Works on a copy, so a refused figure leaves the entered segments as they were.
  std::vector<EntrySegment> segs = entry().segments;
  if (segs.empty() || (segs.size() == 1 && segs[0].kind == 0)) {
    Beep();
    return false;
  }
  const double x0 = segs.front().x[0], y0 = segs.front().y[0];
  if (segs.size() == 1) {
    segs.push_back(lineSegment(segs[0].endX(), segs[0].endY(), x0, y0));
  } else {
    EntrySegment& last = segs.back();
    const int e = last.pointCount() - 1;
    // An end that is 30 and 40 off the start sums to 70 and is moved onto it; 80 and 40 sum to 120
    // and get a closing line instead.
    if (std::abs(last.x[e] - x0) + std::abs(last.y[e] - y0) <= kCloseSnap) {
      last.x[e] = x0;
      last.y[e] = y0;
      // a closing line that the snap shrank to nothing adds nothing
      if (last.kind == 0 && std::abs(last.x[0] - x0) + std::abs(last.y[0] - y0) < kSamePoint)
        segs.pop_back();
    } else {
      segs.push_back(lineSegment(last.x[e], last.y[e], x0, y0));
    }
  }
  std::vector<double> cx, cy;
  std::vector<short> ca;
  buildClosedList(segs, cx, cy, ca);
  if (segs.size() < 2 || distinctCorners(cx, cy) < 3) {
    // the snapped figure encloses nothing: refuse it and let the user go on
    Beep();
    return false;
  }
  view.ResetRubber();
  X = cx;
  Y = cy;
  A = ca;
  nPoint = static_cast<short>(X.size());
  // Clears the segments but not the list of marks, which the next call still needs in order to
  // delete them.
  Area_InitInput();
  Area_DrawTempPoint(view, 0);
  return true;
}

}  // namespace

AreaEntryState& Area_GetEntryState() { return entry(); }

void Area_InitInput() {
  entry().tempX.clear();
  entry().tempY.clear();
  entry().segments.clear();
}

void Area_SetArcMode(short nMode) { entry().arcMode = nMode ? 1 : 0; }

void Area_DrawTempPoint(cad::CadControl& view, short nShow) {
  // The marks must be deleted on the view that made them, which may differ from the one passed
  // now.
  cad::CadControl* on = entry().markView ? entry().markView : &view;
  for (int m : entry().marks) on->DeleteMark(m);
  entry().marks.clear();
  entry().markView = nullptr;
  if (nShow == 0) return;
  entry().markView = &view;
  for (const EntrySegment& s : entry().segments) {
    int m = 0;
    double cx, cy, r, sa, ea;
    if (s.kind != 0 && Area_GetArc3P(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], cx, cy, r, sa, ea))
      m = view.AddMarkArc(-1, 1, 0, 3, cx, cy, r, sa, ea);
    else
      m = view.AddMarkLine(-1, 1, 0, 3, s.x[0], s.y[0], s.endX(), s.endY());
    if (m > 0) entry().marks.push_back(m);
  }
}

// The centre is where the perpendicular bisectors of P1-P2 and P2-P3 cross; u is the step along
// the first one from its midpoint. det is near zero when the points lie in a row or coincide, and
// then the outputs stay untouched. For (0,0), (1,1), (2,0) det is 2 and u is -0.5, which gives the
// centre (1,0) and the radius 1.
bool Area_GetCircle3P(double x1, double y1, double x2, double y2, double x3, double y3, double& dCx,
                      double& dCy, double& dR) {
  const double a1 = x2 - x1, a2 = y2 - y1;
  const double b1 = x3 - x2, b2 = y3 - y2;
  const double det = a2 * b1 - b2 * a1;
  if (std::abs(det) <= 1e-7) return false;
  const double m12x = (x1 + x2) / 2, m12y = (y1 + y2) / 2;
  const double m23x = (x2 + x3) / 2, m23y = (y2 + y3) / 2;
  const double dx = m23x - m12x, dy = m23y - m12y;
  const double u = (-dx * b1 - b2 * dy) / det;
  dCx = m12x - u * a2;
  dCy = m12y + u * a1;
  dR = std::hypot(x1 - dCx, y1 - dCy);
  return true;
}

bool Area_GetArc3P(double x1, double y1, double x2, double y2, double x3, double y3, double& dCx,
                   double& dCy, double& dR, double& dSa, double& dEa) {
  if (!Area_GetCircle3P(x1, y1, x2, y2, x3, y3, dCx, dCy, dR)) return false;
  // The sign of c tells the turning direction. Negative means counter-clockwise and the angles
  // stay in click order; otherwise they are swapped, so that dSa to dEa runs counter-clockwise
  // through the second point. For (0,0), (1,1), (2,0) c is 2 and the result is 0 to 180 degrees.
  const double c = (x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1);
  const double aS = degreesOf(x1 - dCx, y1 - dCy);
  const double aE = degreesOf(x3 - dCx, y3 - dCy);
  if (c < 0) {
    dSa = aS;
    dEa = aE;
  } else {
    dSa = aE;
    dEa = aS;
  }
  return true;
}

namespace {

// A left click: a corner, an arc's pass-through or end point.
void addPoint(cad::CadControl& view, AreaEntryState& st, short& nPoint, double dX, double dY) {
  // Refuses a click less than 1 away from the last pending point, which would make a segment of
  // next to no length.
  if (!st.tempX.empty() && view.Get2PDist(st.tempX.back(), st.tempY.back(), dX, dY) < 1.0) {
    Beep();
    return;
  }
  if (st.arcMode == 0 && st.tempX.size() >= 2) {
    // an arc left unfinished when arc mode ended: keep its start only
    st.tempX.resize(1);
    st.tempY.resize(1);
  }
  if (st.arcMode != 0 && st.tempX.size() == 2) {
    double cx, cy, r, sa, ea;
    if (!Area_GetArc3P(st.tempX[0], st.tempY[0], st.tempX[1], st.tempY[1], dX, dY, cx, cy, r, sa, ea)) {
      // three points in a row make no arc, and the drawing would refuse it
      Beep();
      return;
    }
    EntrySegment s;
    s.kind = -1;
    s.x[0] = st.tempX[0];
    s.y[0] = st.tempY[0];
    s.x[1] = st.tempX[1];
    s.y[1] = st.tempY[1];
    s.x[2] = dX;
    s.y[2] = dY;
    st.segments.push_back(s);
    st.tempX.assign(1, dX);
    st.tempY.assign(1, dY);
  } else if (st.arcMode == 0 && st.tempX.size() == 1) {
    warnFormulaLength(dX, dY);
    st.segments.push_back(lineSegment(st.tempX[0], st.tempY[0], dX, dY));
    st.tempX.assign(1, dX);
    st.tempY.assign(1, dY);
  } else {
    st.tempX.push_back(dX);
    st.tempY.push_back(dY);
  }
  Cmd_AngleOn();
  Cmd_SetMouseEvent(1);
  Area_DrawTempPoint(view, 1);
  view.ResetRubber();
  if (st.arcMode != 0) {
    Cmd_AngleOff();
    // One pending point in arc mode means either the first click of the figure, where arc mode
    // goes on, or an arc just completed, where it ends.
    if (st.tempX.size() == 1) {
      view.SetFixedPoint(1, dX, dY);
      view.SetRubber(1);
      if (!st.segments.empty()) endArcMode();  // one arc at a time
    } else {
      view.SetFixedPoint(1, st.tempX[0], st.tempY[0]);
      view.SetFixedPoint(2, st.tempX[1], st.tempY[1]);
      view.SetRubber(5);
    }
  } else {
    view.SetFixedPoint(1, dX, dY);
    view.SetRubber(1);
    if (st.tempX.size() == 1)
      if (dlgRoomType* d = dlgRoomType::current()) d->SetDisable();
  }
  setDistCoord(view, dX, dY);
  nPoint = static_cast<short>(st.tempX.size());
}

// "%Leng": the open polyline of the first point and every segment end.
bool finishPolyline(cad::CadControl& view, const AreaEntryState& st, short& nPoint, std::vector<double>& X,
                    std::vector<double>& Y, std::vector<short>& A) {
  if (st.segments.empty()) return false;
  view.ResetRubber();
  Area_DrawTempPoint(view, 0);
  X.assign(1, st.segments.front().x[0]);
  Y.assign(1, st.segments.front().y[0]);
  A.assign(1, 0);
  for (const EntrySegment& s : st.segments) {
    // An arc is reduced to its end and the flags are all 0, so the list describes straight pieces
    // only.
    X.push_back(s.endX());
    Y.push_back(s.endY());
    A.push_back(0);
  }
  nPoint = static_cast<short>(X.size());
  // st is the same state that this empties, so X, Y and A must be filled by now.
  Area_InitInput();
  return finish(view, true);
}

// "_arc_ck_": arc mode follows the 円弧 box.
void followArcBox(AreaEntryState& st) {
  dlgRoomType* d = dlgRoomType::current();
  // follow the box when there is one, so a programmatic uncheck never
  // turns arc mode back on
  st.arcMode = d ? (d->arcChecked() ? 1 : 0) : (st.arcMode ? 0 : 1);
  if (d) d->setArcEnabled(true);
  if (st.arcMode != 0)
    Cmd_AngleOff();
  else
    Cmd_AngleOn();
}

// F8: one segment back (or the first point, or back out of the entry).
void stepBack(cad::CadControl& view, AreaEntryState& st, short& nPoint) {
  view.ResetRubber();
  if (dlgRoomType* d = dlgRoomType::current()) d->setArcEnabled(true);
  endArcMode();
  if (st.segments.empty()) {
    if (st.tempX.size() >= 2) {
      // start and pass-through of a first arc: back to its start
      st.tempX.resize(1);
      st.tempY.resize(1);
      view.SetFixedPoint(1, st.tempX[0], st.tempY[0]);
      view.SetRubber(1);
    } else if (st.tempX.size() == 1) {
      Area_InitInput();
      Area_DrawTempPoint(view, 0);
      if (dlgRoomType* d = dlgRoomType::current()) d->SetEnable();
      resetDist();
    } else {
      st.gbAreaInputBack = true;
    }
  } else {
    // Copied, because pop_back destroys the element and its start is still needed below.
    const EntrySegment last = st.segments.back();
    st.segments.pop_back();
    st.tempX.assign(1, last.x[0]);
    st.tempY.assign(1, last.y[0]);
    Cmd_SetBasePoint(last.x[0], last.y[0]);
    setDistCoord(view, last.x[0], last.y[0]);
    Area_DrawTempPoint(view, 1);
    view.SetFixedPoint(1, last.x[0], last.y[0]);
    view.SetRubber(8);
    Cmd_AngleOn();
  }
  nPoint = static_cast<short>(st.tempX.size());
}

}  // namespace

// Event 1 is a click, 3 a text command, 6 a step back, and 999 drops the entry. True means that
// the entry is over, which includes 999: X, Y, A and nPoint are then unchanged, so the caller has
// to tell the cases apart by the event.
bool Area_PointEventAction(cad::CadControl& view, short nEvtID, const QString& cValue, double,
                           short& nPoint, short nButton, double dX, double dY,
                           std::vector<double>& X, std::vector<double>& Y, std::vector<short>& A) {
  AreaEntryState& st = entry();
  switch (nEvtID) {
    case 1:
      if (nButton == 1) addPoint(view, st, nPoint, dX, dY);
      return false;
    case 3:
      if (cValue == QStringLiteral("\r")) return finish(view, closeFigure(view, nPoint, X, Y, A));
      if (cValue == QStringLiteral("%Leng")) return finishPolyline(view, st, nPoint, X, Y, A);
      if (cValue.compare(QStringLiteral("_arc_ck_"), Qt::CaseInsensitive) == 0) followArcBox(st);
      return false;
    case 6:
      stepBack(view, st, nPoint);
      return false;
    case 999:
      Area_InitInput();
      Area_DrawTempPoint(view, 0);
      view.ResetRubber();
      st.arcMode = 0;
      return finish(view, true);
    default:
      return false;
  }
}

// The caller's nPoint is the state: 0 waits for the first corner, anything else for the second. It
// is not reset on completion, so the next rectangle needs it set back to 0 first.
bool Area_RectEventAction(cad::CadControl& view, short nEvtID, const QString&, double, short& nPoint,
                          short nButton, double dX, double dY, std::vector<double>& X,
                          std::vector<double>& Y) {
  AreaEntryState& st = entry();
  bool result = false;
  if (nPoint == 0) {
    if (nEvtID == 1 && nButton == 1) {
      st.rectX = dX;
      st.rectY = dY;
      view.SetFixedPoint(1, dX, dY);
      view.SetRubber(7);
      setRectCoord(view, dX, dY);
      Cmd_SetMessage(QStringLiteral("矩形の2点目を指定して下さい。"));
      Cmd_SetMouseEvent(1);
      if (dlgRoomType* d = dlgRoomType::current()) d->SetDisable();
      nPoint = 1;
    } else if (nEvtID == 6) {
      Beep();
    } else if (nEvtID == 999) {
      result = true;
    }
  } else {
    if (nEvtID == 1 && nButton == 1) {
      // The first corner is kept, so the user can simply click the second one again.
      if (std::abs(dX - st.rectX) < kSamePoint || std::abs(dY - st.rectY) < kSamePoint) {
        // no width or no height: not a rectangle
        Beep();
        return false;
      }
      view.ResetRubber();
      // Grows short lists and leaves longer ones alone. The corners go out in click order;
      // Area_DrawRect sorts them itself.
      X.resize(std::max<size_t>(X.size(), 2));
      Y.resize(std::max<size_t>(Y.size(), 2));
      X[0] = st.rectX;
      Y[0] = st.rectY;
      X[1] = dX;
      Y[1] = dY;
      Cmd_SetMouseEvent(1);
      result = true;
    } else if (nEvtID == 6) {
      view.ResetRubber();
      resetRect();
      Cmd_SetMessage(QStringLiteral("矩形の1点目を指定して下さい。"));
      Cmd_SetMouseEvent(1);
      if (dlgRoomType* d = dlgRoomType::current()) d->SetEnable();
      nPoint = 0;
    } else if (nEvtID == 999) {
      view.ResetRubber();
      result = true;
    }
  }
  if (result) resetRect();
  return result;
}

}  // namespace qdmx
