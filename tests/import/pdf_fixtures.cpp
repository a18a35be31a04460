/*
 * Paints PDF pages for the import tests through a single QPainter. writePdf calls the given
 * painters in order, one page each. paintSamplePage can serve as such a painter and takes its
 * image from samplePicture.
 */
#include "import/pdf_fixtures.h"

#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>

namespace qdmx::test {

bool writePdf(const QString& path, const std::vector<PagePainter>& pages) {
  QPdfWriter w(path);
  w.setResolution(static_cast<int>(kPdfDpi));
  w.setPageSize(QPageSize(QSize(kPageWidthPt, kPageHeightPt), QStringLiteral("test"), QPageSize::ExactMatch));
  // Without margins the painter's origin is the paper's corner, so pdfMmX and pdfMmY need no
  // offset.
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p;
  if (!p.begin(&w)) return false;
  for (size_t i = 0; i < pages.size(); ++i) {
    // begin() has already opened the first page, so an empty list still gives one blank page.
    if (i > 0) w.newPage();
    // Keeps one painter's pen, font or transform from reaching the next page.
    p.save();
    pages[i](p);
    p.restore();
  }
  return p.end();
}

QImage samplePicture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  // At w = 64 the last column gets red 63 * 255 / 64 = 251.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
  return img;
}

void paintSamplePage(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(QColor(255, 0, 0));
  pen.setWidthF(10);  // one point
  p.setPen(pen);
  // Painter y runs downwards: 200 lies (4000 - 200) / 720 * 25.4 = 134.06 mm above the page's
  // bottom.
  p.drawLine(QPointF(100, 200), QPointF(2100, 200));
  pen.setColor(QColor(0, 0, 255));
  p.setPen(pen);
  p.drawLine(QPointF(100, 300), QPointF(100, 2300));
  QPainterPath curve;
  curve.moveTo(500, 1000);
  curve.cubicTo(800, 500, 1200, 1500, 1500, 1000);
  p.setPen(QPen(QColor(0, 128, 0), 10));
  p.drawPath(curve);
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(3000, 500, 1000, 500), QColor(255, 255, 0));
  p.fillRect(QRectF(3000, 1500, 500, 500), QColor(0, 255, 255));
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setPixelSize(200);
  p.setFont(f);
  p.setPen(QColor(0, 0, 0));
  p.drawText(QPointF(500, 3000), QStringLiteral("平面図 PLAN"));
  p.drawImage(QRectF(4500, 2500, 1000, 800), samplePicture(64, 48));
}

}  // namespace qdmx::test
