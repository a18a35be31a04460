#include "elevation/commands/clsCmdFitsMove.h"

#include "cad/view/cad_control.h"
#include "core/cmd_view_calls.h"
#include "core/com_view_helpers.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

clsCmdFitsMove::clsCmdFitsMove()
    : FitsDragCommand(QStringLiteral("移動する建具を選択して下さい"), QStringLiteral("移動後の配置点を入力して下さい")) {}

bool clsCmdFitsMove::confirms(const QString&) const { return true; }

bool clsCmdFitsMove::place(VertViewIf*, cad::CadControl& view, double x, double y) {
  if (!view.EditMove(static_cast<int>(nElms_.size()), nElms_, dBaseX_, dBaseY_, 0, 1, false, x, y))
    Com_TraceError(QStringLiteral("clsCmdFitsMove Eventaction EditMove MethodFail"));
  view.ResetDrag();
  view.ClearSelect();
  view.ReDraw();
  // Only the drawing moved: the development view draws the fitting from its
  // record, and the formulas carry its term, both as they were.
  MsgBox(QStringLiteral("建具の図形のみ移動しました。展開図の建具位置と壁・巾木計算式の減算は移動前のままです。"
                        "必要に応じて増減式を変更してください。"),
         vbOKOnly, QStringLiteral("減算式修正"));
  Com_SetFocusView();
  cmdEndChange();
  return true;
}

}  // namespace qdmx
