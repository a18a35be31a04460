#pragma once
// What fitting copy (code 32) and fitting move (code 33) share: the pick of a
// fitting on layer "Fits" of the main view (with the candidate choice when
// several lie under the click), the whole group following the cursor from
// the click, and the end of the drag by Esc. The placing click is each
// command's own.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class FitsDragCommand : public clsCmd {
 public:
  ~FitsDragCommand() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  short phase() const { return nPhase_; }
  bool candidateMode() const { return bMulti_; }
  const QString& pickedGroup() const { return cGroup_; }

 protected:
  FitsDragCommand(QString cPromptPick, QString cPromptPlace);
  // The placing click at (x, y) with the picked group's elements in nElms_.
  // True when the command has ended.
  virtual bool place(VertViewIf* Form, cad::CadControl& view, double x, double y) = 0;
  // Whether a key text confirms the current candidate (copy: Enter only).
  virtual bool confirms(const QString& cValue) const = 0;

  double dBaseX_ = 0, dBaseY_ = 0;
  QString cGroup_;
  std::vector<int32_t> nElms_;

 private:
  void pick(cad::CadControl& view, double x, double y);
  // The group of nElm_ selected whole and dragged: phase 1.
  void startDrag(cad::CadControl& view);
  void candidatesOff(cad::CadControl& view);
  bool end(cad::CadControl& view);

  QString cPromptPick_, cPromptPlace_;
  short nPhase_ = 0;
  bool bMulti_ = false;
  int32_t nElm_ = 0;
  std::vector<int32_t> nList_;
  int nCount_ = 0;
};

}  // namespace qdmx
