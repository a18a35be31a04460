// bench-links: qdmx_import
//
// PDF page reading: a generated vector page of 50,000 line segments read by
// the page reader into drawing elements (open, walk with our device, lines
// added to the preview view, fit), against MuPDF's own walk of the same page
// with a device that does nothing (open and fz_run_page). Prints both times,
// the time of our walk alone, and the ratio (goal: within 2).

#include "cad/view/cad_control.h"
#include "import/frm_pdf.h"
#include "import/pdfio_lib.h"

#include <QApplication>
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

bool writePage(const QString& path) {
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

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("QDMX_PROGRAM_DIR", dir.path().toUtf8() + "/");
  const QString path = dir.filePath(QStringLiteral("plan.pdf"));
  if (!writePage(path)) {
    std::printf("ERROR writing the page\n");
    return 1;
  }

  const double bare = bestOf(5, [&] {
    qdmx::PdfLibrary lib;
    lib.PDFInitialize();
    if (!lib.PDFLoadFile(path) || !lib.bareWalk(0)) std::printf("ERROR bare walk\n");
  });
  long objects = 0;
  const double walk = bestOf(5, [&] {
    qdmx::PdfLibrary lib;
    lib.PDFInitialize();
    if (!lib.PDFLoadFile(path) || !lib.PDFLoadPage(0)) std::printf("ERROR walk\n");
    lib.PDFSetCurrentPage(0);
    objects = lib.PDFGetObjectCount();
  });
  int elements = 0;
  qdmx::frmPDF form;
  const double read = bestOf(5, [&] {
    form.LoadPDFFile(path);
    elements = form.CB(0).DrawElements().Count();
  });
  // Where the rest goes: the lines added to a plain drawing document, and
  // that document swapped into a view.
  std::vector<double> seg;
  {
    qdmx::PdfLibrary lib;
    lib.PDFInitialize();
    lib.PDFLoadFile(path);
    lib.PDFLoadPage(0);
    lib.PDFSetCurrentPage(0);
    for (long i = 0; i < lib.PDFGetObjectCount(); ++i) {
      uint32_t c;
      double w, x1, y1, x2, y2;
      if (lib.PDFGetLineObject(i, c, w, x1, y1, x2, y2)) seg.insert(seg.end(), {x1, y1, x2, y2});
    }
  }
  // The swap into a plain document tells the document's part of the swap
  // from the view's index.
  double add = 1e300, swap = 1e300, plain = 1e300;
  for (int r = 0; r < 5; ++r) {
    for (const bool intoView : {true, false}) {
      qdmx::cad::CadControl view;
      qdmx::cad::CadDocument target;
      qdmx::cad::CadDocument doc;
      doc.setUndoRecording(false);
      doc.numberAfter(view);  // as the page reader does
      const auto t0 = std::chrono::steady_clock::now();
      for (size_t i = 0; i + 3 < seg.size(); i += 4) doc.AddLine(seg[i], seg[i + 1], seg[i + 2], seg[i + 3]);
      const auto t1 = std::chrono::steady_clock::now();
      if (intoView) view.replaceContent(doc);
      else target.replaceContent(doc);
      const auto t2 = std::chrono::steady_clock::now();
      add = std::min(add, std::chrono::duration<double>(t1 - t0).count());
      double& into = intoView ? swap : plain;
      into = std::min(into, std::chrono::duration<double>(t2 - t1).count());
    }
  }
  std::printf("TIME pdf_lines_into_document_50k %.4f s\n", add);
  std::printf("TIME pdf_document_into_view_50k %.4f s\n", swap);
  std::printf("TIME pdf_document_into_document_50k %.4f s\n", plain);
  if (objects != kSegments || elements != kSegments)
    std::printf("ERROR counts: %ld objects, %d elements\n", objects, elements);
  std::printf("TIME pdf_bare_walk_50k %.4f s\n", bare);
  std::printf("TIME pdf_our_walk_50k %.4f s (%ld objects)\n", walk, objects);
  std::printf("TIME pdf_into_elements_50k %.4f s (%d elements)\n", read, elements);
  std::printf("RATIO pdf_walk_vs_bare %.2f\n", walk / bare);
  std::printf("RATIO pdf_into_elements_vs_bare %.2f\n", read / bare);
  return 0;
}
