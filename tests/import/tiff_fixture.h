#pragma once
// Multi-page TIFF files for the tests, written by hand (Qt's writer makes
// single pages only): baseline RGB, uncompressed, one strip per page.
#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace qdmx::test {

bool writeMultiPageTiff(const QString& path, const std::vector<QImage>& pages);
// n pages of w x h, page k filled with pageColor(k).
bool writeColourTiff(const QString& path, int n, int w = 40, int h = 30);
QColor pageColor(int k);

}  // namespace qdmx::test
