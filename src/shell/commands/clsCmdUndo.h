/*
 * Declares the undo command: Execute undoes one step in the active view, then disables the undo
 * menu item.
 */
#pragma once
#include "shell/cmd_command.h"

namespace qdmx {

class clsCmdUndo : public clsCmd {
 public:
  clsCmdUndo();
  bool Execute(frmVertView* Form) override;
  bool Eventaction(frmVertView* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;
};

}  // namespace qdmx
