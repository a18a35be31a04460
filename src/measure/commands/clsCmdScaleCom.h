#pragma once
// Code 80 (縮尺補正): the underlay made true to size. Two clicks give a
// reference line, the dialog takes the length it must have, and the picked
// picture, or else the whole of layer "Read", is scaled by the ratio while
// the drawing gets the scale. A drawing left without a scale gets the
// provisional one.
#include <QPointer>

#include "measure/cmd_manager.h"

namespace qdmx::measure {

class frmScaleCom;

inline const QString kScalePromptFirst = QStringLiteral("基準線となる長さの第一点を指定してください。");
inline const QString kScalePromptSecond = QStringLiteral("基準線となる長さの第二点を指定してください。");
inline const QString kScalePromptLength =
    QStringLiteral("補正後の線の長さを入力し、EnterまたはOKボタンを押してください");
inline const QString kScaleSkipped = QStringLiteral("縮尺補正がスキップされた為､縮尺は暫定の物が設定されます。");
inline constexpr double kProvisionalRatio = 165;

// Layer "Read" pickable and shown, its working flag as it was.
void Scale_SetReadLayer(frmCADView* Form);
// Scales the underlay by r (the picture of layer "Read", else all of it)
// and divides the drawing's scale by r. False, nothing changed, without an
// underlay.
bool Scale_Apply(frmCADView* Form, double r);

class clsCmdScaleCom : public clsCmd {
 public:
  clsCmdScaleCom();
  ~clsCmdScaleCom() override;
  bool Execute(frmCADView* Form) override;
  bool EventAction(frmCADView* Form, short EvtID, const QString& str, double Value, short Button, double X,
                   double Y) override;

  frmScaleCom* dialog() const;

 private:
  bool finish(frmCADView* Form, bool bProvisional);
  void dropReferenceLine();
  bool applyOK();

  int nStep_ = 0;  // 0 first point, 1 second point, 2 dialog open
  double dX0_ = 0, dY0_ = 0, dX1_ = 0, dY1_ = 0;
  double dLength_ = 0;
  int32_t nImage_ = -1;
  int32_t nRefLine_ = 0;
  // Loaded with the command, unloaded with it (or with the main window first).
  QPointer<frmScaleCom> dlg_;
};

}  // namespace qdmx::measure
