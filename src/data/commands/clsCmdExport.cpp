/*
 * Asks for a name and a format, turns them into a full path and has the plan control write the
 * file. Export_TargetPathIn does the path work without touching the drawing, so it can also serve
 * other folders and extension tables. Execute sets a layer map on the control for the duration of
 * the write, clears it whatever the outcome, and then reports the result.
 */
#include "data/commands/clsCmdExport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "data/frmCmdExport.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

// The position is the format number used by the dialog, the path functions and the switch in
// Execute, so the order must stay the same.
const std::array<QString, 3> kExtensions = {QStringLiteral(".DXF"), QStringLiteral(".JWC"), QStringLiteral(".SFC")};

// The export format an extension stands for, -1 for none; ".SXF" and
// ".SFC" both stand for SXF.
int formatOfExtension(const QString& ext, const std::array<QString, 3>& extensions) {
  // The caller's table is searched first; the fixed SXF extensions below count only when the table
  // does not claim them.
  for (int f = 0; f < 3; ++f)
    if (ext.compare(extensions[static_cast<size_t>(f)], Qt::CaseInsensitive) == 0) return f;
  if (ext.compare(QLatin1String(".SXF"), Qt::CaseInsensitive) == 0 ||
      ext.compare(QLatin1String(".SFC"), Qt::CaseInsensitive) == 0)
    return 2;
  return -1;
}

QString exportFolder() { return driveRoot() + QStringLiteral("ZAB5/"); }

}  // namespace

QString Export_TargetPath(const QString& cTyped, short nFormat) {
  return Export_TargetPathIn(cTyped, nFormat, QStringLiteral("ZAB5/"), kExtensions);
}

QString Export_TargetPathIn(const QString& cTyped, short nFormat, const QString& cFolder,
                            const std::array<QString, 3>& extensions) {
  // An unknown format falls back to 0 (DXF), which also keeps the index into extensions in range.
  if (nFormat < 0 || nFormat > 2) nFormat = 0;
  QString path = toNativeSlashes(cTyped.trimmed());
  // A path with a drive letter goes through drivePath, a bare name goes below the drive root, and
  // a path with folders but no drive letter stays as typed.
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()) path = drivePath(path);
  else if (!path.contains(QLatin1Char('/'))) path = driveRoot() + cFolder + path;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const QString& ext = extensions[static_cast<size_t>(nFormat)];
  // The dot must follow at least one character of the file name. A dot in a folder name, or one
  // that starts the file name, is therefore not taken for an extension.
  if (dot > slash + 1) {
    const int f = formatOfExtension(path.mid(dot), extensions);
    if (f == nFormat) return path;
    // Only another export format's extension is cut off. For DXF, "plan.jwc" becomes "plan.DXF",
    // but "plan.v2" becomes "plan.v2.DXF".
    if (f >= 0) path.truncate(dot);
  }
  return path + ext;
}

bool clsCmdExport::Execute(VertViewIf* Form) {
  (void)Form;
  Cmd_SetMessage(kExportPrompt);
  QString typed;
  short nFormat = 0;
  {
    frmCmdExport dlg(Form ? Form->widget() : nullptr);
    ShowModal(&dlg);
    if (!dlg.g_bResult) return true;
    // The answers are copied out here because the dialog is gone after this block.
    typed = dlg.txtFileName->text();
    nFormat = dlg.g_nFormat;
  }
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("clsCmdExport CBView IsNothing"));
    return true;
  }

  const QString path = Export_TargetPath(typed, nFormat);
  // The program's own export folder is made when missing; a folder the user named is not.
  if (QFileInfo(path).absolutePath() == QDir(exportFolder()).absolutePath()) QDir().mkpath(exportFolder());

  // The shown layers under their own names.
  QStringList names;
  for (int n = 0; n < cad::kLayerCount; ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    if (plan->GetLayerNoInfo(n, name, working, shown, pickable) && shown && !name.isEmpty()) names << name;
  }
  // The same list serves as both source and target, so the layers keep their names.
  plan->SetDXFImportLayer(names, names);

  bool written = false;
  QString error;
  {
    // Lives only in this block, so the status window's scope has ended before a message box opens.
    StatusWindowScope status;
    switch (nFormat) {
      case 1:
        written = plan->SaveJWCFile(path, &error);
        break;
      case 2:
        written = plan->SaveSXFFile(path, &error);
        break;
      default:
        written = plan->SaveDXFFile(path, &error);
        break;
    }
  }
  // The map was for this export only: a later load must not be filtered by it.
  plan->ClearDXFImportLayer();

  if (!written) {
    Com_TraceError(QStringLiteral("clsCmdExport Save FuncFail ") + error);
    MsgBox(kExportFailedMessage + QStringLiteral("\n") + path, vbExclamation, kExportCaption);
  } else {
    MsgBox(kExportDoneMessage, vbOKOnly, kExportCaption);
  }
  Com_SetFocusView();
  return true;
}

}  // namespace qdmx
