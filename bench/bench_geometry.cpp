// bench-links: qdmx_cad_document
// Geometry services that run inside per-element loops of the area detection:
// segment intersection, crossing tests and point-in-polygon on large outlines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cad/document/geometry.h"

using namespace qdmx::cad::geom;

namespace {

// A wavy closed outline of n vertices around the origin (not convex, so the
// crossing count does real work), repeating its first point.
std::vector<Pt> wavyPolygon(int n) {
  std::vector<Pt> pts;
  pts.reserve(n + 1);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    const double r = 10000 + 500 * std::sin(37 * t);
    pts.push_back({r * std::cos(t), r * std::sin(t)});
  }
  pts.push_back(pts.front());
  return pts;
}

void BM_IntersectSegments(benchmark::State& state) {
  const Shape a = Segment{{0, 0}, {1000, 700}};
  const Shape b = Segment{{0, 650}, {900, -20}};
  for (auto _ : state) {
    Intersections r = intersect(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_IntersectSegments);

void BM_IntersectSegmentsCrossingsOnly(benchmark::State& state) {
  const Shape a = Segment{{0, 0}, {1000, 700}};
  const Shape b = Segment{{0, 650}, {900, -20}};
  for (auto _ : state) {
    Intersections r = intersect(a, b, {.extensions = false});
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_IntersectSegmentsCrossingsOnly);

void BM_CrossesSegmentsApart(benchmark::State& state) {
  const Shape a = Segment{{0, 0}, {1000, 0}};
  const Shape b = Segment{{2000, 5}, {3000, 900}};
  for (auto _ : state) benchmark::DoNotOptimize(crosses(a, b));
}
BENCHMARK(BM_CrossesSegmentsApart);

void BM_IntersectLineArc(benchmark::State& state) {
  const Shape a = Segment{{-2000, 300}, {2000, 350}};
  const Shape b = Arc{{0, 0}, 1000, 20, 200};
  for (auto _ : state) {
    Intersections r = intersect(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_IntersectLineArc);

void BM_PointInPoly(benchmark::State& state) {
  const std::vector<Pt> poly = wavyPolygon(static_cast<int>(state.range(0)));
  // Inside, outside and near the boundary, in turn.
  const Pt probes[] = {{0, 0}, {20000, 0}, {9600, 0}, {-3000, 7000}};
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pointInPoly(probes[k++ % 4], poly));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PointInPoly)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_IntersectPolylineSegment(benchmark::State& state) {
  const std::vector<Pt> pts = wavyPolygon(static_cast<int>(state.range(0)));
  const Shape pl = Polyline{pts, {}, false};
  const Shape probe = Segment{{-20000, 1}, {20000, 3}};
  for (auto _ : state) {
    Intersections r = intersect(pl, probe, {.extensions = false});
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IntersectPolylineSegment)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
