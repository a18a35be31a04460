// Adding elements with the current attributes, the working layer and the
// current group.

#include "cad/document/cad_document.h"
#include "cad/document/element_shape.h"
#include "cad/document/tolerance.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTextStream>

#include <cmath>

namespace qdmx::cad {

namespace {

// These methods check their arguments, build the geometry of one element and hand it to add(),
// which gives the number they return; refused arguments give 0. Point arrays pass through
// pointsOf, and outlines of hatches and paints become loops either from points, with loopOfPoints,
// or from existing elements, with chainOf. AddPolyElm differs in that it extends a stored hatch
// and gives it a new number. Parts need a definition in partDefs_ before they can be added, which
// LoadPartFile fills from a text file, with a built-in check mark as the fallback.
bool finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

// n points from the two arrays; false when they hold fewer or a value is not finite.
bool pointsOf(int n, const std::vector<double>& X, const std::vector<double>& Y, std::vector<Pt>& out) {
    // Surplus array entries are ignored. A count of 0 passes and gives an empty list, which
    // AddLenDim relies on for its second point set, so callers check their own minimum.
    if (n < 0 || X.size() < static_cast<size_t>(n) || Y.size() < static_cast<size_t>(n)) return false;
    out.clear();
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A failure here leaves the earlier points in the output, so a caller must drop it when
        // the result is false.
        if (!finite({X[static_cast<size_t>(i)], Y[static_cast<size_t>(i)]})) return false;
        out.push_back({X[static_cast<size_t>(i)], Y[static_cast<size_t>(i)]});
    }
    return true;
}

// Joins each point to the next and the last to the first. Edges no longer than kCoincident are
// left out, so an outline that repeats its first point at the end works too: (0,0), (10,0),
// (10,10), (0,0) gives three edges, as the fourth would have length 0.
Loop loopOfPoints(const std::vector<Pt>& pts) {
    Loop l;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % n];
        if (geom::distance(a, b) <= tol::kCoincident) continue;
        Edge e;
        e.line = {a.x, a.y, b.x, b.y};
        l.push_back(e);
    }
    return l;
}

// The check mark of counted points when no part file defines it: the same
// shape as the shipped Check.Prt, in paper millimetres around the base point.
PartDefGeom builtinCheck() {
    PartDefGeom d;
    d.name = QStringLiteral("Check");
    Edge a, b, c;
    // The two strokes share the point (-0.6, -1.6); the arc from 0 to 360 is a full circle of
    // radius 3.5 around them.
    a.line = {-2, 0.2, -0.6, -1.6};
    b.line = {-0.6, -1.6, 2.2, 2.0};
    c.isArc = true;
    c.arc = {0, 0, 3.5, 0, 360};
    d.shapes = {a, b, c};
    return d;
}

}  // namespace

int32_t CadDocument::AddPoint(double x, double y) {
    if (!finite({x, y})) return 0;
    return add(PointGeom{x, y});
}

int32_t CadDocument::AddLine(double x1, double y1, double x2, double y2) {
    if (!finite({x1, y1, x2, y2})) return 0;
    // A line whose ends practically coincide is refused, since it would have no usable direction.
    if (geom::distance({x1, y1}, {x2, y2}) <= tol::kMinLength) return 0;
    return add(LineGeom{x1, y1, x2, y2});
}

int32_t CadDocument::AddArc(double xs, double ys, double xm, double ym, double xe, double ye) {
    if (!finite({xs, ys, xm, ym, xe, ye})) return 0;
    // The three points become a centre, a radius and two angles, the same form that AddArc2 takes
    // directly. Without a result nothing is added.
    const auto a = geom::arcThrough3({xs, ys}, {xm, ym}, {xe, ye});
    if (!a) return 0;
    return add(ArcGeom{a->c.x, a->c.y, a->r, a->sa, a->ea});
}

int32_t CadDocument::AddArc2(double cx, double cy, double r, double sa, double ea) {
    // The angles are stored as given, without being brought into one turn.
    if (!finite({cx, cy, r, sa, ea}) || r <= tol::kMinLength) return 0;
    return add(ArcGeom{cx, cy, r, sa, ea});
}

int32_t CadDocument::AddPoly(int n, const std::vector<double>& X, const std::vector<double>& Y) {
    PolyGeom g;
    // The count is tested first, then pointsOf fills the geometry as part of the same condition,
    // so g is complete once this line is passed.
    if (n < 2 || !pointsOf(n, X, Y, g.pts)) return 0;
    return add(std::move(g));
}

int32_t CadDocument::AddString(int n, const std::vector<double>& X, const std::vector<double>& Y,
                               const QString& text) {
    StringGeom g;
    if (n < 1 || !pointsOf(n, X, Y, g.pts)) return 0;
    g.text = text;
    // The element gets its own copy of the current text attributes; changing them later does not
    // alter it.
    g.attr = attr_.text;
    return add(std::move(g));
}

int32_t CadDocument::AddString(int n, double x, double y, const QString& text) {
    // A single coordinate pair can only describe one point, so other counts are refused before the
    // array form is called.
    if (n != 1) return 0;
    return AddString(1, std::vector<double>{x}, std::vector<double>{y}, text);
}

int32_t CadDocument::AddLenDim(int kind, int na, const std::vector<double>& Xa, const std::vector<double>& Ya,
                               int nb, const std::vector<double>& Xb, const std::vector<double>& Yb,
                               const QString& text) {
    DimensionGeom g;
    // The first set needs at least one point, while the second may be empty.
    if (na < 1 || nb < 0 || !pointsOf(na, Xa, Ya, g.ptsA) || !pointsOf(nb, Xb, Yb, g.ptsB)) return 0;
    g.kind = kind;
    g.text = text;
    // Dimensions have their own text size and colours among the current attributes, separate from
    // those used by AddString.
    g.textWidth = attr_.dimTextWidth;
    g.textHeight = attr_.dimTextHeight;
    g.textColor = attr_.dimTextColor;
    g.slineColor = attr_.dimSlineColor;
    g.arrowColor = attr_.dimArrowColor;
    return add(std::move(g));
}

int32_t CadDocument::AddBitmap(const QString& file, double x1, double y1, double x2, double y2) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The empty format and zero sizes make AddBitmapData find out both from the data. An empty
    // file is refused there.
    return AddBitmapData(f.readAll(), QString(), 0, 0, x1, y1, x2, y2);
}

int32_t CadDocument::AddBitmapData(const QByteArray& data, const QString& format, int pixelWidth,
                                   int pixelHeight, double x1, double y1, double x2, double y2) {
    if (!finite({x1, y1, x2, y2})) return 0;
    // The two corners may come in either order, hence the absolute values.
    const double w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    if (w <= tol::kMinLength || h <= tol::kMinLength) return 0;
    if (data.isEmpty()) return 0;
    BitmapGeom g;
    g.data = data;
    // The caller's format and size are used only when all three are given; a partial set is
    // ignored and the data is examined instead.
    if (pixelWidth > 0 && pixelHeight > 0 && !format.isEmpty()) {
        g.format = format;
        g.pixelWidth = pixelWidth;
        g.pixelHeight = pixelHeight;
    } else {
        // The buffer works directly on g.data, so g must stay in place while the reader is in use.
        // It is moved into add() only after this block has ended.
        QBuffer buf(&g.data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        const QSize size = reader.size();
        g.format = QString::fromLatin1(reader.format());
        // Data that no image plugin can read, or whose size the reader cannot tell, is refused.
        if (!reader.canRead() || !size.isValid() || size.isEmpty()) return 0;
        g.pixelWidth = size.width();
        g.pixelHeight = size.height();
    }
    // The picture is stored as its lowest corner and two side vectors. Corners (30, 5) and (10,
    // 25) give the origin (10, 5), u = (20, 0) and v = (0, 20).
    g.ox = std::min(x1, x2);
    g.oy = std::min(y1, y2);
    g.ux = w;
    g.uy = 0;
    g.vx = 0;
    g.vy = h;
    return add(std::move(g));
}

bool CadDocument::LoadPartFile(const QString& path) {
    // Our own text form: "PART name", then "LINE x1 y1 x2 y2" and
    // "ARC cx cy r sa ea" lines, "END". Anything unreadable leaves the
    // built-in check mark in place.
    bool loaded = false;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        PartDefGeom cur;
        bool inPart = false;
        // Parts are gathered here first, so an error in the last line still leaves partDefs_ as it
        // was.
        std::map<QString, PartDefGeom> read;
        bool bad = false;
        while (!in.atEnd() && !bad) {
            const QStringList t = in.readLine().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (t.isEmpty() || t[0].startsWith(QLatin1Char('#'))) continue;
            std::vector<double> v;
            for (int i = 1; i < t.size(); ++i) {
                bool ok = false;
                v.push_back(t[i].toDouble(&ok));
                if (!ok || !std::isfinite(v.back())) v.clear();
            }
            // A name cannot contain spaces, because the line must split into exactly two words. A
            // PART before the previous END makes the file bad.
            if (t[0] == QLatin1String("PART") && t.size() == 2 && !inPart) {
                cur = PartDefGeom{t[1], {}};
                inPart = true;
            } else if (t[0] == QLatin1String("LINE") && inPart && v.size() == 4) {
                Edge e;
                e.line = {v[0], v[1], v[2], v[3]};
                cur.shapes.push_back(e);
            } else if (t[0] == QLatin1String("ARC") && inPart && v.size() == 5 && v[2] > 0) {
                Edge e;
                e.isArc = true;
                e.arc = {v[0], v[1], v[2], v[3], v[4]};
                cur.shapes.push_back(e);
            } else if (t[0] == QLatin1String("END") && inPart) {
                // When a name occurs twice in the file, the later part replaces the earlier one.
                read[cur.name] = cur;
                inPart = false;
            } else {
                bad = true;
            }
        }
        // The file counts only if no line was bad, the last part was ended and at least one part
        // was read. Its parts then replace known ones of the same name.
        if (!bad && !inPart && !read.empty()) {
            for (auto& kv : read) partDefs_[kv.first] = kv.second;
            loaded = true;
        }
    }
    // This runs after a failed load as well, so "Check" is defined whatever the result. The return
    // value tells only whether the file was used.
    if (!partDefs_.count(QStringLiteral("Check"))) partDefs_[QStringLiteral("Check")] = builtinCheck();
    return loaded;
}

int32_t CadDocument::AddPart(const QString& name, double x, double y, double angle, double param,
                             double scale, bool flag) {
    if (!finite({x, y, angle, param, scale}) || scale == 0) return 0;
    // Only "Check" can be created on demand; any other name must have been defined beforehand.
    if (!partDefs_.count(name)) {
        if (name != QLatin1String("Check")) return 0;
        partDefs_[name] = builtinCheck();
    }
    PartGeom g;
    g.name = name;
    g.x = x;
    g.y = y;
    g.angle = angle;
    g.param = param;
    g.scaleX = g.scaleY = scale;
    g.flag = flag;
    return add(std::move(g));
}

// Explodes the elements into edges, turns the first towards the second, and then turns each
// further edge so that its nearer end meets the end before it. The order of the list is kept, not
// searched for, and gaps are not tested. ok becomes true only at the end, so callers must look at
// it and not just at the edges.
std::vector<Edge> CadDocument::chainOf(int count, const std::vector<int32_t>& list, bool& ok) const {
    // The pieces of the listed elements in outline order, each turned to run
    // on from the previous one. Zero entries are skipped.
    ok = false;
    std::vector<Edge> out;
    if (count < 0) return out;
    const size_t n = std::min(static_cast<size_t>(count), list.size());
    for (size_t i = 0; i < n; ++i) {
        if (list[i] == 0) continue;
        const ElementRecord* r = record(list[i]);
        if (!r) return {};
        auto shape = shapeOf(*r);
        // One missing element, one without a shape or one that is a point makes the whole chain
        // fail; leaving it out would break the outline.
        if (!shape || std::holds_alternative<geom::Pt>(*shape)) return {};
        for (const geom::Piece& p : geom::explode(*shape)) out.push_back(edgeOf(p));
    }
    if (out.empty()) return out;
    // An arc keeps its stored angles in either direction, and its reversed flag says which end
    // comes first. Both helpers must honour it, or a turned arc would be joined at the wrong end.
    auto startOf = [](const Edge& e) -> Pt {
        if (!e.isArc) return {e.line.x1, e.line.y1};
        const geom::Arc a{{e.arc.cx, e.arc.cy}, e.arc.r, e.arc.sa, e.arc.ea};
        return e.reversed ? geom::arcEnd(a) : geom::arcStart(a);
    };
    auto endOf = [](const Edge& e) -> Pt {
        if (!e.isArc) return {e.line.x2, e.line.y2};
        const geom::Arc a{{e.arc.cx, e.arc.cy}, e.arc.r, e.arc.sa, e.arc.ea};
        return e.reversed ? geom::arcStart(a) : geom::arcEnd(a);
    };
    auto flip = [](Edge& e) {
        if (!e.isArc) e.line = {e.line.x2, e.line.y2, e.line.x1, e.line.y1};
        else e.reversed = !e.reversed;
    };
    // orient the first piece towards the second
    if (out.size() > 1) {
        // The first piece has no predecessor, so its two ends are compared with the second piece.
        // For (10,0)-(0,0) followed by (10,0)-(10,5), the start is 0 away and the end 10, so the
        // first is flipped and now ends at (10,0).
        const Pt s0 = startOf(out[0]), e0 = endOf(out[0]);
        const Pt s1 = startOf(out[1]), e1 = endOf(out[1]);
        const double dEnd = std::min(geom::distance(e0, s1), geom::distance(e0, e1));
        const double dStart = std::min(geom::distance(s0, s1), geom::distance(s0, e1));
        if (dStart < dEnd) flip(out[0]);
    }
    // The loop must run forwards, because each step measures from the end of an edge that has
    // already been turned. On equal distances the edge stays as it is.
    for (size_t i = 1; i < out.size(); ++i) {
        const Pt prev = endOf(out[i - 1]);
        if (geom::distance(prev, endOf(out[i])) < geom::distance(prev, startOf(out[i]))) flip(out[i]);
    }
    ok = true;
    return out;
}

int32_t CadDocument::AddHatchElm(double refX, double refY, int count, const std::vector<int32_t>& list) {
    if (!finite({refX, refY})) return 0;
    bool ok = false;
    Loop loop = chainOf(count, list, ok);
    if (!ok || loop.empty()) return 0;
    // the boundary must close
    std::vector<geom::Shape> shapes;
    for (const Edge& e : loop) {
        const geom::Piece p = pieceOf(e);
        if (const auto* s = std::get_if<geom::Segment>(&p)) shapes.push_back(*s);
        else shapes.push_back(std::get<geom::Arc>(p));
    }
    // Only whether an area exists matters here; its value is not used.
    if (!geom::areaOfChain(shapes)) return 0;
    HatchGeom g;
    g.loops.push_back(std::move(loop));
    g.setting = attr_.hatch;
    g.refX = refX;
    g.refY = refY;
    return add(std::move(g));
}

int32_t CadDocument::AddHatchPoly(int n, const std::vector<double>& X, const std::vector<double>& Y) {
    std::vector<Pt> pts;
    if (n < 3 || !pointsOf(n, X, Y, pts)) return 0;
    Loop l = loopOfPoints(pts);
    // Three points can still give too few edges: (0,0), (0,0), (5,0) leaves two after the
    // coincident pair is dropped, and the hatch is refused.
    if (l.size() < 3) return 0;
    HatchGeom g;
    g.loops.push_back(std::move(l));
    g.setting = attr_.hatch;
    // There is no separate reference point in this form, so the first outline point serves as one.
    g.refX = pts.front().x;
    g.refY = pts.front().y;
    return add(std::move(g));
}

int32_t CadDocument::AddPolyElm(int32_t hatch, int n, const std::vector<double>& X, const std::vector<double>& Y) {
    const ElementRecord* r = record(hatch);
    if (!r || r->type() != ElmType::Hatch) return 0;
    std::vector<Pt> pts;
    if (n < 3 || !pointsOf(n, X, Y, pts)) return 0;
    Loop l = loopOfPoints(pts);
    if (l.size() < 3) return 0;
    // The loop is added to a copy, so the stored hatch stays unchanged if replaceRecord refuses.
    // Pattern setting and reference point remain those of the hatch.
    ElementRecord rec = *r;
    std::get<HatchGeom>(rec.geom).loops.push_back(std::move(l));
    if (!replaceRecord(rec)) return 0;
    const int32_t no = renumberRaw(hatch);
    // The hatch continues under the returned number, and the pair of old and new number is kept in
    // updated_. A caller should go on with the new one.
    if (no) updated_ = {{hatch, no}};
    return no;
}

int32_t CadDocument::AddPaintElm(int count, const std::vector<int32_t>& list, uint32_t rgb) {
    bool ok = false;
    Loop loop = chainOf(count, list, ok);
    if (!ok || loop.empty()) return 0;
    PaintGeom g;
    g.loops.push_back(std::move(loop));
    // Only the lower 24 bits are kept, so 0xFF102030 is stored as 0x102030.
    g.rgb = rgb & 0x00FFFFFFu;
    return add(std::move(g));
}

int32_t CadDocument::AddPaintPoly(int n, const std::vector<double>& X, const std::vector<double>& Y,
                                  uint32_t rgb) {
    std::vector<Pt> pts;
    if (n < 3 || !pointsOf(n, X, Y, pts)) return 0;
    Loop l = loopOfPoints(pts);
    // As with hatches, the edges are counted again after coincident points were dropped.
    if (l.size() < 3) return 0;
    PaintGeom g;
    g.loops.push_back(std::move(l));
    g.rgb = rgb & 0x00FFFFFFu;
    return add(std::move(g));
}

}  // namespace qdmx::cad
