// Rubber bands, drags, grips, marks and the input a view hands over.

#include "cad/view/cad_control.h"

#include "cad/document/element_shape.h"
#include "cad/view/render_index.h"

#include <algorithm>
#include <cmath>

namespace qdmx::cad {

namespace {

// Holds the temporary feedback of a control and turns the input of its views into events. Fixed
// points, drag records, grip sets and marks live in members, and a change to them ends in
// feedback() so the views repaint. Mouse input first updates cursor_, from which dragPreview()
// places the dragged records. A press may be taken by a move grip, or carry out a rotation grip
// that IsGripHit armed earlier, before the button event goes out. Finished grip actions edit the
// document through replaceRecord or EditMove; until then only previews change.
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxFixedPoints = 1000;

// Guards the setters against NaN and infinity, which would otherwise spread through the transforms
// and distance tests.
bool finite(std::initializer_list<double> v) {
    for (double d : v)
        if (!std::isfinite(d)) return false;
    return true;
}

// The points of an element a move grip can take.
std::vector<Pt> gripPointsOf(const ElementRecord& rec) {
    // The order of the points is a contract: the index is stored in GripSet::refs and handed back
    // to movedByGrip, so both functions must agree on it for each geometry type.
    return std::visit(
        [](const auto& g) -> std::vector<Pt> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) {
                return {{g.x, g.y}};
            } else if constexpr (std::is_same_v<T, LineGeom>) {
                // Index 2 is the middle of the line; dragging it shifts the whole line, while 0
                // and 1 move one end.
                return {{g.x1, g.y1}, {g.x2, g.y2}, {(g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2}};
            } else if constexpr (std::is_same_v<T, PolyGeom>) {
                std::vector<Pt> pts = g.pts;
                // A closed polyline repeats its first point at the end. Dropping the repeat gives
                // one grip per corner: a rectangle stored as 5 points has 4 grips.
                if (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
                return pts;
            } else if constexpr (std::is_same_v<T, StringGeom>) {
                return g.pts;
            } else if constexpr (std::is_same_v<T, TextGeom>) {
                return {{g.x, g.y}};
            } else if constexpr (std::is_same_v<T, CircleGeom> || std::is_same_v<T, ArcGeom>) {
                return {{g.cx, g.cy}};
            } else if constexpr (std::is_same_v<T, PartGeom>) {
                return {{g.x, g.y}};
            } else {
                // Other geometry types have no grip points, so SetGrip returns -1 when the list
                // holds nothing else.
                return {};
            }
        },
        rec.geom);
}

// The record with grip point `i` moved to `to`.
ElementRecord movedByGrip(const ElementRecord& rec, int i, Pt to) {
    ElementRecord r = rec;
    const std::vector<Pt> pts = gripPointsOf(rec);
    // An index that no longer fits the element returns the record unchanged; this check also
    // protects the indexing below.
    if (i < 0 || i >= int(pts.size())) return r;
    const double dx = to.x - pts[size_t(i)].x, dy = to.y - pts[size_t(i)].y;
    std::visit(
        [&](auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, PointGeom>) {
                g.x = to.x, g.y = to.y;
            } else if constexpr (std::is_same_v<T, LineGeom>) {
                // With the line (0, 0)-(10, 0), dragging grip 2 from (5, 0) to (5, 3) gives dx =
                // 0, dy = 3 and the line (0, 3)-(10, 3).
                if (i == 0) g.x1 = to.x, g.y1 = to.y;
                else if (i == 1) g.x2 = to.x, g.y2 = to.y;
                else g.x1 += dx, g.y1 += dy, g.x2 += dx, g.y2 += dy;
            } else if constexpr (std::is_same_v<T, PolyGeom>) {
                // Must be read before the point moves, because afterwards front and back differ
                // and the polyline would no longer count as closed.
                const bool closed = g.pts.size() > 1 && g.pts.front() == g.pts.back();
                g.pts[size_t(i)] = to;
                // Grip 0 stands for both the first and the repeated last point, so both move and
                // the outline stays closed.
                if (closed && i == 0) g.pts.back() = to;
            } else if constexpr (std::is_same_v<T, StringGeom>) {
                g.pts[size_t(i)] = to;
            } else if constexpr (std::is_same_v<T, TextGeom>) {
                g.x = to.x, g.y = to.y;
            } else if constexpr (std::is_same_v<T, CircleGeom> || std::is_same_v<T, ArcGeom>) {
                g.cx = to.x, g.cy = to.y;
            } else if constexpr (std::is_same_v<T, PartGeom>) {
                g.x = to.x, g.y = to.y;
            }
        },
        r.geom);
    return r;
}

}  // namespace

// ---- rubber bands ----------------------------------------------------------------

bool CadControl::SetFixedPoint(int index, double x, double y) {
    if (index < 1 || index > kMaxFixedPoints || !finite({x, y})) return false;
    // Anchors may be set out of order. A gap is filled with the new point: index 3 on an empty
    // list stores three copies of it, and later calls overwrite the first two.
    if (int(fixed_.size()) < index) fixed_.resize(size_t(index), Pt{x, y});
    fixed_[size_t(index - 1)] = {x, y};
    feedback();
    return true;
}

bool CadControl::SetRubber(int kind) {
    if (kind != 1 && kind != 5 && kind != 7 && kind != 8) return false;
    // Anchors come first: SetFixedPoint has to be called before SetRubber, also after a
    // ResetRubber, which drops them.
    if (fixed_.empty()) return false;
    rubber_ = kind;
    feedback();
    return true;
}

void CadControl::ResetRubber() {
    if (rubber_ == 0 && fixed_.empty()) return;
    rubber_ = 0;
    fixed_.clear();
    feedback();
}

// ---- drags ---------------------------------------------------------------------------

bool CadControl::SetDrag(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                         double scale, bool mirror) {
    if (count <= 0 || !finite({bx, by, angle, scale})) return false;
    Drag d;
    // The smaller of count and list size wins, so a count larger than the list does not read past
    // its end.
    const int n = std::min<int>(count, int(list.size()));
    for (int i = 0; i < n; ++i)
        if (const ElementRecord* r = record(list[size_t(i)])) {
            ElementRecord copy = *r;
            copy.visible = true;  // a drag shows hidden elements too
            d.records.push_back(std::move(copy));
        }
    // Numbers without a record were skipped. When none is left the call fails and an earlier drag
    // stays in force, because drag_ is replaced only below.
    if (d.records.empty()) return false;
    d.active = true;
    d.bx = bx, d.by = by, d.angle = angle, d.scale = scale, d.mirror = mirror;
    drag_ = std::move(d);
    feedback();
    return true;
}

bool CadControl::SetPartDrag(const QString& name, double angle, double param, double scale, bool flag) {
    // the document builds its own check mark in when no part file gave one
    if (!partDefinition(*this, name) && name == QLatin1String("Check")) LoadPartFile(QStringLiteral("/nonexistent/Check.Prt"));
    // Looks the definition up again, since the load above may just have supplied it; its own
    // result is not used.
    if (!partDefinition(*this, name) || !finite({angle, param, scale})) return false;
    ElementRecord rec;
    rec.color = LineColor();
    rec.lineWidth = LineWidth();
    PartGeom g;
    g.name = name;
    g.angle = angle;
    g.param = param;
    g.scaleX = g.scaleY = scale;
    g.flag = flag;
    rec.geom = g;
    // The base point stays at (0, 0) and the scale at 1: angle and scale are already in the part
    // geometry and must not be applied a second time by the preview transform.
    Drag d;
    d.active = true;
    d.records.push_back(rec);
    drag_ = std::move(d);
    feedback();
    return true;
}

bool CadControl::SetAreaDrag(double w, double h) { return SetAreaDrag(0, 0, w, h, 0, 0, 0); }

bool CadControl::SetAreaDrag(double x1, double y1, double x2, double y2, double, double, double) {
    // Only a rectangle with both sides zero is refused; one with a single zero side still drags as
    // a line.
    if (!finite({x1, y1, x2, y2}) || (x1 == x2 && y1 == y2)) return false;
    ElementRecord rec;
    rec.color = rubberColorNo_;
    PolyGeom g;
    // Corners are offsets from the cursor, as the drag's base point stays (0, 0). For (-5, -5)-(5,
    // 5) and the cursor at (100, 50) the preview spans (95, 45)-(105, 55). The first point is
    // repeated to close the outline.
    g.pts = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    rec.geom = g;
    Drag d;
    d.active = true;
    d.isArea = true;
    d.ax1 = x1, d.ay1 = y1, d.ax2 = x2, d.ay2 = y2;
    d.records.push_back(rec);
    drag_ = std::move(d);
    feedback();
    return true;
}

void CadControl::ResetDrag() {
    if (!drag_.active) return;
    drag_ = Drag{};
    feedback();
}

const std::vector<ElementRecord>& CadControl::dragPreview() const {
    if (!drag_.active) {
        // preview is mutable, so this const method can empty it and still return a reference to a
        // member instead of a temporary.
        drag_.preview.clear();
        return drag_.preview;
    }
    const Pt c = constrain(cursor_);
    // The key is the constrained point, so raw cursor moves that land on the same point reuse the
    // preview, and a changed angle constraint that moves the point rebuilds it. A new drag
    // replaces the whole Drag and thus starts uncached.
    if (drag_.cached && drag_.cachedAt == c) return drag_.preview;
    const Affine m = Affine::editMove(drag_.bx, drag_.by, drag_.angle, drag_.scale, drag_.scale, drag_.mirror, c.x, c.y);
    drag_.preview.clear();
    drag_.preview.reserve(drag_.records.size());
    for (const ElementRecord& r : drag_.records) {
        // Each preview starts from the untouched record, so transforms do not add up from one
        // cursor position to the next.
        ElementRecord copy = r;
        transformRecord(copy, m);
        drag_.preview.push_back(std::move(copy));
    }
    drag_.cached = true;
    drag_.cachedAt = c;
    return drag_.preview;
}

// ---- grips --------------------------------------------------------------------------

void CadControl::recomputeGripPoints(GripSet& g) const {
    g.points.clear();
    g.refs.clear();
    if (g.kind == 2) {
        // The box covers the members that still exist; with none of them left, points stays empty
        // and the set has no handles.
        geom::Bbox b;
        for (int32_t n : g.members)
            if (const ElementRecord* r = record(n)) b.add(bboxOf(*r, &partDefinitions()));
        if (b.empty()) return;
        // Handles run counterclockwise from the lower left, then the centre at index 4.
        // carryOutRotationGrip and armedGripCentre rely on that position.
        g.points = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}, {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2}};
        return;
    }
    for (int32_t n : g.members)
        if (const ElementRecord* r = record(n)) {
            const std::vector<Pt> pts = gripPointsOf(*r);
            for (size_t i = 0; i < pts.size(); ++i) {
                // points and refs grow together, one entry each, because startGripDrag uses the
                // index of a point to find its element in refs.
                g.points.push_back(pts[i]);
                g.refs.emplace_back(n, int(i));
            }
        }
}

int CadControl::SetGrip(int kind, int count, const std::vector<int32_t>& list) {
    GripSet g;
    // Any kind other than 2 is treated as move grips.
    g.kind = kind == 2 ? 2 : 0;
    const int n = std::min<int>(count, int(list.size()));
    for (int i = 0; i < n; ++i)
        if (record(list[size_t(i)])) g.members.push_back(list[size_t(i)]);
    if (g.members.empty()) return -1;
    recomputeGripPoints(g);
    if (g.points.empty()) return -1;
    // Rotation sets count up from 1, so they do not collide with the move set 0. A number is used
    // up only once the set has proved valid.
    const int set = g.kind == 2 ? nextGripSet_++ : 0;
    grips_[set] = std::move(g);
    feedback();
    return set;
}

int CadControl::GetGripPoint(int set, int capacity, std::vector<double>& X, std::vector<double>& Y) const {
    auto it = grips_.find(set);
    const int cap = std::max(0, capacity);
    X.assign(size_t(cap), 0.0);
    Y.assign(size_t(cap), 0.0);
    if (it == grips_.end()) return 0;
    const auto& pts = it->second.points;
    for (int i = 0; i < std::min(cap, int(pts.size())); ++i) {
        X[size_t(i)] = pts[size_t(i)].x;
        Y[size_t(i)] = pts[size_t(i)].y;
    }
    // Returns the full number of points, not the number copied. For a rotation grip and capacity 3
    // the result is 5 with three points filled in; capacity 0 just asks for the count.
    return int(pts.size());
}

bool CadControl::IsGripHit(double x, double y) {
    const double tol = pickRadiusMm();
    double best = tol;
    int bestSet = -1, bestIdx = -1;
    for (const auto& [set, g] : grips_)
        for (size_t i = 0; i < g.points.size(); ++i) {
            const double d = std::hypot(g.points[i].x - x, g.points[i].y - y);
            // Starting at the tolerance and accepting equality lets a point exactly on the
            // aperture's edge count. On a tie the later point wins, and sets are walked in
            // ascending number.
            if (d <= best) best = d, bestSet = set, bestIdx = int(i);
        }
    if (bestSet < 0) return false;
    // A hit on a move grip only reports true; its drag starts from the button press in
    // inputButtonDown.
    if (grips_[bestSet].kind == 2) {
        armed_ = ArmedGrip{true, bestSet, bestIdx};
        feedback();
    }
    return true;
}

std::optional<Pt> CadControl::armedGripCentre() const {
    if (!armed_.armed) return std::nullopt;
    auto it = grips_.find(armed_.set);
    if (it == grips_.end() || it->second.points.size() < 5) return std::nullopt;
    return it->second.points[4];
}

void CadControl::ResetGrip(int set) {
    if (grips_.erase(set) == 0) return;
    // Drops an armed click or running drag of the erased set, so neither goes on with a set that
    // is gone.
    if (armed_.set == set) armed_ = ArmedGrip{};
    if (gripDrag_.set == set) gripDrag_ = GripDrag{};
    feedback();
}

void CadControl::carryOutRotationGrip(Pt click) {
    // Disarmed before anything else, so one hit serves one click even when the method returns
    // early.
    const ArmedGrip a = armed_;
    armed_ = ArmedGrip{};
    auto it = grips_.find(a.set);
    if (it == grips_.end() || it->second.points.size() < 5) return;
    GripSet& g = it->second;
    const Pt c = g.points[4];
    if (a.index == 4) {  // the centre moves
        g.points[4] = click;
        feedback();
        return;
    }
    const Pt h = g.points[size_t(a.index)];
    // Turn from the handle's direction to the click's, in degrees; the distance plays no part.
    // Centre (0, 0), handle (10, 10) and click (0, 5) give 90 - 45 = 45.
    const double turn = (std::atan2(click.y - c.y, click.x - c.x) - std::atan2(h.y - c.y, h.x - c.x)) * 180.0 / kPi;
    // A member deleted meanwhile makes EditMove report false although it
    // turned the others: follow the pairs, not the result.
    EditMove(int(g.members.size()), g.members, c.x, c.y, turn, 1.0, false, c.x, c.y);
    std::vector<int32_t> olds, news;
    // The first call, with capacity 0, asks for the number of pairs; the second fetches them.
    const int pairs = GetUpdatedElmNo(0, olds, news);
    if (pairs == 0) return;
    GetUpdatedElmNo(pairs, olds, news);
    // The edited elements carry new numbers, so the members are renamed for the next turn to act
    // on them.
    for (int i = 0; i < pairs; ++i)
        std::replace(g.members.begin(), g.members.end(), olds[size_t(i)], news[size_t(i)]);
    // the handles turn with the elements, the centre stays
    const double cs = std::cos(turn * kPi / 180.0), sn = std::sin(turn * kPi / 180.0);
    // Handles are rotated rather than taken from a new bounding box, which would be upright again
    // and lose the turned frame. In the example above, (10, 10) goes to about (0, 14.14).
    for (int i = 0; i < 4; ++i) {
        Pt& q = g.points[size_t(i)];
        const double dx = q.x - c.x, dy = q.y - c.y;
        q = {c.x + cs * dx - sn * dy, c.y + sn * dx + cs * dy};
    }
    feedback();
}

bool CadControl::startGripDrag(Pt p) {
    auto it = grips_.find(0);
    if (it == grips_.end() || it->second.kind != 0) return false;
    const GripSet& g = it->second;
    const double tol = pickRadiusMm();
    int best = -1;
    double bestD = tol;
    for (size_t i = 0; i < g.points.size(); ++i) {
        const double d = std::hypot(g.points[i].x - p.x, g.points[i].y - p.y);
        if (d <= bestD) bestD = d, best = int(i);
    }
    if (best < 0) return false;
    // start and current both begin at the grip point, not at the press, so a press slightly off
    // the grip does not make the preview jump.
    gripDrag_ = GripDrag{true, 0, g.refs[size_t(best)].first, g.refs[size_t(best)].second, g.points[size_t(best)],
                         g.points[size_t(best)]};
    feedback();
    return true;
}

std::vector<ElementRecord> CadControl::gripDragPreview() const {
    if (!gripDrag_.active) return {};
    const ElementRecord* r = record(gripDrag_.elm);
    if (!r) return {};
    ElementRecord m = movedByGrip(*r, gripDrag_.point, gripDrag_.current);
    m.visible = true;
    return {m};
}

void CadControl::finishGripDrag(Pt p) {
    const GripDrag d = gripDrag_;
    // Ended before the record is replaced, so whatever the replacement sets off finds no active
    // drag.
    gripDrag_ = GripDrag{};
    const Pt to = constrain(p);
    const ElementRecord* r = record(d.elm);
    // A release exactly on the starting point leaves the drawing unedited, as does an element
    // deleted during the drag.
    if (r && std::hypot(to.x - d.start.x, to.y - d.start.y) > 0) {
        replaceRecord(movedByGrip(*r, d.point, to));
        auto it = grips_.find(d.set);
        // Other grips of the element may have moved too, such as the middle of a line whose end
        // was dragged.
        if (it != grips_.end()) recomputeGripPoints(it->second);
    }
    feedback();
}

// ---- marks ------------------------------------------------------------------------------

int CadControl::AddMarkLine(int, int color, int lineType, int width, double x1, double y1, double x2, double y2) {
    // 0 means failure; mark numbers start at 1.
    if (!finite({x1, y1, x2, y2})) return 0;
    Mark m;
    m.line = {x1, y1, x2, y2};
    return addMark(m, color, lineType, width);
}

int CadControl::AddMarkArc(int, int color, int lineType, int width, double cx, double cy, double r, double sa,
                           double ea) {
    if (!finite({cx, cy, r, sa, ea}) || r <= 0) return 0;
    Mark m;
    m.isArc = true;
    m.arc = {cx, cy, r, sa, ea};
    return addMark(m, color, lineType, width);
}

int CadControl::addMark(Mark m, int color, int lineType, int width) {
    // Out-of-range styles are pulled into range rather than refused: a colour of -1 becomes 0 and
    // 40 becomes 31.
    m.color = std::clamp(color, 0, 31);
    m.lineType = std::max(0, lineType);
    m.width = std::max(0, width);
    const int n = nextMark_++;
    marks_[n] = m;
    feedback();
    return n;
}

bool CadControl::DeleteMark(int n) {
    if (marks_.erase(n) == 0) return false;
    feedback();
    return true;
}

void CadControl::MarkClear() {
    if (marks_.empty()) return;
    marks_.clear();
    feedback();
}

// ---- input from the views -------------------------------------------------------------

void CadControl::inputButtonDown(int button, Pt p, int shift) {
    cursor_ = p;
    // A press that takes a grip raises no button event, and an armed rotation grip stays armed.
    if (button == 1 && startGripDrag(p)) return;  // the view drags the grip itself
    const Pt c = constrain(p);
    // Runs before the event, so listeners see the elements already turned. Any button triggers it,
    // and the event still follows.
    if (armed_.armed) carryOutRotationGrip(c);
    emit OnButtonDown(button, c.x, c.y, shift);
}

void CadControl::inputButtonUp(int button, Pt p, int shift) {
    cursor_ = p;
    // During a grip drag button releases raise no event; only button 1 ends the drag.
    if (gripDrag_.active) {
        if (button == 1) finishGripDrag(p);
        return;
    }
    emit OnButtonUp(button, p.x, p.y, shift);
}

void CadControl::inputMouseMove(Pt p, int shift, bool) {
    cursor_ = p;
    cursorInside_ = true;
    // Updated before feedback(), so the repaint it asks for shows the grip at the new position.
    if (gripDrag_.active) gripDrag_.current = constrain(p);
    feedback();
    emit OnMouseMove(p.x, p.y, shift);
}

void CadControl::inputLeave() {
    if (!cursorInside_) return;
    cursorInside_ = false;
    feedback();
}

void CadControl::inputKeyDown(int vk, int shift) { emit OnKeyDown(vk, shift); }

void CadControl::inputKeyPress(int ascii) { emit OnKeyPress(ascii); }

void CadControl::inputWheel(int delta, int shift, Pt p) {
    // Keeps the delta within the signed 16-bit range.
    emit OnMouseWheel(std::clamp(delta, -32768, 32767), shift, p.x, p.y);
}

void CadControl::inputDoubleClick(int button, Pt p, int shift) {
    // A double click counts as a press first, with all its effects on grips, and OnDblClick
    // follows even when a grip took that press.
    inputButtonDown(button, p, shift);
    emit OnDblClick();
}

void CadControl::inputFocus() { emit OnGotFocus(); }

}  // namespace qdmx::cad
