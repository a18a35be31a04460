// Rubber bands, drags, grips, marks and DrawLock: state, pixels, and that
// moving feedback repaints only what it touches.

#include "view_fixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace qdmx::cad::testing {
namespace {

// Mouse input goes to the view as widget pixels with y running down, while the drawing's y runs
// up: pixel (180, 10) is drawing (180, 90). The tests mix both systems, so a y value has to be
// flipped as 100 - y before it is compared with the other side.
class FeedbackTest : public ViewFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it puts in the palette can replace the colours
        // chosen here. The pixel checks tell feedback from drawing by colour alone.
        ViewFixture::SetUp();
        ctl.SetColorPallet(1, kGreen);  // rubber band
        ctl.SetColorPallet(2, kBlack);  // cursor on the background: invisible
        ctl.SetColorPallet(3, kBlue);
    }
    // sendEvent delivers at once, so the control has already handled the move when this returns.
    // Qt reports a move with no causing button; buttons held during a drag go in the separate
    // state argument.
    void move(QPointF pos, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, pos, view.mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
    // Serves for press and release. In a release event Qt no longer counts the released button as
    // held, so the state must be empty there.
    void press(QEvent::Type t, QPointF pos) {
        QMouseEvent e(t, pos, view.mapToGlobal(pos), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
};

TEST_F(FeedbackTest, RubberBandKindsFollowTheCursor) {
    EXPECT_FALSE(ctl.SetRubber(1));  // no fixed point yet
    EXPECT_FALSE(ctl.SetFixedPoint(0, 1, 1));
    ASSERT_TRUE(ctl.SetFixedPoint(1, 20, 50));
    EXPECT_FALSE(ctl.SetRubber(3));
    ASSERT_TRUE(ctl.SetRubber(1));
    move({180, 50});
    QImage img = shot();
    EXPECT_TRUE(near(img, 100, 50, kRgbGreen));
    // Kind 7 spans a rectangle between fixed point 1 and the cursor. From (20, 50) to (180, 90) it
    // covers pixels x 20 to 180 and y 10 to 50, so (100, 30) lies inside and must stay unfilled.
    ASSERT_TRUE(ctl.SetRubber(7));
    move({180, 10});  // (180, 90)
    img = shot();
    EXPECT_TRUE(near(img, 100, 30, kRgbBlack, 0));  // inside the rectangle
    EXPECT_TRUE(near(img, 100, 10, kRgbGreen));  // the top side
    EXPECT_TRUE(near(img, 20, 30, kRgbGreen));   // the left side
    // Point 2 at drawing (100, 90) is pixel (100, 10). The two legs of kind 8 therefore have their
    // midpoints at pixels (60, 30) and (140, 30), which are probed below.
    ctl.SetFixedPoint(2, 100, 90);
    ASSERT_TRUE(ctl.SetRubber(8));
    EXPECT_EQ(ctl.fixedPoints().size(), 2u);
    move({180, 50});
    img = shot();
    EXPECT_TRUE(near(img, 60, 30, kRgbGreen));   // 1 -> 2
    EXPECT_TRUE(near(img, 140, 30, kRgbGreen));  // 2 -> cursor
    ctl.ResetRubber();
    ctl.ResetRubber();  // safe without one
    EXPECT_EQ(ctl.rubberKind(), 0);
    EXPECT_TRUE(inkBox(shot(), kRgbGreen).isEmpty());
}

TEST_F(FeedbackTest, ArcRubberPassesItsThreePoints) {
    ctl.SetFixedPoint(1, 60, 50);
    ctl.SetFixedPoint(2, 100, 90);
    ASSERT_TRUE(ctl.SetRubber(5));
    move({140, 50});  // (140, 50): the upper half circle around (100, 50)
    const QImage img = shot();
    EXPECT_TRUE(near(img, 100, 10, kRgbGreen));
    // The point at 45 degrees on radius 40: 40 * 0.707 is about 28.3, giving pixel (128, 21). A
    // band of straight legs through the three points would miss it.
    EXPECT_TRUE(near(img, int(100 + 40 * std::cos(M_PI / 4)), int(50 - 40 * std::sin(M_PI / 4)), kRgbGreen));
    // Pixel (100, 90) is the bottom of the full circle; ink there would mean the band was not
    // limited to the arc through point 2.
    EXPECT_FALSE(near(img, 100, 90, kRgbGreen, 3));
}

TEST_F(FeedbackTest, DragShowsACopyAtTheCursorAndLeavesTheDrawing) {
    const int32_t a = ctl.AddLine(10, 10, 30, 10);
    ctl.SetVisible(a, false);
    // The base point (10, 10) is the line's start, so that end lands on the cursor. Length 20
    // doubled and turned 90 degrees runs from (100, 50) to (100, 90), and its midpoint is pixel
    // (100, 30).
    ASSERT_TRUE(ctl.SetDrag(1, {a}, 10, 10, 90, 2, false));
    ctl.Delete(1, a);  // the drag keeps its own copy
    move({100, 50});
    ASSERT_TRUE(ctl.dragActive());
    const auto prev = ctl.dragPreview();
    ASSERT_EQ(prev.size(), 1u);
    const auto& l = std::get<LineGeom>(prev[0].geom);
    // Positions that depend on the cursor get a tolerance of about half a pixel; the length below
    // does not depend on it and is checked tightly.
    EXPECT_NEAR(l.x1, 100, 0.6);
    EXPECT_NEAR(l.x2, 100, 0.6);
    EXPECT_NEAR(l.y2 - l.y1, 40, 1e-6);  // turned 90 degrees and scaled 2
    EXPECT_TRUE(near(shot(), 100, 30, kRgbRed));
    EXPECT_FALSE(ctl.SetDrag(1, {a}, 0, 0, 0, 1, false));  // nothing left to drag
    ctl.ResetDrag();
    EXPECT_FALSE(ctl.dragActive());
    EXPECT_EQ(ctl.DrawElements().Count(), 0);
}

TEST_F(FeedbackTest, AreaAndPartDrags) {
    ASSERT_TRUE(ctl.SetAreaDrag(0, 0, 50, 30, 0, 0, 0));
    move({100, 50});
    auto prev = ctl.dragPreview();
    ASSERT_EQ(prev.size(), 1u);
    const auto& pts = std::get<PolyGeom>(prev[0].geom).pts;
    EXPECT_NEAR(pts[0].x, 100, 0.6);  // the lower-left corner on the cursor
    EXPECT_NEAR(pts[2].x, 150, 0.6);
    EXPECT_NEAR(pts[2].y, 80, 0.6);
    EXPECT_TRUE(ctl.SetAreaDrag(40, 20));
    // No mouse move follows, so the part must appear at the cursor position kept from the earlier
    // move. The single preview element also shows that the part took the area's place.
    ASSERT_TRUE(ctl.SetPartDrag("Check", 0, 0, 10, false));
    prev = ctl.dragPreview();
    ASSERT_EQ(prev.size(), 1u);
    EXPECT_NEAR(std::get<PartGeom>(prev[0].geom).x, 100, 0.6);
    EXPECT_FALSE(ctl.SetPartDrag("NoSuchPart", 0, 0, 1, false));
}

TEST_F(FeedbackTest, FeedbackRepaintsOnlyWhatItTouches) {
    for (int i = 0; i < 50; ++i) ctl.AddLine(0, i * 2.0, 200, i * 2.0);
    // The first paint has to be finished before the render count is taken, or it would be counted
    // against the feedback.
    view.show();
    QApplication::processEvents();
    const int renders = view.drawingRenders();
    ctl.SetCursorColorNo(0);
    ctl.SetFixedPoint(1, 20, 20);
    ctl.SetRubber(1);
    move({40, 70});
    QApplication::processEvents();
    // The second move is the one measured: it has to erase the old band and draw the new one, both
    // close to the fixed point.
    move({42, 71});
    QApplication::processEvents();
    EXPECT_EQ(view.drawingRenders(), renders);  // the drawing was not rendered again
    qint64 area = 0;
    // The rectangles of a QRegion do not overlap, so their areas can be summed. The limit is a
    // quarter of the view, 5000 pixels.
    for (const QRect& r : view.lastPaintRegion()) area += qint64(r.width()) * r.height();
    EXPECT_LT(area, 200 * 100 / 4);
    view.hide();
}

TEST_F(FeedbackTest, DrawLockSuspendsUntilTheOutermostRestore) {
    view.show();
    QApplication::processEvents();
    const int renders = view.drawingRenders();
    const bool outer = ctl.DrawLock();
    ctl.SetDrawLock(true);
    {
        const bool inner = ctl.DrawLock();  // a helper saving and restoring
        ctl.SetDrawLock(true);
        ctl.AddLine(0, 50, 200, 50);
        ctl.ReDraw();
        // inner was read while the outer lock was on, so it is true and writing it back keeps the
        // drawing locked. A helper that wrote false here would end its caller's lock early.
        ctl.SetDrawLock(inner);
    }
    EXPECT_TRUE(ctl.DrawLock());
    // Gives any repaint queued by the add or the redraw its chance to run before the counts are
    // compared.
    QApplication::processEvents();
    EXPECT_EQ(view.drawingRenders(), renders);
    ctl.SetDrawLock(outer);
    QApplication::processEvents();
    EXPECT_GT(view.drawingRenders(), renders);
    EXPECT_TRUE(near(view.grab().toImage(), 100, 50, kRgbRed));
    view.hide();
}

TEST_F(FeedbackTest, CountedLocksResumeAtTheLastPop) {
    ctl.PushDrawLock();
    ctl.PushDrawLock();
    ctl.SetDrawLock(true);
    // Switching the plain flag off does not touch the two pushes, so the drawing stays locked
    // until both are popped.
    ctl.SetDrawLock(false);
    EXPECT_TRUE(ctl.DrawLock());
    ctl.PopDrawLock();
    EXPECT_TRUE(ctl.DrawLock());
    ctl.PopDrawLock();
    EXPECT_FALSE(ctl.DrawLock());
    ctl.PopDrawLock();  // unmatched: nothing
    EXPECT_FALSE(ctl.DrawLock());
}

TEST_F(FeedbackTest, MarksAreNotElements) {
    const int m1 = ctl.AddMarkLine(-1, 1, 0, 3, 20, 50, 180, 50);
    const int m2 = ctl.AddMarkArc(-1, 1, 0, 3, 100, 50, 30, 0, 180);
    EXPECT_GT(m1, 0);
    EXPECT_NE(m1, m2);
    EXPECT_EQ(ctl.DrawElements().Count(), 0);
    EXPECT_EQ(ctl.Select(false, 100, 50, 100, 50), 0);
    EXPECT_TRUE(near(shot(), 100, 50, kRgbGreen));
    EXPECT_TRUE(ctl.DeleteMark(m1));
    EXPECT_FALSE(ctl.DeleteMark(m1));
    // The arc mark is still there, but with radius 30 it passes through pixel (100, 20) and ends
    // at x 70 and 130, so this pixel belonged to the line alone.
    EXPECT_FALSE(near(shot(), 100, 50, kRgbGreen, 0));
    ctl.MarkClear();
    EXPECT_TRUE(ctl.marks().empty());
}

TEST_F(FeedbackTest, RotationGripTurnsWithTheClickAfterAHit) {
    const int32_t a = ctl.AddLine(80, 50, 120, 50);
    const int set = ctl.SetGrip(2, 1, {a});
    ASSERT_GT(set, 0);
    std::vector<double> X, Y;
    ASSERT_EQ(ctl.GetGripPoint(set, 30, X, Y), 5);
    EXPECT_DOUBLE_EQ(X[4], 100);  // the centre
    EXPECT_DOUBLE_EQ(Y[4], 50);
    // A miss comes first; only a hit makes the next click turn the set.
    EXPECT_FALSE(ctl.IsGripHit(60, 20));
    // grab handle 1 (120, 50) and click straight above the centre: a quarter turn
    ASSERT_TRUE(ctl.IsGripHit(X[1], Y[1]));
    int downs = 0;
    QObject::connect(&ctl, &CadControl::OnButtonDown, [&](int, double, double, int) {
        ++downs;
        EXPECT_EQ(ctl.DrawElements().Count(), 1);  // turned before the event
    });
    press(QEvent::MouseButtonPress, {100, 10});  // drawing (100, 90)
    EXPECT_EQ(downs, 1);
    // The element is taken from the list rather than by number a, because turning can give it a
    // new number.
    const Element e = ctl.DrawElements().Item(0);
    double x1, y1, x2, y2;
    ASSERT_TRUE(e.GetLineData(x1, y1, x2, y2));
    EXPECT_NEAR(x1, 100, 1e-6);
    EXPECT_NEAR(x2, 100, 1e-6);
    EXPECT_NEAR(std::abs(y2 - y1), 40, 1e-6);
    // the centre grip moves the centre only
    ctl.GetGripPoint(set, 30, X, Y);
    ASSERT_TRUE(ctl.IsGripHit(X[4], Y[4]));
    press(QEvent::MouseButtonPress, {50, 50});
    ctl.GetGripPoint(set, 30, X, Y);
    EXPECT_NEAR(X[4], 50, 0.6);
    ctl.ResetGrip(set);
    EXPECT_EQ(ctl.GetGripPoint(set, 30, X, Y), 0);
}

// A member deleted while the grip is shown: the others still turn, and the
// set follows their new numbers so that a second turn moves them again.
TEST_F(FeedbackTest, RotationGripFollowsItsMembersWhenOneIsGone) {
    const int32_t a = ctl.AddLine(80, 50, 120, 50);
    const int32_t b = ctl.AddLine(80, 40, 120, 40);
    const int set = ctl.SetGrip(2, 2, {a, b});
    ASSERT_GT(set, 0);
    ASSERT_TRUE(ctl.Delete(1, b));
    std::vector<double> X, Y;
    ASSERT_EQ(ctl.GetGripPoint(set, 30, X, Y), 5);
    const double cx = X[4], cy = Y[4];
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        ctl.GetGripPoint(set, 30, X, Y);
        // a handle, then a click a quarter turn further round the centre
        ASSERT_TRUE(ctl.IsGripHit(X[1], Y[1]));
        const double hx = X[1] - cx, hy = Y[1] - cy;
        // (-hy, hx) is (hx, hy) turned a quarter counter-clockwise: (20, 0) becomes (0, 20). The
        // click is passed in drawing coordinates, so no pixel rounding disturbs the angle.
        ctl.inputButtonDown(1, {cx - hy, cy + hx}, 0);
        // The turn must neither leave the old line beside the new one nor bring the deleted member
        // back.
        ASSERT_EQ(ctl.elementCount(), 1);
        double x1, y1, x2, y2;
        ASSERT_TRUE(ctl.DrawElements().Item(0).GetLineData(x1, y1, x2, y2));
        if (turn == 0) {
            EXPECT_NEAR(x1, x2, 1e-6);  // upright after one quarter turn
        } else {
            EXPECT_NEAR(y1, y2, 1e-6);  // flat again after two
        }
    }
}

TEST_F(FeedbackTest, MoveGripIsDraggedByTheUser) {
    ctl.SetTextHeightD(10);
    ctl.SetTextWidthD(10);
    const int32_t s = ctl.AddString(1, 50, 50, "AB");
    ASSERT_EQ(ctl.SetGrip(0, 1, {s}), 0);
    int events = 0;
    QObject::connect(&ctl, &CadControl::OnButtonDown, [&](int, double, double, int) { ++events; });
    QObject::connect(&ctl, &CadControl::OnButtonUp, [&](int, double, double, int) { ++events; });
    press(QEvent::MouseButtonPress, {50, 50});  // on the grip at (50, 50)
    EXPECT_TRUE(ctl.gripDragActive());
    move({120, 20}, Qt::LeftButton);
    EXPECT_EQ(ctl.gripDragPreview().size(), 1u);
    press(QEvent::MouseButtonRelease, {120, 20});
    EXPECT_EQ(events, 0);  // the view handled the drag itself
    int n = 0;
    std::vector<double> X, Y;
    QString text;
    // Dragging keeps the text's number, so s still finds it. Pixel (120, 20) is drawing (120, 80).
    ASSERT_TRUE(ctl.DrawElement(s).GetTextStringData(n, 10, X, Y, text));
    EXPECT_NEAR(X[0], 120, 0.6);
    EXPECT_NEAR(Y[0], 80, 0.6);
    ctl.ResetGrip(0);
    // With the grip gone, a press on the same spot reaches the application as an ordinary button
    // event.
    press(QEvent::MouseButtonPress, {120, 20});
    EXPECT_EQ(events, 1);
}

// The set-up order matters: the rubber band needs its fixed point, and the drag and the grip need
// an existing element.
TEST_F(FeedbackTest, ClearEndsAllFeedback) {
    const int32_t a = ctl.AddLine(10, 10, 30, 10);
    ctl.SetFixedPoint(1, 0, 0);
    ctl.SetRubber(1);
    ctl.SetDrag(1, {a}, 0, 0, 0, 1, false);
    ctl.SetGrip(2, 1, {a});
    ctl.AddMarkLine(-1, 1, 0, 3, 0, 0, 1, 1);
    ctl.AddCandidate(a);
    ctl.Clear();
    EXPECT_EQ(ctl.rubberKind(), 0);
    EXPECT_FALSE(ctl.dragActive());
    EXPECT_TRUE(ctl.grips().empty());
    EXPECT_TRUE(ctl.marks().empty());
    EXPECT_FALSE(ctl.isCandidate(a));
}

}  // namespace
}  // namespace qdmx::cad::testing
