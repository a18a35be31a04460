// bench-links: qdmx_import geos_c
// The automatic area detection of the CAD import on a generated floor plan
// as the loaders leave it: a grid of rooms with double walls, a door gap in
// every room, stubs leaving the walls and walls drawn in collinear pieces.
// Timed: the whole detection (what the user waits for after 変換) and the
// tracing alone, per source segment. Baseline: GEOS noding and polygonize
// of the same segments, the standard library way to find the faces of a
// line network.

#include "bench_common.h"

#include "cad/view/cad_control.h"
#include "import/area_detection.h"

#include <geos_c.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct Seg {
    double x1, y1, x2, y2;
};

// cols x rows rooms of 4000 x 3000 between double walls 150 apart.
std::vector<Seg> makePlan(int cols, int rows) {
    constexpr double W = 4000, H = 3000, t = 75, door = 900;
    std::vector<Seg> s;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const double x0 = i * W, x1 = (i + 1) * W, y = j * H;
            for (const double off : {-t, t}) {
                if (j < rows && off > 0 && ((i + j) % 2 == 0)) {
                    // the room above gets its door in this wall's inner face
                    const double d0 = x0 + 1500, d1 = d0 + door;
                    s.push_back({x0, y + off, d0, y + off});
                    s.push_back({d1, y + off, x1, y + off});
                } else if ((i + j) % 5 == 1) {
                    // a wall drawn in two collinear pieces that overlap
                    s.push_back({x0, y + off, x0 + 2100, y + off});
                    s.push_back({x0 + 2000, y + off, x1, y + off});
                } else {
                    s.push_back({x0, y + off, x1, y + off});
                }
            }
        }
    }
    for (int i = 0; i <= cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            const double y0 = j * H, y1 = (j + 1) * H, x = i * W;
            s.push_back({x - t, y0, x - t, y1});
            s.push_back({x + t, y0, x + t, y1});
        }
    }
    // stubs leaving the outer walls to the outside
    for (int i = 0; i < cols; ++i) s.push_back({i * W + 2000, -t, i * W + 2000, -t - 600});
    return s;
}

std::unique_ptr<qdmx::cad::CadControl> makeView(const std::vector<Seg>& segs) {
    auto c = std::make_unique<qdmx::cad::CadControl>();
    for (int n = 0; n < 256; ++n) c->SetLayerNoInfo(n, QString(), n == 0, true, true);
    for (const Seg& s : segs) c->AddLine(s.x1, s.y1, s.x2, s.y2);
    return c;
}

qdmx::area::CadImportConditions limits() {
    qdmx::area::CadImportConditions c;
    c.widthMin = 1000;
    c.widthMax = 10000;
    c.heightMin = 1000;
    c.heightMax = 10000;
    return c;
}

struct Run {
    double seconds = 0;
    int areas = 0;
};

Run ours(const std::vector<Seg>& segs) {
    Run r;
    r.seconds = qdmx::bench::bestOfThreeOnFresh([&] { return makeView(segs); },
                                                [&](qdmx::cad::CadControl& c) {
                                                    qdmx::area::AreaDetection d(c, limits());
                                                    d.DetectAreas();
                                                    r.areas = d.GetAreaCount();
                                                });
    return r;
}

double tracingOnly(const std::vector<Seg>& segs) {
    double best = 1e30;
    for (int k = 0; k < 3; ++k) {
        auto c = makeView(segs);
        qdmx::area::AreaDetection d(*c, limits());
        d.PrepareBoundaryLines();
        best = std::min(best, qdmx::bench::seconds([&] { d.FindAreas(); }));
    }
    return best;
}

Run geos(const std::vector<Seg>& segs) {
    Run r;
    GEOSContextHandle_t h = GEOS_init_r();
    r.seconds = qdmx::bench::bestOfThree([&] {
        std::vector<GEOSGeometry*> lines;
        lines.reserve(segs.size());
        for (const Seg& s : segs) {
            GEOSCoordSequence* cs = GEOSCoordSeq_create_r(h, 2, 2);
            GEOSCoordSeq_setXY_r(h, cs, 0, s.x1, s.y1);
            GEOSCoordSeq_setXY_r(h, cs, 1, s.x2, s.y2);
            lines.push_back(GEOSGeom_createLineString_r(h, cs));
        }
        GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(),
                                                        static_cast<unsigned>(lines.size()));
        GEOSGeometry* noded = GEOSNode_r(h, all);
        const GEOSGeometry* parts[1] = {noded};
        GEOSGeometry* faces = GEOSPolygonize_r(h, parts, 1);
        r.areas = faces ? GEOSGetNumGeometries_r(h, faces) : 0;
        if (faces) GEOSGeom_destroy_r(h, faces);
        if (noded) GEOSGeom_destroy_r(h, noded);
        GEOSGeom_destroy_r(h, all);
    });
    GEOS_finish_r(h);
    return r;
}

// The engines the tracing could be built on, measured on the network the
// preparation leaves: GEOS noding alone and polygonize alone, and a
// half-edge face walk of our own (ends joined within 0.01, the outgoing ways
// of each node sorted by angle, every face walked once). The walk does not
// follow the tracing's rules (tolerances, the straight-on preference, the
// step limit), so it is a measure of cost, not a replacement.
struct Phases {
    double prepare = 0, prepareStepwise = 0, tracing = 0, geosNode = 0, geosPolygonize = 0, halfEdge = 0;
    int halfEdgeFaces = 0;
    bool sameAsStepwise = false;
};

int halfEdgeFaces(const std::vector<Seg>& segs) {
    struct Key {
        int64_t x, y;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<uint64_t>()(static_cast<uint64_t>(k.x) * 1000003u ^ static_cast<uint64_t>(k.y)); }
    };
    std::unordered_map<Key, int, KeyHash> nodes;
    std::vector<std::pair<double, double>> at;
    const auto node = [&](double x, double y) {
        const Key k{std::llround(x * 100), std::llround(y * 100)};
        auto [it, added] = nodes.emplace(k, static_cast<int>(at.size()));
        if (added) at.emplace_back(x, y);
        return it->second;
    };
    // half-edge 2i runs a -> b, 2i + 1 back
    std::vector<int> from, to;
    for (const Seg& s : segs) {
        const int a = node(s.x1, s.y1), b = node(s.x2, s.y2);
        if (a == b) continue;
        from.push_back(a), to.push_back(b);
        from.push_back(b), to.push_back(a);
    }
    const size_t m = from.size();
    std::vector<double> angle(m);
    for (size_t e = 0; e < m; ++e)
        angle[e] = std::atan2(at[size_t(to[e])].second - at[size_t(from[e])].second,
                              at[size_t(to[e])].first - at[size_t(from[e])].first);
    std::vector<int> order(m);
    for (size_t e = 0; e < m; ++e) order[e] = int(e);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return from[size_t(a)] != from[size_t(b)] ? from[size_t(a)] < from[size_t(b)] : angle[size_t(a)] < angle[size_t(b)];
    });
    std::vector<int> pos(m), first(at.size() + 1, 0);
    for (size_t i = 0; i < m; ++i) pos[size_t(order[i])] = int(i);
    for (size_t e = 0; e < m; ++e) ++first[size_t(from[e]) + 1];
    for (size_t v = 0; v < at.size(); ++v) first[v + 1] += first[v];
    // after arriving along e at its end, the next way clockwise from the way back
    std::vector<int> next(m);
    for (size_t e = 0; e < m; ++e) {
        const int back = int(e ^ 1);
        const int v = to[e];
        const int lo = first[size_t(v)], hi = first[size_t(v) + 1];
        int p = pos[size_t(back)] - 1;
        if (p < lo) p = hi - 1;
        next[e] = order[size_t(p)];
    }
    std::vector<char> seen(m, 0);
    int faces = 0;
    for (size_t e = 0; e < m; ++e) {
        if (seen[e]) continue;
        double area = 0;
        size_t k = e;
        do {
            seen[k] = 1;
            const auto& p = at[size_t(from[k])];
            const auto& q = at[size_t(to[k])];
            area += p.first * q.second - q.first * p.second;
            k = size_t(next[k]);
        } while (k != e && !seen[k]);
        if (area > 0) ++faces;
    }
    return faces;
}

Phases phases(const std::vector<Seg>& segs) {
    Phases p;
    auto c = makeView(segs);
    qdmx::area::AreaDetection d(*c, limits());
    p.prepare = qdmx::bench::seconds([&] { d.PrepareBoundaryLines(); });
    {
        // the same steps on the control itself, the reference: the same
        // lines in the same order
        auto ref = makeView(segs);
        qdmx::area::AreaDetection r(*ref, limits());
        p.prepareStepwise = qdmx::bench::seconds([&] { r.PrepareBoundaryLinesStepwise(); });
        const auto lines = [](qdmx::cad::CadControl& v) {
            std::vector<double> out;
            const qdmx::cad::ElementList work = v.LayerElements(qdmx::area::kWorkLayer);
            for (int i = 0; i < work.Count(); ++i) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                v.GetLineData(work.ElmNo(i), x1, y1, x2, y2);
                out.insert(out.end(), {x1, y1, x2, y2});
            }
            return out;
        };
        p.sameAsStepwise = lines(*ref) == lines(*c);
    }
    std::vector<Seg> network;
    const qdmx::cad::ElementList work = c->LayerElements(qdmx::area::kWorkLayer);
    for (int i = 0; i < work.Count(); ++i) {
        Seg s{};
        if (c->GetLineData(work.ElmNo(i), s.x1, s.y1, s.x2, s.y2)) network.push_back(s);
    }
    p.tracing = qdmx::bench::seconds([&] { d.FindAreas(); });
    p.halfEdge = qdmx::bench::seconds([&] { p.halfEdgeFaces = halfEdgeFaces(network); });
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const Seg& s : segs) {
        GEOSCoordSequence* cs = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, cs, 0, s.x1, s.y1);
        GEOSCoordSeq_setXY_r(h, cs, 1, s.x2, s.y2);
        lines.push_back(GEOSGeom_createLineString_r(h, cs));
    }
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
    GEOSGeometry* noded = nullptr;
    p.geosNode = qdmx::bench::seconds([&] { noded = GEOSNode_r(h, all); });
    GEOSGeometry* faces = nullptr;
    const GEOSGeometry* parts[1] = {noded};
    p.geosPolygonize = qdmx::bench::seconds([&] { faces = GEOSPolygonize_r(h, parts, 1); });
    if (faces) GEOSGeom_destroy_r(h, faces);
    if (noded) GEOSGeom_destroy_r(h, noded);
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // --cols=N: one plan of N x N rooms only, timed once each way (for
    // profiling and for sizes between the two of the ratio)
    for (int i = 1; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a.rfind("--only=", 0) == 0) {
            // one phase alone on the 100 x 100 plan, for a profiler
            const std::vector<Seg> plan = makePlan(100, 100);
            const std::string_view what = a.substr(7);
            auto c = makeView(plan);
            qdmx::area::AreaDetection d(*c, limits());
            double t = 0;
            if (what == "stepwise") {
                t = qdmx::bench::seconds([&] { d.PrepareBoundaryLinesStepwise(); });
            } else {
                t = qdmx::bench::seconds([&] { d.PrepareBoundaryLines(); });
                if (what == "tracing") t = qdmx::bench::seconds([&] { d.FindAreas(); });
            }
            std::printf("%s %.3f s\n", argv[i] + 7, t);
            return 0;
        }
        if (a.rfind("--cols=", 0) != 0) continue;
        const int n = std::atoi(argv[i] + 7);
        const std::vector<Seg> plan = makePlan(n, n);
        auto c = makeView(plan);
        int areas = 0;
        const double t = qdmx::bench::seconds([&] {
            qdmx::area::AreaDetection d(*c, limits());
            d.DetectAreas();
            areas = d.GetAreaCount();
        });
        const Run g = geos(plan);
        std::printf("segments %zu: detection %.3f s (%d areas), GEOS %.3f s (%d faces), ratio %.2f\n", plan.size(), t,
                    areas, g.seconds, g.areas, t / g.seconds);
        const Phases p = phases(plan);
        std::printf("phases: preparation %.3f s (on the control, step by step: %.3f s, %s lines), tracing %.3f s; GEOS node %.3f s, polygonize %.3f s; half-edge "
                    "face walk of the prepared network %.3f s (%d faces)\n",
                    p.prepare, p.prepareStepwise, p.sameAsStepwise ? "the same" : "OTHER", p.tracing, p.geosNode, p.geosPolygonize, p.halfEdge, p.halfEdgeFaces);
        return 0;
    }
    const std::vector<Seg> plan50 = makePlan(100, 100);  // about 50,000 segments
    const std::vector<Seg> plan100 = makePlan(141, 141);  // about 100,000
    const Run a = ours(plan50);
    const double tr = tracingOnly(plan50);
    const Run g = geos(plan50);
    const Run b = ours(plan100);
    const double n50 = static_cast<double>(plan50.size()), n100 = static_cast<double>(plan100.size());
    std::printf("segments %zu: detection %.3f s (%.2f us a segment, %d areas), tracing alone %.3f s (%.2f us a "
                "segment), GEOS node+polygonize %.3f s (%.2f us a segment, %d faces)\n",
                plan50.size(), a.seconds, a.seconds / n50 * 1e6, a.areas, tr, tr / n50 * 1e6, g.seconds,
                g.seconds / n50 * 1e6, g.areas);
    std::printf("segments %zu: detection %.3f s (%.2f us a segment, %d areas)\n", plan100.size(), b.seconds,
                b.seconds / n100 * 1e6, b.areas);
    std::printf("RATIO area_detection_vs_geos %.2f\n", a.seconds / g.seconds);
    std::printf("RATIO area_detection_100k_vs_50k %.2f\n", b.seconds / a.seconds);
    return 0;
}
