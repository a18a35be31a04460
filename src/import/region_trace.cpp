#include "import/region_trace.h"

#include "cad/view/cad_control.h"

#include <cmath>

namespace qdmx::region {

namespace {

bool isLine(const cad::CadControl& view, int32_t elm) {
    const cad::ElementRecord* r = view.record(elm);
    return r && r->type() == cad::ElmType::Line;
}

double manhattan(double x1, double y1, double x2, double y2) { return std::abs(x1 - x2) + std::abs(y1 - y2); }

// The nearest line of the last pick whose perpendicular foot from the seed
// lies on it; a later line wins only when strictly nearer.
bool nearestPicked(cad::CadControl& view, double x, double y, int32_t& best, double& bestDist) {
    best = 0;
    bestDist = 0;
    const std::vector<int32_t> picked = view.selection();
    for (int32_t no : picked) {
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

struct Slot {
    int32_t elm = 0;
    double length = 0;
    double x = 0, y = 0;
};

}  // namespace

bool Region_GetNearLine(cad::CadControl& view, double x, double y, int32_t& elm) {
    elm = 0;
    int32_t vLine = 0, hLine = 0;
    double vDist = 0, hDist = 0;
    view.Select(false, x, y - kProbeHalfLength, x, y + kProbeHalfLength);
    const bool v = nearestPicked(view, x, y, vLine, vDist);
    view.Select(false, x - kProbeHalfLength, y, x + kProbeHalfLength, y);
    const bool h = nearestPicked(view, x, y, hLine, hDist);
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
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!isLine(view, elm) || !view.GetLineData(elm, ax, ay, bx, by)) return 0;
    if (manhattan(x, y, ax, ay) < kEndTol) return view.GetVectAngle2(dir.dx, dir.dy, bx - x, by - y);
    if (manhattan(x, y, bx, by) < kEndTol) return view.GetVectAngle2(dir.dx, dir.dy, ax - x, ay - y);
    const double toA = view.GetVectAngle2(dir.dx, dir.dy, ax - x, ay - y);
    const double toB = view.GetVectAngle2(dir.dx, dir.dy, bx - x, by - y);
    return toA > toB ? toA : toB;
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
    Slot left, right;
    bool leftTurns = false;  // the left slot holds a left-turning or straight candidate
    view.SelectCrossElm(false, current);
    const std::vector<int32_t> crossing = view.selection();
    const size_t nVisited = std::min({static_cast<size_t>(std::max(visitedCount, 0)), visitedX.size(),
                                      visitedY.size()});
    std::vector<double> px, py, qx, qy;
    for (int32_t line : crossing) {
        if (!isLine(view, line)) continue;
        int n = 0, n2 = 0;
        if (!view.GetIntersectPoint(line, current, n, kMaxIntersections, px, py, n2, 0, qx, qy)) continue;
        for (int i = 0; i < n; ++i) {
            const double x = px[static_cast<size_t>(i)], y = py[static_cast<size_t>(i)];
            bool seen = false;
            for (size_t v = 0; v < nVisited && !seen; ++v)
                seen = manhattan(x, y, visitedX[v], visitedY[v]) < kVisitedTol;
            if (seen) continue;
            double length = 0;
            int side = 0;
            if (!Region_GetPathLength(view, current, cx, cy, x, y, dir, length, side)) continue;
            const Direction d{x - cx, y - cy};
            const double turn = Region_GetTurnAngle(view, d, x, y, line);
            const auto slotTurn = [&](const Slot& s) { return Region_GetTurnAngle(view, d, x, y, s.elm); };
            const auto better = [&](const Slot& s) {
                if (s.length - length > kPathTol) return true;
                return std::abs(s.length - length) <= kPathTol && slotTurn(s) < turn;
            };
            const Slot cand{line, length, x, y};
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
    const Slot& chosen = left.elm != 0 ? left : right;
    view.ClearSelect();
    if (chosen.elm == 0) return false;
    Region_SetLinePath(cx, cy, chosen.x, chosen.y, pathCount, pathX, pathY);
    next = chosen.elm;
    return true;
}

bool Region_TraceArea(cad::CadControl& view, double x, double y, int& count, std::vector<double>& X,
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
    std::vector<double> outX, outY;
    bool closed = false;
    for (int j = 0; j < kStepLimit; ++j) {
        int32_t next = 0;
        int pc = 0;
        std::vector<double> pX, pY;
        if (!Region_TraceStep(view, static_cast<int>(vx.size()), vx, vy, current, cx, cy, dir, next, pc, pX,
                              pY)) {
            view.ClearSelect();
            return false;
        }
        for (int i = j == 0 ? 0 : 1; i < pc; ++i) {
            outX.push_back(pX[static_cast<size_t>(i)]);
            outY.push_back(pY[static_cast<size_t>(i)]);
        }
        if (next == start && j >= 2) {
            closed = true;
            break;
        }
        current = next;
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

}  // namespace qdmx::region
