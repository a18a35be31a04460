#pragma once

// Font names stored in drawings come from Windows ("ＭＳ ゴシック" and
// friends). They are mapped to fonts installed here so that Japanese texts
// render with a CJK face instead of boxes.

#include <QFont>
#include <QString>

namespace qdmx::cad {

// The face to use for a drawing's font name. Gothic and unknown faces become
// "Noto Sans CJK JP", Mincho faces "Noto Serif CJK JP" (when installed); a
// name that is installed as such is kept.
QString mapFontFamily(const QString& drawingFontName);

// A font of that face sized in pixels (the size the renderer works in).
QFont textFont(const QString& drawingFontName, double pixelSize);

}  // namespace qdmx::cad
