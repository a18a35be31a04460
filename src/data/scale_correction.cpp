/*
 * Runs the two-click scale correction as a small state machine over the ScaleState kept in the
 * program context. Com_InitScale arms the first point, Com_ScaleEventAction takes the clicks and
 * asks for the wanted length, and Com_ScaleCom applies the resulting ratio. A successful
 * Com_ScaleCom calls Com_InitScale again, so corrections follow one another until a cancel ends
 * the run.
 */
#include "data/scale_correction.h"

#include <QCoreApplication>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/dlg_scale.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/cmd_command.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

cad::CadControl* planView() { return ctx().CBView; }

// Copies the element numbers out, so callers edit the elements without walking the view's own
// list. An unknown layer gives an empty result, the same as an empty layer.
std::vector<int32_t> layerElements(cad::CadControl& plan, const QString& name) {
  std::vector<int32_t> nos;
  int n = 0;
  bool w, s, p;
  if (!plan.GetLayerNameInfo(name, n, w, s, p)) return nos;
  const cad::ElementList list = plan.LayerElements(n);
  nos.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) nos.push_back(list.ElmNo(i));
  return nos;
}

}  // namespace

ScaleState& Com_ScaleState() { return ctx().part<ScaleState>(); }

void Com_SetFirstScale() { Com_ScaleState().g_bFirstScale = true; }

bool Com_InitScale() {
  ScaleState& s = Com_ScaleState();
  if (!planView()) {
    Com_TraceError(QStringLiteral("Com_InitScale CBView IsNothing"));
    return false;
  }
  Cmd_SetMouseEvent(1);
  s.g_nScaleStep = 0;
  s.g_bScaleRaster = !Com_IsVectorDrawing(ctx().VertView);
  Cmd_SetMessage(s.g_bFirstScale ? kScalePromptFirst : kScalePromptNext);
  return true;
}

// A missing plan view and an empty layer both count as vector, because only a bitmap that is found
// gives false.
bool Com_IsVectorDrawing(VertViewIf* Form) {
  (void)Form;
  cad::CadControl* plan = planView();
  if (!plan) return true;
  for (int32_t no : layerElements(*plan, QStringLiteral("Read"))) {
    const cad::ElementRecord* r = plan->record(no);
    if (r && plan->DrawElement(no).Type() == int(cad::ElmType::Bitmap)) return false;
  }
  return true;
}

bool Com_ScaleCom(VertViewIf* Form, double r, bool bVertical) {
  (void)Form;
  cad::CadControl* plan = planView();
  if (!plan) return false;
  ScaleState& st = Com_ScaleState();
  // The lock state found on entry is put back on every way out, so a caller that had already
  // locked drawing keeps its lock.
  const bool wasLocked = plan->DrawLock();
  plan->SetDrawLock(true);
  auto fail = [&](const char* what) {
    Com_TraceError(QStringLiteral("Com_ScaleCom %1").arg(QString::fromLatin1(what)));
    plan->SetDrawLock(wasLocked);
    plan->ReDraw();
    return false;
  };
  if (!std::isfinite(r) || r < 0.000001) return fail("dScale ArgFail");
  double x1, y1, x2, y2, s;
  if (!plan->GetDrawArea(x1, y1, x2, y2, s) || !(s > 0)) return fail("GetDrawArea MethodFail");
  // The ratio divides the scale: s 0.01 and r 2 give s2 0.005, and the drawing area becomes 841 /
  // 0.005 = 168200 by 594 / 0.005 = 118800.
  const double s2 = s / r;
  if (!std::isfinite(s2) || !(s2 > 0)) return fail("dScale ArgFail");
  if (!plan->SetDrawArea(0, 0, 841 * r / s, 594 * r / s, s2)) return fail("SetDrawArea MethodFail");
  if (!plan->SetUserAreaDouble(VMP_SYSTEM_SCALE, s2)) return fail("SetUserAreaDouble MethodFail");
  const std::vector<int32_t> nos = layerElements(*plan, QStringLiteral("Read"));
  if (!nos.empty()) {
    const int n = static_cast<int>(nos.size());
    bool ok = true;
    if (st.g_bFirstScale) {
      st.g_bFirstScale = false;
      ok = plan->EditMove(n, nos, 0, 0, 0, r, false, 0, 0);
    } else if (bVertical) {
      // The two factors are separate here: vertical keeps 1.0 for the first and puts r in the
      // second, and the other branch swaps them.
      ok = plan->EditMoveEx(n, nos, 0, 0, 0, 1.0, r, false, 0, 0);
    } else {
      ok = plan->EditMoveEx(n, nos, 0, 0, 0, r, 1.0, false, 0, 0);
    }
    if (!ok) return fail("EditMove MethodFail");
  } else if (st.g_bFirstScale) {
    // An empty layer still uses up the first correction, so the next prompt is the one for later
    // corrections.
    st.g_bFirstScale = false;
  }
  if (!layerElements(*plan, QStringLiteral("Room")).empty()) {
    for (int32_t no : layerElements(*plan, QStringLiteral("Read"))) plan->SetZOrder(no, 2);
  }
  plan->BeginCmd();
  plan->MarkClear();
  plan->ZoomFit();
  plan->SetDrawLock(wasLocked);
  plan->ReDraw();
  Com_InitScale();
  return true;
}

bool Com_ScaleEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                          int nValue, short nButton, double dX, double dY) {
  (void)cValue;
  (void)dValue;
  (void)nValue;
  cad::CadControl* plan = planView();
  if (!plan) return true;
  ScaleState& s = Com_ScaleState();

  if (nEvtID == kEvtCancel) {
    if (s.g_nScaleStep == 1) plan->ResetRubber();
    Cmd_SetMouseEvent(0);
    // A run cancelled before any scale was stored is finished with ratio 1, which leaves s2 equal
    // to s and so records the present scale.
    if (plan->GetUserAreaDouble(VMP_SYSTEM_SCALE) != 0) return true;
    if (!Com_ScaleCom(Form, 1, false)) {
      Com_TraceError(QStringLiteral("Com_ScaleEventAction Com_ScaleCom FuncFail"));
      return s.g_nScaleStep == 1;
    }
    // Com_ScaleCom started the next correction; the run is over all the same.
    Cmd_SetMouseEvent(0);
    MsgBox(kScaleSkippedMessage, vbOKOnly, QStringLiteral("check"));
    Com_SetFocusView();
    plan->BeginCmd();
    return true;
  }

  if (s.g_nScaleStep == 0) {
    if (nEvtID == kEvtStepBack) {
      Beep();
      return false;
    }
    if (nEvtID != kEvtButtonDown || nButton != 1) return false;
    // Kept beyond the click: the second point is measured against it, and the rubber band is
    // rebuilt from it when scaling fails.
    s.g_dScalePtX[0] = dX;
    s.g_dScalePtY[0] = dY;
    if (!plan->SetFixedPoint(1, dX, dY)) {
      Com_TraceError(QStringLiteral("Com_ScaleEventAction SetFixedPoint MethodFail"));
      return false;
    }
    if (!plan->SetRubber(1)) {
      Com_TraceError(QStringLiteral("Com_ScaleEventAction SetRubber MethodFail"));
      return false;
    }
    Cmd_SetMessage(s.g_bScaleRaster ? kScalePromptSecondRaster : kScalePromptSecond);
    s.g_nScaleStep = 1;
    return false;
  }

  // Step 1: waiting for the second point.
  if (nEvtID == kEvtStepBack) {
    plan->ResetRubber();
    Com_InitScale();
    return false;
  }
  if (nEvtID != kEvtButtonDown || nButton != 1) return false;
  const double dx = s.g_dScalePtX[0] - dX;
  const double dy = s.g_dScalePtY[0] - dY;
  const double measured = std::hypot(dx, dy);
  // The same point twice measures nothing: wait for another second point.
  if (!(measured > 1e-9)) {
    Beep();
    return false;
  }
  plan->ResetRubber();
  s.g_dScalePtX[1] = dX;
  s.g_dScalePtY[1] = dY;
  Cmd_SetMessage(kScalePromptDialog);

  double wanted = 0;
  // The dialog's answer steers what follows: 0 brings a length in wanted, 2 starts again from the
  // first point, and other values end the run like a cancel.
  int result = 1;
  {
    dlgScale dlg(dynamic_cast<QWidget*>(ctx().frmMain));
    dlg.setData(measured);
    ShowModal(&dlg);
    result = dlg.GetData(wanted);
  }
  if (result == 0) {
    // Points 4000 apart that should be 5000 apart give the ratio 1.25. The division is sound
    // because near-zero distances were turned away above.
    s.g_dScaleRatio = wanted / measured;
    // Equal distances count as vertical, so dx 3000 with dy 3000 scales the vertical direction.
    const bool vertical = !(std::fabs(dx) > std::fabs(dy));
    // Queued events, repaints among them, are handled before Com_ScaleCom locks drawing.
    QCoreApplication::processEvents();
    if (!Com_ScaleCom(Form, s.g_dScaleRatio, vertical)) {
      // The step is still 1 here, because Com_ScaleCom resets it only on success.
      Com_TraceError(QStringLiteral("Com_ScaleEventAction Com_ScaleCom FuncFail"));
      // Still waiting for the second point: the rubber band from the first again.
      plan->SetFixedPoint(1, s.g_dScalePtX[0], s.g_dScalePtY[0]);
      plan->SetRubber(1);
      Cmd_SetMessage(s.g_bScaleRaster ? kScalePromptSecondRaster : kScalePromptSecond);
      return false;
    }
    plan->BeginCmd();
    Com_InitScale();
    return false;
  }
  if (result == 2) {
    Com_InitScale();
    return false;
  }
  nEvtID = kEvtCancel;
  Cmd_SetMouseEvent(0);
  return true;
}

}  // namespace qdmx
