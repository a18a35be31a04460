#pragma once
// Code 104 (クリップボード読込): a new drawing from the bitmap on the
// clipboard, placed at 96 dots per inch and shrunk in proportion to fit the
// A1 sheet. Like a new drawing from a file it forgets the old drawing's
// names and lets its file go.
#include "measure/cmd_manager.h"

namespace qdmx::measure {

inline const QString kClipboardEmpty = QStringLiteral("クリップボードにデータが存在しません。");
inline const QString kClipboardFailed = QStringLiteral("クリップボード読込に失敗しました。");

// The size in millimetres of a picture of w by h pixels: 25.4 x pixels / 96,
// shrunk by one factor to fit 841 x 594, each side rounded.
void Measure_ClipboardPictureSize(int wPixels, int hPixels, double& w, double& h);

class clsCmdFileClipboardPaste : public clsCmd {
 public:
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView*, short, const QString&, double, short, double, double) override { return false; }
};

}  // namespace qdmx::measure
