// A page read again and again into the reader's views: each read swaps a
// whole new content into a view that has used numbers already. The view's
// index must match the elements every time, whether the page's numbers were
// kept (a plain page) or renumbered (a fill with a hole deletes an element).

#include "import/frm_pdf.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QTemporaryDir>

#include "cad/view/cad_control.h"
#include "cad/view/render_index.h"
#include "import/pdf_fixtures.h"
#include "core/program_context.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

using test::pdfMmX;
using test::pdfMmY;

// Every drawable element is in the view's index with its own extent, and
// nothing else is.
void expectIndexMatches(cad::CadControl& v) {
  size_t drawable = 0;
  v.forEachRecord([&](const cad::ElementRecord& r) {
    const QRectF e = cad::RenderIndex::extentOf(v, r);
    if (e.isNull()) return;
    ++drawable;
    const auto got = v.renderIndex().extent(r.elmNo);
    ASSERT_TRUE(got.has_value()) << "element " << r.elmNo;
    EXPECT_EQ(*got, e) << "element " << r.elmNo;
  });
  EXPECT_EQ(v.renderIndex().size(), drawable);
  QString why;
  EXPECT_TRUE(v.checkIndexes(&why)) << why.toStdString();
}

TEST(PdfPageSwap, ViewIndexFollowsEveryRead) {
  QTemporaryDir program, files;
  const QByteArray saved = qgetenv("QDMX_PROGRAM_DIR");
  qputenv("QDMX_PROGRAM_DIR", program.path().toUtf8() + "/");
  ScopedProgramContext context;
  test::ScriptedUi ui;

  const QString plain = files.filePath("plain.pdf");
  ASSERT_TRUE(test::writePdf(plain, {[](QPainter& p) {
    p.setPen(QPen(Qt::black, 10));
    for (int i = 0; i < 20; ++i) p.drawLine(100, 100 + 50 * i, 1100 + 20 * i, 100 + 50 * i);
  }}));
  const QString ring = files.filePath("ring.pdf");
  ASSERT_TRUE(test::writePdf(ring, {[](QPainter& p) {
    p.setPen(QPen(Qt::blue, 10));
    p.drawLine(100, 3500, 4000, 3500);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(1000, 1000, 2000, 2000);
    path.addRect(1500, 1500, 1000, 1000);
    p.fillPath(path, QColor(255, 0, 0));
    p.drawLine(100, 3800, 4000, 3800);  // after the fill: the joined paint leaves a gap
  }}));

  frmPDF f;
  cad::CadControl& v = f.CB(0);
  int32_t last = 0;
  const QString reads[] = {plain, ring, plain, ring, plain};
  for (const QString& file : reads) {
    SCOPED_TRACE(file.toStdString());
    f.LoadPDFFile(file);
    ASSERT_EQ(f.gnLoad, 1);
    ASSERT_GT(v.elementCount(), 0);
    EXPECT_GT(v.DrawElements().ElmNo(0), last) << "numbers are never reused";
    last = v.lastElmNo();
    expectIndexMatches(v);
    // searches find the page's line work and nothing of the page before,
    // in the view's index and in the document's own
    auto hits = [&v](double x, double y) {
      const QPointF p(pdfMmX(x), pdfMmY(y));
      const size_t view = v.renderIndex().query(QRectF(p - QPointF(0.1, 0.1), p + QPointF(0.1, 0.1))).size();
      EXPECT_EQ(v.elementsInBox(p.x() - 0.1, p.y() - 0.1, p.x() + 0.1, p.y() + 0.1).size(), view);
      return view;
    };
    EXPECT_EQ(hits(600, 100), file == plain ? 1u : 0u);
    EXPECT_EQ(hits(2000, 3500), file == plain ? 0u : 1u);
  }
  qputenv("QDMX_PROGRAM_DIR", saved);
}

}  // namespace
}  // namespace qdmx
