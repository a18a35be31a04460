#pragma once

// The widget that shows a CadControl and turns the user's mouse, keys and
// wheel into the control's events. Several views may show one control.
// The drawing is kept in a backing image that is repainted only where the
// drawing changed; rubber bands, drags, grips and the cursor are painted
// over it, so moving them repaints only what they cover.

#include "cad/view/view_geometry.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace qdmx::cad {

class CadControl;

class CadView : public QWidget {
    Q_OBJECT
public:
    explicit CadView(QWidget* parent = nullptr);
    explicit CadView(CadControl* control, QWidget* parent = nullptr);
    ~CadView() override;

    void setControl(CadControl* control);
    CadControl* control() const { return ctl_; }

    // The drawing window shown and its transform.
    QRectF shownArea() const;
    ViewXf transform() const;
    Pt toDrawing(QPointF devicePos) const;
    QPointF toDevice(Pt p) const;

    // What the view shows now, drawing and feedback, as an image.
    QImage grabView();
    // Device pixels repainted by the last paint, for checking that feedback
    // repaints stay small.
    QRegion lastPaintRegion() const { return lastPaint_; }
    int drawingRenders() const { return drawingRenders_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class CadControl;
    void onFull();
    void onDrawing(const QRectF& r);
    void onFeedback();
    void onUnlock();
    void schedule(const QRegion& r);
    void renderDirty();
    QRegion feedbackRegion() const;

    CadControl* ctl_ = nullptr;
    QImage cache_;
    QRegion dirty_;
    QRegion lastFeedback_;
    QRegion lastPaint_;
    int drawingRenders_ = 0;
    int pendingRects_ = 0;  // element repaints asked for since the last render
    static constexpr int kWheelNotch = 120;
    int wheelRest_ = 0;     // wheel turn not yet passed on, below one notch
};

}  // namespace qdmx::cad
