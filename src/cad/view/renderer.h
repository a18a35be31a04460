#pragma once

// Paints elements and feedback of a control with QPainter, for the screen,
// for images and for the printer alike.

#include "cad/view/view_geometry.h"

#include <QColor>
#include <QPen>
#include <QRegion>

#include <array>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class QPainter;

namespace qdmx::cad {

class CadControl;
class HatchPatternFile;

struct RenderOptions {
    ViewXf xf;
    // Device pixels per paper millimetre: pen widths and dash lengths are
    // paper sizes (screen ~3.78, a 1200 dpi printer ~47).
    double devPerPaperMm = 96.0 / 25.4;
    bool print = false;        // no selection, candidates or display overrides
    bool antialias = false;
};

class Renderer {
public:
    Renderer(const CadControl& ctl, const RenderOptions& opt);

    // The visible elements of the shown layers meeting the drawing box, in
    // drawing order.
    void drawDrawing(QPainter& p, const QRectF& drawingBox);
    // One record in its own look (drags and previews; shown even when hidden).
    void drawRecord(QPainter& p, const ElementRecord& rec);
    // Marks, rubber band, drag previews, grips and the cursor. With a null
    // painter only `region` is filled: the device area they cover.
    void drawFeedback(QPainter* p, QRegion* region);

    QColor paletteColor(int i) const;

private:
    struct Style {
        QColor color;
        int lineType = 0;
        int width = 0;
        bool selected = false;
    };
    Style styleOf(const ElementRecord& rec) const;
    QPen penFor(const Style& s) const;
    void drawWithStyle(QPainter& p, const ElementRecord& rec, const Style& s);
    void flushLines(QPainter& p);
    void drawPolyline(QPainter& p, const QPolygonF& poly);
    void drawText(QPainter& p, Pt anchor, const QString& text, const TextAttr& a, const QColor& c,
                  const Style& s);
    void drawArrow(QPainter& p, Pt tip, Pt from, double size, const QColor& c);
    void drawHatch(QPainter& p, const HatchGeom& h, const Style& s);
    void drawBitmap(QPainter& p, const ElementRecord& rec, const BitmapGeom& b, const Style& s);
    double penPx(int width) const;

    const CadControl& ctl_;
    RenderOptions opt_;
    std::array<std::vector<double>, 32> dashes_;  // paper mm, on/off
    std::unordered_set<int32_t> selected_;
    // line batching: consecutive lines of one pen go out in one call
    std::vector<QLineF> batch_;
    QPen batchPen_;
    bool batchOpen_ = false;
    QRectF deviceClip_;
    // pattern files read during this render
    std::map<QString, std::shared_ptr<const HatchPatternFile>> hatchFiles_;
};

}  // namespace qdmx::cad
