/*
 * Turns the wall groups of a floor into room outlines by drawing on the work layer and measuring
 * with the CAD control. Hidden wall centre lines become a line network, each area traced in it
 * becomes a polyline, and each wall becomes a rectangle around its centre line. AnalRCArea then
 * cuts every traced area by the rectangles it crosses, smooths the remainder and draws it as a
 * result. The steps share the control's layer flags and element mask, so their order matters: the
 * tracing step empties the work layer first, and the outline step closes it for drawing when it
 * ends.
 */
#include "import/rc_area_analysis.h"

#include "cad/view/cad_control.h"
#include "import/region_trace.h"

#include <algorithm>
#include <cmath>

namespace qdmx::rcarea {

namespace {

double manhattan(double x1, double y1, double x2, double y2) { return std::abs(x1 - x2) + std::abs(y1 - y2); }

// SetLayerNoInfo takes the name together with the flags, so the current name is read first and
// handed back unchanged.
void setLayerFlags(cad::CadControl& view, int n, bool working, bool shown, bool pickable) {
    QString name;
    bool w = false, s = false, p = false;
    view.GetLayerNoInfo(n, name, w, s, p);
    view.SetLayerNoInfo(n, name, working, shown, pickable);
}

// Layer 255 receives the new elements and is pickable; its name stays. It is
// shown as well: the control sees crossings only on shown layers, and the
// preview keeps the layers of other floors hidden.
void openWorkLayer(cad::CadControl& view) {
    QString name;
    bool w = false, s = false, p = false;
    view.GetLayerNoInfo(kWorkLayer, name, w, s, p);
    view.SetLayerNoInfo(kWorkLayer, name, true, true, true);
    // work elements must not join a wall group that happens to be current
    view.SetCurrentGroup(QString());
}

// The first call has room for no points and only yields the count; the second fetches that many.
// On failure n stays 0, so a caller never sees a count without its points.
bool readPoly(const cad::CadControl& view, int32_t no, int& n, std::vector<double>& X, std::vector<double>& Y) {
    n = 0;
    int count = 0;
    if (!view.GetPolyData(no, count, 0, X, Y)) return false;
    if (!view.GetPolyData(no, count, count, X, Y)) return false;
    n = count;
    return true;
}

// Own names of the group elements that are walls, in element order.
std::vector<QString> wallGroupNames(cad::CadControl& view) {
    std::vector<QString> names;
    view.ClearElementMask();
    view.SetElementMask(1, 1, static_cast<int>(cad::ElmType::Group));
    const cad::ElementList groups = view.MaskedElements();
    for (int i = 0; i < groups.Count(); ++i) {
        QString name;
        if (!view.GetGroupData(groups.ElmNo(i), name)) continue;
        if (name.startsWith(QLatin1String(kWallGroupPrefix))) names.push_back(name);
    }
    return names;
}

struct Seg {
    double x1, y1, x2, y2;
};

// In a wall group the invisible line is the centre line; visible lines are passed over. The
// segment is meaningful only when the result is true.
bool hiddenLine(const cad::CadControl& view, int32_t no, Seg& s) {
    const cad::ElementRecord* r = view.record(no);
    if (!r || r->type() != cad::ElmType::Line || r->visible) return false;
    return view.GetLineData(no, s.x1, s.y1, s.x2, s.y2);
}

// Asks for at most one point of the first result list and none of the second. x and y stay
// untouched when there is no crossing.
bool crossing(const cad::CadControl& view, double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
              double bx2, double by2, double& x, double& y) {
    int n1 = 0, n2 = 0;
    std::vector<double> X1, Y1, X2, Y2;
    view.GetIntersectPoint2(2, {ax1, ay1, ax2, ay2}, 2, {bx1, by1, bx2, by2}, n1, 1, X1, Y1, n2, 0, X2, Y2);
    if (n1 < 1) return false;
    x = X1[0];
    y = Y1[0];
    return true;
}

// Corners of the closed list of m corners still apart after merging
// neighbours within the merge tolerance (the wrap included).
int distinctCorners(int m, const std::vector<double>& X, const std::vector<double>& Y) {
    int count = 0;
    for (int i = 0; i < m; ++i) {
        const int prev = (i - 1 + m) % m;
        if (manhattan(X[i], Y[i], X[prev], Y[prev]) > kMergeTol) ++count;
    }
    return count == 0 && m > 0 ? 1 : count;
}

}  // namespace

// Only a reference to the control is kept, so the control must outlive this object.
RcAreaAnalysis::RcAreaAnalysis(cad::CadControl& view, double minSize, double maxSize)
    : view_(view), minSize_(minSize), maxSize_(maxSize) {}

int RcAreaAnalysis::AnalRCArea() {
    results_.clear();
    std::vector<int32_t> areas, outlines;
    // This must come before the outlines, because it deletes everything on the work layer,
    // including outlines drawn earlier.
    FindWallCentreAreas(areas);
    GetWallOutlines(outlines);
    // GetWallOutlines leaves the work layer not working, so it is opened again before the results
    // are added.
    openWorkLayer(view_);
    for (int32_t area : areas) {
        int nW = 0;
        std::vector<double> XW, YW;
        if (!readPoly(view_, area, nW, XW, YW)) continue;
        for (int32_t outline : outlines) {
            int n1 = 0, n2 = 0;
            std::vector<double> X1, Y1, X2, Y2;
            // Tests the area as it was drawn, while the split below works on the polygon already
            // cut by earlier walls. If the split finds nothing to cut, that polygon goes on
            // unchanged to the next outline.
            if (!view_.GetIntersectPoint(area, outline, n1, 2, X1, Y1, n2, 0, X2, Y2) || n1 < 1) continue;
            int nO = 0;
            std::vector<double> XO, YO;
            if (!readPoly(view_, outline, nO, XO, YO)) continue;
            int nA = 0, nB = 0;
            std::vector<double> XA, YA, XB, YB;
            if (!SplitPolygon(nW, XW, YW, nO, XO, YO, nA, XA, YA, nB, XB, YB)) continue;
            double aA = 0, aB = 0, per = 0;
            view_.GetAreaSizePoly(nA, XA, YA, aA, per);
            view_.GetAreaSizePoly(nB, XB, YB, aB, per);
            // Both parts share the stretch of the area outside the wall; one closes along the near
            // face, the other round the far side and so includes the wall. The smaller is
            // therefore the room side. In a 4000 by 4000 area with a 200 thick wall centred on one
            // side, it is the 4000 by 3900 part.
            if (aA < aB) {
                nW = nA, XW = std::move(XA), YW = std::move(YA);
            } else {
                nW = nB, XW = std::move(XB), YW = std::move(YB);
            }
        }
        RemoveNotches(nW, XW, YW);
        // a wall-filled shaft or a collapsed outline is no room
        if (nW < 4) continue;
        double a = 0, per = 0;
        view_.GetAreaSizePoly(nW, XW, YW, a, per);
        if (a < kMinRoomArea) continue;
        const int32_t no = view_.AddPoly(nW, XW, YW);
        if (no > 0) results_.push_back(no);
    }
    // The layer stops being the drawing target, but the results stay shown and pickable.
    setLayerFlags(view_, kWorkLayer, false, true, true);
    return static_cast<int>(results_.size());
}

int RcAreaAnalysis::FindWallCentreAreas(std::vector<int32_t>& out) {
    out.clear();
    openWorkLayer(view_);
    {
        const cad::ElementList old = view_.LayerElements(kWorkLayer);
        std::vector<int32_t> nos;
        // The numbers are gathered first so that the deletion is a single call with a complete
        // list.
        for (int i = 0; i < old.Count(); ++i) nos.push_back(old.ElmNo(i));
        if (!nos.empty()) view_.Delete(static_cast<int>(nos.size()), nos);
    }
    std::vector<Seg> lines;
    for (const QString& name : wallGroupNames(view_)) {
        const cad::ElementList members = view_.GroupElements(name);
        for (int i = 0; i < members.Count(); ++i) {
            Seg s{};
            if (hiddenLine(view_, members.ElmNo(i), s)) lines.push_back(s);
        }
    }
    // of lines with the same ends (either way) the last one stays
    std::vector<Seg> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Seg& a = lines[i];
        // Each line is compared with all later ones, not just those kept. If a matches b and b
        // matches c, only c stays, even when a and c are further apart than the tolerance.
        bool later = false;
        for (size_t j = i + 1; j < lines.size() && !later; ++j) {
            const Seg& b = lines[j];
            const bool same = manhattan(a.x1, a.y1, b.x1, b.y1) < kSameLineTol &&
                              manhattan(a.x2, a.y2, b.x2, b.y2) < kSameLineTol;
            const bool reversed = manhattan(a.x1, a.y1, b.x2, b.y2) < kSameLineTol &&
                                  manhattan(a.x2, a.y2, b.x1, b.y1) < kSameLineTol;
            later = same || reversed;
        }
        if (!later) kept.push_back(a);
    }
    struct Seed {
        double x, y;
    };
    std::vector<Seed> seeds;
    for (const Seg& s : kept) {
        view_.AddLine(s.x1, s.y1, s.x2, s.y2);
        // The seed lies 10 below the middle of the line: (0,0)-(4000,0) gives (2000,-10), inside
        // the area under it. A nearly vertical line gets none, since the same shift would leave
        // the seed on or close to the line itself.
        if (std::abs(s.x1 - s.x2) > kSeedMinExtent) seeds.push_back({(s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2 - kSeedOffset});
    }
    // Takes working and pickable from all other layers and keeps their shown flag, so the work
    // layer with the centre lines is the only pickable one during the trace. The change remains
    // after the return.
    for (int n = 0; n < kWorkLayer; ++n) {
        QString name;
        bool w = false, shown = false, p = false;
        view_.GetLayerNoInfo(n, name, w, shown, p);
        view_.SetLayerNoInfo(n, name, false, shown, false);
    }
    // Replaces the group mask left by wallGroupNames. From here MaskedElements lists the polylines
    // on the work layer, which was emptied above, so these are the areas added by this run.
    view_.ClearElementMask();
    view_.SetElementMask(1, 1, static_cast<int>(cad::ElmType::Poly));
    view_.SetElementMask(2, 1, kWorkLayer);
    // only polylines are added while tracing: the line network stays
    region::TraceNetwork net(view_);
    int m = 0;
    std::vector<double> X, Y;
    for (const Seed& sd : seeds) {
        if (!net.TraceArea(sd.x, sd.y, m, X, Y)) continue;
        // The walk can close around a region that does not hold the seed, and such an outline is
        // dropped.
        if (!view_.PointInPoly(sd.x, sd.y, m, X, Y)) continue;
        bool repeat = false;
        // Read anew for each seed, because AddPoly below extends the list.
        const cad::ElementList known = view_.MaskedElements();
        for (int k = 0; k < known.Count() && !repeat; ++k) {
            int kn = 0;
            std::vector<double> KX, KY;
            if (!readPoly(view_, known.ElmNo(k), kn, KX, KY)) continue;
            // Two lines above the same room give two seeds and the same outline with another
            // starting corner, so corners are matched in any order. The test runs one way: an area
            // whose corners all occur in a known one counts as a repeat, even if the known one has
            // more corners.
            bool all = true;
            for (int i = 0; i < m && all; ++i) {
                bool near = false;
                for (int j = 0; j < kn && !near; ++j)
                    near = std::abs(X[i] - KX[j]) < kRepeatTol && std::abs(Y[i] - KY[j]) < kRepeatTol;
                all = near;
            }
            repeat = all;
        }
        if (repeat) continue;
        const auto [xmin, xmax] = std::minmax_element(X.begin(), X.begin() + m);
        const auto [ymin, ymax] = std::minmax_element(Y.begin(), Y.begin() + m);
        const double w = *xmax - *xmin, h = *ymax - *ymin;
        // Both limits are exclusive, and the size is still measured between centre lines, before
        // the wall thickness is cut away.
        if (!(minSize_ < w && w < maxSize_ && minSize_ < h && h < maxSize_)) continue;
        const int32_t no = view_.AddPoly(m, X, Y);
        if (no > 0) out.push_back(no);
    }
    return static_cast<int>(out.size());
}

int RcAreaAnalysis::GetWallOutlines(std::vector<int32_t>& out) {
    out.clear();
    openWorkLayer(view_);
    // Kept across walls: a centre line too short to give a direction takes the normal of the wall
    // before it.
    double nx = 0, ny = 0;
    for (const QString& name : wallGroupNames(view_)) {
        const cad::ElementList members = view_.GroupElements(name);
        Seg c{};
        bool haveLine = false, haveRect = false;
        std::vector<double> PX, PY;
        for (int i = 0; i < members.Count(); ++i) {
            const int32_t no = members.ElmNo(i);
            Seg s{};
            if (hiddenLine(view_, no, s)) {
                // With several hidden lines or five-point polylines in a group the last of each
                // wins; a group lacking either gives no outline.
                c = s;
                haveLine = true;
                continue;
            }
            int n = 0;
            std::vector<double> X, Y;
            if (view_.GetPolyData(no, n, 5, X, Y) && n == 5) {
                PX = std::move(X);
                PY = std::move(Y);
                haveRect = true;
            }
        }
        if (!haveLine || !haveRect) continue;
        // Half the shorter of two adjoining sides is half the wall thickness: a 4200 by 200
        // rectangle gives 100.
        const double t =
            std::min(view_.Get2PDist(PX[0], PY[0], PX[1], PY[1]), view_.Get2PDist(PX[1], PY[1], PX[2], PY[2])) / 2;
        const double len = view_.Get2PDist(c.x1, c.y1, c.x2, c.y2);
        if (len > kMinDirLength) {
            nx = (c.y2 - c.y1) / len;
            ny = (c.x1 - c.x2) / len;
        }
        // Steps to both sides of each end along the normal and repeats the first corner to close.
        // The line (-100,0)-(4100,0) with t = 100 has the normal (0,-1) and gives (-100,-100),
        // (-100,100), (4100,100), (4100,-100).
        const std::vector<double> QX{c.x1 + nx * t, c.x1 - nx * t, c.x2 - nx * t, c.x2 + nx * t, c.x1 + nx * t};
        const std::vector<double> QY{c.y1 + ny * t, c.y1 - ny * t, c.y2 - ny * t, c.y2 + ny * t, c.y1 + ny * t};
        const int32_t no = view_.AddPoly(5, QX, QY);
        if (no > 0) out.push_back(no);
    }
    view_.SetLayerNoInfo(kWorkLayer, QString(), false, true, true);
    view_.SetDrawLock(false);
    view_.ReDraw();
    return static_cast<int>(out.size());
}

// Starts at a corner of W outside O and walks both ways to the first crossings c1 and c2. The
// chain of W between them is closed along O in O's own direction for A and against it for B.
bool RcAreaAnalysis::SplitPolygon(int nW, const std::vector<double>& XW, const std::vector<double>& YW, int nO,
                                  const std::vector<double>& XO, const std::vector<double>& YO, int& nA,
                                  std::vector<double>& XA, std::vector<double>& YA, int& nB,
                                  std::vector<double>& XB, std::vector<double>& YB) const {
    nA = nB = 0;
    XA.clear(), YA.clear(), XB.clear(), YB.clear();
    nW = std::min<int>(nW, static_cast<int>(std::min(XW.size(), YW.size())));
    nO = std::min<int>(nO, static_cast<int>(std::min(XO.size(), YO.size())));
    // The last point repeats the first, so mW and mO count both corners and edges, and edge i runs
    // from point i to i + 1 without a wrap.
    const int mW = nW - 1, mO = nO - 1;
    if (mW < 2 || mO < 2) return false;
    std::vector<double> CX, CY;
    for (int i = 0; i < mW; ++i) {
        for (int j = 0; j < mO; ++j) {
            double x = 0, y = 0;
            if (!crossing(view_, XW[i], YW[i], XW[i + 1], YW[i + 1], XO[j], YO[j], XO[j + 1], YO[j + 1], x, y))
                continue;
            bool known = false;
            // A crossing at a corner is found on both edges meeting there; it is kept once.
            for (size_t k = 0; k < CX.size() && !known; ++k) known = manhattan(x, y, CX[k], CY[k]) < kCrossMerge;
            if (!known) CX.push_back(x), CY.push_back(y);
        }
    }
    int e = -1;
    for (int i = 0; i < mW && e < 0; ++i) {
        // A corner lying on the outline is not outside, as a walk from it could start on a
        // crossing.
        if (!view_.PointInPoly(XW[i], YW[i], nO, XO, YO) && !IsPointOnPolygon(XW[i], YW[i], nO, XO, YO)) e = i;
    }
    if (e < 0) return false;
    // the crossing on edge k nearest to the corner (rx, ry) of that edge
    auto nearestOn = [&](int k, double rx, double ry, double& cx, double& cy) {
        bool found = false;
        double best = 0;
        for (size_t c = 0; c < CX.size(); ++c) {
            if (!IsPointOnSegment(CX[c], CY[c], XW[k], YW[k], XW[k + 1], YW[k + 1])) continue;
            const double d = manhattan(CX[c], CY[c], rx, ry);
            if (!found || d < best) {
                found = true;
                best = d;
                cx = CX[c];
                cy = CY[c];
            }
        }
        return found;
    };
    int k1 = -1, k2 = -1;
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    // Forward from e, the crossing nearest to the start of its edge is met first; backward, below,
    // it is the one nearest to the end.
    for (int s = 0; s < mW && k1 < 0; ++s) {
        const int k = (e + s) % mW;
        if (nearestOn(k, XW[k], YW[k], c1x, c1y)) k1 = k;
    }
    if (k1 < 0) return false;
    for (int s = 0; s < mW && k2 < 0; ++s) {
        // The remainder may be negative, so mW is added before the second one: e = 0 begins at
        // edge mW - 1.
        const int k = ((e - 1 - s) % mW + mW) % mW;
        if (nearestOn(k, XW[k + 1], YW[k + 1], c2x, c2y)) k2 = k;
    }
    if (k2 < 0) return false;
    std::vector<double> chainX{c2x}, chainY{c2y};
    // Collects the corners after edge k2 up to the start of edge k1. If both are the same edge
    // this goes once round W, and the step limit ends it.
    for (int s = 0, idx = (k2 + 1) % mW; s < mW; ++s, idx = (idx + 1) % mW) {
        chainX.push_back(XW[idx]);
        chainY.push_back(YW[idx]);
        if (idx == k1) break;
    }
    chainX.push_back(c1x);
    chainY.push_back(c1y);
    int m1 = -1, m2 = -1;
    for (int j = 0; j < mO && (m1 < 0 || m2 < 0); ++j) {
        if (m1 < 0 && IsPointOnSegment(c1x, c1y, XO[j], YO[j], XO[j + 1], YO[j + 1])) m1 = j;
        if (m2 < 0 && IsPointOnSegment(c2x, c2y, XO[j], YO[j], XO[j + 1], YO[j + 1])) m2 = j;
    }
    if (m1 < 0 || m2 < 0) return false;
    const double dx = c2x - c1x, dy = c2y - c1y;
    const double ex = XO[m1 + 1] - XO[m1], ey = YO[m1 + 1] - YO[m1];

    XA = chainX, YA = chainY;
    // When c1 and c2 share an outline edge and c2 lies ahead in O's direction, A closes straight
    // along it. Otherwise the corners from the end of edge m1 to the start of edge m2 are added,
    // which on a shared edge means all of O.
    if (!(m1 == m2 && dx * ex + dy * ey >= 0)) {
        for (int s = 0, idx = (m1 + 1) % mO; s < mO; ++s, idx = (idx + 1) % mO) {
            XA.push_back(XO[idx]);
            YA.push_back(YO[idx]);
            if (idx == m2) break;
        }
    }
    XA.push_back(c2x), YA.push_back(c2y);

    XB = std::move(chainX), YB = std::move(chainY);
    // The mirrored case, against O's direction: it starts at the beginning of edge m1 and stops at
    // the end of edge m2.
    if (!(m1 == m2 && -(dx * ex + dy * ey) >= 0)) {
        const int stop = (m2 + 1) % mO;
        for (int s = 0, idx = m1; s < mO; ++s, idx = (idx - 1 + mO) % mO) {
            XB.push_back(XO[idx]);
            YB.push_back(YO[idx]);
            if (idx == stop) break;
        }
    }
    XB.push_back(c2x), YB.push_back(c2y);
    nA = static_cast<int>(XA.size());
    nB = static_cast<int>(XB.size());
    return true;
}

void RcAreaAnalysis::RemoveNotches(int& n, std::vector<double>& X, std::vector<double>& Y) const {
    n = std::min<int>(n, static_cast<int>(std::min(X.size(), Y.size())));
    const int m = n - 1;
    if (m < 3) return;
    for (int i = 0; i < m; ++i) {
        const int prev = (i - 1 + m) % m, next = (i + 1) % m;
        // A column of 300 by 300 in a room corner leaves (0,300), (300,300), (300,0). The edges at
        // the middle corner are shorter than 500, the neighbour edges lie on x = 0 and y = 0, and
        // all three corners move to (0,0).
        if (!(manhattan(X[prev], Y[prev], X[i], Y[i]) < kNotchEdge &&
              manhattan(X[next], Y[next], X[i], Y[i]) < kNotchEdge))
            continue;
        const int pp = (prev - 1 + m) % m, nn = (next + 1) % m;
        int n1 = 0, n2 = 0;
        std::vector<double> X1, Y1, X2, Y2;
        view_.GetIntersectPoint2(2, {X[pp], Y[pp], X[prev], Y[prev]}, 2, {X[next], Y[next], X[nn], Y[nn]}, n1, 2, X1,
                                 Y1, n2, 2, X2, Y2);
        double px = 0, py = 0;
        // The first result list is preferred and the second is the fallback; with neither, the
        // corner stays as it is.
        if (n1 > 0) {
            px = X1[0], py = Y1[0];
        } else if (n2 > 0) {
            px = X2[0], py = Y2[0];
        } else {
            continue;
        }
        // a pull that leaves no outline (a small shaft) is not made
        std::vector<double> TX(X.begin(), X.begin() + m), TY(Y.begin(), Y.begin() + m);
        TX[prev] = TX[i] = TX[next] = px;
        TY[prev] = TY[i] = TY[next] = py;
        if (distinctCorners(m, TX, TY) < 3) continue;
        // Written back at once, so the following corners are judged by the moved positions.
        std::copy(TX.begin(), TX.end(), X.begin());
        std::copy(TY.begin(), TY.end(), Y.begin());
    }
    std::vector<double> RX{X[0]}, RY{Y[0]};
    for (int i = 1; i < m; ++i) {
        if (manhattan(X[i], Y[i], X[i - 1], Y[i - 1]) > kMergeTol) RX.push_back(X[i]), RY.push_back(Y[i]);
    }
    // a last corner that came onto the first is merged as well
    if (RX.size() > 1 && manhattan(RX.back(), RY.back(), X[0], Y[0]) <= kMergeTol) RX.pop_back(), RY.pop_back();
    // Only the first m points are moved above, so the old closing point may be out of date; it is
    // made again from the first corner.
    RX.push_back(X[0]), RY.push_back(Y[0]);
    X = std::move(RX);
    Y = std::move(RY);
    n = static_cast<int>(X.size());
}

// Compares the point with its foot on each edge. There is no extra allowance at the ends, unlike
// IsPointOnSegment, and fewer than two points give false.
bool RcAreaAnalysis::IsPointOnPolygon(double x, double y, int n, const std::vector<double>& X,
                                      const std::vector<double>& Y) const {
    n = std::min<int>(n, static_cast<int>(std::min(X.size(), Y.size())));
    for (int i = 0; i + 1 < n; ++i) {
        double fx = 0, fy = 0;
        if (view_.GetOnPoint(X[i], Y[i], X[i + 1], Y[i + 1], x, y, fx, fy) == 0 && manhattan(x, y, fx, fy) < kOnEdgeTol)
            return true;
    }
    return false;
}

bool RcAreaAnalysis::IsPointOnSegment(double x, double y, double x1, double y1, double x2, double y2) const {
    // The wider end tolerance comes first, so a merged or rounded crossing slightly past a corner
    // still belongs to the edge: 0.3 beyond the end is accepted.
    if (manhattan(x, y, x1, y1) < kOnEndTol || manhattan(x, y, x2, y2) < kOnEndTol) return true;
    double fx = 0, fy = 0;
    return view_.GetOnPoint(x1, y1, x2, y2, x, y, fx, fy) == 0 && manhattan(x, y, fx, fy) < kOnEdgeTol;
}

}  // namespace qdmx::rcarea
