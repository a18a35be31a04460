// The view commands of the measuring program: zoom in by a window, zoom out
// about a click, zoom fit, delete by a window, print, and the turns of the
// underlay.
#include <QApplication>
#include <QImage>
#include <QPrinter>

#include <cmath>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "core/com_view_helpers.h"
#include "data/commands/clscmdPrintOut.h"
#include "import/pdfio_lib.h"
#include "measure/commands/clsCmdDelete.h"
#include "measure/commands/clsCmdImageRotate.h"
#include "measure/commands/clsCmdZoomIn.h"
#include "measure/commands/clsCmdZoomOut.h"
#include "measure/commands/clscmdPrintOut.h"
#include "measure_fixture.h"

namespace qdmx::measure::test {

namespace {

// Fixture for the view commands: a program started to stay open on a drawing with one line, a view
// of known size, and helpers that feed clicks and keys to the window's own handlers, so input
// takes the path to the running command that the program uses.
class ViewCommandTest : public MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    makeDrawing(QStringLiteral("A101.VMP"));
    start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
    // A view of the window's proportions, so a window set is the window shown
    // (after the layout of the start, which would size it again).
    QApplication::processEvents();
    main->CADView()->DrafmoView->resize(500, 300);
    // 10000 / 500 and 6000 / 300 are both 20 drawing units to a pixel, so neither direction has to
    // be stretched.
    view().SetViewArea(0, 0, 10000, 6000);
  }
  cad::CadControl& view() { return *main->CADView()->Drafmo; }
  // Normalised, so top() is the smaller y and bottom() the larger, whichever way round the view
  // reports its corners.
  QRectF area() {
    double x1, y1, x2, y2;
    view().GetViewArea(x1, y1, x2, y2);
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  }
  // The point is given in drawing coordinates, not pixels.
  void click(double x, double y) { main->CADView()->Drafmo_OnButtonDown(1, x, y, 0); }
  void keys(const QString& text) {
    for (QChar c : text) main->CADView()->Form_KeyPress(c.unicode());
  }
  void esc() { main->CADView()->Form_KeyPress(27); }
  void enter() { main->CADView()->Form_KeyPress(13); }
  // Every element's type and box, to tell whether anything moved.
  QStringList shapes() {
    QStringList out;
    const cad::ElementList all = view().DrawElements();
    for (int i = 0; i < all.Count(); ++i) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      all.Item(i).GetArea(x1, y1, x2, y2);
      out << QStringLiteral("%1 %2 %3 %4 %5").arg(all.Item(i).Type()).arg(x1).arg(y1).arg(x2).arg(y2);
    }
    return out;
  }
  // The numbers are collected first and deleted in one call, so the list is not walked while it
  // shrinks.
  void emptyDrawing() {
    const cad::ElementList all = view().DrawElements();
    std::vector<int32_t> nos;
    for (int i = 0; i < all.Count(); ++i) nos.push_back(all.ElmNo(i));
    view().Delete(static_cast<int>(nos.size()), nos);
  }
};

}  // namespace

TEST_F(ViewCommandTest, ZoomOutDoublesTheWindowAboutTheClick) {
  // Angle mode is switched on first, to show that the command turns it off while it waits for the
  // click and puts it back at the end.
  view().SetAngleMode(true);
  Cmd_Execute(2);
  EXPECT_EQ(Gen_GetPrompt(), kZoomOutPrompt);
  EXPECT_FALSE(view().GetAngleMode());
  click(5000, 3000);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  const QRectF r = area();
  // The window of 10000 by 6000 becomes 20000 by 12000 about (5000, 3000): 5000 - 10000 = -5000 at
  // the left and 3000 - 6000 = -3000 at the top.
  EXPECT_NEAR(r.left(), -5000, 1e-6);
  EXPECT_NEAR(r.top(), -3000, 1e-6);
  EXPECT_NEAR(r.right(), 15000, 1e-6);
  EXPECT_NEAR(r.bottom(), 9000, 1e-6);
  EXPECT_TRUE(view().GetAngleMode());
}

TEST_F(ViewCommandTest, ZoomInTakesTheWindowAndEscLeavesTheViewAsItWas) {
  view().SetAngleMode(true);
  Cmd_Execute(1);
  EXPECT_EQ(Gen_GetPrompt(), kZoomInPrompt);
  EXPECT_FALSE(view().GetAngleMode());
  click(1000, 1000);
  // A rubber figure follows the first corner. Its kind must be back at 0 after Esc, or it would
  // stay on the screen.
  EXPECT_EQ(view().rubberKind(), 7);
  esc();
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(view().rubberKind(), 0);
  EXPECT_TRUE(view().GetAngleMode());
  EXPECT_NEAR(area().left(), 0, 1e-6);
  EXPECT_NEAR(area().right(), 10000, 1e-6);

  Cmd_Execute(1);
  click(1000, 1000);
  // A second corner within the pick size is no window: still waiting.
  click(1000 + view().PickSize() * view().mmPerPixel() / 2, 1010);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_NEAR(area().right(), 10000, 1e-6);
  click(6000, 4000);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  // The window of 5000 by 3000 has the 5 to 3 proportions of the view, so its edges can be checked
  // exactly.
  EXPECT_NEAR(area().left(), 1000, 1e-6);
  EXPECT_NEAR(area().right(), 6000, 1e-6);
  EXPECT_NEAR(area().top(), 1000, 1e-6);
  EXPECT_NEAR(area().bottom(), 4000, 1e-6);
}

TEST_F(ViewCommandTest, ZoomsRunOnTopOfAMeasurementAndFitShowsAllAtOnce) {
  Cmd_Execute(1);
  Cmd_Execute(9);  // on top of the zoom in, which waits on
  // The fit has ended and left the count at the one waiting command, whose prompt is shown again.
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_EQ(Gen_GetPrompt(), kZoomInPrompt);
  esc();
  view().AddLine(0, 0, 50000, 0);
  Cmd_Execute(9);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  // Only the limits are checked, because a fit may show more than the drawing's own extent.
  EXPECT_LE(area().left(), 0);
  EXPECT_GE(area().right(), 50000);
}

// ---- delete ---------------------------------------------------------------------------------------------

TEST_F(ViewCommandTest, DeleteTakesOnlyMeasuredFiguresInTheWindow) {
  emptyDrawing();
  Com_SetLayer(view(), QStringLiteral("Read"));
  const int32_t under = view().AddLine(100, 100, 900, 100);
  // The underlay is made pickable on purpose: the command has to leave it alone all the same and
  // restore this state when it ends.
  view().SetLayerNameInfo(QStringLiteral("Read"), false, true, true);  // pickable before the delete
  Com_SetLayer(view(), QStringLiteral("Room"));
  const int32_t a = view().AddLine(100, 200, 900, 200);
  const int32_t b = view().AddLine(100, 300, 900, 300);
  Com_SetLayer(view(), QStringLiteral("Area"));
  // This line is on a measured layer but outside the window, so it shows that the window decides
  // too and not just the layer.
  const int32_t outside = view().AddLine(5000, 5000, 5100, 5100);
  Cmd_Execute(20);
  EXPECT_EQ(Gen_GetPrompt(), kDeletePrompt);
  click(0, 0);
  EXPECT_EQ(view().rubberKind(), 7);
  // The window from 0 to 1000 holds the underlay line and both Room lines completely; only the
  // Room lines may go.
  click(1000, 1000);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(view().rubberKind(), 0);
  EXPECT_TRUE(view().DrawElement(under).ElmNo() == under);
  EXPECT_EQ(view().DrawElements().Count(), 2);
  bool hasA = false, hasB = false, hasUnder = false, hasOutside = false;
  const cad::ElementList all = view().DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    hasA = hasA || all.ElmNo(i) == a;
    hasB = hasB || all.ElmNo(i) == b;
    hasUnder = hasUnder || all.ElmNo(i) == under;
    hasOutside = hasOutside || all.ElmNo(i) == outside;
  }
  EXPECT_FALSE(hasA);
  EXPECT_FALSE(hasB);
  EXPECT_TRUE(hasUnder);
  EXPECT_TRUE(hasOutside);
  // The layer states are back as they were.
  int n;
  // The pick state starts as false, so a true below can only come from the layer table.
  bool w, s, p = false;
  view().GetLayerNameInfo(QStringLiteral("Read"), n, w, s, p);
  EXPECT_TRUE(p);
  // An empty window deletes nothing and ends; Esc after one corner ends too.
  Cmd_Execute(20);
  click(3000, 3000);
  click(3500, 3500);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(view().DrawElements().Count(), 2);
  Cmd_Execute(20);
  click(0, 0);
  esc();
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(view().rubberKind(), 0);
}

// ---- print ----------------------------------------------------------------------------------------------

namespace {

struct PrintedLine {
  double length = 0, x = 0, y = 0;  // mm on the page, y from the bottom
};

// Reads a printed page back through the program's own PDF import, so the tests can measure what
// landed on the paper.
std::vector<PrintedLine> printedLines(const QString& pdf) {
  std::vector<PrintedLine> out;
  PdfLibrary lib;
  EXPECT_TRUE(lib.PDFInitialize());
  QString error;
  // The ASSERT macros need a void function, so the failure is recorded by hand and an empty list
  // returned.
  if (!lib.PDFLoadFile(pdf, &error)) {
    ADD_FAILURE() << error.toStdString();
    return out;
  }
  EXPECT_EQ(lib.PDFGetPageCount(), 1);
  lib.PDFLoadPage(0);
  lib.PDFSetCurrentPage(0);
  // Other objects on the page are passed over. The y kept is that of the start point, which is
  // enough for level lines.
  for (const PdfObject& o : lib.currentPage()->objects)
    if (o.kind == kPdfLine)
      out.push_back({std::hypot(o.pt[2] - o.pt[0], o.pt[3] - o.pt[1]), std::min(o.pt[0], o.pt[2]), o.pt[1]});
  return out;
}

}  // namespace

TEST_F(ViewCommandTest, DisplayedAreaIsFittedToThePaperAndCentredVertically) {
  // The printable area is 277 by 190 mm. Four pixels to the millimetre across but two down make
  // the view relatively wider than the paper, so the width sets the scale and space is left over
  // in height.
  main->CADView()->DrafmoView->resize(1108, 380);
  view().SetViewArea(0, 0, 55400, 19000);
  view().AddLine(0, 9500, 55400, 9500);  // across the middle of the view
  // Width and palette get noted before printing, so that a change left behind by the monochrome
  // print would show at the end.
  view().SetLineWidthSize(3, 7);
  std::vector<uint32_t> palette;
  for (int i = 0; i < cad::kPaletteSize; ++i) palette.push_back(view().ColorPallet(i));
  const QString pdf = tmp.filePath(QStringLiteral("fit.pdf"));
  // Run directly and not by its number, so that its scale, origin and printer can still be read
  // afterwards.
  clscmdPrintOut cmd;
  // Dialog and printer answers are queued before Execute, which asks for both before it returns.
  ui.queueDialog("frmCmdPrintOut").set("optArea_1", "1").press("btnPrint");
  // A4 landscape with 10 mm margins: 277 x 190 mm printable.
  ui.queuePrinterPdf(pdf, QPageSize::A4, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
  EXPECT_TRUE(cmd.Execute(main->CADView()));
  EXPECT_EQ(Gen_GetPrompt(), kPrintPromptSetup);
  EXPECT_EQ(Cmd_State().g_nInputFlags, 1);
  double w = 0, h = 0;
  ASSERT_TRUE(qdmx::clscmdPrintOut::DeviceInfo(cmd.printer(), w, h));
  ASSERT_NEAR(w, 277, 0.5);
  ASSERT_NEAR(h, 190, 0.5);
  // 55 400 across 277 mm: 1/200; the 19 000 high view in the middle of 190 mm (38 000).
  EXPECT_NEAR(cmd.scale(), 200, 0.4);
  // The check above is loose because the width may be half a millimetre off: 55400 / 276.5 is
  // about 200.4. Against the width really reported the scale must be exact.
  EXPECT_NEAR(cmd.scale(), 55400 / w, 1e-9);
  // 190 * 200 = 38000 less the view's 19000 leaves 19000, so the page starts half of that lower,
  // at -9500.
  EXPECT_NEAR(cmd.originY(), -(h * cmd.scale() - 19000) / 2, 1e-6);
  EXPECT_NEAR(cmd.originX(), 0, 1e-6);
  const QRectF paint = cmd.printer()->pageLayout().paintRect(QPageLayout::Millimeter);
  const double pageH = cmd.printer()->pageLayout().fullRect(QPageLayout::Millimeter).height();
  bool found = false;
  for (const PrintedLine& l : printedLines(pdf)) {
    // The fixture's own line of 4000 is only 20 mm long at 1/200 and is passed over; the line
    // right across the view is the one wanted.
    if (std::fabs(l.length - 277) > 0.5) continue;
    found = true;
    EXPECT_NEAR(l.x, paint.left(), 0.5);
    // Qt measures the page from the top and the PDF from the bottom, so the centre is subtracted
    // from the page height.
    EXPECT_NEAR(l.y, pageH - paint.center().y(), 0.5);
  }
  // Without this a page lacking the line would pass, as the loop would check nothing.
  EXPECT_TRUE(found);
  // Monochrome came and went on a copy: the screen is as it was.
  for (int i = 0; i < cad::kPaletteSize; ++i) EXPECT_EQ(view().ColorPallet(i), palette[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(view().LineWidthSize(3), 7);
}

TEST_F(ViewCommandTest, ScalePrintDragsThePaperAndTakesAClickOrEnterNotATypedPoint) {
  ui.queueDialog("frmCmdPrintOut").set("cmbScale", "100").press("btnPrint");
  ui.queuePrinterPdf(tmp.filePath(QStringLiteral("a.pdf")));
  Cmd_Execute(27);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  EXPECT_EQ(Cmd_State().g_nInputFlags, 1);
  EXPECT_EQ(Gen_GetPrompt(), QStringLiteral("印刷の基準点を入力してください。 Enter : 原点"));
  EXPECT_TRUE(view().dragActive());
  keys(QStringLiteral("500,500"));
  enter();  // a typed point: not an origin
  // The first Enter was used up by the typed text, which was thrown away, and the command still
  // waits. Only an Enter with nothing typed means the origin.
  EXPECT_EQ(Cmd_State().g_nCmdCount, 1);
  enter();  // Enter alone: the origin 0,0
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_FALSE(view().dragActive());
  // A missing file has size 0 as well, so this covers both existence and content.
  EXPECT_TRUE(QFileInfo(tmp.filePath(QStringLiteral("a.pdf"))).size() > 0);

  ui.queueDialog("frmCmdPrintOut").set("cmbScale", "10").press("btnPrint");
  ui.queuePrinterPdf(tmp.filePath(QStringLiteral("b.pdf")));
  Cmd_Execute(27);
  // The drawing's line from (0,0) to (4000,0) clicked at its start: 400 mm at 1/10, cut at the paper.
  click(0, 0);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  bool found = false;
  // At 1/100 the line would be 40 mm long, so a length above 200 proves the scale of 1/10. The
  // exact length depends on where the paper cuts it.
  for (const PrintedLine& l : printedLines(tmp.filePath(QStringLiteral("b.pdf")))) found = found || l.length > 200;
  EXPECT_TRUE(found);
}

TEST_F(ViewCommandTest, ACancelledPrinterDialogOrPrintDialogEndsAtOnceAndEscEndsTheDrag) {
  ui.queueDialog("frmCmdPrintOut").press("btnCancel");
  Cmd_Execute(27);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  ui.queueDialog("frmCmdPrintOut").press("btnPrint");
  // The print dialog is accepted but the printer dialog cancelled, which has to end the command
  // before the paper starts to follow the mouse.
  ui.queuePrinter(false);
  Cmd_Execute(27);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_FALSE(view().dragActive());
  ui.queueDialog("frmCmdPrintOut").press("btnPrint");
  ui.queuePrinterPdf(tmp.filePath(QStringLiteral("c.pdf")));
  Cmd_Execute(27);
  esc();
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_FALSE(view().dragActive());
  // The printer was already chosen when Esc came, yet no file exists: printing begins only once
  // the base point is given.
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("c.pdf"))));
}

// ---- underlay turns -------------------------------------------------------------------------------------

TEST_F(ViewCommandTest, QuarterTurnsAreRefusedSilentlyWhileAFigureIsMeasured) {
  // One figure on a measuring layer is enough to block both turns, since it would no longer fit an
  // underlay turned beneath it.
  Com_SetLayer(view(), QStringLiteral("Leng"));
  view().AddLine(0, 1000, 500, 1000);
  const QStringList before = shapes();
  Cmd_Execute(59);
  Cmd_Execute(60);
  EXPECT_EQ(shapes(), before);
  // No message may appear and no command may stay waiting.
  EXPECT_TRUE(ui.messageBoxes().isEmpty());
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
}

TEST_F(ViewCommandTest, QuarterTurnRightAboutTheUnderlaysCentre) {
  emptyDrawing();
  Com_SetLayer(view(), QStringLiteral("Read"));
  const int32_t line = view().AddLine(0, 0, 100, 50);
  Com_SetLayer(view(), QStringLiteral("String"));
  const int32_t other = view().AddLine(0, 0, 10, 10);  // not the underlay, drawn after it
  (void)line;
  Cmd_Execute(59);
  int nRead = 0;
  bool w, s, p;
  view().GetLayerNameInfo(QStringLiteral("Read"), nRead, w, s, p);
  // The underlay is looked up by its layer, so the test does not depend on the element keeping its
  // number through the turn.
  const cad::ElementList read = view().LayerElements(nRead);
  ASSERT_EQ(read.Count(), 1);
  double x1, y1, x2, y2;
  ASSERT_TRUE(read.Item(0).GetArea(x1, y1, x2, y2));
  // The box of 100 by 50 has its centre at (50, 25). Turned, it is 50 by 100 about the same point:
  // x from 25 to 75 and y from -25 to 75.
  EXPECT_NEAR(x1, 25, 1e-9);
  EXPECT_NEAR(y1, -25, 1e-9);
  EXPECT_NEAR(x2, 75, 1e-9);
  EXPECT_NEAR(y2, 75, 1e-9);
  // The turned underlay must stay below what was drawn after it, or it would cover those figures.
  EXPECT_LT(view().GetDrawOrder(read.ElmNo(0)), view().GetDrawOrder(other));
  // The opposite turn brings the box back to where it began, so the two commands share one centre.
  Cmd_Execute(60);
  const cad::ElementList back = view().LayerElements(nRead);
  ASSERT_TRUE(back.Item(0).GetArea(x1, y1, x2, y2));
  EXPECT_NEAR(x1, 0, 1e-9);
  EXPECT_NEAR(y2, 50, 1e-9);
}

TEST_F(ViewCommandTest, TiltTurnsThePickedImageToTheNearestRightAngle) {
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::gray);
  const QString picture = tmp.filePath(QStringLiteral("p.png"));
  ASSERT_TRUE(img.save(picture));
  const struct {
    double towards;  // direction from the tilt point to the base point, degrees
    // The turn is the nearest right angle less the direction: 2 goes back to 0 by -2, and 90 is
    // right already. The tie at 45 goes down to 0, not up to 90.
    double turn;
  } cases[] = {{2, -2}, {45, -45}, {90, 0}};
  for (const auto& c : cases) {
    emptyDrawing();
    Com_SetLayer(view(), QStringLiteral("Read"));
    view().AddBitmap(picture, 0, 0, 100, 50);
    Com_SetLayer(view(), QStringLiteral("String"));
    const int32_t other = view().AddLine(0, 0, 10, 10);
    view().SetLayerNameInfo(QStringLiteral("Read"), false, true, false);  // the image cannot be picked as such
    Cmd_Execute(103);
    EXPECT_EQ(Gen_GetPrompt(), kImageRotatePrompt0);
    EXPECT_EQ(Cmd_State().g_nInputFlags, 1);
    click(300, 300);  // no image there
    EXPECT_EQ(Gen_GetPrompt(), kImageRotatePrompt0);
    click(50, 25);
    EXPECT_EQ(Gen_GetPrompt(), kImageRotatePrompt1);
    int nRead = 0;
    // Starts as true, so the false expected below must come from the layer table.
    bool w, s, pickable = true;
    view().GetLayerNameInfo(QStringLiteral("Read"), nRead, w, s, pickable);
    EXPECT_FALSE(pickable);  // opened for the pick only
    click(0, 0);
    EXPECT_EQ(Gen_GetPrompt(), kImageRotatePrompt2);
    EXPECT_EQ(view().rubberKind(), 1);
    const double r = c.towards * M_PI / 180;
    // The tilt point lies opposite the direction wanted, as the angle runs from it to the base
    // point (0, 0). For 2 degrees it is about (-99.9, -3.5).
    click(-100 * std::cos(r), -100 * std::sin(r));
    EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
    const cad::ElementList read = view().LayerElements(nRead);
    ASSERT_EQ(read.Count(), 1);
    const auto& g = std::get<cad::BitmapGeom>(view().record(read.ElmNo(0))->geom);
    // The image was placed level, so the angle of its u vector is the whole turn made.
    EXPECT_NEAR(std::atan2(g.uy, g.ux) * 180 / M_PI, c.turn, 1e-6) << c.towards;
    EXPECT_LT(view().GetDrawOrder(read.ElmNo(0)), view().GetDrawOrder(other));
  }
  // Esc in any step ends it with nothing turned.
  const QStringList before = shapes();
  Cmd_Execute(103);
  click(50, 25);
  click(0, 0);
  esc();
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(view().rubberKind(), 0);
  EXPECT_EQ(shapes(), before);
}

}  // namespace qdmx::measure::test
