/*
 * Declares the redo command, which does its work in Execute and ignores view events.
 */
#pragma once
#include "shell/cmd_command.h"

namespace qdmx {

class clsCmdRedo : public clsCmd {
 public:
  clsCmdRedo();
  bool Execute(frmVertView* Form) override;
  bool Eventaction(frmVertView* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;
};

}  // namespace qdmx
