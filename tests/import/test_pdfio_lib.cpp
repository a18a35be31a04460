#include "import/pdfio_lib.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include "cad/document/cad_document.h"
#include "import/pdf_fixtures.h"
#include "import/pdfio_helpers.h"
#include "import/raw_pdf.h"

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
  QString save(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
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

constexpr double kMmPerPt = 25.4 / 72;

// One span of MuPDF holds every glyph of a font and size; the strings are
// cut where a glyph does not follow its predecessor's advance.
TEST_F(PdfLibraryTest, TextSpansAreCutWhereGlyphsDoNotFollowEachOther) {
  struct Case {
    const char* name;
    QByteArray content;
    std::vector<QString> texts;
    std::vector<double> xPt, yPt;  // first glyph of each string
    double angle = 0;
  } cases[] = {
      {"moved on", "BT /F1 12 Tf 100 100 Td (A) Tj 300 0 Td (B) Tj ET", {"A", "B"}, {100, 400}, {100, 100}},
      {"one word", "BT /F1 12 Tf 100 100 Td (AB) Tj ET", {"AB"}, {100}, {100}},
      {"kerned", "BT /F1 12 Tf 100 100 Td [(A) 120 (B)] TJ ET", {"AB"}, {100}, {100}},
      {"table cells", "BT /F1 12 Tf 100 100 Td [(A) -2000 (B)] TJ ET", {"A", "B"}, {100, 100 + 12 * (0.667 + 2)}, {100, 100}},
      {"next line", "BT /F1 12 Tf 100 100 Td (A) Tj 0 -14 Td (B) Tj ET", {"A", "B"}, {100, 100}, {100, 86}},
      {"backwards", "BT /F1 12 Tf 100 100 Td (A) Tj -50 0 Td (B) Tj ET", {"A", "B"}, {100, 50}, {100, 100}},
      {"turned", "BT /F1 12 Tf 0 1 -1 0 200 100 Tm (A) Tj 300 0 Td (B) Tj ET", {"A", "B"}, {200, 200}, {100, 400},
       M_PI / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openPage(save("t.pdf", test::onePagePdf(c.content)), 0);
    const auto texts = ofKind(kPdfText);
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
      uint32_t color;
      double x, y, h, w, angle;
      QString text;
      ASSERT_TRUE(lib.PDFGetTextObject(texts[k], color, x, y, h, w, angle, text));
      EXPECT_EQ(text, c.texts[k]);
      EXPECT_NEAR(x, c.xPt[k] * kMmPerPt, 0.05) << k;
      EXPECT_NEAR(y, c.yPt[k] * kMmPerPt, 0.05) << k;
      EXPECT_NEAR(h, 12 * kMmPerPt, 0.01);
      EXPECT_NEAR(angle, c.angle, 1e-6);
    }
  }
}

// The page count written in the file is not trusted: the pages are those
// the tree holds, and a lie in /Count allocates nothing.
TEST_F(PdfLibraryTest, PageCountIsWhatThePageTreeHolds) {
  const QByteArray content = "0 0 m 100 100 l S";
  struct Case {
    const char* name;
    QByteArray pages;
    long count;
  } cases[] = {
      {"huge count", "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>", 1},
      {"negative count", "<< /Type /Pages /Kids [3 0 R] /Count -5 >>", 1},
      {"empty tree with a huge count", "<< /Type /Pages /Kids [] /Count 2147483647 >>", 0},
      {"page listed twice", "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 1 >>", 2},
      {"tree holding itself", "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 99 >>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer t;
    t.start();
    QString why;
    ASSERT_TRUE(lib.PDFLoadFile(save("c.pdf", test::onePagePdf(content, {}, c.pages)), &why)) << why.toStdString();
    EXPECT_EQ(lib.PDFGetPageCount(), c.count);
    for (long p = 0; p < c.count; ++p) {
      ASSERT_TRUE(lib.PDFLoadPage(p));
      ASSERT_TRUE(lib.PDFSetCurrentPage(p));
      EXPECT_EQ(ofKind(kPdfLine).size(), 1u);
    }
    EXPECT_LT(t.elapsed(), 5000);
  }
}

// An xref stream whose first field is two gigabytes wide keeps MuPDF
// reading for a long time: the opening is stopped at its budget with a
// message, and the user's stop ends it sooner.
TEST_F(PdfLibraryTest, CraftedCrossReferenceIsRefusedWithinTheBudget) {
  const QByteArray head = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                          "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  const QByteArray xref = "3 0 obj\n" + test::pdfStream("/Type /XRef /Size 4 /W [2147483647 2 2] /Root 1 0 R",
                                                          QByteArray(40, '\x01')) + "\nendobj\n";
  const QByteArray bytes = head + xref + "startxref\n" + QByteArray::number(head.size()) + "\n%%EOF\n";
  const QString path = save("w.pdf", bytes);
  QElapsedTimer t;
  t.start();
  QString why;
  EXPECT_FALSE(lib.PDFLoadFile(path, &why));
  EXPECT_LT(t.elapsed(), 5000);
  if (t.elapsed() > 1000) {
    EXPECT_EQ(why, kPdfTimeMessage);  // refused for its time, not broken at once
  }
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(lib.PDFGetPageCount(), 0);
  EXPECT_FALSE(lib.lastWasCancel());

  // stopped by the user
  int asked = 0;
  lib.setCancelCheck([&] { return ++asked >= 2; });
  t.restart();
  EXPECT_FALSE(lib.PDFLoadFile(path, &why));
  if (asked >= 2) {
    EXPECT_TRUE(lib.lastWasCancel());
    EXPECT_EQ(why, kPdfCancelMessage);
  }
  EXPECT_LT(t.elapsed(), 5000);
  lib.setCancelCheck({});
  // and a good document opens again afterwards
  openPage(save("ok.pdf", test::onePagePdf("0 0 m 10 10 l S")), 0);
}

// Reading a page stops at the memory budget, at the time budget and at the
// user's stop; the document stays open and the page can be asked again.
TEST_F(PdfLibraryTest, PageReadStopsAtItsBudgetsAndOnCancel) {
  QByteArray content = "0 0 m\n";
  for (int i = 0; i < 400000; ++i) content += QByteArray::number(i % 600) + " " + QByteArray::number(i % 400) + " l\n";
  content += "S\n";
  for (int i = 0; i < 5000; ++i) content += "0 0 m 10 " + QByteArray::number(i % 400) + " l S\n";
  const QString path = save("big.pdf", test::onePagePdf(content));

  PdfBudget small = lib.budget();
  small.memoryBytes = size_t(3) << 20;
  lib.setBudget(small);
  ASSERT_TRUE(lib.PDFLoadFile(path));
  EXPECT_FALSE(lib.PDFLoadPage(0));
  EXPECT_EQ(lib.lastError(), kPdfMemoryMessage);

  lib.setBudget(PdfBudget{});
  int asked = 0;
  lib.setCancelCheck([&] { return ++asked > 0; });
  EXPECT_FALSE(lib.PDFLoadPage(0));
  EXPECT_TRUE(lib.lastWasCancel());
  EXPECT_GT(asked, 0);

  lib.setCancelCheck({});
  ASSERT_TRUE(lib.PDFLoadFile(path));  // a new document forgets the stop
  ASSERT_TRUE(lib.PDFLoadPage(0));
  ASSERT_TRUE(lib.PDFSetCurrentPage(0));
  EXPECT_EQ(ofKind(kPdfLine).size(), 400000u + 5000u - 1);  // (the first segment of the big path is a point)
}

// Strips of a picture placed one under the other come as one image; a
// picture placed twice is decoded once and both places get its pixels.
TEST_F(PdfLibraryTest, AbuttingImageStripsBecomeOnePicture) {
  QByteArray resources = "/XObject <<";
  std::vector<QByteArray> strips;
  for (int k = 0; k < 4; ++k) {
    QByteArray px;
    for (int x = 0; x < 9; ++x) {
      px += static_cast<char>(40 * k);  // red tells the strip
      px += '\0';
      px += static_cast<char>(255);
    }
    strips.push_back(test::pdfStream("/Type /XObject /Subtype /Image /Width 9 /Height 1 /ColorSpace /DeviceRGB "
                                     "/BitsPerComponent 8",
                                     px));
    resources += " /S" + QByteArray::number(k) + " " + QByteArray::number(6 + k) + " 0 R";
  }
  resources += " >>";
  // four rows of 9 x 1 pixels, 90 x 10 points each, from the top down; then
  // the first strip alone elsewhere, after a line
  QByteArray content;
  for (int k = 0; k < 4; ++k)
    content += "q 90 0 0 10 100 " + QByteArray::number(300 - 10 * k) + " cm /S" + QByteArray::number(k) + " Do Q\n";
  content += "0 0 m 5 5 l S q 90 0 0 10 300 100 cm /S0 Do Q\n";
  std::vector<QByteArray> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Contents 4 0 R /Resources << " + resources + " >> >>",
      test::pdfStream({}, content), "<< >>"};
  objects.insert(objects.end(), strips.begin(), strips.end());
  openPage(save("strips.pdf", test::rawPdf(objects)), 0);
  const auto images = ofKind(kPdfImage);
  ASSERT_EQ(images.size(), 2u);
  int kind, w, h;
  double x1, y1, x2, y2;
  ASSERT_TRUE(lib.PDFGetImageObject(images[0], kind, w, h, x1, y1, x2, y2));
  EXPECT_EQ(kind, kPdfImageBmp);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 4);
  EXPECT_NEAR(x1, 100 * kMmPerPt, kTol);
  EXPECT_NEAR(y1, 270 * kMmPerPt, kTol);
  EXPECT_NEAR(x2, 190 * kMmPerPt, kTol);
  EXPECT_NEAR(y2, 310 * kMmPerPt, kTol);
  QByteArray joined, alone;
  ASSERT_TRUE(lib.PDFImageBytes(images[0], joined));
  const QImage pic = QImage::fromData(joined, "bmp");
  ASSERT_EQ(pic.size(), QSize(9, 4));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(qRed(pic.pixel(4, k)), 40 * k) << k;  // the top strip first
  EXPECT_EQ(qGreen(pic.pixel(0, 0)), 0);
  ASSERT_TRUE(lib.PDFImageBytes(images[1], alone));
  EXPECT_EQ(QImage::fromData(alone, "bmp").size(), QSize(9, 1));
}

// Plain RGB strips, stored or deflated, are read straight from their
// streams; a soft mask sends the same strips through MuPDF's decoder. Both
// roads give the same picture, also when a strip's stream ends early.
TEST_F(PdfLibraryTest, PlainStripsDecodeAsMuPdfDecodesThem) {
  const int w = 7, rows = 2;
  auto samples = [&](int strip) {
    QByteArray px;
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < w; ++x) {
        px += static_cast<char>(10 * x + 1);
        px += static_cast<char>(70 * strip + 35 * r);
        px += static_cast<char>(200 - 20 * x);
      }
    return px;
  };
  std::vector<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     {}, {}, test::pdfStream("/Type /XObject /Subtype /Image /Width 7 /Height 2 "
                                                             "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                                             QByteArray(w * rows, '\xff'))};
  // pictures: deflated, deflated with a mask, stored, deflated with the middle
  // strip cut short, and that again with a mask
  struct Picture {
    bool deflate, mask, cut;
  };
  const Picture pictures[] = {{true, false, false}, {true, true, false}, {false, false, false},
                              {true, false, true},  {true, true, true}};
  QByteArray resources = "/XObject <<", content;
  int name = 0;
  for (int p = 0; p < 5; ++p)
    for (int k = 0; k < 3; ++k, ++name) {
      QByteArray data = samples(k);
      if (pictures[p].deflate) data = qCompress(data).mid(4);
      if (pictures[p].cut && k == 1) data.truncate(data.size() / 2);
      QByteArray dict = "/Type /XObject /Subtype /Image /Width 7 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8";
      if (pictures[p].deflate) dict += " /Filter /FlateDecode";
      if (pictures[p].mask) dict += " /SMask 5 0 R";
      objects.push_back(test::pdfStream(dict, data));
      resources += " /S" + QByteArray::number(name) + " " + QByteArray::number(objects.size()) + " 0 R";
      content += "q 70 0 0 20 " + QByteArray::number(100 * p + 50) + " " + QByteArray::number(300 - 20 * k) +
                 " cm /S" + QByteArray::number(name) + " Do Q\n";
    }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Contents 4 0 R /Resources << " + resources +
               " >> >> >>";
  objects[3] = test::pdfStream({}, content);
  openPage(save("plain.pdf", test::rawPdf(objects)), 0);
  const auto images = ofKind(kPdfImage);
  ASSERT_EQ(images.size(), 5u);
  std::vector<QByteArray> bytes(5);
  for (int p = 0; p < 5; ++p) ASSERT_TRUE(lib.PDFImageBytes(images[static_cast<size_t>(p)], bytes[static_cast<size_t>(p)])) << p;
  const QImage pic = QImage::fromData(bytes[0], "bmp");
  ASSERT_EQ(pic.size(), QSize(w, 3 * rows));
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(pic.pixel(x, k * rows + r), qRgb(10 * x + 1, 70 * k + 35 * r, 200 - 20 * x)) << k << r << x;
  EXPECT_EQ(bytes[1], bytes[0]);
  EXPECT_EQ(bytes[2], bytes[0]);
  EXPECT_EQ(bytes[3], bytes[4]);
  EXPECT_EQ(bytes[3].size(), bytes[0].size());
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
