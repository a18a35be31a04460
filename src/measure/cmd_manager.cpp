/*
 * Runs the commands of the measuring program on a small stack: a code is looked up in the table,
 * its class is built by the registered factory, and the new command gets the slot on top. Clicks
 * and keys go to that top command until it reports that it has finished, and complete() then
 * closes the gap it leaves. Prompt and typed text are kept per slot, so an outer command gets its
 * line back when an inner one ends. The state lives in the program context, and g_nCmdCount must
 * be right before a prompt is set, because the prompt functions write to the slot it names.
 */
#include "measure/cmd_manager.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/trace.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

namespace {

// The hourglass while a command works; nested uses stack.
class BusyPointer {
 public:
  BusyPointer() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyPointer() {
    if (qApp) QApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor a second time and take off the hourglass of an outer use.
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The text is stored even with no drawing window open, so Gen_GetPrompt works without one.
void showLine(const QString& text) {
  CmdState& s = Cmd_State();
  s.cShown = text;
  if (frmCADView* v = Measure_Run().view) v->lblMessage->setText(text);
}

// A finished command leaves its own slot; commands above it (started from
// inside it and still active) move down and stay active.
void complete(const std::shared_ptr<clsCmd>& cmd) {
  // Searches by identity from the top, since a finished command need not be the top one. With
  // three active and the second finishing, slot 3 moves to slot 2, slot 3 is emptied and the count
  // becomes 2.
  CmdState& s = Cmd_State();
  int slot = 0;
  for (int i = s.g_nCmdCount; i >= 1; --i) {
    if (s.g_CmdStack[static_cast<size_t>(i)] == cmd) {
      slot = i;
      break;
    }
  }
  if (slot == 0) return;  // already taken off (Cmd_CancelAll)
  for (int i = slot; i < s.g_nCmdCount; ++i) {
    s.g_CmdStack[static_cast<size_t>(i)] = s.g_CmdStack[static_cast<size_t>(i + 1)];
    s.g_cCmdPrompt[static_cast<size_t>(i)] = s.g_cCmdPrompt[static_cast<size_t>(i + 1)];
    s.g_cCmdTyped[static_cast<size_t>(i)] = s.g_cCmdTyped[static_cast<size_t>(i + 1)];
  }
  s.g_CmdStack[static_cast<size_t>(s.g_nCmdCount)].reset();
  s.g_cCmdPrompt[static_cast<size_t>(s.g_nCmdCount)].clear();
  s.g_cCmdTyped[static_cast<size_t>(s.g_nCmdCount)].clear();
  // Lowered before the prompt is set: Gen_SetPrompt writes to slot g_nCmdCount, which is slot 0
  // when nothing is active.
  --s.g_nCmdCount;
  if (s.g_nCmdCount == 0) {
    Gen_SetPrompt(kIdlePrompt);
  } else {
    Gen_SetPrompt(s.g_cCmdPrompt[static_cast<size_t>(s.g_nCmdCount)]);
    // Gen_SetPrompt shows the bare prompt; code 0 changes no text and adds what was already typed
    // for this command.
    Gen_EditTyped(0);
  }
  // The 90-degree turns only while nothing has been measured on the drawing.
  if (cad::CadControl* view = Measure_DrawingView()) {
    int n = 0;
    std::vector<int32_t> elms;
    Com_GetMeasureElms(*view, n, elms);
    if (frmMain* m = Measure_Run().main) m->setRotateMenusEnabled(n == 0);
  }
}

}  // namespace

const std::vector<CmdTableRow>& Cmd_Table() {
  static const std::vector<CmdTableRow> rows = {
      {1, "clsCmdZoomIn"},       {2, "clsCmdZoomOut"},       {9, "clsCmdZoomFit"},
      {20, "clsCmdDelete"},      {25, "clscmdFileOpen"},     {27, "clscmdPrintOut"},
      {59, "clsCmdBaseRRotate"}, {60, "clsCmdBaseLRotate"},  {80, "clsCmdScaleCom"},
      {81, "clsCmdDxfout"},      {83, "clsCmdBaseDataSet"},  {87, "clsCmdEnvSet"},
      {88, "clsCmdFileSave"},    {93, "clsCmdFileOpenVMP"},  {94, "clsCmdFileOpenNEW"},
      {95, "clsCmdLength"},      {96, "clsCmdArea"},         {97, "clsCmdWall"},
      {98, "clsCmdPart"},        {103, "clsCmdImageRotate"}, {104, "clsCmdFileClipboardPaste"},
  };
  return rows;
}

const char* Cmd_ClassOf(short code) {
  for (const CmdTableRow& r : Cmd_Table())
    if (r.code == code) return r.className;
  return nullptr;
}

CmdState& Cmd_State() { return ctx().part<CmdState>(); }

void Cmd_RegisterClass(const QString& className, CmdFactory factory) {
  CmdState& s = Cmd_State();
  if (factory) s.classes[className] = std::move(factory);
  else s.classes.erase(className);
}

bool Cmd_IsRegistered(const QString& className) { return Cmd_State().classes.count(className) != 0; }

void Cmd_Execute(short code) {
  CmdState& s = Cmd_State();
  if (s.g_nCmdCount >= CmdState::kMaxCommands || Measure_Run().bEnded) return;
  BusyPointer busy;
  // Stored before the lookup, so the space key repeats the last code asked for even if that one
  // could not start.
  s.g_nLastCmdID = code;
  const char* name = Cmd_ClassOf(code);
  if (!name) return;
  const auto it = s.classes.find(QString::fromLatin1(name));
  if (it == s.classes.end()) {
    Com_TraceError(QStringLiteral("Cmd_Execute %1 NotFound").arg(QString::fromLatin1(name)));
    return;
  }
  std::shared_ptr<clsCmd> cmd = it->second();
  if (!cmd) return;
  // The slot is taken before Execute runs, so that prompts set from inside it, and commands it
  // starts, find the right place on the stack.
  ++s.g_nCmdCount;
  s.g_CmdStack[static_cast<size_t>(s.g_nCmdCount)] = cmd;
  s.g_cCmdTyped[static_cast<size_t>(s.g_nCmdCount)].clear();
  if (cad::CadControl* view = Measure_DrawingView()) view->BeginCmd();
  if (cmd->Execute(Measure_Run().view)) complete(cmd);
}

void Cmd_EventAction(short EvtID, const QString& str, double Value, short Button, double X, double Y) {
  CmdState& s = Cmd_State();
  if (s.g_nCmdCount == 0 || Measure_Run().bEnded) return;
  BusyPointer busy;
  // Held across the call: the command may cancel or start others from inside.
  std::shared_ptr<clsCmd> top = s.g_CmdStack[static_cast<size_t>(s.g_nCmdCount)];
  // If the command started others from inside, it is no longer on top; complete() therefore gets
  // the command itself and not a slot.
  if (top && top->EventAction(Measure_Run().view, EvtID, str, Value, Button, X, Y)) complete(top);
}

void Cmd_CancelAll() {
  CmdState& s = Cmd_State();
  const int n = s.g_nCmdCount;
  // The count is taken beforehand because it shrinks as commands end. A command that refuses its
  // cancel stays on top and receives the remaining ones too.
  for (int i = 0; i < n; ++i) Cmd_EventAction(kEvtCancel, QString(), 0, 0, 0, 0);
  // A command that did not end on its cancel goes all the same.
  const bool left = s.g_nCmdCount > 0;
  for (auto& slot : s.g_CmdStack) slot.reset();
  for (auto& t : s.g_cCmdTyped) t.clear();
  s.g_nCmdCount = 0;
  // Needed only for commands removed by force; those that ended by themselves had complete() set
  // the idle prompt.
  if (left) Gen_SetPrompt(kIdlePrompt);
}

void Cmd_OnKeyPress(int KeyAscii) {
  CmdState& s = Cmd_State();
  if (Measure_Run().bEnded) return;
  BusyPointer busy;
  if (s.g_nCmdCount == 0) {
    // With no command active, the space key starts the last one again; with one active, a space is
    // ordinary typed text.
    if (KeyAscii == 32 && s.g_nLastCmdID != 0) Cmd_Execute(s.g_nLastCmdID);
    return;
  }
  QString& typed = s.g_cCmdTyped[static_cast<size_t>(s.g_nCmdCount)];
  switch (KeyAscii) {
    case 27:
      Cmd_EventAction(kEvtCancel, QString(), 0, 0, 0, 0);
      return;
    case 13: {
      // Copied and cleared before any event goes out, since the event may end the command and
      // shift or clear its slot.
      const QString t = typed;
      typed.clear();
      showLine(s.g_cCmdPrompt[static_cast<size_t>(s.g_nCmdCount)]);
      const int comma = t.indexOf(u',');
      // With bit 1 set, "100, 50" is sent as the point (100, 50). If either half is not numeric,
      // the entry is dropped without an event. Without the bit, a comma has no effect and plain
      // Enter is sent.
      if ((s.g_nInputFlags & 1) && comma >= 0) {
        const QString x = t.left(comma).trimmed(), y = t.mid(comma + 1).trimmed();
        if (vbIsNumeric(x) && vbIsNumeric(y)) Cmd_EventAction(kEvtPoint, QString(), 0, 0, vbVal(x), vbVal(y));
        return;
      }
      Cmd_EventAction(kEvtText, QStringLiteral("\r"), 0, 0, 0, 0);
      return;
    }
    case 8:
      Gen_EditTyped(8);
      return;
    default:
      if (KeyAscii < 32) return;  // other control characters are no text
      typed += QChar(static_cast<char16_t>(KeyAscii));
      Gen_EditTyped(static_cast<short>(KeyAscii));
      return;
  }
}

void Gen_SetPrompt(const QString& text) {
  CmdState& s = Cmd_State();
  s.g_cCmdPrompt[static_cast<size_t>(s.g_nCmdCount)] = text;
  showLine(text);
}

void Gen_ShowTyped(const QString& text) {
  CmdState& s = Cmd_State();
  const QString& prompt = s.g_cCmdPrompt[static_cast<size_t>(s.g_nCmdCount)];
  showLine(text.isEmpty() ? prompt : prompt + QLatin1Char(' ') + text);
}

// Code 8 takes off the last character, so "12" becomes "1"; other codes just redraw, the character
// having been appended by Cmd_OnKeyPress.
void Gen_EditTyped(short code) {
  CmdState& s = Cmd_State();
  QString& t = s.g_cCmdTyped[static_cast<size_t>(s.g_nCmdCount)];
  if (code == 8 && !t.isEmpty()) t.chop(1);
  Gen_ShowTyped(t);
}

// Gives the whole line as shown, including typed text, not the prompt alone.
QString Gen_GetPrompt() { return Cmd_State().cShown; }

void Gen_DispCoord(double x, double y) {
  const QString text = QStringLiteral("X:") + vbFormat(x, QStringLiteral("0.0")) + QStringLiteral(" Y:") +
                       vbFormat(y, QStringLiteral("0.0"));
  if (frmMain* m = Measure_Run().main) m->SetStatusPanel(2, text);
}

}  // namespace qdmx::measure
