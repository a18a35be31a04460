#pragma once
// Scale correction of the underlay (the elements of layer "Read"): two
// clicked points, the length they must lie apart, and the underlay scaled by
// the ratio. The first correction of a run scales both directions, every
// later one the direction in which the points lie farther apart.
#include <QString>

namespace qdmx {

class VertViewIf;

struct ScaleState {
  bool g_bFirstScale = false;
  short g_nScaleStep = 0;  // 0 waiting for the first point, 1 for the second
  bool g_bScaleRaster = false;
  double g_dScalePtX[2] = {0, 0};
  double g_dScalePtY[2] = {0, 0};
  double g_dScaleRatio = 0;
};
ScaleState& Com_ScaleState();

void Com_SetFirstScale();
// Starts a correction on the plan view: mouse events on, first point next,
// its prompt. False when there is no plan view.
bool Com_InitScale();
// One view event of a running correction; true when the correction ended.
// nEvtID may come back as 999 (the dialog was cancelled).
bool Com_ScaleEventAction(VertViewIf* Form, short& nEvtID, const QString& cValue, double dValue,
                          int nValue, short nButton, double dX, double dY);
// Applies a ratio to the underlay, the drawing area and the stored scale.
bool Com_ScaleCom(VertViewIf* Form, double dScale, bool bVertical);
// True when no element of layer "Read" is a bitmap.
bool Com_IsVectorDrawing(VertViewIf* Form);

inline const QString kScalePromptFirst =
    QStringLiteral("縮尺を補正する第一点を指定して下さい　　初回は縦横両方向を補正します");
inline const QString kScalePromptNext = QStringLiteral(
    "縮尺を補正する第一点を指定して下さい　　指定座標により縦/横片方向を補正します　　ESC:補正終了");
inline const QString kScalePromptSecondRaster = QStringLiteral("縦の縮尺を補正する第二点を指定して下さい");
inline const QString kScalePromptSecond = QStringLiteral("縮尺を補正する第二点を指定して下さい");
inline const QString kScalePromptDialog = QStringLiteral("寸法値を入力して下さい");
inline const QString kScaleSkippedMessage =
    QStringLiteral("縮尺補正がスキップされた為、縮尺は暫定の物が設定されます。");

}  // namespace qdmx
