#pragma once
// Comment placement (code 37): the text and its attributes in the comment
// dialog, then the new text dragged to its place on layer "String"; the
// command starts again after each comment, and Esc removes an unplaced one.
#include <cstdint>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdStringAdd : public clsCmd {
 public:
  clsCmdStringAdd();
  ~clsCmdStringAdd() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The comment being dragged; 0 when none.
  int32_t draggedElm() const { return nElm_; }

 private:
  // True when the user cancelled the dialog.
  bool StringAdd_Start();

  int32_t nElm_ = 0;
  double dX0_ = 0;
  double dY0_ = 0;
};

}  // namespace qdmx
