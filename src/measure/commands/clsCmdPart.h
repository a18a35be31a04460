#pragma once
// Command 98, 個所計測: each click puts the check mark (the part "Check",
// the same size on paper at any drawing scale) on layer "Part"; Enter shows
// the count in the result dialog with the unit "か所", OK hands the count to
// the host, ｷｬﾝｾﾙ deletes the marks and counting starts again, Esc ends the
// command with the marks left in the drawing.
#include <QString>

#include <cstdint>
#include <vector>

#include "measure/cmd_manager.h"
#include "measure/frmCmdMeasureResult.h"
#include "measure/measure_dialogs.h"

namespace qdmx::measure {

class clsCmdPart : public clsCmd {
 public:
  clsCmdPart() = default;
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

  int count() const { return count_; }
  const std::vector<int32_t>& marks() const { return marks_; }

  // 1 / VMP_SYSTEM_SCALE of the drawing, 1 for a drawing without scale.
  static double markScale();

 private:
  bool end();

  int count_ = 0;
  std::vector<int32_t> marks_;
  MeasureDialogs dialogs_;  // the result dialog only
};

}  // namespace qdmx::measure
