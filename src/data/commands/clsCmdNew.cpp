/*
 * Starts a new drawing from a base file the user picks. Saving and the choice of file come first,
 * so giving up happens before the current drawing is reset. After the import come the base data
 * and the scale correction, to which Eventaction passes the events once Execute has returned
 * false.
 */
#include "data/commands/clsCmdNew.h"

#include <QFileInfo>

#include "cad/view/cad_control.h"
#include "data/commands/file_command_helpers.h"
#include "data/frm_file_data.h"
#include "data/io_base_import.h"
#include "data/io_lifecycle.h"
#include "data/scale_correction.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

using namespace file_cmd;

namespace {

const QString kNewFilter = QStringLiteral(
    "元図ファイル(BMP・DXF・JWC・JWW・SFC・TIF・JPG・PDF・XDW)|*.BMP;*.DXF;*.JWC;*.JWW;*.SFC;*.TIF;*.JPG;*.PDF;*.XDW;|");

}  // namespace

// Noted at construction; more than one element means there is a drawing worth asking about.
// Execute also uses it when the file choice is cancelled.
clsCmdNew::clsCmdNew() { bSave_ = plan() && plan()->elementCount() > 1; }

bool clsCmdNew::Execute(VertViewIf* Form) {
  if (!plan()) return true;
  if (bSave_ && !IO_SavePrompt(Form, true)) return true;
  QString file;
  for (;;) {
    file = GetOpenFileName(QStringLiteral("開く"), QString(), IO_QtFilter(kNewFilter));
    if (file.isEmpty()) {
      // With a drawing still open, the menus keep their state; otherwise they go back to state 0.
      if (!bSave_) IO_SetMenuState(0);
      return true;
    }
    if (!fileExists(file)) {
      MsgBox(kFileMissingText);
      continue;
    }
    const QString name = QFileInfo(toNativeSlashes(file)).fileName();
    // Only the file name is checked, so a space in a folder name passes. The test ignores case and
    // applies to PDF alone.
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && name.contains(u' ')) {
      MsgBox(QStringLiteral("半角スペースが含まれるpdfファイルの指定はできません。"));
      continue;
    }
    break;
  }
  IO_InitFileLoad(0);
  forgetDrawingName();
  if (!IO_ImportFile(file)) {
    Com_TraceError(QStringLiteral("clsCmdNew IO_ImportFile FuncFail"));
    // The drawing has already been reset here, so the menus go to state 0 even if there was one
    // before.
    IO_SetMenuState(0);
    return true;
  }
  forgetDrawingName();
  if (!frmFileData_Show(Form)) return true;
  Com_SetFirstScale();
  if (!Com_InitScale()) {
    Com_TraceError(QStringLiteral("clsCmdNew Com_InitScale FuncFail"));
    return true;
  }
  return false;
}

bool clsCmdNew::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                            int nValue, short nButton, double dX, double dY) {
  return Com_ScaleEventAction(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
}

}  // namespace qdmx
