/*
 * Swaps the base drawing for another file and then lets the user scale and place it. Execute
 * imports the new base, deletes the old one and opens the scale correction. From there Eventaction
 * runs on nState_: 1 is the scale correction, 2 waits for the base point and 3 drags the new base
 * to its target. A step back leads from 3 to 2 and from 2 to 1.
 */
#include "data/commands/clsCmdFileReload.h"

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/commands/wait_cursor.h"
#include "data/commands/file_command_helpers.h"
#include "data/io_base_import.h"
#include "data/io_lifecycle.h"
#include "data/scale_correction.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

using namespace file_cmd;

namespace {

const QString kReloadFilter =
    QStringLiteral("元図ファイル(BMP・DXF・JWC・JWW・SXF)|*.BMP;*.DXF;*.JWC;*.JWW;*.SFC;|");

}  // namespace

// Covers every way the command can end, since state 2 switches the mouse event to 1.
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
    // Taken before the import, while only the old base is there; afterwards the old elements could
    // not be told from the new ones.
    const std::vector<int32_t> old = readElements(*view);
    double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0, as = 0;
    // The area is noted now because the import may change it, and the second fit below has to
    // start from this one.
    const bool haveArea = view->GetDrawArea(ax1, ay1, ax2, ay2, as);
    // A kind that is not allowed is refused before any import is tried. Either refusal shows the
    // message and asks for a file again.
    if (!allowed || !IO_ImportFile(file)) {
      MsgBox(toNativeSlashes(file) + kLoadFailedText);
      continue;
    }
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
  nState_ = 1;
  return false;
}

bool clsCmdFileReload::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                                   int nValue, short nButton, double dX, double dY) {
  cad::CadControl* view = plan();
  if (!view) return true;
  switch (nState_) {
    case 1:
      if (nEvtID == kEvtButtonUp) return false;
      // True means the scale correction has finished. The command itself goes on with the placing,
      // so false is returned in both cases.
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
        // Read after the scaling, so the drag holds the elements now in the base; state 3 moves
        // this same list.
        nElms_ = readElements(*view);
        view->SetDrag(static_cast<int>(nElms_.size()), nElms_, dX, dY, 0, 1, false);
        Cmd_SetMessage(QStringLiteral("元図位置調整の移動先を指定して下さい"));
        nState_ = 3;
        return false;
      }
      // Ends the command without a move; the new base stays where the import and scaling put it.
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
        // The drag display is ended before the real move from the base point to the clicked point.
        view->ResetDrag();
        if (!nElms_.empty())
          view->EditMove(static_cast<int>(nElms_.size()), nElms_, dBaseX_, dBaseY_, 0, 1, false, dX, dY);
        for (int32_t no : readElements(*view)) view->SetZOrder(no, 2);
        view->ReDraw();
        return true;
      }
      // Only the drag is dropped. The next click in state 2 sets a new base point and reads the
      // elements again.
      if (nEvtID == kEvtStepBack) {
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

}  // namespace qdmx
