// The base-drawing import of documents of several pages: a multi-page TIFF
// through the page chooser, a PDF through the page reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "cad/view/cad_control.h"
#include "data/io_base_import.h"
#include "data/io_lifecycle.h"
#include "data/io_system_area.h"
#include "data/test_lifecycle_fixture.h"
#include "import/frm_image_select.h"
#include "import/frm_pdf.h"
#include "import/pdf_fixtures.h"
#include "import/raw_pdf.h"
#include "import/tiff_fixture.h"
#include "platform/temp_files.h"
#include "core/com_view_helpers.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

using test::LifecycleEnv;

// The scripted host cannot click a thumbnail: this one picks a frame of the
// chooser on the screen it shows, then works the queued script.
class ChoosingUi : public test::ScriptedUi {
 public:
  int execDialog(QDialog* dialog) override {
    if (auto* chooser = qobject_cast<frmImageSelect*>(dialog); chooser && panel >= 0) {
      for (int s = 0; s < screen; ++s) chooser->findChild<QAbstractButton*>("CmdNextPage")->click();
      chooser->choosePanel(panel);
      chosen = chooser->selected();
      pages = chooser->pageFiles();
    }
    return test::ScriptedUi::execDialog(dialog);
  }
  int screen = 0, panel = -1;
  int chosen = -1;
  QStringList pages;
};

bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

std::vector<int32_t> readLayer(cad::CadControl& v) {
  std::vector<int32_t> nos;
  const cad::ElementList l = v.LayerElements(Com_GetLayerNo(v, QStringLiteral("Read")));
  for (int i = 0; i < l.Count(); ++i) nos.push_back(l.ElmNo(i));
  return nos;
}

// Files of the private temporary folder (page files, page drawings).
QStringList tempFiles() { return QDir(privateTempDir()).entryList(QDir::Files); }

TEST(BaseImportPages, MultiPageTiffTakesTheChosenPageThroughTheChooser) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  const QString tif = env.folder() + QStringLiteral("plan.b.tif");
  ASSERT_TRUE(test::writeColourTiff(tif, 6));
  const QStringList tempBefore = tempFiles();

  ChoosingUi ui;
  ui.screen = 1;
  ui.panel = 1;  // the sixth frame
  ui.queueAnswer(vbOK, kImageMultiPageMessage);
  ui.queueDialog("frmImageSelect").press("cmdOK");
  ASSERT_TRUE(IO_ImportFile(tif));
  EXPECT_EQ(ui.chosen, 5);
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_TRUE(ui.messageBoxes()[0].flags & vbInformation);
  EXPECT_TRUE(ui.pages.last().endsWith(QStringLiteral("plan_b_tif_6.JPG")));

  const std::vector<int32_t> read = readLayer(env.plan);
  ASSERT_EQ(read.size(), 1u);
  const cad::ElementRecord* r = env.plan.record(read[0]);
  ASSERT_NE(r, nullptr);
  const auto& g = std::get<cad::BitmapGeom>(r->geom);
  EXPECT_NEAR(g.ux, 841, 1e-9);
  EXPECT_NEAR(g.vy, 594, 1e-9);
  QImage placed;
  ASSERT_TRUE(placed.loadFromData(g.data));
  EXPECT_TRUE(near(placed.pixelColor(2, 2), test::pageColor(5)));
  EXPECT_EQ(SystemArea(env.plan).constructionName(), QStringLiteral("plan.b"));
  // the source stays; neither page files nor the chosen page's BMP stay behind
  EXPECT_TRUE(QFileInfo::exists(tif));
  EXPECT_EQ(tempFiles(), tempBefore);
}

TEST(BaseImportPages, MultiPageTiffCancelledOrUnchosenLeavesTheDrawingAlone) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  const QString tif = env.folder() + QStringLiteral("p.tif");
  ASSERT_TRUE(test::writeColourTiff(tif, 3));
  const QStringList tempBefore = tempFiles();
  {
    // OK without a choice is refused; Cancel then ends the import
    test::ScriptedUi ui;
    ui.queueAnswer(vbOK, kImageMultiPageMessage);
    ui.queueAnswer(vbOK, QStringLiteral("イメージを選択して下さい。"));
    ui.queueDialog("frmImageSelect").press("cmdOK").press("cmdCancel");
    EXPECT_FALSE(IO_ImportFile(tif));
  }
  EXPECT_EQ(env.plan.elementCount(), 0);
  EXPECT_TRUE(QFileInfo::exists(tif));
  EXPECT_EQ(tempFiles(), tempBefore);
}

// Pages of the document: page k has k + 1 lines.
std::vector<test::PagePainter> linePages(int n) {
  std::vector<test::PagePainter> pages;
  for (int k = 0; k < n; ++k)
    pages.push_back([k](QPainter& p) {
      p.setPen(QPen(Qt::black, 10));
      for (int i = 0; i <= k; ++i) p.drawLine(100, 100 + 50 * i, 1100, 100 + 50 * i);
    });
  return pages;
}

size_t lines(cad::CadControl& v, const std::vector<int32_t>& nos) {
  size_t n = 0;
  for (int32_t no : nos) n += v.DrawElement(no).Type() == static_cast<int>(cad::ElmType::Line);
  return n;
}

TEST(BaseImportPages, PdfPageBecomesTheUnderlayOnLayerRead) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  const QStringList tempBefore = tempFiles();

  // one page: no dialog
  const QString one = env.folder() + QStringLiteral("一階.pdf");
  ASSERT_TRUE(test::writePdf(one, {test::paintSamplePage}));
  {
    test::ScriptedUi ui;
    ASSERT_TRUE(IO_ImportFile(one));
  }
  const std::vector<int32_t> read = readLayer(env.plan);
  EXPECT_EQ(static_cast<int>(read.size()), env.plan.elementCount());  // all of it is underlay
  EXPECT_GE(lines(env.plan, read), 2u);
  EXPECT_EQ(SystemArea(env.plan).constructionName(), QStringLiteral("一階"));
  EXPECT_EQ(tempFiles(), tempBefore);

  // five pages: the reader pages on once and its first view (page 5) is taken
  const QString five = env.folder() + QStringLiteral("plan.pdf");
  ASSERT_TRUE(test::writePdf(five, linePages(5)));
  IO_InitFileLoad(0);
  {
    test::ScriptedUi ui;
    ui.queueDialog("frmPDF").press("cmdUpdate(1)").press("cmdOK");
    ASSERT_TRUE(IO_ImportFile(five));
  }
  const std::vector<int32_t> page5 = readLayer(env.plan);
  EXPECT_EQ(lines(env.plan, page5), 5u);
  EXPECT_EQ(static_cast<int>(page5.size()), env.plan.elementCount());
  EXPECT_EQ(tempFiles(), tempBefore);

  // cancelled: the drawing keeps what it had
  {
    test::ScriptedUi ui;
    ui.queueDialog("frmPDF").press("cmdCancel");
    EXPECT_FALSE(IO_ImportFile(five));
  }
  EXPECT_EQ(readLayer(env.plan), page5);
  EXPECT_EQ(SystemArea(env.plan).constructionName(), QStringLiteral("plan"));
}

TEST(BaseImportPages, PdfWithoutAReadablePageGetsTheWarning) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  env.plan.AddLine(0, 0, 10, 10);
  const QString name = SystemArea(env.plan).constructionName();
  const QString empty = env.folder() + QStringLiteral("empty.pdf");
  const QString junk = env.folder() + QStringLiteral("junk.pdf");
  for (const auto& [path, bytes] :
       {std::pair{empty, QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                    "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
                                    "trailer<</Root 1 0 R>>\n%%EOF\n")},
        std::pair{junk, QByteArray("%PDF-1.4\nnothing here")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  test::ScriptedUi ui;
  ui.queueAnswer(vbOK, kPdfNoPageMessage);
  EXPECT_FALSE(IO_ImportFile(empty));
  ui.queueAnswer(vbOK);  // what the library found wrong
  ui.queueAnswer(vbOK, kPdfNoPageMessage);
  EXPECT_FALSE(IO_ImportFile(junk));
  ASSERT_EQ(ui.messageBoxes().size(), 3);
  EXPECT_TRUE(ui.messageBoxes()[0].flags & vbExclamation);
  EXPECT_TRUE(ui.messageBoxes()[2].flags & vbExclamation);
  // the drawing keeps what it had
  EXPECT_EQ(env.plan.elementCount(), 1);
  EXPECT_EQ(SystemArea(env.plan).constructionName(), name);
}

// Crafted documents end quickly with their message and leave the drawing
// as it was.
TEST(BaseImportPages, HostilePdfsAreRefusedQuicklyAndLeaveTheDrawing) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  env.plan.AddLine(0, 0, 10, 10);
  const QString name = SystemArea(env.plan).constructionName();
  const QByteArray head = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                          "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  const QByteArray wideXref =
      head + "3 0 obj\n" + test::pdfStream("/Type /XRef /Size 4 /W [2147483647 2 2] /Root 1 0 R", QByteArray(40, '\x01')) +
      "\nendobj\nstartxref\n" + QByteArray::number(head.size()) + "\n%%EOF\n";
  struct Case {
    const char* file;
    QByteArray bytes;
    bool reason;  // a message of why before the warning of no page
  } cases[] = {
      {"count.pdf", test::onePagePdf("0 0 m 9 9 l S", {}, "<< /Type /Pages /Kids [] /Count 2147483647 >>"), false},
      {"xref.pdf", wideXref, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = env.folder() + QString::fromLatin1(c.file);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    test::ScriptedUi ui;
    if (c.reason) ui.queueAnswer(vbOK);
    ui.queueAnswer(vbOK, kPdfNoPageMessage);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(IO_ImportFile(path));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(env.plan.elementCount(), 1);
    EXPECT_EQ(SystemArea(env.plan).constructionName(), name);
  }
}

}  // namespace
}  // namespace qdmx

namespace qdmx {
namespace {

// The page's drawing goes into the plan whole or not at all: a load of it
// that fails (here stopped by the plan's progress handler) leaves the
// drawing as it was, not cleared.
TEST(BaseImportPages, FailedLoadOfThePdfPageLeavesTheDrawing) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  env.plan.AddLine(0, 0, 10, 10);
  SystemArea(env.plan).setConstructionName(QStringLiteral("前の図面"));
  const QStringList tempBefore = tempFiles();
  const QString one = env.folder() + QStringLiteral("一階.pdf");
  ASSERT_TRUE(test::writePdf(one, {test::paintSamplePage}));
  auto conn = QObject::connect(&env.plan, &cad::CadControl::OnProgress, [](int percent, int& cancel) {
    if (percent < 100) cancel = 1;
  });
  {
    test::ScriptedUi ui;
    EXPECT_FALSE(IO_ImportFile(one));
  }
  QObject::disconnect(conn);
  ASSERT_EQ(env.plan.elementCount(), 1);
  EXPECT_EQ(env.plan.DrawElement(env.plan.lastElmNo()).Type(), static_cast<int>(cad::ElmType::Line));
  EXPECT_EQ(SystemArea(env.plan).constructionName(), QStringLiteral("前の図面"));
  EXPECT_EQ(tempFiles(), tempBefore);
}

}  // namespace
}  // namespace qdmx
