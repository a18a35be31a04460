/*
 * Turns the loose lines of a drawing into closed area polygons on a work layer. DetectAreas
 * empties that layer, has the lines that pass the conditions copied there and mended into a
 * network (loose lines dropped, crossings cut, open ends extended, dead ends removed), then traces
 * an outline from a seed point beside each line that is not upright. The mending exists twice, in
 * memory on PrepNet and step by step on the control, and both must apply the same tests in the
 * same order. The steps share progress_, extent_ (the search reach) and known_ (crossings handed
 * from the preparation to the tracing), so preparation has to run before FindAreas.
 */
#include "import/area_detection.h"

#include "cad/document/geometry.h"
#include "cad/document/spatial_index.h"
#include "cad/document/tolerance.h"
#include "cad/view/cad_control.h"
#include "import/region_trace.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace qdmx::area {

namespace geom = cad::geom;

namespace {

// Distance as |dx| + |dy|, used for the merge and tolerance tests. It is never less than the
// straight distance: points 3 and 4 apart along the axes count as 7, not 5.
double manhattan(double x1, double y1, double x2, double y2) { return std::abs(x1 - x2) + std::abs(y1 - y2); }

// SetLayerNoInfo writes the name and all flags at once, so the present name and working flag are
// read first and handed back unchanged.
void setLayerFlags(cad::CadControl& view, int n, bool shown, bool pickable) {
    QString name;
    bool working = false, s = false, p = false;
    view.GetLayerNoInfo(n, name, working, s, p);
    view.SetLayerNoInfo(n, name, working, shown, pickable);
}

void setPickable(cad::CadControl& view, int n, bool pickable) {
    QString name;
    bool working = false, shown = false, p = false;
    view.GetLayerNoInfo(n, name, working, shown, p);
    view.SetLayerNoInfo(n, name, working, shown, pickable);
}

// Only the layers numbered below kWorkLayer lose their pickable flag; their visibility stays.
// DetectAreas turns picking on again for them at the end.
void makeWorkLayerOnly(cad::CadControl& view) {
    for (int n = 0; n < kWorkLayer; ++n) setPickable(view, n, false);
}

// A number without a record gives false, so lists gathered before a deletion can still be passed
// through this test.
bool isWorkLine(const cad::CadControl& view, int32_t no) {
    const cad::ElementRecord* r = view.record(no);
    return r && r->type() == cad::ElmType::Line && r->layer == kWorkLayer;
}

// Whether the point lies on the line (within the crossing merge).
bool meets(const cad::CadControl& view, double px, double py, const double line[4]) {
    // The end points are tried before the foot: a point just past an end has its foot off the
    // line, yet still counts as meeting it when it is within kCrossMerge.
    if (manhattan(px, py, line[0], line[1]) < kCrossMerge || manhattan(px, py, line[2], line[3]) < kCrossMerge)
        return true;
    double fx = 0, fy = 0;
    return view.GetOnPoint(line[0], line[1], line[2], line[3], px, py, fx, fy) == 0 &&
           manhattan(px, py, fx, fy) < kCrossMerge;
}

// Elements added after the snapshot have higher numbers and are refused, so a step sees the
// network as it stood when the step began. A snapshot of 0 sets no limit.
bool partnerOf(int32_t no, int32_t snapshot) { return snapshot == 0 || no <= snapshot; }

}  // namespace

// Builds the element mask that decides which lines are taken over. Lines are always required;
// colour, line type, width and layer narrow the choice only when their switch is on and their list
// is not empty. The mask stays on the view for the caller, and FindAreas later replaces it with
// its own.
void SetSelectCondition(cad::CadControl& view, const CadImportConditions& cond) {
    view.ClearElementMask();
    view.SetElementMask(1, 1, std::vector<int>{static_cast<int>(cad::ElmType::Line)});
    if (cond.useColor && !cond.colors.empty()) {
        std::vector<int> v;
        // The conditions count colours from 1 and the mask from 0, so colour 7 is asked for as 6.
        for (int n : cond.colors) v.push_back(n - 1);
        view.SetElementMask(3, static_cast<int>(v.size()), v);
    }
    if (cond.useLineType && !cond.lineTypes.empty()) {
        std::vector<int> v;
        for (const QString& name : cond.lineTypes) {
            // Names are turned into line type numbers by walking the table from 0. The walk ends
            // at the first slot without a name, so a type behind a gap is not found and adds
            // nothing to the mask.
            for (int i = 0; i < 32; ++i) {
                int count = 0;
                std::vector<double> pattern;
                QString typeName;
                if (!view.GetLineTypeInfo(i, count, pattern, typeName) || typeName.isEmpty()) break;
                if (typeName == name) {
                    v.push_back(i);
                    break;
                }
            }
        }
        view.SetElementMask(4, static_cast<int>(v.size()), v);
    }
    if (cond.useWidth && !cond.widths.empty()) {
        std::vector<int> v;
        for (int w : cond.widths) {
            // Widths 0 and 1 are treated as the same: asking for either lets both through.
            if (w == 0 || w == 1) {
                v.push_back(0);
                v.push_back(1);
            } else {
                v.push_back(w);
            }
        }
        view.SetElementMask(5, static_cast<int>(v.size()), v);
    }
    if (cond.useLayer && !cond.layers.empty()) {
        std::vector<int> v;
        for (const QString& name : cond.layers) {
            int n = 0;
            bool w = false, s = false, p = false;
            if (view.GetLayerNameInfo(name, n, w, s, p)) v.push_back(n);
        }
        view.SetElementMask(2, static_cast<int>(v.size()), v);
    }
}

AreaDetection::AreaDetection(cad::CadControl& view, CadImportConditions cond, std::function<void(int)> progress)
    : view_(view), cond_(std::move(cond)), onProgress_(std::move(progress)) {}

void AreaDetection::setProgress(int v) {
    // The clamped value is kept as well as reported, because the next phase reads progress_ as the
    // base it counts on from.
    progress_ = std::clamp(v, 0, 100);
    if (onProgress_) onProgress_(progress_);
}

// Window messages run now and then, not after every element: a pass over
// fifty thousand lines would otherwise spend more time in the event loop
// than in the work.
void AreaDetection::pumpEvents() {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    // A negative lastPumpMs_ stands for "not pumped yet" and lets the call through at once. The
    // steady clock is used so that a change of the system time cannot stall or flood the event
    // loop.
    if (lastPumpMs_ >= 0 && now - lastPumpMs_ < 50) return;
    lastPumpMs_ = now;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Lists the lines of the work layer and leaves out everything else on it. That matters once
// FindAreas has run, when the area polygons share the layer with the boundary lines.
std::vector<int32_t> AreaDetection::workLines() const {
    std::vector<int32_t> out;
    const cad::ElementList list = view_.LayerElements(kWorkLayer);
    out.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const int32_t no = list.ElmNo(i);
        if (isWorkLine(view_, no)) out.push_back(no);
    }
    return out;
}

// The highest element number at this moment, to be handed to partnerOf as the limit.
int32_t AreaDetection::snapshot() const { return view_.lastElmNo(); }

// Runs the whole detection: clear the work layer, prepare the lines (up to 30 percent), trace the
// areas (up to 100), then remove the helper lines. The polygons stay on the work layer, where
// GetAreaData reads them.
void AreaDetection::DetectAreas() {
    {
        // Everything goes here, areas of an earlier run included. An empty layer is also what
        // makes PrepareBoundaryLines take the in-memory way.
        const cad::ElementList old = view_.LayerElements(kWorkLayer);
        std::vector<int32_t> nos;
        for (int i = 0; i < old.Count(); ++i) nos.push_back(old.ElmNo(i));
        if (!nos.empty()) view_.Delete(static_cast<int>(nos.size()), nos);
    }
    PrepareBoundaryLines();
    setProgress(30);
    FindAreas();
    setProgress(100);
    // workLines() and not the whole layer, since the polygons just found lie there too and must
    // remain.
    const std::vector<int32_t> lines = workLines();
    if (!lines.empty()) view_.Delete(static_cast<int>(lines.size()), lines);
    const bool lock = view_.DrawLock();
    view_.SetDrawLock(true);
    // The lower layers come out shown and pickable whatever their flags were before. The work
    // layer stays visible for its polygons but cannot be picked.
    for (int n = 0; n < kWorkLayer; ++n) setLayerFlags(view_, n, true, true);
    setLayerFlags(view_, kWorkLayer, true, false);
    view_.SetDrawLock(lock);
    view_.ReDraw();
}

// Sets up the view for the preparation and returns the numbers of the lines to take over. The work
// layer becomes the working one, so that lines added from here on land there. Drawing is locked
// here and released only at the end of FindAreas.
std::vector<int32_t> AreaDetection::beginPreparation() {
    SetSelectCondition(view_, cond_);
    view_.SetDrawLock(true);
    {
        QString name;
        bool w = false, s = false, p = false;
        view_.GetLayerNoInfo(kWorkLayer, name, w, s, p);
        view_.SetLayerNoInfo(kWorkLayer, name, true, true, true);
    }

    // the passing lines
    std::vector<int32_t> source;
    // A range counts as given when its two x values differ by more than kRangeInForce; its height
    // is not asked. Without one, every element that passes the mask is taken.
    if (std::abs(cond_.rangeX1 - cond_.rangeX2) > kRangeInForce) {
        view_.SetSelectMode(0);
        view_.MaskedSelect(false, cond_.rangeX1, cond_.rangeY1, cond_.rangeX2, cond_.rangeY2);
        view_.SetSelectMode(0);
        // The selection is handed out as a list because copyPassingLines clears it.
        source = view_.selection();
    } else {
        const cad::ElementList list = view_.MaskedElements();
        for (int i = 0; i < list.Count(); ++i) source.push_back(list.ElmNo(i));
    }
    return source;
}

// Passes each source line longer than minLength to add, which puts it on the control or into the
// PrepNet, and measures the box around them. It ends with a PushAttr that the calling preparation
// has to match with PopAttr, after the other layers have been made unpickable.
void AreaDetection::copyPassingLines(const std::vector<int32_t>& source, int base,
                                     const std::function<void(double, double, double, double)>& add) {
    const size_t e = source.size();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (size_t i = 0; i < e; ++i) {
        const cad::ElementRecord* r = view_.record(source[i]);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (r && r->type() == cad::ElmType::Line && view_.GetLineData(source[i], x1, y1, x2, y2) &&
            view_.Get2PDist(x1, y1, x2, y2) > cond_.minLength) {
            add(x1, y1, x2, y2);
            if (!any) {
                minX = std::min(x1, x2), maxX = std::max(x1, x2);
                minY = std::min(y1, y2), maxY = std::max(y1, y2);
                any = true;
            } else {
                minX = std::min({minX, x1, x2}), maxX = std::max({maxX, x1, x2});
                minY = std::min({minY, y1, y2}), maxY = std::max({maxY, y1, y2});
            }
        }
        setProgress(base + static_cast<int>(static_cast<double>(i) / static_cast<double>(e) * 15));
        pumpEvents();
    }
    // Width plus height of the box, which is never less than its diagonal. The search for open
    // ends takes its reach from it; 0 means that no line passed.
    extent_ = any ? (maxX - minX) + (maxY - minY) : 0;
    view_.ClearSelect();
    setProgress(15);
    view_.PushAttr();
    makeWorkLayerOnly(view_);
}

// The preparation done on the control itself, used when the work layer already holds elements, so
// that those take part in the network too. It leaves known_ empty, and FindAreas then lets the
// tracing ask for the crossings itself.
void AreaDetection::PrepareBoundaryLinesStepwise() {
    known_.clear();
    int base = progress_;
    const std::vector<int32_t> source = beginPreparation();

    // copy of the passing lines
    copyPassingLines(source, base, [this](double x1, double y1, double x2, double y2) { view_.AddLine(x1, y1, x2, y2); });
    base = 15;

    // loose lines
    {
        // The numbers are listed before anything is deleted. A line that crosses nothing is a
        // partner of no other line, so dropping it at once changes no later answer.
        const std::vector<int32_t> lines = workLines();
        const size_t f = lines.size();
        for (size_t i = 0; i < f; ++i) {
            if (view_.crossingElements(lines[i]).empty()) view_.Delete(1, lines[i]);
            setProgress(base + static_cast<int>(static_cast<double>(i) / static_cast<double>(f) * 15));
            pumpEvents();
        }
    }

    // cut at crossings: every line's crossings are taken against the network
    // as it stands at the start of the step and the lines are replaced only
    // afterwards, so the pieces do not depend on the order of the lines
    {
        const int32_t s = snapshot();
        const std::vector<int32_t> lines = workLines();
        std::vector<std::pair<int32_t, std::vector<std::pair<double, double>>>> cuts;
        std::vector<double> cx, cy;
        for (int32_t no : lines) {
            const int k = GetCrossPoints(s, no, cx, cy);
            if (k <= 0) continue;
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            view_.GetLineData(no, x1, y1, x2, y2);
            // Holds both ends and then the crossings, sorted by distance from the start. For a
            // line from (0,0) to (100,0) crossed at 60 and 30 the list 0, 100, 60, 30 becomes 0,
            // 30, 60, 100 and gives three pieces. On a straight line |dx| + |dy| grows with the
            // way travelled, so it sorts as well as the true distance.
            std::vector<std::pair<double, double>> p;
            p.reserve(static_cast<size_t>(k) + 2);
            p.emplace_back(x1, y1);
            p.emplace_back(x2, y2);
            for (int j = 0; j < k; ++j) p.emplace_back(cx[static_cast<size_t>(j)], cy[static_cast<size_t>(j)]);
            const auto d = [&](const std::pair<double, double>& q) { return manhattan(q.first, q.second, x1, y1); };
            for (size_t j = 0; j + 1 < p.size(); ++j)
                for (size_t m = j + 1; m < p.size(); ++m)
                    if (d(p[m]) < d(p[j])) std::swap(p[j], p[m]);
            cuts.emplace_back(no, std::move(p));
        }
        std::vector<int32_t> doomed;
        for (const auto& c : cuts) doomed.push_back(c.first);
        if (!doomed.empty()) view_.Delete(static_cast<int>(doomed.size()), doomed);
        for (const auto& c : cuts) {
            const auto& p = c.second;
            // A crossing at an end of the line puts two points on the same spot; the length test
            // drops that empty piece and others too short to keep.
            for (size_t j = 0; j + 1 < p.size(); ++j)
                if (view_.Get2PDist(p[j].first, p[j].second, p[j + 1].first, p[j + 1].second) > cond_.minLength)
                    view_.AddLine(p[j].first, p[j].second, p[j + 1].first, p[j + 1].second);
        }
    }

    // extend open ends
    {
        // Extended lines are added while the loop still runs. The snapshot keeps them from being
        // partners or targets for the lines that follow.
        const int32_t s = snapshot();
        const std::vector<int32_t> lines = workLines();
        std::vector<int32_t> doomed;
        std::vector<double> cx, cy;
        for (int32_t no : lines) {
            // Exactly one crossing point means that the line hangs on the network at one end. With
            // none there is nothing to hold it, with two or more it is taken as joined.
            if (GetCrossPoints(s, no, cx, cy) != 1) continue;
            double l[4] = {0, 0, 0, 0};
            view_.GetLineData(no, l[0], l[1], l[2], l[3]);
            // Turns the line so that it starts at the held end and l[2], l[3] is the open one. A
            // line from (0,0) to (100,0) that meets its neighbour at (100,0) is swapped, since 100
            // > 0, and is then extended from (0,0) towards smaller x.
            if (manhattan(l[0], l[1], cx[0], cy[0]) > manhattan(l[2], l[3], cx[0], cy[0])) {
                std::swap(l[0], l[2]);
                std::swap(l[1], l[3]);
            }
            double tx = 0, ty = 0;
            if (ExtendOpenEnd(s, l, tx, ty)) {
                doomed.push_back(no);
                // The new line runs from the held end right to the target, so line and bridge
                // become one piece and the old line can go.
                view_.AddLine(l[0], l[1], tx, ty);
            }
        }
        if (!doomed.empty()) view_.Delete(static_cast<int>(doomed.size()), doomed);
    }

    // dead ends, one pass: a line that meets fewer than two others, or one
    // of whose ends meets none. (A stub into a room from a T meets both
    // pieces of the wall cut at its foot; kept, it would lead every trace of
    // that room into its open end, and the room would never be found.)
    {
        const std::vector<int32_t> lines = workLines();
        for (int32_t no : lines) {
            double a[4] = {0, 0, 0, 0};
            view_.GetLineData(no, a[0], a[1], a[2], a[3]);
            int connections = 0;
            bool startMet = false, endMet = false;
            for (int32_t o : view_.crossingElements(no)) {
                int c = 0, t = 0, w = 0, layer = 0;
                double real = 0;
                view_.GetAttr(o, c, t, w, real, layer);
                if (layer != kWorkLayer) continue;
                ++connections;
                double b[4] = {0, 0, 0, 0};
                if (!view_.GetLineData(o, b[0], b[1], b[2], b[3])) continue;
                // The two flags gather over all partners, so it does not matter which partner
                // meets which end.
                startMet = startMet || meets(view_, a[0], a[1], b);
                endMet = endMet || meets(view_, a[2], a[3], b);
            }
            if (connections < 2 || !startMet || !endMet) view_.Delete(1, no);
        }
    }
    // Matches the PushAttr at the end of copyPassingLines.
    view_.PopAttr();
    view_.ClearSelect();
}

namespace {

// The boundary network while it is prepared, away from the control: the
// steps ask for every line's crossings several times over, and on the
// control each piece cut and each trial bridge would be an element put into
// and taken out of its indexes. The lines are numbered in the order the
// control would number them, and every test is the control's own (the same
// boxes through the same index, the same crossing, intersection and foot
// geometry), so the lines that come out, in their order, are those the steps
// leave on the control.
// The boxes of a set of lines on a uniform grid: a box search looks at the
// few cells the box covers. It answers what the control's box index
// answers (every box that meets the searched one, edges included): the
// cell of a coordinate never decreases as the coordinate grows, so two
// boxes that meet share a cell.
class LineGrid {
public:
    // Sorts the line numbers into cells held in one flat array: the lines of cell c are
    // items_[first_[c]] up to items_[first_[c + 1]]. A line stands in each cell its box touches.
    // The boxes are not copied, so their vector has to outlive the grid; it may grow, but the grid
    // knows only the lines given here.
    void build(const std::vector<geom::Bbox>& boxes, const std::vector<int32_t>& nos) {
        boxes_ = &boxes;
        stamp_.assign(boxes.size(), 0);
        round_ = 0;
        geom::Bbox all;
        for (int32_t no : nos) all.add(boxes[size_t(no)]);
        if (nos.empty()) all = geom::Bbox(0, 0, 0, 0);
        x0_ = all.x1, y0_ = all.y1;
        const double w = all.x2 - all.x1, h = all.y2 - all.y1;
        const double n = static_cast<double>(std::max<size_t>(nos.size(), 1));
        // Square cells, about one for each line: 100 lines over 1000 by 400 give a side of about
        // 63.2, hence 16 by 7 cells.
        double side = std::sqrt(w * h / n);
        // When all lines lie in one row or column the area is 0 and the longer side is divided
        // instead: 100 lines over 1000 by 0 give cells of 10, in a grid of 100 by 1. The limit of
        // 4096 a side bounds the table.
        if (!(side > 0)) side = std::max(w, h) / n;
        nx_ = side > 0 ? static_cast<int>(std::clamp(std::ceil(w / side), 1.0, 4096.0)) : 1;
        ny_ = side > 0 ? static_cast<int>(std::clamp(std::ceil(h / side), 1.0, 4096.0)) : 1;
        // A scale of 0 sends every coordinate to cell 0, which avoids dividing by an extent of
        // zero.
        sx_ = w > 0 ? nx_ / w : 0;
        sy_ = h > 0 ? ny_ / h : 0;
        first_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
        // Counts go one place to the right, so that the running sum turns them into start
        // positions: cells with 2, 0 and 3 lines give 0, 2, 2, 5. The filling below moves a copy
        // of the starts and leaves first_ intact.
        for (int32_t no : nos) forCells(boxes[size_t(no)], [&](size_t c) { ++first_[c + 1]; });
        for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
        items_.assign(first_.back(), 0);
        std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
        for (int32_t no : nos) forCells(boxes[size_t(no)], [&](size_t c) { items_[fill[c]++] = no; });
    }
    // The lines whose boxes meet the box (edges included), in no order.
    void query(const geom::Bbox& q, std::vector<int32_t>& out) const {
        out.clear();
        // A box that is empty or not finite meets nothing; without this test cell() would send a
        // NaN to cell 0.
        if (q.empty() || !std::isfinite(q.x1) || !std::isfinite(q.y1) || !std::isfinite(q.x2) || !std::isfinite(q.y2))
            return;
        // Each query has its own round number, and a line stamped with it has been seen, so a line
        // in several cells is reported once without clearing the stamps each time. When the
        // counter wraps to 0 the stamps are wiped, since old ones could match again.
        if (++round_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            round_ = 1;
        }
        forCells(q, [&](size_t c) {
            for (uint32_t i = first_[c]; i < first_[c + 1]; ++i) {
                const int32_t no = items_[i];
                if (stamp_[size_t(no)] == round_) continue;
                stamp_[size_t(no)] = round_;
                const geom::Bbox& b = (*boxes_)[size_t(no)];
                if (b.x1 <= q.x2 && q.x1 <= b.x2 && b.y1 <= q.y2 && q.y1 <= b.y2) out.push_back(no);
            }
        });
    }

private:
    // Coordinates outside the grid go to the border cells, where the box test in query sorts them
    // out. The limits are tested before the cast because a double beyond the range of int has no
    // defined conversion; !(f >= 0) catches NaN as well.
    static int cell(double v, double v0, double scale, int count) {
        const double f = (v - v0) * scale;
        if (!(f >= 0)) return 0;
        if (f >= count) return count - 1;
        return static_cast<int>(f);
    }
    template <typename F>
    void forCells(const geom::Bbox& b, F&& f) const {
        const int cx1 = cell(b.x1, x0_, sx_, nx_), cx2 = cell(b.x2, x0_, sx_, nx_);
        const int cy1 = cell(b.y1, y0_, sy_, ny_), cy2 = cell(b.y2, y0_, sy_, ny_);
        for (int y = cy1; y <= cy2; ++y)
            for (int x = cx1; x <= cx2; ++x) f(size_t(y) * size_t(nx_) + size_t(x));
    }

    const std::vector<geom::Bbox>* boxes_ = nullptr;
    double x0_ = 0, y0_ = 0, sx_ = 0, sy_ = 0;
    int nx_ = 1, ny_ = 1;
    std::vector<uint32_t> first_;
    std::vector<int32_t> items_;
    // Written by const queries, so one grid cannot serve two threads at the same time.
    mutable std::vector<uint32_t> stamp_;
    mutable uint32_t round_ = 0;
};

// The lines of the network with their boxes, numbered by their place in the vectors. A removed
// line only loses its alive mark: numbers stay valid for grids and crossing lists built earlier,
// and a new line always gets a higher number than those before it. The three vectors grow together
// in add().
class PrepNet {
public:
    struct Line {
        geom::Pt a, b;
    };
    std::vector<Line> lines;
    std::vector<geom::Bbox> boxes;  // of the lines, as the control's index keeps them
    std::vector<char> alive;

    // AddLine's rule: finite, and longer than the shortest line the control keeps.
    static bool addable(geom::Pt a, geom::Pt b) {
        return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
               geom::distance(a, b) > cad::tol::kMinLength;
    }
    bool add(geom::Pt a, geom::Pt b) {
        // A refused line takes no number, just as a failed AddLine leaves nothing on the control.
        if (!addable(a, b)) return false;
        lines.push_back({a, b});
        boxes.push_back(geom::Bbox::of(a, b));
        alive.push_back(1);
        return true;
    }
    std::vector<int32_t> aliveLines(int32_t from = 0) const {
        std::vector<int32_t> out;
        for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
            if (alive[i]) out.push_back(static_cast<int32_t>(i));
        return out;
    }
    // An index of the lines' boxes.
    void indexLines(LineGrid& index, const std::vector<int32_t>& nos) const { index.build(boxes, nos); }
    // elementsInBox: the indexed lines still there whose boxes meet the box, ascending.
    void inBox(const LineGrid& index, const geom::Bbox& box, std::vector<int32_t>& out) const {
        // The grid neither knows which lines have gone since it was built nor returns them in
        // order. The sorting matters: where points merge or distances are equal, the first line
        // asked wins.
        index.query(box, out);
        std::erase_if(out, [&](int32_t no) { return !alive[size_t(no)]; });
        std::sort(out.begin(), out.end());
    }
    // crossingElements of the line among the indexed lines still there, ascending.
    void crossing(const LineGrid& index, const Line& l, int32_t self, std::vector<int32_t>& out) const {
        // The box is widened by kCoincident so that a line touching only within the tolerance is
        // still offered to the exact test. A line that is not in the net, such as a trial bridge,
        // passes -1 as self.
        geom::Bbox box = geom::Bbox::of(l.a, l.b);
        box.x1 -= cad::tol::kCoincident;
        box.y1 -= cad::tol::kCoincident;
        box.x2 += cad::tol::kCoincident;
        box.y2 += cad::tol::kCoincident;
        inBox(index, box, out);
        const geom::Shape s = geom::Segment{l.a, l.b};
        std::erase_if(out, [&](int32_t no) {
            return no == self || !geom::crosses(s, geom::Segment{lines[size_t(no)].a, lines[size_t(no)].b});
        });
    }
    // GetCrossPoints for the line's crossing lines (ascending): the first
    // meeting point with each, merged within the crossing merge.
    int crossPoints(const Line& l, const std::vector<int32_t>& partners, std::vector<geom::Pt>& pts) const {
        // Several lines through one corner count as one point, because a point within kCrossMerge
        // of an earlier one is dropped. The count therefore tells at how many places the line is
        // joined, not by how many lines.
        pts.clear();
        const geom::Shape s = geom::Segment{l.a, l.b};
        for (int32_t no : partners) {
            // GetIntersectPoint's options: overlaps give their end points
            const geom::Intersections r =
                geom::intersect(s, geom::Segment{lines[size_t(no)].a, lines[size_t(no)].b}, geom::IntersectOptions{true});
            if (r.onBoth.empty()) continue;
            const geom::Pt p = r.onBoth.front();
            bool known = false;
            for (size_t i = 0; i < pts.size() && !known; ++i)
                known = manhattan(pts[i].x, pts[i].y, p.x, p.y) < kCrossMerge;
            if (!known) pts.push_back(p);
        }
        return static_cast<int>(pts.size());
    }
    // The crossing lines of a line asked earlier, less those gone since: a
    // line's crossings among a set are those among a larger set that are in
    // it, and the test is the same line against the same other.
    void stillThere(const std::vector<int32_t>& earlier, std::vector<int32_t>& out) const {
        // The result must be another vector than the earlier list, which this would otherwise
        // empty before reading it.
        out.clear();
        for (int32_t no : earlier)
            if (alive[size_t(no)]) out.push_back(no);
    }
};

// The counterpart of meets() for lines in memory; the two have to give the same answer for the
// dead-end passes to agree.
bool meetsLine(geom::Pt p, const PrepNet::Line& l) {
    if (manhattan(p.x, p.y, l.a.x, l.a.y) < kCrossMerge || manhattan(p.x, p.y, l.b.x, l.b.y) < kCrossMerge)
        return true;
    const geom::Foot f = geom::footOnSegment({l.a, l.b}, p);
    return f.status == geom::kFootOn && manhattan(p.x, p.y, f.pt.x, f.pt.y) < kCrossMerge;
}

// ExtendOpenEnd over the indexed lines (see there).
bool extendOver(const PrepNet& net, const LineGrid& index, double extent, const double line[4], double& x,
                double& y) {
    const double ax = line[0], ay = line[1], bx = line[2], by = line[3];
    const double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    const double ux = dx / len, uy = dy / len;
    int32_t best = -1;
    double bestDist = -100, ex = 0, ey = 0;
    // The reach doubles the extent, at least 1, and adds 1. An extent of 5000 gives 10001,
    // searched in boxes of 1000, 4000 and 10001.
    const double reach = std::max(extent, 1.0) * 2 + 1;
    std::vector<int32_t> cand;
    for (double r = std::min(1000.0, reach);; r = std::min(r * 4, reach)) {
        const double fx = bx + ux * r, fy = by + uy * r;
        net.inBox(index, geom::Bbox::of({std::min(bx, fx) - 2 * kFootTol, std::min(by, fy) - 2 * kFootTol},
                                 {std::max(bx, fx) + 2 * kFootTol, std::max(by, fy) + 2 * kFootTol}),
                  cand);
        for (int32_t q : cand) {
            const PrepNet::Line& l = net.lines[size_t(q)];
            for (const geom::Pt end : {l.a, l.b}) {
                const double px = end.x, py = end.y;
                // Drops ends level with the open end B or behind it; the two tests after it leave
                // only ends that lie ahead on the line's own extension, within kFootTol.
                if (dx * (px - bx) + dy * (py - by) <= 0) continue;
                const geom::Foot f = geom::footOnSegment({{ax, ay}, {bx, by}}, end);
                if (f.status == geom::kFootOn) continue;
                if (manhattan(px, py, f.pt.x, f.pt.y) >= kFootTol) continue;
                const double dist = geom::distance({bx, by}, end);
                // Only a shorter distance replaces the choice, so of two equally near ends the one
                // of the lower line number stays.
                if (best < 0 || bestDist > dist) {
                    best = q;
                    bestDist = dist;
                    ex = px;
                    ey = py;
                }
            }
        }
        // The box is certain to hold all candidates only up to distance r. A hit beyond that, let
        // in by the margin, is dropped and looked for again in the next larger box.
        if ((best >= 0 && bestDist <= r) || r >= reach) break;
        best = -1;
        bestDist = -100;
    }
    // Still -100 when no end was found.
    if (!(bestDist > 0)) return false;
    // the trial bridge
    if (!PrepNet::addable({bx, by}, {ex, ey})) return false;
    // The bridge is tested without entering the net. Lines may meet it near either end, as the
    // extended line does at B, but a crossing further than kBridgeClearance from both and nearer
    // than the target would mean running through a wall, and the extension is refused.
    const PrepNet::Line t{{bx, by}, {ex, ey}};
    std::vector<int32_t> partners;
    net.crossing(index, t, -1, partners);
    std::vector<geom::Pt> pts;
    const int k = net.crossPoints(t, partners, pts);
    const double bridge = geom::distance({bx, by}, {ex, ey});
    for (int i = 0; i < k; ++i) {
        const double px = pts[size_t(i)].x, py = pts[size_t(i)].y;
        if (manhattan(px, py, bx, by) > kBridgeClearance && manhattan(px, py, ex, ey) > kBridgeClearance &&
            bridge > geom::distance({bx, by}, {px, py}))
            return false;
    }
    x = ex;
    y = ey;
    return true;
}

}  // namespace

// Prepares the network in memory and writes only the finished lines to the control, together with
// what it learned of their crossings. It knows no lines but those it copies, so with anything
// already on the work layer it hands over to the stepwise way.
void AreaDetection::PrepareBoundaryLines() {
    if (view_.LayerElements(kWorkLayer).Count() != 0) {
        PrepareBoundaryLinesStepwise();
        return;
    }
    int base = progress_;
    const std::vector<int32_t> source = beginPreparation();
    PrepNet net;

    // copy of the passing lines
    net.lines.reserve(source.size());
    net.alive.reserve(source.size());
    copyPassingLines(source, base, [&net](double x1, double y1, double x2, double y2) { net.add({x1, y1}, {x2, y2}); });
    base = 15;

    std::vector<int32_t> partners;
    std::vector<geom::Pt> pts;
    LineGrid index;
    // each line's crossing lines as last asked, for the next step to take up
    std::vector<std::vector<int32_t>> crossingOf;

    // loose lines
    {
        const std::vector<int32_t> lines = net.aliveLines();
        net.indexLines(index, lines);
        crossingOf.assign(net.lines.size(), {});
        const size_t f = lines.size();
        for (size_t i = 0; i < f; ++i) {
            const int32_t no = lines[i];
            // The list is kept for the cutting step, which then only has to leave out the lines
            // that have gone and need not search again.
            net.crossing(index, net.lines[size_t(no)], no, crossingOf[size_t(no)]);
            if (crossingOf[size_t(no)].empty()) net.alive[size_t(no)] = 0;
            setProgress(base + static_cast<int>(static_cast<double>(i) / static_cast<double>(f) * 15));
            pumpEvents();
        }
    }

    // cut at crossings, against the network as it stands at the start
    {
        const std::vector<int32_t> lines = net.aliveLines();
        std::vector<std::vector<geom::Pt>> cuts;
        std::vector<int32_t> cutLines;
        for (int32_t no : lines) {
            const PrepNet::Line l = net.lines[size_t(no)];
            net.stillThere(crossingOf[size_t(no)], partners);
            const int k = net.crossPoints(l, partners, pts);
            if (k <= 0) continue;
            std::vector<geom::Pt> p;
            // Both ends and the crossings, put in order from the start as in the stepwise way; the
            // order of the pieces decides their numbers and so the order of later steps.
            p.reserve(static_cast<size_t>(k) + 2);
            p.push_back(l.a);
            p.push_back(l.b);
            p.insert(p.end(), pts.begin(), pts.end());
            const auto d = [&](const geom::Pt& q) { return manhattan(q.x, q.y, l.a.x, l.a.y); };
            for (size_t j = 0; j + 1 < p.size(); ++j)
                for (size_t m = j + 1; m < p.size(); ++m)
                    if (d(p[m]) < d(p[j])) std::swap(p[j], p[m]);
            cutLines.push_back(no);
            cuts.push_back(std::move(p));
        }
        // All cuts are worked out before the first line goes, so each line was cut against the
        // whole network. The pieces get new numbers behind the old ones.
        for (int32_t no : cutLines) net.alive[size_t(no)] = 0;
        for (const auto& p : cuts)
            for (size_t j = 0; j + 1 < p.size(); ++j)
                if (geom::distance(p[j], p[j + 1]) > cond_.minLength) net.add(p[j], p[j + 1]);
    }

    // extend open ends, against the network at the start of the step
    const int32_t firstAdded = static_cast<int32_t>(net.lines.size());
    {
        const std::vector<int32_t> lines = net.aliveLines();
        // The cutting has replaced most of what the old index and crossing lists speak of, so both
        // are made anew for the pieces.
        net.indexLines(index, lines);
        crossingOf.assign(net.lines.size(), {});
        // Taken when copyPassingLines found no extent to record. With no lines left it stays 0,
        // and extendOver then works with its least reach of 3.
        if (extent_ <= 0) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            bool some = false;
            for (int32_t no : lines) {
                const PrepNet::Line& l = net.lines[size_t(no)];
                if (!some) {
                    x0 = x1 = l.a.x, y0 = y1 = l.a.y;
                    some = true;
                }
                x0 = std::min({x0, l.a.x, l.b.x}), x1 = std::max({x1, l.a.x, l.b.x});
                y0 = std::min({y0, l.a.y, l.b.y}), y1 = std::max({y1, l.a.y, l.b.y});
            }
            extent_ = (x1 - x0) + (y1 - y0);
        }
        // Gathered and applied after the loop for two reasons: every line is to see the network as
        // at the start of the step, and nl refers into net.lines, which an add could move in
        // memory.
        std::vector<int32_t> doomed;
        std::vector<PrepNet::Line> added;
        for (int32_t no : lines) {
            const PrepNet::Line& nl = net.lines[size_t(no)];
            net.crossing(index, nl, no, crossingOf[size_t(no)]);
            if (net.crossPoints(nl, crossingOf[size_t(no)], pts) != 1) continue;
            double l[4] = {nl.a.x, nl.a.y, nl.b.x, nl.b.y};
            if (manhattan(l[0], l[1], pts[0].x, pts[0].y) > manhattan(l[2], l[3], pts[0].x, pts[0].y)) {
                std::swap(l[0], l[2]);
                std::swap(l[1], l[3]);
            }
            double tx = 0, ty = 0;
            if (extendOver(net, index, extent_, l, tx, ty)) {
                doomed.push_back(no);
                added.push_back({{l[0], l[1]}, {tx, ty}});
            }
        }
        // These lines get the numbers from firstAdded on, by which the next step tells them from
        // the older ones.
        for (const PrepNet::Line& l : added) net.add(l.a, l.b);
        for (int32_t no : doomed) net.alive[size_t(no)] = 0;
    }

    // dead ends, one pass (see PrepareBoundaryLinesStepwise); the crossings
    // among the lines of the last step are known, those with the lines it
    // added are asked of an index of these alone
    {
        const std::vector<int32_t> lines = net.aliveLines();
        LineGrid addedIndex;
        net.indexLines(addedIndex, net.aliveLines(firstAdded));
        std::vector<int32_t> more;
        crossingOf.resize(net.lines.size());
        for (int32_t no : lines) {
            const PrepNet::Line a = net.lines[size_t(no)];
            // An older line already has its crossings among the older lines from the step before.
            // An added one asks the index of that step, which does not contain it; the added lines
            // come from their own index in both cases.
            if (no < firstAdded) net.stillThere(crossingOf[size_t(no)], partners);
            else net.crossing(index, a, no, partners);
            net.crossing(addedIndex, a, no, more);
            partners.insert(partners.end(), more.begin(), more.end());
            crossingOf[size_t(no)] = partners;  // ascending: the added lines number last
            bool startMet = false, endMet = false;
            for (int32_t o : partners) {
                startMet = startMet || meetsLine(a.a, net.lines[size_t(o)]);
                endMet = endMet || meetsLine(a.b, net.lines[size_t(o)]);
            }
            // Takes effect at once, as the deletion does in the stepwise way, so the lines after
            // this one no longer count it.
            if (partners.size() < 2 || !startMet || !endMet) net.alive[size_t(no)] = 0;
        }
    }

    // the lines into the control; their crossing lines, the partners of the
    // dead-end pass that are left, go to the tracing that follows
    const std::vector<int32_t> final = net.aliveLines();
    // Maps the numbers in the net to those of the control. All lines are added before any crossing
    // list is translated, since a partner may come later in the order.
    std::vector<int32_t> numberOf(net.lines.size(), 0);
    known_.clear();
    known_.reserve(final.size());
    for (int32_t no : final) {
        const PrepNet::Line& l = net.lines[size_t(no)];
        numberOf[size_t(no)] = view_.AddLine(l.a.x, l.a.y, l.b.x, l.b.y);
    }
    for (int32_t no : final) {
        const PrepNet::Line& l = net.lines[size_t(no)];
        KnownLine k{numberOf[size_t(no)], l.a.x, l.a.y, l.b.x, l.b.y, {}};
        // A partner may have fallen in the dead-end pass after this line was judged, so the marks
        // are asked once more.
        for (int32_t o : crossingOf[size_t(no)])
            if (net.alive[size_t(o)]) k.crossing.push_back(numberOf[size_t(o)]);
        known_.push_back(std::move(k));
    }
    view_.PopAttr();
    view_.ClearSelect();
}

// Collects the points where elm meets other lines of the work layer and returns how many there
// are. X and Y are emptied first. The snapshot limits the partners, not elm itself, which lets
// ExtendOpenEnd ask about a bridge it has just added.
int AreaDetection::GetCrossPoints(int32_t snapshot, int32_t elm, std::vector<double>& X, std::vector<double>& Y) {
    X.clear();
    Y.clear();
    std::vector<double> px, py, qx, qy;
    for (int32_t p : view_.crossingElements(elm)) {
        int c = 0, t = 0, w = 0, layer = 0;
        double real = 0;
        view_.GetAttr(p, c, t, w, real, layer);
        if (layer != kWorkLayer || !partnerOf(p, snapshot)) continue;
        int n = 0, n2 = 0;
        // One point at most is asked of each pair, so overlapping lines count with a single point.
        if (!view_.GetIntersectPoint(elm, p, n, 1, px, py, n2, 1, qx, qy) || n != 1) continue;
        bool known = false;
        for (size_t i = 0; i < X.size() && !known; ++i) known = manhattan(X[i], Y[i], px[0], py[0]) < kCrossMerge;
        if (!known) {
            X.push_back(px[0]);
            Y.push_back(py[0]);
        }
    }
    return static_cast<int>(X.size());
}

// Looks for the nearest line end that lies straight ahead of B, the second point of line, and
// accepts it when the way there is clear. The line has to come with its open end second. x and y
// are set only on success; a line without length gives false.
bool AreaDetection::ExtendOpenEnd(int32_t snapshot, const double line[4], double& x, double& y) {
    const double ax = line[0], ay = line[1], bx = line[2], by = line[3];
    const double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    const double ux = dx / len, uy = dy / len;
    // Ends ahead are looked for in growing boxes along the extension; an end
    // at distance r from B lies in the box of the first r of the ray (widened
    // by the foot tolerance), so the first box that holds a candidate holds
    // the nearest one.
    int32_t bestNo = 0;
    double bestDist = -100, ex = 0, ey = 0;
    if (extent_ <= 0) {
        // called on its own: the reach is the size of the network as it is
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        for (int32_t no : workLines()) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            view_.GetLineData(no, x1, y1, x2, y2);
            if (!any) {
                minX = maxX = x1, minY = maxY = y1;
                any = true;
            }
            minX = std::min({minX, x1, x2}), maxX = std::max({maxX, x1, x2});
            minY = std::min({minY, y1, y2}), maxY = std::max({maxY, y1, y2});
        }
        extent_ = (maxX - minX) + (maxY - minY);
    }
    const double reach = std::max(extent_, 1.0) * 2 + 1;
    for (double r = std::min(1000.0, reach);; r = std::min(r * 4, reach)) {
        const double fx = bx + ux * r, fy = by + uy * r;
        std::vector<int32_t> cand = view_.elementsInBox(std::min(bx, fx) - 2 * kFootTol, std::min(by, fy) - 2 * kFootTol,
                                                        std::max(bx, fx) + 2 * kFootTol, std::max(by, fy) + 2 * kFootTol);
        std::sort(cand.begin(), cand.end());
        for (int32_t q : cand) {
            if (!isWorkLine(view_, q) || !partnerOf(q, snapshot)) continue;
            double q1x = 0, q1y = 0, q2x = 0, q2y = 0;
            if (!view_.GetLineData(q, q1x, q1y, q2x, q2y)) continue;
            const double ends[2][2] = {{q1x, q1y}, {q2x, q2y}};
            for (const auto& end : ends) {
                const double px = end[0], py = end[1];
                if (dx * (px - bx) + dy * (py - by) <= 0) continue;
                double footX = 0, footY = 0;
                if (view_.GetOnPoint(ax, ay, bx, by, px, py, footX, footY) == 0) continue;
                if (manhattan(px, py, footX, footY) >= kFootTol) continue;
                const double dist = view_.Get2PDist(bx, by, px, py);
                if (bestNo == 0 || bestDist > dist) {
                    bestNo = q;
                    bestDist = dist;
                    ex = px;
                    ey = py;
                }
            }
        }
        if ((bestNo != 0 && bestDist <= r) || r >= reach) break;
        bestNo = 0;
        bestDist = -100;
    }
    if (!(bestDist > 0)) return false;
    // GetCrossPoints works on elements, so the bridge is put on the control for the test and
    // deleted again whichever way it ends. Its number lies above the snapshot, which keeps it out
    // of the partners.
    const int32_t t = view_.AddLine(bx, by, ex, ey);
    if (t <= 0) return false;
    std::vector<double> cx, cy;
    const int k = GetCrossPoints(snapshot, t, cx, cy);
    bool accepted = true;
    const double bridge = view_.Get2PDist(bx, by, ex, ey);
    for (int i = 0; i < k && accepted; ++i) {
        const double px = cx[static_cast<size_t>(i)], py = cy[static_cast<size_t>(i)];
        if (manhattan(px, py, bx, by) > kBridgeClearance && manhattan(px, py, ex, ey) > kBridgeClearance &&
            bridge > view_.Get2PDist(bx, by, px, py))
            accepted = false;
    }
    view_.Delete(1, t);
    if (!accepted) return false;
    x = ex;
    y = ey;
    return true;
}

// Traces the area around each seed and stores those that enclose their seed, have an allowed size
// and are not there yet. The network must be ready on the work layer. The areas_ of an earlier run
// are dropped, and the draw lock set by the preparation is released at the end.
void AreaDetection::FindAreas() {
    const int base = progress_;
    struct Seed {
        double x, y;
    };
    std::vector<Seed> seeds;
    const std::vector<int32_t> boundary = workLines();
    // what the preparation knew of the lines holds while they are just those
    bool knownHolds = boundary.size() == known_.size();
    for (size_t i = 0; i < boundary.size(); ++i) {
        const int32_t no = boundary[i];
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!view_.GetLineData(no, x1, y1, x2, y2)) continue;
        // The seed lies kSeedOffset below the middle of the line: (0,0) to (100,0) gives (50,
        // -kSeedOffset), which is inside the area that has this line as its upper edge. Upright
        // lines would put the seed on themselves and give none.
        if (std::abs(x1 - x2) > kSeedMinExtent) seeds.push_back({(x1 + x2) / 2, (y1 + y2) / 2 - kSeedOffset});
        if (knownHolds) {
            const KnownLine& k = known_[i];
            // Number, order and exact coordinates must all agree. One difference discards
            // everything known, because the crossing lists name lines by number and would mislead
            // the tracing.
            knownHolds = k.no == no && k.x1 == x1 && k.y1 == y1 && k.x2 == x2 && k.y2 == y2;
        }
    }
    makeWorkLayerOnly(view_);
    {
        QString name;
        bool w = false, s = false, p = false;
        view_.GetLayerNoInfo(kWorkLayer, name, w, s, p);
        view_.SetLayerNoInfo(kWorkLayer, name, true, true, true);
    }
    view_.SetLineColor(kAreaColor);
    view_.SetLineWidth(kAreaWidth);
    view_.ClearElementMask();
    // Limits the later passesMask test to polygons of the work layer, so boundary lines near a
    // corner are not compared as areas.
    view_.SetElementMask(1, 1, std::vector<int>{static_cast<int>(cad::ElmType::Poly)});
    view_.SetElementMask(2, 1, std::vector<int>{kWorkLayer});
    areas_.clear();
    const size_t n = seeds.size();
    int m = 0;
    std::vector<double> X, Y;
    // the boundary lines stay as they are through the tracing
    region::TraceNetwork net(view_);
    // The lists are moved out of known_, which is worthless afterwards and is emptied for that
    // reason.
    if (knownHolds)
        for (KnownLine& k : known_) net.KnowCrossingLines(k.no, std::move(k.crossing));
    known_.clear();
    for (size_t k = 0; k < n; ++k) {
        setProgress(base + static_cast<int>(static_cast<double>(k) / static_cast<double>(n) * 70));
        pumpEvents();
        const Seed sd = seeds[k];
        if (!net.TraceArea(sd.x, sd.y, m, X, Y)) continue;
        // An outline that does not contain its seed, such as one traced round the outside of the
        // network, is no area of this seed.
        if (!view_.PointInPoly(sd.x, sd.y, m, X, Y)) continue;
        const auto [xmin, xmax] = std::minmax_element(X.begin(), X.end());
        const auto [ymin, ymax] = std::minmax_element(Y.begin(), Y.end());
        const double W = *xmax - *xmin, H = *ymax - *ymin;
        // The limits themselves are excluded: with widthMin 500 a width of 500 is refused and
        // 500.1 goes on to the other tests.
        if (!(cond_.widthMin < W && W < cond_.widthMax && cond_.heightMin < H && H < cond_.heightMax)) continue;
        // a known area with the same box has its lower-left corner within
        // the tolerance of this one's, so only that neighbourhood is asked
        bool duplicate = false;
        // An upper wall cut into two pieces gives two seeds in the same room and so the same
        // outline twice. Areas count as equal when all four sides of their boxes agree within
        // kDuplicateTol; their corner points are not compared.
        for (int32_t e : view_.elementsInBox(*xmin - kDuplicateTol, *ymin - kDuplicateTol, *xmin + kDuplicateTol,
                                             *ymin + kDuplicateTol)) {
            if (!view_.passesMask(e)) continue;
            double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
            if (!view_.GetArea(e, a1, b1, a2, b2)) continue;
            if (std::abs(a1 - *xmin) < kDuplicateTol && std::abs(b1 - *ymin) < kDuplicateTol &&
                std::abs(a2 - *xmax) < kDuplicateTol && std::abs(b2 - *ymax) < kDuplicateTol) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) continue;
        const int32_t no = view_.AddPoly(m, X, Y);
        if (no > 0) areas_.push_back(no);
    }
    view_.SetDrawLock(false);
    view_.ReDraw();
}

// Gives the corner points of area i, counted from 0. count stays 0 whenever the result is false:
// for an index out of range, for a polygon deleted since, or when reading fails.
bool AreaDetection::GetAreaData(int i, int& count, std::vector<double>& X, std::vector<double>& Y) const {
    count = 0;
    if (i < 0 || i >= GetAreaCount()) return false;
    const int32_t no = areas_[static_cast<size_t>(i)];
    if (!view_.record(no)) return false;
    int n = 0;
    // The first call, with room for no points, only brings the number of corners; the second
    // fetches that many.
    if (!view_.GetPolyData(no, n, 0, X, Y)) return false;
    if (!view_.GetPolyData(no, n, n, X, Y)) return false;
    count = n;
    return true;
}

}  // namespace qdmx::area
