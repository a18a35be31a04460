// Mouse, key and wheel events of the view become the control's events with
// drawing coordinates and Windows key codes.

#include "view_fixture.h"

#include "cad/view/vk_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <vector>

namespace qdmx::cad::testing {
namespace {

// Collects the events a control raises, in the order they come, so that a test can send raw Qt
// events to the view and then compare what the control made of them. The handlers are lambdas
// holding `this`, so a Recorder must stay at its address while the control can still raise events:
// do not copy or move one.
struct Recorder {
    struct Ev {
        QString kind;
        // `a` holds the button, key code, character or wheel delta and `b` the shift state; events
        // without them leave 0.
        int a = 0, b = 0;
        double x = 0, y = 0;
    };
    std::vector<Ev> evs;
    explicit Recorder(CadControl& c) {
        QObject::connect(&c, &CadControl::OnButtonDown, [this](int b, double x, double y, int s) { evs.push_back({"down", b, s, x, y}); });
        QObject::connect(&c, &CadControl::OnButtonUp, [this](int b, double x, double y, int s) { evs.push_back({"up", b, s, x, y}); });
        QObject::connect(&c, &CadControl::OnMouseMove, [this](double x, double y, int s) { evs.push_back({"move", 0, s, x, y}); });
        QObject::connect(&c, &CadControl::OnKeyDown, [this](int k, int s) { evs.push_back({"keydown", k, s}); });
        QObject::connect(&c, &CadControl::OnKeyPress, [this](int k) { evs.push_back({"keypress", k, 0}); });
        QObject::connect(&c, &CadControl::OnMouseWheel, [this](int d, int s, double x, double y) { evs.push_back({"wheel", d, s, x, y}); });
        QObject::connect(&c, &CadControl::OnDblClick, [this] { evs.push_back({"dbl"}); });
        QObject::connect(&c, &CadControl::OnGotFocus, [this] { evs.push_back({"focus"}); });
    }
    // Returns copies, so a result taken before further events does not grow with them.
    std::vector<Ev> of(const QString& k) const {
        std::vector<Ev> out;
        for (const Ev& e : evs)
            if (e.kind == k) out.push_back(e);
        return out;
    }
};

class InputTest : public ViewFixture {
protected:
    void mouse(QEvent::Type t, QPointF pos, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Qt reports the buttons still down after the event: a press counts its own button, a
        // release no longer does.
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(t, pos, view.mapToGlobal(pos), b, held, m);
        // sendEvent delivers before it returns, so the tests can read the recorder straight away
        // without running an event loop.
        QCoreApplication::sendEvent(&view, &e);
    }
    // Sends a press without a release. `text` is what the key would type; leave it empty for keys
    // that type nothing, as the keypress checks depend on it.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, m, text);
        QCoreApplication::sendEvent(&view, &e);
    }
    // `ctl` comes from the base class and so exists before this member connects to it.
    Recorder rec{ctl};
};

TEST_F(InputTest, ButtonsGiveDrawingCoordinatesYUpAndTheShiftState) {
    mouse(QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, {150, 90}, Qt::RightButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::AltModifier);
    const auto downs = rec.of("down");
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].a, 1);
    EXPECT_EQ(downs[0].b, 0);
    // The view shows 1 mm a pixel here, so 0.6 allows for about half a pixel of rounding.
    EXPECT_NEAR(downs[0].x, 50, 0.6);
    EXPECT_NEAR(downs[0].y, 80, 0.6);  // device y 20 is drawing y 80
    EXPECT_EQ(downs[1].a, 2);
    EXPECT_EQ(downs[1].b, 2);  // Ctrl
    EXPECT_NEAR(downs[1].y, 10, 0.6);
    // Shift counts 1 and Ctrl 2, so both held give 3.
    EXPECT_EQ(downs[2].b, 3);
    EXPECT_EQ(downs[3].b, 4);  // Alt is neither Shift nor Ctrl
    ASSERT_EQ(rec.of("up").size(), 1u);
    EXPECT_EQ(rec.of("up")[0].a, 1);
}

TEST_F(InputTest, ZoomedViewMapsPixelsToItsWindow) {
    ctl.SetViewArea(1000, 2000, 1400, 2200);  // 400 x 200 mm on 200 x 100 px
    mouse(QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton);
    ASSERT_EQ(rec.of("down").size(), 1u);
    // At 2 mm a pixel, x is 1000 + 100 * 2 = 1200 and y, counted down from the top, is 2200 - 50 *
    // 2 = 2100. The tolerance is about one pixel.
    EXPECT_NEAR(rec.of("down")[0].x, 1200, 2.1);
    EXPECT_NEAR(rec.of("down")[0].y, 2100, 2.1);
    double x1, y1, x2, y2;
    ctl.GetViewArea(x1, y1, x2, y2);
    EXPECT_NEAR(x2 - x1, 400, 1e-9);
    EXPECT_NEAR(y2 - y1, 200, 1e-9);
}

TEST_F(InputTest, ViewAreaCornersInAnyOrderAndAspectFit) {
    // The corners are sorted to 0..100 both ways. To fill a 2:1 view the width grows to 200 about
    // the centre 50, giving -50..150, while the height stays.
    EXPECT_TRUE(ctl.SetViewArea(100, 100, 0, 0));  // square window on a 2:1 view
    double x1, y1, x2, y2;
    ctl.GetViewArea(x1, y1, x2, y2);
    EXPECT_NEAR(x1, -50, 1e-9);
    EXPECT_NEAR(x2, 150, 1e-9);
    EXPECT_NEAR(y1, 0, 1e-9);
    EXPECT_NEAR(y2, 100, 1e-9);
    // A window without size is refused.
    EXPECT_FALSE(ctl.SetViewArea(5, 5, 5, 5));
    ctl.AddLine(1000, 1000, 1100, 1020);
    ctl.ZoomFit();
    ctl.GetViewArea(x1, y1, x2, y2);
    EXPECT_LE(x1, 1000);
    EXPECT_GE(x2, 1100);
    // The line is 100 x 20, flatter than the view, so its width decides the zoom; all margins
    // together must stay below 10 mm.
    EXPECT_LT(x2 - x1, 110);
}

TEST_F(InputTest, AngleConstraintMovesButtonDownAndCursor) {
    // Base point (0, 0), first ray at 0 degrees, then one each 90 degrees.
    ctl.SetAngleInfo(0, 0, 0, 90);
    ctl.SetAngleMode(true);
    mouse(QEvent::MouseButtonPress, {60, 90}, Qt::LeftButton);  // (60, 10): nearest ray is 0 degrees
    ASSERT_EQ(rec.of("down").size(), 1u);
    EXPECT_NEAR(rec.of("down")[0].x, 60, 0.6);
    // The tolerance is tight because y comes from the ray, not from a pixel.
    EXPECT_NEAR(rec.of("down")[0].y, 0, 1e-9);
    double cx, cy;
    ctl.GetCurPos(cx, cy);
    EXPECT_NEAR(cy, 0, 1e-9);
    ctl.SetAngleInfo(10, 10, 45, 180);  // a line through the base point
    // From the base the point lies at (10, 20). Its projection on the 45 degree line is (10 + 20)
    // / 2 = 15 along each axis, so it lands on (25, 25).
    EXPECT_NEAR(ctl.constrain({20, 30}).x, 25, 1e-9);
    EXPECT_NEAR(ctl.constrain({20, 30}).y, 25, 1e-9);
    // The step of 180 adds the opposite ray: the offset (-10, -20) projects to -15 on each axis,
    // hence 10 - 15 = -5.
    EXPECT_NEAR(ctl.constrain({0, -10}).x, -5, 1e-9);
    double bx, by, sa, st;
    EXPECT_TRUE(ctl.GetAngleInfo(bx, by, sa, st));
    EXPECT_EQ(st, 180);
    ctl.SetAngleMode(false);
    EXPECT_FALSE(ctl.GetAngleMode());
    EXPECT_NEAR(ctl.constrain({20, 30}).y, 30, 1e-9);
}

TEST_F(InputTest, KeysGiveWindowsCodesAndCharacters) {
    key(Qt::Key_Return, Qt::NoModifier, "\r");
    key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    key(Qt::Key_F8);
    key(Qt::Key_A, Qt::ShiftModifier, "A");
    key(Qt::Key_2, Qt::NoModifier, "2");
    key(Qt::Key_Shift, Qt::NoModifier);  // the Shift key itself reports shift 1
    key(Qt::Key_Plus, Qt::KeypadModifier, "+");
    key(Qt::Key_PageUp);
    key(Qt::Key_Tab, Qt::NoModifier, "\t");  // not taken for focus changes
    const auto downs = rec.of("keydown");
    ASSERT_EQ(downs.size(), 9u);
    // Same order as the key calls above. Keypad plus has its own code, 107, while its character
    // further down is the ordinary 43.
    const int codes[] = {13, 27, 119, 65, 50, 16, 107, 33, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(downs[size_t(i)].a, codes[i]) << i;
    EXPECT_EQ(downs[3].b, 1);
    EXPECT_EQ(downs[5].b, 1);
    const auto presses = rec.of("keypress");
    std::vector<int> chars;
    for (const auto& e : presses) chars.push_back(e.a);
    // F8, Shift and PageUp carry no text, so nine key downs give six key presses.
    EXPECT_EQ(chars, (std::vector<int>{13, 27, 65, 50, 43, 9}));
}

TEST(VkTable, ArrowsFunctionKeysAndKeypad) {
    EXPECT_EQ(qtKeyToVk(Qt::Key_Left, {}), 37);
    EXPECT_EQ(qtKeyToVk(Qt::Key_Down, {}), 40);
    EXPECT_EQ(qtKeyToVk(Qt::Key_PageDown, {}), 34);
    EXPECT_EQ(qtKeyToVk(Qt::Key_Backspace, {}), 8);
    EXPECT_EQ(qtKeyToVk(Qt::Key_F9, {}), 120);
    EXPECT_EQ(qtKeyToVk(Qt::Key_F10, {}), 121);
    EXPECT_EQ(qtKeyToVk(Qt::Key_Minus, Qt::KeypadModifier), 109);
    // The keypad modifier picks the code: a keypad 5 is 101, whereas a digit of the main row keeps
    // its character code, such as 50 for 2.
    EXPECT_EQ(qtKeyToVk(Qt::Key_5, Qt::KeypadModifier), 101);
    EXPECT_EQ(qtKeyToVk(Qt::Key_Z, {}), 90);
    EXPECT_EQ(shiftState(Qt::ShiftModifier | Qt::ControlModifier), 3);
}

TEST_F(InputTest, WheelDeltaKeepsItsSignAndEventsComeAtInputModeTwo) {
    ctl.SetInputMode(2);  // stored only: the callers filter
    // The empty point is the pixel delta and {0, 120} the angle delta, where 120 is one notch of a
    // usual mouse wheel.
    QWheelEvent up({100, 50}, view.mapToGlobal(QPointF(100, 50)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &up);
    QWheelEvent down({100, 50}, view.mapToGlobal(QPointF(100, 50)), {}, {0, -240}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &down);
    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    const auto w = rec.of("wheel");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].a, 120);
    // Two notches in one step arrive as a single event with the whole delta.
    EXPECT_EQ(w[1].a, -240);
    EXPECT_EQ(w[1].b, 2);
    EXPECT_EQ(rec.of("down").size(), 1u);
}

// Small steps add up to whole notches; a turn back starts afresh.
TEST_F(InputTest, WheelPassesWholeNotchesOfSmallSteps) {
    struct Case {
        const char* what;
        std::vector<int> steps;
        std::vector<int> raised;
    };
    // 40 + 40 + 40 makes one notch of 120, and 300 passes 240 in one event. In the turning case
    // the -100 discards the waiting 100, and -100 - 20 then reaches -120; had the 100 been kept,
    // the sum would be -20 and nothing would be raised.
    const Case cases[] = {
        {"mouse notches", {120, 120, -120}, {120, 120, -120}},
        {"touchpad steps", {40, 40, 40, 40, 40, 40}, {120, 120}},
        {"a fast swipe", {300}, {240}},
        {"turning back drops the rest", {100, -100, -20}, {-120}},
        {"below a notch", {119}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new control and view for each case, so no remainder of one case leaks into the next.
        CadControl fresh;
        CadView v(&fresh);
        v.resize(200, 100);
        std::vector<int> got;
        QObject::connect(&fresh, &CadControl::OnMouseWheel, [&](int d, int, double, double) { got.push_back(d); });
        for (int s : c.steps) {
            QWheelEvent e({100, 50}, v.mapToGlobal(QPointF(100, 50)), {}, {0, s}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&v, &e);
        }
        EXPECT_EQ(got, c.raised);
    }
}

TEST_F(InputTest, DoubleClickAndMouseMoveAndFocus) {
    // A move must be raised with no button held too.
    mouse(QEvent::MouseMove, {30, 40}, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, {30, 40}, Qt::LeftButton);
    ASSERT_EQ(rec.of("move").size(), 1u);
    EXPECT_NEAR(rec.of("move")[0].x, 30, 0.6);
    EXPECT_NEAR(rec.of("move")[0].y, 60, 0.6);
    EXPECT_EQ(rec.of("dbl").size(), 1u);
    EXPECT_EQ(rec.of("down").size(), 1u);  // the second press still counts as a click
    // Drops what came before, so that the focus event found below stems from SetFocus.
    rec.evs.clear();
    ctl.SetFocus();
    EXPECT_GE(rec.of("focus").size(), 1u);
}

TEST_F(InputTest, ProgressIsRaisedWithACancelThatStaysZero) {
    // Starting at -1 makes the checks fail if the signal is never raised.
    int seen = -1, cancel = -1;
    QObject::connect(&ctl, &CadControl::OnProgress, [&](int p, int& c) {
        seen = p;
        cancel = c;
        c = 0;
    });
    ctl.reportProgress(40);
    EXPECT_EQ(seen, 40);
    EXPECT_EQ(cancel, 0);
}

TEST(TwoViews, ShowOneControlAndBothRaiseItsEvents) {
    CadControl c;
    c.SetLayerNoInfo(0, "L", true, true, true);
    c.SetColorPallet(0, 0);
    // The palette keeps red in the low byte, whereas QImage::pixel has it in the third: 0x000000FF
    // here is 0xFF0000 in the checks below.
    c.SetColorPallet(5, 0x000000FF);
    c.SetLineColor(5);
    CadView wide(&c), square(&c);
    wide.resize(200, 100);
    square.resize(100, 100);
    // The square view shows exactly this window; the wide one extends it to -50..150 in x. Both
    // keep (50, 50) in their middle, which the pixel and click checks rely on.
    c.SetViewArea(0, 0, 100, 100);
    c.AddLine(0, 50, 100, 50);
    EXPECT_EQ(wide.grabView().pixel(100, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(square.grabView().pixel(50, 50) & 0xFFFFFF, 0xFF0000u);
    int downs = 0;
    QObject::connect(&c, &CadControl::OnButtonDown, [&](int, double x, double y, int) {
        ++downs;
        EXPECT_NEAR(x, 50, 1);
        EXPECT_NEAR(y, 50, 1);
    });
    for (CadView* v : {&wide, &square}) {
        const QPointF mid(v->width() / 2.0, v->height() / 2.0);
        QMouseEvent e(QEvent::MouseButtonPress, mid, v->mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &e);
    }
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(c.views().size(), 2u);
}

TEST(HiddenControl, WorksWithoutAView) {
    CadControl c;
    c.SetLayerNoInfo(0, "L", true, true, true);
    // With no widget to take a size from, the control still needs a window for picking and
    // drawing.
    c.SetViewArea(0, 0, 100, 70);
    const int32_t n = c.AddLine(10, 10, 90, 10);
    c.ReDraw();
    c.SetDrawLock(true);
    c.SetDrawLock(false);
    EXPECT_EQ(c.Width(), 1000);
    // Both corners are the same point, so this is a point pick, here on the middle of the line.
    EXPECT_EQ(c.Select(false, 50, 10, 50, 10), 1);
    EXPECT_EQ(c.SelectElements().ElmNo(0), n);
    EXPECT_FALSE(c.renderImage(QSize(100, 70)).isNull());
}

}  // namespace
}  // namespace qdmx::cad::testing
