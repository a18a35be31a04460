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

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    std::printf("segments %zu: detection %.3f s (%d areas)\n", plan100.size(), b.seconds, b.areas);
    std::printf("RATIO area_detection_vs_geos %.2f\n", a.seconds / g.seconds);
    std::printf("RATIO area_detection_100k_vs_50k %.2f\n", b.seconds / a.seconds);
    return 0;
}
