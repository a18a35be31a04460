/*
 * Opens, names and saves the plan drawing and keeps the program's record of it: data folder, file
 * name and construction name in the context, plus caption and menu state. IO_ReadCmdLine opens the
 * drawing named by the host and IO_LoadFile one given by path. Both set the context names only
 * after the view has loaded the file, then write the hand-over files, which read those names.
 * Saving builds its path from the same names through IO_DrawingPath, so an empty g_cFileName means
 * that the drawing has no file yet.
 */
#include "data/io_lifecycle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include "cad/view/cad_control.h"
#include "data/frm_file_data.h"
#include "data/io_handover.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/com_room_helpers.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "core/shell_links.h"
#include "takeoff/gather_file.h"
#include "data/io_shell_calls.h"

namespace qdmx {

namespace {

// The menu state last set (SetMenuVisible), per program context.
struct MenuState {
  short g_nMenuState = 0;
};
// Returns a reference into the context's own part, so IO_SetMenuState stores by assigning to the
// result.
short& menuState() { return ctx().part<MenuState>().g_nMenuState; }

void clearDrawingName() {
  // With the name gone IO_DrawingPath is empty, so IO_SaveDrawing refuses and IO_SavePrompt asks
  // for a name first.
  ctx().g_cFileName.clear();
  IO_SetMenuState(0);
}

// Toolbar and mode label for a plan or an elevation drawing.
void showDrawingMode(bool elevation) {
  IO_SetMenuState(elevation ? 3 : 1);
  if (MainWindowIf* m = ctx().frmMain) {
    m->setToolButtonVisible(100, !elevation);
    m->setModeLabel(elevation ? QStringLiteral("図面：立面モード") : QStringLiteral("図面：平面モード"));
  }
}

// The drawing area again with the stored scale; a drawing that was never
// given a scale keeps the area's own.
bool reapplyDrawArea(cad::CadControl& plan) {
  double x1, y1, x2, y2, s;
  // The area is read only for its corners; the scale returned in s is replaced by the stored one.
  if (!plan.GetDrawArea(x1, y1, x2, y2, s)) return false;
  const double stored = SystemArea(plan).scale();
  // Written as a negation so that NaN, like zero or a negative scale, counts as no scale.
  if (!(stored > 0)) return true;
  return plan.SetDrawArea(x1, y1, x2, y2, stored);
}

// After a failed preparation step: settings and view set up afresh.
void recoverView(cad::CadControl& plan) {
  IO_ReadIniFile(plan);
  Com_InitCB(plan);
}

void snapshot() {
  if (ctx().VertView) ctx().VertView->UpdateElmInfo();
}

}  // namespace

void IO_SetMenuState(short nState) {
  // The state is kept even without a main window, so IO_MenuState still answers with it.
  menuState() = nState;
  if (MainWindowIf* main = ctx().frmMain) main->SetMenuVisible(nState);
  // A drawing just opened or cleared: the 90° turns follow its rooms.
  cmdUpdateRotateMenus();
}

short IO_MenuState() { return menuState(); }

void IO_SetDrawingCaption(const QString& caption) {
  if (ctx().VertView) ctx().VertView->SetCaption(caption);
}

QString IO_QtFilter(const QString& vbFilter) {
  const QStringList parts = vbFilter.split(u'|');
  QStringList out;
  // Texts and patterns alternate, so the step is two. "図面ファイル(*.vmp)|*.vmp;|" splits into three
  // parts; the empty third has no partner and is left out, which gives "図面ファイル(*.vmp) (*.vmp)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList pats;
    for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) pats << p.trimmed();
    if (parts[i].isEmpty() && pats.isEmpty()) continue;
    out << QStringLiteral("%1 (%2)").arg(parts[i], pats.join(u' '));
  }
  return out.join(QStringLiteral(";;"));
}

bool IO_ReadCmdLine(const QString& commandLine) {
  ProgramContext& c = ctx();
  cad::CadControl* plan = c.CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine CBView IsNothing"));
    return false;
  }
  // The first word is the data folder and the second the drawing; further words are ignored. Two
  // blanks in a row make an empty part, so a doubled blank between the two words ends in false.
  const QStringList parts = commandLine.split(u' ');
  if (commandLine.isEmpty() || parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
    return false;
  const QString fileWord = toNativeSlashes(parts[1]);
  const QString folder = IO_NormaliseDataFolder(parts[0]);
  const QString constName = IO_ConstNameOf(folder);
  // The host named the data folder: the master and a new drawing of the
  // new-drawing command that follows a refused drawing are found there.
  c.g_cDataFolder = folder;
  // The drawing part names a file of the data folder, nothing else.
  if (!isSafeBaseName(fileWord)) {
    MsgBox(QStringLiteral("図面名称に使用できない文字が含まれています。"), vbExclamation);
    Com_TraceError(QStringLiteral("IO_ReadCmdLine cFileName ArgFail"));
    return false;
  }

  SystemArea area(*plan);
  const QString stored = area.constructionName();
  // These names are those of the drawing now in the plan view, as nothing is loaded yet. An empty
  // name is filled in, and a different one ends the call before the view's content is replaced.
  if (!stored.isEmpty() && stored != constName) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine VMP_SYSTEM_CONSTRUCTION NotEqual"));
    return false;
  }
  if (stored.isEmpty() && !area.setConstructionName(constName)) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine VMP_SYSTEM_CONSTRUCTION MethodFail"));
    return false;
  }
  const QString found = findFileNoCase(folder, fileWord);
  if (found.isEmpty() || !QFileInfo(found).isFile()) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine %1 FileNotFound").arg(folder + fileWord));
    clearDrawingName();
    return false;
  }
  // The name is taken from the file found, so its spelling on disk is used even when the host
  // wrote it in another case.
  const QString fileName = QFileInfo(found).fileName();
  const QString baseName = QFileInfo(fileName).completeBaseName();
  const QString storedName = area.fileName();
  if (!storedName.isEmpty() && storedName != baseName) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine VMP_SYSTEM_FILENAME NotEqual"));
    return false;
  }
  if (storedName.isEmpty() && !area.setFileName(baseName)) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine VMP_SYSTEM_FILENAME MethodFail"));
    return false;
  }
  const QString path = folder + fileName;

  if (!Com_SetLayer(*plan, QStringLiteral("Read"))) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine Com_SetLayer FuncFail"));
    return false;
  }
  QCoreApplication::processEvents();
  const bool wasLocked = plan->DrawLock();
  // Drawing is held back during the load. The earlier lock state is restored on the failure path
  // as well, since a lock left on would outlast this call.
  plan->SetDrawLock(true);
  if (!plan->LoadFile(path)) {
    plan->SetDrawLock(wasLocked);
    Com_TraceError(QStringLiteral("IO_ReadCmdLine LoadFile MethodFail"));
    clearDrawingName();
    return false;
  }
  c.g_cDataFolder = folder;
  c.g_cFileName = fileName;
  c.g_cConstName = constName;
  IO_SetDrawingCaption(path);
  showDrawingMode(IO_Tor_GetViewMode() == 1);
  Com_InitLayerState(*plan);
  plan->SetDrawLock(wasLocked);
  plan->ZoomFit();

  // The maximum group number is fetched only when the area was accepted; a failure of either ends
  // in the same recovery.
  if (!reapplyDrawArea(*plan) || !IO_Tor_GetGroupMaxValue(*plan)) {
    Com_TraceError(QStringLiteral("IO_ReadCmdLine SetDrawArea MethodFail"));
    recoverView(*plan);
    clearDrawingName();
    return false;
  }
  // Must come after the context names are set, because the hand-over reads them. A failed write
  // warns the user but the drawing still counts as opened.
  IO_WriteZumenFileOrWarn(QStringLiteral("IO_ReadCmdLine"));
  snapshot();
  return true;
}

bool IO_ReadCmdLine() { return IO_ReadCmdLine(Main_CommandLine().join(u' ')); }

// Unlike IO_ReadCmdLine, this takes the folder from the path, does not compare stored names and
// does not apply the stored scale.
bool IO_LoadFile(const QString& pathIn) {
  ProgramContext& c = ctx();
  cad::CadControl* plan = c.CBView;
  if (pathIn.isEmpty() || !plan) return false;
  const QString path = toNativeSlashes(pathIn);
  const QFileInfo fi(path);
  if (!fi.isFile()) {
    Com_TraceError(QStringLiteral("IO_LoadFile %1 FileNotFound").arg(path));
    clearDrawingName();
    return false;
  }
  // "D:/K/2F.VMP" gives the folder "D:/K/", from which the construction name "K" is taken further
  // down.
  const QString folder = IO_NormaliseDataFolder(path.left(path.lastIndexOf(u'/') + 1));

  Com_InitLayerState(*plan);
  Com_SetLayer(*plan, QStringLiteral("Read"));
  QCoreApplication::processEvents();
  const bool wasLocked = plan->DrawLock();
  plan->SetDrawLock(true);
  bool loaded = false;
  {
    StatusWindowScope status;
    loaded = plan->LoadFile(path);
  }
  if (!loaded) {
    plan->SetDrawLock(wasLocked);
    Com_TraceError(QStringLiteral("IO_LoadFile LoadFile MethodFail"));
    clearDrawingName();
    return false;
  }
  c.g_cDataFolder = folder;
  c.g_cFileName = fi.fileName();
  c.g_cConstName = IO_ConstNameOf(folder);
  IO_SetDrawingCaption(path);
  plan->SetDrawLock(wasLocked);
  Com_InitLayerState(*plan);
  plan->ZoomFit();
  if (!IO_Tor_GetGroupMaxValue(*plan)) {
    Com_TraceError(QStringLiteral("IO_LoadFile Tor_GetGroupMaxValue FuncFail"));
    recoverView(*plan);
    clearDrawingName();
    return false;
  }
  IO_WriteZumenFileOrWarn(QStringLiteral("IO_LoadFile"));
  snapshot();
  return true;
}

// Returns true on every path; failures are only traced, so a caller can't learn of them from the
// result. A non-zero nKeep leaves the view's elements in place while settings and view are set up
// again.
bool IO_InitFileLoad(short nKeep) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("IO_InitFileLoad CBView IsNothing"));
    return true;
  }
  if (nKeep == 0) plan->Clear();
  snapshot();
  if (!IO_ReadIniFile(*plan)) {
    Com_TraceError(QStringLiteral("IO_InitFileLoad IO_ReadIniFile FuncFail"));
    return true;
  }
  if (!Com_InitCB(*plan)) Com_TraceError(QStringLiteral("IO_InitFileLoad Com_InitCB FuncFail"));
  snapshot();
  return true;
}

bool IO_SetFileName(const QString& path) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  const QString p = toNativeSlashes(path);
  const int slash = p.lastIndexOf(u'/');
  const QString rest = p.mid(slash + 1);
  // The dot is searched for only in the part after the last slash, so one in a folder name does no
  // harm. "D:/K.1/2F.a.VMP" gives "2F.a", and a name without a dot is kept whole.
  const int dot = rest.lastIndexOf(u'.');
  const QString name = dot < 0 ? rest : rest.left(dot);
  if (!SystemArea(*plan).setFileName(name)) {
    Com_TraceError(QStringLiteral("IO_SetFileName VMP_SYSTEM_FILENAME MethodFail"));
    return false;
  }
  return true;
}

QString IO_DrawingPath() {
  const ProgramContext& c = ctx();
  if (c.g_cFileName.isEmpty() || c.g_cDataFolder.isEmpty()) return QString();
  return IO_NormaliseDataFolder(c.g_cDataFolder) + c.g_cFileName;
}

bool IO_SavePlanFile(cad::CadControl& plan, const QString& path) {
  const ShellLinks& l = shellLinks();
  // While the development view is on, its own save routine takes over if one is linked; otherwise
  // the plan is saved directly.
  if (GetDevViewFlag() == 1 && l.Tor_SaveDevViewDrawing) return l.Tor_SaveDevViewDrawing(plan, path);
  return plan.SaveFile(path);
}

bool IO_SaveDrawing(VertViewIf* Form, bool bCalc, QString* why) {
  ProgramContext& c = ctx();
  cad::CadControl* plan = c.CBView;
  const QString path = IO_DrawingPath();
  // Traces the technical text and hands the user's text to why, which may be null. On success why
  // is not touched.
  auto fail = [why](const QString& trace, const QString& text) {
    Com_TraceError(trace);
    if (why) *why = text;
    return false;
  };
  if (!plan) return fail(QStringLiteral("IO_SaveDrawing CBView IsNothing"), kSaveFailedText);
  if (path.isEmpty() || !isSafeBaseName(c.g_cFileName))
    return fail(QStringLiteral("IO_SaveDrawing g_cFileName ArgFail"), kSaveFailedText);
  c.g_cDataFolder = IO_NormaliseDataFolder(c.g_cDataFolder);
  bool saved = false;
  {
    StatusWindowScope status;
    saved = IO_SavePlanFile(*plan, path);
  }
  if (!saved)
    return fail(QStringLiteral("IO_SaveDrawing SaveFile MethodFail"),
                kSaveFailedText + QStringLiteral("\r\n") + path);
  if (bCalc) {
    // The take-off data is written after the drawing, so a failure here returns false with the
    // drawing already saved.
    if (!Gather_CalcFileOut(Form, *plan))
      return fail(QStringLiteral("IO_SaveDrawing Gather_CalcFileOut FuncFail"),
                  QStringLiteral("拾いデータファイルの書き込みに失敗しました。"));
  }
  snapshot();
  return true;
}

bool IO_SavePrompt(VertViewIf* Form, bool bCalc) {
  const int answer = MsgBox(kSavePromptText, vbYesNoCancel | vbQuestion, QStringLiteral("確認メッセージ"));
  Com_SetFocusView();
  if (answer == vbCancel) return false;
  // "No" returns true because the caller may go on without saving; false means that its action
  // must stop.
  if (answer != vbYes) return true;
  // A drawing without a name gets one from its base data before it is saved.
  if (ctx().g_cFileName.isEmpty() && !frmFileData_AskForSave(Form)) return false;
  QString why;
  // IO_SaveDrawing only words the failure, and the message is shown here, so other callers can
  // report it in their own way.
  if (!IO_SaveDrawing(Form, bCalc, &why)) {
    MsgBox(why, vbExclamation, QStringLiteral("Check"));
    return false;
  }
  return true;
}

}  // namespace qdmx
