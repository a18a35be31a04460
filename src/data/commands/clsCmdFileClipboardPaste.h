#pragma once
// クリップボード読込 (code 67): a new drawing from the picture on the
// clipboard, then the base data and the scale correction.
#include <QString>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdFileClipboardPaste : public clsCmd {
 public:
  clsCmdFileClipboardPaste();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  bool bSave_ = false;
};

// The size a clipboard picture of w x h pixels is placed at (mm over the sheet).
void IO_ClipboardPictureSize(int wPixels, int hPixels, double& w, double& h);

}  // namespace qdmx
