#pragma once
// Comment delete (code 39): a click on a comment deletes it, a click beside
// one opens a window whose comments on "String", "Area", "Leng" and "Part"
// are deleted; each after a question. Room names and underlay texts stay.
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdStringDel : public clsCmd {
 public:
  clsCmdStringDel();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  short step() const { return nStep_; }

 private:
  // Deletes the selection after the question; True when deleted.
  bool askAndDelete(const QString& cQuestion);

  short nStep_ = 0;
  double dX1_ = 0;  // the window's first corner
  double dY1_ = 0;
};

}  // namespace qdmx
