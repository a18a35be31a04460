// Element geometry through the document: arcs, moves, and the geometry
// services on stored elements.

#include "cad/document/cad_document.h"
#include "cad/document/element_shape.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qdmx::cad;

namespace {

constexpr double kEps = 1e-9;

// The remainder lands in -180 to 180, so the distance is taken the short way round the circle: 350
// against 10 gives remainder(340, 360) = -20, hence 20. A result of 359.9999999 therefore still
// matches an expected 0.
double angDiff(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

// Takes degrees and measures from the origin; callers add the centre themselves. The default
// radius of 10 is the value the arc test expects back from GetArcData.
Pt polar(double deg, double r = 10) {
    const double t = deg * 3.14159265358979323846 / 180;
    return {r * std::cos(t), r * std::sin(t)};
}

}  // namespace

TEST(DocumentGeometry, ArcsStoredCounterClockwiseInAllQuadrants) {
    CadDocument doc;
    struct Case {
        double s, m, e;  // start, pass-through, end directions on a circle of radius 10
        double sa, ea;   // expected stored angles
    };
    const Case cases[] = {
        {10, 45, 80, 10, 80},      {100, 135, 170, 100, 170}, {190, 225, 260, 190, 260},
        {280, 315, 350, 280, 350}, {350, 0, 10, 350, 10},     // across 0: ea below sa
        {80, 45, 10, 10, 80},      // clockwise input: the ends swap
        {260, 180, 100, 100, 260}, {0, 90, 180, 0, 180},
    };
    for (const Case& c : cases) {
        const Pt s = polar(c.s), m = polar(c.m), e = polar(c.e);
        // The circle is shifted to centre (5, -3) so that a centre left at the origin would fail.
        // The middle point decides which way the arc runs: 80 through 45 to 10 is clockwise, so it
        // must come back as 10 to 80.
        const int32_t no = doc.AddArc(s.x + 5, s.y - 3, m.x + 5, m.y - 3, e.x + 5, e.y - 3);
        ASSERT_GT(no, 0) << c.s;
        double cx, cy, r, sa, ea;
        ASSERT_TRUE(doc.DrawElement(no).GetArcData(cx, cy, r, sa, ea));
        EXPECT_NEAR(cx, 5, 1e-9);
        EXPECT_NEAR(cy, -3, 1e-9);
        EXPECT_NEAR(r, 10, 1e-9);
        // The angles are recomputed from coordinates, so a start of 0 may return as a hair under
        // 360. That is why the comparison goes through angDiff and uses a looser tolerance than
        // the centre and radius.
        EXPECT_LT(angDiff(sa, c.sa), 1e-7) << c.s << " " << sa;
        EXPECT_LT(angDiff(ea, c.ea), 1e-7) << c.s << " " << ea;
    }
    const int32_t a2 = doc.AddArc2(0, 0, 5, 270, 90);
    double cx, cy, r, sa, ea;
    ASSERT_TRUE(doc.DrawElement(a2).GetArcData(cx, cy, r, sa, ea));
    EXPECT_EQ(sa, 270);
    EXPECT_EQ(ea, 90) << "AddArc2 keeps the angles as given";
    // The arc variables serve here as plain output slots; the return value is what matters, and
    // they are not read again.
    EXPECT_FALSE(doc.DrawElement(a2).GetLineData(cx, cy, r, sa)) << "not a line";
}

TEST(DocumentGeometry, EditMoveTurnsMirrorsAndScales) {
    CadDocument doc;
    const int32_t line = doc.AddLine(10, 0, 20, 0);
    const int32_t arc = doc.AddArc2(10, 0, 5, 0, 90);
    doc.SetTextAngle(180);
    doc.SetTextHeightD(100);
    const int32_t text = doc.AddString(1, 10.0, 0.0, "A");
    std::vector<int32_t> o, n;

    // turn 90 degrees about (10, 0) and move that point to (0, 0)
    ASSERT_TRUE(doc.EditMove(3, {line, arc, text}, 10, 0, 90, 1, false, 0, 0));
    // The new numbers come back in the order of the edited list, so n[0] is the line, n[1] the arc
    // and n[2] the text. The old numbers no longer lead to these elements, so later steps must go
    // through n.
    doc.GetUpdatedElmNo(3, o, n);
    double x1, y1, x2, y2;
    ASSERT_TRUE(doc.DrawElement(n[0]).GetLineData(x1, y1, x2, y2));
    EXPECT_NEAR(x1, 0, kEps);
    EXPECT_NEAR(y1, 0, kEps);
    // The far end (20, 0) lies 10 to the right of the pivot. A quarter turn puts it 10 above, and
    // the pivot itself lands on (0, 0), which gives (0, 10).
    EXPECT_NEAR(x2, 0, kEps);
    EXPECT_NEAR(y2, 10, kEps);
    double cx, cy, r, sa, ea;
    ASSERT_TRUE(doc.DrawElement(n[1]).GetArcData(cx, cy, r, sa, ea));
    EXPECT_NEAR(sa, 90, kEps);
    EXPECT_NEAR(ea, 180, kEps);
    int cnt;
    std::vector<double> X, Y;
    QString s;
    ASSERT_TRUE(doc.DrawElement(n[2]).GetTextStringData(cnt, 10, X, Y, s));
    // SetElmAttr loads the stored element's attributes into the document's current settings, which
    // is how TextAngle can report on one element. The text was made at 180, so the turn by 90
    // gives 270.
    doc.SetElmAttr(n[2]);
    EXPECT_DOUBLE_EQ(doc.TextAngle(), 270) << "the text gains the turn";

    // mirror: an arc stays counter-clockwise, its ends swap
    const int32_t arc2 = n[1];
    // The arc's number is saved first because the next GetUpdatedElmNo refills n. The mirror
    // negates x about the origin, so the end at (-5, 0) goes to (5, 0) while (0, 5) stays in
    // place.
    ASSERT_TRUE(doc.EditMove(1, {arc2}, 0, 0, 0, 1, true, 0, 0));
    doc.GetUpdatedElmNo(1, o, n);
    ASSERT_TRUE(doc.DrawElement(n[0]).GetArcData(cx, cy, r, sa, ea));
    EXPECT_NEAR(cx, 0, kEps);
    EXPECT_NEAR(cy, 0, kEps);
    EXPECT_LT(angDiff(sa, 0), 1e-9);   // (0,5)-(-5,0) mirrored is (0,5)-(5,0): from 0 to 90
    EXPECT_LT(angDiff(ea, 90), 1e-9);

    // scale 2 about the origin: text size follows
    const int32_t text2 = doc.lastElmNo() - 1;
    // The first move numbered line, arc and text in a row, and mirroring the arc then took one
    // more number. The text is therefore one below the last; adding another edit before this line
    // would break that count.
    ASSERT_TRUE(doc.EditMove(1, {text2}, 0, 0, 0, 2, false, 0, 0));
    doc.GetUpdatedElmNo(1, o, n);
    doc.SetElmAttr(n[0]);
    EXPECT_NEAR(doc.TextHeightD(), 200, 1e-9);
}

TEST(DocumentGeometry, EditMoveExStretchesBitmapsAndArcs) {
    CadDocument doc;
    // an image needs a real file; write a tiny PNG
    const QString file = QDir::tempPath() + "/qdmx_doc_test.png";
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(file));
    // The size in the drawing, 841 by 594, is independent of the 4 by 2 pixels. The stretch below
    // changes the former and must leave pixelWidth at 4.
    const int32_t bmp = doc.AddBitmap(file, 0, 0, 841, 594);
    // Removing the file ahead of the assertion also cleans up when the test stops at that
    // assertion.
    QFile::remove(file);
    ASSERT_GT(bmp, 0) << "the image is kept after its file is gone";
    const int32_t arc = doc.AddArc2(0, 0, 10, 0, 90);
    // The factors 2 and 1 act along x and y before the turn by 30. The width vector thus becomes 2
    // * 841 = 1682 long at exactly 30 degrees, and the height vector keeps its 594. Scaling after
    // the turn would skew both directions.
    ASSERT_TRUE(doc.EditMoveEx(2, {bmp, arc}, 0, 0, 30, 2, 1, false, 0, 0));
    std::vector<int32_t> o, n;
    ASSERT_EQ(doc.GetUpdatedElmNo(2, o, n), 2);
    const auto& b = std::get<BitmapGeom>(doc.record(n[0])->geom);
    EXPECT_EQ(b.pixelWidth, 4);
    EXPECT_NEAR(std::hypot(b.ux, b.uy), 1682, 1e-9);
    EXPECT_NEAR(std::atan2(b.uy, b.ux) * 180 / 3.14159265358979323846, 30, 1e-9);
    EXPECT_NEAR(std::hypot(b.vx, b.vy), 594, 1e-9);
    EXPECT_EQ(doc.DrawElement(n[1]).Type(), 7) << "a stretched arc becomes an elliptic arc";
    const auto& e = std::get<EllipseArcGeom>(doc.record(n[1])->geom);
    EXPECT_NEAR(e.rx, 20, 1e-9);
    EXPECT_NEAR(e.ry, 10, 1e-9);
    double x1, y1, x2, y2;
    ASSERT_TRUE(doc.DrawElement(n[0]).GetArea(x1, y1, x2, y2));
    // The height vector (0, 594) turned by 30 degrees reaches x = -594 * sin 30 = -297, while the
    // width vector points to the right, so the upper left corner sets the left side of the box.
    EXPECT_NEAR(x1, -297, 1e-9);  // the turned image's box
}

// The return value tells where the foot lies: 0 on the element with its ends included, 1 beyond
// its extent, and -1 when there is no foot. With 1 the coordinates are still filled in, so a
// caller has to test the code before treating the point as part of the element.
TEST(DocumentGeometry, FootPoints) {
    CadDocument doc;
    double fx, fy;
    EXPECT_EQ(doc.GetOnPoint(0, 0, 10, 0, 4, 3, fx, fy), 0);
    EXPECT_NEAR(fx, 4, kEps);
    EXPECT_EQ(doc.GetOnPoint(0, 0, 10, 0, 15, 3, fx, fy), 1) << "beyond the end";
    EXPECT_NEAR(fx, 15, kEps) << "still the foot on the infinite line";
    EXPECT_NEAR(fy, 0, kEps);
    EXPECT_EQ(doc.GetOnPoint(0, 0, 10, 0, 10, 5, fx, fy), 0) << "at the end is on it";

    const int32_t line = doc.AddLine(0, 0, 10, 0);
    const int32_t arc = doc.AddArc2(0, 0, 10, 0, 90);
    const int32_t poly = doc.AddPoly(3, {0, 10, 10}, {20, 20, 30});
    const int32_t text = doc.AddString(1, 0.0, 0.0, "x");
    EXPECT_EQ(doc.GetOnPointElm(line, -5, 2, fx, fy), 1);
    EXPECT_NEAR(fx, -5, kEps);
    // The point (20, 20) lies in direction 45, inside the sweep of 0 to 90, so the foot is at
    // radius 10 on that ray: 10 / sqrt(2), about 7.07. The next point lies at about 183 degrees
    // and misses the sweep.
    EXPECT_EQ(doc.GetOnPointElm(arc, 20, 20, fx, fy), 0) << "along the radius";
    EXPECT_NEAR(fx, 10 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(doc.GetOnPointElm(arc, -20, -1, fx, fy), 1) << "outside the sweep";
    EXPECT_EQ(doc.GetOnPointElm(arc, 0, 0, fx, fy), -1) << "the centre has no foot";
    // From (12, 25) the upright segment at x = 10 is 2 away, whereas the flat one is nearest at
    // its corner (10, 20), about 5.4 away. The upright one wins and its foot is (10, 25).
    EXPECT_EQ(doc.GetOnPointElm(poly, 12, 25, fx, fy), 0) << "nearest segment of a polyline";
    EXPECT_NEAR(fx, 10, kEps);
    EXPECT_NEAR(fy, 25, kEps);
    EXPECT_EQ(doc.GetOnPointElm(text, 1, 1, fx, fy), -1);
    EXPECT_EQ(doc.GetOnPointElm(99999, 1, 1, fx, fy), -1);
}

TEST(DocumentGeometry, IntersectionsRealAndExtended) {
    CadDocument doc;
    const int32_t h = doc.AddLine(0, 0, 10, 0);
    const int32_t v = doc.AddLine(5, -5, 5, 5);    // crosses h
    const int32_t far = doc.AddLine(20, 1, 20, 9);  // only its extension meets h's
    const int32_t touch = doc.AddLine(10, 0, 10, 10);
    const int32_t overlap = doc.AddLine(8, 0, 15, 0);
    int n1, n2;
    std::vector<double> X1, Y1, X2, Y2;
    // Results come in two groups: the first holds points lying on both elements, the second points
    // found on their extensions. The value after each count is the capacity for that group.
    ASSERT_TRUE(doc.GetIntersectPoint(h, v, n1, 10, X1, Y1, n2, 10, X2, Y2));
    ASSERT_EQ(n1, 1);
    EXPECT_NEAR(X1[0], 5, kEps);
    EXPECT_EQ(n2, 0);
    // The upright line starts at y = 1 and the flat one ends at x = 10, so neither reaches (20,
    // 0), where their extensions meet.
    ASSERT_TRUE(doc.GetIntersectPoint(h, far, n1, 10, X1, Y1, n2, 10, X2, Y2));
    EXPECT_EQ(n1, 0);
    ASSERT_EQ(n2, 1);
    EXPECT_NEAR(X2[0], 20, kEps);
    ASSERT_TRUE(doc.GetIntersectPoint(h, touch, n1, 1, X1, Y1, n2, 1, X2, Y2));
    ASSERT_EQ(n1, 1) << "end to end counts";
    EXPECT_NEAR(X1[0], 10, kEps);
    // The lines cover 0 to 10 and 8 to 15 on the same axis, so the shared piece runs from 8 to 10
    // and its two ends are reported.
    ASSERT_TRUE(doc.GetIntersectPoint(h, overlap, n1, 10, X1, Y1, n2, 0, X2, Y2));
    EXPECT_EQ(n1, 2) << "a collinear overlap gives its end points";
    EXPECT_EQ(n2, 0) << "max 0 gives no extension points";
    EXPECT_FALSE(doc.GetIntersectPoint(h, 99999, n1, 1, X1, Y1, n2, 1, X2, Y2));

    // unstored geometry: parallel and collinear give nothing
    ASSERT_TRUE(doc.GetIntersectPoint2(2, {0, 0, 10, 0}, 2, {5, 0, 15, 0}, n1, 4, X1, Y1, n2, 4, X2, Y2));
    // These two share the stretch from 5 to 10, yet nothing is reported, unlike the stored
    // overlapping lines above. Callers of the two services must not expect the same answer for
    // collinear input.
    EXPECT_EQ(n1 + n2, 0);
    // Kind 2 takes four values, the two end points, and kind 4 takes five: centre, radius and the
    // two angles. The line along y = 0 meets this half circle at (10, 0) and (-10, 0), which are
    // the arc's own ends, so ends count here too.
    ASSERT_TRUE(doc.GetIntersectPoint2(2, {-20, 0, 20, 0}, 4, {0, 0, 10, 0, 180}, n1, 4, X1, Y1, n2, 4, X2, Y2));
    EXPECT_EQ(n1, 2);
    EXPECT_FALSE(doc.GetIntersectPoint2(3, {0, 0}, 2, {0, 0, 1, 1}, n1, 4, X1, Y1, n2, 4, X2, Y2));
}

TEST(DocumentGeometry, InsideTestsAndAreas) {
    CadDocument doc;
    // a 10 x 10 square with a half-circle bulging out on the right, pieces in mixed directions
    const int32_t a = doc.AddLine(0, 0, 10, 0);
    // Running from 270 through 0 to 90, the arc leads from (10, 0) out to (15, 5) and back to (10,
    // 10). It so joins the end of the bottom line to the right end of the top line.
    const int32_t b = doc.AddArc2(10, 5, 5, 270, 90);
    const int32_t c = doc.AddLine(0, 10, 10, 10);  // reversed against the outline
    const int32_t d = doc.AddLine(0, 10, 0, 0);
    const std::vector<int32_t> chain{a, b, c, d};
    EXPECT_TRUE(doc.PointInElm(5, 5, 4, chain));
    EXPECT_TRUE(doc.PointInElm(14, 5, 4, chain)) << "inside the arc, not its chord";
    EXPECT_TRUE(doc.PointInElm(0, 5, 4, chain)) << "on the boundary counts as inside";
    EXPECT_FALSE(doc.PointInElm(-1, 5, 4, chain));
    double area, perim;
    // The area is the square's 100 plus half a disc of radius 5. The perimeter counts three sides
    // of 10 and the half circumference; the square's right side is not part of the outline.
    ASSERT_TRUE(doc.GetAreaSizeElm(4, chain, area, perim));
    const double pi = 3.14159265358979323846;
    EXPECT_NEAR(area, 100 + pi * 25 / 2, 1e-6);
    EXPECT_NEAR(perim, 30 + pi * 5, 1e-6);
    // Without the left side the outline does not close. The perimeter still held the earlier
    // result, so the 0 shows that a failed call overwrites it.
    EXPECT_FALSE(doc.GetAreaSizeElm(3, chain, area, perim)) << "an open chain fails";
    EXPECT_EQ(perim, 0);

    const std::vector<double> X{0, 0, 10, 10, 0}, Y{0, 10, 10, 0, 0};  // clockwise
    // The fifth point repeats the first, closing the outline. Clockwise order would make a signed
    // area -100, so the result must drop the sign.
    doc.GetAreaSizePoly(5, X, Y, area, perim);
    EXPECT_NEAR(area, 100, kEps) << "absolute";
    EXPECT_NEAR(perim, 40, kEps);
    EXPECT_TRUE(doc.PointInPoly(5, 10, 5, X, Y)) << "top edge is inside";
    EXPECT_FALSE(doc.PointInPoly(5, 11, 5, X, Y));
    // Limiting the count to two points leaves a single edge, which cannot enclose anything, even
    // though the arrays hold the full square.
    EXPECT_FALSE(doc.PointInPoly(1, 1, 2, X, Y));
}

TEST(DocumentGeometry, CrossingSearchSeesPickableVisibleTouches) {
    CadDocument doc;
    doc.SetLayerNoInfo(0, "Read", true, true, true);
    doc.SetLayerNoInfo(1, "Hidden", false, true, false);
    const int32_t base = doc.AddLine(0, 0, 10, 0);
    const int32_t tee = doc.AddLine(5, 0, 5, 5);        // T-junction
    const int32_t end = doc.AddLine(10, 0, 10, 5);      // end to end
    const int32_t col = doc.AddLine(8, 0, 12, 0);       // collinear overlap
    const int32_t miss = doc.AddLine(0, 1, 10, 1);      // parallel, apart
    const int32_t hidden = doc.AddLine(2, -1, 2, 1);
    doc.DrawElement(hidden).SetVisible(false);
    const int32_t offLayer = doc.AddLine(3, -1, 3, 1);
    doc.ChangeElmAttr(offLayer, -1, -1, -1, 1);
    // The lines at x = 2 and x = 3 both cross the base, so a count of 3 shows that they are
    // skipped, one for its own visibility and the other for its layer. The base itself is not
    // selected either.
    EXPECT_EQ(doc.SelectCrossElm(false, base), 3);
    EXPECT_EQ(doc.SelectElements().numbers(), (std::vector<int32_t>{tee, end, col}));
    (void)miss;
    // An unknown base number finds nothing and also empties the selection of three left by the
    // previous search.
    EXPECT_EQ(doc.SelectCrossElm(false, 99999), 0);
    EXPECT_EQ(doc.SelectElements().Count(), 0);
}

TEST(DocumentGeometry, ServicesOfAngles) {
    CadDocument doc;
    EXPECT_NEAR(doc.GetVectAngle(-1, 0), 180, kEps);
    EXPECT_NEAR(doc.GetVectAngle(0, -1), 270, kEps);
    // GetVectAngle gives a direction from 0 up towards 360, whereas GetVectAngle2 gives the signed
    // turn from the first vector to the second, positive counter-clockwise. For opposite vectors
    // the sign is negative: -180.
    EXPECT_NEAR(doc.GetVectAngle2(1, 0, 0, 1), 90, kEps);
    EXPECT_NEAR(doc.GetVectAngle2(1, 0, 0, -1), -90, kEps);
    EXPECT_NEAR(doc.GetVectAngle2(1, 0, -1, 0), -180, kEps);
    double x, y;
    doc.GetAngPos(1, 1, 90, 5, x, y);
    EXPECT_NEAR(x, 1, kEps);
    EXPECT_NEAR(y, 6, kEps);
    EXPECT_NEAR(doc.Get2PDist(0, 0, 3, 4), 5, kEps);
}

TEST(DocumentGeometry, StretchedArcsKeepTheirPoints) {
    // An arc under an uneven scale (with turn and mirror) becomes an
    // elliptic arc through the images of its start, middle and end.
    auto ellipsePoint = [](const EllipseArcGeom& e, double t) {
        const double r = 3.14159265358979323846 / 180;
        // Here t is the ellipse's parameter, not the direction seen from the centre: with radii 20
        // and 10, t = 45 gives (14.14, 7.07), which lies at about 26.6 degrees. The axes are
        // turned and shifted afterwards.
        const double x = e.rx * std::cos(t * r), y = e.ry * std::sin(t * r);
        return Pt{e.cx + std::cos(e.angle * r) * x - std::sin(e.angle * r) * y,
                  e.cy + std::sin(e.angle * r) * x + std::cos(e.angle * r) * y};
    };
    struct Case {
        double sa, ea, angle, sx, sy;
        bool mirror;
    };
    const Case cases[] = {{0, 90, 0, 2, 1, false},    {30, 300, 45, 1, 3, false}, {200, 20, 10, 0.5, 2, true},
                          {0, 360, 77, 3, 1, false},  {100, 170, -30, 2, 5, true}};
    for (const Case& c : cases) {
        CadDocument doc;
        const int32_t a = doc.AddArc2(10, 20, 7, c.sa, c.ea);
        // The record is copied because the edit replaces the element, and the original circle data
        // is needed afterwards to compute the expected points.
        ElementRecord before = *doc.record(a);
        ASSERT_TRUE(doc.EditMoveEx(1, {a}, 3, 4, c.angle, c.sx, c.sy, c.mirror, 50, 60));
        std::vector<int32_t> o, n;
        doc.GetUpdatedElmNo(1, o, n);
        const ElementRecord* after = doc.record(n[0]);
        ASSERT_EQ(after->type(), ElmType::EllipseArc);
        const auto& e = std::get<EllipseArcGeom>(after->geom);
        const Affine m = Affine::editMove(3, 4, c.angle, c.sx, c.sy, c.mirror, 50, 60);
        const auto& g = std::get<ArcGeom>(before.geom);
        double sweep = std::fmod(g.ea - g.sa, 360.0);
        // The sweep is brought into the range above 0 up to 360. From 200 to 20 the remainder is
        // -180 and becomes 180; from 0 to 360 it is 0 and becomes a full turn instead of an empty
        // arc.
        if (sweep <= 0) sweep += 360;
        for (double f : {0.0, 0.25, 0.5, 1.0}) {
            const double t = (g.sa + sweep * f) * 3.14159265358979323846 / 180;
            const Pt p = m.map({g.cx + g.r * std::cos(t), g.cy + g.r * std::sin(t)});
            double esw = std::fmod(e.ea - e.sa, 360.0);
            if (esw <= 0) esw += 360;
            // An affine map carries equal steps along the circle to equal steps of the ellipse's
            // parameter, so the sweep survives uneven scaling: 30 to 300 stays 270 wide. This is
            // what lets the same fraction f be compared on both curves.
            EXPECT_NEAR(esw, sweep, 1e-9);
            // a mirror runs the new arc the other way
            const double te = c.mirror ? e.ea - esw * f : e.sa + esw * f;
            const Pt q = ellipsePoint(e, te);
            EXPECT_NEAR(p.x, q.x, 1e-9) << c.sa << " f=" << f;
            EXPECT_NEAR(p.y, q.y, 1e-9) << c.sa << " f=" << f;
        }
    }
}

TEST(DocumentGeometry, TurnedMirroredArcsKeepTheirPoints) {
    for (bool mirror : {false, true}) {
        for (double angle : {0.0, 37.0, 180.0, -90.0}) {
            CadDocument doc;
            const int32_t a = doc.AddArc2(10, 20, 7, 300, 80);  // across 0
            const ArcGeom g = std::get<ArcGeom>(doc.record(a)->geom);
            ASSERT_TRUE(doc.EditMove(1, {a}, 3, 4, angle, 1.5, mirror, 50, 60));
            std::vector<int32_t> o, n;
            doc.GetUpdatedElmNo(1, o, n);
            double cx, cy, r, sa, ea;
            ASSERT_TRUE(doc.DrawElement(n[0]).GetArcData(cx, cy, r, sa, ea));
            // With equal factors the result is still a circular arc, so GetArcData succeeds and
            // the radius is 7 * 1.5.
            EXPECT_NEAR(r, 10.5, 1e-9);
            const Affine m = Affine::editMove(3, 4, angle, 1.5, 1.5, mirror, 50, 60);
            const double k = 3.14159265358979323846 / 180;
            const Pt s = m.map({g.cx + g.r * std::cos(g.sa * k), g.cy + g.r * std::sin(g.sa * k)});
            const Pt e = m.map({g.cx + g.r * std::cos(g.ea * k), g.cy + g.r * std::sin(g.ea * k)});
            const Pt ns{cx + r * std::cos(sa * k), cy + r * std::sin(sa * k)};
            const Pt ne{cx + r * std::cos(ea * k), cy + r * std::sin(ea * k)};
            // counter-clockwise always: a mirror swaps the ends
            const Pt& wantS = mirror ? e : s;
            const Pt& wantE = mirror ? s : e;
            EXPECT_NEAR(ns.x, wantS.x, 1e-9) << angle << mirror;
            EXPECT_NEAR(ns.y, wantS.y, 1e-9) << angle << mirror;
            EXPECT_NEAR(ne.x, wantE.x, 1e-9) << angle << mirror;
            EXPECT_NEAR(ne.y, wantE.y, 1e-9) << angle << mirror;
            // Stored angles must be brought back into one turn: without a mirror, turning the
            // start of 300 by 180 gives 480, stored as 120, and turning the end of 80 by -90 gives
            // -10, stored as 350.
            EXPECT_GE(sa, 0);
            EXPECT_LT(sa, 360);
            EXPECT_GE(ea, 0);
            EXPECT_LT(ea, 360);
        }
    }
}

// Arc and circle boxes are worked out without building the shape; they must
// be the boxes of the shapes, to the last bit, in every quadrant, full and
// partial, with ends past 360 or below the start, and for tiny radii.
TEST(DocumentGeometry, BoxesWithoutShapesAreTheShapesBoxes) {
    // Comparing bytes is stricter than ==, since it tells 0.0 from -0.0. The four coordinates are
    // compared one by one, so nothing else in the struct can affect the result.
    auto same = [](const geom::Bbox& a, const geom::Bbox& b) {
        return std::memcmp(&a.x1, &b.x1, sizeof(double)) == 0 && std::memcmp(&a.y1, &b.y1, sizeof(double)) == 0 &&
               std::memcmp(&a.x2, &b.x2, sizeof(double)) == 0 && std::memcmp(&a.y2, &b.y2, sizeof(double)) == 0;
    };
    const double centres[][2] = {{0, 0}, {12.5, 7.25}, {-300.125, 44}, {-0.5, -1e6}, {1e7, -3.3}};
    const double radii[] = {0, 1e-9, 1e-4, 0.75, 1, 250, 1e6};
    // Values such as 89.999999 and 90 sit on either side of a quadrant direction, where the
    // decision whether the arc reaches the circle's extreme point flips.
    const double starts[] = {0, 1e-12, 30, 45, 89.999999, 90, 135, 180, 200, 270, 300, 359.9999, 360, -90, -450, 725};
    const double sweeps[] = {0, 1e-10, 1e-7, 0.5, 45, 90, 91, 180, 269, 270, 359.99999, 360, 540, 720, -30, -90, -360};
    int arcs = 0;
    for (const auto& c : centres) {
        for (double r : radii) {
            ElementRecord circle;
            circle.geom = CircleGeom{c[0], c[1], r};
            EXPECT_TRUE(same(bboxOf(circle), geom::bbox(*shapeOf(circle)))) << c[0] << " " << c[1] << " r " << r;
            for (double sa : starts) {
                for (double sw : sweeps) {
                    ElementRecord arc;
                    // The end angle is passed on without normalising, so 725 with a sweep of 720
                    // gives 1445, and a negative sweep puts the end below the start.
                    arc.geom = ArcGeom{c[0], c[1], r, sa, sa + sw};
                    ++arcs;
                    ASSERT_TRUE(same(bboxOf(arc), geom::bbox(*shapeOf(arc))))
                        << c[0] << " " << c[1] << " r " << r << " sa " << sa << " sweep " << sw;
                }
            }
        }
    }
    // The lists give 5 * 7 * 16 * 17 = 9520 arcs. The bound catches a loop that silently stops
    // covering the combinations; shortening a list means adjusting it.
    EXPECT_GT(arcs, 9000);
}
