#pragma once
// Fitting move (code 33, 建具移動): the picked fitting's drawing follows the
// cursor and moves by the placing click less the first click. Its record and
// every formula stay as they were, and the user is told so.
#include "elevation/commands/fits_drag_command.h"

namespace qdmx {

class clsCmdFitsMove : public FitsDragCommand {
 public:
  clsCmdFitsMove();

 protected:
  bool place(VertViewIf* Form, cad::CadControl& view, double x, double y) override;
  bool confirms(const QString& cValue) const override;
};

}  // namespace qdmx
