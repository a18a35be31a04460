#include "measure/commands/clsCmdDxfout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

#include "cad/view/cad_control.h"
#include "core/frm_status.h"
#include "data/commands/clsCmdExport.h"
#include "measure/frmCmdDxfout.h"
#include "measure/frm_cad_view.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

namespace {
const QString kFolder = QStringLiteral("ZAB4/");
const std::array<QString, 3> kExtensions = {QStringLiteral(".DXF"), QStringLiteral(".JWC"), QStringLiteral(".SXF")};
}  // namespace

QString Dxfout_TargetPath(const QString& cTyped, short nFormat) {
  return Export_TargetPathIn(cTyped, nFormat, kFolder, kExtensions);
}

clsCmdDxfout::clsCmdDxfout() { Cmd_State().g_nInputFlags = 1; }

bool clsCmdDxfout::Execute(frmCADView* Form) {
  Gen_SetPrompt(kDxfoutPrompt);
  QString typed;
  short nFormat = 0;
  {
    frmCmdDxfout dlg(Form ? Form->window() : nullptr);
    if (qApp) QApplication::setOverrideCursor(Qt::ArrowCursor);
    ShowModal(&dlg);
    if (qApp) QApplication::restoreOverrideCursor();
    if (!dlg.g_bResult) return true;
    typed = dlg.txtFileName->text();
    nFormat = dlg.g_nFormat;
  }
  cad::CadControl* view = Form ? Form->Drafmo : nullptr;
  if (!view) return true;

  const QString path = Dxfout_TargetPath(typed, nFormat);
  // The program's own export folder is made when missing; a folder the user named is not.
  const QString folder = QFileInfo(path).absolutePath();
  if (folder == QDir(driveRoot() + kFolder).absolutePath()) QDir().mkpath(folder);

  QStringList names;
  for (int n = 0; n < cad::kLayerCount; ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    if (view->GetLayerNoInfo(n, name, working, shown, pickable) && shown && !name.isEmpty()) names << name;
  }
  view->SetDXFImportLayer(names, names);

  // The writers may leave a log beside the file; one that was there already is the user's.
  const QString log = QDir(folder).filePath(QStringLiteral("out.log"));
  const bool hadLog = QFileInfo::exists(log);
  bool written = false;
  QString error;
  {
    StatusWindowScope status;
    switch (nFormat) {
      case 1:
        written = view->SaveJWCFile(path, &error);
        break;
      case 2:
        written = view->SaveSXFFile(path, &error);
        break;
      default:
        written = view->SaveDXFFile(path, &error);
        break;
    }
  }
  // The map was for this export only: a later import must not be filtered by it.
  view->ClearDXFImportLayer();
  if (!hadLog && QFileInfo::exists(log)) QFile::remove(log);

  if (written) {
    MsgBox(kDxfoutDoneMessage, vbOKOnly, QStringLiteral(" "));
  } else {
    Com_TraceError(QStringLiteral("clsCmdDxfout Save FuncFail ") + error);
    MsgBox(kDxfoutFailedMessage + QStringLiteral("\n") + path, vbExclamation, QStringLiteral(" "));
  }
  return true;
}

}  // namespace qdmx::measure
