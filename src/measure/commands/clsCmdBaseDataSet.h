#pragma once
// Code 83 (基本情報): the base data of the drawing edited in its dialog and
// written into the drawing's system area; the host learns the drawing name.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

inline const QString kBaseDataPrompt = QStringLiteral("図面の基本情報を設定します");

class clsCmdBaseDataSet : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short EvtID, const QString&, double, short, double, double) override {
    return EvtID == kEvtText || EvtID == kEvtCancel;
  }
};

}  // namespace qdmx::measure
