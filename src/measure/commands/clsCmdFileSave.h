#pragma once
// Code 88 (図面保存): the drawing saved into the data folder under the
// drawing name of its base data, and its file held again afterwards.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

inline const QString kSaveNeedsName = QStringLiteral("基本情報で図面名を入力してください。");
inline const QString kSaveDone = QStringLiteral("図面保存しました。");

class clsCmdFileSave : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return false; }
};

}  // namespace qdmx::measure
