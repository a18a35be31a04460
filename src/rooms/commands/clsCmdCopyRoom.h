#pragma once
// Room copy (code 62): pick a room, then its base point; the room with all
// its child groups goes to the element clipboard with a marker point that
// carries the base point ("CLIPBORD_COPY_POINT=x,y"), so that a paste in
// this or another drawing can put the copy back on its own place.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

namespace cad {
class CadControl;
}

class clsCmdCopyRoom : public clsCmd {
 public:
  clsCmdCopyRoom();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  int step() const { return nStep_; }

 private:
  bool CopyRoom_Pick(cad::CadControl& view, double dX, double dY);
  bool CopyRoom_ToClipboard(cad::CadControl& view, double dX, double dY);

  int nStep_ = 0;
  std::vector<int32_t> nList_;     // candidates of the last pick
  std::vector<int32_t> nCopyElm_;  // the members of the room unit
};

// The marker point's text for a base point: "CLIPBORD_COPY_POINT=x,y", each
// coordinate in the general form of a double (at most 15 significant
// digits, "." as separator, a leading "-").
QString CopyRoom_MarkerText(double dX, double dY);

}  // namespace qdmx
