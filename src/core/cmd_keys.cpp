/*
 * Turns keys and wheel turns into view changes, command events and a typed entry, all kept in the
 * command state that the command manager also uses. Key-down handling zooms and pans the given
 * view itself and passes the other keys on through Cmd_EventAction; a wheel turn is first mapped
 * to a paging key and then takes the same path. Characters gather in cKeyBuffer through
 * Cmd_OnKeyPress. Cmd_PlanKeyPress must see the same key after it, because it judges the buffer as
 * it then stands and sends the number on Enter.
 */
#include "core/cmd_keys.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/vb_number.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

CommandState& state() { return ctx().cmd; }

void showPrompt(const QString& text) {
  if (MainWindowIf* w = ctx().frmMain) w->setPrompt(text);
}

QString promptLine() {
  MainWindowIf* w = ctx().frmMain;
  return w ? w->prompt() : QString();
}

// Both go together: an empty cKeySavedPrompt is the sign that the next character must save the
// prompt line afresh.
void clearEntry() {
  state().cKeyBuffer.clear();
  state().cKeySavedPrompt.clear();
}

// Scales the distance of each corner from the centre, so a factor below 1 zooms in: 0 to 120 with
// 1/1.2 becomes 10 to 110.
void zoomAboutCentre(cad::CadControl& view, double factor) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!view.GetViewArea(x1, y1, x2, y2)) return;
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  view.SetViewArea(cx + (x1 - cx) * factor, cy + (y1 - cy) * factor, cx + (x2 - cx) * factor,
                   cy + (y2 - cy) * factor);
  view.ReDraw();
}

// Moves by a tenth of the visible span; fabs keeps the direction independent of the order of the
// corners. With sx = 1 a view from 0 to 200 becomes 20 to 220.
void pan(cad::CadControl& view, int sx, int sy) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!view.GetViewArea(x1, y1, x2, y2)) return;
  const double dx = sx * std::fabs(x2 - x1) / 10, dy = sy * std::fabs(y2 - y1) / 10;
  view.SetViewArea(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
  view.ReDraw();
}

}  // namespace

void Cmd_ChangeAngleMode() {
  CommandState& st = state();
  // Runs 0, 1, 2, 0. A step chosen while the constraint is not allowed is still remembered, and
  // Cmd_EventAction applies it once the command allows it.
  st.nAngleStep = static_cast<short>(st.nAngleStep >= 2 ? 0 : st.nAngleStep + 1);
  if (st.nAngleStep == 0)
    cmdSetAngleConstraint(false);
  else if (st.bAngleAllowed)
    cmdSetAngleConstraint(true);
}

void Cmd_OnKeyDown(cad::CadControl* view, short nKeyCode, short nShift) {
  (void)nShift;
  switch (nKeyCode) {
    case kVkEscape:
      if (cad::CadControl* plan = ctx().CBView) plan->ResetGrip(0);
      // Ends only the command on top. The view pointers are fetched again afterwards because this
      // call runs the command's handler.
      Cmd_Cancel();
      if (cad::CadControl* plan = ctx().CBView) plan->ResetRubber();
      if (cad::CadControl* elev = ctx().CB) elev->ResetRubber();
      break;
    case kVkPrior:
      // The exact inverse of the Page Down factor, so one press of each returns to the same area.
      if (view) zoomAboutCentre(*view, 1 / 1.2);
      break;
    case kVkNext:
      if (view) zoomAboutCentre(*view, 1.2);
      break;
    case kVkLeft:
      if (view) pan(*view, -1, 0);
      break;
    case kVkRight:
      if (view) pan(*view, 1, 0);
      break;
    case kVkUp:
      if (view) pan(*view, 0, 1);
      break;
    case kVkDown:
      if (view) pan(*view, 0, -1);
      break;
    case kVkF8:
      Cmd_EventAction(kEvtStepBack, QString(), 0, 0, 0, 0, 0);
      break;
    case kVkF9:
      Cmd_EventAction(kEvtKey, QStringLiteral("x"), 0, 0, 0, 0, 0);
      break;
    case kVkF10:
      Cmd_EventAction(kEvtKey, QStringLiteral("y"), 0, 0, 0, 0, 0);
      break;
    default:
      break;
  }
}

short Cmd_WheelKey(int nDelta) {
  const QString ini = findFileNoCase(IO_GetAppPath(), QStringLiteral("System.Ini"));
  QString upDown;
  if (!ini.isEmpty())
    upDown = GetPrivateProfileString(QStringLiteral("Wheel"), QStringLiteral("UPDOWN"), QString(),
                                     ini)
                 .trimmed();
  // A turn of 120 gives Page Up by default and Page Down when UPDOWN is "1". A missing file or
  // entry leaves the default.
  if (upDown != QStringLiteral("1")) return nDelta >= 1 ? kVkPrior : kVkNext;
  return nDelta < 0 ? kVkPrior : kVkNext;
}

void Cmd_OnWheel(cad::CadControl* view, int nDelta) { Cmd_OnKeyDown(view, Cmd_WheelKey(nDelta), 0); }

void Cmd_OnKeyPress(short nKeyAscii) {
  CommandState& st = state();
  if (!Cmd_IsActive()) {
    if (nKeyAscii == kVkEscape) clearEntry();
    return;
  }
  if (nKeyAscii == kVkEscape) {
    clearEntry();  // the prompt line keeps its text
    return;
  }
  if (nKeyAscii == 'x' || nKeyAscii == 'y') return;  // F9 and F10 arrive with these codes
  if (nKeyAscii == kVkBack) {
    if (!st.cKeyBuffer.isEmpty()) {
      st.cKeyBuffer.chop(1);
      showPrompt(st.cKeySavedPrompt + st.cKeyBuffer);
    }
    return;
  }
  if (nKeyAscii <= 0) return;
  // Only the first character saves the prompt; later the line already contains typed text, which
  // would otherwise be doubled.
  if (st.cKeySavedPrompt.isEmpty()) st.cKeySavedPrompt = promptLine();
  st.cKeyBuffer += QChar(static_cast<char16_t>(nKeyAscii));
  Cmd_SetMessage(st.cKeySavedPrompt + st.cKeyBuffer);
}

void Cmd_PlanKeyPress(short nKeyAscii, bool bAcceptsInput) {
  CommandState& st = state();
  // An entry without an A is dropped at the key that made it, so an A that survives stands first
  // and mid(1) below leaves just the number: "A45" gives 45.
  const bool hasA = st.cKeyBuffer.contains(u'A') || st.cKeyBuffer.contains(u'a');
  if (!st.cKeyBuffer.isEmpty() && !hasA) {
    showPrompt(st.cKeySavedPrompt);
    clearEntry();
  }
  bool haveNumber = false;
  double number = 0;
  if (hasA) {
    const QString digits = st.cKeyBuffer.mid(1);
    if (vbIsNumeric(digits)) {
      haveNumber = true;
      number = vbVal(digits);
    }
  }
  if (nKeyAscii != kVkReturn || !bAcceptsInput) return;
  // Any number that parses goes out, zero and negative angles included: the
  // commands that take one (room move and paste turn the drag by it) accept them.
  if (haveNumber) {
    // Sent before the buffer is cleared, so the handler can still read the typed text.
    Cmd_EventAction(kEvtNumber, QStringLiteral("\r"), number, 0, 0, 0, 0);
    st.cKeyBuffer.clear();
    showPrompt(st.cKeySavedPrompt);
  } else {
    Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0);
  }
}

void Cmd_ElevKeyPress(short nKeyAscii) {
  if (nKeyAscii == kVkReturn) Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0);
}

QString Cmd_GetKeyBuffer() { return state().cKeyBuffer; }

QString Cmd_GetKeySavedPrompt() { return state().cKeySavedPrompt; }

}  // namespace qdmx
