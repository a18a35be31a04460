#pragma once
// Command 20 "削除": the measured figures inside a window framed by two
// clicks are deleted; the underlay cannot be picked.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

class clsCmdDelete : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

 private:
  int nState = 0;  // 0 first corner, 1 second corner
  double dX = 0, dY = 0;
};

inline const QString kDeletePrompt = QStringLiteral("削除する図形を選択してください。");

}  // namespace qdmx::measure
