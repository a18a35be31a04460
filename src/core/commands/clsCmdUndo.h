/*
 * Command that undoes one step on the active view within Execute; Eventaction ignores its
 * arguments.
 */
#pragma once
#include "core/cmd_command.h"

namespace qdmx {

class clsCmdUndo : public clsCmd {
 public:
  clsCmdUndo();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;
};

}  // namespace qdmx
