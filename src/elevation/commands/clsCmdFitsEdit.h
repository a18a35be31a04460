#pragma once
// Fitting edit (code 34, 建具情報修正): the user clicks a fitting or opening
// of the main view and chooses anew in the fitting dialog; a new fitting
// group centred on the click replaces the old one, with its record, and the
// parent take-off's area formula trades the old term for the new one.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmdFitsEdit : public clsCmd {
 public:
  clsCmdFitsEdit();
  ~clsCmdFitsEdit() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // A group of one wall or an opening: the fourth "_" part begins with "F".
  static bool IsFits(const QString& cGroup);
  // The one fitting group at (x, y) on layer "Fits", selected whole; False
  // (nothing selected, cSelGrp empty) for none or several.
  bool SelPointFits(cad::CadControl& view, double x, double y, QString& cSelGrp);

 private:
  // One edit at the click; the event's result.
  bool editAt(VertViewIf* Form, cad::CadControl& view, double x, double y);
};

}  // namespace qdmx
