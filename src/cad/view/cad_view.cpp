/*
 * Paints a control's drawing through a cached image and passes the user's input on to the control
 * in drawing coordinates. The control's signals add changed areas to dirty_, renderDirty redraws
 * those into cache_, and paintEvent copies the cache to the screen and paints the feedback over
 * it. Under DrawLock, dirty_ keeps growing without a repaint being asked for, and onUnlock then
 * requests the backlog. Painting and input share one transform, so a click lands on what is seen
 * under it. The control is not owned and may be null.
 */
#include "cad/view/cad_view.h"

#include "cad/view/cad_control.h"
#include "cad/view/renderer.h"
#include "cad/view/vk_keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qdmx::cad {

namespace {

int buttonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

// Room around a changed element's box for pen widths and antialiasing.
constexpr int kPadPx = 8;

}  // namespace

CadView::CadView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the widget before a paint, so paintEvent has to cover its whole region,
    // even without a control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);  // the control draws its own cross-hair
}

CadView::CadView(CadControl* control, QWidget* parent) : CadView(parent) { setControl(control); }

// Going through setControl makes the control drop its pointer to this view before the view is
// gone.
CadView::~CadView() { setControl(nullptr); }

// The old control is disconnected and detached before the new one is attached. Setting the same
// control again returns early, which avoids doubled connections.
void CadView::setControl(CadControl* c) {
    if (ctl_ == c) return;
    if (ctl_) {
        disconnect(ctl_, nullptr, this, nullptr);
        ctl_->detachView(this);
    }
    ctl_ = c;
    if (ctl_) {
        ctl_->attachView(this);
        connect(ctl_, &CadControl::fullInvalidated, this, &CadView::onFull);
        connect(ctl_, &CadControl::drawingInvalidated, this, &CadView::onDrawing);
        connect(ctl_, &CadControl::feedbackChanged, this, &CadView::onFeedback);
        connect(ctl_, &CadControl::drawLockReleased, this, &CadView::onUnlock);
        // By the time destroyed is emitted the CadControl part is already gone, so the pointer is
        // only cleared and detachView must not be called.
        connect(ctl_, &QObject::destroyed, this, [this] { ctl_ = nullptr; });
    }
    onFull();
}

QRectF CadView::shownArea() const { return ctl_ ? ctl_->fittedArea(size()) : QRectF(); }

ViewXf CadView::transform() const { return CadControl::xfFor(shownArea(), size()); }

Pt CadView::toDrawing(QPointF d) const { return transform().unmap(d); }

QPointF CadView::toDevice(Pt p) const { return transform().map(p); }

// Callers add to dirty_ before they come here, so an update dropped under the lock is not lost.
void CadView::schedule(const QRegion& r) {
    if (!ctl_ || ctl_->DrawLock()) return;
    update(r);
}

void CadView::onFull() {
    dirty_ = QRegion(rect());
    schedule(rect());
}

void CadView::onDrawing(const QRectF& r) {
    // many small repaints before the next paint (an import, a bulk edit):
    // one full repaint is cheaper than a region of thousands of pieces
    if (++pendingRects_ > 32) {
        // The 33rd request marks the whole view once. Later ones can return at once because dirty_
        // already covers everything, until renderDirty resets the count.
        if (pendingRects_ == 33) onFull();
        return;
    }
    // The box is rounded outwards, padded and cut to the widget: pixels 10.2 to 20.6 become 10 to
    // 21, then 2 to 29.
    const QRect d = transform().mapRect(r).toAlignedRect().adjusted(-kPadPx, -kPadPx, kPadPx, kPadPx) & rect();
    if (d.isEmpty()) return;
    dirty_ += d;
    schedule(d);
}

// With no painter, drawFeedback only collects the area the feedback would cover.
QRegion CadView::feedbackRegion() const {
    QRegion reg;
    if (!ctl_) return reg;
    RenderOptions opt;
    opt.xf = transform();
    Renderer r(*ctl_, opt);
    r.drawFeedback(nullptr, &reg);
    return reg & rect();
}

void CadView::onFeedback() {
    const QRegion now = feedbackRegion();
    // The old area is needed to wipe the feedback from where it was, the new one to show it where
    // it is now.
    const QRegion both = now + lastFeedback_;
    lastFeedback_ = now;
    if (!both.isEmpty()) update(both);  // feedback shows even under DrawLock
}

void CadView::onUnlock() {
    if (!dirty_.isEmpty()) update(dirty_);
}

void CadView::renderDirty() {
    if (!ctl_) return;
    const qreal dpr = devicePixelRatioF();
    // The cache is in device pixels: a widget of 800 by 600 at ratio 1.5 needs 1200 by 900. A new
    // image has undefined content, so all of it becomes dirty.
    if (cache_.size() != size() * dpr || cache_.devicePixelRatio() != dpr) {
        cache_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(dpr);
        dirty_ = QRegion(rect());
    }
    // A widget of no size gives a null image, which cannot be painted on; dirty_ is kept for
    // later.
    if (dirty_.isEmpty() || cache_.isNull()) return;
    RenderOptions opt;
    opt.xf = transform();
    Renderer r(*ctl_, opt);
    QPainter p(&cache_);
    // Two small dirty areas in opposite corners have a bounding box as large as the view. The clip
    // keeps the pixels between them unchanged while the box is filled and drawn.
    p.setClipRegion(dirty_);
    p.fillRect(dirty_.boundingRect(), r.paletteColor(ctl_->BackColorNo()));
    r.drawDrawing(p, opt.xf.unmapRect(QRectF(dirty_.boundingRect())));
    dirty_ = QRegion();
    pendingRects_ = 0;
    ++drawingRenders_;
}

void CadView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    lastPaint_ = e->region();
    if (!ctl_) {
        p.fillRect(e->rect(), Qt::black);
        return;
    }
    // under DrawLock the last picture stays, unless there is none yet
    const qreal dpr = devicePixelRatioF();
    if (!ctl_->DrawLock() || cache_.size() != size() * dpr) renderDirty();
    for (const QRect& r : e->region())
        p.drawImage(QRectF(r), cache_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    RenderOptions opt;
    opt.xf = transform();
    Renderer(*ctl_, opt).drawFeedback(&p, nullptr);
}

QImage CadView::grabView() {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    if (!ctl_) {
        img.fill(Qt::black);
        return img;
    }
    renderDirty();
    // The feedback goes onto a copy, as painting it into cache_ would leave it there for later
    // paints.
    img = cache_.copy();
    QPainter p(&img);
    RenderOptions opt;
    opt.xf = transform();
    Renderer(*ctl_, opt).drawFeedback(&p, nullptr);
    return img;
}

// The transform depends on the size, so the feedback moves as well. The signal belongs to the
// control and also reaches its other views.
void CadView::resizeEvent(QResizeEvent*) {
    onFull();
    if (ctl_) emit ctl_->feedbackChanged();
}

void CadView::mousePressEvent(QMouseEvent* e) {
    if (!ctl_) return;
    const int b = buttonCode(e->button());
    if (b == 0) return;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    ctl_->inputButtonDown(b, toDrawing(e->position()), shiftState(e->modifiers()));
}

void CadView::mouseReleaseEvent(QMouseEvent* e) {
    if (!ctl_) return;
    const int b = buttonCode(e->button());
    if (b == 0) return;
    ctl_->inputButtonUp(b, toDrawing(e->position()), shiftState(e->modifiers()));
}

void CadView::mouseMoveEvent(QMouseEvent* e) {
    if (!ctl_) return;
    ctl_->inputMouseMove(toDrawing(e->position()), shiftState(e->modifiers()), e->buttons() != Qt::NoButton);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the
// control gets no button down for it.
void CadView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!ctl_) return;
    const int b = buttonCode(e->button());
    if (b == 0) return;
    ctl_->inputDoubleClick(b, toDrawing(e->position()), shiftState(e->modifiers()));
}

void CadView::wheelEvent(QWheelEvent* e) {
    if (!ctl_) return;
    int delta = e->angleDelta().y();
    if (delta == 0) delta = e->angleDelta().x();
    if (delta == 0) return;
    e->accept();
    // Touchpads and fine wheels send a notch in many small steps, and the
    // callers zoom or page once per event: pass whole notches (120) only.
    if ((wheelRest_ > 0 && delta < 0) || (wheelRest_ < 0 && delta > 0)) wheelRest_ = 0;
    wheelRest_ += delta;
    // Integer division rounds toward zero in both directions. Three steps of 50 add up to 150, so
    // 120 is passed on and 30 stays; -150 gives -120 and leaves -30.
    const int whole = wheelRest_ / kWheelNotch * kWheelNotch;
    if (whole == 0) return;
    wheelRest_ -= whole;
    ctl_->inputWheel(whole, shiftState(e->modifiers()), toDrawing(e->position()));
}

void CadView::keyPressEvent(QKeyEvent* e) {
    if (!ctl_) return;
    int shift = shiftState(e->modifiers());
    // the modifier key itself counts as held while it is pressed
    if (e->key() == Qt::Key_Shift) shift |= 1;
    if (e->key() == Qt::Key_Control) shift |= 2;
    if (e->key() == Qt::Key_Alt) shift |= 4;
    const int vk = qtKeyToVk(e->key(), e->modifiers());
    // Key down goes out before the character, and a key may produce either one, both or neither.
    if (vk != 0) ctl_->inputKeyDown(vk, shift);
    const int ascii = keyAscii(*e);
    if (ascii != 0) ctl_->inputKeyPress(ascii);
    e->accept();
}

void CadView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (ctl_) ctl_->inputFocus();
}

void CadView::leaveEvent(QEvent*) {
    if (ctl_) ctl_->inputLeave();
}

bool CadView::focusNextPrevChild(bool) { return false; }  // Tab is a key for the control

}  // namespace qdmx::cad
