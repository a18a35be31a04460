/*
 * Drives the PDF reader form and the one-call page import against small PDFs painted on the spot,
 * then counts and measures the elements that arrive. LoadPDFFile puts pages into the views CB(0)
 * to CB(3) and reports success in gnLoad; OK sets gnRet to 1 and hands the chosen page back as a
 * drawing file in gcReadFile, which a second CadControl loads for checking. Pages are mostly told
 * apart by how many strokes they hold, so a line count in a view says which page it shows.
 * Answers, file choices and button presses are queued before the call that uses them, because a
 * modal form does not return to the test until it is closed.
 */
#include "import/frm_pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "import/pdf_fixtures.h"
#include "import/raw_pdf.h"
#include "platform/ini_file.h"
#include "platform/temp_files.h"
#include "core/program_context.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

using test::pdfMmX;
using test::pdfMmY;

// A program folder of its own, so Formdata.ini starts absent.
class FrmPdfTest : public ::testing::Test {
 protected:
  // The variable is saved first so that TearDown can put it back for later tests in the same
  // process. The slash is appended because QTemporaryDir::path() ends without one.
  void SetUp() override {
    saved = qgetenv("QDMX_PROGRAM_DIR");
    qputenv("QDMX_PROGRAM_DIR", program.path().toUtf8() + "/");
  }
  // Runs before the fixture's members are destroyed, so the variable no longer names the temporary
  // folder by the time that folder is deleted.
  void TearDown() override { qputenv("QDMX_PROGRAM_DIR", saved); }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failed
  // write the path is still returned and the load that follows fails too.
  QString pdf(const QString& name, const std::vector<test::PagePainter>& pages) {
    const QString path = files.filePath(name);
    EXPECT_TRUE(test::writePdf(path, pages));
    return path;
  }
  // Page of n strokes, 50 units apart, so that the count identifies the page: lines(3) draws at y
  // 100, 150 and 200. The pen has a real width because Qt writes hairlines as thin filled
  // outlines, which would not arrive as plain lines. n is captured by value since the painter runs
  // after this call has returned.
  static test::PagePainter lines(int n) {
    return [n](QPainter& p) {
      p.setPen(QPen(Qt::black, 10));
      for (int i = 0; i < n; ++i) p.drawLine(100, 100 + 50 * i, 1100, 100 + 50 * i);
    };
  }
  // Gives element numbers, not positions in the list: DrawElement() is asked by number, and the
  // two need not agree once elements have been deleted.
  static std::vector<int32_t> ofType(cad::CadDocument& d, cad::ElmType t) {
    std::vector<int32_t> out;
    const cad::ElementList all = d.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (all.Item(i).Type() == static_cast<int>(t)) out.push_back(all.ElmNo(i));
    return out;
  }
  // Clicks the button instead of setting its state, so the form gets the same clicked signal as
  // from a user. The button is found by object name, index in brackets included; a wrong mode
  // would give a null pointer here.
  static void chooseMode(frmPDF& f, int mode) {
    f.findChild<QRadioButton*>(QStringLiteral("optMode(%1)").arg(mode))->click();
  }
  // Two folders keep the settings file apart from the PDFs. Both are new for each test and are
  // removed with the fixture.
  QTemporaryDir program, files;
  QByteArray saved;
  // Declared last, so it is destroyed first, while both folders still exist.
  ScopedProgramContext context;
};

TEST_F(FrmPdfTest, SamplePageBecomesUnderlayElementsInPageMillimetres) {
  test::ScriptedUi ui;
  frmPDF f;
  f.LoadPDFFile(pdf("plan.pdf", {test::paintSamplePage}));
  EXPECT_EQ(f.gnLoad, 1);
  EXPECT_EQ(f.findChild<QLabel*>("lblAllPg")->text(), "1");
  cad::CadControl& v = f.CB(0);

  const auto lines = ofType(v, cad::ElmType::Line);
  // The sample page has two strokes and two rectangle outlines of four lines each, hence at least
  // ten. This must be an ASSERT because lines[0] is read next.
  ASSERT_GE(lines.size(), 10u);
  double x1, y1, x2, y2;
  ASSERT_TRUE(v.DrawElement(lines[0]).GetLineData(x1, y1, x2, y2));
  EXPECT_NEAR(x1, pdfMmX(100), 0.01);
  // Painter y runs down the page and drawing y runs up, so pdfMmY turns the axis as well as
  // scaling it.
  EXPECT_NEAR(y1, pdfMmY(200), 0.01);
  EXPECT_NEAR(x2, pdfMmX(2100), 0.01);
  for (int32_t no : lines) {
    EXPECT_EQ(v.DrawElement(no).Layer(), 0);     // "Read"
    EXPECT_NE(v.DrawElement(no).Color(), 0);     // never the background
  }
  // the curve as a polyline of 50 points ending on its last control point
  const auto polys = ofType(v, cad::ElmType::Poly);
  ASSERT_EQ(polys.size(), 1u);
  int n = 0;
  std::vector<double> X, Y;
  ASSERT_TRUE(v.DrawElement(polys[0]).GetPolyData(n, 100, X, Y));
  // The curve is cut into 49 pieces, which takes 50 points; index 49 below is therefore the last
  // one.
  ASSERT_EQ(n, 50);
  EXPECT_NEAR(X[49], pdfMmX(1500), 0.01);
  EXPECT_NEAR(Y[49], pdfMmY(1000), 0.01);
  // the two fills, bounded by their outlines, in the PDF's colours
  const auto paints = ofType(v, cad::ElmType::Paint);
  ASSERT_EQ(paints.size(), 2u);
  // A paint keeps the colour value itself, packed as 0x00BBGGRR, so yellow is 0x00FFFF. Lines
  // carry a palette index instead.
  EXPECT_EQ(v.DrawElement(paints[0]).GetPaintColor(), 0x00FFFFu);
  double a1, b1, a2, b2;
  // GetArea gives the lower left corner and then the upper right. As y runs up, the rectangle's
  // top at 500 painter units is b2.
  ASSERT_TRUE(v.DrawElement(paints[0]).GetArea(a1, b1, a2, b2));
  EXPECT_NEAR(a1, pdfMmX(3000), 0.01);
  EXPECT_NEAR(b2, pdfMmY(500), 0.01);
  // the text
  const auto strings = ofType(v, cad::ElmType::String);
  ASSERT_GE(strings.size(), 1u);
  int m = 0;
  QString text;
  ASSERT_TRUE(v.DrawElement(strings[0]).GetTextStringData(m, 2, X, Y, text));
  EXPECT_TRUE(text.startsWith(QStringLiteral("平面図")));
  EXPECT_NEAR(X[0], pdfMmX(500), 0.01);
  EXPECT_NEAR(Y[0], pdfMmY(3000), 0.01);
  // the image, over its box
  const auto bitmaps = ofType(v, cad::ElmType::Bitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  ASSERT_TRUE(v.DrawElement(bitmaps[0]).GetArea(a1, b1, a2, b2));
  EXPECT_NEAR(a1, pdfMmX(4500), 0.01);
  EXPECT_NEAR(b1, pdfMmY(3300), 0.01);
  EXPECT_NEAR(a2, pdfMmX(5500), 0.01);
  EXPECT_NEAR(b2, pdfMmY(2500), 0.01);
  // no temporary image is left behind
  EXPECT_FALSE(QFileInfo::exists(tempPath("_Tmp.bmp")));
  // The image may pass through a JPEG or a bitmap file, so both names are checked.
  EXPECT_FALSE(QFileInfo::exists(tempPath("_Tmp.jpg")));
}

TEST_F(FrmPdfTest, OneOrSeveralPagesEndAsADrawingTheImportLoads) {
  test::ScriptedUi ui;
  // One page: taken as it is, no dialog.
  QString file, page;
  // No dialog is queued here. Both strings are outputs: the path of the drawing and the name of
  // the page.
  ASSERT_TRUE(PDFIO_ReadPageDrawing(pdf("one.pdf", {test::paintSamplePage}), file, page));
  EXPECT_TRUE(file.startsWith(privateTempDir()));
  cad::CadControl plan;
  ASSERT_TRUE(plan.LoadFile(file));
  EXPECT_GE(ofType(plan, cad::ElmType::Line).size(), 10u);
  EXPECT_EQ(ofType(plan, cad::ElmType::Bitmap).size(), 1u);
  // the underlay shows: the rendered plan is not all background
  plan.ZoomFit();
  const QImage shot = plan.renderImage(QSize(300, 200));
  // The corner pixel stands for the background, which relies on nothing being drawn there after
  // ZoomFit.
  const QRgb bg = shot.pixel(0, 0);
  int drawn = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) drawn += shot.pixel(x, y) != bg;
  // 500 of the 60000 pixels is a low bar: it proves that something shows without depending on
  // exact line rendering.
  EXPECT_GT(drawn, 500);
  // The drawing is left to the caller to delete; plan has already loaded it.
  QFile::remove(file);

  // Several pages: the reader is shown; the second view's page is chosen.
  const QString two = pdf("two.pdf", {lines(1), lines(3)});
  ui.queueDialog("frmPDF").press("cmdOK");
  {
    frmPDF f;
    f.LoadPDFFile(two);
    ASSERT_EQ(f.pageCount(), 2);
    // Views count from 0 and page names from 1, so view 1 gives "two_2P" and the three lines of
    // the second page.
    f.selectView(1);
    ShowModal(&f);
    EXPECT_EQ(f.gnRet, 1);
    EXPECT_EQ(f.gcPage, "two_2P");
    ASSERT_TRUE(plan.LoadFile(f.gcReadFile));
    EXPECT_EQ(ofType(plan, cad::ElmType::Line).size(), 3u);
  }
  // Cancelled: nothing is handed back.
  ui.queueDialog("frmPDF").press("cmdCancel");
  // file still holds the path from the one-page read above, so the empty string below shows that a
  // cancel clears it.
  EXPECT_FALSE(PDFIO_ReadPageDrawing(two, file, page));
  EXPECT_TRUE(file.isEmpty());
}

TEST_F(FrmPdfTest, RasterOnlyPageGivesAnImageUnderlay) {
  test::ScriptedUi ui;
  QString file, page;
  ASSERT_TRUE(PDFIO_ReadPageDrawing(
      pdf("scan.pdf", {[](QPainter& p) { p.drawImage(QRectF(0, 0, 6000, 4000), test::samplePicture(300, 200)); }}),
      file, page));
  cad::CadControl plan;
  ASSERT_TRUE(plan.LoadFile(file));
  const auto bitmaps = ofType(plan, cad::ElmType::Bitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  // Exactly one element in all: the picture brings no outline or other extra with it.
  EXPECT_EQ(plan.DrawElements().Count(), 1);
  double x1, y1, x2, y2;
  ASSERT_TRUE(plan.DrawElement(bitmaps[0]).GetArea(x1, y1, x2, y2));
  // Ten painter units make a point, so 6000 x 4000 units are 600 x 400 points, or about 211.67 x
  // 141.11 mm. The picture's 300 x 200 pixels play no part in its size.
  EXPECT_NEAR(x2 - x1, 600 * 25.4 / 72, 0.01);
  EXPECT_NEAR(y2 - y1, 400 * 25.4 / 72, 0.01);
}

TEST_F(FrmPdfTest, FilledShapeWithAHoleKeepsItsHole) {
  test::ScriptedUi ui;
  frmPDF f;
  f.LoadPDFFile(pdf("ring.pdf", {[](QPainter& p) {
    QPainterPath ring;
    // With the odd-even rule the inner square, 1500 to 2500, lies inside two outlines and stays
    // unfilled.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(1000, 1000, 2000, 2000);
    ring.addRect(1500, 1500, 1000, 1000);
    p.fillPath(ring, QColor(255, 0, 0));
  }}));
  PdfLibrary& lib = f.library();
  std::vector<long> paints;
  for (long i = 0; i < lib.PDFGetObjectCount(); ++i)
    if (lib.PDFGetObjectType(i) == kPdfPaint) paints.push_back(i);
  ASSERT_EQ(paints.size(), 2u);
  // The library keeps outline and hole as two paints: -1 marks the outer one, and the hole names
  // the outer one's object index. The view then joins them into a single element.
  EXPECT_EQ(lib.PDFGetPaintOwner(paints[0]), -1);
  EXPECT_EQ(lib.PDFGetPaintOwner(paints[1]), paints[0]);
  // one paint element of two loops, drawn with the hole open
  cad::CadControl& v = f.CB(0);
  const auto elms = ofType(v, cad::ElmType::Paint);
  ASSERT_EQ(elms.size(), 1u);
  EXPECT_EQ(std::get<cad::PaintGeom>(v.record(elms[0])->geom).loops.size(), 2u);
  // The view is set to the outer square exactly, with y 3000 as the lower edge. 2000 units over
  // 200 pixels make 10 units a pixel, so pixel (10, 100) is at (1100, 2000) in the ring and (100,
  // 100) is at (2000, 2000), the middle of the hole.
  v.SetViewArea(pdfMmX(1000), pdfMmY(3000), pdfMmX(3000), pdfMmY(1000));
  const QImage shot = v.renderImage(QSize(200, 200));
  const QColor ringPixel = shot.pixelColor(10, 100), hole = shot.pixelColor(100, 100);
  EXPECT_EQ(ringPixel, QColor(255, 0, 0));
  EXPECT_NE(hole, QColor(255, 0, 0));
}

TEST_F(FrmPdfTest, FailedReadsLeaveLoadAtZero) {
  test::ScriptedUi ui;
  QFile junk(files.filePath("junk.pdf"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The header is right but no object follows, so the file exists and is still refused, unlike the
  // absent one.
  junk.write("%PDF-1.4\nnothing here");
  junk.close();
  // Answers are used in the order queued: this one belongs to the absent file and also checks the
  // message text, the next to the junk file with any text.
  ui.queueAnswer(vbOK, QStringLiteral("ファイルが見つかりません"));
  ui.queueAnswer(vbOK);  // the reason of the failure
  frmPDF f;
  f.LoadPDFFile(files.filePath("absent.pdf"));
  EXPECT_EQ(f.gnLoad, 0);
  f.LoadPDFFile(junk.fileName());
  EXPECT_EQ(f.gnLoad, 0);
  EXPECT_EQ(f.findChild<QLabel*>("lblAllPg")->text(), "0");
  // OK with nothing read hands back no page
  const int beeps = ui.beepCount();
  f.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(f.gnRet, 0);
  EXPECT_TRUE(f.gcReadFile.isEmpty());
  // Compared with the count taken just before, since the failed reads may have beeped as well.
  EXPECT_EQ(ui.beepCount(), beeps + 1);
  // and a good file afterwards reads again
  f.LoadPDFFile(pdf("ok.pdf", {lines(2)}));
  EXPECT_EQ(f.gnLoad, 1);
}

TEST_F(FrmPdfTest, SinglePageModeTakesOnlyExistingPages) {
  test::ScriptedUi ui;
  const QString two = pdf("two.pdf", {lines(1), lines(2)});
  frmPDF f;
  chooseMode(f, 2);
  EXPECT_TRUE(f.findChild<QLineEdit*>("txtSelPage")->isEnabled());
  auto* input = f.findChild<QLineEdit*>("txtSelPage");
  // An empty box takes page 1. Zero, a page past the end, a negative, a fraction and a word are
  // refused and leave the view empty; as one form runs all cases, "0" also shows that the two
  // lines of the case before are cleared away.
  struct Case {
    QString input;
    int load;
    int lines;
  } cases[] = {{"", 1, 1}, {"2", 1, 2}, {"0", 0, 0}, {"3", 0, 0}, {"-1", 0, 0}, {"1.5", 0, 0}, {"x", 0, 0}};
  for (const Case& c : cases) {
    input->setText(c.input);
    f.LoadPDFFile(two);
    EXPECT_EQ(f.gnLoad, c.load) << c.input.toStdString();
    EXPECT_EQ(static_cast<int>(ofType(f.CB(0), cad::ElmType::Line).size()), c.lines) << c.input.toStdString();
  }
  // A refused entry stays in the box as typed.
  EXPECT_EQ(input->text(), "x");
  // Five of the seven inputs are refused, with at least one beep for each.
  EXPECT_GE(ui.beepCount(), 5);
  // the single view spreads over the area of all four
  EXPECT_GT(f.CBView(0)->width(), 2 * f.CBView(1)->width());
}

TEST_F(FrmPdfTest, PagingFiveDocumentPagesFourToAScreen) {
  test::ScriptedUi ui;
  frmPDF f;
  f.LoadPDFFile(pdf("five.pdf", {lines(1), lines(2), lines(3), lines(4), lines(5)}));
  auto* next = f.findChild<QPushButton*>("cmdUpdate(1)");
  auto* back = f.findChild<QPushButton*>("cmdUpdate(0)");
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(back->isEnabled());
  // View 3 is the fourth one and so holds page 4, with its four lines.
  EXPECT_EQ(ofType(f.CB(3), cad::ElmType::Line).size(), 4u);
  next->click();
  EXPECT_EQ(f.firstPage(), 5);
  // The label shows the first page on screen and the total.
  EXPECT_EQ(f.findChild<QLabel*>("txtPage")->text(), "5/5");
  EXPECT_EQ(ofType(f.CB(0), cad::ElmType::Line).size(), 5u);
  // isHidden() is asked because the form itself is never shown here: isVisible() would be false
  // for all views, whatever paging did.
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(f.CBView(i)->isHidden()) << i;
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(back->isEnabled());
  back->click();
  EXPECT_EQ(f.firstPage(), 1);
  EXPECT_FALSE(f.CBView(3)->isHidden());
}

TEST_F(FrmPdfTest, HeavyPageWarningAndClosingAsCancel) {
  test::ScriptedUi ui;
  const QString heavy = pdf("heavy.pdf", {[](QPainter& p) {
                              p.setPen(QPen(Qt::black, 2));
                              std::vector<QLineF> ls;
                              // Puts 5000 short strokes in a row: i = 5000 starts the second row
                              // at (0, 1). The total of 200001 is just past the 200000 named in
                              // the warning.
                              for (int i = 0; i < 200001; ++i) ls.emplace_back(i % 5000, i / 5000, i % 5000 + 1, i / 5000 + 1);
                              p.drawLines(ls.data(), static_cast<int>(ls.size()));
                            }});
  ui.queueAnswer(vbCancel, QStringLiteral("要素数が、20万以上存在します。"));
  {
    frmPDF f;
    f.LoadPDFFile(heavy);
    EXPECT_EQ(f.gnLoad, 0);
    EXPECT_EQ(f.CB(0).DrawElements().Count(), 0);
  }
  // Stopped in the import: no page, and no further warning.
  ui.queueAnswer(vbCancel, QStringLiteral("要素数が、20万以上存在します。"));
  QString file, page;
  EXPECT_FALSE(PDFIO_ReadPageDrawing(heavy, file, page));
  EXPECT_TRUE(file.isEmpty());
  // Read on: the whole page is there, and OK asks again; Cancel keeps the reader open.
  ui.queueAnswer(vbOK, QStringLiteral("要素数が、20万以上存在します。"));
  ui.queueAnswer(vbCancel, QStringLiteral("要素数が、20万以上存在します。"));
  // The first press meets the second warning, whose Cancel leaves the reader open; without the
  // second press the modal run would have nothing to end it.
  ui.queueDialog("frmPDF").press("cmdOK").press("cmdCancel");
  {
    frmPDF f;
    f.LoadPDFFile(heavy);
    EXPECT_EQ(f.gnLoad, 1);
    // The full count shows that going on after the warning drops nothing.
    EXPECT_EQ(f.CB(0).DrawElements().Count(), 200001);
    ShowModal(&f);
    EXPECT_EQ(f.gnRet, 0);
  }
  // Closing from the title bar after a choice is still a cancel.
  frmPDF f;
  f.LoadPDFFile(pdf("two.pdf", {lines(1), lines(2)}));
  f.selectView(1);
  f.show();
  f.close();
  EXPECT_EQ(f.gnRet, 0);
  EXPECT_TRUE(f.gcReadFile.isEmpty());
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FrmPdfTest, FileButtonOpensTheChosenDocument) {
  test::ScriptedUi ui;
  frmPDF f;
  const QString three = pdf("three.pdf", {lines(1), lines(1), lines(1)});
  // The two choices are used one per click, in this order.
  ui.queueFile(QString());  // cancelled: nothing changes
  ui.queueFile(three);
  auto* find = f.findChild<QPushButton*>("cmdFileFind");
  find->click();
  EXPECT_EQ(f.findChild<QLabel*>("lblAllPg")->text(), "0");
  find->click();
  EXPECT_EQ(f.findChild<QLineEdit*>("txtFileName")->text(), three);
  // The page count is known as soon as the file is chosen; the pages are checked after the
  // separate load button below.
  EXPECT_EQ(f.findChild<QLabel*>("lblAllPg")->text(), "3");
  f.findChild<QPushButton*>("CmdPDFLoad")->click();
  EXPECT_EQ(ofType(f.CB(2), cad::ElmType::Line).size(), 1u);
}

TEST_F(FrmPdfTest, ViewKeysZoomAndEscapeCancelsTheReaderOnly) {
  test::ScriptedUi ui;
  frmPDF f;
  f.LoadPDFFile(pdf("k.pdf", {lines(3)}));
  cad::CadControl& v = f.CB(0);
  double x1, y1, x2, y2;
  v.GetViewArea(x1, y1, x2, y2);
  v.inputKeyDown(33, 0);  // Page Up zooms in
  double a1, b1, a2, b2;
  v.GetViewArea(a1, b1, a2, b2);
  // Zooming in shows less of the page, so the visible width shrinks.
  EXPECT_LT(a2 - a1, x2 - x1);
  // Shown first, as otherwise the isVisible() check after Escape would pass without proving
  // anything.
  f.show();
  v.inputKeyDown(27, 0);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.gnRet, 0);
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(FrmPdfTest, PageNamesAndRememberedReadMode) {
  // Folder and both extensions are dropped, with either kind of slash, and the page number is used
  // as given, counting from 1.
  EXPECT_EQ(frmPDF::PageName("C:\\data\\a.PDF.pdf", 1), "a_1P");
  EXPECT_EQ(frmPDF::PageName("/home/u/plan.pdf", 3), "plan_3P");
  {
    // This reader is gone before the file is examined, so settings written on a click or on
    // closing are both there.
    frmPDF f;
    chooseMode(f, 2);
  }
  const QString ini = program.filePath("Formdata.ini");
  ASSERT_TRUE(QFileInfo::exists(ini));
  const QString section = QStringLiteral("PDF読込(frmPDF)");
  EXPECT_EQ(GetPrivateProfileString(section, "FormData", "", ini), "2");
  EXPECT_FALSE(GetPrivateProfileString(section, "FormSize", "", ini).isEmpty());
  // A second form in the same program folder takes up mode 2 with no click, and the page box is
  // enabled to match.
  frmPDF again;
  EXPECT_TRUE(again.findChild<QRadioButton*>("optMode(2)")->isChecked());
  EXPECT_TRUE(again.findChild<QLineEdit*>("txtSelPage")->isEnabled());
}

TEST_F(FrmPdfTest, ViewMouseSelectsPansAndDoubleClickTakesThePage) {
  test::ScriptedUi ui;
  frmPDF f;
  f.LoadPDFFile(pdf("m.pdf", {lines(1), lines(2), lines(3)}));
  cad::CadControl& v = f.CB(2);
  // a left press selects the view; the red frame goes round it
  emit v.OnButtonDown(1, 10, 10, 0);
  EXPECT_EQ(f.selectedView(), 2);
  const QRect view = f.CBView(2)->geometry();
  const QRect frame = f.findChild<QFrame*>("shpSel")->geometry();
  EXPECT_EQ(frame.left(), view.left() - 2);
  EXPECT_EQ(frame.top(), view.top() - 2);
  // The frame starts 2 pixels outside the view and is 8 larger, so it reaches 6 pixels past the
  // right and bottom edges.
  EXPECT_EQ(frame.width(), view.width() + 8);
  EXPECT_EQ(frame.height(), view.height() + 8);
  // a right drag pans by the drag; one of 1 or less does nothing
  double x1, y1, x2, y2, a1, b1, a2, b2;
  v.GetViewArea(x1, y1, x2, y2);
  emit v.OnButtonDown(2, 10, 10, 0);
  emit v.OnButtonUp(2, 10.5, 10.5, 0);
  v.GetViewArea(a1, b1, a2, b2);
  // Exact equality is meant: a drag of 0.5 must leave the area untouched, not move it a little.
  EXPECT_EQ(a1, x1);
  EXPECT_EQ(b1, y1);
  emit v.OnButtonDown(2, 10, 10, 0);
  emit v.OnButtonUp(2, 30, 10, 0);
  v.GetViewArea(a1, b1, a2, b2);
  // The page follows the pointer: dragging 20 to the right moves the visible area 20 to the left,
  // and its width stays the same.
  EXPECT_NEAR(a1, x1 - 20, 1e-6);
  EXPECT_NEAR(a2 - a1, x2 - x1, 1e-6);
  EXPECT_EQ(f.selectedView(), 2);
  // a double click is OK: the selected view's page is handed back
  f.show();
  emit v.OnDblClick();
  EXPECT_EQ(f.gnRet, 1);
  EXPECT_EQ(f.gcPage, "m_3P");
  EXPECT_FALSE(f.isVisible());
  cad::CadControl back;
  ASSERT_TRUE(back.LoadFile(f.gcReadFile));
  EXPECT_EQ(ofType(back, cad::ElmType::Line).size(), 3u);
  QFile::remove(f.gcReadFile);
}

// Two glyphs of one span set far apart arrive as two strings, each at its
// own first glyph, in drawing units (millimetres of the page).
TEST_F(FrmPdfTest, GlyphsSetApartBecomeSeparateStrings) {
  test::ScriptedUi ui;
  const QString path = files.filePath("ab.pdf");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The second Td is counted from the start of the first string, so B stands at 100 + 300 = 400
  // points.
  out.write(test::onePagePdf("BT /F1 12 Tf 100 100 Td (A) Tj 300 0 Td (B) Tj ET"));
  out.close();
  frmPDF f;
  f.LoadPDFFile(path);
  ASSERT_EQ(f.gnLoad, 1);
  cad::CadControl& v = f.CB(0);
  const auto strings = ofType(v, cad::ElmType::String);
  ASSERT_EQ(strings.size(), 2u);
  // Raw page content is in points; 100 of them are about 35.28 mm and 400 about 141.11 mm.
  const double mm = 25.4 / 72;
  const struct {
    QString text;
    double x;
  } want[] = {{"A", 100 * mm}, {"B", 400 * mm}};
  for (size_t k = 0; k < 2; ++k) {
    int n = 0;
    std::vector<double> X, Y;
    QString text;
    ASSERT_TRUE(v.DrawElement(strings[k]).GetTextStringData(n, 2, X, Y, text));
    EXPECT_EQ(text, want[k].text);
    EXPECT_NEAR(X[0], want[k].x, 0.05);
    EXPECT_NEAR(Y[0], 100 * mm, 0.05);
  }
}

// Stopped from the progress window while paging on, the views keep the
// pages they showed and the reader stays on them.
TEST_F(FrmPdfTest, StoppedPagingLeavesTheViewsAsTheyWere) {
  test::ScriptedUi ui;
  frmPDF f;
  // Chosen before loading, so that page 5 is still unread when the next button is clicked.
  chooseMode(f, 1);  // pages are read as the user pages on
  f.LoadPDFFile(pdf("p.pdf", {lines(1), lines(2), lines(3), lines(4), lines(3000)}));
  ASSERT_EQ(f.gnLoad, 1);
  std::vector<size_t> before;
  for (int i = 0; i < 4; ++i) before.push_back(ofType(f.CB(i), cad::ElmType::Line).size());
  // The check answers yes the first time it is asked, which stops the read of the fifth page.
  f.library().setCancelCheck([] { return true; });
  f.findChild<QPushButton*>("cmdUpdate(1)")->click();
  EXPECT_EQ(f.firstPage(), 1);
  EXPECT_EQ(f.findChild<QLabel*>("txtPage")->text(), "1/5");
  for (int i = 0; i < 4; ++i) {
    // The views held 1, 2, 3 and 4 lines, so equal counts mean the same pages in the same places.
    EXPECT_EQ(ofType(f.CB(i), cad::ElmType::Line).size(), before[static_cast<size_t>(i)]) << i;
    EXPECT_FALSE(f.CBView(i)->isHidden()) << i;
  }
  // without the stop the page comes
  f.library().setCancelCheck({});
  f.findChild<QPushButton*>("cmdUpdate(1)")->click();
  EXPECT_EQ(f.firstPage(), 5);
  EXPECT_EQ(ofType(f.CB(0), cad::ElmType::Line).size(), 3000u);
}

}  // namespace
}  // namespace qdmx
