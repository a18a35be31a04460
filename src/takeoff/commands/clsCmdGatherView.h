#pragma once
// The take-off list command (code 22): picks a room (or takes a room group
// name sent as text), shows its take-off list and carries out what the list
// asks: delete an item, or place an item's formula as a text on the drawing.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdGatherView : public clsCmd {
 public:
  clsCmdGatherView();
  ~clsCmdGatherView() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The formula text of the chosen item and the element lending its
  // attributes; false when the item has no line, arc or part element.
  bool StartFormulaPlace();
  bool PutFormulaText(int nPoints);
  // Deletes the chosen item after asking; false when it failed.
  bool GatherWork2();

  const QString& formulaText() const { return cText_; }
  short mode() const { return nMode_; }

 private:
  bool showList(VertViewIf* Form);
  bool formulaEvent(VertViewIf* Form, short nEvtID, const QString& cValue, short nButton, double dX, double dY);
  bool endCancelled();
  bool buildText();

  // Room pick with several candidates.
  bool bPending_ = false;
  std::vector<int32_t> nList_;
  int32_t nSelElm_ = 0;
  QString cRoomKey_;     // a room group name given as text
  QString cRoomGroup_;
  QString cGatherGroup_;  // the item chosen in the list
  int nCurRow_ = 0;
  short nMode_ = 0;  // 0 pick a room, 2 place a formula text
  // Formula text.
  QString cText_;
  double dX1_ = 0, dY1_ = 0, dX2_ = 0, dY2_ = 0;
  short nStep_ = 1;
  int32_t nItemElm_ = 0;
};

}  // namespace qdmx
