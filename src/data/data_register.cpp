/*
 * Makes the drawing-file commands and file operations reachable without their headers. Each
 * command class is entered in the command manager under a string, together with a factory, and
 * three slots of the shell links receive lambdas that forward to the functions behind them.
 * Nothing is created or loaded here; the work starts when a factory or a slot is called.
 */
#include "data/data_register.h"

#include <memory>

#include "data/commands/clsCmdEnvironment.h"
#include "data/commands/clsCmdExport.h"
#include "data/commands/clsCmdFileClipboardPaste.h"
#include "data/commands/clsCmdFileCopy.h"
#include "data/commands/clsCmdFileData.h"
#include "data/commands/clsCmdFileDelete.h"
#include "data/commands/clsCmdFileReload.h"
#include "data/commands/clsCmdImportFileDel.h"
#include "data/commands/clsCmdNew.h"
#include "data/commands/clsCmdOpen.h"
#include "data/commands/clsCmdSave.h"
#include "data/commands/clsCmdScale.h"
#include "data/commands/clscmdPrintOut.h"
#include "core/cmd_manager.h"
#include "core/shell_links.h"
#include "data/frm_file_data.h"
#include "data/io_lifecycle.h"

namespace qdmx {

// Each factory returns a fresh shared object, so no state passes from one object to the next
// through this table. The compiler checks the type inside the lambda but not the string beside it,
// so a renamed class needs both changed.
void Data_RegisterFileCommands() {
  Cmd_RegisterClass(QStringLiteral("clsCmdNew"), [] { return std::make_shared<clsCmdNew>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdOpen"), [] { return std::make_shared<clsCmdOpen>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdSave"), [] { return std::make_shared<clsCmdSave>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFileDelete"), [] { return std::make_shared<clsCmdFileDelete>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdScale"), [] { return std::make_shared<clsCmdScale>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFileData"), [] { return std::make_shared<clsCmdFileData>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdImportFileDel"),
                    [] { return std::make_shared<clsCmdImportFileDel>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFileReload"), [] { return std::make_shared<clsCmdFileReload>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFileCopy"), [] { return std::make_shared<clsCmdFileCopy>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFileClipboardPaste"),
                    [] { return std::make_shared<clsCmdFileClipboardPaste>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdEnvironment"), [] { return std::make_shared<clsCmdEnvironment>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdExport"), [] { return std::make_shared<clsCmdExport>(); });
  // The string repeats the class name with its small c, unlike the names above.
  Cmd_RegisterClass(QStringLiteral("clscmdPrintOut"), [] { return std::make_shared<clscmdPrintOut>(); });
  // Held by reference, as the slots must be set in the shared object and not in a copy that ends
  // with this function.
  ShellLinks& l = shellLinks();
  l.IO_ReadCmdLine = [] { return IO_ReadCmdLine(); };
  l.IO_InitFileLoad = [](short nKeep) { return IO_InitFileLoad(nKeep); };
  l.IO_AskBaseDataForSave = [](VertViewIf* Form) { return frmFileData_AskForSave(Form); };
}

}  // namespace qdmx
