#include "import/region_trace.h"

#include "cad/view/cad_control.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>

namespace qdmx::region {

namespace {

bool isLine(const cad::CadControl& view, int32_t elm) {
    const cad::ElementRecord* r = view.record(elm);
    return r && r->type() == cad::ElmType::Line;
}

double manhattan(double x1, double y1, double x2, double y2) { return std::abs(x1 - x2) + std::abs(y1 - y2); }

// The nearest of the candidates (ascending numbers) whose perpendicular foot
// from the seed lies on it; a later line wins only when strictly nearer.
bool nearestOf(const cad::CadControl& view, const std::vector<int32_t>& cands, double x, double y, int32_t& best,
               double& bestDist) {
    best = 0;
    bestDist = 0;
    for (int32_t no : cands) {
        if (!isLine(view, no)) continue;
        double fx = 0, fy = 0;
        if (view.GetOnPointElm(no, x, y, fx, fy) != 0) continue;
        const double d = manhattan(x, y, fx, fy);
        if (best == 0 || d < bestDist) {
            best = no;
            bestDist = d;
        }
    }
    return best != 0;
}

std::array<double, 4> probeWindow(double x, double y, bool vertical, double r) {
    return vertical ? std::array<double, 4>{x, y - r, x, y + r} : std::array<double, 4>{x - r, y, x + r, y};
}

// The choice of the whole probe when a line on it lies within `bound` of
// the seed, else one farther than that (or none).
bool nearestWithin(const cad::CadControl& view, double x, double y, bool vertical, double bound, int32_t& best,
                   double& bestDist) {
    // widened a little: rounding of the foot must not lose a line of equal distance
    const double reach = bound + 1;
    std::vector<int32_t> cands = view.elementsInBox(x - reach, y - reach, x + reach, y + reach);
    std::sort(cands.begin(), cands.end());
    const auto w = probeWindow(x, y, vertical, kProbeHalfLength);
    std::erase_if(cands, [&](int32_t no) { return !view.windowTakes(no, false, w[0], w[1], w[2], w[3]); });
    return nearestOf(view, cands, x, y, best, bestDist);
}

// The nearest line on the probe of ±kProbeHalfLength through the seed. A
// pick of the whole probe would look at every line it crosses (hundreds on a
// large plan, for every seed), so short probes are tried first: the nearest
// line on one bounds the distance d of the nearest on the whole probe, whose
// foot lies within d of the seed, so its box meets the box seed ± d. The
// lines of that box that the whole probe takes are the candidates, and the
// choice among them is the one the whole pick would make.
bool probeNearest(const cad::CadControl& view, double x, double y, bool vertical, int32_t& best, double& bestDist) {
    const auto window = [&](double r) { return probeWindow(x, y, vertical, r); };
    constexpr double kFirstReach = 1000;
    double bound = 0;
    for (double r = kFirstReach;; r = std::min(r * 4, kProbeHalfLength)) {
        const auto w = window(r);
        const std::vector<int32_t> cands = view.pickElements(false, w[0], w[1], w[2], w[3]);
        if (nearestOf(view, cands, x, y, best, bestDist)) {
            if (r >= kProbeHalfLength) return true;
            bound = bestDist;
            break;
        }
        if (r >= kProbeHalfLength) return false;
    }
    return nearestWithin(view, x, y, vertical, bound, best, bestDist);
}

struct Slot {
    int32_t elm = 0;
    double length = 0;
    double x = 0, y = 0;
};

struct Seg {
    double ax = 0, ay = 0, bx = 0, by = 0;
};

double turnOnto(const cad::CadControl& view, const Direction& dir, double x, double y, const Seg& s) {
    if (manhattan(x, y, s.ax, s.ay) < kEndTol) return view.GetVectAngle2(dir.dx, dir.dy, s.bx - x, s.by - y);
    if (manhattan(x, y, s.bx, s.by) < kEndTol) return view.GetVectAngle2(dir.dx, dir.dy, s.ax - x, s.ay - y);
    const double toA = view.GetVectAngle2(dir.dx, dir.dy, s.ax - x, s.ay - y);
    const double toB = view.GetVectAngle2(dir.dx, dir.dy, s.bx - x, s.by - y);
    return toA > toB ? toA : toB;
}

// The crossings of a line: for each crossing line (ascending numbers) the
// points GetIntersectPoint(line, current) gives, at most kMaxIntersections.
struct CrossPt {
    int32_t line = 0;
    double x = 0, y = 0;
};

// Asks the control every time, as a step on its own does.
struct ViewSource {
    cad::CadControl& view;
    std::vector<CrossPt> scratch;
    // quiet: the crossing lines without passing them through the selection
    bool quiet = false;

    std::vector<CrossPt>& crossings(int32_t current) {
        std::vector<int32_t> crossing;
        if (quiet) {
            crossing = view.crossingElements(current);
        } else {
            view.SelectCrossElm(false, current);
            crossing = view.selection();
        }
        return pointsWith(current, crossing);
    }
    // The points on each of the crossing lines (ascending numbers).
    std::vector<CrossPt>& pointsWith(int32_t current, const std::vector<int32_t>& crossing) {
        scratch.clear();
        std::vector<double> px, py, qx, qy;
        for (int32_t line : crossing) {
            if (!isLine(view, line)) continue;
            int n = 0, n2 = 0;
            if (!view.GetIntersectPoint(line, current, n, kMaxIntersections, px, py, n2, 0, qx, qy)) continue;
            for (size_t i = 0; i < static_cast<size_t>(n); ++i) scratch.push_back({line, px[i], py[i]});
        }
        return scratch;
    }
    bool line(int32_t elm, Seg& s) {
        return isLine(view, elm) && view.GetLineData(elm, s.ax, s.ay, s.bx, s.by);
    }
};

// The step, over either source: the crossing whose way turns most to the left.
template <typename Source>
bool stepOver(Source& src, const cad::CadControl& view, size_t nVisited, const std::vector<double>& visitedX,
              const std::vector<double>& visitedY, int32_t current, double cx, double cy, const Direction& dir,
              Slot& chosen) {
    Slot left, right;
    bool leftTurns = false;  // the left slot holds a left-turning or straight candidate
    Seg cur;
    if (!src.line(current, cur)) {
        // not a line: no crossing has a path along it
        chosen = {};
        return false;
    }
    const std::vector<CrossPt>& crossing = src.crossings(current);
    for (const CrossPt& c : crossing) {
        Seg seg;
        if (!src.line(c.line, seg)) continue;
        {
            const double x = c.x, y = c.y;
            bool seen = false;
            for (size_t v = 0; v < nVisited && !seen; ++v)
                seen = manhattan(x, y, visitedX[v], visitedY[v]) < kVisitedTol;
            if (seen) continue;
            const double length = view.Get2PDist(cx, cy, x, y);
            const int side = dir.dx * (y - cy) - dir.dy * (x - cx) >= 0 ? 0 : 1;
            const Direction d{x - cx, y - cy};
            const double turn = turnOnto(view, d, x, y, seg);
            const auto slotTurn = [&](const Slot& s) {
                Seg ss;
                return src.line(s.elm, ss) ? turnOnto(view, d, x, y, ss) : 0.0;
            };
            const auto better = [&](const Slot& s) {
                if (s.length - length > kPathTol) return true;
                return std::abs(s.length - length) <= kPathTol && slotTurn(s) < turn;
            };
            const Slot cand{c.line, length, x, y};
            if (side == 1) {
                if (right.elm == 0 || better(right)) right = cand;
            } else if (turn > kStraightTol) {
                if (left.elm == 0 || !leftTurns || better(left)) {
                    left = cand;
                    leftTurns = true;
                }
            } else if (!leftTurns) {
                if (left.elm == 0 || slotTurn(left) < turn) left = cand;
            }
        }
    }
    chosen = left.elm != 0 ? left : right;
    return chosen.elm != 0;
}

// The whole trace over either source.
template <typename Source>
bool traceOver(Source& src, cad::CadControl& view, double x, double y, int& count, std::vector<double>& X,
               std::vector<double>& Y) {
    count = 0;
    X.clear();
    Y.clear();
    int32_t start = 0;
    if (!Region_GetNearLine(view, x, y, start)) return false;
    double fx = 0, fy = 0;
    view.GetOnPointElm(start, x, y, fx, fy);
    double cx = fx, cy = fy;
    Direction dir{fx - x, fy - y};
    int32_t current = start;
    std::vector<double> vx{fx}, vy{fy};
    std::vector<double> outX{fx}, outY{fy};
    bool closed = false;
    for (int j = 0; j < kStepLimit; ++j) {
        Slot chosen;
        const bool ok = stepOver(src, view, vx.size(), vx, vy, current, cx, cy, dir, chosen);
        view.ClearSelect();
        if (!ok) return false;
        outX.push_back(chosen.x);
        outY.push_back(chosen.y);
        if (chosen.elm == start && j >= 2) {
            closed = true;
            break;
        }
        current = chosen.elm;
        const size_t last = outX.size() - 1;
        dir = {outX[last] - outX[last - 1], outY[last] - outY[last - 1]};
        cx = outX[last];
        cy = outY[last];
        vx.push_back(cx);
        vy.push_back(cy);
    }
    // An outline that never returns to its start line is no area: giving it
    // back with its first point replaced would hand the callers an open walk
    // as a closed room.
    if (!closed) return false;
    outX.front() = outX.back();
    outY.front() = outY.back();
    count = static_cast<int>(outX.size());
    X = std::move(outX);
    Y = std::move(outY);
    return true;
}

}  // namespace

bool Region_GetNearLine(cad::CadControl& view, double x, double y, int32_t& elm) {
    elm = 0;
    int32_t vLine = 0, hLine = 0;
    double vDist = 0, hDist = 0;
    const bool v = probeNearest(view, x, y, true, vLine, vDist);
    // the horizontal probe wins only with a line strictly nearer than the
    // vertical one's, and such a line lies within that distance
    const bool h = v ? nearestWithin(view, x, y, false, vDist, hLine, hDist)
                     : probeNearest(view, x, y, false, hLine, hDist);
    view.ClearSelect();
    if (v && !(h && hDist < vDist)) elm = vLine;
    else if (h) elm = hLine;
    return elm != 0;
}

bool Region_GetPathLength(cad::CadControl& view, int32_t elm, double x0, double y0, double x1, double y1,
                          const Direction& dir, double& length, int& side) {
    if (!isLine(view, elm)) return false;
    length = view.Get2PDist(x0, y0, x1, y1);
    side = dir.dx * (y1 - y0) - dir.dy * (x1 - x0) >= 0 ? 0 : 1;
    return true;
}

double Region_GetTurnAngle(cad::CadControl& view, const Direction& dir, double x, double y, int32_t elm) {
    Seg s;
    if (!isLine(view, elm) || !view.GetLineData(elm, s.ax, s.ay, s.bx, s.by)) return 0;
    return turnOnto(view, dir, x, y, s);
}

bool Region_SetLinePath(double x0, double y0, double x1, double y1, int& count, std::vector<double>& X,
                        std::vector<double>& Y) {
    count = 2;
    X = {x0, x1};
    Y = {y0, y1};
    return true;
}

bool Region_TraceStep(cad::CadControl& view, int visitedCount, const std::vector<double>& visitedX,
                      const std::vector<double>& visitedY, int32_t current, double cx, double cy,
                      const Direction& dir, int32_t& next, int& pathCount, std::vector<double>& pathX,
                      std::vector<double>& pathY) {
    view.ClearSelect();
    const size_t nVisited = std::min({static_cast<size_t>(std::max(visitedCount, 0)), visitedX.size(),
                                      visitedY.size()});
    ViewSource src{view, {}};
    Slot chosen;
    const bool ok = stepOver(src, view, nVisited, visitedX, visitedY, current, cx, cy, dir, chosen);
    view.ClearSelect();
    if (!ok) return false;
    Region_SetLinePath(cx, cy, chosen.x, chosen.y, pathCount, pathX, pathY);
    next = chosen.elm;
    return true;
}

bool Region_TraceArea(cad::CadControl& view, double x, double y, int& count, std::vector<double>& X,
                      std::vector<double>& Y) {
    ViewSource src{view, {}};
    return traceOver(src, view, x, y, count, X, Y);
}

// ---- the same over a network that stays as it is --------------------------------

struct TraceNetwork::Impl {
    cad::CadControl& view;
    struct Known {
        bool isLine = false;
        bool crossed = false;
        Seg seg;
        std::vector<CrossPt> crossings;
        std::optional<std::vector<int32_t>> lines;  // crossing lines the caller knew
    };
    std::vector<int32_t> slot;  // element number -> 1 + index into known
    std::deque<Known> known;  // references stay valid as it grows

    Known& at(int32_t elm) {
        const size_t i = static_cast<size_t>(std::max(elm, 0));
        if (i >= slot.size()) slot.resize(std::max(i + 1, static_cast<size_t>(view.lastElmNo()) + 1), 0);
        if (slot[i] == 0) {
            Known k;
            k.isLine = isLine(view, elm) && view.GetLineData(elm, k.seg.ax, k.seg.ay, k.seg.bx, k.seg.by);
            known.push_back(std::move(k));
            slot[i] = static_cast<int32_t>(known.size());
        }
        return known[static_cast<size_t>(slot[i] - 1)];
    }
    bool line(int32_t elm, Seg& s) {
        const Known& k = at(elm);
        s = k.seg;
        return k.isLine;
    }
    const std::vector<CrossPt>& crossings(int32_t current) {
        Known& k = at(current);
        if (!k.crossed) {
            // the same lines as SelectCrossElm selects, in the same order
            ViewSource src{view, {}, true};
            k.crossings = std::move(k.lines ? src.pointsWith(current, *k.lines) : src.crossings(current));
            k.lines.reset();
            k.crossed = true;
        }
        return k.crossings;
    }
};

TraceNetwork::TraceNetwork(cad::CadControl& view) : d(std::make_unique<Impl>(Impl{view, {}, {}})) {}
TraceNetwork::~TraceNetwork() = default;

void TraceNetwork::KnowCrossingLines(int32_t elm, std::vector<int32_t> lines) {
    Impl::Known& k = d->at(elm);
    if (!k.crossed) k.lines = std::move(lines);
}

bool TraceNetwork::TraceArea(double x, double y, int& count, std::vector<double>& X, std::vector<double>& Y) {
    return traceOver(*d, d->view, x, y, count, X, Y);
}

}  // namespace qdmx::region
