// Rendering: drawn pixels where elements are, nothing where they must not be.

#include "view_fixture.h"

#include "platform/env_guard.h"

#include "cad/view/demo_drawing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace qdmx::cad::testing {
namespace {

using RenderTest = ViewFixture;

// Device row 50 is drawing y = 50, because row = 100 - y and the line sits at half height. The
// probes at x = 100 and x = 25 lie within its span of 20 to 180, and x = 10 lies before its start.
TEST_F(RenderTest, LineDrawnInItsColourOnTheBackground) {
    ASSERT_GT(ctl.AddLine(20, 50, 180, 50), 0);
    const QImage img = shot();
    EXPECT_TRUE(near(img, 100, 50, kRgbRed));
    EXPECT_TRUE(near(img, 25, 50, kRgbRed));
    EXPECT_EQ(at(img, 100, 20), kRgbBlack);  // palette entry 0 is the background
    EXPECT_EQ(at(img, 10, 50), kRgbBlack);   // beyond its end
    // No ReDraw call stands between this change and the next shot, so the palette setter itself
    // has to make the view repaint.
    ctl.SetColorPallet(0, kWhite);           // a palette change shows at once
    EXPECT_EQ(at(shot(), 100, 20), kRgbWhite);
}

// New elements go to the working layer, so the calls switch that layer before each line. The lines
// at y = 80, 50 and 20 land on device rows 20, 50 and 80.
TEST_F(RenderTest, HiddenLayerAndInvisibleElementsAreNotDrawn) {
    ctl.SetLayerNoInfo(1, "Hidden", false, false, true);
    ctl.SetLayerNoInfo(0, "L0", true, true, true);
    const int32_t shown = ctl.AddLine(20, 80, 180, 80);
    ctl.SetLayerNoInfo(1, "Hidden", true, false, true);  // working, not shown
    const int32_t onHidden = ctl.AddLine(20, 50, 180, 50);
    // Layer 0 becomes the working layer again, so the third line sits on a shown layer and
    // SetVisible alone can hide it.
    ctl.SetLayerNoInfo(0, "L0", true, true, true);
    const int32_t invisible = ctl.AddLine(20, 20, 180, 20);
    ASSERT_GT(shown, 0);
    ASSERT_GT(onHidden, 0);
    ctl.SetVisible(invisible, false);
    const QImage img = shot();
    EXPECT_TRUE(near(img, 100, 20, kRgbRed));
    EXPECT_FALSE(near(img, 100, 50, kRgbRed, 2));
    EXPECT_FALSE(near(img, 100, 80, kRgbRed, 2));
}

TEST_F(RenderTest, DrawingOrderFollowsZOrder) {
    // a white paint over a red line, then sent behind it
    const int32_t line = ctl.AddLine(20, 50, 180, 50);
    // The first corner is repeated to close the ring. It spans x 40 to 160 and y 30 to 70, so at x
    // = 30 the line stays uncovered.
    const int32_t paint = ctl.AddPaintPoly(5, {40, 160, 160, 40, 40}, {30, 30, 70, 70, 30}, kWhite);
    ASSERT_GT(line, 0);
    ASSERT_GT(paint, 0);
    QImage img = shot();
    EXPECT_EQ(at(img, 100, 50), kRgbWhite);  // the later paint covers the line
    EXPECT_TRUE(near(img, 30, 50, kRgbRed));
    ctl.DrawElement(paint).SetZOrder(2);
    ctl.ReDraw();
    img = shot();
    EXPECT_TRUE(near(img, 100, 50, kRgbRed, 0));
    // Row 40 is y = 60, inside the paint and ten rows off the line. White here proves that the
    // paint went behind the line and did not just vanish.
    EXPECT_EQ(at(img, 100, 40), kRgbWhite);
}

TEST_F(RenderTest, ArcCirclePolylineAndCurvesLandOnTheirPoints) {
    ctl.AddArc2(100, 50, 30, 0, 90);              // quarter from (130,50) to (100,80)
    ctl.AddPoly(3, {10, 40, 40}, {10, 10, 40});
    const QImage img = shot();
    const double c = std::cos(M_PI / 4) * 30;
    // At 45 degrees c is about 21.2, so the arc passes (121.2, 71.2), which is device (121, 28)
    // after truncation. The next check probes the point opposite the centre, (78, 71), where a
    // full circle would leave ink.
    EXPECT_TRUE(near(img, int(100 + c), int(100 - (50 + c)), kRgbRed));
    EXPECT_FALSE(near(img, int(100 - c), int(100 - (50 - c)), kRgbRed, 2));  // the other quarter
    // Row 90 is the horizontal leg at y = 10 and row 75 the middle of the vertical leg, at y = 25.
    EXPECT_TRUE(near(img, 25, 90, kRgbRed));
    EXPECT_TRUE(near(img, 40, 75, kRgbRed));
}

// Imported curve types: each passes through the points it must.
TEST_F(RenderTest, EllipseBezierAndSplineFromImports) {
    // Builds the record by hand and returns its handle, which must be above 0. The colour is set
    // to palette entry 5 so that the pixel checks can look for red.
    auto insert = [&](Geometry g) {
        ElementRecord r;
        r.color = 5;
        r.geom = std::move(g);
        return ctl.insertRecord(r);
    };
    ASSERT_GT(insert(EllipseGeom{50, 50, 40, 20, 0}), 0);                   // through (90, 50), (50, 70)
    // At t = 0.5 the height is (10 + 3*40 + 3*40 + 10) / 8 = 32.5.
    ASSERT_GT(insert(BezierGeom{{{110, 10}, {110, 40}, {190, 40}, {190, 10}}}), 0);  // peak (150, 32.5)
    SplineGeom sp;
    sp.pts = {{110, 60}, {150, 95}, {190, 60}};
    sp.degree = 2;                                                         // ends on its end points
    ASSERT_GT(insert(sp), 0);
    ElementRecord bad;  // a spline of one point and a bezier of two draw without trouble
    bad.geom = SplineGeom{{{5, 5}}, 3};
    ctl.insertRecord(bad);
    // The handles of the two short curves are not checked. What counts is that the next shot still
    // comes through with the sound curves in place.
    bad.geom = BezierGeom{{{5, 5}, {6, 6}}};
    ctl.insertRecord(bad);
    const QImage img = shot();
    EXPECT_TRUE(near(img, 90, 50, kRgbRed));
    EXPECT_TRUE(near(img, 50, 30, kRgbRed));
    // The centre of the ellipse stays empty, so it is drawn as an outline and not filled.
    EXPECT_FALSE(near(img, 50, 50, kRgbRed, 3));
    EXPECT_TRUE(near(img, 150, 100 - 32, kRgbRed, 2));
    EXPECT_TRUE(near(img, 110, 40, kRgbRed, 2));
    EXPECT_TRUE(near(img, 190, 40, kRgbRed, 2));
    // With degree 2 and three points the middle is (60 + 2*95 + 60) / 4 = 77.5, well below the
    // control point at 95. A curve drawn through the control point would fail here.
    EXPECT_TRUE(near(img, 150, 100 - 77, kRgbRed, 2));  // the middle of the quadratic: (150, 77.5)
}

TEST_F(RenderTest, LineWidthFollowsThePenTable) {
    ctl.SetLineWidth(4);
    ctl.AddLine(20, 50, 180, 50);
    // The width of pen 4 changes after the line was added. The line must follow, so an element
    // refers to a pen number and its width is looked up when it is drawn.
    ctl.SetLineWidthSize(4, 9);
    const QRect box = inkBox(shot(), kRgbRed);
    EXPECT_GE(box.height(), 8);
    EXPECT_LE(box.height(), 10);
}

TEST_F(RenderTest, DashedLineTypeLeavesGaps) {
    ctl.SetLineType(1);  // 破線
    ctl.AddLine(0, 50, 200, 50);
    const QImage img = shot();
    int on = 0, off = 0;
    // Every column of the row counts as drawn or as gap. A solid line would give 200 and 0 and
    // fail the second limit, while the exact dash lengths stay open.
    for (int x = 0; x < 200; ++x) (at(img, x, 50) == kRgbRed ? on : off)++;
    EXPECT_GT(on, 40);
    EXPECT_GT(off, 20);
}

// The ink of a text must lie on the side of its anchor that the position
// names: 0 bottom-left puts it up and right, 8 top-right down and left.
TEST_F(RenderTest, TextAnchorPositions) {
    struct Case {
        int position;
        int dx, dy;  // expected side of the ink centre: -1, 0, 1 (device y down)
    } cases[] = {{0, 1, -1}, {2, -1, -1}, {4, 0, 0}, {6, 1, 1}, {8, -1, 1}};
    for (const Case& c : cases) {
        ctl.Clear();
        ctl.SetTextHeightD(20);
        ctl.SetTextWidthD(20);
        ctl.SetTextPosition(c.position);
        ctl.SetTextAngle(0);
        ASSERT_GT(ctl.AddString(1, 100, 50, QString::fromUtf8("日本")), 0);
        const QRect box = whiteInk(shot());
        ASSERT_FALSE(box.isEmpty()) << c.position;
        const QPointF mid = QRectF(box).center();
        // Offsets up to 3 pixels count as centred, since glyph ink does not fill its box evenly.
        // For position 0 the 40 x 20 box has its centre near device (120, 40), so the sides are 1
        // and -1.
        auto side = [](double v) { return v > 3 ? 1 : (v < -3 ? -1 : 0); };
        EXPECT_EQ(side(mid.x() - 100), c.dx) << "position " << c.position;
        EXPECT_EQ(side(mid.y() - 50), c.dy) << "position " << c.position;
        // the ink stays inside the text's box: 2 full-width characters 40 x 20
        EXPECT_LE(box.width(), 42) << c.position;
        EXPECT_LE(box.height(), 22) << c.position;
        // One full-width character is at most about 20 wide, so 24 needs both of them to be drawn.
        EXPECT_GE(box.width(), 24) << c.position;
    }
}

// The anchor (100, 10) is device (100, 90). With a bottom-left anchor and a quarter turn the text
// climbs from there and its height of 10 extends to the left, so the ink is tall and narrow.
TEST_F(RenderTest, TurnedTextRunsUpwards) {
    ctl.SetTextHeightD(10);
    ctl.SetTextWidthD(10);
    ctl.SetTextPosition(0);
    ctl.SetTextAngle(90);
    ctl.AddString(1, 100, 10, QString::fromUtf8("ABCDEFGH"));  // 8 half-width: 40 long
    const QRect box = whiteInk(shot());
    EXPECT_GT(box.height(), 30);
    EXPECT_LT(box.width(), 14);
    EXPECT_LE(box.right(), 101);  // turned left of its anchor
}

TEST_F(RenderTest, TextFrameIsDrawnInTheFrameColour) {
    ctl.SetTextHeightD(10);
    ctl.SetTextWidthD(10);
    ctl.SetTextPosition(4);
    ctl.SetTextFrameType(1);
    ctl.SetTextFrameColor(6);
    ctl.AddString(1, 100, 50, "AB");
    const QRect frame = inkBox(shot(), kRgbGreen);
    ASSERT_FALSE(frame.isEmpty());
    // Two half-width characters of height 10 are 10 wide, so centred text spans 95 to 105 and the
    // frame has to lie outside that.
    EXPECT_LT(frame.left(), 95);
    EXPECT_GT(frame.right(), 105);
}

// Gives each test its own pattern file in a temporary program folder. Members are destroyed in
// reverse order, so the environment guard goes before the folder it points to.
class HatchRenderTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // A drawing's pattern file is looked up by base name in the program folder, so the full
        // path given to SetHatchInfo would not be enough without this. The guard is optional
        // because the folder name is known only at run time.
        program.emplace("QDMX_PROGRAM_DIR", QFile::encodeName(dir.path()));  // where drawings find it
        path = dir.filePath("HATCH.INI");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[\xE3\x83\x8F\xE3\x83\x83\xE3\x83\x81\xE3\x83\xB3\xE3\x82\xB0\xE3\x83\x91\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\xB3\xE5\x90\x8D]\n"
                "0=H\n[H]\nLine1=0, 0, 0, 0, 10\n[D]\nLine1=0, 0, 0, 0, 10, 5, -5\n");
    }
    QTemporaryDir dir;
    std::optional<test::EnvGuard> program;
    QString path;
};

TEST_F(HatchRenderTest, HatchLinesInsideTheBoundaryOnlyAndIslandsStayEmpty) {
    ctl.SetHatchInfo(path, "H", 0, 1.0);
    const int32_t h = ctl.AddHatchPoly(5, {50, 150, 150, 50, 50}, {20, 20, 80, 80, 20});
    ASSERT_GT(h, 0);
    QImage img = shot();
    int insideRows = 0;
    // The loop leaves out the boundary rows 20 and 80. Lines at y = 30, 40, 50, 60 and 70 remain,
    // which gives the lower limit of 5, and the upper one leaves room for a line that touches two
    // rows.
    for (int y = 21; y < 80; ++y) insideRows += at(img, 100, y) == kRgbRed;
    EXPECT_GE(insideRows, 5);  // lines every 10 mm
    EXPECT_LE(insideRows, 8);
    for (int y = 0; y < 100; ++y) {
        EXPECT_NE(at(img, 30, y), kRgbRed) << y;   // left of the boundary
        EXPECT_NE(at(img, 170, y), kRgbRed) << y;  // right of it
    }
    // Adds a second ring to the existing hatch h, which then acts as an island.
    const int32_t withHole = ctl.AddPolyElm(h, 5, {80, 120, 120, 80, 80}, {30, 30, 70, 70, 30});
    ASSERT_GT(withHole, 0);
    ctl.ReDraw();
    img = shot();
    // The range stays two rows inside the island's edges at 30 and 70, so the ink of the edge
    // itself is not counted. Column 60 below lies between the outer edge and the island and must
    // keep its lines.
    for (int y = 32; y < 69; ++y) EXPECT_NE(at(img, 100, y), kRgbRed) << y;
    int stillInside = 0;
    for (int y = 21; y < 80; ++y) stillInside += at(img, 60, y) == kRgbRed;
    EXPECT_GE(stillInside, 5);
}

TEST_F(HatchRenderTest, DashedFamilyZeroScaleAndUnknownNames) {
    ctl.SetHatchInfo(path, "D", 0, 1.0);
    ctl.AddHatchPoly(5, {50, 150, 150, 50, 50}, {20, 20, 80, 80, 20});
    QImage img = shot();
    int on = 0, off = 0;
    // Columns 52 to 147 keep clear of the boundary's own ink at x = 50 and 150.
    for (int x = 52; x < 148; ++x) (at(img, x, 50) == kRgbRed ? on : off)++;  // the line at y = 50
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
    ctl.Clear();
    ctl.SetHatchInfo(path, QString::fromUtf8("なし"), 0, 1);  // a pattern of no lines
    ctl.AddHatchPoly(5, {50, 150, 150, 50, 50}, {20, 20, 80, 80, 20});
    // A known pattern without lines leaves no red at all, not even the boundary. That differs from
    // the two failing cases below, which fall back to the outline.
    EXPECT_TRUE(inkBox(shot(), kRgbRed).isEmpty());
    // No scale, or a name the file lacks: the boundary alone, never nothing.
    for (const char* name : {"H", "ZZ"}) {
        ctl.Clear();
        // Each case breaks one thing: H is a known name with scale 0, and ZZ is an unknown name
        // with a good scale.
        ctl.SetHatchInfo(path, QString::fromUtf8(name), 0, std::string(name) == "H" ? 0 : 1.0);
        ctl.AddHatchPoly(5, {50, 150, 150, 50, 50}, {20, 20, 80, 80, 20});
        const QImage img2 = shot();
        const QRect ink = inkBox(img2, kRgbRed);
        EXPECT_NEAR(ink.width(), 100, 3) << name;
        EXPECT_NEAR(ink.height(), 60, 3) << name;
        EXPECT_NE(at(img2, 100, 50), kRgbRed) << name << ": no lines inside";
    }
}

TEST_F(RenderTest, BitmapIsPlacedByItsRectangle) {
    QTemporaryDir dir;
    QImage src(10, 10, QImage::Format_RGB32);
    src.fill(Qt::green);
    for (int x = 0; x < 10; ++x) src.setPixel(x, 9, qRgb(255, 0, 0));  // bottom row red
    const QString file = dir.filePath("a.png");
    ASSERT_TRUE(src.save(file));
    ASSERT_GT(ctl.AddBitmap(file, 50, 20, 150, 80), 0);
    const QImage img = shot();
    EXPECT_EQ(at(img, 100, 50), kRgbGreen);
    // Ten source rows stretch over device rows 20 to 79, six each, so the red bottom row covers 74
    // to 79. An image placed upside down would show green here.
    EXPECT_EQ(at(img, 100, 78), kRgbRed);     // the image's bottom at y = 20
    EXPECT_EQ(at(img, 40, 50), kRgbBlack);
}

TEST_F(RenderTest, PartAndDimensionAreDrawn) {
    // Nothing in this test or its fixture defines Check first, yet AddPart has to return a handle
    // for it.
    ASSERT_GT(ctl.AddPart("Check", 100, 50, 0, 0, 20, false), 0);
    QImage img = shot();
    EXPECT_FALSE(inkBox(img, kRgbRed).isEmpty());
    EXPECT_TRUE(inkBox(img, kRgbRed).intersects(QRect(85, 35, 30, 30)));
    ctl.Clear();
    ctl.SetDimSlineColor(6);
    ctl.SetDimTextColor(8);
    ctl.SetDimArrowColor(6);
    ctl.SetDimTextHeight(8);
    ctl.SetDimTextWidth(8);
    // The measured points are at y = 60, device row 40, and the dimension line at y = 30, row 70.
    // Row 55 at x = 40 is therefore halfway along an extension line. Lines and arrows are green,
    // so white ink can only be the text.
    ASSERT_GT(ctl.AddLenDim(1, 2, {40, 160}, {60, 60}, 1, {100}, {30}, "120"), 0);
    img = shot();
    EXPECT_TRUE(near(img, 100, 70, kRgbGreen));   // the dimension line at y = 30
    EXPECT_TRUE(near(img, 40, 55, kRgbGreen));    // an extension line
    const QRect text = whiteInk(img);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LT(text.bottom(), 70);                 // above its line
}

TEST_F(RenderTest, SelectionCandidatesAndOverridesChangeTheLook) {
    // Entries 3 and 4 colour selected and candidate elements. The fixture leaves them unset, so
    // the test gives them colours it can tell apart.
    ctl.SetColorPallet(3, kGreen);
    ctl.SetColorPallet(4, kBlue);
    const int32_t a = ctl.AddLine(20, 70, 180, 70);
    const int32_t b = ctl.AddLine(20, 50, 180, 50);
    const int32_t c = ctl.AddLine(20, 30, 180, 30);
    ctl.AddSelect(a);
    ctl.AddCandidate(b);
    // Overrides the look of c with colour 8 and width 6 without changing the element. Passing -1
    // for all three values later brings back its own red and its own width.
    ctl.DispElement(c, 8, 0, 6);
    QImage img = shot();
    EXPECT_TRUE(near(img, 100, 30, kRgbGreen, 0));
    EXPECT_TRUE(near(img, 100, 50, kRgbBlue, 0));
    EXPECT_EQ(at(img, 100, 72), kRgbWhite);  // width 6 around y = 70
    ctl.DispElement(c, -1, -1, -1);
    ctl.DispElement(b, -1, -1, -1);  // also ends the candidate mark
    ctl.ClearSelect();
    img = shot();
    for (int y : {30, 50, 70}) EXPECT_TRUE(near(img, 100, y, kRgbRed, 0)) << y;
    EXPECT_NE(at(img, 100, 72), kRgbWhite);
}

// Zoomed far in, elements reach far beyond the device: still drawn right.
TEST_F(RenderTest, DeepZoomOnHugeElements) {
    ctl.AddPaintPoly(5, {-1e6, 1e6, 1e6, -1e6, -1e6}, {-1e6, -1e6, 0.05, 0.05, -1e6}, kWhite);
    ctl.AddPoly(3, {-1e6, 0.1, 1e6}, {0.075, 0.075, 0.075});
    // At this scale the coordinates of 1e6 lie about 1e9 pixels off the device. The paint's top
    // edge falls on row 50 and the polyline on row 25, with its middle vertex at column 100, so
    // the last two checks cover both of its segments.
    ctl.SetViewArea(0, 0, 0.2, 0.1);  // 1000 px a millimetre
    const QImage img = shot();
    EXPECT_EQ(at(img, 100, 75), kRgbWhite);  // inside the paint, below y = 0.05
    EXPECT_EQ(at(img, 100, 10), kRgbBlack);
    EXPECT_TRUE(near(img, 20, 25, kRgbRed));
    EXPECT_TRUE(near(img, 180, 25, kRgbRed));
}

TEST_F(RenderTest, RedrawCostFollowsWhatIsVisible) {
    for (int i = 0; i < 2000; ++i) ctl.AddLine(i * 10.0, 0, i * 10.0 + 5, 5);
    ctl.SetViewArea(0, 0, 200, 100);
    // Counts what the index returns for the shown area, which is steadier than timing a redraw.
    // Lines start every 10 mm, so about 21 of the 2000 touch the 200 mm view.
    const std::vector<int32_t> seen = ctl.renderIndex().query(view.shownArea());
    EXPECT_LT(seen.size(), 30u);
}

// Works on a bare control with no view, so renderImage has to draw by itself.
TEST(DemoDrawing, FillsAndShowsTheSamplePlan) {
    CadControl c;
    buildDemoDrawing(c, QStringLiteral(QDMX_SOURCE_DIR "/samples/program/HATCH.INI"));
    EXPECT_GT(c.DrawElements().Count(), 20);
    EXPECT_TRUE(c.partDefinitions().count("Check"));
    const QImage img = c.renderImage(QSize(400, 300));
    int lit = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) lit += (img.pixel(x, y) & 0xFFFFFF) != 0;
    // Every second pixel both ways gives 30000 samples, of which more than 500 must differ from
    // black.
    EXPECT_GT(lit, 500);
}

}  // namespace
}  // namespace qdmx::cad::testing
