/*
 * Saves the drawing under its name, asking for the base data first when it has none; giving up
 * there ends quietly, while a failed save shows the reason that IO_SaveDrawing wrote.
 */
#include "data/commands/clsCmdSave.h"

#include "core/commands/wait_cursor.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/frm_file_data.h"
#include "data/io_lifecycle.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

bool clsCmdSave::Execute(VertViewIf* Form) {
  if (ctx().g_cFileName.isEmpty() && !frmFileData_AskForSave(Form)) return false;
  QString why;
  bool ok = false;
  {
    // Ends with the block, before a message box opens.
    WaitCursor wait;
    ok = IO_SaveDrawing(Form, true, &why);
  }
  if (!ok) {
    Com_TraceError(QStringLiteral("clsCmdSave IO_SaveDrawing FuncFail"));
    MsgBox(why, vbExclamation, QStringLiteral("Check"));
    return false;
  }
  MsgBox(QStringLiteral("図面保存しました。"));
  Com_SetFocusView();
  return true;
}

}  // namespace qdmx
