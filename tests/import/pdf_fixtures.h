#pragma once
// PDFs made by the tests themselves with Qt's PDF writer. Pages are sized in
// whole points and painted at 720 dots per inch, so a device unit is a tenth
// of a point and every coordinate can be checked exactly in millimetres.
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

namespace qdmx::test {

inline constexpr double kPdfDpi = 720.0;
// A page of 600 by 400 points.
inline constexpr int kPageWidthPt = 600;
inline constexpr int kPageHeightPt = 400;

// Millimetres from the page's lower-left corner of a painter point.
inline double pdfMmX(double x) { return x / kPdfDpi * 25.4; }
inline double pdfMmY(double y) { return (kPageHeightPt * 10.0 - y) / kPdfDpi * 25.4; }

using PagePainter = std::function<void(QPainter&)>;
// Writes one page per painter into path; false when the writer fails.
bool writePdf(const QString& path, const std::vector<PagePainter>& pages);

// The sample page: two lines, a Bezier curve, two filled rectangles, a
// Japanese text and an embedded image.
void paintSamplePage(QPainter& p);
// A colourful test picture.
QImage samplePicture(int w, int h);

}  // namespace qdmx::test
