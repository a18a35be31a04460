#pragma once
// The add and subtract steps of a measured figure: after 加算処理 or
// 減算処理 the measuring command hands every event but Esc to one of these
// until it reports the step finished (true); the shared measuring state
// (measure_shared.h) then holds the new outline and its values.
//
// nEvtID 1 a point (x, y may come back moved onto the figure's line), 3 a
// text (Enter "\r"); nFigElm the figure's first element; nStep the
// command's step state (0 when a step starts, 1 while a partial
// rectangle's second corner is awaited); nMode 1 add, 2 subtract.
#include <QString>

#include <cstdint>

namespace qdmx::measure {

bool RPM_AddArea(short nEvtID, double& x, double& y, int32_t nFigElm, const QString& text, short& nStep, short nMode);
bool RPM_SubtractArea(short nEvtID, double& x, double& y, int32_t nFigElm, const QString& text, short& nStep,
                      short nMode);

}  // namespace qdmx::measure
