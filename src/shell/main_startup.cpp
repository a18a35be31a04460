/*
 * Starts the program and opens its first drawing. Main takes the single-instance lock, registers
 * the commands, and then creates and loads the main window. Tor_InitSystem opens the command
 * line's drawing or starts command 1, and reads the finish master in both cases. The shared
 * program context carries the views, the window pointers and the drawing's names between these
 * steps.
 */
#include "shell/main_startup.h"

#include <QFileInfo>

#include "cad/view/cad_control.h"
#include "data/io_master.h"
#include "data/io_settings_view.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "shell/frm_main.h"
#include "shell/frm_vert_view.h"
#include "core/program_context.h"
#include "shell/program_setup.h"
#include "core/shell_links.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"

namespace qdmx {


std::unique_ptr<frmMain> Main(const QStringList& words) {
  SetMsgBoxAppTitle(QString::fromLatin1(kProgramName));
  // The lock comes before any registration or window, so a refused second copy leaves with nothing
  // to undo.
  if (!tryAcquire(QString::fromLatin1(kProgramName))) {
    MsgBox(QStringLiteral("このアプリケーションを多重起動する事は出来ません"), vbOKOnly);
    return nullptr;
  }
  Main_SetCommandLine(words);
  Program_RegisterAll();
  auto w = std::make_unique<frmMain>();
  w->show();
  // The start-up run by this load may execute command 1, so the command classes must be registered
  // by now.
  w->Form_Load();
  return w;
}

bool Main_OpenCommandLineDrawing() {
  // The host writes "<data folder> <drawing file>"; a folder with blanks
  // cannot be told from the file, as always.
  const QStringList words = Main_CommandLine().join(u' ').split(u' ', Qt::SkipEmptyParts);
  // Joining and splitting again makes one argument "folder file" and two separate arguments give
  // the same two words; words after the second are ignored.
  if (words.size() < 2) return false;
  ProgramContext& c = ctx();
  cad::CadControl* plan = c.CBView;
  if (!plan || !isSafeBaseName(toNativeSlashes(words[1]))) return false;
  const QString folder = withTrailingSlash(toNativeSlashes(words[0]));
  const QString path = resolvePathNoCase(folder + toNativeSlashes(words[1]));
  if (!QFileInfo(path).isFile()) {
    Com_TraceError(QStringLiteral("Main_OpenCommandLineDrawing %1 FileNotFound").arg(path));
    return false;
  }
  if (!plan->LoadFile(path)) {
    Com_TraceError(QStringLiteral("Main_OpenCommandLineDrawing LoadFile MethodFail"));
    return false;
  }
  // The context names are set only after the load succeeded, so a failed one leaves the earlier
  // names in place.
  c.g_cDataFolder = folder;
  c.g_cFileName = QFileInfo(path).fileName();
  // The trailing slash is cut first because QFileInfo gives an empty name for a path ending in
  // one; a folder ending in "site1\" gives "site1".
  c.g_cConstName = QFileInfo(folder.chopped(1)).fileName();
  plan->ZoomFit();
  Tor_GetGroupMaxValue(*plan);
  if (c.VertView) {
    c.VertView->SetCaption(path);
    c.VertView->UpdateElmInfo();
  }
  const bool elevation = plan->GetUserAreaInt(VMP_SYSTEM_MODE) != 0;
  if (auto* main = dynamic_cast<frmMain*>(c.frmMain)) main->SetMenuVisible(elevation ? 3 : 1);
  cmdUpdateRotateMenus();
  Tor_SetModeCaption(0);
  return true;
}

void Tor_InitSystem() {
  const ShellLinks& l = shellLinks();
  // A linked IO_ReadCmdLine takes precedence over the opener in this file.
  const bool opened = l.IO_ReadCmdLine ? l.IO_ReadCmdLine() : Main_OpenCommandLineDrawing();
  if (opened) {
    if (!IO_IsNewSystemArea() && !IO_ConvOldSystemArea())
      Com_TraceError(QStringLiteral("Tor_InitSystem IO_ConvOldSystemArea FuncFail"));
    if (!Tor_InitLayer()) Com_TraceError(QStringLiteral("Tor_InitSystem Tor_InitLayer FuncFail"));
    // The converted area and the layer table are the drawing as loaded, not a change.
    cmdForgetChanges();
    if (ctx().VertView) ctx().VertView->UpdateElmInfo();
  } else {
    // No drawing: its menus while the new-drawing command asks for one.
    if (auto* main = dynamic_cast<frmMain*>(ctx().frmMain)) main->SetMenuVisible(0);
    Cmd_Execute(1);
  }
  // Failures here and above are only traced, so start-up carries on without the master.
  if (!IO_ReadMasterFile()) Com_TraceError(QStringLiteral("Tor_InitSystem IO_ReadMasterFile FuncFail"));
}

}  // namespace qdmx
