/*
 * Replaces the drawing in the plan view with a file the user picks, after offering to save a
 * changed one. Leaving the save prompt or the file dialog costs nothing; once a file is chosen the
 * order is fixed: reset, load, convert an older system area, then set the name, layers, menu and
 * environment from what was loaded.
 */
#include "data/commands/clsCmdOpen.h"

#include <QApplication>

#include "cad/view/cad_control.h"
#include "data/commands/file_command_helpers.h"
#include "data/io_lifecycle.h"
#include "data/io_settings_view.h"
#include "data/io_shell_calls.h"
#include "data/io_system_area.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/com_room_paint.h"
#include "core/cmd_view_calls.h"
#include "core/program_context.h"

namespace qdmx {

using namespace file_cmd;

namespace {

const QString kOpenFilter = QStringLiteral("図面ファイル(VMP)|*.VMP;|");

}  // namespace

bool clsCmdOpen::Execute(VertViewIf* Form) {
  cad::CadControl* view = plan();
  if (!view) return true;
  if (Form && Form->IsUpdated() && !IO_SavePrompt(Form, false)) return true;
  QString file;
  for (;;) {
    file = GetOpenFileName(QStringLiteral("開く"), ctx().g_cDataFolder, IO_QtFilter(kOpenFilter));
    if (file.isEmpty()) return true;
    if (fileExists(file)) break;
    MsgBox(kFileMissingText);
  }
  file = toNativeSlashes(file);
  IO_InitFileLoad(0);
  forgetDrawingName();
  if (!IO_LoadFile(file)) {
    // The reset has already run, so there is no old drawing to go back to: a second reset clears
    // whatever the failed load left behind.
    MsgBox(file + kLoadFailedText);
    IO_InitFileLoad(0);
    forgetDrawingName();
    IO_SetMenuState(0);
    return false;
  }
  if (!IO_IsNewSystemArea(*view) && !IO_ConvOldSystemArea(*view))
    Com_TraceError(QStringLiteral("clsCmdOpen IO_ConvOldSystemArea FuncFail"));
  IO_SetFileName(file);
  if (!IO_Tor_InitLayer(*view)) Com_TraceError(QStringLiteral("clsCmdOpen Tor_InitLayer FuncFail"));
  // The loaded system area decides: mode 0 gives caption 0 and menu state 1, anything else caption
  // 2 and menu state 3.
  const bool elevation = SystemArea(*view).mode() != 0;
  IO_Tor_SetModeCaption(elevation ? 2 : 0);
  IO_SetMenuState(elevation ? 3 : 1);
  if (!IO_SetEnvData(*view)) {
    MsgBox(QStringLiteral("アプリケーションの初期化に失敗しました"));
    QApplication::exit(1);
    return true;
  }
  Com_SetPaintMode(Form, Com_GetPaintMode(Form));
  // What the open itself changed is not a change of the user's, nor a step to undo.
  cmdForgetChanges();
  if (Form) Form->UpdateElmInfo();
  return false;
}

}  // namespace qdmx
