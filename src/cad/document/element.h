#pragma once

// Plain element records of a drawing, and the small handle and collection
// types through which callers read them.
//
// A record is a common header plus one geometry struct per element type.
// Records are value types (copyable, comparable) so that undo steps, the
// clipboard and the native file can hold and compare them directly.

#include "cad/document/geometry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace qdmx::cad {

class CadDocument;

// Element type codes as callers test them (`Type`).
enum class ElmType : int {
    Point = 1,
    Line = 2,
    Circle = 3,
    Arc = 4,
    Poly = 5,
    Ellipse = 6,
    EllipseArc = 7,
    Bezier = 8,
    Dimension = 9,
    Text = 10,
    String = 11,
    Part = 12,
    PartDef = 13,
    Bitmap = 14,
    Hatch = 15,
    Group = 16,
    Paint = 17,
    Spline = 18,
    Meta = 19,
};

inline constexpr int kLayerCount = 256;
inline constexpr int kPaletteSize = 32;

using Pt = geom::Pt;

// ---- geometry, one struct per type -----------------------------------------

struct PointGeom {
    double x = 0, y = 0;
    friend bool operator==(const PointGeom&, const PointGeom&) = default;
};

struct LineGeom {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // stored direction is kept
    friend bool operator==(const LineGeom&, const LineGeom&) = default;
};

struct CircleGeom {
    double cx = 0, cy = 0, r = 0;
    friend bool operator==(const CircleGeom&, const CircleGeom&) = default;
};

// Always counter-clockwise from sa to ea, degrees; ea may be below sa.
struct ArcGeom {
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
    friend bool operator==(const ArcGeom&, const ArcGeom&) = default;
};

// A closed polyline repeats its first point.
struct PolyGeom {
    std::vector<Pt> pts;
    friend bool operator==(const PolyGeom&, const PolyGeom&) = default;
};

// Ellipse: centre, semi-axes, rotation of the rx axis (degrees).
struct EllipseGeom {
    double cx = 0, cy = 0, rx = 0, ry = 0, angle = 0;
    friend bool operator==(const EllipseGeom&, const EllipseGeom&) = default;
};

// Elliptic arc: sa/ea are parametric angles (degrees), counter-clockwise.
struct EllipseArcGeom {
    double cx = 0, cy = 0, rx = 0, ry = 0, angle = 0, sa = 0, ea = 0;
    friend bool operator==(const EllipseArcGeom&, const EllipseArcGeom&) = default;
};

// Cubic Bezier chain: p0 c1 c2 p1 c1 c2 p2 ...
struct BezierGeom {
    std::vector<Pt> pts;
    friend bool operator==(const BezierGeom&, const BezierGeom&) = default;
};

struct SplineGeom {
    std::vector<Pt> pts;  // control points
    int degree = 3;
    friend bool operator==(const SplineGeom&, const SplineGeom&) = default;
};

// Text attributes shared by strings, texts and dimension texts.
struct TextAttr {
    QString font;
    double height = 100;
    double width = 100;
    double angle = 0;     // degrees, never normalised
    int position = 0;     // 3x3 anchor grid, 0 bottom-left .. 8 top-right
    int frameType = 0;    // 0 none, 1 box, 4 oval
    int frameColor = 0;   // palette index
    int arrowColor = 0;   // palette index of the leader arrow
    friend bool operator==(const TextAttr&, const TextAttr&) = default;
};

// Type 11: a text with its anchor points. With two points the text stands at
// the last point and a leader runs to the first.
struct StringGeom {
    std::vector<Pt> pts;
    QString text;
    TextAttr attr;
    friend bool operator==(const StringGeom&, const StringGeom&) = default;
};

// Type 10: single-point text as it comes from imports.
struct TextGeom {
    double x = 0, y = 0;
    QString text;
    TextAttr attr;
    friend bool operator==(const TextGeom&, const TextGeom&) = default;
};

// Type 9: length dimension. ptsA are the measured points, ptsB the points
// the dimension line passes through.
struct DimensionGeom {
    int kind = 0;
    std::vector<Pt> ptsA;
    std::vector<Pt> ptsB;
    QString text;
    double textWidth = 100;
    double textHeight = 100;
    int textColor = 0;
    int slineColor = 0;
    int arrowColor = 0;
    friend bool operator==(const DimensionGeom&, const DimensionGeom&) = default;
};

// Type 12: an instance of a part definition.
struct PartGeom {
    QString name;
    double x = 0, y = 0;
    double angle = 0;
    double param = 0;   // passed through as given
    double scaleX = 1, scaleY = 1;
    bool flag = false;  // passed through as given
    friend bool operator==(const PartGeom&, const PartGeom&) = default;
};

// One boundary piece of a hatch, paint or part shape.
struct Edge {
    bool isArc = false;
    LineGeom line;
    ArcGeom arc;           // stored counter-clockwise
    bool reversed = false; // the boundary runs the arc clockwise (end to start)
    friend bool operator==(const Edge&, const Edge&) = default;
};
using Loop = std::vector<Edge>;

// Type 13: a part definition (base point at 0, 0).
struct PartDefGeom {
    QString name;
    std::vector<Edge> shapes;  // lines and arcs (full circles as arcs 0..360)
    friend bool operator==(const PartDefGeom&, const PartDefGeom&) = default;
};

// Type 14: an embedded raster image with an affine placement: the image's
// lower-left corner sits at (ox, oy), its bottom edge runs along (ux, uy)
// and its left edge along (vx, vy), both full length.
struct BitmapGeom {
    QByteArray data;     // the encoded image file as read (PNG, BMP, ...)
    QString format;      // e.g. "png", "bmp"; empty = detect
    int pixelWidth = 0, pixelHeight = 0;
    double ox = 0, oy = 0, ux = 0, uy = 0, vx = 0, vy = 0;
    friend bool operator==(const BitmapGeom&, const BitmapGeom&) = default;
};

struct HatchSetting {
    QString patternFile;  // base name only, found in the program folder
    QString name;
    double angle = 0;
    double scale = 1;
    friend bool operator==(const HatchSetting&, const HatchSetting&) = default;
};

// The pattern file name a drawing keeps: the base name of `path`, whichever
// slashes it was written with (drawings saved before kept a full path).
QString patternFileBaseName(const QString& path);

// Type 15: loops[0] is the outline, the others are islands. The hatch keeps
// its own copy of the boundary.
struct HatchGeom {
    std::vector<Loop> loops;
    HatchSetting setting;
    double refX = 0, refY = 0;  // pattern origin
    friend bool operator==(const HatchGeom&, const HatchGeom&) = default;
};

// Type 16: the group element. It carries the group's own name; the group's
// record lives in its user area.
struct GroupGeom {
    QString name;
    friend bool operator==(const GroupGeom&, const GroupGeom&) = default;
};

// Type 17: a filled area in an RGB colour (0x00BBGGRR), not a palette index.
struct PaintGeom {
    std::vector<Loop> loops;
    uint32_t rgb = 0;
    friend bool operator==(const PaintGeom&, const PaintGeom&) = default;
};

// Type 19: an opaque metafile from an import, with its box.
struct MetaGeom {
    QByteArray data;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const MetaGeom&, const MetaGeom&) = default;
};

using Geometry = std::variant<PointGeom, LineGeom, CircleGeom, ArcGeom, PolyGeom,
                              EllipseGeom, EllipseArcGeom, BezierGeom, DimensionGeom,
                              TextGeom, StringGeom, PartGeom, PartDefGeom, BitmapGeom,
                              HatchGeom, GroupGeom, PaintGeom, SplineGeom, MetaGeom>;

// The type code that goes with a geometry alternative.
ElmType typeOf(const Geometry& g);
// A default geometry for a type code; false when the code is unknown.
bool defaultGeometry(int typeCode, Geometry& out);

// One element: common header plus geometry. `elmNo` is assigned by the
// document; records held outside a document (clipboard, file) ignore it.
struct ElementRecord {
    int32_t elmNo = 0;
    int layer = 0;          // 0..255
    QString group;          // member of this group ("" none); a group element names its own group here too
    int color = 0;          // palette index 0..31
    int lineType = 0;
    int lineWidth = 0;
    double attrReal = 0;    // the fourth value of GetAttr, passed through
    bool visible = true;
    bool elmFlag1 = false;
    int64_t zOrder = 0;     // drawing order key: higher is drawn later (in front)
    QByteArray userArea;    // little-endian user bytes
    Geometry geom;

    ElmType type() const { return typeOf(geom); }
    int typeCode() const { return static_cast<int>(type()); }
    friend bool operator==(const ElementRecord&, const ElementRecord&) = default;
};

struct LayerInfo {
    QString name;
    bool shown = false;
    bool pickable = false;
    friend bool operator==(const LayerInfo&, const LayerInfo&) = default;
};

// The settings new elements take, saved and restored by PushAttr/PopAttr.
struct CurrentAttr {
    int lineColor = 7;
    int lineType = 0;
    int lineWidth = 0;
    int textColor = 7;
    TextAttr text;
    double dimTextWidth = 100;
    double dimTextHeight = 100;
    int dimTextColor = 7;
    int dimSlineColor = 7;
    int dimArrowColor = 7;
    HatchSetting hatch;
    QString currentGroup;
    int layer = 0;  // the working layer
    friend bool operator==(const CurrentAttr&, const CurrentAttr&) = default;
};

struct DrawArea {
    double x1 = 0, y1 = 0, x2 = 841, y2 = 594;
    double scale = 1.0;
    friend bool operator==(const DrawArea&, const DrawArea&) = default;
};

// p' = m * p + t
struct Affine {
    double a = 1, b = 0, c = 0, d = 1;  // [a b; c d]
    double tx = 0, ty = 0;
    double rotation = 0;  // the turn the caller asked for (degrees), kept unnormalised for texts
    Pt map(Pt p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Pt mapVector(Pt v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    double det() const { return a * d - b * c; }
    // The move of EditMove: p' = t + R(angle) * S(sx, sy) * M * (p - b), M mirrors x.
    static Affine editMove(double bx, double by, double angleDeg, double sx, double sy,
                           bool mirror, double tx, double ty);
};

// Applies a transform to a record's geometry in place. Arcs and circles stay
// arcs under similarity maps and turn into elliptic arcs otherwise. Text
// angles gain the rotation, text sizes follow the scale.
void transformRecord(ElementRecord& rec, const Affine& m);

// ---- handles -----------------------------------------------------------------

// A handle on one element of a document: the document and a number. A null
// handle ("Nothing") tests false. Reads on a handle whose element is gone
// return false / 0 / "".
class Element {
public:
    Element() = default;
    Element(CadDocument* doc, int32_t elmNo) : doc_(doc), no_(elmNo) {}

    bool isNothing() const;
    explicit operator bool() const { return !isNothing(); }

    CadDocument* document() const { return doc_; }
    const ElementRecord* record() const;  // nullptr when gone

    int32_t ElmNo() const { return no_; }
    int Type() const;
    int Layer() const;
    int Color() const;
    int LineType() const;
    int LineWidth() const;
    bool Visible() const;
    void SetVisible(bool v);
    bool ElmFlag1() const;
    void SetElmFlag1(bool v);
    // 1 brings to the front, 2 sends behind all others.
    void SetZOrder(int z);
    void ZOrder(int z) { SetZOrder(z); }
    double GetDrawOrder() const;

    QString GetGroup() const;
    QString GetGroupData() const;
    bool GetGroupData(QString& name) const;

    bool GetPointData(double& x, double& y) const;
    bool GetLineData(double& x1, double& y1, double& x2, double& y2) const;
    bool GetCircleData(double& cx, double& cy, double& r) const;
    bool GetArcData(double& cx, double& cy, double& r, double& sa, double& ea) const;
    // n = vertex count; fills at most `capacity` vertices (X, Y resized to that).
    bool GetPolyData(int& n, int capacity, std::vector<double>& X, std::vector<double>& Y) const;
    bool GetTextStringData(int& n, int capacity, std::vector<double>& X, std::vector<double>& Y,
                           QString& text) const;
    bool GetArea(double& x1, double& y1, double& x2, double& y2) const;
    void GetAttr(int& color, int& lineType, int& lineWidth, double& real, int& layer) const;
    // In place, no renumbering; -1 keeps a value.
    void SetAttr(int color, int lineType, int lineWidth, double real, int layer);
    void SetCurrentAttr();
    bool GetDimKind(int& kind) const;
    bool GetDimData(int& kind, int& na, int capA, std::vector<double>& Xa, std::vector<double>& Ya,
                    int& nb, int capB, std::vector<double>& Xb, std::vector<double>& Yb,
                    QString& text) const;
    uint32_t GetPaintColor() const;
    bool SetPaintColor(uint32_t rgb);

    // The element's user area (little-endian bytes by offset).
    int16_t GetUserAreaInt(int offset) const;
    bool SetUserAreaInt(int offset, int16_t v);
    int32_t GetUserAreaLong(int offset) const;
    bool SetUserAreaLong(int offset, int32_t v);
    double GetUserAreaDouble(int offset) const;
    bool SetUserAreaDouble(int offset, double v);
    QString GetUserAreaStr(int offset) const;
    bool SetUserAreaStr(int offset, const QString& s);
    int GetUserAreaSize() const;

    friend bool operator==(const Element& a, const Element& b) {
        return a.doc_ == b.doc_ && a.no_ == b.no_;
    }

private:
    CadDocument* doc_ = nullptr;
    int32_t no_ = 0;
};

// A collection of elements: Count() and Item(i), 0-based. A collection for a
// group that does not exist is "Nothing" (isNothing(), tests false).
class ElementList {
public:
    ElementList() = default;  // Nothing
    ElementList(CadDocument* doc, std::vector<int32_t> numbers)
        : doc_(doc), nos_(std::make_shared<const std::vector<int32_t>>(std::move(numbers))) {}
    ElementList(CadDocument* doc, std::shared_ptr<const std::vector<int32_t>> numbers)
        : doc_(doc), nos_(std::move(numbers)) {}

    bool isNothing() const { return !nos_; }
    explicit operator bool() const { return !isNothing(); }

    int Count() const { return nos_ ? static_cast<int>(nos_->size()) : 0; }
    Element Item(int i) const;              // null handle when out of range
    int32_t ElmNo(int i) const;             // 0 when out of range
    const std::vector<int32_t>& numbers() const;
    // The items that are members of the named group, in this list's order
    // (SelectElements.GroupItems).
    ElementList GroupItems(const QString& name) const;

private:
    CadDocument* doc_ = nullptr;
    std::shared_ptr<const std::vector<int32_t>> nos_;
};

}  // namespace qdmx::cad
