#pragma once
// Command 87 "環境設定": the drawing's settings edited in frmCmdEnvSet.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdEnvSet : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short EvtID, const QString&, double, short, double, double) override {
    return EvtID == kEvtText || EvtID == kEvtCancel;
  }
};

inline const QString kEnvSetPrompt = QStringLiteral("図面の基本情報を設定します");

}  // namespace qdmx::measure
