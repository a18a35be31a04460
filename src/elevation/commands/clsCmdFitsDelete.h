#pragma once
// Fitting delete (code 35, 建具削除): the first click chooses the view (plan
// or development view); the fitting picked there is deleted after a
// question, in that view and, while the development view is shown, in the
// other one too. Formulas keep the fitting's term; the user is told so.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clsCmdFitsDelete : public clsCmd {
 public:
  clsCmdFitsDelete();
  ~clsCmdFitsDelete() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // 0 not chosen yet, 1 main view, 2 development view.
  short chosenView() const { return nView_; }
  bool candidateMode() const { return bMulti_; }

  // Deletes in the view every group whose name continues cGroup's parts
  // exactly (letter case counts): the group and its sub-groups.
  static bool DeleteFamilyExact(cad::CadControl& view, const QString& cGroup);

 private:
  bool CBView_EventAction(VertViewIf* Form, short nEvtID, const QString& cValue, short nButton, double dX,
                          double dY);
  bool CB_EventAction(VertViewIf* Form, short nEvtID, const QString& cValue, short nButton, double dX, double dY);
  bool handle(cad::CadControl& view, bool bMain, short nEvtID, const QString& cValue, short nButton, double dX,
              double dY);
  // Question and deletion of the group of nElm_ in the view; True when done.
  bool deleteStep(cad::CadControl& view, bool bMain);
  // The deletion in one view; False (traced, its selection cleared) on a failure.
  bool deleteIn(cad::CadControl& view, bool bMain, const QString& cGroup);
  void reset();

  short nView_ = 0;
  bool bMulti_ = false;
  int32_t nElm_ = 0;
  std::vector<int32_t> nList_;
  int nCount_ = 0;
};

}  // namespace qdmx
