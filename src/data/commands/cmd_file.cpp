/*
 * Carries out the drawing-file commands on the context's plan view and registers them with the
 * command manager. Execute asks for files and loads, saves or deletes; commands that still need
 * input from the view stay open and receive it in Eventaction, where true ends them. New drawing,
 * reload and clipboard all lead into the scale correction: Com_SetFirstScale, then Com_InitScale,
 * then events for Com_ScaleEventAction. New, open and clipboard offer to save before they reset
 * the drawing, because nothing brings the old one back afterwards.
 */
#include "data/commands/cmd_file.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/commands/cmd_scale.h"
#include "data/frm_file_data.h"
#include "data/io_base_import.h"
#include "data/io_file_copy.h"
#include "data/io_lifecycle.h"
#include "data/io_settings.h"
#include "data/io_settings_view.h"
#include "data/io_system_area.h"
#include "data/scale_correction.h"
#include "platform/paths.h"
#include "platform/safe_write.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/com_room_paint.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/shell_links.h"
#include "data/io_shell_calls.h"

namespace qdmx {

namespace {

cad::CadControl* plan() { return ctx().CBView; }

// A folder of that name does not count as a file.
bool fileExists(const QString& path) { return QFileInfo(toNativeSlashes(path)).isFile(); }

// The numbers are copied out of the layer "Read", so a caller can delete or reorder elements while
// walking them, or tell old ones from those imported later.
std::vector<int32_t> readElements(cad::CadControl& view) {
  std::vector<int32_t> nos;
  const short n = Com_GetLayerNo(view, QStringLiteral("Read"));
  const cad::ElementList list = view.LayerElements(n);
  for (int i = 0; i < list.Count(); ++i) nos.push_back(list.ElmNo(i));
  return nos;
}

// A new drawing is being made: the old name must not survive, or a save
// would write the new content over the old file.
void forgetDrawingName() {
  ctx().g_cFileName.clear();
}

struct WaitCursor {
  // Qt stacks override cursors, so each set needs exactly one restore; the destructor sees to it
  // on early returns too.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- 1 new drawing from a base file --------------------------------------------------

clsCmdNew::clsCmdNew() { bSave_ = plan() && plan()->elementCount() > 1; }

bool clsCmdNew::Execute(VertViewIf* Form) {
  if (!plan()) return true;
  // bSave_ was settled when the command was made: with 0 or 1 elements in the drawing there is no
  // question.
  if (bSave_ && !IO_SavePrompt(Form, true)) return true;
  QString file;
  for (;;) {
    file = GetOpenFileName(QStringLiteral("開く"), QString(), IO_QtFilter(kNewFilter));
    if (file.isEmpty()) {
      // Cancelling returns to the drawing still in the view; only when there was none to speak of
      // does the menu go back to state 0.
      if (!bSave_) IO_SetMenuState(0);
      return true;
    }
    if (!fileExists(file)) {
      MsgBox(kFileMissingText);
      continue;
    }
    const QString name = QFileInfo(toNativeSlashes(file)).fileName();
    // Only the file name is tested, not its folder: "plan 1.PDF" is refused, "my plans/plan1.pdf"
    // passes.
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
    IO_SetMenuState(0);
    return true;
  }
  // Cleared once more, so that a name set during the import cannot reach the base data form.
  forgetDrawingName();
  // Giving up the form ends the command with the imported drawing in place and no scale
  // correction.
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

// ---- 2 open ----------------------------------------------------------------------------

bool clsCmdOpen::Execute(VertViewIf* Form) {
  cad::CadControl* view = plan();
  if (!view) return true;
  // Asks by the form's change flag, where new drawing and clipboard go by the element count;
  // without a form nothing is asked.
  if (Form && Form->IsUpdated() && !IO_SavePrompt(Form, false)) return true;
  QString file;
  for (;;) {
    file = GetOpenFileName(QStringLiteral("開く"), ctx().g_cDataFolder, IO_QtFilter(kOpenFilter));
    if (file.isEmpty()) return true;
    // The only way on to the load; a missing file shows the message and opens the dialog again.
    if (fileExists(file)) break;
    MsgBox(kFileMissingText);
  }
  file = toNativeSlashes(file);
  IO_InitFileLoad(0);
  forgetDrawingName();
  if (!IO_LoadFile(file)) {
    MsgBox(file + kLoadFailedText);
    // The view may hold part of the unreadable file, so it is reset again before the menu goes to
    // state 0.
    IO_InitFileLoad(0);
    forgetDrawingName();
    IO_SetMenuState(0);
    return false;
  }
  // The conversion is tried only when the system area is not of the new form; its failure is
  // traced and the open goes on.
  if (!IO_IsNewSystemArea(*view) && !IO_ConvOldSystemArea(*view))
    Com_TraceError(QStringLiteral("clsCmdOpen IO_ConvOldSystemArea FuncFail"));
  // Set only after a good load, so a failed one cannot leave a name that a later save would write
  // to.
  IO_SetFileName(file);
  if (!IO_Tor_InitLayer(*view)) Com_TraceError(QStringLiteral("clsCmdOpen Tor_InitLayer FuncFail"));
  const bool elevation = SystemArea(*view).mode() != 0;
  IO_Tor_SetModeCaption(elevation ? 2 : 0);
  IO_SetMenuState(elevation ? 3 : 1);
  if (!IO_SetEnvData(*view)) {
    MsgBox(QStringLiteral("アプリケーションの初期化に失敗しました"));
    // Only asks the event loop to stop; this function still has to return.
    QApplication::exit(1);
    return true;
  }
  // The mode does not change; writing it back applies it to the elements just loaded.
  Com_SetPaintMode(Form, Com_GetPaintMode(Form));
  // What the open itself changed is not a change of the user's.
  if (Form) Form->UpdateElmInfo();
  return false;
}

// ---- 3 save -----------------------------------------------------------------------------

bool clsCmdSave::Execute(VertViewIf* Form) {
  // A drawing without a name needs its base data first; giving up there saves nothing and shows no
  // message.
  if (ctx().g_cFileName.isEmpty() && !frmFileData_AskForSave(Form)) return false;
  QString why;
  bool ok = false;
  {
    // Lives only in this block, so the message boxes below appear with the normal pointer.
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

// ---- 11 base data, 55 copy, 8 delete ------------------------------------------------------

bool clsCmdFileData::Execute(VertViewIf* Form) {
  frmFileData_Show(Form);
  return true;
}

bool clsCmdFileCopy::Execute(VertViewIf* Form) {
  if (!IO_FileCopy(Form)) Com_TraceError(QStringLiteral("clsCmdFileCopy IO_FileCopy FuncFail"));
  return true;
}

bool clsCmdFileDelete::Execute(VertViewIf* Form) {
  (void)Form;
  const QString answer = GetOpenFileNames(QStringLiteral("削除ファイル選択"), QString(), IO_QtFilter(kDeleteFilter));
  if (answer.isEmpty()) return true;
  QString folder;
  QStringList names;
  // The dialog packs the folder and all chosen names into one string, taken apart here.
  IO_SplitFileAnswer(answer, folder, names);
  if (names.isEmpty()) return true;
  const int ok = MsgBox(IO_DeleteConfirmText(names), vbOKCancel);
  Com_SetFocusView();
  // Up to this answer no file has been touched; anything but OK leaves them all.
  if (ok != vbOK) return true;
  IO_DeleteDrawingFiles(folder, names);
  return true;
}

// ---- 54 reload ------------------------------------------------------------------------------

clsCmdFileReload::~clsCmdFileReload() { Cmd_SetMouseEvent(0); }

bool clsCmdFileReload::Execute(VertViewIf* Form) {
  (void)Form;
  cad::CadControl* view = plan();
  if (!view) return true;
  QString file;
  for (;;) {
    file = GetOpenFileName(QStringLiteral("開く"), QString(), IO_QtFilter(kReloadFilter));
    // The old base drawing stays until a new one is in.
    if (file.isEmpty()) return true;
    if (!fileExists(file)) {
      MsgBox(kFileMissingText);
      continue;
    }
    const BaseFileKind kind = IO_BaseFileKind(file);
    const bool allowed = kind == BaseFileKind::Bitmap || kind == BaseFileKind::Dxf ||
                         kind == BaseFileKind::Jwc || kind == BaseFileKind::Sxf;
    // Read before the import: afterwards old and new elements share the layer, and only these
    // numbers tell them apart.
    const std::vector<int32_t> old = readElements(*view);
    double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0, as = 0;
    const bool haveArea = view->GetDrawArea(ax1, ay1, ax2, ay2, as);
    // A kind that is not allowed is never imported. Both cases show the same message and ask for
    // another file, with the old elements still there.
    if (!allowed || !IO_ImportFile(file)) {
      MsgBox(toNativeSlashes(file) + kLoadFailedText);
      continue;
    }
    // Deleted only after the import succeeded, by the numbers noted before it.
    if (!old.empty()) view->Delete(static_cast<int>(old.size()), old);
    // The CAD fit ran with the old base still in; measured again without it,
    // from the area as it was, so the old lines do not set the scale.
    if (kind != BaseFileKind::Bitmap && !old.empty() && haveArea &&
        (!view->SetDrawArea(ax1, ay1, ax2, ay2, as) || !IO_ImportVectorScale()))
      Com_TraceError(QStringLiteral("clsCmdFileReload IO_ImportVectorScale FuncFail"));
    view->ReDraw();
    break;
  }
  Com_SetFirstScale();
  if (!Com_InitScale()) {
    Com_TraceError(QStringLiteral("clsCmdFileReload Com_InitScale FuncFail"));
    return true;
  }
  // From here events are taken; in state 0 Eventaction would end the command at once.
  nState_ = 1;
  return false;
}

bool clsCmdFileReload::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                   int nValue, short nButton, double dX, double dY) {
  cad::CadControl* view = plan();
  if (!view) return true;
  // The states run 1 scale correction, 2 base point, 3 target point; step back goes from 3 to 2
  // and from 2 to 1.
  switch (nState_) {
    case 1:
      if (nEvtID == kEvtButtonUp) return false;
      // A finished correction does not end the command here, it opens the move of the new base
      // drawing.
      if (Com_ScaleEventAction(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY)) {
        Cmd_SetMouseEvent(1);
        Cmd_SetMessage(QStringLiteral("元図位置調整の基点を指定して下さい"));
        nState_ = 2;
      }
      return false;
    case 2:
      if (nEvtID == kEvtButtonDown && nButton == 1) {
        dBaseX_ = dX;
        dBaseY_ = dY;
        // Read at the click, so the drag and the later move both work on what the layer holds now.
        nElms_ = readElements(*view);
        view->SetDrag(static_cast<int>(nElms_.size()), nElms_, dX, dY, 0, 1, false);
        Cmd_SetMessage(QStringLiteral("元図位置調整の移動先を指定して下さい"));
        nState_ = 3;
        return false;
      }
      // Any key or a cancel ends here without a move; the corrected scale stays.
      if (nEvtID == kEvtKey || nEvtID == kEvtCancel) return true;
      if (nEvtID == kEvtStepBack) {
        Com_SetFirstScale();
        if (!Com_InitScale()) return true;
        nState_ = 1;
      }
      return false;
    case 3:
      if (nEvtID == kEvtButtonDown && nButton == 1) {
        WaitCursor wait;
        view->ResetDrag();
        // Moves from the base point to the target: base (100, 50) and target (130, 40) shift by
        // +30 and -10. With an empty layer the command still ends normally.
        if (!nElms_.empty())
          view->EditMove(static_cast<int>(nElms_.size()), nElms_, dBaseX_, dBaseY_, 0, 1, false, dX, dY);
        for (int32_t no : readElements(*view)) view->SetZOrder(no, 2);
        view->ReDraw();
        return true;
      }
      if (nEvtID == kEvtStepBack) {
        // The base point is picked again; the next click overwrites it together with the element
        // list.
        view->ResetDrag();
        Cmd_SetMessage(QStringLiteral("元図位置調整の基点を指定して下さい"));
        nState_ = 2;
        return false;
      }
      if (nEvtID == kEvtCancel) {
        view->ResetDrag();
        return true;
      }
      return false;
    default:
      return true;
  }
}

// ---- 53 base figure delete ------------------------------------------------------------------

bool clsCmdImportFileDel::Execute(VertViewIf* Form) {
  (void)Form;
  nState_ = 0;
  Cmd_SetMessage(QStringLiteral("削除を行なう図形を選択します"));
  Cmd_SetMouseEvent(1);
  return false;
}

// The caller has checked that there is a plan and something to delete. The answer is always true,
// so it can serve directly as the end of the command.
bool clsCmdImportFileDel::deleteAndEnd(const std::vector<int32_t>& nos) {
  cad::CadControl* view = plan();
  view->Delete(static_cast<int>(nos.size()), nos);
  if (ctx().frmMain) ctx().frmMain->setUndoMenuEnabled(true);
  view->BeginCmd();
  return true;
}

bool clsCmdImportFileDel::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                      int nValue, short nButton, double dX, double dY) {
  (void)Form;
  (void)cValue;
  (void)dValue;
  (void)nValue;
  (void)nButton;
  cad::CadControl* view = plan();
  if (!view) return true;
  if (nEvtID == kEvtCancel) {
    // The rubber band exists only between the two corners, in state 1.
    if (nState_ == 1) view->ResetRubber();
    return true;
  }
  if (nEvtID != kEvtButtonDown) return false;
  const short readNo = Com_GetLayerNo(*view, QStringLiteral("Read"));
  // Returns the elements of layer "Read" in the given box, texts alone if asked. The layer is
  // switched on for the selection and its old flags are written back, and selection and mask are
  // cleared before and after, so no filter leaks into other commands.
  auto pick = [&](double x1, double y1, double x2, double y2, bool textsOnly) {
    std::vector<int32_t> nos;
    int n;
    bool w, s, p;
    bool oldW = false, oldS = false, oldP = false;
    view->GetLayerNameInfo(QStringLiteral("Read"), n, oldW, oldS, oldP);
    view->SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
    view->ClearSelect();
    view->ClearElementMask();
    if (textsOnly) view->SetElementMask(1, 1, int(cad::ElmType::String));
    view->SetElementMask(2, 1, readNo);
    if (view->MaskedSelect(false, x1, y1, x2, y2) > 0) {
      const cad::SelectList sel = view->SelectElements();
      for (int i = 0; i < sel.Count(); ++i) nos.push_back(sel.ElmNo(i));
    }
    view->ClearSelect();
    view->ClearElementMask();
    view->SetLayerNameInfo(QStringLiteral("Read"), oldW, oldS, oldP);
    (void)w;
    (void)s;
    (void)p;
    return nos;
  };
  // Holds back drawing while pick switches the layer. The former lock is restored rather than
  // simply released, in case it was already on.
  const bool wasLocked = view->DrawLock();
  view->SetDrawLock(true);
  bool ended = false;
  if (nState_ == 0) {
    // A click is a box without size and looks for texts only. A hit deletes just the first one; a
    // miss makes the point the first corner of a box.
    const std::vector<int32_t> nos = pick(dX, dY, dX, dY, true);
    if (!nos.empty()) {
      ended = deleteAndEnd({nos.front()});
    } else {
      dX1_ = dX;
      dY1_ = dY;
      view->SetFixedPoint(1, dX, dY);
      view->SetRubber(7);
      nState_ = 1;
    }
  } else {
    view->ResetRubber();
    // The second corner takes every kind of element in the box. An empty box returns to state 0,
    // so the user can try again.
    const std::vector<int32_t> nos = pick(dX1_, dY1_, dX, dY, false);
    nState_ = 0;
    if (!nos.empty()) ended = deleteAndEnd(nos);
  }
  view->SetDrawLock(wasLocked);
  view->ReDraw();
  return ended;
}

// ---- 67 new drawing from the clipboard --------------------------------------------------------

void IO_ClipboardPictureSize(int wPixels, int hPixels, double& w, double& h) {
  // The picture's size in hundredths of a millimetre at 96 dpi, taken through
  // the same formula as always, halves to even.
  const double W = std::round(wPixels * 2540.0 / 96.0);
  const double H = std::round(hPixels * 2540.0 / 96.0);
  // A picture of 100 x 50 pixels gives W = 2646 and H = 1323, hence w = 700 and h = 350.
  w = std::nearbyint(25.4 * W / 96.0);
  h = std::nearbyint(25.4 * H / 96.0);
  // One side too large sets both: 200 x 50 pixels give 1400 x 350 and become 841 x 594, whatever
  // the shape.
  if (w > 841 || h > 594) {
    w = 841;
    h = 594;
  }
}

clsCmdFileClipboardPaste::clsCmdFileClipboardPaste() { bSave_ = plan() && plan()->elementCount() > 1; }

bool clsCmdFileClipboardPaste::Execute(VertViewIf* Form) {
  cad::CadControl* view = plan();
  if (!view) return true;
  // Taken before the save prompt and the reset, so an empty clipboard leaves the drawing as it is.
  const QImage picture = QGuiApplication::clipboard()->image();
  if (picture.isNull()) {
    MsgBox(QStringLiteral("クリップボードにデータが存在しません。"), vbExclamation);
    return true;
  }
  if (bSave_ && !IO_SavePrompt(Form, true)) return true;
  IO_InitFileLoad(0);
  forgetDrawingName();
  const QString file = tempPath(QStringLiteral("cliptmp.bmp"));
  // Used only after the reset, when the old drawing is gone; returns true so that callers can end
  // with it directly.
  auto failed = [] {
    MsgBox(QStringLiteral("クリップボード読込に失敗しました。"), vbExclamation);
    IO_SetMenuState(0);
    return true;
  };
  if (file.isEmpty() || !picture.save(file, "BMP")) return failed();
  view->PushAttr();
  int n;
  bool w0, s0, p0;
  view->GetLayerNameInfo(QStringLiteral("Read"), n, w0, s0, p0);
  // The layer is opened for the bitmap and gets its own flags back right after, whether or not it
  // was added.
  view->SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
  double w, h;
  IO_ClipboardPictureSize(picture.width(), picture.height(), w, h);
  const int32_t no = view->AddBitmap(file, 0, 0, w, h);
  view->SetLayerNameInfo(QStringLiteral("Read"), w0, s0, p0);
  view->PopAttr();
  view->ZoomFit();
  // Removed before the result is tested, so a failed placement leaves no temporary file either.
  QFile::remove(file);
  if (!no) return failed();
  if (!frmFileData_Show(Form)) return true;
  Com_SetFirstScale();
  if (!Com_InitScale()) {
    Com_TraceError(QStringLiteral("clsCmdFileClipboardPaste Com_InitScale FuncFail"));
    return true;
  }
  return false;
}

bool clsCmdFileClipboardPaste::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue,
                                           double dValue, int nValue, short nButton, double dX, double dY) {
  return Com_ScaleEventAction(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
}

// ---- registration -------------------------------------------------------------------------------

void Data_RegisterFileCommands() {
  // Each call of a factory makes a new object, so states start at 0 and bSave_ is taken from the
  // drawing present at that moment.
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
  // A reference: the assignments fill the shared table through which callers elsewhere reach these
  // operations.
  ShellLinks& l = shellLinks();
  l.IO_ReadCmdLine = [] { return IO_ReadCmdLine(); };
  l.IO_InitFileLoad = [](short nKeep) { return IO_InitFileLoad(nKeep); };
  l.IO_AskBaseDataForSave = [](VertViewIf* Form) { return frmFileData_AskForSave(Form); };
}

}  // namespace qdmx
