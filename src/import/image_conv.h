#pragma once
// Frame counting and conversion of raster images (multi-page TIFF, JPEG,
// BMP, PNG) through Qt's image readers. DocuWorks (XDW) documents cannot be
// read and count as unreadable.
#include <QString>

namespace qdmx {

// What the imports show, titled "エラー", for a file of no readable frame.
inline const QString kImageUnreadableMessage = QStringLiteral("このファイルは読み込めません。");

// Frames (pages) of the image: 2 or more a multi-page image, 1 a single
// image, 0 an unreadable file.
long GetFrameCount(const QString& cImagePath);

// Writes frame nFrame (0-based) of the source into the target in the
// format its extension names (".BMP", ".JPG", ".PNG", ".TIF"; case
// ignored), through the safe write. Not 0 when written; 0 on failure, the
// target untouched.
short ImageConv(const QString& cSourcePath, long nFrame, const QString& cTargetPath);

// For the imports: GetFrameCount of the file; when it is 0 the message above
// is shown (titled "エラー") and 0 comes back.
long ImageConv_FrameCountOrRefuse(const QString& cImagePath);

}  // namespace qdmx
