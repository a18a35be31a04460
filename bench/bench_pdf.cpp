// bench-links: qdmx_import
//
// PDF page reading, timed where the user waits: the page reader's read of a
// page into its views (open, walk with our device, elements built, swapped
// into the view, fit), against MuPDF opening the same file and walking the
// page with a device that visits every path segment, glyph and image and
// does nothing with them.
//
// Two pages: a page of the shape of a real vector plan (38,000 stroked paths
// of 45,000 segments, 600 text runs, 3,600 fills and 12,000 images of 9 to
// 72 x 1 pixels, strips of small pictures, on a 3024 x 2160 pt sheet),
// written as writers write it; and a grid of 50,000 lines written by Qt's
// PDF writer. Prints the times and the ratios (goal: within 2).

#include "../tests/import/raw_pdf.h"
#include "bench_common.h"
#include "cad/view/cad_control.h"
#include "import/frm_pdf.h"
#include "import/pdfio_lib.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSegments = 50000;

bool writeGrid(const QString& path) {
  QPdfWriter w(path);
  w.setResolution(720);
  w.setPageSize(QPageSize(QSize(2384, 1684), QStringLiteral("A1"), QPageSize::ExactMatch));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p;
  if (!p.begin(&w)) return false;
  p.setPen(QPen(Qt::black, 3));
  std::vector<QLineF> lines;
  lines.reserve(kSegments);
  // a grid of short walls, as a floor plan's line work
  for (int i = 0; i < kSegments; ++i) {
    const double x = (i % 250) * 90.0 + 100, y = (i / 250) * 80.0 + 100;
    lines.emplace_back(x, y, x + (i % 2 ? 70.0 : 0.0), y + (i % 2 ? 0.0 : 60.0));
  }
  p.drawLines(lines.data(), static_cast<int>(lines.size()));
  return p.end();
}

// The counts of the plan page.
constexpr int kPaths = 38000, kPlanSegments = 45000, kRuns = 600, kFills = 3600, kImages = 12000;
constexpr int kStripsPerPicture = 12;

QByteArray num(double v) { return QByteArray::number(v, 'f', 2); }

QByteArray deflated(const QByteArray& raw) {
  return qCompress(raw).mid(4);  // qCompress puts the length before the zlib stream
}

QByteArray planPage() {
  QByteArray c;
  c.reserve(4 << 20);
  // walls and fittings: stroked paths, the first 7,000 of two segments
  c += "0.5 w 0 0 0 RG\n";
  const int twoSegment = kPlanSegments - kPaths;
  for (int i = 0; i < kPaths; ++i) {
    if (i % 2000 == 0) c += num((i / 2000 % 5) * 0.2) + " 0 0 RG " + num(0.25 + (i / 2000 % 3) * 0.25) + " w\n";
    const double x = 40 + (i % 190) * 15.5, y = 40 + (i / 190) * 10.3;
    c += num(x) + " " + num(y) + " m " + num(x + 12) + " " + num(y) + " l";
    if (i < twoSegment) c += " " + num(x + 12) + " " + num(y + 8) + " l";
    c += " S\n";
  }
  // fills: tiles, hatches and furniture as filled quadrilaterals
  for (int i = 0; i < kFills; ++i) {
    if (i % 400 == 0) c += num(0.5 + (i / 400 % 4) * 0.1) + " 0.8 0.9 rg\n";
    const double x = 60 + (i % 90) * 32.0, y = 80 + (i / 90) * 48.0;
    c += num(x) + " " + num(y) + " m " + num(x + 20) + " " + num(y) + " l " + num(x + 20) + " " + num(y + 12) +
         " l " + num(x) + " " + num(y + 12) + " l h f\n";
  }
  // room names and schedule cells: two runs a text object, a cell apart
  c += "0 0 0 rg\n";
  for (int i = 0; i < kRuns / 2; ++i) {
    const double x = 100 + (i % 20) * 140.0, y = 120 + (i / 20) * 130.0;
    c += "BT /F1 9 Tf " + num(x) + " " + num(y) + " Td (ROOM " + QByteArray::number(100 + i) + ") Tj 60 0 Td (" +
         QByteArray::number(12.5 + i % 7) + " m2) Tj ET\n";
  }
  // pictures cut into strips of one pixel row, each its own image
  for (int i = 0; i < kImages; ++i) {
    const int picture = i / kStripsPerPicture, row = i % kStripsPerPicture;
    const int w = 9 + (picture * 7) % 64;
    const double x = 50 + (picture % 40) * 74.0, y = 2000 - (picture / 40) * 6.5 - row * 0.5;
    c += "q " + num(w * 0.5) + " 0 0 0.5 " + num(x) + " " + num(y) + " cm /Im" + QByteArray::number(i) + " Do Q\n";
  }
  std::vector<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     {}, qdmx::test::pdfStream("/Filter /FlateDecode", deflated(c)),
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray xobjects;
  xobjects.reserve(kImages * 20);
  for (int i = 0; i < kImages; ++i) {
    const int picture = i / kStripsPerPicture, row = i % kStripsPerPicture;
    const int w = 9 + (picture * 7) % 64;
    QByteArray px(w * 3, '\0');
    for (int x = 0; x < w; ++x) {
      px[3 * x] = static_cast<char>((x * 37 + row * 11) & 255);
      px[3 * x + 1] = static_cast<char>((picture * 13) & 255);
      px[3 * x + 2] = static_cast<char>((x * row) & 255);
    }
    const int no = static_cast<int>(objects.size()) + 1;
    objects.push_back(qdmx::test::pdfStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) +
                                                " /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                                                "/Filter /FlateDecode",
                                            deflated(px)));
    xobjects += "/Im" + QByteArray::number(i) + " " + QByteArray::number(no) + " 0 R ";
  }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 3024 2160] /Contents 4 0 R /Resources << /Font << /F1 "
               "5 0 R >> /XObject << " +
               xobjects + ">> >> >>";
  return qdmx::test::rawPdf(objects);
}

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// MuPDF alone: the file opened (no probe) and the page walked bare.
qdmx::bench::Round bareWalk(const QString& path) {
  return qdmx::bench::timed([path] {
    qdmx::PdfLibrary lib;
    qdmx::PdfBudget b;
    b.openSeconds = 0;
    lib.setBudget(b);
    lib.PDFInitialize();
    if (!lib.PDFLoadFile(path) || !lib.bareWalk(0)) std::printf("ERROR bare walk\n");
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("QDMX_PROGRAM_DIR", dir.path().toUtf8() + "/");

  // ---- the plan page
  const QString plan = dir.filePath(QStringLiteral("plan_page.pdf"));
  {
    QFile f(plan);
    if (!f.open(QIODevice::WriteOnly) || f.write(planPage()) < 0) {
      std::printf("ERROR writing the plan page\n");
      return 1;
    }
  }
  // Where the time goes: opening with and without the child's trial open,
  // and our walk into objects.
  for (const bool probe : {false, true}) {
    const double open = bestOf(3, [&] {
      qdmx::PdfLibrary lib;
      qdmx::PdfBudget b;
      if (!probe) b.openSeconds = 0;
      lib.setBudget(b);
      lib.PDFInitialize();
      if (!lib.PDFLoadFile(plan)) std::printf("ERROR open\n");
    });
    std::printf("TIME pdf_plan_page_open%s %.4f s\n", probe ? "_with_trial" : "", open);
  }
  {
    qdmx::PdfLibrary lib;
    lib.PDFInitialize();
    lib.PDFLoadFile(plan);
    const double walk = bestOf(1, [&] { lib.PDFLoadPage(0); });
    lib.PDFSetCurrentPage(0);
    long n = 0;
    const double images = bestOf(1, [&] {
      QByteArray out;
      for (long i = 0; i < lib.PDFGetObjectCount(); ++i)
        if (lib.PDFGetObjectType(i) == qdmx::kPdfImage && lib.PDFImageBytes(i, out)) ++n;
    });
    std::printf("TIME pdf_plan_page_our_walk %.4f s (%ld objects)\n", walk, lib.PDFGetObjectCount());
    std::printf("TIME pdf_plan_page_images %.4f s (%ld images)\n", images, n);
  }
  int planElements = 0, planBitmaps = 0, planStrings = 0;
  {
    qdmx::frmPDF form;
    const std::vector<double> t = qdmx::bench::bestInTurns({bareWalk(plan), qdmx::bench::timed([&] {
                                                              form.LoadPDFFile(plan);
                                                              planElements = form.CB(0).DrawElements().Count();
                                                            })});
    const double planBare = t[0], planRead = t[1];
    qdmx::cad::CadControl& v = form.CB(0);
    const qdmx::cad::ElementList all = v.DrawElements();
    for (int i = 0; i < all.Count(); ++i) {
      const int t = all.Item(i).Type();
      planBitmaps += t == static_cast<int>(qdmx::cad::ElmType::Bitmap);
      planStrings += t == static_cast<int>(qdmx::cad::ElmType::String);
    }
    std::printf("TIME pdf_plan_page_mupdf_walk %.4f s\n", planBare);
    std::printf("TIME pdf_plan_page_into_views %.4f s (%d elements, %d images, %d strings)\n", planRead,
                planElements, planBitmaps, planStrings);
    std::printf("RATIO pdf_plan_page_vs_mupdf_walk %.2f\n", planRead / planBare);
  }

  // ---- the grid of lines
  const QString path = dir.filePath(QStringLiteral("grid.pdf"));
  if (!writeGrid(path)) {
    std::printf("ERROR writing the page\n");
    return 1;
  }
  long objects = 0;
  const qdmx::bench::Round walkRound = qdmx::bench::timed([&] {
    qdmx::PdfLibrary lib;
    lib.PDFInitialize();
    if (!lib.PDFLoadFile(path) || !lib.PDFLoadPage(0)) std::printf("ERROR walk\n");
    lib.PDFSetCurrentPage(0);
    objects = lib.PDFGetObjectCount();
  });
  int elements = 0;
  qdmx::frmPDF form;
  const std::vector<double> t = qdmx::bench::bestInTurns({bareWalk(path), walkRound, qdmx::bench::timed([&] {
                                                            form.LoadPDFFile(path);
                                                            elements = form.CB(0).DrawElements().Count();
                                                          })});
  const double bare = t[0], walk = t[1], read = t[2];
  if (objects != kSegments || elements != kSegments)
    std::printf("ERROR counts: %ld objects, %d elements\n", objects, elements);
  std::printf("TIME pdf_bare_walk_50k %.4f s\n", bare);
  std::printf("TIME pdf_our_walk_50k %.4f s (%ld objects)\n", walk, objects);
  std::printf("TIME pdf_into_views_50k %.4f s (%d elements)\n", read, elements);
  std::printf("RATIO pdf_walk_vs_bare %.2f\n", walk / bare);
  std::printf("RATIO pdf_into_views_vs_bare %.2f\n", read / bare);
  return 0;
}
