#pragma once

// Geometry the view needs on top of the document's: the drawing-to-device
// transform, curves as point lists, element outlines for picking, snapping
// candidates and the text layout the renderer follows.

#include "cad/document/element.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace qdmx::cad {

class CadDocument;

// Drawing millimetres (y up) to device pixels (y down): k pixels per mm, the
// drawing point (x0, yTop) at the device origin.
struct ViewXf {
    double k = 1;
    double x0 = 0;
    double yTop = 0;
    QPointF map(Pt p) const { return {(p.x - x0) * k, (yTop - p.y) * k}; }
    QPointF map(double x, double y) const { return {(x - x0) * k, (yTop - y) * k}; }
    Pt unmap(QPointF d) const { return {x0 + d.x() / k, yTop - d.y() / k}; }
    // The drawing rectangle seen by a device rectangle (top() is the lower y).
    QRectF unmapRect(const QRectF& d) const;
    QRectF mapRect(const QRectF& drawing) const;
    // A transform of a frame at `origin` whose u axis runs at `angleDeg`,
    // with v upwards of u, in drawing mm, to the device (v axis pointing down
    // in the returned transform, as Qt draws text).
    QTransform frame(Pt origin, double angleDeg) const;
};

// Points along an arc counter-clockwise from sa to ea (full circle when the
// sweep is 360), at most `maxStepDeg` apart.
std::vector<Pt> arcPoints(double cx, double cy, double r, double sa, double ea, double maxStepDeg = 5);
std::vector<Pt> ellipsePoints(double cx, double cy, double rx, double ry, double angle, double sa,
                              double ea, bool full);
std::vector<Pt> bezierPoints(const std::vector<Pt>& ctrl);
std::vector<Pt> splinePoints(const std::vector<Pt>& ctrl, int degree);
// One boundary piece as points, an arc's at most `maxStepDeg` apart.
std::vector<Pt> edgePoints(const Edge& e, double maxStepDeg);
// A boundary loop as one closed point list, its pieces chained end to end
// whichever way each is stored.
std::vector<Pt> loopPoints(const Loop& loop);
// Arc sweep in (0, 360].
double arcSweep(double sa, double ea);

// One text line as laid out: its text and its lower-left corner and width in
// the text's own frame (anchor at 0, 0, u along the text, v upwards).
struct TextLine {
    QString text;
    double u = 0, v = 0, width = 0;
};
struct TextLayout {
    std::vector<TextLine> lines;
    double boxU = 0, boxV = 0, boxW = 0, boxH = 0;  // the whole box in the frame
};
// The same box the document measures (textCorners): a full-width character
// is `width` wide, a half-width one half of it, a line `height` high.
TextLayout layoutText(const QString& text, const TextAttr& attr);
int textCells(const QString& line);  // half-width cells

// Dimension drawing points: D0, D1 on the dimension line (feet of the
// measured points), and the text anchor with its angle.
struct DimensionLayout {
    bool ok = false;
    Pt a0, a1, d0, d1, textAt;
    double angle = 0;
};
DimensionLayout layoutDimension(const DimensionGeom& g);

// An element as pick geometry: polylines (distance counts) and regions
// (a point inside counts as on the element).
struct Outline {
    std::vector<std::vector<Pt>> lines;
    std::vector<std::vector<Pt>> regions;
};
Outline outlineOf(const CadDocument& doc, const ElementRecord& rec);
double distanceTo(const Outline& o, Pt p);
bool touchesBox(const Outline& o, const QRectF& box);
// Cuts the segment a-b to the closed box r (Liang-Barsky; a box of zero width
// or height works). False when no part of it is inside.
bool clipLine(QPointF& a, QPointF& b, const QRectF& r);  // box in drawing mm, top() = min y

// The part's definition, none when the document has no part of that name.
const PartDefGeom* partDefinition(const CadDocument& doc, const QString& name);
// The instance transform of a part.
Affine partTransform(const PartGeom& g);

}  // namespace qdmx::cad
