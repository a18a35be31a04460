#include "import/pdfio_lib.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "cad/document/cad_document.h"
#include "import/pdf_fixtures.h"
#include "import/pdfio_helpers.h"

namespace qdmx {
namespace {

using test::pdfMmX;
using test::pdfMmY;

constexpr double kTol = 0.01;  // mm

class PdfLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.PDFInitialize()); }
  QString write(const QString& name, const std::vector<test::PagePainter>& pages) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(test::writePdf(path, pages));
    return path;
  }
  void openPage(const QString& path, long page) {
    QString err;
    ASSERT_TRUE(lib.PDFLoadFile(path, &err)) << err.toStdString();
    ASSERT_TRUE(lib.PDFLoadPage(page));
    ASSERT_TRUE(lib.PDFSetCurrentPage(page));
  }
  std::vector<long> ofKind(int kind) {
    std::vector<long> out;
    for (long i = 0; i < lib.PDFGetObjectCount(); ++i)
      if (lib.PDFGetObjectType(i) == kind) out.push_back(i);
    return out;
  }
  QTemporaryDir dir;
  PdfLibrary lib;
};

TEST_F(PdfLibraryTest, SamplePageObjectsInPageMillimetres) {
  openPage(write("a.pdf", {test::paintSamplePage}), 0);

  // Lines: end points, colour (0x00BBGGRR) and a width of one point.
  const auto lines = ofKind(kPdfLine);
  ASSERT_GE(lines.size(), 10u);  // two strokes and two outlines of four
  uint32_t c = 0;
  double w = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(lib.PDFGetLineObject(lines[0], c, w, x1, y1, x2, y2));
  EXPECT_EQ(c, 0x0000FFu);
  EXPECT_NEAR(w, 25.4 / 72, kTol);
  EXPECT_NEAR(x1, pdfMmX(100), kTol);
  EXPECT_NEAR(y1, pdfMmY(200), kTol);
  EXPECT_NEAR(x2, pdfMmX(2100), kTol);
  EXPECT_NEAR(y2, pdfMmY(200), kTol);
  ASSERT_TRUE(lib.PDFGetLineObject(lines[1], c, w, x1, y1, x2, y2));
  EXPECT_EQ(c, 0xFF0000u);
  EXPECT_NEAR(x2, pdfMmX(100), kTol);
  EXPECT_NEAR(y2, pdfMmY(2300), kTol);

  // The curve keeps its four control points.
  const auto curves = ofKind(kPdfBezier);
  ASSERT_EQ(curves.size(), 1u);
  double p[8];
  ASSERT_TRUE(lib.PDFGetBezierObject(curves[0], c, w, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]));
  EXPECT_EQ(c, 0x008000u);
  const double want[8] = {pdfMmX(500), pdfMmY(1000), pdfMmX(800),  pdfMmY(500),
                          pdfMmX(1200), pdfMmY(1500), pdfMmX(1500), pdfMmY(1000)};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(p[i], want[i], kTol) << i;

  // Each filled rectangle: a paint naming the run of its four outline lines.
  const auto paints = ofKind(kPdfPaint);
  ASSERT_EQ(paints.size(), 2u);
  long first = 0, count = 0;
  ASSERT_TRUE(lib.PDFGetPaintObject(paints[0], c, first, count));
  EXPECT_EQ(c, 0x00FFFFu);  // yellow
  ASSERT_EQ(count, 4);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (long i = first; i < first + count; ++i) {
    ASSERT_EQ(lib.PDFGetObjectType(i), kPdfLine);
    ASSERT_TRUE(lib.PDFGetLineObject(i, c, w, x1, y1, x2, y2));
    EXPECT_EQ(c, 0x00FFFFu);
    minX = std::min({minX, x1, x2}), maxX = std::max({maxX, x1, x2});
    minY = std::min({minY, y1, y2}), maxY = std::max({maxY, y1, y2});
  }
  EXPECT_NEAR(minX, pdfMmX(3000), kTol);
  EXPECT_NEAR(maxX, pdfMmX(4000), kTol);
  EXPECT_NEAR(minY, pdfMmY(1000), kTol);
  EXPECT_NEAR(maxY, pdfMmY(500), kTol);

  // Japanese text with its baseline position and size (200 units = 20 pt).
  const auto texts = ofKind(kPdfText);
  ASSERT_GE(texts.size(), 1u);
  QString all;
  double tx = 0, ty = 0, th = 0, tw = 0, ta = 1;
  for (long i : texts) {
    QString t;
    double x, y, h, cw, a;
    ASSERT_TRUE(lib.PDFGetTextObject(i, c, x, y, h, cw, a, t));
    if (all.isEmpty()) tx = x, ty = y, th = h, tw = cw, ta = a;
    all += t;
  }
  EXPECT_TRUE(all.startsWith(QStringLiteral("平面図"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("PLAN")));
  EXPECT_NEAR(tx, pdfMmX(500), kTol);
  EXPECT_NEAR(ty, pdfMmY(3000), kTol);
  EXPECT_NEAR(th, 20 * 25.4 / 72, kTol);
  EXPECT_NEAR(tw, 20 * 25.4 / 72, kTol);
  EXPECT_NEAR(ta, 0, 1e-9);

  // The image: its box, and a file that decodes to its pixels.
  const auto images = ofKind(kPdfImage);
  ASSERT_EQ(images.size(), 1u);
  int kind = 0, pw = 0, ph = 0;
  ASSERT_NE(lib.PDFGetImageObject(images[0], kind, pw, ph, x1, y1, x2, y2), 0);
  EXPECT_NEAR(x1, pdfMmX(4500), kTol);
  EXPECT_NEAR(y1, pdfMmY(3300), kTol);
  EXPECT_NEAR(x2, pdfMmX(5500), kTol);
  EXPECT_NEAR(y2, pdfMmY(2500), kTol);
  EXPECT_EQ(pw, 64);
  EXPECT_EQ(ph, 48);
  const QString out = dir.filePath(kind == kPdfImageJpeg ? "i.jpg" : "i.bmp");
  ASSERT_TRUE(lib.PDFSaveImageFile(images[0], out));
  const QImage back(out);
  ASSERT_EQ(back.size(), QSize(64, 48));
  // top-left pixel of the sample is dark red-blue, bottom-right light
  EXPECT_LT(qRed(back.pixel(0, 0)), 40);
  EXPECT_GT(qGreen(back.pixel(63, 47)), 200);
}

TEST_F(PdfLibraryTest, TurnedImageIsSavedUprightAsThePageShowsIt) {
  openPage(write("turned.pdf", {[](QPainter& p) {
             p.translate(3000, 1000);
             p.rotate(90);  // clockwise on the page: the picture's rows run down
             p.drawImage(QRectF(0, 0, 1000, 500), test::samplePicture(40, 20));
           }}),
           0);
  const auto images = ofKind(kPdfImage);
  ASSERT_EQ(images.size(), 1u);
  int kind = 0, pw = 0, ph = 0;
  double x1, y1, x2, y2;
  ASSERT_NE(lib.PDFGetImageObject(images[0], kind, pw, ph, x1, y1, x2, y2), 0);
  EXPECT_EQ(kind, kPdfImageBmp);
  EXPECT_EQ(QSize(pw, ph), QSize(20, 40));
  EXPECT_NEAR(x1, pdfMmX(2500), kTol);
  EXPECT_NEAR(x2, pdfMmX(3000), kTol);
  EXPECT_NEAR(y1, pdfMmY(2000), kTol);
  EXPECT_NEAR(y2, pdfMmY(1000), kTol);
  const QString out = dir.filePath("t.bmp");
  ASSERT_TRUE(lib.PDFSaveImageFile(images[0], out));
  const QImage back(out);
  ASSERT_EQ(back.size(), QSize(20, 40));
  // the picture's first pixel (dark) now sits at the top right, its last at the bottom left
  EXPECT_LT(qRed(back.pixel(19, 0)) + qGreen(back.pixel(19, 0)), 40);
  EXPECT_GT(qRed(back.pixel(0, 39)) + qGreen(back.pixel(0, 39)), 400);
}

TEST_F(PdfLibraryTest, PagesOfATwoPageDocumentAndIndexesOutsideRefused) {
  // (a pen of real width: Qt writes hairlines as thin filled outlines)
  const QString path = write("two.pdf", {[](QPainter& p) {
                                           p.setPen(QPen(Qt::black, 10));
                                           p.drawLine(0, 100, 1000, 100);
                                         },
                                         [](QPainter& p) {
                                           p.setPen(QPen(Qt::black, 10));
                                           p.drawLine(0, 100, 1000, 100);
                                           p.drawLine(0, 500, 1000, 500);
                                         }});
  ASSERT_TRUE(lib.PDFLoadFile(path));
  EXPECT_EQ(lib.PDFGetPageCount(), 2);
  ASSERT_TRUE(lib.PDFLoadPage(-1));
  ASSERT_TRUE(lib.PDFSetCurrentPage(1));
  EXPECT_EQ(ofKind(kPdfLine).size(), 2u);
  ASSERT_TRUE(lib.PDFSetCurrentPage(0));
  EXPECT_EQ(ofKind(kPdfLine).size(), 1u);
  for (long bad : {2L, -2L, 100L}) {
    EXPECT_FALSE(lib.PDFLoadPage(bad)) << bad;
    EXPECT_FALSE(lib.PDFSetCurrentPage(bad)) << bad;
  }
  // a refused index leaves the current page as it was
  EXPECT_EQ(lib.PDFGetObjectCount(), 1);
  EXPECT_EQ(lib.PDFGetObjectType(5), 0);
  long f, n;
  uint32_t c;
  EXPECT_EQ(lib.PDFGetPaintObject(0, c, f, n), 0);  // a line is no paint
}

TEST_F(PdfLibraryTest, BrokenCrossReferenceIsRepaired) {
  const QString path = write("b.pdf", {test::paintSamplePage});
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  // point startxref into nowhere and spoil the table itself
  const int at = bytes.lastIndexOf("startxref");
  ASSERT_GT(at, 0);
  bytes.replace(bytes.indexOf("xref"), 4, "xxxx");
  bytes = bytes.left(at) + "startxref\n99999\n%%EOF\n";
  const QString broken = dir.filePath("broken.pdf");
  QFile o(broken);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(bytes);
  o.close();
  openPage(broken, 0);
  EXPECT_TRUE(lib.wasRepaired());
  EXPECT_EQ(ofKind(kPdfPaint).size(), 2u);
}

TEST_F(PdfLibraryTest, UnreadableAndEncryptedDocumentsAreRefused) {
  const QString junk = dir.filePath("junk.pdf");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is no PDF at all");
  f.close();
  // A standard security handler whose user password is not empty.
  const QString locked = dir.filePath("locked.pdf");
  QByteArray body =
      "%PDF-1.4\n"
      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
      "4 0 obj << /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(64, 'A') + "> /U <" +
      QByteArray(64, 'B') + "> >> endobj\n";
  body += "trailer << /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789ABCDEF0123456789ABCDEF>"
          "<0123456789ABCDEF0123456789ABCDEF>] >>\n%%EOF\n";
  QFile l(locked);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  l.write(body);
  l.close();
  for (const QString& path : {junk, locked, dir.filePath("missing.pdf")}) {
    QString why;
    EXPECT_FALSE(lib.PDFLoadFile(path, &why)) << path.toStdString();
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(lib.PDFGetPageCount(), 0);
    EXPECT_FALSE(lib.PDFLoadPage(0));
  }
}

TEST(PdfHelpers, BezierPointsRunFromFirstToLastControlPoint) {
  std::vector<double> pts;
  ASSERT_TRUE(PDFIO_GetBezierPoints(0, 0, 0, 30, 30, 30, 30, 0, 49, pts));
  ASSERT_EQ(pts.size(), 100u);
  EXPECT_DOUBLE_EQ(pts[0], 0);
  EXPECT_DOUBLE_EQ(pts[1], 0);
  EXPECT_DOUBLE_EQ(pts[98], 30);
  EXPECT_DOUBLE_EQ(pts[99], 0);
  // symmetric curve: its highest point 22.5 lies at the middle
  double top = 0;
  for (size_t k = 1; k < pts.size(); k += 2) top = std::max(top, pts[k]);
  EXPECT_NEAR(top, 22.5, 0.01);
  std::vector<double> none{1, 2};
  PDFIO_GetBezierPoints(0, 0, 1, 1, 2, 2, 3, 3, 0, none);
  EXPECT_EQ(none.size(), 2u);  // nothing written
}

TEST(PdfHelpers, ColourMapsToNearestVisiblePaletteEntryNeverTheBackground) {
  cad::CadDocument view;
  for (int i = 0; i < cad::kPaletteSize; ++i) view.SetColorPallet(i, 0x000000);  // all background
  view.SetColorPallet(3, 0x0000FF);  // red
  view.SetColorPallet(4, 0x404040);  // dark grey
  view.SetColorPallet(5, 0xFFFFFF);  // white
  struct Case {
    uint32_t pdf;
    int want;
  } cases[] = {
      {0x0000FF, 3},  // exact
      {0x0000F0, 3},  // nearly red
      {0x000000, 4},  // black on the black background: the nearest that shows
      {0xF0F0F0, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(PDFIO_PaletteIndex(view, c.pdf), c.want) << std::hex << c.pdf;
  EXPECT_EQ(SetPDFColor(view, 0x000000), 4);
  EXPECT_EQ(view.LineColor(), 4);
  EXPECT_EQ(view.TextColor(), 4);
}

}  // namespace
}  // namespace qdmx
