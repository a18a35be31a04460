#pragma once
// Command 81 "外部出力": the drawing written to a DXF, JWC or SXF file
// through the drawing control's own writers, the shown layers under their
// own names.
#include <QString>

#include <array>

#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdDxfout : public clsCmd {
 public:
  clsCmdDxfout();
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return true; }
};

// The file an export writes for the typed name: a bare name goes into ZAB4
// at the drive root; ".DXF", ".JWC" or ".SXF" is appended.
QString Dxfout_TargetPath(const QString& cTyped, short nFormat);

inline const QString kDxfoutPrompt = QStringLiteral("出力するフォーマットを選んでOKボタンを押してください。");
inline const QString kDxfoutDoneMessage = QStringLiteral("保存完了");
inline const QString kDxfoutFailedMessage = QStringLiteral("ファイルの保存に失敗しました。");

}  // namespace qdmx::measure
