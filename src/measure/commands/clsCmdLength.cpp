#include "measure/commands/clsCmdLength.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/frmCmdRoomDataSet.h"
#include "measure/frmCmdWall.h"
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

namespace qdmx::measure {

namespace {

const QString kSecondCorner = QStringLiteral("矩形の第二点を入力して下さい。");
const QString kSequenceNext = QStringLiteral("点列選択終了時はEnterを押してください。");
const QString kCheckResult = QStringLiteral("計測結果を確認してください");
const QString kAddStart = QStringLiteral(
    "矩形・点列を選択し、加算する面積を入力してください。(線上を Ctrl + Click で端点入力可能)　ESCでコマンドを終了します");
const QString kSubtractStart = QStringLiteral(
    "矩形・点列を選択し、減算する面積を入力してください。(線上を Ctrl + Click で端点入力可能)　ESCでコマンドを終了します");
const QString kAddDone =
    QStringLiteral("部屋に付け足す面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了");
const QString kSubtractDone =
    QStringLiteral("部屋から削除する面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了");
const QString kWallAddDone =
    QStringLiteral("領域に付け足す面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了");
const QString kWallSubtractDone =
    QStringLiteral("領域から削除する面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了");

}  // namespace

QString clsCmdLength::cancelPrompt() const {
  return QStringLiteral("矩形・点列を選択して、") + (wall_ ? word_ : QStringLiteral("長さ")) +
         QStringLiteral("の計測を行います。　ESCでコマンドを終了します");
}

bool clsCmdLength::Execute(frmCADView*) {
  MeasureState& s = Measure_State();
  mode_ = 0;
  step_ = 0;
  pointCount_ = 0;
  s.g_nHoleElm.clear();
  s.g_bNoHole = true;
  Glb_ResetPlusMinus();
  firstResult_ = true;
  if (wall_) word_ = Com_GetDrawMode() == 1 ? QStringLiteral("奥行") : QStringLiteral("壁");
  Gen_SetPrompt(QStringLiteral("矩形・点列を選択して下さい、") + (wall_ ? word_ : QStringLiteral("長さ")) +
                QStringLiteral("の計測を行います。　ESCでコマンドを終了します"));
  Com_SetMeasureLayer();
  input()->show();
  Com_FocusView();
  return false;
}

bool clsCmdLength::EventAction(frmCADView*, short EvtID, const QString& str, double, short, double X, double Y) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return EvtID == kEvtCancel ? end() : false;
  if (EvtID == kEvtCancel) {
    view->ResetRubber();
    view->MarkClear();
    return end();
  }
  if (mode_ == 2) return stepEvent(*view, EvtID, str, X, Y);
  if (EvtID == kEvtPoint) return mode_ == 1 ? secondCorner(*view, X, Y) : onPoint(*view, X, Y);
  if (EvtID == kEvtText && mode_ == 0) return onText(*view, str);
  return false;
}

bool clsCmdLength::onPoint(cad::CadControl& view, double x, double y) {
  if (input()->pb_nOptCode == 0) {
    x0_ = x;
    y0_ = y;
    view.SetFixedPoint(1, x, y);
    view.SetRubber(7);
    Gen_SetPrompt(kSecondCorner);
    mode_ = 1;
    return false;
  }
  entry_.click(view, input(), x, y);
  Gen_SetPrompt(kSequenceNext);
  return false;
}

bool clsCmdLength::onText(cad::CadControl& view, const QString& str) {
  if (str.compare(QStringLiteral("_arc_ck_"), Qt::CaseInsensitive) == 0) {
    entry_.toggleArc(view, dialogs_.loadedInput());
    return false;
  }
  if (str != QStringLiteral("\r")) return false;
  if (wall_) view.ResetRubber();
  if (entry_.segs.empty()) return false;
  return finishSequence(view);
}

bool clsCmdLength::finishSequence(cad::CadControl& view) {
  MeasureState& s = Measure_State();
  view.MarkClear();
  entry_.marks.clear();
  view.ResetRubber();
  Gen_SetPrompt(wall_ ? word_ + QStringLiteral("を入力して下さい。") : QStringLiteral("計測結果を確認して下さい。"));
  view.PushAttr();
  Com_InitLayers(view);
  if (!wall_) Com_SetMeasureLayer();
  view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  figElm_.clear();
  for (const MeasureSegment& g : entry_.segs) {
    const int32_t e = g.kind == -1 ? view.AddArc(g.X[0], g.Y[0], g.X[1], g.Y[1], g.X[2], g.Y[2])
                                   : view.AddLine(g.X[0], g.Y[0], g.X[1], g.Y[1]);
    if (e > 0) figElm_.push_back(e);
  }
  pointCount_ = static_cast<int>(entry_.segs.size());
  const double h = wall_ ? askHeight() : 0;

  QString formula;
  double value = 0;
  const short calc = Com_GetDecimals(VMP_SYSTEM_DEC_LENG_CALC), dec = Com_GetDecimals(VMP_SYSTEM_DEC_LENG);
  for (int32_t e : figElm_) {
    if (!formula.isEmpty()) formula += QLatin1Char('+');
    const double len = view.DrawElement(e).Type() == 2 ? Dev_LineLength(e) : Area_GetArcLength(view, e);
    formula += Com_FormatTerm(len / 1000, calc);
    value += Com_RoundValue(len / 1000, dec);
  }
  QString unit = QStringLiteral("m");
  if (wall_) {
    // The height term with the length decimals, as the value and the
    // rectangle's formula take it.
    const double hr = Com_RoundValue(h / 1000, dec);
    value = Com_RoundValue(value * hr, dec);
    const QString term = Com_FormatTerm(hr, dec);
    formula = formula.contains(QLatin1Char('+')) ? QLatin1Char('(') + formula + QStringLiteral(")*") + term
                                                 : formula + QLatin1Char('*') + term;
    unit = QStringLiteral("㎡");
  }
  frmCmdMeasureResult* dlg = result();
  dlg->SetData(value, formula, unit);
  if (wall_) Gen_SetPrompt(kCheckResult);
  dlg->setStepsEnabled(true, false);
  {
    ArrowPointer arrow;
    ShowModal(dlg);
  }
  view.PopAttr();
  if (dlg->pb_bOK == 1) {
    view.ReDraw();
    Com_FinishMeasurement(vbVal(dlg->txtValue->text()), dlg->txtFormula->text());
    return end();
  }
  Measure_DeleteEach(view, figElm_);
  figElm_.clear();
  s.g_cLengthFormula.clear();
  dlg->pb_bPlusMinus = false;
  pointCount_ = 0;
  if (wall_) Glb_ResetPoints();
  Gen_SetPrompt(wall_ ? QStringLiteral("矩形・点列を選択して、壁の計測を行います。　ESCでコマンドを終了します")
                      : cancelPrompt());
  view.ReDraw();
  return end();
}

double clsCmdLength::askHeight() {
  frmCmdWall* w = Measure_WallDialog();
  ArrowPointer arrow;
  ShowModal(w);
  return w->pb_dWallHeight;
}

void clsCmdLength::fourTempLines(cad::CadControl& view) {
  tempLines_ = {view.AddLine(x0_, y0_, x1_, y0_), view.AddLine(x1_, y0_, x1_, y1_), view.AddLine(x0_, y0_, x0_, y1_),
                view.AddLine(x0_, y1_, x1_, y1_)};
}

bool clsCmdLength::secondCorner(cad::CadControl& view, double x, double y) {
  MeasureState& s = Measure_State();
  x1_ = x;
  y1_ = y;
  view.ResetRubber();
  view.ReDraw();
  Gen_SetPrompt(wall_ ? QStringLiteral("壁高を入力して下さい。") : kCheckResult);
  frmCmdMeasureResult* dlg = result();
  if (firstResult_) {
    view.PushAttr();
    pushedForTemp_ = true;
    if (!wall_) Com_SetMeasureLayer();
  }
  if (!wall_) {
    pointCount_ = 4;
    dlg->SetData(Com_RectPerimeter(x0_, y0_, x1_, y1_), Com_RectPerimeterFormula(x0_, y0_, x1_, y1_),
                 QStringLiteral("m"));
    if (firstResult_) fourTempLines(view);
    s.g_dLength = vbVal(dlg->txtValue->text());
    s.g_cLengthFormula = dlg->txtFormula->text();
  } else {
    if (firstResult_) fourTempLines(view);
    pointCount_ = 4;
    height_ = askHeight();
    const short dec = Com_GetDecimals(VMP_SYSTEM_DEC_LENG);
    const double len = Com_RectPerimeter(x0_, y0_, x1_, y1_);
    dlg->SetData(Com_RoundValue(len * height_ / 1000, dec),
                 Com_RectPerimeterFormula(x0_, y0_, x1_, y1_) + QLatin1Char('*') + Com_FormatTerm(height_ / 1000, dec),
                 QStringLiteral("㎡"));
  }
  if (frmCmdRoomDataSet* in = dialogs_.loadedInput()) {
    in->clearArc();
    in->Shorten();
    in->SetEnable();
  }
  return resultDisplay(view);
}

bool clsCmdLength::resultDisplay(cad::CadControl& view) {
  MeasureState& s = Measure_State();
  frmCmdMeasureResult* dlg = result();
  if (wall_) Gen_SetPrompt(kCheckResult);
  dlg->setStepsEnabled(true, true);
  {
    ArrowPointer arrow;
    ShowModal(dlg);
  }
  if (firstResult_) {
    Measure_DeleteEach(view, tempLines_);
    tempLines_.clear();
    if (pushedForTemp_) view.PopAttr();
    pushedForTemp_ = false;
    firstResult_ = false;
  }
  if (wall_) {
    s.g_dLength = vbVal(dlg->txtValue->text());
    s.g_cLengthFormula = dlg->txtFormula->text();
  }
  switch (dlg->pb_bOK) {
    case 1: {
      view.PushAttr();
      Com_InitLayers(view);
      if (!wall_) Com_SetMeasureLayer();
      view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
      if (!dlg->pb_bPlusMinus) drawRectangle(view);
      const QString formula = dlg->txtFormula->text();
      const double value = vbVal(dlg->txtValue->text());
      view.PopAttr();
      Com_FinishMeasurement(value, formula);
      return end();
    }
    case 3:
    case 4: {
      choice_ = dlg->pb_bOK;
      view.PushAttr();
      Com_InitLayers(view);
      if (!wall_) Com_SetMeasureLayer();
      view.SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
      if (!dlg->pb_bPlusMinus) {
        drawRectangle(view);
        s.g_nFigElm = figElm_;
        s.g_dFigX = {x0_, x1_, x1_, x0_};
        s.g_dFigY = {y0_, y0_, y1_, y1_};
      } else if (choice_ == 3) {
        // the corners of the last step's outline
        s.g_dFigX = s.g_dNewX;
        s.g_dFigY = s.g_dNewY;
      } else {
        input()->pb_nOptCode = 1;
        input()->selectTenRetsu();
      }
      RPM_SortOutline(figElm_);
      view.PopAttr();
      view.ResetRubber();
      Gen_SetPrompt(choice_ == 3 ? kAddStart : kSubtractStart);
      step_ = 0;
      s.g_bPmStarted = false;
      mode_ = 2;
      return false;
    }
    default:
      Measure_DiscardFigure(view, figElm_, static_cast<size_t>(std::max(pointCount_, 0)));
      s.g_cLengthFormula.clear();
      dlg->pb_bPlusMinus = false;
      Gen_SetPrompt(cancelPrompt());
      mode_ = 0;
      return end();
  }
}

void clsCmdLength::drawRectangle(cad::CadControl& view) {
  if (x0_ > x1_) std::swap(x0_, x1_);
  if (y0_ > y1_) std::swap(y0_, y1_);
  figElm_.clear();
  for (int32_t e : {view.AddLine(x0_, y0_, x1_, y0_), view.AddLine(x1_, y0_, x1_, y1_),
                    view.AddLine(x0_, y1_, x1_, y1_), view.AddLine(x0_, y0_, x0_, y1_)})
    if (e > 0) figElm_.push_back(e);
  pointCount_ = static_cast<int>(figElm_.size());
}

bool clsCmdLength::stepEvent(cad::CadControl& view, short EvtID, const QString& str, double x, double y) {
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
  Gen_SetPrompt(wall_ ? (add ? kWallAddDone : kWallSubtractDone) : (add ? kAddDone : kSubtractDone));
  if (wall_) {
    const QString h = vbFormat(height_ / 1000, QStringLiteral("0.00"));
    dlg->txtValue->setText(vbFormat(s.g_dLength * height_ / 1000, QStringLiteral("0.00")));
    if (add)
      dlg->txtFormula->setText(QLatin1Char('(') + s.g_cLengthFormula + QStringLiteral(")*") + h);
    else if (!s.g_cLengthFormula.isEmpty() && !s.g_cLengthFormula.contains(QLatin1Char('*') + h))
      dlg->txtFormula->setText(QLatin1Char('(') + s.g_cLengthFormula + QStringLiteral(")*") + h);
  } else {
    dlg->txtValue->setText(Com_ValueText(s.g_dLength));
    if (add || !s.g_cLengthFormula.isEmpty()) dlg->txtFormula->setText(s.g_cLengthFormula);
  }
  step_ = 0;
  if (add && !wall_) view.ClearSelect();
  in->optKukei->setEnabled(false);
  if (add || s.g_bOnOutline) copyPoints();
  else dlg->txtFormula->setText(s.g_cLengthFormula);
  Glb_ResetPoints();
  dlg->pb_bPlusMinus = true;
  return resultDisplay(view);
}

void clsCmdLength::copyPoints() { Len_CopyPoints(); }

void clsCmdLength::Len_CopyPoints() {
  MeasureState& s = Measure_State();
  const size_t n = s.g_nNewElm.size();
  figElm_ = s.g_nNewElm;
  pointCount_ = static_cast<int>(n);
  s.g_nFigElm = s.g_nNewElm;
  s.g_dFigX = s.g_dNewX;
  s.g_dFigY = s.g_dNewY;
  s.g_dFigX.resize(n);
  s.g_dFigY.resize(n);
  s.g_bOnFigPoint = false;
  s.g_bOnOutline = false;
}

bool clsCmdLength::end() {
  MeasureState& s = Measure_State();
  entry_.clear();
  mode_ = 0;
  step_ = 0;
  Glb_ResetPlusMinus();
  s.g_bNoHole = false;
  if (!wall_) Glb_ResetPoints();
  s.g_cLengthFormula.clear();
  if (!wall_)
    if (cad::CadControl* view = Measure_DrawingView()) view->SetLineWidth(0);
  s.g_bPmStarted = false;
  dialogs_.unload();
  return true;
}

}  // namespace qdmx::measure
