/*
 * Measures an area on the drawing, entered either as a rectangle by two corners or as a sequence
 * of lines and arcs closed with Enter. mode_ steers the events: 0 collects the figure, 1 waits for
 * the second corner, 2 passes everything to the add or subtract step. After each figure or step a
 * modal result dialog decides through pb_bOK: 1 confirms and hatches, 3 adds, 4 subtracts,
 * anything else discards. Steps can follow one another without limit, each working on the outline
 * the last one left. The outline is held in figElm_ and mirrored, with its corners, in the shared
 * measuring state that the RPM functions use.
 */
#include "measure/commands/clsCmdArea.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/frmCmdRoomDataSet.h"
#include "measure/frm_cad_view.h"
#include "measure/measure_pick.h"
#include "measure/frm_main.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "measure/rpm_area.h"
#include "measure/rpm_outline.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_draw.h"

namespace qdmx::measure {

namespace {

const QString kStart =
    QStringLiteral("矩形・点列を選択して下さい、面積の計測を行います。 ESCでコマンドを終了します");
const QString kCancelled =
    QStringLiteral("矩形・点列を選択して、面積の計測を行います。　ESCでコマンドを終了します");
const QString kSecondCorner = QStringLiteral("矩形の第二点を入力して下さい。");
const QString kSequenceNext =
    QStringLiteral("点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。");
// The two start prompts are shown when a step begins; the two done prompts below are set when it
// has finished, just before the result dialog opens again.
const QString kAddStart = QStringLiteral(
    "矩形・点列を選択し、加算する面積を入力してください。(線上を Ctrl + Click で端点入力可能)　ESCでコマンドを終了します");
const QString kSubtractStart = QStringLiteral(
    "矩形・点列を選択し、減算する面積を入力してください。(線上を Ctrl + Click で端点入力可能)　ESCでコマンドを終了します");
const QString kAddDone =
    QStringLiteral("領域に付け足す面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了");
const QString kSubtractDone =
    QStringLiteral("領域から削除する面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了");

}  // namespace

// Resets both the members and the shared state, as holes recorded by an earlier measurement would
// otherwise be cut into this figure's hatch. It returns false because the figure is still to be
// entered through events.
bool clsCmdArea::Execute(frmCADView*) {
  mode_ = 0;
  step_ = 0;
  pointCount_ = 0;
  Measure_State().g_nHoleElm.clear();
  // Whichever button or menu item started it: a fresh figure.
  Glb_ResetPlusMinus();
  firstResult_ = true;
  Gen_SetPrompt(kStart);
  Com_SetAreaView();
  input()->show();
  Com_FocusView();
  return false;
}

bool clsCmdArea::EventAction(frmCADView*, short EvtID, const QString& str, double, short, double X, double Y) {
  cad::CadControl* view = Measure_DrawingView();
  // Without a drawing nothing can be entered, but a cancel must still end the command, or it would
  // stay on the stack.
  if (!view) return EvtID == kEvtCancel ? end() : false;
  if (EvtID == kEvtCancel) {
    view->ResetRubber();
    view->MarkClear();
    return end();
  }
  // Tested first because a running step takes points and Enter alike. In mode 1 only a point
  // counts; Enter is ignored while the second corner is awaited.
  if (mode_ == 2) return stepEvent(*view, EvtID, str, X, Y);
  if (EvtID == kEvtPoint) return mode_ == 1 ? secondCorner(*view, X, Y) : onPoint(*view, X, Y);
  if (EvtID == kEvtText && mode_ == 0) return onText(*view, str, X, Y);
  return false;
}

// The shape is read from the input dialog at each click. A rectangle keeps its first corner and
// moves to mode 1; a sequence collects the point and stays in mode 0 until Enter.
bool clsCmdArea::onPoint(cad::CadControl& view, double x, double y) {
  MeasureState& s = Measure_State();
  if (input()->pb_nOptCode == 0) {
    s.g_bPmRect = true;
    x0_ = x;
    y0_ = y;
    view.SetFixedPoint(1, x, y);
    view.SetRubber(7);
    Gen_SetPrompt(kSecondCorner);
    mode_ = 1;
    return false;
  }
  s.g_bPmRect = false;
  s.g_dFigX.push_back(x);
  s.g_dFigY.push_back(y);
  entry_.click(view, input(), x, y);
  Gen_SetPrompt(kSequenceNext);
  return false;
}

// Two texts have a meaning here: "_arc_ck_" switches arc entry, and a carriage return closes the
// sequence. With fewer than two segments there is no area to close, so the command goes on
// collecting.
bool clsCmdArea::onText(cad::CadControl& view, const QString& str, double x, double y) {
  if (str.compare(QStringLiteral("_arc_ck_"), Qt::CaseInsensitive) == 0) {
    entry_.toggleArc(view, dialogs_.loadedInput());
    return false;
  }
  if (str != QStringLiteral("\r")) return false;
  view.ResetRubber();
  if (entry_.segs.size() < 2) return false;
  return closeSequence(view, x, y);
}

// Turns the collected segments into drawing elements, closes the outline, measures it and lets the
// dialog decide. On an addition or subtraction the elements stay as the figure for the step; on a
// discard they are deleted.
bool clsCmdArea::closeSequence(cad::CadControl& view, double x, double y) {
  MeasureState& s = Measure_State();
  view.MarkClear();
  entry_.marks.clear();
  Gen_SetPrompt(QStringLiteral("計測結果を確認して下さい。"));
  view.PushAttr();
  Com_InitLayers(view);
  view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  Com_SetAreaLineWidth();
  figElm_.clear();
  // Counts the points of the closed outline: one for the start, one per line, two per arc. Two
  // lines and the closing line give 1 + 2 + 1 = 4, the same as three lines that already return to
  // the start.
  int entered = 1;
  // Keeps only elements that were really created and writes each one's place in the outline,
  // counted from 1, into its user area. A failed element leaves no gap in the numbers.
  auto keep = [&](int32_t e) {
    if (e <= 0) return;
    figElm_.push_back(e);
    view.SetElmUserAreaInt(e, kOutlinePositionOffset, static_cast<int16_t>(figElm_.size()));
  };
  for (const MeasureSegment& g : entry_.segs) {
    keep(g.kind == -1 ? view.AddArc(g.X[0], g.Y[0], g.X[1], g.Y[1], g.X[2], g.Y[2])
                      : view.AddLine(g.X[0], g.Y[0], g.X[1], g.Y[1]));
    entered += g.kind == -1 ? 2 : 1;
  }
  const MeasureSegment& first = entry_.segs.front();
  const MeasureSegment& last = entry_.segs.back();
  // The last point of a segment: the third of an arc, the second of a line. The comparison with
  // the start is exact, without a tolerance, so even a tiny gap gets a closing line.
  const int end = last.kind == -1 ? 2 : 1;
  // A sequence that ends on its first point is closed already.
  if (last.X[end] != first.X[0] || last.Y[end] != first.Y[0]) {
    keep(view.AddLine(last.X[end], last.Y[end], first.X[0], first.Y[0]));
    ++entered;
    s.g_dFigX.push_back(first.X[0]);
    s.g_dFigY.push_back(first.Y[0]);
  }
  s.g_nFigElm = figElm_;
  pointCount_ = entered;

  double area = 0, perimeter = 0;
  view.GetAreaSizeElm(static_cast<int>(figElm_.size()), figElm_, area, perimeter);
  // The drawing measures in millimetres and the result is in square metres: 4000 by 3000 gives
  // 12000000, shown as 12, rounded to the decimals set for areas.
  const double value = Com_RoundValue(area / 1000000, Com_GetDecimals(VMP_SYSTEM_DEC_AREA));
  frmCmdMeasureResult* dlg = result();
  dlg->SetData(value, Com_ValueText(value), QStringLiteral("㎡"));
  dlg->txtValue->setEnabled(true);
  dlg->setStepsEnabled(true, true);
  {
    ArrowPointer arrow;
    ShowModal(dlg);
  }
  view.PopAttr();
  // The input dialog may not be loaded; its arc switch is then nothing to reset.
  if (frmCmdRoomDataSet* in = dialogs_.loadedInput()) {
    in->clearArc();
    in->Shorten();
    in->SetEnable();
  }
  switch (dlg->pb_bOK) {
    case 1: {
      // Read from the dialog and not from the computed value, since the value field is enabled for
      // editing. It must happen before end(), which unloads the dialogs.
      const QString formula = dlg->txtFormula->text();
      const double shown = vbVal(dlg->txtValue->text());
      hatchFigure(view, x, y, false);
      view.ReDraw();
      Com_FinishMeasurement(shown, formula);
      // The local variable end hides the member function, so the call needs this->.
      return this->end();
    }
    case 3:
    case 4:
      choice_ = dlg->pb_bOK;
      Glb_ResetPoints();
      view.ResetRubber();
      Gen_SetPrompt(choice_ == 3 ? kAddStart : kSubtractStart);
      step_ = 0;
      s.g_bPmStarted = false;
      mode_ = 2;
      return false;
    default:
      // Removes the lines and arcs drawn above, so that a discarded sequence leaves nothing on the
      // drawing.
      Measure_DeleteEach(view, figElm_);
      figElm_.clear();
      Gen_SetPrompt(kCancelled);
      view.ReDraw();
      return this->end();
  }
}

// Hatches the outline in figElm_ and, if asked, cuts the holes left by subtractions. A sequence
// confirmed at once has had no step yet and passes false.
void clsCmdArea::hatchFigure(cad::CadControl& view, double x, double y, bool withHoles) {
  MeasureState& s = Measure_State();
  RPM_SetCurrentLayer("Area");
  view.SetLineWidth(0);
  int32_t hatch = view.AddHatchElm(x, y, static_cast<int>(figElm_.size()), figElm_);
  if (hatch > 0) {
    Area_ApplyHatchSetting(view, hatch);
    if (withHoles) {
      for (int32_t hole : s.g_nHoleElm) {
        int n = 0;
        std::vector<double> hx, hy;
        // The first call asks only for the number of points, the second fetches them. A hole that
        // cannot be read is skipped and the others are still cut.
        view.GetPolyData(hole, n, 0, hx, hy);
        if (n <= 0 || !view.GetPolyData(hole, n, n, hx, hy)) continue;
        const int32_t h = view.AddPolyElm(hatch, n, hx, hy);
        // Each cut may give the hatch a new number, and the next hole must go onto that one. If a
        // cut fails, the hatch from before it is kept.
        if (h > 0) hatch = h;
      }
    }
  }
  view.PopAttr();
}

bool clsCmdArea::secondCorner(cad::CadControl& view, double x, double y) {
  x1_ = x;
  y1_ = y;
  view.ResetRubber();
  view.ReDraw();
  Gen_SetPrompt(QStringLiteral("必要な情報を入力して下さい。"));
  frmCmdMeasureResult* dlg = result();
  dlg->SetData(Com_RectArea(x0_, y0_, x1_, y1_), Com_RectAreaFormula(x0_, y0_, x1_, y1_), QStringLiteral("㎡"));
  Com_SetAreaLineWidth();
  // Temporary lines show the rectangle while the first dialog is open. They are not the figure:
  // resultDisplay deletes them, and the lasting lines are drawn once the choice is known.
  if (firstResult_) {
    view.PushAttr();
    pushedForTemp_ = true;
    tempLines_ = {view.AddLine(x0_, y0_, x1_, y0_), view.AddLine(x1_, y0_, x1_, y1_),
                  view.AddLine(x0_, y0_, x0_, y1_), view.AddLine(x0_, y1_, x1_, y1_)};
  }
  pointCount_ = 4;
  if (frmCmdRoomDataSet* in = dialogs_.loadedInput()) {
    in->clearArc();
    in->Shorten();
    in->SetEnable();
  }
  return resultDisplay(view);
}

// Shows the result and acts on the choice, both for a fresh rectangle and after each finished
// step. A false return means that another step begins; the other choices end the command.
bool clsCmdArea::resultDisplay(cad::CadControl& view) {
  MeasureState& s = Measure_State();
  frmCmdMeasureResult* dlg = result();
  dlg->setStepsEnabled(true, true);
  {
    ArrowPointer arrow;
    ShowModal(dlg);
  }
  // Done before the choice is looked at, so the temporary lines vanish whatever was chosen and do
  // not lie under the lasting ones.
  if (firstResult_) {
    Measure_DeleteEach(view, tempLines_);
    tempLines_.clear();
    if (pushedForTemp_) view.PopAttr();
    pushedForTemp_ = false;
    firstResult_ = false;
  }
  s.g_dArea = vbVal(dlg->txtValue->text());
  s.g_cAreaFormula = dlg->txtFormula->text();
  switch (dlg->pb_bOK) {
    case 1: {
      RPM_SetCurrentLayer("Room");
      // No step has been made, so the rectangle exists only as two corners and is drawn now. After
      // a step, figElm_ already holds the outline to confirm.
      if (!dlg->pb_bPlusMinus) {
        Com_SetAreaLineWidth();
        // The corners may have been clicked in any order: (500, 400) and then (100, 900) become x
        // from 100 to 500 and y from 400 to 900.
        if (x0_ > x1_) std::swap(x0_, x1_);
        if (y0_ > y1_) std::swap(y0_, y1_);
        figElm_.clear();
        for (int32_t e : {view.AddLine(x0_, y0_, x1_, y0_), view.AddLine(x1_, y0_, x1_, y1_),
                          view.AddLine(x0_, y1_, x1_, y1_), view.AddLine(x0_, y0_, x0_, y1_)})
          if (e > 0) figElm_.push_back(e);
        pointCount_ = 4;
      }
      RPM_NumberOutline(figElm_, static_cast<int>(figElm_.size()));
      Dev_ChainLines(static_cast<int>(figElm_.size()), figElm_);
      hatchFigure(view, x1_, y1_, true);
      view.PopAttr();
      Com_FinishMeasurement(s.g_dArea, s.g_cAreaFormula);
      return end();
    }
    case 3:
    case 4:
      startStep(view, dlg->pb_bOK);
      return false;
    default:
      // The lower bound of 0 matters because a negative count would turn into a huge size_t.
      Measure_DiscardFigure(view, figElm_, static_cast<size_t>(std::max(pointCount_, 0)));
      Gen_SetPrompt(kCancelled);
      mode_ = 0;
      return end();
  }
}

// Gets the figure ready as the base of an addition (3) or subtraction (4), then switches to mode
// 2. A plain rectangle must first become real elements with numbered places; a figure already
// changed by a step only needs its corners or the input choice brought up to date.
void clsCmdArea::startStep(cad::CadControl& view, short choice) {
  MeasureState& s = Measure_State();
  frmCmdMeasureResult* dlg = result();
  choice_ = choice;
  view.PushAttr();
  Com_InitLayers(view);
  view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  if (dlg->pb_bPlusMinus) {
    if (choice == 3) {
      // the corners of the last step's outline
      s.g_dFigX = s.g_dNewX;
      s.g_dFigY = s.g_dNewY;
    } else {
      input()->pb_nOptCode = 1;
      input()->selectTenRetsu();
    }
  } else {
    Com_SetAreaLineWidth();
    if (x0_ > x1_) std::swap(x0_, x1_);
    if (y0_ > y1_) std::swap(y0_, y1_);
    // An addition walks the rectangle counter-clockwise; a subtraction
    // draws it as a confirmed one is drawn.
    const double lines[2][4][4] = {
        {{x0_, y0_, x1_, y0_}, {x1_, y0_, x1_, y1_}, {x1_, y1_, x0_, y1_}, {x0_, y1_, x0_, y0_}},
        {{x0_, y0_, x1_, y0_}, {x1_, y0_, x1_, y1_}, {x0_, y1_, x1_, y1_}, {x0_, y0_, x0_, y1_}}};
    figElm_.clear();
    for (const auto& l : lines[choice == 3 ? 0 : 1]) {
      const int32_t e = view.AddLine(l[0], l[1], l[2], l[3]);
      // Skipped before the numbering, so that positions stay consecutive even if a line could not
      // be made.
      if (e <= 0) continue;
      figElm_.push_back(e);
      view.SetElmUserAreaInt(e, kOutlinePositionOffset, static_cast<int16_t>(figElm_.size()));
    }
    pointCount_ = 4;
    s.g_nFigElm = figElm_;
    // Four corners, without repeating the first; for the addition they match the order in which
    // its lines are walked.
    s.g_dFigX = {x0_, x1_, x1_, x0_};
    s.g_dFigY = {y0_, y0_, y1_, y1_};
  }
  RPM_NumberOutline(figElm_, static_cast<int>(figElm_.size()));
  RPM_SortOutline(figElm_);
  view.PopAttr();
  view.ResetRubber();
  Gen_SetPrompt(choice == 3 ? kAddStart : kSubtractStart);
  step_ = 0;
  s.g_bPmStarted = false;
  mode_ = 2;
}

// Feeds one event to the running step. While the step is unfinished the command just waits; once
// done, the dialog's value and formula are brought up to date and resultDisplay asks again.
bool clsCmdArea::stepEvent(cad::CadControl& view, short EvtID, const QString& str, double x, double y) {
  MeasureState& s = Measure_State();
  frmCmdRoomDataSet* in = input();
  in->show();
  Com_FocusView();
  const int32_t first = figElm_.empty() ? 0 : figElm_.front();
  const bool add = choice_ == 3;
  s.g_nPmMethod = in->pb_nOptCode;
  const bool done = add ? RPM_AddArea(EvtID, x, y, first, str, step_, 1)
                        : RPM_SubtractArea(EvtID, x, y, first, str, step_, 2);
  if (!done) {
    // A step that failed may have given the figure's elements new numbers.
    if (!s.g_nFigElm.empty()) figElm_ = s.g_nFigElm;
    return false;
  }
  frmCmdMeasureResult* dlg = result();
  Gen_SetPrompt(add ? kAddDone : kSubtractDone);
  // An addition, or a subtraction that met the outline, yields a new outline with its own area.
  // Otherwise the outline is unchanged, and the value and formula come from g_dArea and
  // g_cAreaFormula.
  if (add || s.g_bOnOutline) {
    // The outline changed: its own area; the formula by the partial figure
    // drawn, a rectangle's added to or taken from the shown one.
    const QString value = Com_ValueText(s.g_dOutlineArea);
    // With formula a shown and a rectangle b drawn, an addition gives (a)+(b) and a subtraction
    // (a)-(b), so repeated steps nest. For other shapes the area itself stands as the formula.
    const QString formula = s.g_bPmRect ? QLatin1Char('(') + dlg->txtFormula->text() +
                                              (add ? QStringLiteral(")+(") : QStringLiteral(")-(")) +
                                              s.g_cAreaFormula + QLatin1Char(')')
                                        : value;
    dlg->txtValue->setText(value);
    dlg->txtFormula->setText(formula);
  } else {
    dlg->txtValue->setText(Com_ValueText(s.g_dArea));
    dlg->txtFormula->setText(s.g_cAreaFormula);
  }
  step_ = 0;
  if (add) view.ClearSelect();
  in->optKukei->setEnabled(false);
  // Must follow the test above, since Area_CopyPoints clears g_bOnOutline. A subtraction that
  // leaves the outline alone keeps the present figElm_.
  if (add || s.g_bOnOutline) Area_CopyPoints();
  Glb_ResetPoints();
  // Set before resultDisplay, which would otherwise draw the plain rectangle again and replace the
  // outline the step has produced.
  dlg->pb_bPlusMinus = true;
  return resultDisplay(view);
}

// Makes the outline produced by the step the current figure, in the members and in the shared
// state together, because stepEvent reads figElm_ back from g_nFigElm when a later step is
// unfinished.
void clsCmdArea::Area_CopyPoints() {
  MeasureState& s = Measure_State();
  const size_t n = s.g_nNewElm.size();
  figElm_ = s.g_nNewElm;
  pointCount_ = static_cast<int>(n);
  s.g_nFigElm = s.g_nNewElm;
  // The new outline's corners, so that the next step finds them exactly.
  s.g_dFigX = s.g_dNewX;
  s.g_dFigY = s.g_dNewY;
  // Both flags describe the step just finished and must not carry over into the next one.
  s.g_bOnFigPoint = false;
  s.g_bOnOutline = false;
}

// Always returns true, so callers can pass it on as the command's finish. It drops the entry and
// the dialogs but leaves the drawing's elements alone; whatever is to be deleted must be gone
// before.
bool clsCmdArea::end() {
  entry_.clear();
  Measure_State().g_bPmStarted = false;
  dialogs_.unload();
  return true;
}

}  // namespace qdmx::measure
